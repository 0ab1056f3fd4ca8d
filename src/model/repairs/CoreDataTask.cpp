/*
 * Runs the queries for tasks and timed entries of the first data model. Each query has a form that
 * takes a context and one that passes it the application's first-version context. Without a
 * context, for lack of a delegate for example, the result is an empty list, not an error.
 */
#include "model/repairs/CoreDataTask.h"

#include "model/repairs/CoreDataTimedEntry.h"
#include "model/repairs/CoreDataUniqueID.h"
#include "model/repairs/HVV1Model.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelUtil.h"

#include "platform/objectgraph/FetchRequest.h"

namespace {

ManagedObjectContext* firstVersionContext()
{
    HVDelegate* delegate = HVDelegate::applicationDelegate();
    return delegate ? delegate->managedObjectContextV1() : nullptr;
}

} // namespace

// Defined here because the header only forward-declares the classes these two lists point to.
QList<CoreDataTimedEntry*> CoreDataTask::timedEntries() const { return Keys::timedEntries.get(this); }
QList<CoreDataUniqueID*> CoreDataTask::uniqueIDs() const { return Keys::uniqueIDs.get(this); }

QList<CoreDataTask*> CoreDataTask::getAllTier1CoreDataTasks()
{
    return getAllTier1CoreDataTasks_inContext(firstVersionContext());
}

QList<CoreDataTask*> CoreDataTask::getAllTier1CoreDataTasks_inContext(ManagedObjectContext* context)
{
    if (!context)
        return {};
    const FetchRequest request(HVV1Entity::Task, pred::key("parentTask").isNil(), {{QStringLiteral("viewPosition"), true}});
    return hvCastList<CoreDataTask>(context->executeFetchRequest(request));
}

QList<CoreDataTimedEntry*> CoreDataTask::getAllTimedEntriesOfThisTaskSortedByDay() const
{
    return getAllTimedEntriesOfThisTaskSortedByDay_inContext(firstVersionContext());
}

QList<CoreDataTimedEntry*> CoreDataTask::getAllTimedEntriesOfThisTaskSortedByDay_inContext(
    ManagedObjectContext* context) const
{
    if (!context)
        return {};
    // By taskID, as the first version looked entries up; entries without task never match.
    const std::optional<qint64> id = taskID();
    // A task without a taskID gets the entries of every task that lacks one, not just its own.
    const Predicate byTask = id ? (pred::key("task.taskID") == *id)
                                : (pred::key("task").isNotNil() && pred::key("task.taskID").isNil());
    const FetchRequest request(HVV1Entity::TimedEntry, byTask, {{QStringLiteral("absDay"), true}});
    return hvCastList<CoreDataTimedEntry>(context->executeFetchRequest(request));
}

qint32 CoreDataTask::numberOfAncestorTiers() const
{
    const CoreDataTask* parent = parentTask();
    if (!parent)
        return 0;
    // The count stops at 2: in a chain of four tasks, the third and the fourth both give 2.
    return parent->parentTask() ? 2 : 1;
}
