// Tiers, ancestry, the children each list shows, and selection under the selection state
// ("HVSelectionState") and the show-tasks mode ("HVShowTasks").
#include "model/HVCDTask.h"

#include "model/HVManagedObjectContext.h"
#include "model/HVModelUtil.h"
#include "model/HVTaskColor.h"

#include "util/ColorAdditions.h"
#include "model/HVUserDefaults2.h"

namespace {

// An active search switches the menu-bar counts below from isVisibleInMenuBar to
// isVisibleDuringSearch; the two flags are not combined.
bool searchActive() { return !HVUserDefaults2::menuBarSearchTerm().isEmpty(); }

// Whether `task` is the task selected alone, by uuid (an empty stored uuid names none).
bool isStoredTask(const HVCDTask* task)
{
    const QString stored = HVUserDefaults2::selectedTaskInDataSelection();
    // QString treats null and empty as equal, so without the emptiness test a task lacking a uuid
    // would match when no uuid is stored.
    return !stored.isEmpty() && task->uuid() == stored;
}

// The task selected alone (selection state 1), looked up in `context`.
HVCDTask* storedTask(HVManagedObjectContext* context)
{
    // The lookup can come back null, for instance for a stale uuid, so callers test the result
    // before using it.
    return HVCDTask::getCoreDataTaskWithUUID(HVUserDefaults2::selectedTaskInDataSelection(), context);
}

// Whether `task` passes the show-tasks mode: 3 all, 2 current, 1 archived, else none.
bool passesArchiveFilter(const HVCDTask* task, qint64 mode)
{
    switch (mode) {
    case 3: return true;
    case 2: return !task->isArchived();
    case 1: return task->isArchived();
    default: return false;
    }
}

// As passesArchiveFilter, but mode 1 also passes a task holding an archived descendant.
bool passesWideArchiveFilter(const HVCDTask* task, qint64 mode)
{
    // An unarchived parent with an archived child passes in mode 1. Mode 2 gets no such widening:
    // there the task itself must be unarchived.
    if (mode == 1)
        return task->isArchived() || task->hasAnArchivedDescendantTask();
    return passesArchiveFilter(task, mode);
}

// Selection state 3: a task with children has a selected child when one passes the mode.
bool anyChildPassesMode(const HVCDTask* task, qint64 mode)
{
    const QList<HVCDTask*> children = task->childTasks();
    if (children.isEmpty())
        return false;
    if (mode == 3)
        return true;
    // Mode 3 was answered above, so only modes 2 and 1 can match here. Children that are archived,
    // archived and current give true in both; mode 0 gives false.
    return hvAnyOf(children, [mode](HVCDTask* c) { return (mode == 2 || mode == 1) && passesArchiveFilter(c, mode); });
}

// Makes no archive test of its own; callers that want archived tasks left out must add one.
bool shownInMenuBar(const HVCDTask* task)
{
    return searchActive() ? task->isVisibleDuringSearch() : task->isVisibleInMenuBar();
}

} // namespace

// ---- Tiers and ancestry -------------------------------------------------------------------

qint32 HVCDTask::numberOfAncestorTiers() const
{
    const HVCDTask* parent = parentTask();
    if (!parent)
        return 0;
    // The tree has at most three tiers, so looking two parents up is enough: a top task gives 0,
    // its child 1, its grandchild 2.
    return parent->parentTask() ? 2 : 1;
}

// One child with children of its own is enough for 2, even when its siblings are leaves.
qint32 HVCDTask::numberOfDescendantTiers() const
{
    const QList<HVCDTask*> children = childTasks();
    if (children.isEmpty())
        return 0;
    return hvAnyOf(children, [](HVCDTask* c) { return c->hasChildren(); }) ? 2 : 1;
}

// Adds one for each child plus the size of that child's own childTasks relation. Two children with
// 3 and 0 children give (1 + 3) + (1 + 0) = 5. Archived tasks count too.
quint64 HVCDTask::numberOfDescendants() const
{
    quint64 count = 0;
    for (HVCDTask* child : childTasks())
        count += 1 + quint64(child->toManyCount(QStringLiteral("childTasks")));
    return count;
}

// Compares object addresses, unlike isDescendantOf, which compares uuids. Two separate objects
// carrying the same uuid do not match here, so both tasks should come from the same context.
bool HVCDTask::isAncestorOf(const HVCDTask* other) const
{
    if (!other || !other->parentTask())
        return false;
    return other->parentTask() == this || other->parentTask()->parentTask() == this;
}

bool HVCDTask::isDescendantOf(const HVCDTask* other) const
{
    // Without the null test, a parent lacking a uuid would equal another task lacking one and be
    // reported as the same task.
    if (!other || other->uuid().isNull())
        return false;
    const HVCDTask* parent = parentTask();
    if (!parent)
        return false;
    if (parent->uuid() == other->uuid())
        return true;
    const HVCDTask* grandparent = parent->parentTask();
    return grandparent && grandparent->uuid() == other->uuid();
}

// Holds zero to two tasks, the parent and the grandparent. The task itself is not added, so
// callers that need it insert it themselves.
QSet<HVCDTask*> HVCDTask::getAnchestorTasks() const
{
    QSet<HVCDTask*> ancestors;
    if (HVCDTask* parent = parentTask()) {
        ancestors.insert(parent);
        if (HVCDTask* grandparent = parent->parentTask())
            ancestors.insert(grandparent);
    }
    return ancestors;
}

// Siblings share their parent and give true. A top task and its own child give false, because the
// top task's ancestor set is empty.
bool HVCDTask::hasACommonAncestorWith(const HVCDTask* other) const
{
    if (!other)
        return false;
    return getAnchestorTasks().intersects(other->getAnchestorTasks());
}

bool HVCDTask::hasARegularChild() const
{
    return hvAnyOf(childTasks(), [](HVCDTask* c) { return !c->isArchived(); });
}

bool HVCDTask::hasAnArchivedDescendantTask() const
{
    return hvAnyOf(getDescendantTasks(), [](HVCDTask* t) { return t->isArchived(); });
}

bool HVCDTask::hasAnUnarchivedDescendantTask() const
{
    return hvAnyOf(getDescendantTasks(), [](HVCDTask* t) { return !t->isArchived(); });
}

// The modes look to different depths. Mode 2 asks the direct children only, while mode 1 searches
// the descendants, so an unarchived child still counts when an archived task lies below it.
bool HVCDTask::hasChildrenConsideringShowTasksState() const
{
    switch (HVUserDefaults2::showTasks()) {
    case 2: return hasARegularChild();
    case 1: return hasAnArchivedDescendantTask();
    default: return hasChildren();
    }
}

// ---- Children shown in the two lists ------------------------------------------------------

quint64 HVCDTask::numberOfVisibleInMenuBarChildren() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return shownInMenuBar(c); });
}

// The archive test applies only outside a search; while a term is set, isVisibleDuringSearch
// decides alone.
quint64 HVCDTask::numberOfVisibleInMenuBarChildrenExludingArchived() const
{
    if (searchActive())
        return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleDuringSearch(); });
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInMenuBar() && !c->isArchived(); });
}

// Gives the same answer whether or not a search term is set, unlike
// numberOfVisibleInMenuBarChildren.
quint64 HVCDTask::numberOfVisibleInMenuBarChildrenIgnoringSearchTerm() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInMenuBar(); });
}

// A result of 0 matters beyond display: in selection state 3 it makes a visible task the lowest
// one shown, which is how the per-task time entries are picked.
quint64 HVCDTask::numberOfVisibleInDataSelectionChildren() const
{
    switch (HVUserDefaults2::showTasks()) {
    case 2:
        return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInDataSelection() && !c->isArchived(); });
    case 1:
        return hvCountIf(getChildTasksConsideringArchiveState(), [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
    default:
        return numberOfVisibleInDataSelectionChildrenIgnoringArchivedState();
    }
}

quint64 HVCDTask::numberOfVisibleInDataSelectionChildrenIgnoringArchivedState() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
}

// Neither the search term nor the show-tasks mode plays a part here; archived descendants are left
// out in every case.
quint64 HVCDTask::numberOfVisibleInMenuBarDescendants() const
{
    return hvCountIf(getDescendantTasks(), [](HVCDTask* t) { return t->isVisibleInMenuBar() && !t->isArchived(); });
}

quint64 HVCDTask::numberOfVisibleInDataSelectionDescendants() const
{
    const qint64 mode = HVUserDefaults2::showTasks();
    return hvCountIf(getDescendantTasks(), [mode](HVCDTask* t) {
        if (!t->isVisibleInDataSelection())
            return false;
        // A mode other than 1 or 2 lets every visible descendant through, so mode 0 behaves like 3
        // here, whereas passesArchiveFilter passes nothing for it.
        return mode == 2 ? !t->isArchived() : mode == 1 ? t->isArchived() : true;
    });
}

quint64 HVCDTask::numberOfVisibleInMenuBarGrandchildren() const
{
    // With three tiers at most, only a task without a parent can have grandchildren.
    if (parentTask())
        return 0;
    quint64 count = 0;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        // The first grandchild decides for its whole group. If it is hidden the child adds
        // nothing; if it is shown, the visible ones are counted, so shown, hidden, shown adds 2.
        if (!grandchildren.isEmpty() && shownInMenuBar(grandchildren.first()))
            count += child->numberOfVisibleInMenuBarChildren();
    }
    return count;
}

quint64 HVCDTask::numberOfVisibleInMenuBarGrandchildrenExludingArchived() const
{
    if (parentTask())
        return 0;
    const bool search = searchActive();
    quint64 count = 0;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty())
            continue;
        const HVCDTask* tested = grandchildren.first();
        if (search ? tested->isVisibleDuringSearch() : (tested->isVisibleInMenuBar() && !tested->isArchived()))
            count += child->numberOfVisibleInMenuBarChildrenExludingArchived();
    }
    return count;
}

quint64 HVCDTask::numberOfVisibleInDataSelectionGrandchildren() const
{
    if (parentTask())
        return 0;
    const qint64 mode = HVUserDefaults2::showTasks();
    quint64 count = 0;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (mode == 2 || mode == 1) {
            count += hvCountIf(grandchildren, [mode](HVCDTask* g) {
                // One comparison serves both modes: mode 1 needs isArchived() to be true, mode 2
                // needs it to be false.
                return g->isVisibleInDataSelection() && g->isArchived() == (mode == 1);
            });
        } else if (!grandchildren.isEmpty() && grandchildren.first()->isVisibleInDataSelection()) {
            // Outside modes 1 and 2 the group is counted whole on the strength of its first
            // member: four grandchildren with the first visible add 4.
            count += quint64(grandchildren.size());
        }
    }
    return count;
}

// ---- Selection predicates ----------------------------------------------------------------

bool HVCDTask::isSelectedInDataSelection() const
{
    // Each state has its own source of truth: 3 ignores the per-task flags, 2 reads them, and 1
    // ignores them in favour of the stored uuid.
    switch (HVUserDefaults2::selectionState()) {
    case 3: return true;
    case 2: return taskIsSelected();
    case 1: return isStoredTask(this);
    default: return false;
    }
}

// Wider than isSelectedInDataSelection in state 1 only: children and grandchildren of the stored
// task are displayed as well. In state 2 a child of a flagged parent still needs its own flag.
bool HVCDTask::isDisplayedInDatePicker() const
{
    switch (HVUserDefaults2::selectionState()) {
    case 3: return true;
    case 2: return taskIsSelected();
    case 1: {
        if (isStoredTask(this))
            return true;
        // isAncestorOf compares addresses, so the stored task is looked up in this task's own
        // context to obtain the object its parent links lead to.
        const HVCDTask* stored = storedTask(context());
        return stored && stored->isAncestorOf(this);
    }
    default: return false;
    }
}

bool HVCDTask::hasASelectedAncestorTask() const
{
    switch (HVUserDefaults2::selectionState()) {
    case 1: {
        const HVCDTask* stored = storedTask(context());
        // The stored task is not its own ancestor, so it answers false like a missing one.
        if (!stored || stored->uuid() == uuid())
            return false;
        return stored->isAncestorOf(this);
    }
    case 2: {
        const HVCDTask* parent = parentTask();
        if (!parent)
            return false;
        return parent->taskIsSelected() || (parent->parentTask() && parent->parentTask()->taskIsSelected());
    }
    // Everything is selected in state 3, so having a parent is enough.
    case 3: return parentTask() != nullptr;
    default: return false;
    }
}

bool HVCDTask::hasASelectedChildTask() const { return hasASelectedChildTask_inContext(context()); }

bool HVCDTask::hasASelectedChildTask_inContext(HVManagedObjectContext* context) const
{
    const qint64 mode = HVUserDefaults2::showTasks();
    switch (HVUserDefaults2::selectionState()) {
    case 3: return anyChildPassesMode(this, mode);
    case 2:
        return hvAnyOf(childTasks(), [mode](HVCDTask* c) { return c->taskIsSelected() && passesArchiveFilter(c, mode); });
    case 1: {
        const HVCDTask* stored = storedTask(context);
        if (!stored || stored->uuid() == uuid())
            return false;
        // The parent is matched by uuid, not by address, so the context passed in may differ from
        // this task's own.
        return stored->parentTask() && stored->parentTask()->uuid() == uuid() && passesArchiveFilter(stored, mode);
    }
    default: return false;
    }
}

// In mode 1 this uses the wide filter: a selected, unarchived child that holds an archived task
// counts. The _inContext variant requires the selected task itself to be archived, so the two can
// differ and are not interchangeable.
bool HVCDTask::hasASelectedDescendantTask() const
{
    const qint64 mode = HVUserDefaults2::showTasks();
    switch (HVUserDefaults2::selectionState()) {
    case 3: return anyChildPassesMode(this, mode);
    case 2:
        return hvAnyOf(getDescendantTasks(),
                       [mode](HVCDTask* t) { return t->taskIsSelected() && passesWideArchiveFilter(t, mode); });
    case 1: {
        const HVCDTask* stored = storedTask(context());
        if (!stored || stored->uuid() == uuid())
            return false;
        return stored->isDescendantOf(this) && passesWideArchiveFilter(stored, mode);
    }
    default: return false;
    }
}

bool HVCDTask::hasASelectedDescendantTask_inContext(HVManagedObjectContext* context) const
{
    const qint64 mode = HVUserDefaults2::showTasks();
    switch (HVUserDefaults2::selectionState()) {
    // A childless task is answered by hasChildren() before the filtered list is requested.
    case 3: return hasChildren() && !getChildTasksConsideringArchiveState().isEmpty();
    case 2:
        return hvAnyOf(getDescendantTasks(),
                       [mode](HVCDTask* t) { return t->taskIsSelected() && passesArchiveFilter(t, mode); });
    case 1: {
        const HVCDTask* stored = storedTask(context);
        if (!stored || stored->uuid() == uuid())
            return false;
        return stored->isDescendantOf(this) && passesArchiveFilter(stored, mode);
    }
    default: return false;
    }
}

// The flags outlive a change of selection state, so this can be true in state 1 on flags set
// earlier in state 2.
bool HVCDTask::hasASelectedDescendantTaskIgnoringSelectionStateAndArchivedState() const
{
    return hvAnyOf(getDescendantTasks(), [](HVCDTask* t) { return t->taskIsSelected(); });
}

// ---- Selecting many tasks -----------------------------------------------------------------

void HVCDTask::selectAllTasks_inContext(HVManagedObjectContext* context)
{
    // State 3 makes the predicates true without the flags, but the flags are still set because
    // numberOfSelectedTasks_inContext counts them in states 2 and 3.
    HVUserDefaults2::setSelectionState(3);
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(true);
}

void HVCDTask::deselectAllTasks_inContext(HVManagedObjectContext* context)
{
    // State 0 already makes the predicates false; clearing the flags as well keeps an old
    // selection from returning with state 2. The uuid stored for state 1 is left as it is.
    HVUserDefaults2::setSelectionState(0);
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(false);
}

// Flags the lowest visible task of each branch. It does not touch the selection state, so the
// flags decide what is selected only once state 2 is in force.
void HVCDTask::selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(HVManagedObjectContext* context)
{
    for (HVCDTask* task : getAllTasks_inContext(context)) {
        if (!task->isVisibleInDataSelection()) {
            // Hidden tasks are cleared too, so no earlier flag lingers where the user cannot see
            // it.
            task->setTaskIsSelected(false);
            continue;
        }
        const QList<HVCDTask*> children = task->childTasks();
        // The first child stands for all of them. A visible parent whose first child is visible
        // loses its flag, and that child is then judged by the same rule on its own turn.
        task->setTaskIsSelected(children.isEmpty() || !children.first()->isVisibleInDataSelection());
    }
}

void HVCDTask::selectAllTier1TasksAndDeslectAllOthers_inContext(HVManagedObjectContext* context)
{
    // The clearing pass must come first; run after the other loop, it would wipe the flags just
    // set on the top tasks.
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(false);
    for (HVCDTask* task : getAllTier1CoreDataTasks_inContext(context))
        task->setTaskIsSelected(true);
}

// Works in one pass and touches only the tasks in the list; others keep the flags they had.
void HVCDTask::selectAllTier1TasksAndDeslectAllOthersWithinArray(const QList<HVCDTask*>& tasks)
{
    for (HVCDTask* task : tasks)
        task->setTaskIsSelected(task->parentTask() == nullptr);
}

// With a leaf child A and a child B that has leaves b1 and b2, this flags A, b1 and b2 and clears
// B, so no branch is selected at two tiers.
void HVCDTask::selectAllDescendantLeafTasks()
{
    for (HVCDTask* task : getDescendantTasks())
        task->setTaskIsSelected(!task->hasChildren());
}

void HVCDTask::deselectAllDescendantTasks()
{
    for (HVCDTask* task : getDescendantTasks())
        task->setTaskIsSelected(false);
}

// ---- Colour by uuid -------------------------------------------------------------------------

QColor HVCDTask::getColorOfTaskWithUUID(const QString& uuid, HVManagedObjectContext* inContext)
{
    // An empty uuid, an unknown task and a task without a colour all give transparent, so callers
    // cannot tell them apart.
    if (uuid.isEmpty())
        return QColor(Qt::transparent);
    const HVCDTask* task = getCoreDataTaskWithUUID(uuid, inContext);
    if (!task || task->taskColor().isEmpty())
        return QColor(Qt::transparent);
    return ColorAdditions::colorFromInt(task->taskColor());
}

void HVCDTask::setColorOfTaskWithUUID(const QString& uuid, const QColor& to, HVManagedObjectContext* inContext)
{
    // A uuid that matches no task is ignored without any signal to the caller.
    if (HVCDTask* task = getCoreDataTaskWithUUID(uuid, inContext))
        task->setTaskColor(ColorAdditions::intColor(to));
}
