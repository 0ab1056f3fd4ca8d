// The bar chart's columns and stacks.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

#include "util/Calendar.h"
#include "util/ColorHoravant.h"

#include <vector>

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The column of a day: days from the first day, or weeks, months, years from the first
// day's. Day number 0 (1970-01-01) was a Thursday, so adding (5 - first weekday) mod 7
// before dividing by 7 makes the week change on the first weekday.
class ColumnRule
{
public:
    ColumnRule(ChartPeriod period, HVDate first, int firstWeekday) : m_period(period)
    {
        const int weekday = firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 1;
        m_weekOffset = (5 - weekday + 7) % 7;
        m_first = bucket(first);
    }
    qint64 column(HVDate day) const { return bucket(day) - m_first; }

private:
    qint64 bucket(HVDate day) const
    {
        if (m_period == ChartPeriod::Daily)
            return day;
        if (m_period == ChartPeriod::Weekly)
            return floorDiv(day + m_weekOffset, 7);
        qint64 year = 0;
        int month = 0;
        int dayOfMonth = 0;
        Calendar::civilFromDays(day, year, month, dayOfMonth);
        return m_period == ChartPeriod::Monthly ? year * 12 + month : year;
    }

    ChartPeriod m_period;
    int m_weekOffset = 0;
    qint64 m_first = 0;
};

struct Record
{
    qint32 column;
    qint32 stack;
    double seconds;
};

// The records sorted by column (stably: each column's stacks stay in stack order) into
// the result's compact columns.
void fillColumns(BarChartData& data, qsizetype columns, double firstX, const std::vector<Record>& records)
{
    std::vector<qint32> start(size_t(columns) + 1, 0);
    for (const Record& r : records)
        ++start[size_t(r.column) + 1];
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<qint32> order(records.size());
    std::vector<qint32> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < records.size(); ++i)
        order[size_t(next[size_t(records[i].column)]++)] = qint32(i);

    data.setColumns(columns, firstX);
    data.reserveEntries(qsizetype(records.size()));
    for (qsizetype c = 0; c < columns; ++c) {
        data.beginColumn(c);
        for (qint32 i = start[size_t(c)]; i < start[size_t(c) + 1]; ++i) {
            const Record& r = records[size_t(order[size_t(i)])];
            data.add(r.stack, r.seconds);
        }
    }
    data.endColumns();
}

} // namespace

namespace ChartComputations {

BarChartData getBarChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    const QList<HVCDTask*> candidates = tasks.candidates();
    const HVDayRange days = chartedDays(candidates, context, request);
    const ColumnRule rule(request.period, days.earliest, request.calendar.firstWeekday());
    const qsizetype columns = rule.column(days.latest) + 1;

    BarChartData data;
    data.period = request.period;
    data.earliestHVDate = days.earliest;
    data.taskColors.reserve(candidates.size());
    data.taskUUIDs.reserve(candidates.size());
    std::vector<Record> records;
    qint32 stack = 0;
    for (const HVCDTask* task : candidates) {
        if (!tasks.counts(task))
            continue;
        tasks.noteRounding(task);
        bool hasSets = false;
        tasks.forEachTimingSet(task, days.earliest, days.latest, [&](const HVCDTimingSet* set, double seconds) {
            const qint64 column = rule.column(set->absDay());
            if (column < 0 || column >= columns)
                return; // outside the fetched days: cannot happen
            hasSets = true;
            records.push_back({qint32(column), stack, seconds});
            data.totalTime += seconds;
            if (seconds > 0)
                data.dataAvailable = true;
        });
        if (!hasSets)
            continue;
        data.taskColors.append(ColorHoravant::colorFromInt2(task->taskColor()));
        data.taskUUIDs.append(task->uuid());
        ++stack;
    }
    fillColumns(data, columns, request.period == ChartPeriod::Daily ? double(days.earliest) : 0.0, records);
    data.hasRoundedTimes = tasks.hasRoundedTimes();
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("bar chart");
    return data;
}

} // namespace ChartComputations
