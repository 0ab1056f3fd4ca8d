// What the date picker's month list draws from, as one immutable value: the first and last
// day with time of the considered tasks, the number of the first month, and for each day the
// tasks with time on it (their uuid and colour).
//
// The per-day table is compact: one list of task entries, and for each day with data (only
// those) a short list of indexes into it, kept sorted by day. Months and days without data
// cost nothing, so a span of thousands of years costs what its days with time cost. Every
// look-up is bounds-checked: a month or day outside the table answers no entries.
//
// Made whole on a worker thread, then only read (from any thread). The builder and the
// day's entries are this value's plain data and stay with it.
#pragma once

#include "model/queries/HVDayRange.h"
#include "util/dates/HVDate.h"

#include <QDate>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class DatePickerSnapshot
{
public:
    // The entries of one day, in the order the tasks were given.
    class DayEntries
    {
    public:
        DayEntries() = default;
        DayEntries(const std::vector<HVTaskDayDot>* entries, std::span<const quint32> indexes)
            : m_entries(entries), m_indexes(indexes)
        {
        }
        qsizetype size() const { return qsizetype(m_indexes.size()); }
        bool isEmpty() const { return m_indexes.empty(); }
        const HVTaskDayDot& at(qsizetype i) const { return (*m_entries)[m_indexes[size_t(i)]]; }

    private:
        const std::vector<HVTaskDayDot>* m_entries = nullptr;
        std::span<const quint32> m_indexes;
    };

    // Collects the days of each entry, then makes the snapshot.
    class Builder
    {
    public:
        // An entry (a task); returns its index.
        quint32 addEntry(HVTaskDayDot entry);
        // `entry` has time on day `dayIndex` (0 to 30) of month `monthIndex` (from the
        // span's first month). Days out of those bounds are left out.
        void addDay(qint64 monthIndex, int dayIndex, quint32 entry);
        std::shared_ptr<const DatePickerSnapshot> build(HVDayRange span, quint64 generation);

    private:
        std::vector<HVTaskDayDot> m_entries;
        std::vector<std::pair<qint64, quint32>> m_days; // (day key, entry)
    };

    // The empty snapshot of a picker that has not fetched yet (no months).
    DatePickerSnapshot() = default;

    // [first day, last day] as year*10000 + month*100 + day.
    HVDayRange earliestAndLatestHVYearMonthDayOfSelectedTasks() const { return m_span; }
    // year*12 + month of the span's first day (truncating division of the packed day).
    qint64 absoluteNumberOfEarliestMonth() const { return m_absoluteNumberOfEarliestMonth; }
    // Months of the table (0 for the empty snapshot, and for a span whose end is before its
    // start).
    qint64 numberOfMonths() const { return m_numberOfMonths; }
    // The number of the refetch that made it (0 for the empty snapshot).
    quint64 generation() const { return m_generation; }
    // The span's days as QDates (invalid for the empty snapshot or a packed day that names none).
    QDate earliestDate() const;
    QDate latestDate() const;

    DayEntries entriesForDay(qint64 monthIndex, int dayIndex) const;
    // The entries of a calendar day (month 1-12, day 1-31).
    DayEntries entriesForDate(qint64 year, qint64 month, qint64 day) const;
    bool monthIsInTable(qint64 year, qint64 month) const;

    // A copy carrying another number (the same data found by a later refetch).
    std::shared_ptr<const DatePickerSnapshot> renumbered(quint64 generation) const;

    // Bytes held by the table (entries, days and indexes).
    size_t memoryUsage() const;

    static qint64 absoluteMonth(qint64 yearMonthDay) { return (yearMonthDay / 10000) * 12 + (yearMonthDay % 10000) / 100; }

private:
    static qint64 dayKey(qint64 monthIndex, int dayIndex) { return monthIndex * 32 + dayIndex; }

    HVDayRange m_span;
    qint64 m_absoluteNumberOfEarliestMonth = 0;
    qint64 m_numberOfMonths = 0;
    quint64 m_generation = 0;
    std::vector<HVTaskDayDot> m_entries;
    std::vector<qint64> m_dayKeys;   // sorted
    std::vector<quint32> m_offsets;  // m_dayKeys.size() + 1 offsets into m_indexes
    std::vector<quint32> m_indexes;
};
