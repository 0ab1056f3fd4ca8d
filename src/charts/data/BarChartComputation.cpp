// The bar chart's columns and stacks.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

#include "util/colours/ColorHoravant.h"
#include "util/dates/Calendar.h"

#include <vector>

namespace {

// Rounds down, where C++ division truncates toward zero: for -3 and 7, q is 0 with remainder -3,
// so the result is -1. Without this, days just before and just after 1970-01-01 would share a week
// number.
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
        // With first weekday 2 the offset is (5 - 2 + 7) % 7 = 3: day 3 gives 6 / 7 = 0 and day 4
        // gives 7 / 7 = 1, so the week changes on day 4, a Monday. A weekday outside 1 to 7 counts
        // as 1.
        m_weekOffset = (5 - weekday + 7) % 7;
        // Must follow the offset, which bucket() reads for weeks.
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
        // Twelve numbers per year keep neighbouring months one apart across New Year: December
        // 2023 is 2023 * 12 + 12 = 24288, January 2024 is 24289.
        return m_period == ChartPeriod::Monthly ? year * 12 + month : year;
    }

    ChartPeriod m_period;
    int m_weekOffset = 0;
    qint64 m_first = 0;
};

struct Entry
{
    qint32 column;
    qint32 stack;
    double seconds;
};

// The entries sorted by column, each column's by stack (two stable counting sorts), into
// the result's compact columns.
void fillColumns(BarChartData& data, qsizetype columns, qint32 stacks, double firstX, const std::vector<Entry>& entries)
{
    // Counts each key one slot up, so the running sums leave in start[k] the first position for
    // key k. Keys 1, 0, 1 give starts 0, 1, 3 and the order 1, 0, 2; equal keys keep their
    // incoming order. Every key must lie in 0 to buckets - 1, as it indexes start unchecked.
    const auto countingSort = [&](const std::vector<qint32>& order, qsizetype buckets, auto keyOf) {
        std::vector<qint32> start(size_t(buckets) + 1, 0);
        for (const Entry& e : entries)
            ++start[size_t(keyOf(e)) + 1];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<qint32> sorted(order.size());
        for (qint32 i : order)
            sorted[size_t(start[size_t(keyOf(entries[size_t(i)]))]++)] = i;
        return sorted;
    };
    std::vector<qint32> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32(i);
    // The less significant key goes first: the stable sort by column then keeps the stacks
    // ascending within each column. add() relies on this, since it merges a value only with the
    // entry just before it.
    order = countingSort(order, stacks, [](const Entry& e) { return e.stack; });
    order = countingSort(order, columns, [](const Entry& e) { return e.column; });

    data.setColumns(columns, firstX);
    data.reserveEntries(qsizetype(entries.size()));
    qint32 column = -1;
    for (qint32 i : order) {
        const Entry& e = entries[size_t(i)];
        if (e.column != column) {
            column = e.column;
            data.beginColumn(column);
        }
        data.add(e.stack, e.seconds);
    }
    data.endColumns();
}

} // namespace

namespace ChartComputations {

BarChartData getBarChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    const ChartTasks::ChartedDays charted = tasks.recordsOfChartedDays();
    const QList<HVCDTask*>& counted = charted.counted;
    const std::vector<ChartTasks::Record>& records = charted.records;
    const HVDayRange& days = charted.days;
    const ColumnRule rule(request.period, days.earliest, request.calendar.firstWeekday());
    // Both end days are charted, so a range within one bucket still gives one column.
    const qsizetype columns = rule.column(days.latest) + 1;

    BarChartData data;
    data.period = request.period;
    data.earliestHVDate = days.earliest;
    // A counted task with a set on the charted days is a stack, numbered in tree order.
    std::vector<qint32> stackOf(size_t(counted.size()), -1);
    for (const ChartTasks::Record& r : records)
        stackOf[size_t(r.task)] = 0;
    // Numbering walks the counted tasks, not the records, so the order of the records doesn't
    // matter. With tasks A, B, C and records of C then A, A becomes stack 0, C becomes 1, and B
    // stays at -1 without a colour or uuid.
    qint32 stacks = 0;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        if (stackOf[size_t(i)] < 0)
            continue;
        stackOf[size_t(i)] = stacks++;
        data.taskColors.append(ColorHoravant::colorFromInt2(counted.at(i)->taskColor()));
        data.taskUUIDs.append(counted.at(i)->uuid());
    }
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (const ChartTasks::Record& r : records) {
        // The stack is never -1 here, because the first pass marked the task of every record.
        entries.push_back({qint32(rule.column(r.day)), stackOf[size_t(r.task)], r.seconds});
        data.totalTime += r.seconds;
        // A record of 0 seconds still has its stack and entry, but doesn't alone make data
        // available.
        if (r.seconds > 0)
            data.dataAvailable = true;
    }
    fillColumns(data, columns, stacks, request.period == ChartPeriod::Daily ? double(days.earliest) : 0.0, entries);
    data.hasRoundedTimes = tasks.roundsTimesOfAny(counted);
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("bar chart");
    return data;
}

} // namespace ChartComputations
