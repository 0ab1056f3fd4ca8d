/*
 * Builds and reads a compact table from days to task entries. The builder collects (day key,
 * entry) pairs in any order, and build() sorts them into three arrays: the distinct keys, where
 * each key's run starts, and the entry indexes themselves. A look-up turns a date into a month
 * index and a key, finds the key by binary search and returns a view of its run. That view points
 * into the snapshot, which must outlive it.
 */
#include "datepicker/state/DatePickerSnapshot.h"

#include <algorithm>

namespace {

QDate dateOf(HVYearMonthDay ymd)
{
    const YearMonthDayFields f = YearMonthDayFields::split(ymd);
    return QDate(f.year, f.month, f.day);
}

} // namespace

quint32 DatePickerSnapshot::Builder::addEntry(HVTaskDayDot entry)
{
    m_entries.push_back(std::move(entry));
    return quint32(m_entries.size() - 1);
}

void DatePickerSnapshot::Builder::addDay(qint64 monthIndex, int dayIndex, quint32 entry)
{
    // The entry must have been added before its days. A month past the span's end cannot be known
    // yet, so build() drops those.
    if (monthIndex < 0 || dayIndex < 0 || dayIndex > 30 || entry >= m_entries.size())
        return;
    m_days.emplace_back(dayKey(monthIndex, dayIndex), entry);
}

std::shared_ptr<const DatePickerSnapshot> DatePickerSnapshot::Builder::build(HVDayRange span, quint64 generation)
{
    auto snapshot = std::make_shared<DatePickerSnapshot>();
    snapshot->m_span = span;
    snapshot->m_absoluteNumberOfEarliestMonth = absoluteMonth(span.earliest);
    // Packed days from 20231105 to 20240210 are months 24287 and 24290, so 4 months; an inverted
    // span gives 0.
    snapshot->m_numberOfMonths = std::max<qint64>(0, absoluteMonth(span.latest) - absoluteMonth(span.earliest) + 1);
    snapshot->m_generation = generation;
    // The first key after the table. With no months it is 0, which removes every day.
    const qint64 lastKey = dayKey(snapshot->m_numberOfMonths, 0);
    std::erase_if(m_days, [&](const auto& d) { return d.first >= lastKey; });
    // Stable: a day keeps its entries in the order the tasks were given.
    std::stable_sort(m_days.begin(), m_days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    snapshot->m_indexes.reserve(m_days.size());
    // Pairs (5,0), (5,1), (9,0) give keys 5 and 9, offsets 0 and 2, and indexes 0, 1, 0.
    for (const auto& [key, entry] : m_days) {
        if (snapshot->m_dayKeys.empty() || snapshot->m_dayKeys.back() != key) {
            snapshot->m_dayKeys.push_back(key);
            snapshot->m_offsets.push_back(quint32(snapshot->m_indexes.size()));
        }
        snapshot->m_indexes.push_back(entry);
    }
    // The closing offset, 3 in that example, lets entriesForDay read m_offsets[i + 1] for the last
    // day too.
    snapshot->m_offsets.push_back(quint32(snapshot->m_indexes.size()));
    snapshot->m_entries = std::move(m_entries);
    snapshot->m_dayKeys.shrink_to_fit();
    snapshot->m_offsets.shrink_to_fit();
    m_entries.clear();
    m_days.clear();
    m_days.shrink_to_fit();
    return snapshot;
}

// Generation 0 stands for the empty snapshot, whose span names no day.
QDate DatePickerSnapshot::earliestDate() const { return m_generation ? dateOf(HVYearMonthDay(m_span.earliest)) : QDate(); }
QDate DatePickerSnapshot::latestDate() const { return m_generation ? dateOf(HVYearMonthDay(m_span.latest)) : QDate(); }

DatePickerSnapshot::DayEntries DatePickerSnapshot::entriesForDay(qint64 monthIndex, int dayIndex) const
{
    if (monthIndex < 0 || monthIndex >= m_numberOfMonths || dayIndex < 0 || dayIndex > 30)
        return {};
    const qint64 key = dayKey(monthIndex, dayIndex);
    const auto it = std::lower_bound(m_dayKeys.begin(), m_dayKeys.end(), key);
    if (it == m_dayKeys.end() || *it != key)
        return {};
    const size_t i = size_t(it - m_dayKeys.begin());
    return DayEntries(&m_entries, std::span<const quint32>(m_indexes).subspan(m_offsets[i], m_offsets[i + 1] - m_offsets[i]));
}

DatePickerSnapshot::DayEntries DatePickerSnapshot::entriesForDate(qint64 year, qint64 month, qint64 day) const
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    // For a span starting in March 2024 (24291), May 5 2024 becomes month index 2 and day index 4,
    // key 68.
    return entriesForDay(year * 12 + month - m_absoluteNumberOfEarliestMonth, int(day - 1));
}

bool DatePickerSnapshot::monthIsInTable(qint64 year, qint64 month) const
{
    const qint64 m = year * 12 + month - m_absoluteNumberOfEarliestMonth;
    return m >= 0 && m < m_numberOfMonths;
}

std::shared_ptr<const DatePickerSnapshot> DatePickerSnapshot::renumbered(quint64 generation) const
{
    // Copies the vectors too, so views taken from the original still depend on the original.
    auto copy = std::make_shared<DatePickerSnapshot>(*this);
    copy->m_generation = generation;
    return copy;
}

size_t DatePickerSnapshot::memoryUsage() const
{
    // Capacities are counted, not sizes, since reserved space is held as well.
    size_t bytes = sizeof(*this) + m_dayKeys.capacity() * sizeof(qint64) + m_offsets.capacity() * sizeof(quint32)
                   + m_indexes.capacity() * sizeof(quint32) + m_entries.capacity() * sizeof(HVTaskDayDot);
    for (const HVTaskDayDot& e : m_entries)
        bytes += size_t(e.taskID.capacity()) * sizeof(QChar);
    return bytes;
}
