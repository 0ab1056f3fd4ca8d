// The one place where timers start and stop. Every start, stop, toggle and switch, whatever
// asks for it (the panel, the status item, a hot key, a script, quitting, sleep, the crash
// recovery at launch), goes through the one controller the application delegate holds. It
// wraps the data model's timing operations in named undo groups, saves through the
// application delegate, keeps the 60-second tick running while timers run, and asks the
// add-note controller, a little later, whether to open the add-note panel. While the
// calendar lock holds it refuses every start and stop with the refusal sound.
//
// The tick (HVTimerControllerTick.cpp): every 60 seconds while a timer runs it moves running
// timings into the timing set of the day they have reached, checks the idle time against
// "HVIdleTime" and asks the idle-time panel when the user has been away longer, then posts
// "HVTimeUpdate". The overtime split cuts timings that ran longer than 96 hours.
//
// Time comes from Clock::shared(); delayed calls (the add-note requests, the tick) go to the
// Scheduler that was shared when the controller was made, which is also where the
// destructor cancels them. Main thread only, except startTimer and stopTimer, which move
// themselves to the main thread.
#pragma once

#include "model/services/HVDelegate.h"

#include "timer/IdleSource.h"
#include "timer/TimerAddNoteRequests.h"

#include <QList>
#include <QString>

#include <memory>

class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;
class Scheduler;
class TimerControllerHost;

class HVTimerControllerOSX final : public HVTimerControllerService
{
public:
    // What the callers want of the add-note panel after a start or stop (their codes 0-2).
    enum class AddNoteOverride : int {
        AsUsual = 0,     // ask as the add-note setting decides (types 2 and 3)
        ForcedNote = 1,  // the note is forced (types 5 and 6)
        NoNote = 2,      // ask nothing (quitting)
    };

    static constexpr double kTickInterval = 60.0;
    static constexpr double kAddNoteDelayAfterStart = 0.75;
    static constexpr double kAddNoteDelayAfterStop = 0.3;
    // A running timing longer than this is split.
    static constexpr double kOvertimeLimit = 345600.0;
    static inline const QString kOvertimeUUIDSuffix = QStringLiteral("-001");

    // `delegate`: the application delegate (main context, preferences record, save); held
    // weakly. `host`: the calendar lock, the panels and the in-place edit; not owned, may be
    // nullptr (no lock, no panels), must outlive the controller. `idleSource`: owned;
    // nullptr leaves idle detection off. When the main context holds running timings the
    // tick starts at once.
    HVTimerControllerOSX(HVDelegate* delegate, TimerControllerHost* host, std::unique_ptr<IdleSource> idleSource);
    // Cancels every delayed call still aimed at the controller (add-note requests, the tick).
    ~HVTimerControllerOSX() override;
    HVTimerControllerOSX(const HVTimerControllerOSX&) = delete;
    HVTimerControllerOSX& operator=(const HVTimerControllerOSX&) = delete;

    // ---- Starting and stopping ----------------------------------------------------------
    // Each returns true when something was started, stopped or deleted. A nil timing or
    // task, an empty list and anything while the calendar lock holds are refused with the
    // refusal sound; a request that finds nothing to do returns false silently.
    //
    // `saveContext` true: the operation opens its own named undo group and saves through
    // the delegate; false: it only changes the context and leaves both to its caller.

    // Stops now, add-note request as usual, modifier keys considered.
    bool stopTiming(HVCDTiming* timing, bool saveContext);
    bool stopTimings(const QList<HVCDTiming*>& timings, bool saveContext) override;
    bool toggleTask(HVCDTask* task, bool saveContext);

    // Stops one running timing `stopSecondsAgo` seconds before now ("Stop Timer"). A timing
    // that would end less than 10 s after its start is deleted (still true, and no add-note
    // request); else the add-note panel is asked 0.3 s later.
    bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, AddNoteOverride override,
                    bool considerModifierKeys, bool saveContext);
    // Stops each timing in list order as above without a group of its own, then saves once
    // (when asked). A caller that wants one undo step opens the group.
    bool stopTimings(const QList<HVCDTiming*>& timings, double stopSecondsAgo, AddNoteOverride override,
                     bool considerModifierKeys, bool saveContext);
    // A task with running timings of its own: stops them ("Stop Timer" / "Stop Timers"),
    // leaving its descendants' alone. A parent task without: stops its descendants' running
    // timings, never starts. A leaf that does not run: starts it ("Start Timer"), first
    // stopping every other running timing unless the preferences allow several timers
    // ("Stop and Start Timer" when it stopped something); the add-note panel is asked 0.75 s
    // later. A leaf is started only with `stopSecondsAgo` 0.
    bool toggleTask(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override, bool considerModifierKeys,
                    bool saveContext);

    // The delayed add-note requests: pass `type` and `timing` to the add-note controller,
    // with and without the modifier keys.
    void showAddNotePanelConsideringModifierKeysWithType(HVAddNoteType type, HVCDTiming* timing);
    void showAddNotePanelNOTConsideringModifierKeysWithType(HVAddNoteType type, HVCDTiming* timing);

    // ---- The tick (HVTimerControllerTick.cpp) ---------------------------------------------
    // Makes sure the tick runs: schedules it (first tick one interval from now), or, when
    // it runs already, ticks once at once without changing its rhythm (not when called from
    // inside a tick, which is about to post its update anyway). Any thread.
    void startTimer();
    // Stops the tick and closes the idle-time panel; nothing when no tick runs. Any thread.
    void stopTimer();
    // True while the tick is scheduled.
    bool isTickRunning() const;
    // One tick: running timings follow their day, the idle check when "HVIdleTime" is above
    // 0, then "HVTimeUpdate" (object: the controller).
    void timeUpdate();
    // Asks the idle-time panel about idleness that began `idleSeconds` before now.
    void showIdleTimePanel(double idleSeconds);
    // Splits every running timing of the main context longer than 96 hours: it ends at
    // start + 96 h and a new running timing of the same task and origin kind continues
    // from there (half a second earlier, as every start), with the old uuid + "-001" and
    // the note copied. Each split is saved on its own with undo registration off and
    // posts "HVTimeUpdate"; the undo history is emptied. Callers must not hold undo
    // registration disabled.
    void checkForAndHandleOvertimeTimings();
    // Moves each running timing of the main context into the timing sets of the days it
    // has reached (a timer running past midnight, or past the new-day hour, joins the new
    // day's set), outside the undo history, and saves when one moved. The tick runs it
    // first; the new-day handling may call it too. True when something changed.
    bool assignRunningTimingsToTheirDays();

    IdleSource* idleSource() const { return m_idleSource.get(); }
    void setIdleSource(std::unique_ptr<IdleSource> source);

private:
    HVDelegate* delegate() const { return m_delegate.get(); }
    HVManagedObjectContext* mainContext() const;
    bool calendarLocked() const;
    TimerAddNoteRequests* addNoteController() const;
    void refuse() const;
    void save(HVManagedObjectContext* context) const;
    void scheduleAddNoteRequest(double delay, HVAddNoteType type, HVCDTiming* timing, bool considerModifierKeys);
    bool stopOwnRunningTimings(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                               bool considerModifierKeys, bool saveContext);
    bool stopDescendantsRunningTimings(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                                       bool considerModifierKeys, bool saveContext);
    bool startLeaf(HVCDTask* task, AddNoteOverride override, bool considerModifierKeys, bool saveContext);
    void checkIdleTime(qint64 threshold);
    void splitOvertimeTiming(HVCDTiming* timing, double excess, HVManagedObjectContext* context);

    HVDelegate::WeakRef m_delegate;
    TimerControllerHost* m_host;
    std::unique_ptr<IdleSource> m_idleSource;
    Scheduler* m_scheduler;
    bool m_inTick = false;
    bool m_reportedNoIdleSource = false;
    bool m_reportedIdleSourceFailure = false;
};
