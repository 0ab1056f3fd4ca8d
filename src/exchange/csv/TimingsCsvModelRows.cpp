/*
 * Turns timings and daily timing sets into the rows and durations of the CSV export. The public
 * read fills a whole row, row wraps it, and durations gives the numbers alone; they all end in the
 * private read, which tells a timing from a set by dynamic_cast. Two caches sit behind these const
 * methods: m_tasks holds what was asked of each task, and m_kept holds the durations of timings
 * that have ended. The public read and durations both fill m_kept, but only durations answers from
 * it. The caches are mutable and unlocked, so calls must stay on one thread.
 */
#include "exchange/csv/TimingsCsvModelRows.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVRounding.h"
#include "model/timings/HVTimingSetOrTiming.h"

#include <QSet>

namespace {

// The limit is inclusive: 100 gives false, 101 gives true. This only decides taskRounds;
// roundDuration is handed the raw value either way.
bool rounds(qint16 rounding)
{
    return rounding >= 101;
}

} // namespace

TimingsCsvModelRows::TimingsCsvModelRows(QList<HVTimingSetOrTiming*> rows, Date now)
    : m_rows(std::move(rows)), m_now(now)
{
}

// The reference points into m_tasks, and the next insertion may move it, so callers copy what they
// need before asking for another task. A null task is cached like the others, with empty names and
// rounding 0.
const TimingsCsvModelRows::TaskValues& TimingsCsvModelRows::taskValues(HVCDTask* task) const
{
    auto it = m_tasks.constFind(task);
    if (it != m_tasks.constEnd())
        return *it;
    TaskValues values;
    if (task) {
        values.names = task->getArrayOfTaskNameComponents_fullLength();
        values.fullName = task->getFullTaskNameForExport();
        // A null description leaves the optional unset, while an empty but non-null one is stored
        // as a value.
        const QString description = task->taskDescription();
        if (!description.isNull())
            values.description = description;
        values.rounding = task->getProperRounding();
    }
    return *m_tasks.insert(task, values);
}

// A null item, or one that is neither a timing nor a set, returns default durations and leaves
// *running untouched, so callers must initialise it.
TimingsCsvDurations TimingsCsvModelRows::read(HVTimingSetOrTiming* item, Date* start, Date* end, bool* running) const
{
    TimingsCsvDurations d;
    if (!item)
        return d;
    if (auto* timing = dynamic_cast<HVCDTiming*>(item)) {
        const qint16 rounding = taskValues(timing->task()).rounding;
        d.taskRounds = rounds(rounding);
        const std::optional<Date> startDate = timing->startDate();
        const std::optional<Date> endDate = timing->endDate();
        // A missing end and an end equal to the reference date both count as running. The other
        // branch therefore has an end it can dereference.
        const bool runs = endDate.value_or(Date::referenceDate()) == Date::referenceDate();
        if (running)
            *running = runs;
        if (runs) {
            // A start 30 seconds after now would give -30 and is raised to 0; a missing start
            // falls back to now, which also gives 0.
            const double seconds = qMax(0.0, m_now.timeIntervalSinceDate(startDate.value_or(m_now)));
            d.duration = seconds;
            d.withRounding = HVRounding::roundDuration(seconds, rounding);
        } else {
            // As the timing's duration and its rounded duration compute them.
            d.duration = startDate ? endDate->timeIntervalSinceDate(*startDate) : 0.0;
            d.withRounding = HVRounding::roundDuration(d.duration, rounding);
        }
        // Only a set has a separate value here; for a single timing both rounded fields hold the
        // same number.
        d.withRoundingAfter = d.withRounding;
        if (start)
            *start = startDate.value_or(Date::referenceDate());
        if (end)
            *end = runs ? m_now : endDate.value_or(Date::referenceDate());
    } else if (auto* set = dynamic_cast<HVCDTimingSet*>(item)) {
        // A day's sum may hold a running timing: read again each time.
        if (running)
            *running = true;
        d.taskRounds = rounds(taskValues(set->task()).rounding);
        d.duration = set->duration();
        d.withRounding = set->durationWithRounding();
        d.withRoundingAfter = set->durationWithRoundingAfter();
    }
    return d;
}

void TimingsCsvModelRows::read(qsizetype index, TimingsCsvRow& row, TimingsCsvDurations& durations) const
{
    row = TimingsCsvRow();
    durations = TimingsCsvDurations();
    // value() returns null for an index out of range, so the row and durations stay at the
    // defaults set above.
    HVTimingSetOrTiming* item = m_rows.value(index);
    if (!item)
        return;
    if (HVCDTask* task = item->task()) {
        const TaskValues& values = taskValues(task);
        row.taskNames = values.names;
        row.fullTaskName = values.fullName;
        row.taskDescription = values.description;
    }
    row.note = item->note();
    if (auto* timing = dynamic_cast<HVCDTiming*>(item)) {
        row.timezone = timing->timezone();
        bool running = false;
        durations = read(item, &row.start, &row.end, &running);
        // The rounded end follows from the start, not from the real end: a start at 9:00 with 900
        // rounded seconds gives 9:15.
        row.roundedEnd = row.start.addingTimeInterval(durations.withRounding);
        // A running timing must not be kept, or its durations would ignore a later setNow.
        if (!running)
            keep(index, durations);
    } else {
        durations = read(item, nullptr, nullptr);
        if (auto* set = dynamic_cast<HVCDTimingSet*>(item)) {
            row.isTimingSet = true;
            row.day = set->day();
        }
    }
}

TimingsCsvRow TimingsCsvModelRows::row(qsizetype index) const
{
    TimingsCsvRow row;
    TimingsCsvDurations durations;
    read(index, row, durations);
    return row;
}

TimingsCsvDurations TimingsCsvModelRows::durations(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    // m_kept is either empty or has one entry for each row, so the range check above covers this
    // access too.
    if (!m_kept.empty() && m_kept[size_t(index)].known)
        return m_kept[size_t(index)].durations;
    bool running = false;
    const TimingsCsvDurations d = read(m_rows[index], nullptr, nullptr, &running);
    if (!running)
        keep(index, d);
    return d;
}

void TimingsCsvModelRows::keep(qsizetype index, const TimingsCsvDurations& durations) const
{
    if (m_kept.empty())
        m_kept.resize(size_t(m_rows.size()));
    m_kept[size_t(index)] = {durations, true};
}

// Asks the tasks directly instead of through taskValues, which would also fetch names and
// descriptions. Each distinct task is asked at most once, and the first that rounds ends the
// search.
bool TimingsCsvModelRows::anyTaskRounds() const
{
    QSet<HVCDTask*> seen;
    for (HVTimingSetOrTiming* item : m_rows) {
        HVCDTask* task = item ? item->task() : nullptr;
        if (!task || seen.contains(task))
            continue;
        seen.insert(task);
        if (rounds(task->getProperRounding()))
            return true;
    }
    return false;
}
