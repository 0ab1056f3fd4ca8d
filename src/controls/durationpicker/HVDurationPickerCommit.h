// Writing an edited duration into a timing, as one undo step with its save: a finished
// timing's end moves to start + duration ("Modify Timing"), a running timing's start to
// now - duration ("Modify Duration of Running Timing"). The change goes through the
// timing's own context: its undo manager holds the group (nothing is grouped without
// one) and its delegate saves. Main thread, the context's thread.
#pragma once

#include <QString>

class HVTimingSetOrTiming;

inline constexpr char kModifyTimingActionName[] = "Modify Timing";
inline constexpr char kModifyDurationOfRunningTimingActionName[] = "Modify Duration of Running Timing";

class HVDurationPickerCommit
{
public:
    enum class Result {
        NotATiming, // no record, a deleted one, or a timing set: nothing stored
        Unchanged,  // the duration is what the timing has (or had when editing began)
        Stored,
    };

    // Stores `duration` (seconds) into `record` when it is a live timing with a start date.
    // A finished timing stores when `duration` differs from end - start; a running timing
    // when it differs from `durationWhenEditingBegan`.
    static Result storeDuration(HVTimingSetOrTiming* record, double duration, double durationWhenEditingBegan);
};
