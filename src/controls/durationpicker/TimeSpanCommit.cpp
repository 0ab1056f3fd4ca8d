/*
 * Takes the values left in the pickers to the stored timing. The checks run from cheap refusals to
 * a comparison with the stored dates, and the undo group is opened only after the last of them. A
 * day edit is first converted by TimeSpanEditRules::commitDay; time edits are taken as they stand.
 */
#include "controls/durationpicker/TimeSpanCommit.h"

#include "controls/durationpicker/HVDurationPickerCommit.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

TimeSpanCommit::Result TimeSpanCommit::store(HVCDTiming* timing, TimeSpanField field, const TimeSpanValues& pickers,
                                             bool wasRunning, const TimeSpanEditSettings& settings)
{
    if (!timing || !timing->isValid() || timing->isDeleted())
        return Result::Dropped;
    HVManagedObjectContext* context = hvContextOf(timing);
    const std::optional<Date> start = timing->startDate();
    if (!context || !start)
        return Result::Dropped;
    const bool running = timing->running();
    // Stopped meanwhile: the stop wins.
    if (wasRunning && !running)
        return Result::Dropped;
    // A running timing may have no end; the reference date then serves only in comparisons, since
    // its end is not written.
    const Date end = timing->endDate().value_or(Date::referenceDate());

    Date newStart = *start;
    Date newEnd = end;
    if (field == TimeSpanField::Day) {
        if (pickers.day.timeIntervalSinceReferenceDate() == start->timeIntervalSinceReferenceDate())
            return Result::Unchanged;
        TimeSpanEditSettings s = settings;
        // The timing's present state overrides whatever the caller's settings say.
        s.running = running;
        const TimeSpanValues moved = TimeSpanEditRules::commitDay(pickers.day, pickers, *start, end, s);
        newStart = moved.start;
        newEnd = running ? end : moved.end;
        // A different day value can still lead back to the stored dates, so the result is compared
        // as well.
        if (newStart.timeIntervalSinceReferenceDate() == start->timeIntervalSinceReferenceDate()
            && newEnd.timeIntervalSinceReferenceDate() == end.timeIntervalSinceReferenceDate())
            return Result::Unchanged;
    } else {
        if (!TimeSpanEditRules::timesChanged(pickers.start, pickers.end, running, *start, end))
            return Result::Unchanged;
        newStart = pickers.start;
        newEnd = running ? end : pickers.end;
    }
    // A finished timing of zero length passes; only an end before the start is turned away.
    if (!running && newEnd.timeIntervalSinceDate(newStart) < 0)
        return Result::Unchanged;
    HVNamedUndoGroup group(context, QString::fromLatin1(kModifyTimingActionName));
    timing->setStartDate(newStart);
    if (!running)
        timing->setEndDate(newEnd);
    // The sets are recalculated after the new dates are in and before the save, so the save
    // includes their totals.
    for (HVCDTimingSet* set : timing->timingSets())
        set->recalculateDuration();
    context->saveThroughDelegate();
    return Result::Stored;
}
