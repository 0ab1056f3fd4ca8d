/*
 * Builds the widgets of the menu-bar panel in its constructor, wires them together, and then
 * answers the panel controller by passing its calls on to the table, the table's controller or the
 * buttons. Typing runs from the search field through the search controller to one array
 * controller, which the row model, the table's delegate, its controller and its commands share.
 * Clicks go either to the panel controller, which may not be set, or to the buttons' controller
 * and the table commands made here. The order of construction matters, because later objects are
 * handed pointers to earlier ones, and the destructor takes the table's links apart before its
 * helpers go.
 */
#include "menubar/panel/HVMenuBarPanelContentView.h"

#include "menubar/panel/HVMenuBarPanelController.h"
#include "menubar/panel/search/HVMenuBarSearchFieldEditor.h"
#include "menubar/table/keys/HVMenuBarTableCommands.h"
#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewController.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/panel/totals/HVMenuBarTotalTimeView.h"
#include "menubar/panel/totals/StoreTotalTimeSums.h"
#include "menubar/panel/HVStatusbarButtonLight.h"
#include "menubar/panel/HVMenubarButtonController.h"
#include "menubar/panel/search/HVMenubarSearchFieldController.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/panel/window/PanelFrameDrawing.h"
#include "menubar/extras/PanelExtrasArtwork.h"
#include "menubar/panel/HVMenuBarScrollViewContainerView.h"
#include "menubar/panel/HVMenuBarTopView.h"

#include "app/delegate/AppDelegate.h"
#include "app/launch/AfterFirstFrame.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "model/services/HVDelegate.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerNames.h"
#include "util/colours/HVColorManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The panel's sync indicator turns about (12.5, 12.5).
constexpr int kSyncIndicatorSize = 25;

// The accessible name doubles as the tool tip, so a button without text still has a name. With
// Qt::TabFocus a click leaves the keyboard focus where it was, for instance in the search field.
// The parent owns the button.
QToolButton* makeButton(const QString& text, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Used both to draw the glyph and as the buttons' icon size, so the two must stay equal or the
// glyph is scaled.
constexpr int kClosePinIconSide = 16;

// The close and pin glyphs: our own drawing, white on the dark background.
QIcon closePinIcon(const QString& name)
{
    return PanelExtrasArtwork::iconImage(PanelExtrasArtwork::closePinIcon(name), Qt::white, kClosePinIconSide);
}

// Gives a line edit its clear button once the frame it is first shown in is on screen, or
// at once when text comes first (the button only shows over text), then goes.
class ClearButtonAfterFirstFrame : public QObject
{
public:
    // The field is the parent, so the helper cannot outlive it and m_field stays valid.
    explicit ClearButtonAfterFirstFrame(QLineEdit* field) : QObject(field), m_field(field)
    {
        // Text set before the first frame takes this shorter path. Emptying the field does not
        // count, as the button only shows over text.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty())
                enable();
        });
    }

    // Acts on the first Show alone: the filter takes itself off and m_wait blocks a second start.
    // Returning false lets the field handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_wait) {
            watched->removeEventFilter(this);
            // The helper owns the wait, so if text came first and the helper is deleted, the wait
            // goes with it.
            m_wait = std::make_unique<AfterFirstFrame>([this] { enable(); }, nullptr);
        }
        return false;
    }

private:
    // Reached from either the text or the frame callback, and harmless if both arrive before the
    // deletion.
    void enable()
    {
        m_field->setClearButtonEnabled(true);
        m_field->removeEventFilter(this);
        // A direct delete would destroy the object, and with it m_wait, while one of their own
        // callbacks is still running.
        deleteLater();
    }

    QLineEdit* m_field;
    std::unique_ptr<AfterFirstFrame> m_wait;
};

} // namespace

// The members are initialised in the order the header declares them, which puts the array
// controller before the search controller that takes its pointer. Keep that order in the header
// when adding members.
HVMenuBarPanelContentView::HVMenuBarPanelContentView(AppDelegate& app, QWidget* parent)
    : QWidget(parent), m_app(app),
      m_arrayController(
          std::make_unique<HVTasksArrayController>(app.managedObjectContext(), HVTaskPredicates::visibleInMenuBar())),
      m_rowModel(std::make_unique<HVMenuBarTableRowModel>()),
      m_searchController(std::make_unique<HVMenubarSearchFieldController>(m_arrayController.get())),
      m_buttons(std::make_unique<HVMenubarButtonController>(app))
{
    setObjectName(QStringLiteral("HVMenuBarPanelContentView"));

    // ---- The search field and the detached panel's buttons ----------------------------------------
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setAccessibleName(tr("Search tasks"));
    // The clear button's icon is looked up in the icon theme, the first such look-up of
    // the process (about 10 ms): the panel the launch shows gets its button after its
    // first frame.
    m_searchField->installEventFilter(new ClearButtonAfterFirstFrame(m_searchField));
    // One box holds both buttons, so setClosePinButtonsShown can show or collapse them together.
    m_closePinBox = new QWidget(this);
    // The close and pin glyphs are white on the dark background.
    QPalette light = m_closePinBox->palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    light.setColor(QPalette::WindowText, Qt::white);
    m_closePinBox->setPalette(light);
    m_closeButton = makeButton(QString(), tr("Close panel"), m_closePinBox);
    m_pinButton = makeButton(QString(), tr("Pin panel"), m_closePinBox);
    // Being checkable, the button has already flipped when it sends clicked, and the signal
    // carries the new state to pinClicked.
    m_pinButton->setCheckable(true);
    for (QToolButton* button : {m_closeButton, m_pinButton})
        button->setIconSize(QSize(kClosePinIconSide, kClosePinIconSide));
    m_closeButton->setIcon(closePinIcon(QStringLiteral("HVCloseTemplate")));
    m_pinButton->setIcon(closePinIcon(QStringLiteral("HVPinTemplate")));
    auto* closePin = new QHBoxLayout(m_closePinBox);
    closePin->setContentsMargins(0, 0, 0, 0);
    closePin->setSpacing(0);
    closePin->addWidget(m_pinButton);
    closePin->addWidget(m_closeButton);
    // The buttons belong to the detached panel, so they start hidden. This needs m_closePinBox to
    // exist.
    setClosePinButtonsShown(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 6, 10, 6);
    // The stretch of 1 gives the field the width that the box leaves when it collapses.
    top->addWidget(m_searchField, 1);
    top->addWidget(m_closePinBox);

    // ---- The table --------------------------------------------------------------------------------
    m_table = new HVMenuBarTableView(app, this);
    m_table->setSearchField(m_searchField);
    m_table->registerForDraggedTypes({MenuBarPanelNames::kDropType});
    // The row model, the delegate and the controller must all get this same array controller; with
    // different ones they would describe different task lists.
    m_rowModel->setTasksArrayController(m_arrayController.get());
    m_tableDelegate = std::make_unique<HVMenuBarTableViewDelegate>(app);
    m_tableDelegate->setArrayController(m_arrayController.get());
    m_tableDelegate->setTableRowModel(m_rowModel.get());
    m_table->setRows(m_tableDelegate.get());
    m_tableController = std::make_unique<HVMenuBarTableViewController>(app);
    m_tableController->setArrayController(m_arrayController.get());
    m_tableController->setTableRowModel(m_rowModel.get());
    m_tableController->setSearchField(m_searchField);
    m_tableController->setTableView(m_table);
    m_tableCommands = std::make_unique<HVMenuBarTableCommands>(app, m_table, m_arrayController.get(), m_searchField);
    m_table->setCommands(m_tableCommands.get());
    m_searchFieldEditor = new HVMenuBarSearchFieldEditor(m_searchField, m_table);
    auto* tableContainer = new HVMenuBarScrollViewContainerView(m_table, this);
    // The strip asks for the table's state through a QPointer, so once the table is gone it gets a
    // default TableState instead of a dangling pointer.
    m_topView = new HVMenuBarTopView([table = QPointer<HVMenuBarTableView>(m_table)] {
        HVMenuBarTopView::TableState state;
        if (!table)
            return state;
        state.rowCount = table->numberOfRows();
        state.rowZeroHasView = table->viewAtRow(0, false) != nullptr;
        state.rowZeroSelected = table->selectedRow() == 0;
        return state;
    });
    // A y of minus one row height, with a height of one row, makes the strip end exactly where row
    // 0 begins at y = 0.
    m_table->addOverlay(m_topView, QRect(0, -HVMenuBarTableView::kRowHeight, 400, HVMenuBarTableView::kRowHeight),
                        RowTableView::OverlayWidth::FullWidth);

    // ---- The bottom bar ----------------------------------------------------------------------------
    m_mainWindowButton = new HVStatusbarButtonLight(QStringLiteral("MainWindow"), tr("Open the main window"), this);
    m_gearButton = new HVStatusbarButtonLight(QStringLiteral("Gear"), tr("Settings and help"), this);
    m_syncIndicator = new HVSyncIndicatorView(QString(), this);
    // The fixed 25 × 25 square keeps the turning point at 25 / 2 = 12.5, the middle of the view.
    m_syncIndicator->setFixedSize(kSyncIndicatorSize, kSyncIndicatorSize);
    m_gearMenu = new QMenu(this);
    buildGearMenu();
    // The sums get functions rather than values, so the context and the new-day hour are looked up
    // when asked for. Both capture the delegate by reference.
    m_totalTime = new HVMenuBarTotalTimeView(
        std::make_unique<StoreTotalTimeSums>([&app] { return app.managedObjectContext(); },
                                             [&app] { return hvNewDayHour(&app); }),
        this);
    m_totalTime->fields().setTimeUpdateHook([&app] {
        // The timer controller's tick refreshes every time display.
        if (TimerControllerInterface* controller = app.timerController()) {
            controller->timeUpdate();
            return;
        }
        // Without a timer controller nothing else would send the update, so the notification is
        // posted directly.
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    });
    // The add-task button first, at the bar's left, where the empty list's hint points.
    m_addTaskButton = new HVStatusbarButtonLight(QStringLiteral("Plus"), tr("Add task"), this);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->addWidget(m_addTaskButton);
    bottom->addWidget(m_mainWindowButton);
    bottom->addWidget(m_totalTime, 1);
    bottom->addWidget(m_syncIndicator);
    bottom->addWidget(m_gearButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    // The table takes all spare height; the bars above and below keep their own.
    column->addWidget(tableContainer, 1);
    column->addLayout(bottom);

    // ---- Actions ----------------------------------------------------------------------------------
    m_searchController->setTextSource([field = QPointer<QLineEdit>(m_searchField)] {
        return field ? field->text() : QString();
    });
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { m_searchController->updateSearchString(); });
    // The pointer is checked at each click, so a click before setPanelController, or after that
    // controller is gone, does nothing.
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_panelController)
            m_panelController->closeClicked();
    });
    // pinClicked calls back into setPinButtonPinned with the same value. This does not loop,
    // because setChecked never sends clicked.
    connect(m_pinButton, &QToolButton::clicked, this, [this](bool checked) {
        if (m_panelController)
            m_panelController->pinClicked(checked);
    });
    connect(m_mainWindowButton, &QToolButton::clicked, this, [this] { m_buttons->openMainWindow(); });
    connect(m_addTaskButton, &QToolButton::clicked, this, [this] { m_tableCommands->addTask(); });
    connect(m_gearButton, &QToolButton::clicked, this, &HVMenuBarPanelContentView::openGearMenu);

    // Comes last, when the controller has its array controller, row model, search field and table.
    m_tableController->awakeFromNib();
}

// The unique_ptr members are destroyed before the QWidget base deletes its children. Without these
// steps the table, a child, would for a while hold pointers to destroyed helpers.
HVMenuBarPanelContentView::~HVMenuBarPanelContentView()
{
    // The table's collaborators go before the table; the table forgets them first.
    m_table->setCommands(nullptr);
    m_tableCommands.reset();
    m_table->setRows(nullptr);
    m_table->setDelegate(nullptr);
    m_tableController.reset();
    m_tableDelegate.reset();
}

QColor HVMenuBarPanelContentView::fillColor() const
{
    return HVColorManager::sharedColorManager().menuBarBackground();
}

// The path is built from the current size at every paint, so the rounded shape follows a resize.
void HVMenuBarPanelContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(PanelFrameDrawing::darkBackgroundPath(size()), fillColor());
}

// Items take one of two routes. The panel(...) helper turns a member function into a closure that
// looks up m_panelController when the item is chosen, which is why the menu can be built before
// that controller is set. Preferences, About and Quit go to m_buttons and need no panel
// controller.
void HVMenuBarPanelContentView::buildGearMenu()
{
    auto panel = [this](void (HVMenuBarPanelController::*action)()) {
        // The action is captured by value, since the closure lives on after buildGearMenu has
        // returned.
        return [this, action] {
            if (m_panelController)
                (m_panelController.data()->*action)();
        };
    };
    m_gearMenu->addAction(tr("Preferences…"), this, [this] { m_buttons->launchPreferencePanel(); });
    m_gearMenu->addAction(tr("Synchronize…"), this, panel(&HVMenuBarPanelController::synchronize));
    m_gearMenu->addAction(tr("Backup…"), this, panel(&HVMenuBarPanelController::backup));
    m_gearMenu->addAction(tr("Import…"), this, panel(&HVMenuBarPanelController::import));
    m_gearMenu->addSeparator();
    m_gearMenu->addAction(tr("Horavant Help"), this, panel(&HVMenuBarPanelController::horavantHelp));
    m_gearMenu->addAction(tr("Support"), this, panel(&HVMenuBarPanelController::horavantSupport));
    m_gearMenu->addAction(tr("What's New"), this, panel(&HVMenuBarPanelController::whatsNew));
    m_gearMenu->addAction(tr("Feature Requests"), this, panel(&HVMenuBarPanelController::featureRequests));
    m_gearMenu->addAction(tr("Known Issues"), this, panel(&HVMenuBarPanelController::bugReports));
    m_gearMenu->addAction(tr("Visit the Website"), this, panel(&HVMenuBarPanelController::visitWebsite));
    m_gearMenu->addAction(tr("Email Us"), this, panel(&HVMenuBarPanelController::emailUs));
    m_gearMenu->addSeparator();
    m_gearMenu->addAction(tr("About Horavant"), this, [this] { m_buttons->aboutHoravant(); });
    m_gearMenu->addAction(tr("Quit Horavant"), this, [this] { m_buttons->quitApplication(); });
}

void HVMenuBarPanelContentView::openGearMenu()
{
    const QPoint buttonOnScreen = m_gearButton->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = m_gearButton->screen();
    // QRect::right() is left + width - 1, so the 1 is added back: a screen from 0 with a width of
    // 1920 gives 1919 + 1 = 1920. Without a screen the edge is taken as 0.
    const double screenRight = screen ? screen->geometry().right() + 1 : 0;
    const int shift = int(MenuBarPanelGeometry::gearMenuShift(screenRight, buttonOnScreen.x()));
    // Adding the button's height opens the menu at its lower edge. popup returns at once and does
    // not wait for a choice.
    m_gearMenu->popup(buttonOnScreen + QPoint(shift, m_gearButton->height()));
}

// ---- MenuBarPanelContent ------------------------------------------------------------------------------

void HVMenuBarPanelContentView::setClosePinButtonsShown(bool shown)
{
    m_closePinBox->setVisible(shown);
    // Hidden, the box is also pinned to a width of 0; shown, it gets the controller's box width
    // plus 10.
    m_closePinBox->setFixedWidth(shown ? int(HVMenuBarPanelController::kClosePinBoxWidth) + 10 : 0);
}

// Glyph, tool tip and accessible name tell what the next click will do, not the present state, so
// a pinned panel shows the unpin glyph. They must change together.
void HVMenuBarPanelContentView::setPinButtonPinned(bool pinned)
{
    m_pinButton->setChecked(pinned);
    m_pinButton->setIcon(closePinIcon(pinned ? QStringLiteral("HVUnpinTemplate") : QStringLiteral("HVPinTemplate")));
    const QString tip = pinned ? tr("Unpin panel") : tr("Pin panel");
    m_pinButton->setToolTip(tip);
    m_pinButton->setAccessibleName(tip);
}

bool HVMenuBarPanelContentView::searchFieldHasText() const
{
    // The text is not trimmed, so a single space counts as text.
    return !m_searchField->text().isEmpty();
}

void HVMenuBarPanelContentView::selectSearchFieldText()
{
    // The field takes the focus with its text selected, so typing replaces it.
    m_searchField->setFocus(Qt::OtherFocusReason);
    m_searchField->selectAll();
}

void HVMenuBarPanelContentView::makeTableFirstResponder()
{
    m_table->makeTableViewFirstResponder();
}

// Reloads the task rows alone: with three of them the list is 0, 1, 2, and with none it is empty.
// The panel controller calls this when the width leaves or reaches the minimum.
void HVMenuBarPanelContentView::updateTableLayout()
{
    // The cells take their column widths and duration texts from the table's width.
    QList<int> rows;
    for (int row = 0; row < m_table->numberOfTaskRows(); ++row)
        rows.append(row);
    m_table->reloadRows(rows);
}

void HVMenuBarPanelContentView::runningTimingsChanged(const QSet<HVCDTask*>& tasks)
{
    m_tableController->runningTimingsChanged(tasks);
}

QList<QPair<int, HVCDTask*>> HVMenuBarPanelContentView::visibleTaskRows() const
{
    return m_tableController->visibleTaskRows();
}

void HVMenuBarPanelContentView::reloadTaskRows(const QList<int>& rows)
{
    m_tableController->reloadTaskRows(rows);
}

// Takes the same path as a change in the array controller, so the caller needs no row numbers,
// unlike reloadTaskRows.
void HVMenuBarPanelContentView::reloadAllTaskRows()
{
    m_tableController->reloadAfterArrayControllerChange();
}

// Returns true only if a popover was really closed. The panel controller relies on this at the
// start of a live resize, where true means that it leaves the add-timing popover alone.
bool HVMenuBarPanelContentView::closeTaskInfoPopoverIfShown()
{
    TaskPopoverInterface* info = m_table ? m_table->taskGetInfoPopover() : nullptr;
    if (!info || !info->isShown())
        return false;
    info->close();
    return true;
}
