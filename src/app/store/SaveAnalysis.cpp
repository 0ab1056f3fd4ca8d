/*
 * Sorts the objects of a pending save by entity name and hands each to the handler for its kind.
 * The handlers only add to the shared change state, never clear it, so what several objects
 * contribute accumulates until the refresh reads it. Insertions go first, then updates, then
 * deletions. Questions about what was true before the save are answered from an object's committed
 * values, the rest from its current ones.
 */
#include "app/store/SaveAnalysis.h"

#include "app/interfaces/ShellServices.h"
#include "model/records/HVCDPreferences.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/ChangedKeys.h"
#include "platform/objectgraph/ManagedObjectContext.h"

namespace {

const QString kTiming = QStringLiteral("HVCDTiming");
const QString kTask = QStringLiteral("HVCDTask");
const QString kTimingSet = QStringLiteral("HVCDTimingSet");
const QString kPreferences = QStringLiteral("HVCDPreferences");

// The static_casts in this code rest on this name check alone. A null object or one without an
// entity matches nothing.
bool isEntity(const ManagedObject* object, const QString& name)
{
    return object && object->entity() && object->entity()->name() == name;
}

// A task out of a change dictionary value (a to-one is a ManagedObject*, none is null).
HVCDTask* taskIn(const QVariant& value)
{
    // An absent key gives an invalid variant and so no task; an object of another entity is
    // refused as well.
    if (!value.canConvert<ManagedObject*>())
        return nullptr;
    ManagedObject* object = value.value<ManagedObject*>();
    return isEntity(object, kTask) ? static_cast<HVCDTask*>(object) : nullptr;
}

// Drops a missing task, so callers can pass the result of task() or taskIn() unchecked. A task
// recorded twice stays in the set once.
void record(QSet<HVCDTask*>& set, HVCDTask* task)
{
    if (task)
        set.insert(task);
}

// An end date equal to the reference date marks a timing that is still running. A missing date
// does not count as one here.
bool isReferenceDate(const std::optional<Date>& date)
{
    return date && *date == Date::referenceDate();
}

// A missing value becomes -1, which lies below the rounding threshold and so counts as not
// rounding.
qint64 roundingIn(const QVariant& value)
{
    return value.isValid() ? qint16(value.toInt()) : -1;
}

void insertedTiming(ChangeState& state, HVCDTiming* timing, const SaveAnalysisInputs& in)
{
    HVCDTask* task = timing->task();
    const std::optional<Date> start = timing->startDate();
    // A running timing is settled in this branch and returns, because its end date is only a
    // marker and must not enter the length calculation below.
    if (isReferenceDate(timing->endDate())) {
        state.runningTimingsChanged = true;
        if (task) {
            record(state.tasksWithChangedRunningTimings, task);
            // A timing started 10 seconds before `now` already changes the total; one started 8
            // seconds before or less does not, and only marks the running timings.
            if (start && in.now.timeIntervalSinceDate(*start) > 8.0)
                record(state.tasksThatChangedTheirTotalTime, task);
        }
        return;
    }
    const std::optional<Date> end = timing->endDate();
    // A finished timing of 2 seconds or less, or one lacking a date, leaves the totals alone. From
    // 10:00:00 to 10:00:03 the task is recorded.
    if (start && end && end->timeIntervalSinceDate(*start) > 2.0)
        record(state.tasksThatChangedTheirTotalTime, task);
}

void insertedTask(ChangeState& state, HVCDTask* task, const SaveAnalysisInputs& in)
{
    state.taskAdded = true;
    state.rearrangeTaskArrays = true;
    if (in.mainWindowIsOpen)
        state.updateConsideredTasks = true;
    if (SaveAnalysis::roundingCodeRounds(task->rounding()))
        state.roundingAdded = true;
}

// The analysis asks which keys changed, not for their values: a changed to-many set (a
// task's timings after the first timing added in a session) is then told from its change
// record without reading its members.
void updatedTiming(ChangeState& state, HVCDTiming* timing)
{
    const QStringList changed = changedKeysOf(timing);
    HVCDTask* task = timing->task();
    // A change of the note alone ends here, as it affects neither totals nor running timings. If
    // another key changed too, the analysis goes on.
    if (changed.contains(QStringLiteral("note"))) {
        record(state.tasksWithTimingsThatChangedTheirNote, task);
        if (changed.size() == 1)
            return;
    }
    const bool startChanged = changed.contains(QStringLiteral("startDate"));
    // The committed end date tells whether the timing ran before this save. A timing stopped just
    // now no longer runs, but its old end is the reference date, so it still reaches the running
    // branch and its task is refreshed. A missing old end is treated as running too.
    const QVariantMap committedEnd = timing->committedValuesForKeys({QStringLiteral("endDate")});
    const QVariant oldEnd = committedEnd.value(QStringLiteral("endDate"));
    const bool wasRunning = !oldEnd.isValid() || oldEnd.value<Date>() == Date::referenceDate();
    if (timing->running() || wasRunning) {
        if (startChanged)
            state.durationOfRunningTimingChanged = true;
        else
            state.runningTimingsChanged = true;
        record(state.tasksWithChangedRunningTimings, task);
    }
    if (startChanged || changed.contains(QStringLiteral("endDate")))
        record(state.tasksThatChangedTheirTotalTime, task);
    // A moved timing affects the task it left as well as the one it joined. The committed value
    // supplies the saved task, and the current event's record may add one in between, when the
    // timing moved more than once since the last save. Whether the timing runs decides which set
    // takes them all.
    if (changed.contains(QStringLiteral("task"))) {
        QSet<HVCDTask*>& target =
            timing->running() ? state.tasksWithChangedRunningTimings : state.tasksThatChangedTheirTotalTime;
        record(target, task);
        record(target, taskIn(timing->committedValuesForKeys({QStringLiteral("task")}).value(QStringLiteral("task"))));
        const QVariantMap beforeEvent = timing->changedValuesForCurrentEvent();
        if (beforeEvent.contains(QStringLiteral("task")))
            record(target, taskIn(beforeEvent.value(QStringLiteral("task"))));
    }
}

void updatedTimingSet(ChangeState& state, HVCDTimingSet* set)
{
    if (!changedKeysOf(set).contains(QStringLiteral("timings")))
        return;
    if (set->toManyCount(QStringLiteral("timings")) == 0) {
        // The task is recorded before the set is deleted, while the set still refers to it.
        record(state.tasksWithAddedOrDeletedTimingSets, set->task());
        set->managedObjectContext()->deleteObject(set);
        return;
    }
    set->recalculateDuration();
}

void updatedTask(ChangeState& state, HVCDTask* task, const SaveAnalysisInputs& in)
{
    const QStringList changed = changedKeysOf(task);
    const auto has = [&changed](const char* key) { return changed.contains(QLatin1String(key)); };
    if (has("timingSets"))
        record(state.tasksWithAddedOrDeletedTimingSets, task);
    // Must stay ahead of the main window block: archiving updates the considered tasks even with
    // the window closed, and the flag set here makes that block unnecessary.
    if (has("isArchived")) {
        record(state.tasksThatChangedTheirArchivedStatus, task);
        state.updateConsideredTasks = true;
        state.rearrangeTaskArrays = true;
    }
    if (in.mainWindowIsOpen && !state.updateConsideredTasks) {
        if (has("taskIsSelected") || has("parentTask"))
            state.updateConsideredTasks = true;
        else if (has("isVisibleInDataSelection") && in.selectionState == HVSelectionState::AllTasks)
            state.updateConsideredTasks = true;
    }
    if (has("taskColor"))
        record(state.tasksThatChangedTheirTaskColor, task);
    // A new parent counts as a change of name here, so moving a task in the tree reloads the names
    // as well.
    if (!state.reloadTaskNames && (has("taskName") || has("parentTask")))
        state.reloadTaskNames = true;
    if (has("timings"))
        record(state.tasksWithAddedOrDeletedTimings, task);
    if (has("prevTask") || has("nextTask"))
        state.rearrangeTaskArrays = true;
    // Compares the saved code with the new one. From 0 to 105 sets roundingAdded, from 105 to 0
    // roundingDeleted; from 105 to 110 both round, so only roundingChanged is set.
    if (has("rounding")) {
        state.roundingChanged = true;
        const qint64 now = roundingIn(task->value(QStringLiteral("rounding")));
        const qint64 before =
            roundingIn(task->committedValuesForKeys({QStringLiteral("rounding")}).value(QStringLiteral("rounding")));
        const bool rounds = SaveAnalysis::roundingCodeRounds(now);
        const bool rounded = SaveAnalysis::roundingCodeRounds(before);
        if (rounds && !rounded)
            state.roundingAdded = true;
        if (!rounds && rounded)
            state.roundingDeleted = true;
    }
}

// The task of a deleted object, read from the committed values so that it is found even if the
// deletion has already cleared the relationship.
HVCDTask* committedTask(const ManagedObject* object)
{
    return taskIn(object->committedValuesForKeys({QStringLiteral("task")}).value(QStringLiteral("task")));
}

void deletedTask(ChangeState& state, HVCDTask* task, const SaveAnalysisInputs& in)
{
    state.taskDeleted = true;
    state.rearrangeTaskArrays = true;
    if (SaveAnalysis::roundingCodeRounds(task->rounding()))
        state.roundingDeleted = true;
    // The flags above are set in either case; only the removal from the considered tasks needs the
    // open window and its list.
    if (!in.mainWindowIsOpen || !in.consideredTasks)
        return;
    const QString uuid = task->uuid();
    for (HVCDTask* considered : in.consideredTasks->array()) {
        // The same task may be present as another object, so an equal uuid matches too. Empty
        // uuids are excluded, or a task without one would match an unrelated task that also has
        // none.
        if (considered == task || (!uuid.isEmpty() && considered->uuid() == uuid)) {
            in.consideredTasks->removeTask(considered);
            state.consideredTasksDidChange = true;
            state.redrawDatePicker = true;
            // The removal may change the list being walked, so the loop must not go on after it.
            break;
        }
    }
}

} // namespace

bool SaveAnalysis::roundingCodeRounds(qint64 code)
{
    // Strictly above: 101 rounds, 100 does not.
    return code > 100;
}

void SaveAnalysis::processInsertedObjects(ChangeState& state, const ObjectList& inserted,
                                          const ObjectList& andDeletedObjects, const ObjectList& andUpdatedObjects,
                                          const SaveAnalysisInputs& inputs)
{
    if (inserted.isEmpty() && andDeletedObjects.isEmpty() && andUpdatedObjects.isEmpty())
        return;
    for (ManagedObject* object : inserted) {
        if (isEntity(object, kTiming))
            insertedTiming(state, static_cast<HVCDTiming*>(object), inputs);
        else if (isEntity(object, kTask))
            insertedTask(state, static_cast<HVCDTask*>(object), inputs);
    }
    for (ManagedObject* object : andUpdatedObjects) {
        if (isEntity(object, kTiming))
            updatedTiming(state, static_cast<HVCDTiming*>(object));
        else if (isEntity(object, kTimingSet))
            updatedTimingSet(state, static_cast<HVCDTimingSet*>(object));
        else if (isEntity(object, kTask))
            updatedTask(state, static_cast<HVCDTask*>(object), inputs);
        else if (isEntity(object, kPreferences))
            state.preferencesUpdated = true;
    }
    // A deleted timing changes its task's total whatever its length, without the thresholds used
    // for inserted ones. If it was running, the task is recorded among the running timings too.
    for (ManagedObject* object : andDeletedObjects) {
        if (isEntity(object, kTiming)) {
            state.timingDeleted = true;
            HVCDTask* task = committedTask(object);
            record(state.tasksThatChangedTheirTotalTime, task);
            if (isReferenceDate(static_cast<HVCDTiming*>(object)->endDate())) {
                state.runningTimingsChanged = true;
                record(state.tasksWithChangedRunningTimings, task);
            }
        } else if (isEntity(object, kTimingSet)) {
            record(state.tasksWithAddedOrDeletedTimingSets, committedTask(object));
        } else if (isEntity(object, kTask)) {
            deletedTask(state, static_cast<HVCDTask*>(object), inputs);
        }
    }
}
