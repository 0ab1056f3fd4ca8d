/*
 * Supplies the panel table with its rows and carries out what is clicked in them. The row model
 * gives the number of task rows and the array controller the tasks, with a footer below; taskAtRow
 * joins the two and is the check that row actions go through. A cell is filled from configureRow
 * by way of configureCell and computeCell, under a clock pinned to a shared moment, so that rows
 * filled at different times agree. Settings and totals notifications end in a reload of the whole
 * table, with the request to keep the selection made first.
 */
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "menubar/table/cells/HVDisclosureButton.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/HVMenuBarTableDragDrop.h"
#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/drawing/HVMenuBarTableRowView.h"
#include "menubar/table/cells/HVTimerToggleButton.h"
#include "menubar/table/MenuBarTableServices.h"
#include "menubar/table/drawing/PanelRowBackground.h"
#include "menubar/table/PanelTableNames.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/MissingViews.h"
#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/scroll/HVScroller.h"
#include "controls/table/RowTableView.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <QMenu>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {
const QString kInfoPopoverKey = QStringLiteral("showTaskInfoPopoverForRow");
const QString kAddTimingPopoverKey = QStringLiteral("showAddTimingPopoverForRow");

// The main thread here means the thread the object lives in; the refresh handlers use this to
// decide whether to post themselves there.
bool onMainThread(const QObject* object)
{
    return QThread::currentThread() == object->thread();
}

HVPeriod periodOf(const UserDefaults& defaults)
{
    // Codes 1 to 3 are taken as the period itself. Anything else, such as 0 or 7, falls back to
    // Today, so a stray stored number is not cast to a period.
    const qint64 code = defaults.integerForKey(HVDefaultsKey::MenuBarCustomDuration);
    return code >= 1 && code <= 3 ? HVPeriod(code) : HVPeriod::Today;
}

// Sets a visibility flag of tasks (by the search or the panel's own flag).
void setVisible(HVCDTask* task, bool visible, bool duringSearch)
{
    // The two flags are separate, so folding and unfolding during a search leaves the panel's
    // ordinary folded state as it was.
    if (duringSearch)
        task->setIsVisibleDuringSearch(visible);
    else
        task->setIsVisibleInMenuBar(visible);
}
} // namespace

HVMenuBarTableViewDelegate::HVMenuBarTableViewDelegate(AppDelegate& app, UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_app(app), m_defaults(defaults ? defaults : &UserDefaults::standard()),
      m_dragDrop(std::make_unique<HVMenuBarTableDragDrop>(app, *this))
{
    // The label is kept and renewed in handleMenuBarCustomDurationChanged, while the period behind
    // the figures is read from the defaults for a cell as it is computed.
    m_periodLabel = PanelCell::periodLabel(periodOf(*m_defaults));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, StatusItemNames::kReloadMenuBarPanelTable, nullptr,
                       [this](const Notification&) { reloadTable(); });
    center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                       [this](const Notification&) { reloadTable(); });
    center.addObserver(this, AppNotifications::HVHistoryTotalsReady, nullptr,
                       [this](const Notification&) { reloadTable(); });
    center.addObserver(this, PanelTableNames::kMenuBarCustomDurationChanged, nullptr,
                       [this](const Notification&) { handleMenuBarCustomDurationChanged(); });
    center.addObserver(this, PanelTableNames::kShowTaskDescriptionUnderTaskNameChanged, nullptr,
                       [this](const Notification&) { handleShowTaskDescriptionUnderTaskNameChanged(); });
    center.addObserver(this, StatusItemNames::kRecentTaskClicked, nullptr, [this](const Notification& n) {
        // The notification's object is the clicked entry, a task or a timing; it is cast back to
        // their common base and recentTaskClicked tells them apart. The const is taken off because
        // starting or stopping a timer changes the object.
        recentTaskClicked(const_cast<ManagedObject*>(static_cast<const ManagedObject*>(n.object)));
    });
}

HVMenuBarTableViewDelegate::~HVMenuBarTableViewDelegate()
{
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // The table may have been given another delegate in the meantime; that one must not be
    // cleared.
    if (m_table && m_table->delegate() == this)
        m_table->setDelegate(nullptr);
}

// ---- Outlets ---------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::setTableView(RowTableView* table)
{
    if (m_table && m_table->delegate() == this)
        m_table->setDelegate(nullptr);
    m_table = table;
    if (table)
        table->setDelegate(this);
    // The drag helper has to work on the same table as this delegate, and a null table is passed
    // on too.
    m_dragDrop->setTableView(table);
}

void HVMenuBarTableViewDelegate::setArrayController(HVTasksArrayController* controller)
{
    m_arrayController = controller;
}

MenuBarTableServices* HVMenuBarTableViewDelegate::services() const
{
    return MenuBarTableServices::of(m_table);
}

TimerControllerInterface* HVMenuBarTableViewDelegate::timerController() const
{
    return m_app.timerController();
}

StatusItemMenus* HVMenuBarTableViewDelegate::statusItemMenus() const
{
    // The status item is asked for at the moment of use and may not exist; callers have to expect
    // null.
    StatusItemModel* model = m_statusItem ? m_statusItem() : nullptr;
    return model ? &model->menus() : nullptr;
}

bool HVMenuBarTableViewDelegate::panelAttached() const
{
    const PanelControllerInterface* panel = m_app.panelController();
    // Without a panel controller the panel counts as attached.
    return !panel || panel->attachedToMenuBar();
}

void HVMenuBarTableViewDelegate::setKeepRowSelection()
{
    // Just sets a request on the table's services; the reload that follows acts on it, so callers
    // set it before reloadData.
    if (MenuBarTableServices* s = services())
        s->setKeepRowSelection(true);
}

void HVMenuBarTableViewDelegate::flashScroller()
{
    if (m_scroller)
        m_scroller->flash();
}

// ---- Rows ------------------------------------------------------------------------------------

int HVMenuBarTableViewDelegate::numberOfTaskRows() const
{
    return m_rowModel ? int(m_rowModel->allRows().size()) : 0;
}

// Returns null for a row of -1, for the footer, for a row the arrangement does not reach and for a
// deleted task, so callers can pass an unchecked row. With three tasks, rows 0 to 2 can give a
// task and row 3, the footer, gives null.
HVCDTask* HVMenuBarTableViewDelegate::taskAtRow(qint64 row) const
{
    if (row < 0 || row >= numberOfTaskRows() || !m_arrayController)
        return nullptr;
    const QList<HVCDTask*>& arranged = m_arrayController->arrangedObjects();
    if (row >= arranged.size())
        return nullptr;
    HVCDTask* task = arranged.at(row);
    return task && !task->isDeleted() ? task : nullptr;
}

PanelCellSettings HVMenuBarTableViewDelegate::cellSettings() const
{
    // Read from the defaults on each call, so a changed setting takes effect with the next cell
    // that is filled.
    PanelCellSettings settings;
    settings.showDescription = m_defaults->boolForKey(PanelTableNames::kShowTaskDescriptionUnderTaskName);
    settings.period = periodOf(*m_defaults);
    settings.excludeArchived = m_defaults->boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    return settings;
}

PanelCellState HVMenuBarTableViewDelegate::cellStateOfRow(int row) const
{
    // Uses the same moment as configureCell, so the state returned matches what the row's cell
    // would be given now. The pin has to stay in scope until computeCell has returned.
    const ClockPin pin(rowsMoment());
    return computeCell(row, nullptr);
}

// Moves the shared moment on without redrawing anything. The caller must then reload the running
// rows on screen, or they would go on showing times counted to the previous moment.
void HVMenuBarTableViewDelegate::takeNewMoment()
{
    m_moment = Clock::shared().now();
}

Date HVMenuBarTableViewDelegate::rowsMoment() const
{
    // The first row asked for before any reload fixes the moment, and later rows reuse it until
    // takeNewMoment replaces it.
    if (!m_moment)
        m_moment = Clock::shared().now();
    return *m_moment;
}

void HVMenuBarTableViewDelegate::willReloadData(RowTableView&)
{
    // A full reload fills the visible rows again, so it can start from a new moment without
    // leaving a neighbour on the old one.
    takeNewMoment();
}

// Works in two stages: the facts are gathered from the task and the one below it, then turned into
// the state the cell shows. The facts are copied out on request, so configureCell gets the two
// intervals without gathering them a second time.
PanelCellState HVMenuBarTableViewDelegate::computeCell(int row, PanelCellFacts* factsOut) const
{
    HVCDTask* task = taskAtRow(row);
    const int n = numberOfTaskRows();
    // With three tasks, row 2 is last and is given no task below it, because row 3 is the footer.
    const bool last = row == n - 1;
    const PanelCellSettings settings = cellSettings();
    PanelCellContext context;
    // A width of 400 stands in while no table is set.
    context.tableWidth = m_table ? m_table->width() : 400;
    context.attachedToMenuBar = panelAttached();
    context.drawTextBackground = m_drawTextBackground;
    const PanelCellFacts facts = PanelCell::facts(task, last ? nullptr : taskAtRow(row + 1), last, settings);
    if (factsOut)
        *factsOut = facts;
    PanelCellState state = PanelCell::state(facts, settings, context, m_transformer);
    // The kept label is laid over whatever the state came with.
    state.periodLabel = m_periodLabel;
    return state;
}

int HVMenuBarTableViewDelegate::numberOfRows(const RowTableView&) const
{
    const int n = numberOfTaskRows();
    // Three tasks make four rows, the last being the footer. An empty list has no footer either,
    // so the table is blank where the controller may put its hint.
    return n > 0 ? n + 1 : 0;
}

// A row is widened to open a gap while something is dragged over the table; m_wideRow names that
// row and is negative when there is none.
int HVMenuBarTableViewDelegate::heightOfRow(const RowTableView&, int row) const
{
    const int n = numberOfTaskRows();
    if (m_wideRow >= 0 && m_wideRow == row) {
        // The dragged row and the one directly below it get no gap. When row 2 is dragged, a gap
        // wanted at row 2 or row 3 leaves that row at kTaskRowHeight.
        if (row == m_draggingRow || row == m_draggingRow + 1)
            return kTaskRowHeight;
        return row < n ? PanelRowGeometry::kWideTaskRowHeight : PanelRowGeometry::kWideFooterHeight;
    }
    return row < n ? kTaskRowHeight : kFooterHeight;
}

// ---- Drag and drop (HVMenuBarTableDragDrop) ----------------------------------------------------------

bool HVMenuBarTableViewDelegate::writeRows(RowTableView& table, const QList<int>& rows, QMimeData* data)
{
    // The drag calls are handed on unchanged to the helper, but the widened and the dragged row
    // are kept in this class, because heightOfRow and configureRow need them.
    return m_dragDrop->writeRows(table, rows, data);
}

void HVMenuBarTableViewDelegate::draggingSessionWillBegin(RowTableView& table, QPoint contentPoint,
                                                          const QList<int>& rows)
{
    m_dragDrop->draggingSessionWillBegin(table, contentPoint, rows);
}

void HVMenuBarTableViewDelegate::draggingSessionEnded(RowTableView& table, DropOperation operation)
{
    m_dragDrop->draggingSessionEnded(table, operation);
}

DropOperation HVMenuBarTableViewDelegate::validateDrop(RowTableView& table, const QMimeData* data,
                                                       DropProposal proposal)
{
    return m_dragDrop->validateDrop(table, data, proposal);
}

bool HVMenuBarTableViewDelegate::acceptDrop(RowTableView& table, const QMimeData* data, DropProposal proposal)
{
    return m_dragDrop->acceptDrop(table, data, proposal);
}

void HVMenuBarTableViewDelegate::draggingExited(RowTableView& table)
{
    m_dragDrop->draggingExited(table);
}

int HVMenuBarTableViewDelegate::kindOfRow(const RowTableView&, int row) const
{
    // The kind decides what makeCellWidget builds: task rows get a cell, the footer gets none.
    return row < numberOfTaskRows() ? TaskRow : Footer;
}

int HVMenuBarTableViewDelegate::dropGapOfRow(const RowTableView& table, int row) const
{
    // Read off heightOfRow and not off m_wideRow, so a row that was held at its normal height
    // beside the dragged one reports no gap, and neither does the footer.
    return heightOfRow(table, row) == PanelRowGeometry::kWideTaskRowHeight ? PanelRowGeometry::kDropGap : 0;
}

QWidget* HVMenuBarTableViewDelegate::makeRowWidget(RowTableView&, int)
{
    auto* row = new HVMenuBarTableRowView;
    // The query is stored in a widget that may outlive this delegate; the guarded pointer then
    // makes it answer 0.
    QPointer<HVMenuBarTableViewDelegate> self(this);
    row->setDraggedTaskTiersQuery([self] { return self ? self->draggedTaskNumberOfTiers() : 0; });
    return row;
}

QWidget* HVMenuBarTableViewDelegate::makeCellWidget(RowTableView&, int kind)
{
    if (kind != TaskRow)
        return nullptr;
    auto* cell = new HVMenuBarTableCellView;
    HVTimerToggleButton* timer = cell->timerRadioButton();
    QPointer<HVMenuBarTableViewDelegate> self(this);
    AppDelegate* app = &m_app;
    // The application delegate is reached just while this delegate is alive, since m_app must stay
    // valid for that long.
    timer->setCalendarLockQuery([self, app] { return self && app->codds(); });
    // The button is captured and not a row number: the cell's row can change after it is made, so
    // timerRadioButtonClicked looks the row up at the click. With this as context, Qt drops the
    // connection when the delegate is destroyed.
    connect(timer, &QAbstractButton::clicked, this, [this, timer] { timerRadioButtonClicked(timer); });
    HVDisclosureButton* disclosure = cell->childrenDisclosure();
    connect(disclosure, &QAbstractButton::clicked, this, [this, disclosure] { toggleChildrenDisclosure(disclosure); });
    return cell;
}

void HVMenuBarTableViewDelegate::configureRow(RowTableView&, int row, QWidget* rowWidget, QWidget* cellWidget)
{
    if (auto* rowView = qobject_cast<HVMenuBarTableRowView*>(rowWidget)) {
        rowView->setDisplayStyleVector(m_rowModel ? m_rowModel->getDisplayStyleVectorForRow(row) : 0);
        // Tells the row directly above the gap about it: with row 3 widened, row 2 gets true. That
        // is why cleanUpDragging reloads the row above as well.
        rowView->setAboveWideRow(m_wideRow >= 0 && m_wideRow == row + 1);
        rowView->update();
    }
    // The footer has no cell, so the cast yields null and just the row view is set up.
    if (auto* cell = qobject_cast<HVMenuBarTableCellView*>(cellWidget))
        configureCell(cell, row);
}

void HVMenuBarTableViewDelegate::configureCell(HVMenuBarTableCellView* cell, int row) const
{
    HVCDTask* task = taskAtRow(row);
    // Set before the null check, so that a cell without a task lets go of one it stood for
    // earlier.
    cell->setObjectValue(task);
    if (!task)
        return;
    PanelCellFacts facts;
    const ClockPin pin(rowsMoment());
    const PanelCellState state = computeCell(row, &facts);
    // The intervals come from the same facts as the applied state, so the cell's numbers and its
    // texts belong to one moment.
    cell->setCustomTimeInterval(facts.customTimeInterval);
    cell->setTotalTimeInterval(facts.totalTimeInterval);
    cell->applyState(state);
}

bool HVMenuBarTableViewDelegate::shouldSelectRow(RowTableView& table, int row)
{
    // Refuses the footer: four rows make 3 the first refused row. With an empty table the limit is
    // -1 and any row is refused.
    if (row >= numberOfRows(table) - 1)
        return false;
    MenuBarTableServices* s = services();
    TaskPopoverInterface* info = s ? s->taskGetInfoPopover() : nullptr;
    TaskPopoverInterface* addTiming = m_app.addTimingPopover();
    // An open popover moves to the newly selected row after a short delay; if both are open, the
    // info popover goes first and the other is left to updatePopovers. The row number is captured,
    // not the task, so the task is looked up again when the call runs.
    if (info && info->isShown())
        Scheduler::shared().scheduleAfter(this, kInfoPopoverKey, kPopoverFollowDelay,
                                          [this, row] { showTaskInfoPopoverForRow(row); });
    else if (addTiming && addTiming->isShown())
        Scheduler::shared().scheduleAfter(this, kAddTimingPopoverKey, kPopoverFollowDelay,
                                          [this, row] { showAddTimingPopoverForRow(row); });
    return true;
}

// ---- Timers ----------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::timerRadioButtonClicked(QWidget* sender)
{
    if (!m_table || !sender)
        return;
    const int row = m_table->rowForWidget(sender);
    // A button that is no longer in a row gives no valid row number, and taskAtRow turns that into
    // null.
    HVCDTask* task = taskAtRow(row);
    if (!task)
        return;
    if (TimerControllerInterface* controller = timerController())
        controller->toggleTask(task, true);
}

void HVMenuBarTableViewDelegate::recentTaskClicked(ManagedObject* object)
{
    TimerControllerInterface* controller = timerController();
    if (!controller || !object || object->isDeleted())
        return;
    // A task is toggled, so a click can start or stop it, while a timing can just be stopped. An
    // object of another type is ignored.
    if (auto* task = dynamic_cast<HVCDTask*>(object))
        controller->toggleTask(task, true);
    else if (auto* timing = dynamic_cast<HVCDTiming*>(object))
        controller->stopTiming(timing, true);
}

// ---- Subtasks --------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::toggleChildrenDisclosure(HVDisclosureButton* sender)
{
    if (!sender)
        return;
    // The button has already moved on when this runs, so the state read here is the one the tasks
    // should take: On unfolds, and the remaining case folds.
    const DisclosureState state = sender->state();
    if (state == DisclosureState::Mixed) {
        // Mixed asks for nothing definite, so the button is clicked once more to move on to its
        // next state. This call then ends, and the work is done by the one that the new click sets
        // off.
        sender->performClick();
        return;
    }
    setKeepRowSelection();
    // The widened row is kept as a number, which would point at another task once rows appear or
    // vanish.
    m_wideRow = kNoWideRow;
    const bool alt = sender->clickModifiers().testFlag(Qt::AltModifier);
    const int row = m_table ? m_table->rowForWidget(sender) : -1;
    HVCDTask* task = taskAtRow(row);
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!task || !context)
        return;
    const bool on = state == DisclosureState::On;
    const bool duringSearch = !m_defaults->stringForKey(HVDefaultsKey::MenuBarSearchTerm).isEmpty();
    // Edits made earlier are processed while undo registration is still on, so they can be undone
    // as usual.
    context->processPendingChanges();
    {
        UndoRegistrationDisabler disabled(context->undoManager());
        for (HVCDTask* child : task->childTasks()) {
            // Folding hides the grandchildren too, so a later plain unfolding shows the children
            // alone. For A with child A1 and grandchild A1a, a plain On shows A1 and leaves A1a as
            // it is, On with Alt shows both, and Off hides both.
            if (!on) {
                for (HVCDTask* grandchild : child->childTasks())
                    setVisible(grandchild, false, duringSearch);
            } else if (alt) {
                for (HVCDTask* grandchild : child->childTasks())
                    setVisible(grandchild, true, duringSearch);
            }
            setVisible(child, on, duringSearch);
        }
        flashScroller();
        // Has to happen inside the block: the flag changes are processed while registration is
        // off, so folding does not become an undo step.
        context->processPendingChanges();
    }
}

void HVMenuBarTableViewDelegate::toggleChildrenDisclosureOfRow(qint64 row)
{
    // The row's cell is looked up without making one, so a row off screen yields null and is
    // refused below, as the footer is.
    auto* cell = m_table && row >= 0 && row < numberOfTaskRows()
                     ? qobject_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(int(row), false))
                     : nullptr;
    if (!cell || cell->childrenDisclosure()->isHidden()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // Goes through the button and not straight to the tasks, so the triangle's state and the
    // visibility flags change together along the same path as a mouse click.
    cell->childrenDisclosure()->performClick();
}

void HVMenuBarTableViewDelegate::hideDescendantsOfTaskAtRow(qint64 row)
{
    m_wideRow = kNoWideRow;
    HVCDTask* task = taskAtRow(row);
    HVManagedObjectContext* context = m_app.managedObjectContext();
    // With no visible child there is nothing to fold, and the fetch below is spared.
    if (!task || !context || task->numberOfVisibleInMenuBarChildrenExludingArchived() == 0)
        return;
    {
        UndoRegistrationDisabler disabled(context->undoManager());
        // Clears the flag for the whole subtree and not just the direct children, so none of the
        // deeper tasks shows up when the task is unfolded again. The search flag is left alone.
        for (HVCDTask* descendant : task->getDescendantTasks())
            descendant->setIsVisibleInMenuBar(false);
        context->processPendingChanges();
    }
    // The flags decide which tasks are listed, so the arrangement has to be fetched again once
    // they are processed.
    if (m_arrayController)
        m_arrayController->fetch();
    flashScroller();
}

void HVMenuBarTableViewDelegate::hideChildrenOfTask(HVCDTask* task)
{
    // Uses the task's own context, which may differ from the application's main one. Unlike
    // hideDescendantsOfTaskAtRow it needs no row and asks for no fetch, but saves the result
    // itself.
    HVManagedObjectContext* context = task ? task->context() : nullptr;
    if (!context || task->isDeleted())
        return;
    {
        UndoRegistrationDisabler disabled(context->undoManager());
        for (HVCDTask* descendant : task->getDescendantTasks())
            descendant->setIsVisibleInMenuBar(false);
        context->processPendingChanges();
    }
    m_app.saveContext(context);
}

// ---- Popovers --------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::showTaskInfoPopoverForRow(qint64 row)
{
    // May be running from the delayed call of shouldSelectRow. If the row has gone by then,
    // nothing is shown.
    HVCDTask* task = taskAtRow(row);
    MenuBarTableServices* s = services();
    if (task && s)
        s->showTaskGetInfoForTask(task, int(row));
}

void HVMenuBarTableViewDelegate::showAddTimingPopoverForRow(qint64 row)
{
    HVCDTask* task = taskAtRow(row);
    AddTimingPopoverInterface* popover = m_app.addTimingPopover();
    if (!task || !m_table)
        return;
    if (!popover) {
        MissingViews::refuse(QStringLiteral("Add Timing…"), MissingViews::AddTimingPopover);
        return;
    }
    // A task with subtasks takes no timings through this popover, so an open one closes instead of
    // staying with the previous task. popoverRect in the table controller keeps the same rule.
    if (task->hasChildren()) {
        popover->close();
        return;
    }
    popover->setDatePickerEnabled(true);
    // The expanded date picker is held back while the popover is filled, shown and relieved of the
    // focus, and is permitted again at the very end. Lifting the ban earlier could let it open
    // during these steps.
    popover->setAllowedToShowExpandedDatePicker(false);
    popover->setTask(task);
    // In content coordinates, counted with the normal row height: row 2 starts at twice
    // kTaskRowHeight.
    popover->showRelativeToRect(QRect(0, int(row) * kTaskRowHeight, m_table->width(), kTaskRowHeight), m_table);
    if (MenuBarTableServices* s = services())
        s->makeTableViewFirstResponder();
    else
        m_table->setFocus();
    popover->setAllowedToShowExpandedDatePicker(true);
}

// ---- Timing submenus -------------------------------------------------------------------------

QList<StatusItemMenuItem> HVMenuBarTableViewDelegate::stopItemsForElapsed(const QList<StatusItemMenuItem>& items,
                                                                          double elapsedSeconds)
{
    // Tags are seconds to take off the end, and a little more than the elapsed time is allowed.
    // After 125.7 seconds the limit is 135, so an item of 120 stays while 135 and 300 go. The
    // delete item stays whatever its tag.
    const double limit = std::trunc(elapsedSeconds) + 10;
    QList<StatusItemMenuItem> kept;
    for (const StatusItemMenuItem& item : items)
        if (double(item.tag) < limit || item.tag == StatusItemMenus::kDeleteTimingTag)
            kept.append(item);
    // Items with equal tags keep the order in which the menu supplied them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const StatusItemMenuItem& a, const StatusItemMenuItem& b) { return a.tag < b.tag; });
    return kept;
}

QList<StatusItemMenuItem> HVMenuBarTableViewDelegate::timingSubmenuItems(int tag, HVCDTiming** runningTiming)
{
    // Cleared first, so that the early returns below leave the caller with null and not an old
    // pointer.
    if (runningTiming)
        *runningTiming = nullptr;
    if (tag != kSetTimerAheadSubmenuTag && tag != kStopTimerSubmenuTag)
        return {};
    HVCDTask* task = m_table ? taskAtRow(m_table->selectedRow()) : nullptr;
    if (!task) {
        Feedback::shared().playRefusalSound();
        return {};
    }
    const QList<HVCDTiming*> running = task->getRunningTimings();
    StatusItemMenus* menus = statusItemMenus();
    // The submenu has to be about one definite timing. With none or with several running there is
    // no such timing and the list stays empty.
    if (running.size() != 1 || !menus)
        return {};
    HVCDTiming* timing = running.first();
    if (runningTiming)
        *runningTiming = timing;
    if (tag == kSetTimerAheadSubmenuTag)
        return menus->setTimerAheadMenuItems(timing);
    const Date now = Clock::shared().now();
    // A timing without a start date counts as started now: 0 seconds elapsed, which leaves items
    // below 10 and the delete item.
    const double elapsed = now.timeIntervalSinceDate(timing->startDate().value_or(now));
    return stopItemsForElapsed(menus->stopTimerMenuItems(timing), elapsed);
}

void HVMenuBarTableViewDelegate::attachTimingSubmenu(QMenu* submenu, int tag)
{
    if (!submenu)
        return;
    QPointer<QMenu> menu(submenu);
    // Filled anew at each opening, because the items depend on the row selected and the time
    // elapsed at that moment.
    connect(submenu, &QMenu::aboutToShow, this, [this, menu, tag] {
        if (!menu)
            return;
        menu->clear();
        HVCDTiming* timing = nullptr;
        const QList<StatusItemMenuItem> items = timingSubmenuItems(tag, &timing);
        // The actions stay in the menu until its next opening, and the timing may be deleted
        // before one is triggered, so they hold a weak handle and not the bare pointer.
        const WeakObjectHandle<ManagedObject> parent(timing);
        for (const StatusItemMenuItem& item : items) {
            QAction* action = menu->addAction(item.title);
            action->setVisible(!item.hidden);
            action->setEnabled(item.enabled);
            connect(action, &QAction::triggered, this, [this, item, parent] {
                // The menus are looked up again at the click, since the status item may have gone
                // since the submenu was filled.
                if (StatusItemMenus* menus = statusItemMenus())
                    menus->perform(item, parent.get());
            });
        }
    });
}

// ---- Refreshes -------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::reloadTable()
{
    if (!onMainThread(this)) {
        // Notifications can arrive on another thread, but widgets may be touched just on their
        // own, so the whole call is repeated there.
        QMetaObject::invokeMethod(this, [this] { reloadTable(); }, Qt::QueuedConnection);
        return;
    }
    setKeepRowSelection();
    if (m_table)
        m_table->reloadData();
}

void HVMenuBarTableViewDelegate::handleMenuBarCustomDurationChanged()
{
    if (!onMainThread(this)) {
        QMetaObject::invokeMethod(this, [this] { handleMenuBarCustomDurationChanged(); }, Qt::QueuedConnection);
        return;
    }
    setKeepRowSelection();
    // Renewed before the reload, because computeCell copies the label into the cells that the
    // reload fills.
    m_periodLabel = PanelCell::periodLabel(periodOf(*m_defaults));
    if (m_table)
        m_table->reloadData();
}

void HVMenuBarTableViewDelegate::handleShowTaskDescriptionUnderTaskNameChanged()
{
    if (!onMainThread(this)) {
        QMetaObject::invokeMethod(this, [this] { handleShowTaskDescriptionUnderTaskNameChanged(); },
                                  Qt::QueuedConnection);
        return;
    }
    setKeepRowSelection();
    if (!m_table)
        return;
    // The loop after the reload ends before the footer: with four rows it visits 0 to 2, and with
    // an empty table its limit is -2 and it does not run.
    m_table->reloadData();
    // Every description field on screen is drawn again; rows off screen are filled afresh
    // when they come into view, so none is made for this.
    for (int row = 0; row <= m_table->numberOfRows() - 2; ++row)
        if (auto* cell = qobject_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(row, false)))
            cell->taskDescriptionTextField()->update();
}

// ---- Drag state ------------------------------------------------------------------------------

void HVMenuBarTableViewDelegate::cleanUpDragging()
{
    // The row is remembered before the reset, because heightOfRow must already see no widened row
    // when the table measures again, while the rows to refresh are still needed below.
    const qint64 wide = m_wideRow;
    m_wideRow = kNoWideRow;
    m_draggingRow = -1;
    // The table may have lost rows during the drag, so the remembered row is checked against its
    // present size.
    if (m_table && wide >= 0 && wide < m_table->numberOfRows()) {
        QList<int> rows{int(wide)};
        // The row above was drawn as lying over a gap and has to be drawn again: a widened row 3
        // refreshes 2 and 3, a widened row 0 just itself.
        if (wide > 0)
            rows.prepend(int(wide - 1));
        // Heights are announced before the contents reload, so the rows are filled at their normal
        // size again.
        m_table->noteHeightOfRowsChanged(rows);
        m_table->reloadRows(rows);
    }
}
