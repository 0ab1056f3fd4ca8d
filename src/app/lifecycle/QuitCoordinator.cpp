/*
 * Decides whether a request to end the application is carried out, postponed or cancelled, and
 * performs the end. Requests funnel into terminate(), which takes the answer from
 * applicationShouldTerminate() and on Now runs applicationWillTerminate() and then the event loop
 * exit. On Later the timers-running window holds callbacks that set flags and call terminate()
 * again, so the decision is made afresh each time. The flags m_explicit, m_keepTimersRunning and
 * m_poweringOff steer that decision and must be set before terminate() is called.
 */
#include "app/lifecycle/QuitCoordinator.h"
#include "platform/UndoRegistrationDisabler.h"

#include "app/delegate/AppDelegate.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Alerts.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QDebug>

namespace {

// QuitCoordinator is not a QObject and has no tr() of its own, so the translation context is named
// here.
QString tr(const char* text)
{
    return QCoreApplication::translate("QuitCoordinator", text);
}

// A null context and a query without a value both give an empty list, so callers need no check of
// their own.
QList<HVCDTiming*> runningTimings(HVManagedObjectContext* context)
{
    return context ? HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>())
                   : QList<HVCDTiming*>();
}

void exitEventLoop()
{
    QCoreApplication::exit(0);
}

} // namespace

QuitCoordinator::QuitCoordinator(AppDelegate& delegate) : m_delegate(delegate), m_exitEventLoop(exitEventLoop) {}

QuitCoordinator::~QuitCoordinator() = default;

// Created on first use and then kept, so a repeated request meets the same window. Null when no
// factory is set; the caller then goes on without asking.
TimersRunningWindowInterface* QuitCoordinator::timersRunningWindow()
{
    if (!m_window && m_delegate.viewFactories().timersRunningWindow)
        m_window = m_delegate.viewFactories().timersRunningWindow();
    return m_window.get();
}

QuitCoordinator::Answer QuitCoordinator::quitExplicitly()
{
    m_explicit = true;
    return terminate();
}

bool QuitCoordinator::quitUnderWay() const
{
    // A pending answer counts only while the window is visible: closing it without a button leaves
    // m_pending true, but the quit is no longer under way.
    return m_deciding > 0 || m_terminated || (m_pending && m_window && m_window->isVisible());
}

QuitCoordinator::Answer QuitCoordinator::terminate()
{
    if (m_terminated)
        return Answer::Now;
    // The lambda limits the rollback to the decision: m_deciding is back to its earlier value
    // before the end runs, and from there m_terminated keeps quitUnderWay() true.
    const Answer answer = [this] {
        const QScopedValueRollback deciding(m_deciding, m_deciding + 1);
        return applicationShouldTerminate();
    }();
    m_pending = answer == Answer::Later;
    if (answer == Answer::Now) {
        applicationWillTerminate();
        if (m_exitEventLoop)
            m_exitEventLoop();
    }
    return answer;
}

QuitCoordinator::Answer QuitCoordinator::applicationShouldTerminate()
{
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    if (!context)
        return Answer::Now;

    const qsizetype running = HVCDTiming::numberOfRunningTimings_inContext(context);
    // Asking needs every one of these conditions. A plain request skips the question because it
    // may only close a window, and the keep answer and a power-off skip it so that the repeated
    // terminate() gets past this point.
    if (running > 0 && m_explicit && !m_keepTimersRunning && !m_delegate.codds() && !m_poweringOff) {
        TimersRunningWindowInterface* window = timersRunningWindow();
        if (window) {
            // A window already showing keeps its texts and callbacks; the repeated request just
            // gets Later again.
            if (!window->isVisible()) {
                const QString main = running == 1   ? tr("A timer is running.")
                                     : running == 2 ? tr("There are two timers running.")
                                                    : tr("There are %1 timers running.").arg(running);
                const QString secondary = running == 1 ? tr("Do you want to stop it?") : tr("Do you want to stop them?");
                window->show(main, secondary, [this] { timersRunningOnQuitStop(); },
                             [this] { timersRunningOnQuitKeep(); });
            }
            return Answer::Later;
        }
        qWarning() << "Quitting with running timers: there is no window to ask whether to stop them";
    }

    // Pending edits (an in-place edit of the timings table) are committed; ending one
    // cannot fail here.
    m_delegate.endInPlaceEditing();
    context->processPendingChanges();

    // Only an explicit request may end here. A plain one without changes must go on to the window
    // checks below.
    if (!context->hasChanges() && m_explicit)
        return Answer::Now;
    if (!saveBeforeQuitting())
        return Answer::Cancel;
    if (m_explicit)
        return Answer::Now;

    // A plain request takes one step at a time: an open main window is closed, otherwise a
    // detached panel is closed and marked attached again. Both answer Cancel; with no main window
    // and the panel attached or absent, the answer is Now.
    if (!m_delegate.mainWindowIsOpen()) {
        PanelControllerInterface* panel = m_delegate.panelController();
        if (!panel || panel->attachedToMenuBar())
            return Answer::Now;
        panel->closeClicked();
        panel->setAttachedToMenuBar(true);
        return Answer::Cancel;
    }
    m_delegate.closeMainWindow();
    return Answer::Cancel;
}

// Returns whether quitting may go on, which is not the same as saved: held saves and a failed save
// during power-off also give true.
bool QuitCoordinator::saveBeforeQuitting()
{
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    if (!context->hasChanges())
        return true;
    if (m_delegate.storeReadGuard().savesHeld()) {
        // Nothing is saved over a store that failed to read before the user has seen it.
        qWarning() << "Quitting without saving: a read error of the store has not been seen";
        return true;
    }
    StoreError error;
    if (context->save(&error))
        return true;
    qCritical().noquote() << "Saving while quitting failed:" << error.message;
    if (m_poweringOff)
        return true; // the system is going down: no question, the log has it
    AlertRequest presented;
    presented.title = QStringLiteral("Horavant");
    presented.message = tr("The data could not be saved.");
    const PersistentStoreCoordinator* coordinator = m_delegate.persistentStoreCoordinator();
    presented.informativeText = AppDelegate::describeSaveFailure(error, coordinator ? coordinator->storePath() : QString());
    Alerts::shared().runModal(presented);
    AlertRequest question;
    question.title = QStringLiteral("Horavant");
    question.message = tr("Could not save changes while quitting. Quit anyway?");
    question.informativeText = tr("Quitting now will lose any changes you have made since the last successful save");
    question.buttons = {tr("Quit anyway"), tr("Cancel")};
    // The result is the index into the buttons above, so 0 is "Quit anyway"; reordering them would
    // reverse the meaning.
    return Alerts::shared().runModal(question) == 0;
}

void QuitCoordinator::timersRunningOnQuitStop()
{
    if (HVManagedObjectContext* context = m_delegate.managedObjectContext()) {
        const QList<HVCDTiming*> running = runningTimings(context);
        context->processPendingChanges();
        // Lasts to the end of this block, so stopping the timers is not recorded for undo, while
        // terminate() runs after registration is restored.
        UndoRegistrationDisabler disabler(m_delegate.undoManager());
        if (TimerControllerInterface* timer = m_delegate.timerController())
            timer->stopTimings(running, 0, TimerControllerInterface::AddNoteOverride::NoNote, false, true);
    }
    m_explicit = true;
    terminate();
}

void QuitCoordinator::timersRunningOnQuitKeep()
{
    // Set before terminate(), which would otherwise count the same running timers and show the
    // question again.
    m_keepTimersRunning = true;
    m_explicit = true;
    terminate();
}

void QuitCoordinator::applicationWillTerminate()
{
    if (m_terminated)
        return;
    // Set before the work below, so a nested call returns at the check above and a further
    // terminate() answers Now without a second exit.
    m_terminated = true;
    // The launch's workers stop now rather than be waited out at the end.
    m_delegate.cancelBackgroundWork();
    HVUserDefaults2::setDidQuitProperly(true);
    m_delegate.stopWatchingDisplays();
    if (MenubarControllerInterface* menubar = m_delegate.menubarController())
        menubar->close();
    UserDefaults::standard().synchronize();
}

void QuitCoordinator::computerWillShutdownRestartLogout()
{
    if (m_terminated)
        return;
    // Covers stopping the timers as well as the decision. The count goes from 0 to 1 here, to 2
    // inside terminate(), and back to 0 on return.
    const QScopedValueRollback deciding(m_deciding, m_deciding + 1);
    // Recorded and written before the slower work, so the mark is on disk even if the system kills
    // the process while timers are stopped or data is saved.
    HVUserDefaults2::setDidQuitProperly(true);
    UserDefaults::standard().synchronize();
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    const QList<HVCDTiming*> running = runningTimings(context);
    if (!running.isEmpty() && !HVUserDefaults2::timingWhenSleeping()) {
        if (TimerControllerInterface* timer = m_delegate.timerController())
            timer->stopTimings(running, 0, TimerControllerInterface::AddNoteOverride::AsUsual, false, true);
    }
    m_explicit = true;
    // With both flags set the decision can only be Now: the window is skipped, a failed save
    // counts as permission, and the window-closing steps are not reached.
    m_poweringOff = true;
    terminate();
}
