// Tiers, ancestry, the children each list shows, and selection under the selection state
// ("HVSelectionState") and the show-tasks mode ("HVShowTasks").
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVTaskColor.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/records/HVUserDefaults2.h"

#include "util/colours/ColorAdditions.h"

namespace {

using Reach = HVTaskQueryState::Reach;

// The menu bar's search term is read afresh at each call, so a caller that tests many tasks under
// one rule keeps the answer in a local, as numberOfVisibleInMenuBarGrandchildrenExludingArchived
// does.
bool searchActive() { return !HVUserDefaults2::menuBarSearchTerm().isEmpty(); }

// The task selected alone (selection state OneTask), looked up in `context`.
HVCDTask* storedTask(HVManagedObjectContext* context, const HVTaskQueryState& state)
{
    return HVCDTask::getCoreDataTaskWithUUID(state.selectedTaskUUID, context);
}

// The task selected alone when it is another task than `receiver`, else nullptr.
const HVCDTask* storedTaskOtherThan(const HVCDTask* receiver, HVManagedObjectContext* context,
                                    const HVTaskQueryState& state)
{
    // Comparing uuids before the lookup spares the fetch when the receiver is itself the selected
    // task. A task is not its own ancestor or descendant, so callers read nullptr as "no match".
    if (receiver->uuid() == state.selectedTaskUUID)
        return nullptr;
    return storedTask(context, state);
}

// States SomeTasks and OneTask: a selected descendant of `task` that the mode shows, as
// far as `reach` looks.
bool hasSelectedShownDescendant(const HVCDTask* task, HVManagedObjectContext* context,
                                const HVTaskQueryState& state, Reach reach)
{
    // SomeTasks reads the flag stored on each task, while OneTask ignores those flags and goes by
    // the single uuid in the state. In any other state the answer is false, so callers handle
    // AllTasks before they come here.
    switch (state.selectionState) {
    case HVSelectionState::SomeTasks:
        return hvAnyOf(task->getDescendantTasks(),
                       [&](HVCDTask* t) { return t->taskIsSelected() && state.shows(t, reach); });
    case HVSelectionState::OneTask: {
        const HVCDTask* stored = storedTaskOtherThan(task, context, state);
        // `stored` comes from the context passed in, which need not be the one `task` lives in.
        // isDescendantOf compares uuids, so the test does not depend on both being the same
        // objects.
        return stored && state.shows(stored, reach) && stored->isDescendantOf(task);
    }
    default: return false;
    }
}

// An active search replaces the normal menu bar rule rather than narrowing it: a task hidden in
// the menu bar still counts if the search shows it.
bool shownInMenuBar(const HVCDTask* task)
{
    return searchActive() ? task->isVisibleDuringSearch() : task->isVisibleInMenuBar();
}

} // namespace

// ---- Tiers and ancestry -------------------------------------------------------------------

qint32 HVCDTask::numberOfAncestorTiers() const
{
    // The tree has at most three tiers, so the result is 0 for a top task, 1 for its child and 2
    // for a grandchild; nothing above the grandparent is looked at.
    const HVCDTask* parent = parentTask();
    if (!parent)
        return 0;
    return parent->parentTask() ? 2 : 1;
}

qint32 HVCDTask::numberOfDescendantTiers() const
{
    const QList<HVCDTask*> children = childTasks();
    if (children.isEmpty())
        return 0;
    // One child with children of its own is enough for two tiers, however many of its siblings are
    // leaves.
    return hvAnyOf(children, [](HVCDTask* c) { return c->hasChildren(); }) ? 2 : 1;
}

// Adds each child and the number of its children, which covers both tiers below a top task. Three
// children with 2, 0 and 4 children give (1+2) + (1+0) + (1+4) = 9.
quint64 HVCDTask::numberOfDescendants() const
{
    quint64 count = 0;
    for (HVCDTask* child : childTasks())
        count += 1 + quint64(Keys::childTasks.count(child));
    return count;
}

// Compares object pointers, so `other` has to come from the same context as this task for a match.
// isDescendantOf is the counterpart that compares uuids.
bool HVCDTask::isAncestorOf(const HVCDTask* other) const
{
    if (!other || !other->parentTask())
        return false;
    return other->parentTask() == this || other->parentTask()->parentTask() == this;
}

bool HVCDTask::isDescendantOf(const HVCDTask* other) const
{
    // A null uuid must be refused here: otherwise a parent without a uuid would compare equal to
    // an `other` without one, and unrelated tasks would pass as relatives.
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

// Holds the parent and the grandparent, never the task itself, so the set is empty for a top task
// and has at most two members.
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

// Because a task is not in its own ancestor set, a top task shares no ancestor with anything, not
// even with its own children. A middle task and its child do share one: the sets {top} and
// {middle, top} meet in top.
bool HVCDTask::hasACommonAncestorWith(const HVCDTask* other) const
{
    if (!other)
        return false;
    return getAnchestorTasks().intersects(other->getAnchestorTasks());
}

// Looks at direct children only; an unarchived grandchild under an archived child does not count.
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

// The modes look to different depths. Current asks the direct children only, while Archived
// searches all descendants, so an unarchived child with an archived grandchild still makes this
// true.
bool HVCDTask::hasChildrenConsideringShowTasksState() const
{
    switch (HVTaskQueryState::current().showTasks) {
    case HVShowTasks::Current: return hasARegularChild();
    case HVShowTasks::Archived: return hasAnArchivedDescendantTask();
    default: return hasChildren();
    }
}

// ---- Children shown in the two lists ------------------------------------------------------

quint64 HVCDTask::numberOfVisibleInMenuBarChildren() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return shownInMenuBar(c); });
}

// The archived state matters only without a search. While one is active, the children are counted
// exactly as in numberOfVisibleInMenuBarChildren.
quint64 HVCDTask::numberOfVisibleInMenuBarChildrenExludingArchived() const
{
    if (searchActive())
        return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleDuringSearch(); });
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInMenuBar() && !c->isArchived(); });
}

quint64 HVCDTask::numberOfVisibleInMenuBarChildrenIgnoringSearchTerm() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInMenuBar(); });
}

quint64 HVCDTask::numberOfVisibleInDataSelectionChildren() const
{
    return numberOfVisibleInDataSelectionChildren(HVTaskQueryState::current());
}

// Takes the query state from the caller, so that a pass over many tasks judges them all by one
// snapshot. The mode picks the children first, and visibility is tested on those that remain.
quint64 HVCDTask::numberOfVisibleInDataSelectionChildren(const HVTaskQueryState& state) const
{
    return hvCountIf(getChildTasksConsideringArchiveState(state),
                     [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
}

quint64 HVCDTask::numberOfVisibleInDataSelectionChildrenIgnoringArchivedState() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
}

quint64 HVCDTask::numberOfVisibleInMenuBarDescendants() const
{
    return hvCountIf(getDescendantTasks(), [](HVCDTask* t) { return t->isVisibleInMenuBar() && !t->isArchived(); });
}

quint64 HVCDTask::numberOfVisibleInDataSelectionDescendants() const
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    // The mode is consulted only when it filters by archived state; otherwise visibility alone
    // decides.
    return hvCountIf(getDescendantTasks(), [&state](HVCDTask* t) {
        return t->isVisibleInDataSelection() && (!state.filtersByArchivedState() || state.shows(t));
    });
}

quint64 HVCDTask::numberOfVisibleInMenuBarGrandchildren() const
{
    // A task with a parent sits in tier two or three and can have no grandchildren, so the walk is
    // made for top tasks only.
    if (parentTask())
        return 0;
    quint64 count = 0;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        // The first grandchild decides for its group. If it is shown, the child's visible children
        // are counted one by one; if it is not, the whole group adds nothing.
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
        // The same gate as in numberOfVisibleInMenuBarGrandchildren, but outside a search an
        // archived first grandchild also closes its group.
        if (search ? tested->isVisibleDuringSearch() : (tested->isVisibleInMenuBar() && !tested->isArchived()))
            count += child->numberOfVisibleInMenuBarChildrenExludingArchived();
    }
    return count;
}

quint64 HVCDTask::numberOfVisibleInDataSelectionGrandchildren() const
{
    if (parentTask())
        return 0;
    const HVTaskQueryState state = HVTaskQueryState::current();
    quint64 count = 0;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        // With a filtering mode each grandchild is tested by itself. Without one, the first
        // grandchild speaks for its siblings: if it is visible, a group of four adds 4 without
        // further tests.
        if (state.filtersByArchivedState()) {
            count += hvCountIf(grandchildren,
                               [&state](HVCDTask* g) { return g->isVisibleInDataSelection() && state.shows(g); });
        } else if (!grandchildren.isEmpty() && grandchildren.first()->isVisibleInDataSelection()) {
            count += quint64(grandchildren.size());
        }
    }
    return count;
}

// ---- Selection predicates ----------------------------------------------------------------

bool HVCDTask::isSelectedInDataSelection() const { return HVTaskQueryState::current().selects(this); }

// True for a selected task in any state, and under OneTask also for whatever lies below the
// selected one. Under SomeTasks a descendant needs to be selected itself.
bool HVCDTask::isDisplayedInDatePicker() const
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    if (state.selects(this))
        return true;
    if (state.selectionState != HVSelectionState::OneTask)
        return false;
    // Under the task selected alone, its descendants show in the date picker too.
    const HVCDTask* stored = storedTask(context(), state);
    return stored && stored->isAncestorOf(this);
}

bool HVCDTask::hasASelectedAncestorTask() const { return hasASelectedAncestorTask(HVTaskQueryState::current()); }

// The show-tasks mode plays no part here, only the selection. Under AllTasks every ancestor counts
// as selected, so having a parent is enough.
bool HVCDTask::hasASelectedAncestorTask(const HVTaskQueryState& state) const
{
    switch (state.selectionState) {
    case HVSelectionState::OneTask: {
        // The lookup uses this task's own context because isAncestorOf compares pointers; a copy
        // of the selected task from another context would not match.
        const HVCDTask* stored = storedTaskOtherThan(this, context(), state);
        return stored && stored->isAncestorOf(this);
    }
    case HVSelectionState::SomeTasks: {
        const HVCDTask* parent = parentTask();
        if (!parent)
            return false;
        return parent->taskIsSelected() || (parent->parentTask() && parent->parentTask()->taskIsSelected());
    }
    case HVSelectionState::AllTasks: return parentTask() != nullptr;
    default: return false;
    }
}

bool HVCDTask::hasASelectedChildTask() const { return hasASelectedChildTask_inContext(context()); }

bool HVCDTask::hasASelectedChildTask_inContext(HVManagedObjectContext* context) const
{
    return hasASelectedChildTask_inContext(context, HVTaskQueryState::current());
}

// Tests direct children only. Each must be both selected and shown by the mode, so a selected
// child that the mode hides does not count.
bool HVCDTask::hasASelectedChildTask_inContext(HVManagedObjectContext* context, const HVTaskQueryState& state) const
{
    switch (state.selectionState) {
    case HVSelectionState::AllTasks:
    case HVSelectionState::SomeTasks:
        return hvAnyOf(childTasks(), [&state](HVCDTask* c) { return state.selects(c) && state.shows(c); });
    case HVSelectionState::OneTask: {
        // The stored task's parent is this task when it has this task's uuid; a task
        // without uuid is no one's parent here.
        const HVCDTask* stored = storedTaskOtherThan(this, context, state);
        return stored && state.shows(stored) && stored->parentTask() && !uuid().isNull()
            && stored->parentTask()->uuid() == uuid();
    }
    default: return false;
    }
}

bool HVCDTask::hasASelectedDescendantTask() const { return hasASelectedDescendantTask(HVTaskQueryState::current()); }

// Uses the wider reach, TaskOrArchivedDescendant, where the _inContext variant passes Reach::Task;
// under the same selection the two can therefore differ. Under AllTasks one shown child settles
// it.
bool HVCDTask::hasASelectedDescendantTask(const HVTaskQueryState& state) const
{
    if (state.selectionState == HVSelectionState::AllTasks)
        return hvAnyOf(childTasks(), [&state](HVCDTask* c) { return state.shows(c); });
    return hasSelectedShownDescendant(this, context(), state, Reach::TaskOrArchivedDescendant);
}

bool HVCDTask::hasASelectedDescendantTask_inContext(HVManagedObjectContext* context) const
{
    return hasASelectedDescendantTask_inContext(context, HVTaskQueryState::current());
}

bool HVCDTask::hasASelectedDescendantTask_inContext(HVManagedObjectContext* context,
                                                    const HVTaskQueryState& state) const
{
    // With everything selected, any child the mode leaves in the list is a selected descendant.
    // The hasChildren test comes first so that a leaf needs no filtered list.
    if (state.selectionState == HVSelectionState::AllTasks)
        return hasChildren() && !getChildTasksConsideringArchiveState(state).isEmpty();
    return hasSelectedShownDescendant(this, context, state, Reach::Task);
}

// Reads the stored flags alone, so under OneTask it can be true for flags left from an earlier
// choice of several tasks.
bool HVCDTask::hasASelectedDescendantTaskIgnoringSelectionStateAndArchivedState() const
{
    return hvAnyOf(getDescendantTasks(), [](HVCDTask* t) { return t->taskIsSelected(); });
}

// ---- Selecting many tasks -----------------------------------------------------------------

void HVCDTask::selectAllTasks_inContext(HVManagedObjectContext* context)
{
    // State and flags are written together because readers use both:
    // numberOfSelectedTasks_inContext, for one, counts the flags under AllTasks.
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(true);
}

void HVCDTask::deselectAllTasks_inContext(HVManagedObjectContext* context)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(false);
}

// Selects the lowest visible task of each branch and rewrites the flag of every other task to
// false, so earlier choices are lost. The selection state is left for the caller to set.
void HVCDTask::selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(HVManagedObjectContext* context)
{
    for (HVCDTask* task : getAllTasks_inContext(context)) {
        if (!task->isVisibleInDataSelection()) {
            task->setTaskIsSelected(false);
            continue;
        }
        const QList<HVCDTask*> children = task->childTasks();
        // The first child stands for all its siblings: if it is visible, the parent is deselected
        // and the selection moves down to the children.
        task->setTaskIsSelected(children.isEmpty() || !children.first()->isVisibleInDataSelection());
    }
}

void HVCDTask::selectAllTier1TasksAndDeslectAllOthers_inContext(HVManagedObjectContext* context)
{
    // Clearing has to come first, since this pass covers the top tasks too and would undo the
    // second one.
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setTaskIsSelected(false);
    for (HVCDTask* task : getAllTier1CoreDataTasks_inContext(context))
        task->setTaskIsSelected(true);
}

// Needs a single pass, as having no parent decides each flag. Tasks outside the list keep the flag
// they had.
void HVCDTask::selectAllTier1TasksAndDeslectAllOthersWithinArray(const QList<HVCDTask*>& tasks)
{
    for (HVCDTask* task : tasks)
        task->setTaskIsSelected(task->parentTask() == nullptr);
}

// Tasks between this one and the leaves are explicitly deselected. This task's own flag is not
// touched, so a task without descendants changes nothing.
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
    // Transparent is the one answer for an empty uuid, an unknown task and a task without a
    // colour; callers cannot tell these cases apart.
    if (uuid.isEmpty())
        return QColor(Qt::transparent);
    const HVCDTask* task = getCoreDataTaskWithUUID(uuid, inContext);
    if (!task || task->taskColor().isEmpty())
        return QColor(Qt::transparent);
    return ColorAdditions::colorFromInt(task->taskColor());
}

void HVCDTask::setColorOfTaskWithUUID(const QString& uuid, const QColor& to, HVManagedObjectContext* inContext)
{
    // Stores the form that getColorOfTaskWithUUID reads back. With no task for the uuid, nothing
    // is written and the caller gets no sign of it.
    if (HVCDTask* task = getCoreDataTaskWithUUID(uuid, inContext))
        task->setTaskColor(ColorAdditions::intColor(to));
}
