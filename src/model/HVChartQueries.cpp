// The chart-data queries: twins of the main task queries that the charts' background
// operations run in their own contexts (on the store's second coordinator). Everything
// they would read from shared state comes from the HVChartQueryState handed in.
#include "model/HVCDTask.h"

#include "model/HVCDTimingSet.h"
#include "model/HVChartQueryState.h"
#include "model/HVManagedObjectContext.h"
#include "model/HVModelSchema.h"
#include "model/HVModelUtil.h"

#include "util/ColorHoravant.h"

using namespace pred;

namespace {

// Whether a task passes the show-tasks mode by its own flag: 3 all, 2 current, 1 archived.
bool passesMode(const HVCDTask* task, qint64 show)
{
    switch (show) {
    case 3: return true;
    case 2: return !task->isArchived();
    case 1: return task->isArchived();
    default: return false;
    }
}

HVCDTask* storedTask(HVManagedObjectContext* context, const HVChartQueryState& state)
{
    return HVCDTask::getCoreDataTaskWithUUID2(state.selectedTaskUUID, context);
}

// Selection state 1: the stored task when it is another task than `receiver` and passes
// the mode, else nullptr.
const HVCDTask* shownStoredTaskOtherThan(const HVCDTask* receiver, HVManagedObjectContext* context,
                                         const HVChartQueryState& state)
{
    // A task is neither its own child nor its own descendant. Comparing uuids first also spares
    // the look-up of the stored task.
    if (receiver->uuid() == state.selectedTaskUUID)
        return nullptr;
    const HVCDTask* stored = storedTask(context, state);
    // Only the stored task's own flag is asked here. In mode 1 an unarchived stored task with
    // archived descendants gives nullptr, although getSelectedCoreDataTasks2 does return it.
    return stored && passesMode(stored, state.showTasks) ? stored : nullptr;
}

QList<HVCDTask*> fetchTasks(HVManagedObjectContext* context, const Predicate& predicate)
{
    return context ? context->fetch<HVCDTask>(HVEntity::Task, predicate) : QList<HVCDTask*>();
}

} // namespace

// ---- Children and descendants --------------------------------------------------------------

QList<HVCDTask*> HVCDTask::getChildTasksConsideringArchiveState2(const HVChartQueryState& state) const
{
    QList<HVCDTask*> children = childTasks();
    // Mode 1 keeps an unarchived child while an archived task lies below it, so the way down to
    // archived tasks stays open. With children A (archived leaf), B (unarchived, one archived
    // child) and C (unarchived leaf), mode 1 gives A and B and mode 2 gives B and C. Every other
    // value leaves the list whole, even one that passesMode rejects.
    if (state.showTasks == 2)
        children.removeIf([](HVCDTask* c) { return c->isArchived(); });
    else if (state.showTasks == 1)
        children.removeIf([](HVCDTask* c) { return !c->isArchived() && !(c->hasChildren() && c->hasAnArchivedDescendantTask2()); });
    return children;
}

quint64 HVCDTask::numberOfVisibleInDataSelectionChildren2(const HVChartQueryState& state) const
{
    switch (state.showTasks) {
    case 2:
        return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInDataSelection() && !c->isArchived(); });
    case 1:
        // Goes through the filtered list because mode 1 also has to look below each child; for
        // mode 2 the child's own flag is enough.
        return hvCountIf(getChildTasksConsideringArchiveState2(state),
                         [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
    default:
        return hvCountIf(childTasks(), [](HVCDTask* c) { return c->isVisibleInDataSelection(); });
    }
}

bool HVCDTask::isDescendantOf2(const HVCDTask* task) const { return isDescendantOf(task); }

QList<HVCDTask*> HVCDTask::getDescendantTasks2() const { return getDescendantTasks(); }

bool HVCDTask::hasAnArchivedDescendantTask2() const { return hasAnArchivedDescendantTask(); }

// ---- Selection -----------------------------------------------------------------------------

bool HVCDTask::hasASelectedDescendantTask2(HVManagedObjectContext* context, const HVChartQueryState& state) const
{
    const qint64 show = state.showTasks;
    switch (state.selectionState) {
    case 1: {
        // The search runs upwards from the one stored task instead of through the receiver's whole
        // subtree. nullptr covers no stored task, the receiver itself and a task hidden by the
        // mode.
        const HVCDTask* stored = shownStoredTaskOtherThan(this, context, state);
        return stored && stored->isDescendantOf2(this);
    }
    case 2:
        return hvAnyOf(getDescendantTasks2(), [show](HVCDTask* t) { return t->taskIsSelected() && passesMode(t, show); });
    // In state 3 every shown task counts as selected, so no flag is read. Only direct children are
    // listed; in mode 1 the filter has already looked below them for archived tasks.
    case 3: return hasChildren() && !getChildTasksConsideringArchiveState2(state).isEmpty();
    default: return false;
    }
}

bool HVCDTask::hasASelectedChildTask2(HVManagedObjectContext* context, const HVChartQueryState& state) const
{
    const qint64 show = state.showTasks;
    switch (state.selectionState) {
    case 1: {
        const HVCDTask* stored = shownStoredTaskOtherThan(this, context, state);
        // Two null uuids compare equal, so without the isNull() test a receiver without uuid would
        // match a parent that has none either.
        return stored && stored->parentTask() && !uuid().isNull() && stored->parentTask()->uuid() == uuid();
    }
    case 2:
        return hvAnyOf(childTasks(), [show](HVCDTask* c) { return c->taskIsSelected() && passesMode(c, show); });
    case 3:
        // passesMode would turn down each child in these modes anyway; returning here saves
        // loading the children.
        if (show != 1 && show != 2 && show != 3)
            return false;
        // Tests each child's own flag, unlike state 3 of hasASelectedDescendantTask2: in mode 1 an
        // unarchived child with archived tasks below it does not count here.
        return hvAnyOf(childTasks(), [show](HVCDTask* c) { return passesMode(c, show); });
    default: return false;
    }
}

// ---- Rounding ------------------------------------------------------------------------------

qint16 HVCDTask::getProperRounding2() const { return getProperRounding(); }

bool HVCDTask::thisTaskOrAnyDescendantRoundsTimes() const
{
    // The receiver is judged by getProperRounding(), its descendants by the rounding() each one
    // carries itself. The receiver comes first because a hit there avoids collecting the subtree.
    if (getProperRounding() >= 100)
        return true;
    return hvAnyOf(getDescendantTasks2(), [](HVCDTask* t) { return t->rounding() >= 100; });
}

// ---- Timing sets and time ------------------------------------------------------------------

QList<HVCDTimingSet*> HVCDTask::getTimingSetsBetweenWithStartHVDate(qint64 start, qint64 endHVDate,
                                                                    HVManagedObjectContext* context) const
{
    if (start > endHVDate)
        return {};
    // The sets of every task of this uuid (the uuid index finds them); a task without uuid
    // answers its own sets.
    QList<HVCDTask*> owners;
    if (context && !uuid().isNull())
        owners = context->fetch<HVCDTask>(HVEntity::Task, key("uuid") == uuid());
    else
        owners = {const_cast<HVCDTask*>(this)};
    // The result follows the order of the owners and of their sets, not the days, and several
    // owners may each add a set of the same day. A caller that needs day order has to sort.
    QList<HVCDTimingSet*> sets;
    for (const HVCDTask* owner : owners) {
        for (HVCDTimingSet* set : owner->timingSets()) {
            const qint64 day = set->absDay();
            if (day >= start && day <= endHVDate)
                sets.append(set);
        }
    }
    return sets;
}

// Adds up the receiver's own sets if it is a leaf, else those of its leaf children and of the
// children of its other children. Nothing deeper is reached, and sets held by the receiver or by a
// child that has children are left out. Example: P has leaf A (100 s) and child B, B has C (200 s)
// and D (50 s); with all shown and unrounded, P gives 350 s, whatever P and B hold themselves. A
// range with start after end gives 0.
double HVCDTask::getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(qint64 start, qint64 end,
                                                                          bool forceNoRounding,
                                                                          HVManagedObjectContext* context,
                                                                          const HVChartQueryState& state) const
{
    // The sets are reached through the tasks' relationships, so no fetch is needed and the context
    // of the receiver applies.
    Q_UNUSED(context);
    // forceNoRounding wins over the rounding switch of the state; rounding then happens per set,
    // before the sum.
    const bool rounded = !forceNoRounding && state.roundingEnabled;
    double total = 0;
    auto add = [&](const HVCDTask* task) {
        for (const HVCDTimingSet* set : task->timingSets()) {
            const qint64 day = set->absDay();
            if (day >= start && day <= end)
                total += rounded ? set->durationWithRounding() : set->duration();
        }
    };
    // A leaf receiver is counted whatever its archive flag; the show-tasks mode filters only from
    // the children down.
    if (!hasChildren()) {
        add(this);
        return total;
    }
    // The mode is applied again at the second level. In mode 1 an unarchived child kept for its
    // archived descendants adds only those grandchildren that pass the filter themselves.
    for (const HVCDTask* child : getChildTasksConsideringArchiveState2(state)) {
        if (!child->hasChildren()) {
            add(child);
            continue;
        }
        for (const HVCDTask* grandchild : child->getChildTasksConsideringArchiveState2(state))
            add(grandchild);
    }
    return total;
}

// ---- Fetches and lookups -------------------------------------------------------------------

QList<HVCDTask*> HVCDTask::getAllCoreDataTasks2(HVManagedObjectContext* context, const HVChartQueryState& state)
{
    switch (state.showTasks) {
    case 3: return fetchTasks(context, {});
    case 2: return fetchTasks(context, key("isArchived") == false);
    case 1: return fetchTasks(context, archivedPredicate());
    default: return {};
    }
}

HVCDTask* HVCDTask::getCoreDataTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context)
{
    return getCoreDataTaskWithUUID(uuid, context);
}

QColor HVCDTask::getColorOfTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context)
{
    const HVCDTask* task = getCoreDataTaskWithUUID2(uuid, context);
    // A missing task and a task without a stored colour both give transparent. The raw value is
    // tested so that an unset colour never reaches the decoder.
    if (!task || task->value(QStringLiteral("taskColor")).isNull())
        return QColor(Qt::transparent);
    return ColorHoravant::colorFromInt2(task->taskColor());
}

QList<HVCDTask*> HVCDTask::getSelectedCoreDataTasks2(HVManagedObjectContext* context, const HVChartQueryState& state)
{
    switch (state.selectionState) {
    case 1: {
        HVCDTask* task = storedTask(context, state);
        if (!task)
            return {};
        bool shown = false;
        switch (state.showTasks) {
        case 3: shown = true; break;
        case 2: shown = !task->isArchived(); break;
        // Wider than passesMode: an unarchived task also counts as shown when an archived one lies
        // below it, in line with the child filter of mode 1.
        case 1: shown = task->isArchived() || task->hasAnArchivedDescendantTask2(); break;
        default: break;
        }
        return shown ? QList<HVCDTask*>{task} : QList<HVCDTask*>();
    }
    case 2: {
        // The flag and the mode are joined into one predicate, so the fetch itself does the
        // filtering and hidden tasks are not returned.
        const Predicate selected = key("taskIsSelected") == true;
        switch (state.showTasks) {
        case 3: return fetchTasks(context, selected);
        case 2: return fetchTasks(context, selected && key("isArchived") == false);
        case 1: return fetchTasks(context, selected && archivedPredicate());
        default: return {};
        }
    }
    case 3: return getAllCoreDataTasks2(context, state);
    default: return {};
    }
}

QList<HVCDTask*> HVCDTask::sortArrayOfTasksByViewPosition2(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context)
{
    // When the sort yields no value, the tasks come back in the order given, so no task is lost.
    return sortArrayOfTasksByViewPosition(tasks, context).value_or(tasks);
}

QList<HVCDTimingSet*> HVCDTimingSet::getAllTimingSetsForHVDate_context(HVDate day, HVManagedObjectContext* context,
                                                                       const HVChartQueryState& state)
{
    if (!context)
        return {};
    // The day alone is the base condition. Modes 1 and 2 narrow it by the flag of the set's own
    // task, without a look at descendants; any other value leaves it as it is, where
    // getAllCoreDataTasks2 returns nothing for unknown modes.
    Predicate predicate = key("absDay") == day;
    if (state.showTasks == 1)
        predicate = predicate && key("task.isArchived") == true;
    else if (state.showTasks == 2)
        predicate = predicate && key("task.isArchived") == false;
    return context->fetch<HVCDTimingSet>(HVEntity::TimingSet, predicate);
}
