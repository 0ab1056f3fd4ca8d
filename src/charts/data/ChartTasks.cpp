/*
 * Reduces a selection of tasks to records of task index, day and seconds that a chart can add up.
 * The candidates are fetched and ordered, those standing for themselves are kept, and each is
 * resolved to the tasks whose timing sets make its time. One pass over the sets then looks up, for
 * each set's task, the indexes it counts for. The same pass can widen a day span, which decides
 * the charted days when the request gives no usable range. Sets that cannot be added are tallied
 * during the passes, so done() is only meaningful after them.
 */
#include "charts/data/ChartTasks.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include "util/dates/HVDate.h"

#include "platform/objectgraph/RowFilter.h"

#include <QDebug>
#include <QHash>
#include <QVarLengthArray>

#include <atomic>

// The request is kept by reference, so the caller's object must outlive this one. The rounding
// decision is taken once here and holds for every set.
ChartTasks::ChartTasks(HVManagedObjectContext* context, const ChartRequest& request)
    : m_context(context), m_request(request), m_rounded(request.roundsDurations())
{
}

QList<HVCDTask*> ChartTasks::candidates() const
{
    const QList<HVCDTask*> selected = HVCDTask::getSelectedCoreDataTasks2(m_context, m_request.queryState);
    QList<HVCDTask*> ordered = HVCDTask::sortArrayOfTasksByViewPosition2(selected, m_context);
    // Equal sizes are taken to mean that the ordering reached every task. Otherwise the missing
    // ones are appended, since a task left out here would lose its time in the chart.
    if (ordered.size() != selected.size()) {
        const QSet<HVCDTask*> reached(ordered.cbegin(), ordered.cend());
        for (HVCDTask* task : selected)
            if (!reached.contains(task))
                ordered.append(task);
    }
    return ordered;
}

bool ChartTasks::counts(const HVCDTask* task) const
{
    const HVChartQueryState& state = m_request.queryState;
    if (state.selectionState == HVSelectionState::AllTasks)
        return task->numberOfVisibleInDataSelectionChildren2(state) == 0 && task->isVisibleInDataSelection();
    return !task->hasASelectedDescendantTask2(m_context, state);
}

QList<HVCDTask*> ChartTasks::counted(const QList<HVCDTask*>& candidates) const
{
    QList<HVCDTask*> result;
    for (HVCDTask* task : candidates)
        if (counts(task))
            result.append(task);
    return result;
}

QList<HVCDTask*> ChartTasks::sources(const HVCDTask* task) const
{
    if (!task->hasChildren())
        return {const_cast<HVCDTask*>(task)};
    QList<HVCDTask*> result;
    // The descent ends at the grandchildren: one is appended as it is, without asking whether it
    // has children.
    for (HVCDTask* child : task->getChildTasksConsideringArchiveState2(m_request.queryState)) {
        if (child->hasChildren())
            result.append(child->getChildTasksConsideringArchiveState2(m_request.queryState));
        else
            result.append(child);
    }
    return result;
}

QList<const HVCDTask*> ChartTasks::trees(const QList<HVCDTask*>& roots)
{
    QList<const HVCDTask*> result;
    QSet<const HVCDTask*> seen;
    // The set answers whether a task was met, the list keeps the order. A root listed twice, or
    // already met below an earlier root, adds nothing the second time.
    const auto take = [&](const HVCDTask* task) {
        if (!seen.contains(task)) {
            seen.insert(task);
            result.append(task);
        }
    };
    for (const HVCDTask* root : roots) {
        if (!root || seen.contains(root))
            continue;
        take(root);
        for (const HVCDTask* child : root->childTasks()) {
            take(child);
            for (const HVCDTask* grandchild : child->childTasks())
                take(grandchild);
        }
    }
    return result;
}

QList<HVCDTimingSet*> ChartTasks::fetchSets(qint64 first, qint64 last, bool allDays,
                                            const QList<const HVCDTask*>& tasks) const
{
    // Walking relationships pays only for few tasks and works only when no day filter is wanted,
    // as it yields the sets of every day. The other two reads ignore `tasks`, so the caller must
    // still drop sets of foreign tasks.
    if (allDays && tasks.size() <= kFewTasks) {
        QList<HVCDTimingSet*> sets;
        for (const HVCDTask* task : tasks)
            sets.append(task->timingSets());
        return sets;
    }
    if (allDays)
        return m_context->fetch<HVCDTimingSet>(HVEntity::TimingSet);
    // Only the rows of those days are read, unless the context has read every set before.
    const RowFilter days = RowFilter().between(QStringLiteral("absDay"), first, last);
    QList<HVCDTimingSet*> sets;
    for (ManagedObject* object : m_context->fetchRows(FetchRequest(HVEntity::TimingSet), days))
        sets.append(static_cast<HVCDTimingSet*>(object));
    return sets;
}

void ChartTasks::forEachTimingSet(const QList<HVCDTask*>& counted, qint64 first, qint64 last, const AddSet& add,
                                  ChartDaySpan* span, const QList<HVCDTask*>& spanRoots)
{
    // Each task whose sets count, with the counted tasks they count for; and every task
    // whose sets are visited, in the order met.
    QHash<const HVCDTask*, QVarLengthArray<qint32, 1>> owners;
    QList<const HVCDTask*> visited;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        for (HVCDTask* source : sources(counted.at(i))) {
            QList<HVCDTask*> sameUUID;
            // A task without a uuid counts for itself alone; it is not looked up by a null value,
            // which other tasks could share.
            if (!source->uuid().isNull())
                sameUUID = m_context->fetch<HVCDTask>(HVEntity::Task, pred::key("uuid") == source->uuid());
            else
                sameUUID = {source};
            for (const HVCDTask* owner : sameUUID) {
                const auto it = owners.find(owner);
                if (it == owners.end()) {
                    owners.insert(owner, {qint32(i)});
                    visited.append(owner);
                } else if (it->last() != qint32(i)) {
                    it->append(qint32(i));
                }
            }
        }
    }
    const QList<const HVCDTask*> spanList = span ? trees(spanRoots) : QList<const HVCDTask*>();
    const QSet<const HVCDTask*> spanTasks(spanList.cbegin(), spanList.cend());
    // These tasks have no owner entry: their sets are visited for their day only and never reach
    // `add`.
    for (const HVCDTask* task : spanList)
        if (!owners.contains(task))
            visited.append(task);
    if (visited.isEmpty())
        return;

    // A span needs days outside `first` to `last` too, so it forces the read of all days. Without
    // one, a range from 0 to 99999999 also counts as all days and spares the filter.
    const bool allDays = span || (first <= HVDateRange::kAllTimeStart && last >= HVDateRange::kAllTimeEnd);
    for (const HVCDTimingSet* set : fetchSets(first, last, allDays, visited)) {
        const HVCDTask* task = set->task();
        if (!task)
            continue;
        const qint64 day = set->absDay();
        // Must come before the range test, or the span could never reach beyond the range asked
        // for.
        if (span && spanTasks.contains(task))
            span->add(day);
        if (day < first || day > last)
            continue;
        const auto it = owners.constFind(task);
        if (it == owners.constEnd())
            continue;
        const double seconds = m_rounded ? set->durationWithRounding() : set->duration();
        // Tested after the day and owner checks, so only sets that would have been charted are
        // tallied, each once per pass even when it counts for several tasks.
        if (!addsToChart(seconds)) {
            ++m_ignored;
            continue;
        }
        for (qint32 i : *it)
            add(i, day, seconds);
    }
}

HVDayRange ChartTasks::rangeOf(const ChartDaySpan& span) const
{
    // Sets on days 0 and 500 give first = 0, which is not usable, so the result is today alone and
    // not 0 to 500.
    return span.usable() ? HVDayRange{span.first, span.last} : HVDayRange{m_request.today, m_request.today};
}

ChartTasks::ChartedDays ChartTasks::recordsOfChartedDays()
{
    const QList<HVCDTask*> candidates = this->candidates();
    ChartedDays charted;
    charted.counted = counted(candidates);
    std::vector<Record>& records = charted.records;
    const auto keep = [&](qsizetype i, qint64 day, double seconds) {
        records.push_back({qint32(i), qint32(day), seconds});
    };
    if (!m_request.chartsSpanOfData()) {
        forEachTimingSet(charted.counted, m_request.startDay, m_request.endDay, keep);
        charted.days = {m_request.startDay, m_request.endDay};
        return charted;
    }
    ChartDaySpan span;
    // The charted days are known only once the pass has ended, so it keeps the records of all days
    // and they are trimmed afterwards. This avoids a second pass.
    forEachTimingSet(charted.counted, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), keep,
                     &span, candidates);
    // When the span is not usable this is today alone, and the trim then removes the records of
    // every other day.
    const HVDayRange days = charted.days = rangeOf(span);
    // Sets of a task sharing a source's uuid outside the candidates' trees may lie beyond.
    std::erase_if(records, [&](const Record& r) { return r.day < days.earliest || r.day > days.latest; });
    return charted;
}

HVDayRange ChartTasks::daySpan(const QList<HVCDTask*>& roots)
{
    ChartDaySpan span;
    // Both conditions are needed: a parent context may hold changes that the store lacks, just as
    // this one may.
    if (!m_context->parentContext() && !m_context->hasChanges()) {
        // What the context would read is what the store holds: the store takes the first
        // and last day without reading a set (a failed read counts as no data).
        const QList<const HVCDTask*> tasks = trees(roots);
        const QList<const ManagedObject*> owners(tasks.cbegin(), tasks.cend());
        if (const auto days = m_context->storeRange(HVEntity::TimingSet, QStringLiteral("absDay"),
                                                    QStringLiteral("task"), owners)) {
            // The two ends suffice, as the span keeps only the smallest and largest day. Without a
            // value it stays empty and rangeOf() gives today.
            span.add(days->min);
            span.add(days->max);
        }
        return rangeOf(span);
    }
    // With no counted tasks nothing has an owner, so the callback is never called and the tally of
    // ignored sets stays as it was.
    forEachTimingSet({}, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                     [](qsizetype, qint64, double) {}, &span, roots);
    return rangeOf(span);
}

bool ChartTasks::roundsTimesOfAny(const QList<HVCDTask*>& tasks) const
{
    // Only the application's switch is asked here, not the chart's own, so this can be true while
    // durations are added unrounded.
    if (!m_request.queryState.roundingEnabled)
        return false;
    for (const HVCDTask* task : tasks)
        if (task->thisTaskOrAnyDescendantRoundsTimes())
            return true;
    return false;
}

void ChartTasks::done(const char* chart) const
{
    // Shared by all charts and atomic because computations run on workers. The tally is tested
    // first, so a chart with nothing ignored does not use up the single message.
    static std::atomic<bool> logged{false};
    if (m_ignored > 0 && !logged.exchange(true))
        qWarning().noquote() << QStringLiteral("The %1 left out %2 timing set(s) whose duration is negative or not a "
                                               "number (further ones are not logged).")
                                    .arg(QLatin1String(chart))
                                    .arg(m_ignored);
}
