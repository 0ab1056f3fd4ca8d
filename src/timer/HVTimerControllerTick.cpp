// The 60-second tick, the idle check and the overtime split of the timer controller.
#include "timer/HVTimerControllerOSX.h"
#include "platform/UndoRegistrationDisabler.h"

#include "timer/TimerControllerHost.h"
#include "timer/TimerIdlePanel.h"
#include "timer/TimerNames.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/dates/DateAdditions.h"
#include "util/undo/GroupUndoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <array>
#include <cmath>

namespace {

// The scheduler's entry under this key is the running state itself: isTickRunning() looks it up,
// so no separate flag has to be kept in step.
const QString kTickKey = QStringLiteral("timeUpdate");
const QString kStartTimerKey = QStringLiteral("startTimer");
const QString kStopTimerKey = QStringLiteral("stopTimer");

// The kinds of input the idle check asks for, in its order.
constexpr std::array<HVInputEventType, 5> kIdleEventTypes{HVInputEventType::MouseMoved, HVInputEventType::KeyDown,
                                                          HVInputEventType::FlagsChanged,
                                                          HVInputEventType::ScrollWheel,
                                                          HVInputEventType::LeftMouseDragged};

// Without an application object every thread counts as the main one, so startTimer() and
// stopTimer() then act directly on the caller's thread.
bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// True while the timing's sets do not end on the day its running end (now) falls on.
bool behindItsDays(const HVCDTiming* timing)
{
    if (!timing->isCompleteForTimingSets())
        return false;
    const QString zone = timing->timezone();
    const qint32 offset = timing->newDayOffset();
    const HVDate firstDay = DateAdditions::hvDateWithTimeZoneName(timing->startDate(), zone, offset, false);
    const HVDate lastDay = DateAdditions::hvDateWithTimeZoneName(timing->currentEndDate(), zone, offset, true);
    const QList<HVCDTimingSet*> sets = timing->timingSets();
    if (lastDay < firstDay)
        return !sets.isEmpty();
    if (sets.isEmpty())
        return true;
    // Only the largest day decides: with sets on days 10 and 11 and a running end on day 12, 11
    // differs from 12 and the timing is behind.
    qint64 latest = sets.first()->absDay();
    for (const HVCDTimingSet* set : sets)
        latest = std::max<qint64>(latest, set->absDay());
    return latest != lastDay;
}

} // namespace

// ---- Tick ---------------------------------------------------------------------------------

void HVTimerControllerOSX::startTimer()
{
    // Off the main thread the call is only queued, so the tick may not be scheduled yet when the
    // caller gets control back.
    if (!onMainThread()) {
        m_scheduler->scheduleAfter(this, kStartTimerKey, 0.0, [this] { startTimer(); });
        return;
    }
    // A repeated start keeps the existing schedule and runs one tick at once; m_inTick keeps a
    // start made during a tick from entering timeUpdate() again.
    if (isTickRunning()) {
        if (!m_inTick)
            timeUpdate();
        return;
    }
    m_scheduler->scheduleRepeating(this, kTickKey, kTickInterval, [this] { timeUpdate(); });
}

void HVTimerControllerOSX::stopTimer()
{
    if (!onMainThread()) {
        m_scheduler->scheduleAfter(this, kStopTimerKey, 0.0, [this] { stopTimer(); });
        return;
    }
    if (!isTickRunning())
        return;
    if (TimerIdlePanel* panel = m_host ? m_host->idleTimePanel() : nullptr)
        panel->closeIdleTimePanel();
    m_scheduler->cancel(this, kTickKey);
}

bool HVTimerControllerOSX::isTickRunning() const
{
    return m_scheduler->isScheduled(this, kTickKey);
}

void HVTimerControllerOSX::timeUpdate()
{
    // Only the outermost call lowers the flag. If a nested call cleared it, a later startTimer()
    // within the same tick would recurse.
    const bool outer = !m_inTick;
    m_inTick = true;
    assignRunningTimingsToTheirDays();
    const qint64 threshold = UserDefaults::standard().integerForKey(TimerNames::kIdleTimeKey);
    if (threshold > 0)
        checkIdleTime(threshold);
    if (outer)
        m_inTick = false;
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, this);
}

void HVTimerControllerOSX::checkIdleTime(qint64 threshold)
{
    if (!m_idleSource) {
        if (!m_reportedNoIdleSource)
            qWarning("Idle detection is off: there is no source of idle time");
        m_reportedNoIdleSource = true;
        return;
    }
    // The smallest of the counts decides; the check ends as soon as one is below the threshold.
    std::optional<double> idle;
    // With a threshold of 300, answers of 900, 420 and 12 end the check at the third; 900, 420,
    // 600, 500 and 450 pass and report 420. Fractions are cut off, so 299.9 counts as 299 and is
    // still below.
    for (HVInputEventType type : kIdleEventTypes) {
        const std::optional<double> seconds = m_idleSource->secondsSinceLastEventType(type);
        // One unanswered kind ends the check without a panel, even when earlier kinds were past
        // the threshold, because the smallest value is then unknown.
        if (!seconds) {
            if (!m_reportedIdleSourceFailure)
                qWarning().noquote() << "Idle time cannot be read from" << m_idleSource->name();
            m_reportedIdleSourceFailure = true;
            return;
        }
        idle = idle ? std::min(*idle, *seconds) : *seconds;
        if (qint64(std::trunc(*idle)) < threshold)
            return;
    }
    showIdleTimePanel(*idle);
}

void HVTimerControllerOSX::showIdleTimePanel(double idleSeconds)
{
    if (TimerIdlePanel* panel = m_host ? m_host->idleTimePanel() : nullptr)
        panel->showIdleTimePanel(Clock::shared().now().addingTimeInterval(-idleSeconds));
}

// ---- Running timings follow their days ----------------------------------------------------

bool HVTimerControllerOSX::assignRunningTimingsToTheirDays()
{
    HVManagedObjectContext* context = mainContext();
    if (!context)
        return false;
    // Collecting first means a tick that finds nothing behind touches neither the undo manager nor
    // the store.
    QList<HVCDTiming*> behind;
    for (HVCDTiming* timing : HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>()))
        if (behindItsDays(timing))
            behind.append(timing);
    if (behind.isEmpty())
        return false;
    // The user's own pending changes stay in their undo step; the move is in none.
    context->processPendingChanges();
    {
        UndoRegistrationDisabler off(context->undoManager());
        for (HVCDTiming* timing : behind)
            HVCDTimingSet::assignTimingSetsToTiming(timing, true, context);
        // The moves are processed while registration is still off; left pending, they could be
        // registered as undoable once the block ends.
        context->processPendingChanges();
    }
    save(context);
    return true;
}

// ---- Overtime split -----------------------------------------------------------------------

void HVTimerControllerOSX::checkForAndHandleOvertimeTimings()
{
    HVManagedObjectContext* context = mainContext();
    if (!context)
        return;
    const QList<HVCDTiming*> running =
        HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>());
    for (HVCDTiming* timing : running) {
        // The list was read before the loop, and each split saves and notifies, so a later entry
        // may have been stopped or deleted meanwhile.
        if (!timing->isValid() || timing->isDeleted() || !timing->running())
            continue;
        const double duration = timing->duration();
        // Exactly the limit is not split. With the 96-hour limit, a timing of 100 hours has an
        // excess of 4 hours, 14400 seconds. A continued timing is not in this list, so one that is
        // itself over the limit waits for a later call.
        if (duration <= kOvertimeLimit)
            continue;
        splitOvertimeTiming(timing, duration - kOvertimeLimit, context);
    }
}

void HVTimerControllerOSX::splitOvertimeTiming(HVCDTiming* timing, double excess, HVManagedObjectContext* context)
{
    // Pending changes are processed before the history is cleared, so that undo actions they
    // register go with it instead of appearing afterwards.
    context->processPendingChanges();
    UndoRegistrar* undo = context->undoManager();
    // Nothing done before the split can be undone after it, and the split itself cannot be.
    if (auto* groupUndo = dynamic_cast<GroupUndoManager*>(undo))
        groupUndo->removeAllActions();
    {
        UndoRegistrationDisabler off(undo);
        HVCDTask* task = timing->task();
        const HVCDOrigin* origin = timing->origin();
        const qint16 originType = origin ? origin->type() : qint16(0);
        const QString uuid = timing->uuid();
        const QString note = timing->note();

        // It ends exactly 96 hours after its start.
        timing->stopThisTimingSecondsAgo(excess);
        // If a tick is already scheduled and none is in progress, this runs a whole timeUpdate()
        // here, with undo registration off and the continued timing not yet created.
        startTimer();
        if (HVCDTiming* continued = HVCDTiming::createRunningTimingNowForTask(task, originType, context)) {
            // The suffix is added to the uuid of the timing being split, so a second split of the
            // same chain carries it twice.
            continued->setUuid(uuid + kOvertimeUUIDSuffix);
            // Back to where the split timing ended, less the half second of every start.
            continued->setStartDateTo(continued->startDate()->addingTimeInterval(-excess), false);
            if (!note.isEmpty())
                continued->setNote(note);
        }
        save(context);
    }
    // Posted after the save, so observers find both the ended timing and its continuation, which a
    // tick run by startTimer() above was too early to show.
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, this);
}
