/*
 * Builds the timings table inside the host's containers, with its title bar and bottom bar, and
 * keeps them in step with the rows controller, the user defaults and the app's notifications. A
 * change of the rows goes through updateTableView, which gathers bursts into one delayed
 * reallyUpdateTableView; that reloads the table, then selection, totals, logo and hint, and waits
 * while a row is being edited. An edit starts in editRow, is mirrored into the row's cell while it
 * runs, and ends in editEnded or closeDurationEditor, which both ask for a refresh. Delayed calls
 * are filed in the shared scheduler under this object, so teardown must cancel them before it
 * goes.
 */
#include "timings/display/HVTimedEntriesTableViewController.h"

#include "util/colours/HVColorManager.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/data/TimingsAddChoice.h"
#include "timings/data/TimingsAssignment.h"
#include "timings/data/TimingsNames.h"
#include "timings/data/TimingsTotals.h"
#include "timings/table/HVTimedEntriesAssignMenus.h"
#include "timings/display/HVTimingsSearchField.h"
#include "timings/display/HVTimingsSearchFieldController.h"
#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/row/HVTimingNoteTextView.h"
#include "timings/table/HVTimedEntriesTableView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/menu/MainMenuNames.h"
#include "app/store/AppNotifications.h"
#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVTimingSetOrTiming.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/WeakObjectHandle.h"
#include "timer/TimerNames.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Names for the delayed calls. With one key per purpose a pending call can be cancelled and set
// anew without touching the others, while cancelAll drops them together.
const QString kReloadKey = QStringLiteral("reallyUpdateTableView");
const QString kHintKey = QStringLiteral("showEditTimingHint");
const QString kAddKey = QStringLiteral("addTiming");
const QString kSelectKey = QStringLiteral("selectRowWithTiming");
const QString kCloseDurationKey = QStringLiteral("closeDurationEditor");
const QString kDayAfterDurationKey = QStringLiteral("dayAfterDuration");

// The title bar's controls keep 435 points free at its left.
constexpr int kTitleBarLeft = 435;
// The overlay's mask covers 11 points along each edge of the display.
constexpr int kFrameInset = 11;

} // namespace

// This controller makes and owns its rows. A filled m_ownController is also what the destructor
// goes by: owned rows are simply destroyed, while kept rows are put to sleep for a later table.
HVTimedEntriesTableViewController::HVTimedEntriesTableViewController(
    HVManagedObjectContext* context, const DataDisplayHost& host,
    HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory, QObject* parent)
    : QObject(parent), m_container(host.container), m_titleBarContainer(host.titleBarView),
      m_bottomBarContainer(host.bottomBarContainer)
{
    m_ownController = std::make_unique<HVTimedEntriesArrayController>(context);
    m_controller = m_ownController.get();
    build(host, std::move(popoverFactory));
}

// Here the rows belong to the caller and m_ownController stays empty, so the destructor suspends
// them instead of destroying them.
HVTimedEntriesTableViewController::HVTimedEntriesTableViewController(
    HVTimedEntriesArrayController* keptRows, const DataDisplayHost& host,
    HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory, QObject* parent)
    : QObject(parent), m_container(host.container), m_titleBarContainer(host.titleBarView),
      m_bottomBarContainer(host.bottomBarContainer), m_controller(keptRows)
{
    // As a new table: no search, nothing selected; a fetch missed meanwhile is made now.
    if (!keptRows->notesSearchWords().isEmpty())
        keptRows->setNotesSearchWords({});
    keptRows->setSelectionIndexes({});
    // Comes after the search words are cleared, so that a fetch made on waking is not narrowed by
    // the old search.
    keptRows->setSuspended(false);
    build(host, std::move(popoverFactory));
}

void HVTimedEntriesTableViewController::build(const DataDisplayHost& host,
                                              HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory)
{
    // Without a container nothing is built and m_table and m_delegate stay null, which is one
    // reason why the methods below test them before use.
    if (!host.container)
        return;
    m_topView = new QWidget(host.container);
    m_topView->setObjectName(QStringLiteral("TimedEntries"));
    m_table = new HVTimedEntriesTableView(m_topView);
    m_delegate = std::make_unique<HVTimedEntriesTableViewDelegate>(m_table, m_controller.data(), std::move(popoverFactory));
    m_table->setTimingsDelegate(m_delegate.get());
    m_scroller = new HVScroller(m_table);
    new HVDataDisplayOverlayView(m_topView);
    // The filter places the table, the scroller and the overlay whenever this view is resized. Qt
    // holds back the resize event of a hidden widget until it is shown, so the children get their
    // places at the latest then.
    m_topView->installEventFilter(this);
    m_topView->setGeometry(host.container->rect());

    connect(m_controller.data(), &HVTimedEntriesArrayController::arrangedObjectsChanged, this,
            &HVTimedEntriesTableViewController::updateTableView);
    // The totals line depends on the selected rows as well as on the arranged ones, so a change of
    // selection has to recompute it.
    connect(m_table, &RowTableView::selectionDidChange, this, &HVTimedEntriesTableViewController::reloadBottomInfo);
    // The table asks for an edit by row and by highlight, a field number from 1 to 4 that editRow
    // translates: 1 day, 2 start, 3 end, 4 duration.
    m_table->setEditRoute([this](int row, int highlight) { editRow(row, highlight); });
    connect(qApp, &QApplication::focusChanged, this, &HVTimedEntriesTableViewController::focusChanged);
    m_assignMenus = std::make_unique<HVTimedEntriesAssignMenus>(
        m_controller->managedObjectContext(), [this] { return selectionHasRunningRow(); },
        [this](const QString& uuid) { assignTask(uuid); });
    m_contextMenu = std::make_unique<QMenu>();
    m_assignMenus->addTo(m_contextMenu.get());
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
        // popup returns at once instead of running a nested event loop, so the menu must outlive
        // this call; m_contextMenu keeps it.
        if (QMenu* menu = contextMenuAt(point); menu && m_table)
            menu->popup(m_table->viewport()->mapToGlobal(point));
    });
    connect(m_table, &RowTableView::focusGained, this, [this] {
        // The sender value 3 differs from the 1 that the observer below looks for, so the table
        // taking the focus also clears m_treeHasFocus. addTiming depends on this.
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
    center.addObserver(this, MainMenuNotifications::AddTimingDataDisplay, nullptr,
                       [this](const Notification&) { addTiming(); });
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr,
                       [this](const Notification&) { updateAddButton(); });
    // A running timing counts up to now in the totals line as in its row (the table's
    // delegate moves the rows on the same tick).
    center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                       [this](const Notification&) { reloadBottomInfo(); });
    // Remembers whether the last announced focus was the task tree's, which is sender 1. Any other
    // value, and a missing key too since it reads as 0, clears the flag.
    center.addObserver(this, MainWindowNotifications::FirstResponderChanged, nullptr, [this](const Notification& n) {
        m_treeHasFocus = n.userInfo.value(MainWindowNotifications::FirstResponderSenderKey).toInt() == 1;
    });

    // The title bar: the compact-mode toggle and the show-notes box.
    if (m_titleBarContainer) {
        m_titleBar = new QWidget(m_titleBarContainer);
        auto* layout = new QHBoxLayout(m_titleBar);
        layout->setContentsMargins(0, 0, 8, 0);
        // The stretch comes first and takes the spare width, so the controls stand together at the
        // right end.
        layout->addStretch();
        m_searchField = new HVTimingsSearchField(m_titleBar);
        m_searchField->setMinimumWidth(80);
        m_searchField->setMaximumWidth(170);
        layout->addWidget(m_searchField);
        m_searchController = std::make_unique<HVTimingsSearchFieldController>(
            m_searchField, m_controller.data(), [this](bool entered) {
                if (m_delegate)
                    m_delegate->setSearchTermEntered(entered);
            });
        // The field gets the focus first and then the text typed in the table, so typing goes on
        // there. Empty text just moves the focus.
        m_table->setSearchRoute([this](const QString& typed) {
            if (!m_searchField)
                return;
            m_searchField->setFocus(Qt::ShortcutFocusReason);
            if (!typed.isEmpty())
                m_searchField->insert(typed);
        });
        m_showNotes = new QCheckBox(tr("Show notes"), m_titleBar);
        // Set before the signal is connected, so that showing the stored state does not write it
        // back through the delegate.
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
        // A click flips the stored default, and the button follows through valueChanged below. The
        // signal is clicked and not toggled because setChecked emits toggled as well, which would
        // flip the default again each time the button is brought up to date.
        connect(m_compactButton, &QPushButton::clicked, this, [] {
            UserDefaults::standard().setBool(!HVTimedEntriesArrayController::compactTimingsDefault(),
                                             MainMenuDefaults::CompactTimings);
        });
        connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
            if (key == MainMenuDefaults::CompactTimings && m_compactButton)
                m_compactButton->setChecked(HVTimedEntriesArrayController::compactTimingsDefault());
        });
        layout->addWidget(m_compactButton);
        // The bars are not in a layout of their containers, so the containers' resize events are
        // what makes placeBars run again.
        m_titleBarContainer->installEventFilter(this);
        m_titleBar->show();
    }
    // The bottom bar: the add-timing button and the totals line.
    if (m_bottomBarContainer) {
        m_bottomBar = new QWidget(m_bottomBarContainer);
        auto* layout = new QHBoxLayout(m_bottomBar);
        layout->setContentsMargins(8, 0, 8, 0);
        m_addButton = new QPushButton(tr("+"), m_bottomBar);
        m_addButton->setAccessibleName(tr("Add timing"));
        m_addButton->setToolTip(tr("Add a timing"));
        // The focus stays where it is: adding reads whether the task tree has it.
        m_addButton->setFocusPolicy(Qt::NoFocus);
        connect(m_addButton, &QPushButton::clicked, this, [this] { addTiming(); });
        layout->addWidget(m_addButton);
        m_spinner = new ThemedProgressIndicator(m_bottomBar);
        m_spinner->setFixedSize(16, 16);
        m_spinner->setIndeterminate(true);
        m_spinner->hide();
        layout->addWidget(m_spinner);
        // Connected inside this block because the spinner exists just with a bottom bar. Without
        // one, fetches on a worker are not announced here.
        connect(m_controller.data(), &HVTimedEntriesArrayController::workerFetchChanged, this,
                &HVTimedEntriesTableViewController::showWorkerFetch);
        m_bottomInfo = new QLabel(m_bottomBar);
        m_bottomInfo->setObjectName(QStringLiteral("bottomInfo"));
        m_bottomInfo->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_bottomInfo, 1);
        m_bottomBarContainer->installEventFilter(this);
        m_bottomBar->show();
        // Nothing has been posted yet for this table, so both states are read once by hand. The
        // button starts disabled, as no source of considered tasks is set at this point.
        updateAddButton();
        showWorkerFetch();
    }
    placeBars();
    m_topView->show();
    // The rows are read at once so the table is not empty on showing. The delayed pass then adds
    // selection, totals and logo or hint, and skips a second reading if the arrangement is still
    // the same.
    reloadTable();
    updateTableView();
}

HVTimedEntriesTableViewController::~HVTimedEntriesTableViewController()
{
    // Kept rows wait for the next table without fetching meanwhile, unfiltered.
    if (!m_ownController && m_controller) {
        // Disconnected first: clearing the search words changes the rows, and that must not
        // schedule a refresh of a table that is going away.
        disconnect(m_controller, nullptr, this, nullptr);
        if (!m_controller->notesSearchWords().isEmpty())
            m_controller->setNotesSearchWords({});
        m_controller->setSuspended(true);
    }
    Scheduler::shared().cancelAll(this);
    // Goes before the teardown, so that a notification posted while an edit is being saved does
    // not come back into this half-dismantled object.
    NotificationCenter::defaultCenter().removeObserver(this);
    releaseHostingView();
    // The teardown ends edits and moves the focus, both of which can schedule calls. This last
    // sweep makes sure that none is left holding a dead this.
    Scheduler::shared().cancelAll(this);
}

QWidget* HVTimedEntriesTableViewController::addTimingButton() const
{
    return m_addButton;
}

HVAddTaskView* HVTimedEntriesTableViewController::editHint() const
{
    // The hint counts as present just while it lies on the table as an overlay; a hint object that
    // was made but is not laid there gives null.
    return m_hint && m_table && m_table->hasOverlay(m_hint) ? m_hint.data() : nullptr;
}

// Takes down the views and is run both by the ReleaseHostingView notification and by the
// destructor, so each step has to bear a second pass. The rows controller is left alone.
void HVTimedEntriesTableViewController::releaseHostingView()
{
    // An edit ended here saves, and the save's change of the rows schedules a reload: the
    // delays go after it.
    endInPlaceEditing();
    Scheduler::shared().cancelAll(this);
    if (m_contextMenu)
        m_contextMenu->close();
    if (m_table) {
        // The table is cut off from its delegate before either is destroyed. The delegate goes
        // last, after the widgets that could still ask it for something.
        m_table->setDelegate(nullptr);
        m_table->setTimingsDelegate(nullptr);
    }
    // The search controller works on the field inside the title bar, so it has to go before the
    // title bar is deleted.
    m_searchController.reset();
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
        // The controls keep the left free, less what they need at the least: in a narrow
        // column they would otherwise be laid over each other.
        const QRect area = m_titleBarContainer->rect();
        const int least = m_titleBar->minimumSizeHint().width();
        // Example with controls needing at least 250 points: a bar 1000 wide gives min(435, 750) =
        // 435, one 600 wide gives min(435, 350) = 350, and one 200 wide gives -50, which max
        // raises to 0.
        const int left = std::max(0, std::min(kTitleBarLeft, area.width() - least));
        m_titleBar->setGeometry(area.adjusted(left, 0, 0, 0));
    }
    if (m_bottomBar && m_bottomBarContainer)
        m_bottomBar->setGeometry(m_bottomBarContainer->rect());
}

// Watches the top view and both bar containers. The base call returns false, so the watched widget
// still handles the event itself.
bool HVTimedEntriesTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_topView.data()) {
            const QRect area = m_topView->rect();
            // The direct children first get the whole area, the overlay among them; the table is
            // then drawn in by kFrameInset. The other order would undo the inset.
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
    // Cancelling first restarts the delay, so a burst of changes ends in one reload, kReloadDelay
    // after the last of them. A reload postponed by an edit is replaced in the same way.
    Scheduler::shared().cancel(this, kReloadKey);
    Scheduler::shared().scheduleAfter(this, kReloadKey, kReloadDelay, [this] { reallyUpdateTableView(); });
}

// Walks from the focused widget up to the table and looks for an editor on the way, so the focus
// in an inner part of an editor counts too. The focus on the table itself does not count as
// editing.
bool HVTimedEntriesTableViewController::userIsEditingARow() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_table || !m_table->isAncestorOf(focus))
        return false;
    for (const QWidget* w = focus; w && w != m_table; w = w->parentWidget())
        if (qobject_cast<const HVDurationPicker*>(w) || qobject_cast<const HVTimedEntriesDatePicker*>(w)
            || qobject_cast<const HVTimingNoteTextView*>(w))
            return true;
    return false;
}

// The caller must have checked m_table. Noting the arrangement that was read lets
// reallyUpdateTableView tell whether the rows have changed since.
void HVTimedEntriesTableViewController::reloadTable()
{
    m_table->reloadData();
    m_readArrangement = m_controller->arrangement();
}

void HVTimedEntriesTableViewController::reallyUpdateTableView()
{
    if (!m_table || !m_delegate)
        return;
    if (userIsEditingARow()) {
        // A reload now would disturb the row under the editor. The pending calls of this object
        // are dropped, a waiting hint or selection included, and the refresh tries again after
        // kEditingPostponement for as long as the edit lasts.
        Scheduler::shared().cancelAll(this);
        Scheduler::shared().scheduleAfter(this, kReloadKey, kEditingPostponement, [this] { reallyUpdateTableView(); });
        return;
    }
    // The table built a moment ago read these rows already: with 300,000 rows a second reading
    // of every height is a tenth of the way back from a chart.
    if (m_readArrangement != m_controller->arrangement())
        reloadTable();
    // The selection is set after the reload and before the totals, because reloadBottomInfo reads
    // the selected rows from the table and not from the controller.
    m_table->selectRowIndexes(m_controller->selectionIndexes(), false);
    reloadBottomInfo();
    // With a predicate that shows nothing on purpose, the empty table says nothing about the
    // user's timings, so logo and hint stay as they are.
    if (m_controller->fetchPredicate().showsNothing)
        return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_controller->count() > 0) {
        center.post(MainWindowNotifications::HideLogo, this);
        // A rough check before the hint is scheduled: a window 700 high has room for up to 659
        // points of rows. showEditTimingHint measures the exact place later.
        const bool roomBelow = m_table->window() && m_table->window()->height() - 40 > m_table->contentHeight();
        if (UserDefaults::standard().integerForKey(TimingsDefaults::EditTimingsShown) < kEditHintTimes
            && !m_hintShownHere && roomBelow) {
            // Set when the hint is scheduled, not when it appears, so this table tries once. The
            // next refresh with rows then takes the path below and removes the hint again.
            m_hintShownHere = true;
            Scheduler::shared().scheduleAfter(this, kHintKey, 0.0, [this] { showEditTimingHint(); });
            return;
        }
        removeEditHint();
        return;
    }
    removeEditHint();
    // No rows yet while a worker reads them: the spinner turns instead of the logo.
    if (m_controller->isFetchingOnAWorker())
        return;
    // An empty result: of a search (the search field comes with the notes search) or of the range.
    center.post(MainWindowNotifications::ShowLogo, this);
}

// Runs when a worker fetch starts or ends, and once from build. Rows that are already there stay
// visible with their totals during a fetch; just the spinner shows that new ones are coming.
void HVTimedEntriesTableViewController::showWorkerFetch()
{
    if (!m_spinner || !m_controller)
        return;
    if (m_controller->isFetchingOnAWorker()) {
        m_spinner->show();
        m_spinner->startAnimation();
        // An empty table is not "no timings" yet: no logo, no totals until the rows come.
        if (m_controller->count() == 0) {
            NotificationCenter::defaultCenter().post(MainWindowNotifications::HideLogo, this);
            reloadBottomInfo();
        }
    } else {
        m_spinner->stopAnimation();
        m_spinner->hide();
        updateTableView(); // the logo and the totals as the rows say (a failed read kept them)
    }
}

void HVTimedEntriesTableViewController::removeEditHint()
{
    if (m_hint && m_table && m_table->hasOverlay(m_hint)) {
        // Taken off the table before it is deleted, so the table is not left with an overlay that
        // no longer exists.
        m_table->removeOverlay(m_hint);
        delete m_hint.data();
    }
}

void HVTimedEntriesTableViewController::showEditTimingHint()
{
    // The call comes delayed, so the rows may have gone since it was scheduled, and a hint may
    // already be lying there.
    if (!m_table || editHint() || m_controller->count() == 0)
        return;
    const int last = m_controller->count() - 1;
    const QRect lastRow = m_table->rectOfRow(last);
    // QRect::bottom is the last line inside the rectangle, hence the 1. A row at 90 that is 30
    // high has bottom 119, so the hint starts at 120; it needs 75 points, so a viewport of 200
    // shows it and one of 190 does not.
    const int bottom = lastRow.bottom() + 1;
    if (bottom > m_table->viewport()->height() - 75)
        return;
    auto* cell = m_table->viewAtRow(last, true);
    auto* timingsCell = qobject_cast<HVTimedEntriesTableCellView*>(cell);
    const int durationX = timingsCell ? timingsCell->fieldRect(HVTimedEntriesTableCellView::Field::Duration).x()
                                      : m_table->viewport()->width() - 70;
    if (!m_hint)
        m_hint = HVAddTaskView::initTopRight();
    // The hint ends 15 points inside the duration column: with durationX 500 it reaches from 340
    // to 515. Its height of 75 is the one reserved in the check above, so the two must change
    // together.
    m_table->addOverlay(m_hint, QRect(durationX - 160, bottom, 175, 75));
    m_hint->show();
    UserDefaults& defaults = UserDefaults::standard();
    // Counted here, where the hint really appears, so an attempt given up for lack of room does
    // not use up one of the kEditHintTimes showings.
    defaults.setInteger(defaults.integerForKey(TimingsDefaults::EditTimingsShown) + 1, TimingsDefaults::EditTimingsShown);
    defaults.synchronize();
}

// ---- Totals, adding and assigning --------------------------------------------------------

void HVTimedEntriesTableViewController::reloadBottomInfo()
{
    if (!m_bottomInfo || !m_table)
        return;
    // Totals of an empty list would read as a result, so the line stays blank until the first rows
    // have come.
    if (m_controller->count() == 0 && m_controller->isFetchingOnAWorker()) {
        m_bottomInfo->clear();
        return;
    }
    m_bottomInfo->setText(
        TimingsTotals::text(TimingsTotals::gather(m_controller->arrangedRows(), m_table->selectedRowIndexes())));
}

// The source is a function that is called anew whenever the tasks are needed, so no list of task
// pointers is kept here that could go stale.
void HVTimedEntriesTableViewController::setConsideredTasks(ConsideredTasks source)
{
    m_consideredTasks = std::move(source);
    updateAddButton();
}

// One considered task without children is enough: a parent and a leaf together enable the button,
// parents alone do not. Without a source it is disabled.
void HVTimedEntriesTableViewController::updateAddButton()
{
    if (!m_addButton)
        return;
    bool leaf = false;
    if (m_consideredTasks)
        for (const HVCDTask* task : m_consideredTasks())
            leaf = leaf || (task && !task->hasChildren());
    m_addButton->setEnabled(leaf);
}

void HVTimedEntriesTableViewController::addTiming()
{
    HVManagedObjectContext* context = m_controller->managedObjectContext();
    if (!context || !m_table)
        return;
    // Pressing again during the wait below replaces the pending retry, so that one timing is added
    // and not two.
    Scheduler::shared().cancel(this, kAddKey);
    // Both are asked because the controller can still be compact for a while after the default is
    // off. The call then repeats every kAddRetryDelay until the rows are single timings.
    if (m_controller->isCompact() || HVTimedEntriesArrayController::compactTimingsDefault()) {
        // The table switches to timings first.
        UserDefaults::standard().setBool(false, MainMenuDefaults::CompactTimings);
        UserDefaults::standard().synchronize();
        Scheduler::shared().scheduleAfter(this, kAddKey, kAddRetryDelay, [this] { addTiming(); });
        return;
    }
    const QList<HVCDTask*> considered = m_consideredTasks ? m_consideredTasks() : QList<HVCDTask*>();
    HVCDTask* treeTask = nullptr;
    // This must be read before the table takes the focus below, as gaining it posts sender 3 and
    // clears m_treeHasFocus.
    if (m_treeHasFocus && !m_table->hasFocus())
        treeTask = HVCDTask::getCoreDataTaskWithUUID(HVUserDefaults2::selectedTaskInDataSelection(), context);
    m_table->setFocus(Qt::OtherFocusReason);
    const QList<int> selected = m_table->selectedRowIndexes();
    // Just a selection of exactly one row suggests a task. With several selected rows none is
    // preferred, and chooseTask gets null for it.
    HVTimingSetOrTiming* single = selected.size() == 1 ? m_controller->itemAt(selected.first()) : nullptr;
    HVTimingSetOrTiming* first = m_controller->itemAt(0);
    HVCDTask* task = TimingsAddChoice::chooseTask(treeTask, considered, single ? single->task() : nullptr,
                                                  first ? first->task() : nullptr);
    if (!task)
        return;
    std::optional<TimingsAddFirstRow> firstRow;
    // A set or an empty table fails the cast, so firstRow stays empty then, and front() is reached
    // just when there is a first row.
    if (auto* timing = dynamic_cast<HVCDTiming*>(first); timing && timing->startDate())
        firstRow = TimingsAddFirstRow{*timing->startDate(), timing->duration(), qint32(m_controller->arrangedRows().front().day)};
    const TimingsAddDate moment = TimingsAddChoice::chooseDate(
        firstRow, HVUserDefaults2::todayIsWithinSelectedTimeInterval(), Clock::shared().now(),
        hvNewDayHour(context->delegate()), QString::fromUtf8(HVCalendar::hvCalendar().timeZone().id()));
    // The range is widened before the timing is created, so that the new row falls inside what the
    // table shows.
    if (moment.switchToAllTime)
        switchRangeToAllTime();
    HVCDTiming* timing = nullptr;
    {
        // The block closes the undo group as soon as the timing is created and saved, which keeps
        // the selection steps after it out of the group.
        HVNamedUndoGroup group(context, TimingsUndoNames::AddTiming);
        timing = HVCDTiming::createCoreDataTimingWithStartDate(moment.date, moment.date, task, QString(), 0, QString(),
                                                               context);
        context->processPendingChanges();
        if (HVDelegate* app = context->delegate())
            app->saveContext(context);
    }
    m_table->deselectAll();
    // The row appears some time after the save, so the selection waits. If the timing is gone by
    // then, for example undone, the handle gives null and nothing is selected.
    const WeakObjectHandle<HVCDTiming> added(timing);
    Scheduler::shared().scheduleAfter(this, kSelectKey, kSelectNewDelay, [this, added] { selectRowWithObject(added.get()); });
}

void HVTimedEntriesTableViewController::switchRangeToAllTime()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (HVUserDefaults2::timeIntervalDuration() != 2)
        center.post(MainWindowNotifications::SetTimeIntervalDurationSelectorToAll, this);
    // Stored before TimeIntervalChanged is posted, so that whoever reacts to it reads the new
    // range. The value 2 is the one for all time; the selector is told just when it stood
    // elsewhere.
    HVUserDefaults2::setTimeIntervalDuration(2);
    center.post(MainWindowNotifications::TimeIntervalChanged, this);
}

// Does nothing if the object has no row, as when a search or the range leaves it out. A row that
// is already the sole selection is not selected again but is still scrolled into view.
void HVTimedEntriesTableViewController::selectRowWithObject(ManagedObject* object)
{
    if (!m_table || !object)
        return;
    const int row = m_controller->rowOf(object);
    if (row < 0)
        return;
    if (m_table->selectedRowIndexes() != QList<int>{row})
        m_table->selectRowIndexes({row}, false);
    m_table->scrollRowToVisible(row);
}

bool HVTimedEntriesTableViewController::selectionHasRunningRow() const
{
    if (!m_table)
        return false;
    for (int row : m_table->selectedRowIndexes())
        if (const HVTimingSetOrTiming* item = m_controller->itemAt(row); item && item->running())
            return true;
    return false;
}

void HVTimedEntriesTableViewController::assignTask(const QString& uuid)
{
    if (!m_table)
        return;
    // The objects are collected before anything is assigned, since an assignment can rearrange the
    // rows and make the row numbers wrong.
    QList<ManagedObject*> rows;
    for (int row : m_table->selectedRowIndexes())
        if (ManagedObject* object = m_controller->objectAt(row))
            rows.append(object);
    // When nothing was changed, the refusal sound tells the user that the choice had no effect.
    if (TimingsAssignment::assign(rows, uuid, m_controller->managedObjectContext()) == TimingsAssignment::Result::Unchanged)
        Feedback::shared().playRefusalSound();
}

QMenu* HVTimedEntriesTableViewController::contextMenuAt(QPoint viewportPoint)
{
    if (!m_table || !m_contextMenu)
        return nullptr;
    const int row = m_table->rowAtPoint(m_table->mapToContent(viewportPoint));
    // A click on an unselected row selects that row alone; one on a selected row keeps the whole
    // selection. With rows 2 to 4 selected, a click on 3 leaves them for the menu and one on 7
    // leaves just 7. Below the rows the old selection is used, or no menu appears if there is
    // none.
    if (row >= 0 && !m_table->isRowSelected(row))
        m_table->selectRowIndexes({row}, false);
    if (m_table->selectedRowIndexes().isEmpty())
        return nullptr;
    return m_contextMenu.get();
}

// ---- Editing in the row ------------------------------------------------------------------

void HVTimedEntriesTableViewController::editRow(int row, int highlight)
{
    if (!m_table)
        return;
    using Field = HVTimedEntriesTableCellView::Field;
    auto* timing = dynamic_cast<HVCDTiming*>(m_controller->objectAt(row));
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_table->viewAtRow(row, true));
    // Refused are rows that are not single timings, timings without a start, the end of a running
    // timing, and the duration where the cell's configuration forbids it.
    const bool editable = timing && cell && timing->startDate() && highlight >= 1 && highlight <= 4
                          && !(highlight == 3 && timing->running())
                          && !(highlight == 4 && !cell->configuration().durationEditable);
    if (!editable) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // One editor at a time.
    if (m_editor)
        m_editor->commit();
    // m_editedCell and the table's highlight serve both kinds of editor, so the old one must be
    // finished before the new one takes them over.
    closeDurationEditor();
    if (highlight == 4) {
        editDuration(cell, timing);
        return;
    }
    const Field shown = highlight == 1 ? Field::Day : highlight == 2 ? Field::Start : Field::End;
    TimeSpanEditSettings settings;
    settings.clock24 = DateAdditions::timeIs24HourFormat();
    settings.zoneName = timing->timezone();
    HVManagedObjectContext* context = m_controller->managedObjectContext();
    // The offset is in seconds. A negative one means that the timing has none of its own, and the
    // app's hour is used: hour 4 gives 4 * 3600 = 14400.
    settings.newDayOffset = timing->newDayOffset() >= 0 ? timing->newDayOffset()
                                                        : hvNewDayHour(context ? context->delegate() : nullptr) * 3600;
    settings.now = Clock::shared().now();
    HVDelegate* app = context ? context->delegate() : nullptr;
    if (m_delegate && m_delegate->showRoundedDurations() && app && app->roundingEnabled()) {
        const WeakObjectHandle<HVCDTiming> handle(timing);
        // The editor may call this after the timing is gone; the duration then comes back
        // unrounded.
        settings.rounding = [handle](double d) { return handle ? handle->getRoundedDurationFromDuration(d) : d; };
    }
    const TimeSpanField field = highlight == 1 ? TimeSpanField::Day : highlight == 2 ? TimeSpanField::Start : TimeSpanField::End;
    // Over the row's text, as a child of the viewport: a relayout of the row keeps it.
    auto* editor = new HVTimedEntriesDatePicker(field, timing, settings, m_table->viewport());
    editor->setFont(HVColorManager::sharedColorManager().regularDataDisplayTextFont()); // as the row paints it
    // Inside its own field, its text where the row paints it: the separator and the other
    // time stay in sight.
    editor->setAlignment((field == TimeSpanField::End ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    const QRect textRect = cell->fieldRect(shown);
    // The field's rectangle is in the cell's coordinates and the editor is a child of the
    // viewport, so the corner is mapped over while the size stays.
    editor->setGeometry(QRect(cell->mapTo(m_table->viewport(), textRect.topLeft()), textRect.size()));
    m_editor = editor;
    m_editedCell = cell;
    m_table->setHighlight(highlight);
    connect(editor, &HVTimedEntriesDatePicker::valuesChanged, this, &HVTimedEntriesTableViewController::showEditedValues);
    // Asking to finish just moves the focus to the table. Removing the editor is left to
    // editEnded.
    connect(editor, &HVTimedEntriesDatePicker::finishRequested, this, [this] {
        if (m_table)
            m_table->setFocus(Qt::OtherFocusReason);
    });
    connect(editor, &HVTimedEntriesDatePicker::editEnded, this, &HVTimedEntriesTableViewController::editEnded);
    cell->setEditedField(shown);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->setSelectedSection(field == TimeSpanField::Day ? QDateTimeEdit::DaySection : QDateTimeEdit::HourSection);
}

// Called from editRow, which has checked the cell and the timing and has closed any other editor.
void HVTimedEntriesTableViewController::editDuration(HVTimedEntriesTableCellView* cell, HVCDTiming* timing)
{
    using Field = HVTimedEntriesTableCellView::Field;
    auto* editor = new HVTimedEntriesDurationEditor(timing, cell->duration(), m_table->viewport());
    const QRect r = cell->fieldRect(Field::Duration);
    editor->setGeometry(QRect(cell->mapTo(m_table->viewport(), r.topLeft()), r.size()));
    m_durationEditor = editor;
    m_editedCell = cell;
    m_table->setHighlight(4);
    connect(editor, &HVTimedEntriesDurationEditor::timesChanged, this, &HVTimedEntriesTableViewController::showEditedDuration);
    connect(editor, &HVTimedEntriesDurationEditor::editingBegan, this, [this] {
        if (m_table)
            m_table->setHighlight(4);
    });
    connect(editor, &HVTimedEntriesDurationEditor::dateRequested, this, [this] {
        // The minutes' Tab: the day of the same row is next, once this editor is gone.
        const int row = m_table ? m_table->selectedRow() : -1;
        // Delayed by one turn of the event loop, since closing at once would take the editor down
        // inside its own signal. The row is noted beforehand because closing refreshes the table.
        Scheduler::shared().scheduleAfter(this, kDayAfterDurationKey, 0, [this, row] {
            closeDurationEditor();
            if (m_table && row >= 0)
                editRow(row, 1);
        });
    });
    cell->setEditedField(Field::Duration);
    editor->show();
    editor->hours()->setFocus(Qt::OtherFocusReason);
}

// Mirrors the unfinished edit in the row. The start, end and dash are rewritten along with the
// duration, since a new length can move either time.
void HVTimedEntriesTableViewController::showEditedDuration()
{
    using Field = HVTimedEntriesTableCellView::Field;
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_editedCell.data());
    if (!m_durationEditor || !cell)
        return;
    const QTimeZone zone = cell->configuration().zone;
    const std::optional<Date> start = m_durationEditor->start();
    const std::optional<Date> end = m_durationEditor->end();
    if (start)
        cell->setFieldText(Field::Start, start->toQDateTime(zone).toString(QStringLiteral("HH:mm")));
    if (end && !m_durationEditor->running())
        cell->setFieldText(Field::End, end->toQDateTime(zone).toString(QStringLiteral("HH:mm")));
    // A running timing has no end to show, so its end text is left alone and the dash gets no end
    // either.
    if (start)
        cell->setFieldText(Field::Dash, TimingsCellConfiguration::dashText(*start, m_durationEditor->running() ? std::nullopt : end,
                                                                           Clock::shared().now(), zone));
    cell->setDuration(m_durationEditor->durationInSeconds());
}

void HVTimedEntriesTableViewController::focusChanged(QWidget*, QWidget* now)
{
    // The window going inactive keeps the edit; the focus going elsewhere ends it.
    if (!m_durationEditor || !now || m_durationEditor->isAncestorOf(now))
        return;
    Scheduler::shared().cancel(this, kCloseDurationKey);
    // The focus can pass through another widget on its way between the editor's own fields, so it
    // is looked at again once it has settled. The editor closes just if it is still outside.
    Scheduler::shared().scheduleAfter(this, kCloseDurationKey, 0, [this] {
        const QWidget* focus = QApplication::focusWidget();
        if (m_durationEditor && !(focus && m_durationEditor->isAncestorOf(focus)))
            closeDurationEditor();
    });
}

void HVTimedEntriesTableViewController::closeDurationEditor()
{
    HVTimedEntriesDurationEditor* editor = m_durationEditor;
    if (!editor)
        return;
    editor->commitNow();
    // Cleared after the commit, so that its last signals still reach the row, and before hide,
    // because hiding moves the focus and focusChanged would otherwise schedule a second close.
    m_durationEditor = nullptr;
    // Asked before hiding, which takes the focus away. The table gets it just if the editor had
    // it, so a click into another field is not robbed of the focus.
    const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget());
    editor->hide();
    editor->deleteLater();
    if (auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_editedCell.data()))
        cell->setEditedField(std::nullopt);
    if (hadFocus && m_table)
        m_table->setFocus(Qt::OtherFocusReason);
    // The row shows what is stored again.
    updateTableView();
}

// Updates the texts around the editor but not the one underneath it. While the start is edited,
// the end, the day and the dash follow; while the day is edited, the start, the end and the dash
// do.
void HVTimedEntriesTableViewController::showEditedValues()
{
    using Field = HVTimedEntriesTableCellView::Field;
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_editedCell.data());
    if (!m_editor || !cell)
        return;
    const TimeSpanValues& v = m_editor->values();
    const QTimeZone zone = cell->configuration().zone;
    const bool running = m_editor->timing() && m_editor->timing()->running();
    if (m_editor->field() != TimeSpanField::Start)
        cell->setFieldText(Field::Start, v.start.toQDateTime(zone).toString(QStringLiteral("HH:mm")));
    if (m_editor->field() != TimeSpanField::End && !running)
        cell->setFieldText(Field::End, v.end.toQDateTime(zone).toString(QStringLiteral("HH:mm")));
    if (m_editor->field() != TimeSpanField::Day)
        cell->setFieldText(Field::Day, v.start.toQDateTime(zone).toString(QStringLiteral("ddd, MMM d, yyyy")));
    cell->setFieldText(Field::Dash, TimingsCellConfiguration::dashText(v.start, running ? std::nullopt : std::optional<Date>(v.end),
                                                                       Clock::shared().now(), zone));
    // Without a computed duration the row keeps the one it shows.
    if (v.duration)
        cell->setDuration(*v.duration);
}

void HVTimedEntriesTableViewController::editEnded(TimeSpanCommit::Result result)
{
    HVTimedEntriesDatePicker* editor = m_editor;
    if (!editor)
        return;
    // Read before the editor is let go, as both are needed further down.
    const TimeSpanField field = editor->field();
    HVCDTiming* timing = editor->timing();
    // Cleared before hide, so that a further call set off by the loss of focus finds no editor and
    // returns at the top. deleteLater is used because this runs inside the editor's own signal.
    m_editor = nullptr;
    editor->hide();
    editor->deleteLater();
    if (auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_editedCell.data()))
        cell->setEditedField(std::nullopt);
    m_recentlyEdited = nullptr;
    if (result == TimeSpanCommit::Result::Stored && timing) {
        m_recentlyEdited = timing;
        if (field == TimeSpanField::Day) {
            const qint64 day = timing->absDay();
            // Both ends belong to the range: with days 100 to 106 selected, a timing moved to 106
            // stays visible, and one moved to 107 switches to all time so that its row does not
            // vanish.
            if (day < HVUserDefaults2::generalStartDate() || day > HVUserDefaults2::generalEndDate())
                switchRangeToAllTime();
            // A new day can put the row elsewhere in the table, so it is found again by its object
            // once the rows have been rearranged.
            const WeakObjectHandle<HVCDTiming> edited(timing);
            Scheduler::shared().scheduleAfter(this, kSelectKey, kAddRetryDelay,
                                              [this, edited] { selectRowWithObject(edited.get()); });
        }
    }
    // The row shows what is stored again (an unchanged or dropped edit included).
    updateTableView();
}

// Ends whatever is open in the rows: the date or time editor, the duration editor and the notes.
// The views must still exist for this, which is why releaseHostingView calls it first.
void HVTimedEntriesTableViewController::endInPlaceEditing()
{
    if (m_editor)
        m_editor->commit();
    closeDurationEditor();
    if (m_table) {
        for (HVTimingNoteTextView* note : m_table->findChildren<HVTimingNoteTextView*>())
            note->endEditing();
    }
}

// The source goes straight to the delegate and is not kept here, so a call before the delegate
// exists or after the release has no effect.
void HVTimedEntriesTableViewController::setMainMenuSource(std::function<HVMainMenuController*()> source)
{
    if (m_delegate)
        m_delegate->setMainMenuSource(std::move(source));
}
