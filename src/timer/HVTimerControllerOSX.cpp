// Starting, stopping, toggling and switching timers, and the add-note requests after them.
#include "timer/HVTimerControllerOSX.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "timer/TimerControllerHost.h"
#include "timer/TimerNames.h"

#include "model/records/HVCDPreferences.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <optional>

namespace {

const QString kConsideringKey = QStringLiteral("showAddNotePanelConsideringModifierKeysWithType");
const QString kNotConsideringKey = QStringLiteral("showAddNotePanelNOTConsideringModifierKeysWithType");

// An object that is still part of its context (a deleted, reset or forgotten object reads
// as null values, which would look like a running timing).
bool alive(const ManagedObject* object)
{
    // The context test comes last and matters to callers: once this returns true, hvContextOf() is
    // not null, and stopTiming() uses it without a check of its own.
    return object && object->isValid() && !object->isDeleted() && hvContextOf(object);
}

// Bit 0 of the add-note setting: a note is wanted after a stop.
bool stopNoteWanted()
{
    // Only the lowest bit counts: a looked-up value of 3 gives true, 2 gives false.
    return (TimerNames::showAddNoteToTimingFor(
                UserDefaults::standard().integerForKey(TimerNames::kShowAddNoteToTimingKey)) &
            1) != 0;
}

} // namespace

HVTimerControllerOSX::HVTimerControllerOSX(HVDelegate* delegate, TimerControllerHost* host,
                                           std::unique_ptr<IdleSource> idleSource)
    : m_delegate(delegate), m_host(host), m_idleSource(std::move(idleSource)), m_scheduler(&Scheduler::shared())
{
    // Timings can already be running in the store when the controller is made. No start will come
    // for them, so the tick has to begin here.
    if (HVCDTiming::numberOfRunningTimings_inContext(mainContext()) > 0)
        startTimer();
}

HVTimerControllerOSX::~HVTimerControllerOSX()
{
    // The scheduled calls capture a plain pointer to this controller, so none may remain once it
    // is gone.
    m_scheduler->cancelAll(this);
}

void HVTimerControllerOSX::setIdleSource(std::unique_ptr<IdleSource> source)
{
    m_idleSource = std::move(source);
    // Both flags describe the source just replaced; clearing them keeps its state from carrying
    // over to the new one.
    m_reportedNoIdleSource = false;
    m_reportedIdleSourceFailure = false;
}

// ---- Collaborators ------------------------------------------------------------------------

HVManagedObjectContext* HVTimerControllerOSX::mainContext() const
{
    // The delegate is held weakly and may be gone, so callers have to expect a null context.
    HVDelegate* d = delegate();
    return d ? d->managedObjectContext() : nullptr;
}

bool HVTimerControllerOSX::calendarLocked() const
{
    return m_host && m_host->calendarLocked();
}

TimerAddNoteRequests* HVTimerControllerOSX::addNoteController() const
{
    return m_host ? m_host->addNoteController() : nullptr;
}

void HVTimerControllerOSX::refuse() const
{
    Feedback::shared().playRefusalSound();
}

void HVTimerControllerOSX::save(HVManagedObjectContext* context) const
{
    // Without a delegate the context saves itself; if there is no context either, nothing happens.
    if (HVDelegate* d = delegate())
        d->saveContext(context);
    else if (context)
        context->saveThroughDelegate();
}

void HVTimerControllerOSX::scheduleAddNoteRequest(double delay, HVAddNoteType type, HVCDTiming* timing,
                                                  bool considerModifierKeys)
{
    // The request holds the timing weakly: one deleted meanwhile (an undo of the start, say)
    // has nothing left to annotate, and no request goes out for it.
    const WeakObjectHandle<HVCDTiming> handle(timing);
    const QString& key = considerModifierKeys ? kConsideringKey : kNotConsideringKey;
    m_scheduler->scheduleAfter(this, key, delay, [this, type, handle, considerModifierKeys] {
        HVCDTiming* t = handle.get();
        // An object behind the handle is not enough: it may be marked deleted or have lost its
        // context while the delay ran.
        if (!alive(t))
            return;
        if (considerModifierKeys)
            showAddNotePanelConsideringModifierKeysWithType(type, t);
        else
            showAddNotePanelNOTConsideringModifierKeysWithType(type, t);
    });
}

void HVTimerControllerOSX::showAddNotePanelConsideringModifierKeysWithType(HVAddNoteType type, HVCDTiming* timing)
{
    if (TimerAddNoteRequests* addNote = addNoteController())
        addNote->openAddTimingNotePanelWithType(type, timing, true);
}

void HVTimerControllerOSX::showAddNotePanelNOTConsideringModifierKeysWithType(HVAddNoteType type,
                                                                              HVCDTiming* timing)
{
    if (TimerAddNoteRequests* addNote = addNoteController())
        addNote->openAddTimingNotePanelWithType(type, timing, false);
}

// ---- Stopping -----------------------------------------------------------------------------

bool HVTimerControllerOSX::stopTiming(HVCDTiming* timing, bool saveContext)
{
    return stopTiming(timing, 0.0, AddNoteOverride::AsUsual, true, saveContext);
}

bool HVTimerControllerOSX::stopTimings(const QList<HVCDTiming*>& timings, bool saveContext)
{
    return stopTimings(timings, 0.0, AddNoteOverride::AsUsual, true, saveContext);
}

bool HVTimerControllerOSX::stopTiming(HVCDTiming* timing, double stopSecondsAgo, AddNoteOverride override,
                                      bool considerModifierKeys, bool saveContext)
{
    // A missing timing and the calendar lock are refused aloud; the checks further down find
    // merely nothing to do and return false without a sound.
    if (!timing || calendarLocked()) {
        refuse();
        return false;
    }
    if (!alive(timing) || !timing->running())
        return false;
    // An edit of this timing's times in progress is committed before its end is set.
    if (m_host)
        m_host->endInPlaceEditing();
    // The edit may have deleted or stopped it.
    if (!alive(timing) || !timing->running())
        return false;

    HVManagedObjectContext* context = hvContextOf(timing);
    std::optional<HVNamedUndoGroup> group;
    // The group exists only when this call also saves. With false, the stop lands in whatever
    // group the caller has open, which is how several stops become one undo step. Pending changes
    // are processed first so that earlier edits stay out of the new group.
    if (saveContext) {
        context->processPendingChanges();
        group.emplace(context, TimerNames::kStopTimerActionName);
    }
    // Stopping can delete the timing: one started 65 seconds ago and stopped 60 seconds ago would
    // last 5 seconds, under the 10-second minimum. From here on the timing is reached through the
    // handle, not through the raw pointer.
    const WeakObjectHandle<HVCDTiming> handle(timing);
    timing->stopThisTimingSecondsAgo(stopSecondsAgo);
    // The save runs while the group is still open, and the group closes before a note request is
    // scheduled.
    if (saveContext) {
        save(context);
        group.reset();
    }
    HVCDTiming* stopped = handle.get();
    // A timing deleted for being too short gets no note request, yet the method still returns true
    // because something changed.
    if (alive(stopped) && override != AddNoteOverride::NoNote) {
        const HVAddNoteType type =
            override == AddNoteOverride::ForcedNote ? HVAddNoteType::ForcedAfterStop : HVAddNoteType::AfterStop;
        scheduleAddNoteRequest(kAddNoteDelayAfterStop, type, stopped, considerModifierKeys);
    }
    return true;
}

bool HVTimerControllerOSX::stopTimings(const QList<HVCDTiming*>& timings, double stopSecondsAgo,
                                       AddNoteOverride override, bool considerModifierKeys, bool saveContext)
{
    if (timings.isEmpty() || calendarLocked()) {
        refuse();
        return false;
    }
    // The context to save: the main context, else the one the timings live in.
    HVManagedObjectContext* context = mainContext();
    // Without a main context, the first live timing supplies it. This has to be settled before the
    // loop below, since stopping may delete the timings.
    for (HVCDTiming* timing : timings)
        if (!context && alive(timing))
            context = hvContextOf(timing);
    bool anyStopped = false;
    // Passing false leaves out a group and a save for each timing. A timing that cannot be stopped
    // does not keep the rest of the list from being tried.
    for (HVCDTiming* timing : timings)
        if (stopTiming(timing, stopSecondsAgo, override, considerModifierKeys, false))
            anyStopped = true;
    if (saveContext && context)
        save(context);
    return anyStopped;
}

// ---- Toggling -----------------------------------------------------------------------------

bool HVTimerControllerOSX::toggleTask(HVCDTask* task, bool saveContext)
{
    return toggleTask(task, 0.0, AddNoteOverride::AsUsual, true, saveContext);
}

bool HVTimerControllerOSX::toggleTask(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                                      bool considerModifierKeys, bool saveContext)
{
    if (!alive(task) || calendarLocked()) {
        refuse();
        return false;
    }
    // The task's own timings come before those of its descendants. For a parent that runs together
    // with a child, the first toggle stops the parent's timing and a second one stops the child's.
    if (task->hasARunningTiming())
        return stopOwnRunningTimings(task, stopSecondsAgo, override, considerModifierKeys, saveContext);
    if (task->hasChildren())
        return stopDescendantsRunningTimings(task, stopSecondsAgo, override, considerModifierKeys, saveContext);
    // Going back in time makes sense only for a stop. Toggling an idle leaf with 300 seconds
    // therefore returns false instead of starting a timer.
    if (stopSecondsAgo != 0.0)
        return false;
    return startLeaf(task, override, considerModifierKeys, saveContext);
}

bool HVTimerControllerOSX::stopOwnRunningTimings(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                                                 bool considerModifierKeys, bool saveContext)
{
    const QList<HVCDTiming*> running = task->getRunningTimings();
    if (running.isEmpty())
        return false;
    // A single timing needs no group from here, because stopTiming() opens its own when it is to
    // save.
    if (running.size() == 1)
        return stopTiming(running.first(), stopSecondsAgo, override, considerModifierKeys, saveContext);
    HVManagedObjectContext* context = task->context();
    context->processPendingChanges();
    // stopTimings() opens no group, so this one gathers all the stops. It lasts until the return
    // value is computed and so also covers the save.
    HVNamedUndoGroup group(context, TimerNames::kStopTimersActionName);
    return stopTimings(running, stopSecondsAgo, override, considerModifierKeys, saveContext);
}

bool HVTimerControllerOSX::stopDescendantsRunningTimings(HVCDTask* task, double stopSecondsAgo,
                                                         AddNoteOverride override, bool considerModifierKeys,
                                                         bool saveContext)
{
    const QList<HVCDTiming*> running = task->getRunningTimingsOfThisTaskAndAllDescendants();
    if (running.isEmpty())
        return false;
    HVManagedObjectContext* context = task->context();
    context->processPendingChanges();
    // The group is opened here even for a single timing, because the stops below are called with
    // false and open none; the name follows the count.
    HVNamedUndoGroup group(context, running.size() == 1 ? TimerNames::kStopTimerActionName
                                                        : TimerNames::kStopTimersActionName);
    bool anyStopped = false;
    for (HVCDTiming* timing : running)
        if (stopTiming(timing, stopSecondsAgo, override, considerModifierKeys, false))
            anyStopped = true;
    // One save after the loop covers every stop, on the context the task itself belongs to.
    if (saveContext)
        save(context);
    return anyStopped;
}

// Starts a timing for a task that has neither children nor a running timing. Unless several timers
// are allowed, the other running timings are stopped first; stops, start and save share one undo
// group, so a switch is undone as one step. The add-note controller is involved only after that
// group has closed.
bool HVTimerControllerOSX::startLeaf(HVCDTask* task, AddNoteOverride override, bool considerModifierKeys,
                                     bool saveContext)
{
    HVManagedObjectContext* context = task->context();
    HVCDPreferences* preferences = delegate() ? delegate()->cdPreferences() : nullptr;
    // Without a delegate or a preferences record this is false, so one timer at a time is the
    // default.
    const bool severalTimers = preferences && preferences->allowMultipleTimers();

    bool someStopped = false;
    HVCDTiming* timing = nullptr;
    if (severalTimers)
        startTimer();
    context->processPendingChanges();
    {
        // The group is named from the start: the application's undo manager keeps only
        // changes made while its group has a name, and a stop may register at once (a
        // timing shorter than 10 seconds is deleted on the spot).
        HVNamedUndoGroup group(context, TimerNames::kStartTimerActionName);
        if (!severalTimers) {
            if (HVCDTiming::numberOfRunningTimings_inContext(context) > 0) {
                // A fetch without a result counts as an empty list: nothing is stopped and the
                // start goes ahead.
                const QList<HVCDTiming*> running = HVCDTiming::getRunningTimings_inContext(context).value_or(
                    QList<HVCDTiming*>());
                for (HVCDTiming* other : running)
                    if (stopTiming(other, 0.0, override, considerModifierKeys, false))
                        someStopped = true;
            }
            // Only now is it known whether anything was stopped, so the provisional name is
            // replaced: switching from one task to another gives the stop-and-start name, a plain
            // start keeps its own.
            group.setActionName(someStopped ? TimerNames::kStopAndStartTimerActionName
                                            : TimerNames::kStartTimerActionName);
            startTimer();
        }
        // The new timing is created after the stops; created earlier, it would be among the
        // running timings and be stopped with them.
        timing = HVCDTiming::createRunningTimingNowForTask(task, 0, context);
        if (saveContext)
            save(context);
    }
    // The add-note controller learns of the new timing even under NoNote, when no panel request
    // follows.
    if (TimerAddNoteRequests* addNote = addNoteController())
        addNote->setTiming(timing);
    // After a switch whose stops ask for their own notes, the start asks for none.
    const bool stopsTakeItsPlace = !severalTimers && someStopped && stopNoteWanted();
    if (timing && override != AddNoteOverride::NoNote && !stopsTakeItsPlace) {
        const HVAddNoteType type =
            override == AddNoteOverride::ForcedNote ? HVAddNoteType::ForcedAfterStart : HVAddNoteType::AfterStart;
        scheduleAddNoteRequest(kAddNoteDelayAfterStart, type, timing, considerModifierKeys);
    }
    // If no timing could be created, the result is still true when others were stopped, since the
    // data has changed.
    return timing != nullptr || someStopped;
}
