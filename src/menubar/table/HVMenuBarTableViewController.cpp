/*
 * Refreshes the table along two paths. A changed arrangement rebuilds the row model first, then
 * the table, the hint and the popovers; a tick, a timer change or an object change picks single
 * rows and reloads those. awakeFromNib subscribes to the notifications and schedules the first
 * load, and until that load sets m_loaded, arrangement and object changes are dropped. Both paths
 * take a task's index in arranged() as its table row, so row numbers are worked out anew for a
 * refresh and not kept between refreshes.
 */
#include "menubar/table/HVMenuBarTableViewController.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"

#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/cells/HVStringForTaskDescriptionTextFieldTransformer.h"
#include "menubar/table/cells/PanelCellState.h"
#include "menubar/table/MenuBarTableServices.h"
#include "menubar/table/PanelTableNames.h"
#include "menubar/statusitem/StatusItemNames.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/table/RowTableView.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "timer/TimerNames.h"

#include <QEvent>
#include <QLineEdit>
#include <QThread>

#include <algorithm>

namespace {
const QString kFirstLoadKey = QStringLiteral("loadTableForTheFirstTime");
} // namespace

HVMenuBarTableViewController::HVMenuBarTableViewController(AppDelegate& app, QObject* parent)
    : QObject(parent), m_app(app)
{
}

HVMenuBarTableViewController::~HVMenuBarTableViewController()
{
    // The delayed first load and the observer blocks capture this, so both are withdrawn before
    // the members go.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // While the hint sits in a container, Qt deletes it with that container. After hideAddTaskView
    // it has no parent and this pointer is its sole owner. If the container has already deleted
    // it, the QPointer is null and nothing happens.
    if (m_addTaskView && !m_addTaskView->parent())
        delete m_addTaskView;
}

// ---- Outlets ---------------------------------------------------------------------------------

void HVMenuBarTableViewController::setTableView(RowTableView* table)
{
    // Without this the former table would go on sending its events to eventFilter after the outlet
    // has moved on.
    if (m_table)
        m_table->removeEventFilter(this);
    m_table = table;
    if (table)
        table->installEventFilter(this);
}

void HVMenuBarTableViewController::setArrayController(HVTasksArrayController* controller)
{
    // Drops the connections from the old controller to this object, the lambda on
    // fetchPredicateChanged included, since that one was made with this as its context.
    if (m_arrayController)
        disconnect(m_arrayController, nullptr, this, nullptr);
    m_arrayController = controller;
    // Before awakeFromNib just the pointer is kept, and awakeFromNib makes the connections.
    // Connecting here as well would run the reload twice for one change.
    if (controller && m_awake)
        connectArrayController();
}

void HVMenuBarTableViewController::connectArrayController()
{
    connect(m_arrayController, &HVTasksArrayController::arrangedObjectsParentTaskChanged, this,
            &HVMenuBarTableViewController::arrangementChanged);
    // A new predicate that leaves the list as it was (a search cleared over an empty list)
    // changes no row but may change the hint.
    connect(m_arrayController, &HVTasksArrayController::fetchPredicateChanged, this, [this] {
        // Before the first load the hint is left to loadTableForTheFirstTime; showing it earlier
        // could flash it over a list that is about to fill.
        if (m_loaded)
            updateAddTaskView();
    });
}

MenuBarTableServices* HVMenuBarTableViewController::services() const
{
    return MenuBarTableServices::of(m_table);
}

QList<HVCDTask*> HVMenuBarTableViewController::arranged() const
{
    // Without a controller the list is empty, so callers find no rows and need no null check of
    // their own.
    return m_arrayController ? m_arrayController->arrangedObjects() : QList<HVCDTask*>();
}

bool HVMenuBarTableViewController::searchEntered() const
{
    if (m_searchField)
        return !m_searchField->text().isEmpty();
    return !HVUserDefaults2::menuBarSearchTerm().isEmpty();
}

// ---- Start -----------------------------------------------------------------------------------

void HVMenuBarTableViewController::awakeFromNib()
{
    // A second run would register the observers again, and one tick would then reload the same
    // rows twice.
    if (m_awake)
        return;
    m_awake = true;
    m_loaded = false;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows, nullptr,
                       [this](const Notification&) { reloadConcernedRows(); });
    center.addObserver(this, PanelTableNames::kMenuBarTableViewNeedsToReloadAfterNewDayBegun, nullptr,
                       [this](const Notification&) {
                           if (m_table)
                               m_table->reloadData();
                       });
    center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                       [this](const Notification&) { timeUpdate(); });
    // The context must exist by now: the method runs once, so the observer for updated objects is
    // added here or not at all.
    if (HVManagedObjectContext* context = m_app.managedObjectContext())
        center.addObserver(this, QString::fromLatin1(kObjectsDidChangeNotification),
                           static_cast<ManagedObjectContext*>(context), [this](const Notification& n) {
                               // Keeps the updated objects that are tasks. An update touching
                               // nothing but timings leaves the list empty and ends here, without
                               // a scan of the rows.
                               QList<HVCDTask*> tasks;
                               for (ManagedObject* object : ObjectsDidChange::fromNotification(n).updated)
                                   if (auto* task = dynamic_cast<HVCDTask*>(object))
                                       tasks.append(task);
                               if (!tasks.isEmpty())
                                   reloadRowsShowingOldContent(tasks);
                           });
    if (m_arrayController) {
        connectArrayController();
        // m_loaded is still false, so an arrangement signal raised by this fetch is ignored and
        // the rows wait for the scheduled first load.
        m_arrayController->fetch();
    }
    Scheduler::shared().scheduleAfter(this, kFirstLoadKey, kFirstLoadDelay, [this] { loadTableForTheFirstTime(); });
    makeEditingCounter = kMakeEditingAttempts;
}

// Watches two objects: the table, for a change of locale, and the table's parent, for resizes
// while the hint covers it. The events are passed on to the base class and not consumed.
bool HVMenuBarTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::LocaleChange)
        m_table->reloadData();
    if (m_table && watched == m_table->parentWidget() && event->type() == QEvent::Resize)
        placeHint();
    return QObject::eventFilter(watched, event);
}

void HVMenuBarTableViewController::loadTableForTheFirstTime()
{
    // The row model is filled before the table is touched, because the table delegate counts the
    // model's rows when it is asked for numberOfRows.
    if (m_rowModel)
        m_rowModel->populate(arranged());
    if (m_table) {
        const int rows = m_table->delegate() ? m_table->delegate()->numberOfRows(*m_table) : 0;
        const int present = m_table->numberOfRows();
        // With three tasks the delegate reports four rows, the footer included, so a table still
        // holding none gets four inserted at 0. With no tasks both counts are 0 and a plain reload
        // follows.
        if (rows > present)
            m_table->insertRows(present, rows - present);
        else
            m_table->reloadData();
    }
    // Opens the gate for arrangementChanged, the predicate handler and
    // reloadRowsShowingOldContent, now that the table holds rows to compare with.
    m_loaded = true;
    if (!arranged().isEmpty())
        hideAddTaskView();
    else
        showAddTaskView();
}

// ---- Full reload -----------------------------------------------------------------------------

void HVMenuBarTableViewController::arrangementChanged()
{
    if (!m_loaded)
        return;
    // The flag is merely taken back here; the reload below runs whether or not it was set.
    if (m_arrayController && m_arrayController->searchFieldHasChangedFetchPredicate())
        m_arrayController->setSearchFieldHasChangedFetchPredicate(false);
    reloadAfterArrayControllerChange();
}

void HVMenuBarTableViewController::reloadAfterArrayControllerChange()
{
    // A call from another thread is posted to this object's own thread and runs there from the
    // start. Qt discards the posted call if the controller is destroyed first.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { reloadAfterArrayControllerChange(); }, Qt::QueuedConnection);
        return;
    }
    if (m_rowModel)
        m_rowModel->populate(arranged());
    if (m_table) {
        m_table->reloadData();
        if (MenuBarTableServices* s = services(); s && s->justAddedTaskManually())
            m_table->scrollToPoint(QPoint(0, 0));
    }
    updateAddTaskView();
    // Comes after the possible scroll to the top, because the info popover is placed relative to
    // visibleRect(), which the scroll moves.
    updatePopovers();
}

void HVMenuBarTableViewController::updateAddTaskView()
{
    // An empty search result shows no hint.
    if (arranged().isEmpty() && !searchEntered())
        showAddTaskView();
    else
        hideAddTaskView();
}

// ---- Row reloads -----------------------------------------------------------------------------

void HVMenuBarTableViewController::runningTimingsChanged(const QSet<HVCDTask*>& tasks)
{
    reloadTasksAndRunningRows(QList<HVCDTask*>(tasks.cbegin(), tasks.cend()));
}

void HVMenuBarTableViewController::runningTimingsChangedForUUIDs(const QStringList& uuids)
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return;
    QList<HVCDTask*> tasks;
    for (const QString& uuid : uuids)
        if (HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, context))
            tasks.append(task);
    reloadTasksAndRunningRows(tasks);
}

// Looks at three levels at most: the task, its parent and its grandparent. Ancestors are included
// because a parent's row can show time that its subtasks add to. A row already in the list is not
// added again, so siblings with one parent reload that parent once.
void HVMenuBarTableViewController::addRowsOfTaskAndAncestors(HVCDTask* task, const QList<HVCDTask*>& rows,
                                                             bool onScreenOnly, QList<int>& reload) const
{
    if (!task || task->isDeleted())
        return;
    HVCDTask* parent = task->parentTask();
    for (HVCDTask* t : {task, parent, parent ? parent->parentTask() : nullptr}) {
        if (!t)
            continue;
        // The index is -1 for a task that is folded away or filtered out, and can lie beyond the
        // table while the arrangement is ahead of it. For rows A, A1, A2 with timers on A1 and A2,
        // the first task adds 1 and 0, the second adds 2 and finds 0 already there, giving 1, 0,
        // 2.
        const qsizetype row = rows.indexOf(t);
        if (row >= 0 && row < m_table->numberOfRows() && (!onScreenOnly || m_table->viewAtRow(int(row), false))
            && !reload.contains(int(row)))
            reload.append(int(row));
    }
}

QList<int> HVMenuBarTableViewController::runningRowsOnScreen(const QList<HVCDTask*>& rows) const
{
    QList<int> reload;
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return reload;
    // A result without a value counts as nothing running, so the refresh is skipped for this
    // round.
    const QList<HVCDTiming*> running = HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>());
    for (HVCDTiming* timing : running)
        addRowsOfTaskAndAncestors(timing->task(), rows, true, reload);
    return reload;
}

void HVMenuBarTableViewController::takeNewMoment()
{
    // Does nothing without a table or with a delegate of another type; the row reload that follows
    // still runs.
    if (auto* rows = m_table ? dynamic_cast<HVMenuBarTableViewDelegate*>(m_table->delegate()) : nullptr)
        rows->takeNewMoment();
}

void HVMenuBarTableViewController::reloadTasksAndRunningRows(const QList<HVCDTask*>& tasks)
{
    if (!m_table)
        return;
    const QList<HVCDTask*> rows = arranged();
    QList<int> reload;
    // Changed tasks count whether or not they are on screen, unlike the running rows added further
    // down.
    for (HVCDTask* task : tasks)
        addRowsOfTaskAndAncestors(task, rows, false, reload);
    // None of the tasks is listed, so the moment stays as it is and the running rows do not move
    // on either.
    if (reload.isEmpty())
        return;
    // A new moment for the changed rows, and so for every running row on screen.
    takeNewMoment();
    // If row 2 changed and timers run in rows 0 and 2, the list grows from 2 to 2, 0. Left out,
    // row 0 would still count to the older moment beside a fresh row 2.
    for (int row : runningRowsOnScreen(rows))
        if (!reload.contains(row))
            reload.append(row);
    m_table->reloadRows(reload);
}

void HVMenuBarTableViewController::timeUpdate()
{
    if (!m_table || !m_app.managedObjectContext())
        return;
    const QList<int> reload = runningRowsOnScreen(arranged());
    // Returning before takeNewMoment keeps the moment unchanged when no row would be redrawn to
    // match it.
    if (reload.isEmpty())
        return;
    takeNewMoment();
    m_table->reloadRows(reload);
}

QList<QPair<int, HVCDTask*>> HVMenuBarTableViewController::visibleTaskRows() const
{
    QList<QPair<int, HVCDTask*>> result;
    if (!m_table)
        return result;
    const QList<HVCDTask*> rows = arranged();
    const int taskRows = m_rowModel ? int(m_rowModel->allRows().size()) : 0;
    for (QWidget* widget : m_table->liveRowWidgets()) {
        const int row = m_table->rowForWidget(widget);
        // The table has a footer below the tasks, and the row model and the arrangement can differ
        // in length between a change and its reload, so both bounds are checked. With three tasks,
        // the live rows 0 to 3 give 0 to 2.
        if (row >= 0 && row < taskRows && row < rows.size())
            result.append({row, rows.at(row)});
    }
    return result;
}

void HVMenuBarTableViewController::reloadTaskRows(const QList<int>& rows)
{
    if (!m_table)
        return;
    QList<int> valid;
    for (int row : rows)
        if (row >= 0 && row < m_table->numberOfRows())
            valid.append(row);
    if (!valid.isEmpty())
        m_table->reloadRows(valid);
}

// Narrows in two steps: first to rows on screen whose task was updated or has an updated child,
// then to those whose cell was last filled with something other than what the task holds now. An
// update that alters nothing of this kind reloads no row.
void HVMenuBarTableViewController::reloadRowsShowingOldContent(const QList<HVCDTask*>& updated)
{
    if (!m_loaded || !m_table || updated.isEmpty())
        return;
    static const HVStringForTaskDescriptionTextFieldTransformer transformer;
    const QSet<HVCDTask*> changed(updated.cbegin(), updated.cend());
    // A parent's triangle follows its children's archived state: a change there that moves
    // no row (the children folded away) reaches no other reload.
    QSet<HVCDTask*> parents;
    for (HVCDTask* task : updated)
        if (task->isValid() && !task->isDeleted())
            if (HVCDTask* parent = task->parentTask())
                parents.insert(parent);
    QList<int> rows;
    for (const auto& [row, task] : visibleTaskRows()) {
        if ((!changed.contains(task) && !parents.contains(task)) || !task->isValid() || task->isDeleted())
            continue;
        const auto* cell = dynamic_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(row, false));
        // Between a new arrangement and its reload, the cell in this row may still stand for
        // another task; comparing the two would set one task's text against another's.
        if (!cell || cell->objectValue() != task)
            continue;
        // Texts are compared for updated tasks and the triangle for their parents. A task that is
        // both can match on either ground and is still added once.
        if ((changed.contains(task) && PanelCell::textsDiffer(cell->appliedState(), *task, transformer))
            || (parents.contains(task) && PanelCell::disclosureDiffers(cell->appliedState(), *task)))
            rows.append(row);
    }
    reloadTaskRows(rows);
}

// ---- Popovers --------------------------------------------------------------------------------

std::optional<QRect> HVMenuBarTableViewController::popoverRect(const HVCDTask* task, const QList<HVCDTask*>& arranged,
                                                               int tableWidth, bool addTimingPopover)
{
    // The result rests on the arguments alone, apart from the task's own state. The third listed
    // task has row 2, so a table 300 wide gives the rectangle at 0, 72 with size 300 by 36. The
    // sum holds while the rows above have the height kRowHeight.
    if (!task || task->isDeleted())
        return std::nullopt;
    const qsizetype row = arranged.indexOf(const_cast<HVCDTask*>(task));
    if (row < 0)
        return std::nullopt;
    if (addTimingPopover && task->hasChildren())
        return std::nullopt;
    return QRect(0, int(row) * kRowHeight, tableWidth, kRowHeight);
}

void HVMenuBarTableViewController::updatePopovers()
{
    if (!m_table)
        return;
    const QList<HVCDTask*> rows = arranged();
    auto follow = [&](TaskPopoverInterface* popover, bool addTiming) {
        if (!popover || !popover->isShown())
            return;
        // The rectangle is in content coordinates. The add-timing popover takes it as it is, with
        // the table; the info popover gets it relative to the viewport. With the table scrolled
        // down by 36, the top of row 2 goes from 72 to 36. No rectangle means the task has lost
        // its place, and the popover closes.
        if (const std::optional<QRect> rect = popoverRect(popover->task(), rows, m_table->width(), addTiming)) {
            // The info popover points into the visible rows.
            if (addTiming)
                popover->showRelativeToRect(*rect, m_table);
            else
                popover->showRelativeToRect(rect->translated(-m_table->visibleRect().topLeft()), m_table->viewport());
        }
        else
            popover->close();
    };
    MenuBarTableServices* s = services();
    follow(s ? s->taskGetInfoPopover() : nullptr, false);
    follow(m_app.addTimingPopover(), true);
}

// ---- The hint --------------------------------------------------------------------------------

bool HVMenuBarTableViewController::addTaskViewShown() const
{
    // isHidden() asks for the hint's own flag and not for actual visibility, so a hint placed in a
    // closed panel still counts as shown and is not put up again.
    return m_addTaskView && m_addTaskView->parentWidget() && !m_addTaskView->isHidden();
}

void HVMenuBarTableViewController::placeHint()
{
    QWidget* container = m_table ? m_table->parentWidget() : nullptr;
    // The parent check leaves a detached hint alone, and also one that still sits in the container
    // of an earlier table.
    if (m_addTaskView && container && m_addTaskView->parentWidget() == container)
        m_addTaskView->setGeometry(container->rect());
}

void HVMenuBarTableViewController::showAddTaskView()
{
    QWidget* container = m_table ? m_table->parentWidget() : nullptr;
    if (!container || addTaskViewShown())
        return;
    // Built at the first need and then reused: hideAddTaskView detaches the hint but does not
    // delete it.
    if (!m_addTaskView)
        m_addTaskView = HVAddTaskView::initLeft();
    m_addTaskView->setParent(container);
    container->removeEventFilter(this);
    // The filter brings the container's resizes to eventFilter, which calls placeHint, so the hint
    // keeps covering the container.
    container->installEventFilter(this);
    placeHint();
    // setParent leaves a widget hidden, so show() has to come after it; raise() then puts the hint
    // above the table, its sibling.
    m_addTaskView->show();
    m_addTaskView->raise();
}

void HVMenuBarTableViewController::hideAddTaskView()
{
    if (!m_addTaskView || !m_addTaskView->parentWidget())
        return;
    // Has to come before the hint is detached, because the container is reached through the hint's
    // parent.
    m_addTaskView->parentWidget()->removeEventFilter(this);
    m_addTaskView->hide();
    // From here the hint belongs to this controller again, and the destructor deletes it if it is
    // not shown once more.
    m_addTaskView->setParent(nullptr);
}
