// Repairs of inconsistent stored data: missing task fields, timings hanging on tasks with
// children, archived parents of current tasks, broken timings, shared task uuids and
// selection flags below a selected task. They change only the context given and never
// open an undo group: callers run them in a private context or with registration off.
#include "model/tasks/HVCDTask.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVModelGenerators.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVTaskColor.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"
#include "util/dates/DateAdditions.h"

namespace {

HVCDOrigin* thisDevicesOrigin(HVManagedObjectContext* context)
{
    return HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context);
}

// Whether `a` comes before `b` by start, then end (a missing date first), as the sorted
// fetch of a task's timings orders them.
bool startsBefore(const HVCDTiming* a, const HVCDTiming* b)
{
    const auto before = [](const std::optional<Date>& x, const std::optional<Date>& y) -> int {
        if (!x || !y)
            return x == y ? 0 : (!x ? -1 : 1);
        const double d = x->timeIntervalSinceDate(*y);
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    };
    const int byStart = before(a->startDate(), b->startDate());
    return byStart != 0 ? byStart < 0 : before(a->endDate(), b->endDate()) < 0;
}

// The timing that getAllTimingsOfThisTaskSortedByStartDate lists first (the timings of the
// tasks that share the task's uuid), found through those tasks' own timings: the fetch
// tests every timing of the store, and the repair asks once per task (a store of 1,000
// imported tasks and 100,000 timings took minutes).
const HVCDTiming* earliestTimingOf(const HVCDTask* task)
{
    using namespace pred;
    HVManagedObjectContext* context = task->context();
    const QString uuid = task->uuid();
    const QList<HVCDTask*> sharing = context && !uuid.isEmpty()
                                         ? context->fetch<HVCDTask>(HVEntity::Task, key("uuid") == uuid)
                                         : QList<HVCDTask*>{const_cast<HVCDTask*>(task)};
    const HVCDTiming* earliest = nullptr;
    for (const HVCDTask* owner : sharing)
        for (const HVCDTiming* timing : owner->timings())
            if (!earliest || startsBefore(timing, earliest))
                earliest = timing;
    return earliest;
}

// The creation day a task without one gets: from its creation date, else from the day of
// its earliest timing, else today.
qint32 recoveredCreatedDay(const HVCDTask* task)
{
    if (const std::optional<Date> date = task->date())
        return DateAdditions::hvYearMonthDayFromHVDate(qint32(DateAdditions::hvDate(*date)));
    qint32 day = 0;
    if (const HVCDTiming* earliest = earliestTimingOf(task)) {
        if (const HVCDTimingSet* set = earliest->firstTimingSet())
            day = set->day();
    }
    if (day == 0) {
        const DateComponents today = DateAdditions::cc_componentsForMonthDayAndYear(Clock::shared().now());
        day = YearMonthDayFields::join(today.year, today.month, today.day);
    }
    return day;
}

// Moves the timings of a task that has children onto a new child of the same name.
void moveOwnTimingsToANewChild(HVCDTask* task, HVManagedObjectContext* context)
{
    HVCDTask* holder = HVCDTask::createCoreDataTaskImportWithUUID(
        HVModelGenerators::newUUID(), QString(), task->taskName(), task->createdDay(), task->date(),
        task->taskDescription(), std::nullopt, nullptr, task->isArchived(), HVCDTask::ImportOrigins{task->origins(), {}},
        task->rounding(), context);
    holder->setTaskColor(HVTaskColor::randomColorData());
    holder->makeChildOfTask(task);
    for (HVCDTiming* timing : task->timings())
        timing->setTask(holder);
}

// The task half of the repair: each task's own fields, archive flag and origins, and, when
// asked, the own timings of a task with children handed to a new child.
enum class OwnTimings { Moved, LeftAlone };
bool fixTasks(HVManagedObjectContext* context, OwnTimings ownTimings);
// The timings' half: an origin for each, and the broken ones deleted.
bool fixTimings(HVManagedObjectContext* context);

} // namespace

bool HVCDTask::fixParentTaskTimingsAndArchive_inContext(HVManagedObjectContext* context)
{
    const bool tasksChanged = fixTasks(context, OwnTimings::Moved);
    const bool timingsChanged = fixTimings(context);
    return tasksChanged || timingsChanged;
}

bool HVCDTask::fixTaskFieldsAndArchive_inContext(HVManagedObjectContext* context)
{
    return fixTasks(context, OwnTimings::LeftAlone);
}

namespace {

bool fixTasks(HVManagedObjectContext* context, OwnTimings ownTimings)
{
    if (!context)
        return false;
    bool changed = false;
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
        if (task->taskName().isNull()) {
            task->setTaskName(QStringLiteral("Recovered Task"));
            changed = true;
        }
        if (HVCDTask::Keys::isArchived.isNull(task)) {
            task->setIsArchived(false);
            changed = true;
        }
        if (task->uuid().isEmpty()) {
            task->setUuid(HVModelGenerators::newUUID());
            changed = true;
        }
        if (task->createdDay() == 0) {
            task->setCreatedDay(recoveredCreatedDay(task));
            changed = true;
        }
        if (!task->date()) {
            task->setDate(DateAdditions::noonOfDayFromHVYearMonthDay(task->createdDay()));
            changed = true;
        }
        if (task->taskColor().isEmpty()) {
            task->setTaskColor(HVTaskColor::randomColorData());
            changed = true;
        }
        if (task->hasChildren()) {
            if (task->isArchived() && task->hasAnUnarchivedDescendantTask()) {
                task->setIsArchived(false);
                changed = true;
            }
            // Time is recorded on tasks without children only.
            if (ownTimings == OwnTimings::Moved && !task->timings().isEmpty()) {
                moveOwnTimingsToANewChild(task, context);
                changed = true;
            }
        }
        if (task->origins().isEmpty()) {
            task->addOrigin(thisDevicesOrigin(context));
            changed = true;
        }
    }
    return changed;
}

bool fixTimings(HVManagedObjectContext* context)
{
    if (!context)
        return false;
    bool changed = false;
    QList<HVCDTiming*> broken;
    for (HVCDTiming* timing : HVCDTiming::getAllTimings_inContext(context)) {
        if (!timing->origin()) {
            timing->setOrigin(thisDevicesOrigin(context));
            changed = true;
        }
        const std::optional<Date> start = timing->startDate();
        const std::optional<Date> end = timing->endDate();
        if (!start || !end || (*end != Date::referenceDate() && end->timeIntervalSinceDate(*start) < 0))
            broken.append(timing);
    }
    for (HVCDTiming* timing : broken) {
        context->deleteObject(timing);
        changed = true;
    }
    if (!broken.isEmpty())
        context->processPendingChanges();
    return changed;
}

} // namespace

bool HVCDTask::fixDuplicateTaskIDs_inContext(HVManagedObjectContext* context)
{
    return fixDuplicateTaskIDs(false, context);
}

bool HVCDTask::fixDuplicateTaskIDs(bool changed, HVManagedObjectContext* inContext)
{
    // One repair at a time, each from a fresh fetch, until every uuid is distinct (a loop
    // rather than a call per repair, so a store full of duplicates cannot exhaust the stack).
    while (true) {
        const QList<HVCDTask*> tasks = getAllTasks_inContext(inContext);
        QHash<QString, qsizetype> firstIndex;
        qsizetype first = -1;
        qsizetype second = -1;
        for (qsizetype j = 0; j < tasks.size(); ++j) {
            const QString uuid = tasks.at(j)->uuid();
            if (uuid.isEmpty())
                continue;
            const auto found = firstIndex.constFind(uuid);
            if (found == firstIndex.cend()) {
                firstIndex.insert(uuid, j);
            } else if (first < 0 || *found < first) {
                // The pair with the earliest first task, and for it the earliest second one.
                first = *found;
                second = j;
            }
        }
        if (first < 0)
            return changed;
        HVCDTask* keeper = tasks.at(first);
        HVCDTask* other = tasks.at(second);
        const std::optional<Date> keeperDate = keeper->date();
        const std::optional<Date> otherDate = other->date();
        if (keeper->createdDay() != other->createdDay() || (keeperDate && otherDate && *keeperDate != *otherDate))
            other->setUuid(HVModelGenerators::newUUID());
        else
            keeper->combineWithTask(other);
        changed = true;
    }
}

void HVCDTask::fixTaskIsSelectedStates_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return;
    for (HVCDTask* top : getAllTier1CoreDataTasks_inContext(context))
        top->fixSelectedStates();
    context->saveThroughDelegate();
}

void HVCDTask::fixSelectedStates()
{
    if (taskIsSelected()) {
        for (HVCDTask* descendant : getDescendantTasks()) {
            if (descendant->taskIsSelected())
                descendant->setTaskIsSelected(false);
        }
        return;
    }
    for (HVCDTask* child : childTasks())
        child->fixSelectedStates();
}
