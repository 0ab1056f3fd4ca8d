// Timers left running by a run that did not end normally (a crash, a forced quit, a power
// loss), looked at once by the launch, on the main context, right after the repair pass has
// started. Without "HVDidQuit" (the last run did not quit properly) and with the Gregorian
// calendar, running timings are stopped now with the user's consent, or deleted without a
// question when their age lies outside the recoverable window (more than 10 seconds and
// less than 7 days). Every change runs with undo registration off and is saved at once
// through the application delegate, so the refresh pass follows the new number of running
// timings; nothing here can be undone. Main thread only.
#pragma once

#include "platform/Alerts.h"

#include <QString>

class AppDelegate;

class CrashRecovery
{
public:
    enum class Outcome {
        NothingRunning,
        QuitProperly,        // "HVDidQuit" was set: the timings run on
        CalendarLocked,      // not the Gregorian calendar: nothing is touched
        DeletedStale,        // stale timings deleted without a question
        LeftWithoutTask,     // one recoverable timing without a task: left running
        Recovered,           // the user chose to add the timing(s)
        Cancelled,           // the user chose to keep them running
    };

    // Bounds of a recoverable age, both excluded.
    static constexpr double kMinimumAge = 10.0;
    static constexpr double kMaximumAge = 604800.0; // 7 days

    static bool isRecoverable(double ageSeconds);

    // Looks at the running timings of the delegate's main context.
    static Outcome run(AppDelegate& delegate, bool gregorianCalendar);

    // The question for one recoverable timing of `taskName`, running for `ageSeconds`.
    static AlertRequest singleTimingAlert(const QString& taskName, double ageSeconds);
    // The question for several timings.
    static AlertRequest severalTimingsAlert();
};
