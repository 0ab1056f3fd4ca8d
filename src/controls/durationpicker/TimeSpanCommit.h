// Writing a timing's edited day or times (TimeSpanEditRules' values as the pickers hold
// them when the edit ends) as one "Modify Timing" step with its save. Nothing is written,
// and no group opened, when the values equal the stored ones (times to the minute, the day
// exactly), when the timing was stopped while it was edited, or when the timing is gone
// (deleted while its picker had the focus). Main thread, the timing's context's thread.
#pragma once

#include "controls/durationpicker/TimeSpanEditRules.h"

class HVCDTiming;

class TimeSpanCommit
{
public:
    enum class Result { Dropped, Unchanged, Stored };

    // `wasRunning`: the timing ran when the edit began.
    static Result store(HVCDTiming* timing, TimeSpanField field, const TimeSpanValues& pickers, bool wasRunning,
                        const TimeSpanEditSettings& settings);
};
