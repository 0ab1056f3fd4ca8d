/*
 * Decides at launch what becomes of timings still running in the store. The guards in run() go in
 * order: running timings, the quit flag, the calendar. A single timing then gets a question that
 * names its task, while several share one question and are afterwards judged one by one by their
 * own age. Stops and deletions both go through changeAndSave, which keeps the change and its save
 * in one scope without undo registration.
 */
#include "app/launch/CrashRecovery.h"
#include "platform/UndoRegistrationDisabler.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/ApplicationState.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CrashRecovery", text);
}

// Seconds from the timing's start to now; not a number without a start.
double ageOf(const HVCDTiming* timing)
{
    const std::optional<Date> start = timing->startDate();
    return start ? Clock::shared().now().timeIntervalSinceDate(*start) : std::nan("");
}

// Runs `change` on the main context with undo registration off, then saves.
template <class Change> void changeAndSave(AppDelegate& delegate, HVManagedObjectContext* context, Change change)
{
    // Changes already pending are processed while registration is still as the caller left it, so
    // they stay out of the scope below.
    context->processPendingChanges();
    {
        UndoRegistrationDisabler disabler(delegate.undoManager());
        change();
        // Saved inside the scope, so whatever the save itself processes is not registered for undo
        // either.
        delegate.saveContext(context);
    }
}

} // namespace

bool CrashRecovery::isRecoverable(double ageSeconds)
{
    // Both comparisons are false for NaN, so a timing without a start counts as stale, as does one
    // that starts in the future (negative age). An age of exactly 10 seconds is out, 11 is in.
    return ageSeconds > kMinimumAge && ageSeconds < kMaximumAge;
}

AlertRequest CrashRecovery::singleTimingAlert(const QString& taskName, double ageSeconds)
{
    // Fractions are cut off and minutes are not folded into hours: 125.9 seconds reads "2 minutes
    // and 5 seconds", 7200 reads "120 minutes and 0 seconds".
    const qint64 seconds = qint64(ageSeconds);
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("It appears that Horavant has crashed while the timer was running.");
    request.informativeText = tr("The timer for the task ") + QLatin1Char('"') + taskName + QLatin1Char('"') +
                              tr(" was started %1 minutes and %2 seconds ago.").arg(seconds / 60).arg(seconds % 60) +
                              QStringLiteral("\n\n") +
                              tr("Do you want to stop the timer now and add the appropriate timing?");
    // The order matters: run() takes answer 0, the first button, as consent.
    request.buttons = {tr("Add timing"), tr("Cancel")};
    return request;
}

AlertRequest CrashRecovery::severalTimingsAlert()
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("It appears that Horavant has crashed while timers were running.");
    request.informativeText = tr("Do you want to stop the timers now and add the appropriate timings?");
    request.buttons = {tr("Add timings"), tr("Cancel")};
    return request;
}

CrashRecovery::Outcome CrashRecovery::run(AppDelegate& delegate, bool gregorianCalendar)
{
    HVManagedObjectContext* context = delegate.managedObjectContext();
    if (!context)
        return Outcome::NothingRunning;
    // A fetch that yields no value is treated like an empty list.
    const QList<HVCDTiming*> running = HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>());
    if (running.isEmpty())
        return Outcome::NothingRunning;
    if (HVUserDefaults2::didQuitProperly())
        return Outcome::QuitProperly;
    if (!gregorianCalendar)
        return Outcome::CalendarLocked;
    TimerControllerInterface* timer = delegate.timerController();

    if (running.size() == 1) {
        HVCDTiming* timing = running.first();
        const double age = ageOf(timing);
        if (!isRecoverable(age)) {
            changeAndSave(delegate, context, [&] { context->deleteObject(timing); });
            return Outcome::DeletedStale;
        }
        // Checked after the age, so a stale timing is deleted even without a task; only the
        // question needs the task's name.
        const HVCDTask* task = timing->task();
        if (!task)
            return Outcome::LeftWithoutTask;
        ApplicationState::shared().activateIgnoringOtherApps();
        const bool add = Alerts::shared().runModal(singleTimingAlert(task->taskName(), age)) == 0;
        // The application may be ending (the system shut down while the question was up),
        // or the timing may have gone meanwhile: then nothing more happens.
        if (!add || delegate.quitCoordinator().hasTerminated() || timing->isDeleted())
            return Outcome::Cancelled;
        changeAndSave(delegate, context, [&] {
            // The last two arguments leave modifier keys out of account and skip the controller's
            // own save, since changeAndSave saves afterwards.
            if (timer)
                timer->stopTiming(timing, 0, TimerControllerInterface::AddNoteOverride::AsUsual, false, false);
            else
                qWarning() << "Crash recovery: no timer controller to stop the timing";
        });
        return Outcome::Recovered;
    }

    // One recoverable timing is enough to ask; only when there is none are all of them deleted
    // without a question.
    const bool anyRecoverable =
        std::any_of(running.cbegin(), running.cend(), [](const HVCDTiming* t) { return isRecoverable(ageOf(t)); });
    if (!anyRecoverable) {
        changeAndSave(delegate, context, [&] {
            for (HVCDTiming* timing : running)
                context->deleteObject(timing);
        });
        return Outcome::DeletedStale;
    }
    ApplicationState::shared().activateIgnoringOtherApps();
    // Any answer but the first leaves all the timings as they are, the stale ones included.
    if (Alerts::shared().runModal(severalTimingsAlert()) != 0 || delegate.quitCoordinator().hasTerminated())
        return Outcome::Cancelled;
    changeAndSave(delegate, context, [&] {
        for (HVCDTiming* timing : running) {
            if (timing->isDeleted())
                continue;
            // The age anew for each timing, at the moment it is looked at.
            if (isRecoverable(ageOf(timing))) {
                // The answer takes time, so a timing can change sides: one 5 seconds old at the
                // first check is 15 seconds old after a ten-second wait, and is stopped instead of
                // deleted.
                if (timer)
                    timer->stopTiming(timing, 0, TimerControllerInterface::AddNoteOverride::NoNote, false, false);
            } else {
                context->deleteObject(timing);
            }
        }
    });
    return Outcome::Recovered;
}
