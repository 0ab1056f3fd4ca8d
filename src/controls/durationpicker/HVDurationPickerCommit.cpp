/*
 * Stores an edited duration by moving one end of the timing: the end of a finished one, the start
 * of a running one. Every test that can reject the edit comes before the undo group is opened, so
 * an unchanged duration leaves no undo step.
 */
#include "controls/durationpicker/HVDurationPickerCommit.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"

HVDurationPickerCommit::Result HVDurationPickerCommit::storeDuration(HVTimingSetOrTiming* record, double duration,
                                                                     double durationWhenEditingBegan)
{
    // The cast gives null for a null record as well as for a timing set.
    auto* timing = dynamic_cast<HVCDTiming*>(record);
    if (!timing || !timing->isValid() || timing->isDeleted())
        return Result::NotATiming;
    HVManagedObjectContext* context = hvContextOf(timing);
    if (!context)
        return Result::NotATiming;
    const std::optional<Date> start = timing->startDate();
    if (!start)
        return Result::Unchanged;

    if (!timing->running()) {
        const Date end = timing->endDate().value_or(Date::referenceDate());
        if (duration == end.timeIntervalSinceDate(*start))
            return Result::Unchanged;
        HVNamedUndoGroup group(context, QString::fromLatin1(kModifyTimingActionName));
        timing->setEndDate(start->addingTimeInterval(duration));
        // The sets' totals are brought up to date inside the group and before the save, so they
        // belong to the same step.
        for (HVCDTimingSet* set : timing->timingSets())
            set->recalculateDuration();
        context->saveThroughDelegate();
        return Result::Stored;
    }

    // A running timing's length grows with the clock, so the comparison is with the value
    // remembered when editing began.
    if (duration == durationWhenEditingBegan)
        return Result::Unchanged;
    HVNamedUndoGroup group(context, QString::fromLatin1(kModifyDurationOfRunningTimingActionName));
    // For example, 30 minutes entered at 10:00 moves the start to 9:30.
    timing->setStartDate(Clock::shared().now().addingTimeInterval(-duration));
    context->saveThroughDelegate();
    return Result::Stored;
}
