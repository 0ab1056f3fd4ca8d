#include "timings/display/HVTimedEntriesTableViewController.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/data/TimingsNames.h"
#include "timings/table/HVTimedEntriesTableView.h"

#include "app/MainMenuNames.h"
#include "app/MainWindowNotifications.h"
#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString kReloadKey = QStringLiteral("reallyUpdateTableView");
const QString kHintKey = QStringLiteral("showEditTimingHint");

// The title bar's controls keep 435 points free at its left.
constexpr int kTitleBarLeft = 435;
// The overlay's mask covers 11 points along each edge of the display.
constexpr int kFrameInset = 11;

} // namespace

HVTimedEntriesTableViewController::HVTimedEntriesTableViewController(
    HVManagedObjectContext* context, const DataDisplayHost& host,
    HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory, QObject* parent)
    : QObject(parent), m_container(host.container), m_titleBarContainer(host.titleBarView),
      m_bottomBarContainer(host.bottomBarContainer)
{
    m_controller = std::make_unique<HVTimedEntriesArrayController>(context);
    if (!host.container)
        return;
    m_topView = new QWidget(host.container);
    m_topView->setObjectName(QStringLiteral("TimedEntries"));
    m_table = new HVTimedEntriesTableView(m_topView);
    m_delegate = std::make_unique<HVTimedEntriesTableViewDelegate>(m_table, m_controller.get(), std::move(popoverFactory));
    m_table->setTimingsDelegate(m_delegate.get());
    m_scroller = new HVScroller(m_table);
    new HVDataDisplayOverlayView(m_topView);
    m_topView->installEventFilter(this);
    m_topView->setGeometry(host.container->rect());

    connect(m_controller.get(), &HVTimedEntriesArrayController::arrangedObjectsChanged, this,
            &HVTimedEntriesTableViewController::updateTableView);
    connect(m_table, &RowTableView::focusGained, this, [this] {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, m_table.data(),
                                                 {{MainWindowNotifications::FirstResponderSenderKey, 3}});
    });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::MakeDataDisplayFirstResponder, nullptr, [this](const Notification&) {
        if (m_table)
            m_table->setFocus(Qt::OtherFocusReason);
    });
    center.addObserver(this, MainWindowNotifications::ReleaseHostingView, nullptr,
                       [this](const Notification&) { releaseHostingView(); });

    // The title bar: the compact-mode toggle and the show-notes box.
    if (m_titleBarContainer) {
        m_titleBar = new QWidget(m_titleBarContainer);
        auto* layout = new QHBoxLayout(m_titleBar);
        layout->setContentsMargins(0, 0, 8, 0);
        layout->addStretch();
        m_showNotes = new QCheckBox(tr("Show notes"), m_titleBar);
        m_showNotes->setChecked(m_delegate->showNotes());
        connect(m_showNotes, &QCheckBox::toggled, this, [this](bool on) {
            if (m_delegate)
                m_delegate->setShowNotes(on);
        });
        layout->addWidget(m_showNotes);
        m_compactButton = new QPushButton(tr("Compact"), m_titleBar);
        m_compactButton->setCheckable(true);
        m_compactButton->setAccessibleName(tr("Compact timings"));
        m_compactButton->setChecked(HVTimedEntriesArrayController::compactTimingsDefault());
        connect(m_compactButton, &QPushButton::clicked, this, [] {
            UserDefaults::standard().setBool(!HVTimedEntriesArrayController::compactTimingsDefault(),
                                             MainMenuDefaults::CompactTimings);
        });
        connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
            if (key == MainMenuDefaults::CompactTimings && m_compactButton)
                m_compactButton->setChecked(HVTimedEntriesArrayController::compactTimingsDefault());
        });
        layout->addWidget(m_compactButton);
        m_titleBarContainer->installEventFilter(this);
        m_titleBar->show();
    }
    // The bottom bar: adding a timing comes with the add-timing popover.
    if (m_bottomBarContainer) {
        m_bottomBar = new QWidget(m_bottomBarContainer);
        auto* layout = new QHBoxLayout(m_bottomBar);
        layout->setContentsMargins(8, 0, 8, 0);
        m_addButton = new QPushButton(tr("+"), m_bottomBar);
        m_addButton->setAccessibleName(tr("Add timing"));
        m_addButton->setToolTip(tr("Adding timings comes in a later version"));
        m_addButton->setEnabled(false);
        layout->addWidget(m_addButton);
        layout->addStretch();
        m_bottomBarContainer->installEventFilter(this);
        m_bottomBar->show();
        qInfo().noquote() << QStringLiteral("Timings table: adding timings is not built yet; its button is disabled");
    }
    placeBars();
    m_topView->show();
    m_table->reloadData();
    updateTableView();
}

HVTimedEntriesTableViewController::~HVTimedEntriesTableViewController()
{
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    releaseHostingView();
}

QWidget* HVTimedEntriesTableViewController::addTimingButton() const
{
    return m_addButton;
}

HVAddTaskView* HVTimedEntriesTableViewController::editHint() const
{
    return m_hint && m_table && m_table->hasOverlay(m_hint) ? m_hint.data() : nullptr;
}

void HVTimedEntriesTableViewController::releaseHostingView()
{
    Scheduler::shared().cancelAll(this);
    if (m_table) {
        m_table->setDelegate(nullptr);
        m_table->setTimingsDelegate(nullptr);
    }
    delete m_hint.data();
    delete m_topView.data();
    delete m_titleBar.data();
    delete m_bottomBar.data();
    m_delegate.reset();
}

// ---- Bars ---------------------------------------------------------------------------------

void HVTimedEntriesTableViewController::placeBars()
{
    if (m_titleBar && m_titleBarContainer) {
        const QRect area = m_titleBarContainer->rect();
        m_titleBar->setGeometry(area.adjusted(std::min(kTitleBarLeft, area.width()), 0, 0, 0));
    }
    if (m_bottomBar && m_bottomBarContainer)
        m_bottomBar->setGeometry(m_bottomBarContainer->rect());
}

bool HVTimedEntriesTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_topView.data()) {
            const QRect area = m_topView->rect();
            for (QWidget* child : m_topView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                child->setGeometry(area);
            // The rows stay inside the overlay's rounded frame, which masks the edges.
            if (m_table)
                m_table->setGeometry(area.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
            if (m_scroller)
                m_scroller->raise();
        } else {
            placeBars();
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Refreshing ---------------------------------------------------------------------------

void HVTimedEntriesTableViewController::updateTableView()
{
    Scheduler::shared().cancel(this, kReloadKey);
    Scheduler::shared().scheduleAfter(this, kReloadKey, kReloadDelay, [this] { reallyUpdateTableView(); });
}

bool HVTimedEntriesTableViewController::userIsEditingARow() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_table || !m_table->isAncestorOf(focus))
        return false;
    for (const QWidget* w = focus; w && w != m_table; w = w->parentWidget())
        if (qobject_cast<const HVDurationPicker*>(w))
            return true;
    return false;
}

void HVTimedEntriesTableViewController::reallyUpdateTableView()
{
    if (!m_table || !m_delegate)
        return;
    if (userIsEditingARow()) {
        Scheduler::shared().cancelAll(this);
        Scheduler::shared().scheduleAfter(this, kReloadKey, kEditingPostponement, [this] { reallyUpdateTableView(); });
        return;
    }
    m_table->reloadData();
    m_table->selectRowIndexes(m_controller->selectionIndexes(), false);
    if (m_controller->fetchPredicate().showsNothing)
        return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_controller->count() > 0) {
        center.post(MainWindowNotifications::HideLogo, this);
        const bool roomBelow = m_table->window() && m_table->window()->height() - 40 > m_table->contentHeight();
        if (UserDefaults::standard().integerForKey(TimingsDefaults::EditTimingsShown) < kEditHintTimes
            && !m_hintShownHere && roomBelow) {
            m_hintShownHere = true;
            Scheduler::shared().scheduleAfter(this, kHintKey, 0.0, [this] { showEditTimingHint(); });
            return;
        }
        removeEditHint();
        return;
    }
    // An empty result: of a search (the search field comes with the notes search) or of the range.
    center.post(MainWindowNotifications::ShowLogo, this);
    removeEditHint();
}

void HVTimedEntriesTableViewController::removeEditHint()
{
    if (m_hint && m_table && m_table->hasOverlay(m_hint)) {
        m_table->removeOverlay(m_hint);
        delete m_hint.data();
    }
}

void HVTimedEntriesTableViewController::showEditTimingHint()
{
    if (!m_table || editHint() || m_controller->count() == 0)
        return;
    const int last = m_controller->count() - 1;
    const QRect lastRow = m_table->rectOfRow(last);
    const int bottom = lastRow.bottom() + 1;
    if (bottom > m_table->viewport()->height() - 75)
        return;
    auto* cell = m_table->viewAtRow(last, true);
    const QWidget* duration = cell ? cell->findChild<HVDurationPicker*>() : nullptr;
    const int durationX = duration ? duration->mapTo(cell, QPoint(0, 0)).x() : m_table->viewport()->width() - 70;
    if (!m_hint)
        m_hint = HVAddTaskView::initTopRight();
    m_table->addOverlay(m_hint, QRect(durationX - 160, bottom, 175, 75));
    m_hint->show();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setInteger(defaults.integerForKey(TimingsDefaults::EditTimingsShown) + 1, TimingsDefaults::EditTimingsShown);
    defaults.synchronize();
}
