// The earliest and latest days with time of tasks, and the date picker's colour table.
// The ranges walk from the tasks to their sets along the relationships (the tasks of a
// uuid come from its index), which gives the sets the equivalent fetches over all timing
// sets would match, without reading every set. A worker that needs every task's days (the
// date picker's refetch) reads the sets' days from the store's rows instead
// (readSetDaysOfEveryTask): the same days, without an object for each set.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTimingSet.h"

#include "util/colours/ColorAdditions.h"
#include "util/dates/DateAdditions.h"

#include "platform/Clock.h"

#include <QSet>

#include <limits>

namespace {

constexpr qint64 kNoEarliest = 99999999;

// Smallest and largest value of a set field over the sets visited.
struct MinMax
{
    qint64 min = std::numeric_limits<qint64>::max();
    qint64 max = std::numeric_limits<qint64>::min();
    bool any = false;
    void add(qint64 v)
    {
        any = true;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    // Both present and neither 0.
    bool usable() const { return any && min != 0 && max != 0; }
};

enum class Field { Day, AbsDay };

// The task's sets' days from `days` when given (Field::Day only), else from its sets.
void addSets(const HVCDTask* task, Field field, MinMax& range, const HVCDTask::SetDaysByTask* days)
{
    if (days) {
        for (const qint64 day : HVCDTask::setDaysOf(*days, task))
            range.add(day);
        return;
    }
    for (const HVCDTimingSet* set : task->timingSets())
        range.add(field == Field::Day ? set->day() : set->absDay());
}

// The sets of `roots`, and of their children and grandchildren that `state`'s mode shows.
MinMax rangeOfTrees(const QList<HVCDTask*>& roots, const HVTaskQueryState& state, Field field,
                    const HVCDTask::SetDaysByTask* days = nullptr)
{
    MinMax range;
    if (!state.showsSomeTasks())
        return range;
    // Each task's sets once: a subtask is often a root of its own beside its parent's tree.
    QSet<const HVCDTask*> visited;
    visited.reserve(roots.size());
    const auto visit = [&](const HVCDTask* task) {
        if (task && !visited.contains(task)) {
            visited.insert(task);
            addSets(task, field, range, days);
        }
    };
    for (const HVCDTask* root : roots) {
        if (!root)
            continue;
        visit(root);
        for (const HVCDTask* child : root->childTasks()) {
            if (state.shows(child))
                visit(child);
            for (const HVCDTask* grandchild : child->childTasks())
                if (state.shows(grandchild))
                    visit(grandchild);
        }
    }
    return range;
}

HVYearMonthDay todayYearMonthDay()
{
    const DateComponents c = DateAdditions::cc_componentsForMonthDayAndYear(Clock::shared().now());
    return YearMonthDayFields::join(c.year, c.month, c.day);
}

qint64 absoluteMonth(qint64 yearMonthDay) { return (yearMonthDay / 10000) * 12 + (yearMonthDay % 10000) / 100; }

} // namespace

HVDayRange HVCDTask::getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(
    HVManagedObjectContext* context, bool ignoringArchive) const
{
    HVTaskQueryState state = HVTaskQueryState::current();
    if (ignoringArchive)
        state.showTasks = HVShowTasks::All;
    // Every task of the receiver's uuid counts as the receiver (sets are matched by uuid).
    QList<HVCDTask*> roots;
    if (context && !uuid().isNull())
        roots = context->fetch<HVCDTask>(HVEntity::Task, pred::key("uuid") == uuid());
    const MinMax range = rangeOfTrees(roots, state, Field::Day);
    return range.usable() ? HVDayRange{range.min, range.max} : HVDayRange{kNoEarliest, 0};
}

HVDayRange HVCDTask::getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildrenIgnoringArchive(
    bool ignoringArchive) const
{
    return getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), ignoringArchive);
}

std::optional<HVCDTask::SetDaysByTask> HVCDTask::readSetDaysOfEveryTask(HVManagedObjectContext* context)
{
    if (!context || context->hasChanges())
        return std::nullopt;
    using Keys = HVCDTimingSet::Keys;
    SetDaysByTask days;
    enum { Task, Day };
    if (!context->readAllStoreRows(HVEntity::TimingSet, {Keys::task.key(), Keys::day.key()},
                                   [&days](const ManagedObjectContext::StoreRow& row) {
                                       if (row.hasValue(Task))
                                           days[row.integer(Task)].push_back(
                                               row.hasValue(Day) ? row.integer(Day) : Keys::day.fallback());
                                   }))
        return std::nullopt;
    return days;
}

std::span<const qint64> HVCDTask::setDaysOf(const SetDaysByTask& days, const HVCDTask* task)
{
    const auto it = task ? days.constFind(task->objectID().primaryKey()) : days.cend();
    return it != days.cend() ? std::span<const qint64>(*it) : std::span<const qint64>();
}

HVDayRange HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks(const QList<HVCDTask*>& tasks,
                                                               HVManagedObjectContext* inContext,
                                                               const SetDaysByTask* days)
{
    Q_UNUSED(inContext);
    const MinMax range = rangeOfTrees(tasks, HVTaskQueryState::current(), Field::Day, days);
    if (range.usable())
        return {range.min, range.max};
    const HVYearMonthDay today = todayYearMonthDay();
    return {today, today};
}

std::optional<HVDayRange> HVCDTask::getEarliestAndLatestHVDateOfTasks(const QList<HVCDTask*>& tasks,
                                                                     HVManagedObjectContext* inContext)
{
    Q_UNUSED(inContext);
    HVTaskQueryState all;
    all.showTasks = HVShowTasks::All;
    const MinMax range = rangeOfTrees(tasks, all, Field::AbsDay);
    if (!range.usable() || range.min > range.max)
        return std::nullopt;
    return HVDayRange{range.min, range.max};
}

std::optional<HVDayRange> HVCDTask::getEarliestAndLatestHVDateOfSelectedTasks_inContext(HVManagedObjectContext* context)
{
    const std::optional<QList<HVCDTask*>> selected = getSelectedCoreDataTasks_inContext(context);
    return getEarliestAndLatestHVDateOfTasks(selected.value_or(QList<HVCDTask*>()), context);
}

HVDayRange HVCDTask::getEarliestAndLatestHVDate_inContext(HVManagedObjectContext* context)
{
    const HVDayRange none{kNoEarliest, 0};
    if (!context)
        return none;
    const HVTaskQueryState state = HVTaskQueryState::current();
    if (!state.showsSomeTasks())
        return none;
    MinMax range;
    for (const HVCDTimingSet* set : context->fetch<HVCDTimingSet>(HVEntity::TimingSet)) {
        // Under All a set counts even without its task.
        const HVCDTask* task = set->task();
        if (state.showTasks != HVShowTasks::All && !(task && state.shows(task)))
            continue;
        range.add(set->absDay());
    }
    return range.usable() ? HVDayRange{range.min, range.max} : none;
}

void HVCDTask::forEachTaskDayOfTasks(const QList<HVCDTask*>& tasks, const HVDayRange& range,
                                     HVManagedObjectContext* inContext, const TaskDayVisitor& visit,
                                     const SetDaysByTask* days)
{
    const qint64 firstMonth = absoluteMonth(range.earliest);
    const qint64 months = absoluteMonth(range.latest) - firstMonth + 1;
    if (months <= 0 || !visit)
        return;
    const HVTaskQueryState state = HVTaskQueryState::current();
    for (qsizetype t = 0; t < tasks.size(); ++t) {
        HVCDTask* task = tasks[t];
        if (!task)
            continue;
        if (state.selectionState == HVSelectionState::SomeTasks
            && task->hasASelectedDescendantTask_inContext(inContext, state))
            continue;
        if (state.selectionState == HVSelectionState::AllTasks
            && !(task->isVisibleInDataSelection() && task->numberOfVisibleInDataSelectionChildren(state) == 0))
            continue;
        for (const qint64 day : task->getDaysOfThisTaskAndAllChildren(state, days)) {
            const qint64 month = absoluteMonth(day) - firstMonth;
            if (month < 0 || month >= months)
                break;
            const qint64 dayIndex = day % 100 - 1;
            if (dayIndex >= 0 && dayIndex < 31)
                visit(task, t, month, int(dayIndex));
        }
    }
}

HVTaskColorTable HVCDTask::getTaskColorsAndTaskIDsOfTasks(const QList<HVCDTask*>& tasks, const HVDayRange& range,
                                                          HVManagedObjectContext* inContext)
{
    const qint64 months = absoluteMonth(range.latest) - absoluteMonth(range.earliest) + 1;
    HVTaskColorTable table;
    if (months <= 0)
        return table;
    table.reserve(months);
    for (qint64 m = 0; m < months; ++m)
        table.append(QList<QList<HVTaskDayDot>>(31));
    forEachTaskDayOfTasks(tasks, range, inContext,
                          [&](const HVCDTask* task, qsizetype, qint64 month, int dayIndex) {
                              table[month][dayIndex].append(
                                  HVTaskDayDot{task->uuid(), ColorAdditions::colorFromInt(task->taskColor())});
                          });
    return table;
}
