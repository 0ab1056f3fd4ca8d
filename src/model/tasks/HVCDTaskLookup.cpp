// Creating tasks and finding them again.
#include "model/tasks/HVCDTask.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVModelGenerators.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVTaskColor.h"

#include "model/queries/HVTaskQueryState.h"

#include "util/colours/ColorAdditions.h"

#include "platform/Clock.h"
#include "util/dates/DateAdditions.h"

using namespace pred;

namespace {

// Stands between the former ids that a task keeps joined in its single uids string.
const QString kUIDSeparator = QStringLiteral("///");

// The calendar date of `date` in the working calendar as year*10000 + month*100 + day.
qint32 yearMonthDayOf(Date date)
{
    // For example, 5 March 2024 gives 2024*10000 + 3*100 + 5 = 20240305. Such numbers sort in date
    // order, which lets a fold take the smaller of two as the earlier day.
    const DateComponents c = DateAdditions::cc_componentsForMonthDayAndYear(date);
    return YearMonthDayFields::join(c.year, c.month, c.day);
}

// Fields every creator gives a new task.
HVCDTask* insertTask(HVManagedObjectContext* context, const QString& uuid, const QString& name)
{
    auto* task = context->insertNew<HVCDTask>(HVEntity::Task);
    task->setUuid(uuid);
    task->setTaskName(name);
    return task;
}

// Shared by the two creators that make unarchived tasks with default visibility.
// createCoreDataTaskImportWithUUID sets these fields itself, because there the archive state is
// passed in and visibility follows the siblings.
void setFreshFlags(HVCDTask* task)
{
    task->setIsVisibleInMenuBar(true);
    task->setIsVisibleInDataSelection(true);
    task->setIsVisibleDuringSearch(false);
    task->setTaskIsSelected(true);
    task->setIsArchived(false);
}

QList<HVCDTask*> fetchTasks(HVManagedObjectContext* context, const Predicate& predicate = {})
{
    // A null context gives an empty list, so the fetches built on this need no check of their own.
    // The default predicate selects every task.
    return context ? context->fetch<HVCDTask>(HVEntity::Task, predicate) : QList<HVCDTask*>();
}

// A task the import's chain may still point at.
bool isUsable(const HVCDTask* task)
{
    return task->isValid() && !task->isDeleted();
}

// The first of the parent's children (the one new children take their visibility from),
// looked up once per parent; the import only appends children.
HVCDTask* firstChildOf(HVCDTask* parent, HVCDTask::ImportChain& chain)
{
    // A remembered child that has since been deleted is not returned; it is looked up again and
    // the entry replaced.
    const auto known = chain.firstChild.constFind(parent);
    if (known != chain.firstChild.constEnd() && isUsable(known.value()))
        return known.value();
    const QList<HVCDTask*> children = parent->childTasks();
    HVCDTask* first = children.isEmpty() ? nullptr : children.first();
    // A parent without children is not remembered, so a child added later is still found on the
    // next call.
    if (first)
        chain.firstChild.insert(parent, first);
    return first;
}

// The place after the parent's descendants (as getNextTaskSkippingDescendants and
// getLastTask find it), walking on from where the last walk for that parent stopped: the
// import's own insertions keep the tasks up to there its descendants. False when the walk
// met its bound (a circle): the caller walks the usual way.
bool placeAfterDescendants(HVCDTask* parent, HVCDTask::ImportChain& chain, HVCDTask** prev, HVCDTask** next)
{
    // With nothing remembered the walk starts at the parent itself, which is also the right place
    // to insert after when it has no descendants.
    HVCDTask* last = chain.lastDescendant.value(parent, parent);
    // The remembered task may have been deleted or moved to another parent since. The walk then
    // starts over from the parent, as going on from there would lead to a wrong place.
    if (last != parent && !(isUsable(last) && last->isDescendantOf(parent)))
        last = parent;
    // A bound of 5 allows four steps forward; the fifth attempt gives up. Without it, links that
    // form a circle inside the subtree would keep the loop running for good.
    qsizetype steps = chain.bound;
    while (last->nextTask() && last->nextTask()->isDescendantOf(parent)) {
        // Leaves before the outputs and the remembered place are touched, so the caller can fall
        // back with nothing to undo.
        if (--steps <= 0)
            return false;
        last = last->nextTask();
    }
    chain.lastDescendant.insert(parent, last);
    *prev = last;
    *next = last->nextTask();
    return true;
}

HVCDTask* lastTask(HVManagedObjectContext* context, const Predicate& predicate)
{
    return context ? context->fetchLast<HVCDTask>(HVEntity::Task, predicate) : nullptr;
}

// A task without a parent is tier 1.
Predicate isTier1() { return key("parentTask").isNil(); }
Predicate isCurrent() { return key("isArchived") == false; }

// The tasks within `scope` that the current mode shows (Archived: with the tasks holding
// archived descendants); None no task, and any other value every task of the scope.
QList<HVCDTask*> shownTasksWithin(HVManagedObjectContext* context, const Predicate& scope)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    // None has to leave here: further down a missing predicate is replaced by an empty one, which
    // would let through every task of the scope.
    if (state.showTasks == HVShowTasks::None)
        return {};
    const std::optional<Predicate> shown = state.shownTasksPredicate(HVTaskQueryState::Reach::TaskOrArchivedDescendant);
    return fetchTasks(context, scope && shown.value_or(Predicate()));
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------

HVCDTask* HVCDTask::createCoreDataTaskWithName(const QString& name, bool saveContext,
                                               HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    // Read before the insertion, so that the new task, which has no links yet, cannot be found as
    // the top itself.
    HVCDTask* top = getTopTask_inContext(inContext);
    HVCDTask* task = insertTask(inContext, HVModelGenerators::newUUID(), name);
    // One clock reading serves both fields; two readings around midnight could give a date and a
    // day that disagree.
    const Date now = Clock::shared().now();
    task->setCreatedDay(yearMonthDayOf(now));
    task->setDate(now);
    task->setTaskColor(HVTaskColor::randomColorData());
    // The new task goes in front of the former top. In an empty store there is nothing to link to.
    if (top)
        task->setNextTask(top);
    setFreshFlags(task);
    task->addOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, inContext));
    // Pending changes are processed whether or not a save follows; the save itself is left to the
    // caller when `saveContext` is false.
    inContext->processPendingChanges();
    if (saveContext)
        inContext->saveThroughDelegate();
    return task;
}

HVCDTask* HVCDTask::createCoreDataTaskImport(const QString& name, std::optional<Date> andCreatedDate,
                                             HVCDTask* andParentTask, qint16 andOrigin,
                                             HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    HVCDTask* top = getTopTask_inContext(inContext);
    HVCDTask* task = insertTask(inContext, HVModelGenerators::newUUID(), name);
    // Without a date neither field is set, and the current time is not used in its place.
    if (andCreatedDate) {
        task->setDate(*andCreatedDate);
        task->setCreatedDay(yearMonthDayOf(*andCreatedDate));
    }
    task->setTaskColor(HVTaskColor::randomColorData());
    setFreshFlags(task);
    if (andParentTask) {
        // The parent's follower is read before any link is set, so it is still known whatever the
        // first link does to the parent's own. An order P, X becomes P, new, X: the new task
        // stands ahead of the parent's earlier children.
        HVCDTask* followedParent = andParentTask->nextTask();
        task->setPrevTask(andParentTask);
        task->setNextTask(followedParent);
    } else if (top) {
        task->setNextTask(top);
    }
    // A null parent is passed on as it is and makes this a tier 1 task.
    task->setParentTask(andParentTask);
    task->addOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(andOrigin, inContext));
    // Nothing is saved here, so the caller of an import decides when to save.
    inContext->processPendingChanges();
    return task;
}

HVCDTask* HVCDTask::createCoreDataTaskImportWithUUID(const QString& uuid, const QString& andUIDs,
                                                     const QString& andName, qint32 andCreatedDay,
                                                     std::optional<Date> andDate, const QString& andDescription,
                                                     std::optional<QColor> andColor, HVCDTask* andParentTask,
                                                     bool andIsArchived, const ImportOrigins& andOrigins,
                                                     qint16 andRounding, HVManagedObjectContext* inContext,
                                                     ImportChain* chain)
{
    if (!inContext)
        return nullptr;
    // Fills the chain on first use and again when the remembered bottom has been deleted. A null
    // bottom with `bottomKnown` set means that the store had no tasks, and is not looked up again.
    if (chain && (!chain->bottomKnown || (chain->bottom && !isUsable(chain->bottom)))) {
        chain->bottom = getBottomTask_inContext(inContext);
        chain->bottomKnown = true;
        // The count is taken before the insertion. With 10 tasks the bound is 12, which allows 11
        // steps, more than a walk over 10 different tasks can need.
        chain->bound = numberOfTasks_inContext(inContext) + 2;
        // The remembered places go together with the bottom, since whatever removed that task may
        // have changed them too.
        chain->lastDescendant.clear();
        chain->firstChild.clear();
    }
    // Also read before the insertion, so that the new task cannot be taken for the bottom it is to
    // follow.
    HVCDTask* bottom = chain ? chain->bottom : getBottomTask_inContext(inContext);
    HVCDTask* task = insertTask(inContext, uuid, QString());
    task->setUids(andUIDs);
    task->setDate(andDate);
    task->setTaskName(andName);
    task->setCreatedDay(andCreatedDay);
    task->setIsArchived(andIsArchived);
    task->setRounding(andRounding);
    // Without a colour the task's colour is left unset here; unlike the other creators, this one
    // picks no random colour.
    if (andColor)
        task->setTaskColor(ColorAdditions::intColor(*andColor));
    if (!andDescription.isEmpty())
        task->setTaskDescription(andDescription);

    if (andParentTask) {
        // The sibling is looked up before the new task gets its parent, otherwise the new task
        // could be found as its own model.
        HVCDTask* first = chain ? firstChildOf(andParentTask, *chain) : nullptr;
        if (!chain) {
            const QList<HVCDTask*> siblings = andParentTask->childTasks();
            first = siblings.isEmpty() ? nullptr : siblings.first();
        }
        // The new child is shown where the first sibling is shown. As the first child of its
        // parent it has no such sibling, and both flags become false.
        task->setIsVisibleInDataSelection(first && first->isVisibleInDataSelection());
        task->setIsVisibleInMenuBar(first && first->isVisibleInMenuBar());
        HVCDTask* next = nullptr;
        HVCDTask* prev = nullptr;
        if (!chain || !placeAfterDescendants(andParentTask, *chain, &prev, &next)) {
            // The full walk serves calls without a chain and chains whose walk met its bound. If P
            // has child A and X follows, next is X and prev is A, giving P, A, new, X. With
            // nothing after the subtree, the parent's getLastTask supplies prev.
            next = andParentTask->getNextTaskSkippingDescendants();
            prev = next ? next->prevTask() : andParentTask->getLastTask();
        }
        task->setPrevTask(prev);
        task->setNextTask(next);
        if (chain) {
            // The new task ends its parent's run of descendants, and its grandparent's when
            // that run ended where it went in.
            chain->lastDescendant.insert(andParentTask, task);
            // If G holds P, P holds A, and both runs ended at A, the new task after A now ends
            // both. If G's remembered run ends further on, or none is remembered, its entry is
            // left alone.
            if (HVCDTask* grandparent = andParentTask->parentTask(); grandparent && chain->lastDescendant.value(grandparent) == prev)
                chain->lastDescendant.insert(grandparent, task);
            // An existing first child stays first, because the import only appends; the new task
            // is remembered only when the parent had none.
            if (!first)
                chain->firstChild.insert(andParentTask, task);
        }
    } else {
        // A tier 1 task has no sibling to copy from and is shown in both places. It goes to the
        // end of the order, behind the bottom if there is one.
        task->setIsVisibleInDataSelection(true);
        task->setIsVisibleInMenuBar(true);
        if (bottom)
            task->setPrevTask(bottom);
    }
    // The parent is set only after the place has been found, so the walks above see the subtree
    // without the new task.
    task->setParentTask(andParentTask);
    // An unarchived task must not sit below archived ancestors. The two tests are independent, so
    // the grandparent is opened even when the parent already was; with at most two tiers below a
    // task, no further ancestor needs checking.
    if (!andIsArchived && andParentTask) {
        if (andParentTask->isArchived())
            andParentTask->setIsArchived(false);
        if (HVCDTask* grandparent = andParentTask->parentTask(); grandparent && grandparent->isArchived())
            grandparent->setIsArchived(false);
    }
    task->setIsVisibleDuringSearch(false);
    task->setTaskIsSelected(true);

    // Ready origin objects take precedence: when any are given, the list of types is ignored.
    // Otherwise an origin is found or created for each type.
    if (!andOrigins.objects.isEmpty()) {
        for (HVCDOrigin* origin : andOrigins.objects)
            task->addOrigin(origin);
    } else {
        for (qint16 type : andOrigins.types)
            task->addOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(type, inContext));
    }
    // Gives the task an origin of type 0 when neither list supplied one, because lookups such as
    // getTaskWithName match on an origin and would miss a task without any.
    if (task->origins().isEmpty())
        task->addOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, inContext));
    inContext->processPendingChanges();
    if (chain) {
        // The new task becomes the remembered bottom only when nothing follows it; one placed in
        // the middle of the order leaves the bottom as it was.
        if (!task->nextTask())
            chain->bottom = task;
        // Grows with each insertion, so the bound keeps its margin over the number of tasks
        // without a new count.
        ++chain->bound;
    }
    return task;
}

// ---- Fetches --------------------------------------------------------------------------------

Predicate HVCDTask::archivedPredicate()
{
    // Tests the three tiers in turn: the task, its children, its grandchildren. The nested count
    // asks whether some child has at least one archived child.
    return key("isArchived") == true || any("childTasks", key("isArchived") == true)
        || countWhere("childTasks", countWhere("childTasks", key("isArchived") == true) != 0) != 0;
}

QList<HVCDTask*> HVCDTask::getAllTasks_inContext(HVManagedObjectContext* context) { return fetchTasks(context); }

QList<HVCDTask*> HVCDTask::getAllUnarchivedTasks_inContext(HVManagedObjectContext* context)
{
    return fetchTasks(context, isCurrent());
}

QList<HVCDTask*> HVCDTask::getAllTasksConsideringArchivedState_inContext(HVManagedObjectContext* context)
{
    return shownTasksWithin(context, Predicate());
}

QList<HVCDTask*> HVCDTask::getAllTier1TasksConsideringArchivedState_inContext(HVManagedObjectContext* context)
{
    return shownTasksWithin(context, isTier1());
}

std::optional<QList<HVCDTask*>> HVCDTask::getAllCoreDataTasks_inContext(HVManagedObjectContext* context)
{
    return getAllCoreDataTasks_inContext(context, HVTaskQueryState::current());
}

std::optional<QList<HVCDTask*>> HVCDTask::getAllCoreDataTasks_inContext(HVManagedObjectContext* context,
                                                                        const HVTaskQueryState& state)
{
    // A state that shows no tasks gives no value here, whereas the getters built on
    // shownTasksWithin give an empty list. A null context still gives an empty list if the state
    // has a predicate.
    const std::optional<Predicate> shown = state.shownTasksPredicate(HVTaskQueryState::Reach::TaskOrArchivedDescendant);
    if (!shown)
        return std::nullopt;
    return fetchTasks(context, *shown);
}

QList<HVCDTask*> HVCDTask::getAllUnarchivedTier1Tasks_inContext(HVManagedObjectContext* context)
{
    return fetchTasks(context, isTier1() && isCurrent());
}

QList<HVCDTask*> HVCDTask::getAllTier1CoreDataTasks_inContext(HVManagedObjectContext* context)
{
    return fetchTasks(context, isTier1());
}

QList<HVCDTask*> HVCDTask::getCoreDataTasksUsingFetchPredicate(const Predicate& predicate,
                                                               HVManagedObjectContext* inContext)
{
    return fetchTasks(inContext, predicate);
}

qsizetype HVCDTask::numberOfTasks_inContext(HVManagedObjectContext* context)
{
    return context ? context->count(HVEntity::Task) : 0;
}

// ---- Lookups --------------------------------------------------------------------------------

HVCDTask* HVCDTask::getCoreDataTaskWithUUID(const QString& uuid, HVManagedObjectContext* inContext)
{
    // An empty id is turned away before the fetch, so tasks without an id are not matched by it.
    if (uuid.isEmpty())
        return nullptr;
    return lastTask(inContext, key("uuid") == uuid);
}

HVCDTask* HVCDTask::getCoreDataTaskWithUUIDOrUID(const QString& uuid, HVManagedObjectContext* inContext)
{
    if (uuid.isNull())
        return nullptr;
    // A former id matches a whole element of uids, never a part of one.
    const Predicate formerId = key("uids").contains(uuid) && where([uuid](const ManagedObject* object) {
        // The text search lets through every task whose uids contain the id anywhere, and the
        // split then decides. For uids "A1///B22" the id "B22" matches, while "B2" passes the
        // first test and fails this one.
        return static_cast<const HVCDTask*>(object)->uids().split(kUIDSeparator, Qt::SkipEmptyParts).contains(uuid);
    });
    return lastTask(inContext, key("uuid") == uuid || formerId);
}

bool HVCDTask::taskWithUUIDExists(const QString& uuid, HVManagedObjectContext* inContext)
{
    return getCoreDataTaskWithUUID(uuid, inContext) != nullptr;
}

bool HVCDTask::taskWithUUIDOrUIDExists(const QString& uuid, HVManagedObjectContext* inContext)
{
    // The former ids of all tasks are gathered only when no task has the id as its current one, as
    // that step reads every task with uids.
    return taskWithUUIDExists(uuid, inContext) || getAllUIDs_inContext(inContext).contains(uuid);
}

QStringList HVCDTask::getAllUIDs_inContext(HVManagedObjectContext* context)
{
    QStringList result;
    for (HVCDTask* task : fetchTasks(context, key("uids").isNotNil() && key("uids") != QString())) {
        const QString uids = task->uids();
        if (!uids.isEmpty())
            result.append(uids.split(kUIDSeparator));
    }
    return result;
}

QList<HVCDTask*> HVCDTask::getTasksWithName(const QString& name, bool includeArchived,
                                            HVManagedObjectContext* inContext)
{
    if (name.isEmpty())
        return {};
    // The name must match as a whole, and tasks of any tier are returned.
    return includeArchived ? fetchTasks(inContext, key("taskName") == name)
                           : fetchTasks(inContext, key("taskName") == name && isCurrent());
}

HVCDTask* HVCDTask::getTier1TaskWithName(const QString& name, qint16 andOrigin, HVManagedObjectContext* inContext)
{
    if (name.isEmpty())
        return nullptr;
    // One origin of the given type is enough; the task may have others. Where several tasks match,
    // the one fetchLast picks is returned.
    return lastTask(inContext,
                    key("taskName") == name && isTier1() && any("origins", key("type") == int(andOrigin)));
}

HVCDTask* HVCDTask::getTaskWithName(const QString& name, HVCDTask* andParentTask, qint16 andOrigin,
                                    HVManagedObjectContext* inContext)
{
    if (name.isEmpty())
        return nullptr;
    const QString parentUUID = andParentTask ? andParentTask->uuid() : QString();
    // The parent is matched by its uuid one tier up, so deeper descendants with the same name are
    // not found.
    return lastTask(inContext, key("taskName") == name && key("parentTask.uuid") == parentUUID
                                   && any("origins", key("type") == int(andOrigin)));
}
