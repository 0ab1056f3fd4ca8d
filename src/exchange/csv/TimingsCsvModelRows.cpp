#include "exchange/csv/TimingsCsvModelRows.h"

#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"
#include "model/HVCDTimingSet.h"
#include "model/HVTimingSetOrTiming.h"

#include <QSet>

namespace {

bool rounds(const HVCDTask* task)
{
    return task && task->getProperRounding() >= 101;
}

} // namespace

TimingsCsvModelRows::TimingsCsvModelRows(QList<HVTimingSetOrTiming*> rows, Date now)
    : m_rows(std::move(rows)), m_now(now)
{
}

TimingsCsvRow TimingsCsvModelRows::row(qsizetype index) const
{
    TimingsCsvRow row;
    HVTimingSetOrTiming* item = m_rows.value(index);
    if (!item)
        return row;
    if (HVCDTask* task = item->task()) {
        row.taskNames = task->getArrayOfTaskNameComponents_fullLength();
        row.fullTaskName = task->getFullTaskNameForExport();
        const QString description = task->taskDescription();
        if (!description.isNull())
            row.taskDescription = description;
    }
    row.note = item->note();
    if (auto* timing = dynamic_cast<HVCDTiming*>(item)) {
        row.start = timing->startDate().value_or(Date::referenceDate());
        row.timezone = timing->timezone();
        const TimingsCsvDurations d = durations(index);
        row.end = timing->running() ? m_now : timing->endDate().value_or(Date::referenceDate());
        row.roundedEnd = row.start.addingTimeInterval(d.withRounding);
    } else if (auto* set = dynamic_cast<HVCDTimingSet*>(item)) {
        row.isTimingSet = true;
        row.day = set->day();
    }
    return row;
}

TimingsCsvDurations TimingsCsvModelRows::durations(qsizetype index) const
{
    TimingsCsvDurations d;
    HVTimingSetOrTiming* item = m_rows.value(index);
    if (!item)
        return d;
    d.taskRounds = rounds(item->task());
    if (auto* timing = dynamic_cast<HVCDTiming*>(item)) {
        if (timing->running()) {
            const double seconds = qMax(0.0, m_now.timeIntervalSinceDate(timing->startDate().value_or(m_now)));
            d.duration = seconds;
            d.withRounding = timing->getRoundedDurationFromDuration(seconds);
        } else {
            d.duration = timing->duration();
            d.withRounding = timing->durationWithRounding();
        }
        d.withRoundingAfter = d.withRounding;
    } else if (auto* set = dynamic_cast<HVCDTimingSet*>(item)) {
        d.duration = set->duration();
        d.withRounding = set->durationWithRounding();
        d.withRoundingAfter = set->durationWithRoundingAfter();
    }
    return d;
}

bool TimingsCsvModelRows::anyTaskRounds() const
{
    QSet<HVCDTask*> seen;
    for (HVTimingSetOrTiming* item : m_rows) {
        HVCDTask* task = item ? item->task() : nullptr;
        if (!task || seen.contains(task))
            continue;
        seen.insert(task);
        if (rounds(task))
            return true;
    }
    return false;
}
