/*
 * Passes the status item's requests on to the application delegate, and through it to the timer
 * controller, the panel controller or a single panel. Only the delegate reference is kept;
 * controllers and panels are fetched by pointer in the call that uses them and tested first. When
 * one is absent, the caller gets false, nullptr or std::nullopt, or the request does nothing.
 */
#include "menubar/statusitem/AppStatusItemHost.h"

#include "app/delegate/AppDelegate.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "timer/TimerAddNoteRequests.h"
#include "timer/TimerIdlePanel.h"

namespace {
// The add-note panel asked for from the status item's menu: it always opens.
constexpr HVAddNoteType kAddNoteFromStatusItemMenu = HVAddNoteType(1);
} // namespace

HVManagedObjectContext* AppStatusItemHost::mainContext()
{
    return m_delegate.managedObjectContext();
}

int AppStatusItemHost::newDayHour()
{
    return hvNewDayHour(&m_delegate);
}

bool AppStatusItemHost::toggleTask(HVCDTask* task)
{
    TimerControllerInterface* controller = m_delegate.timerController();
    // The && skips the call when there is no controller. That false looks the same as a refusal by
    // the controller, so callers cannot tell the two apart.
    return controller && controller->toggleTask(task, true);
}

bool AppStatusItemHost::stopTiming(HVCDTiming* timing, double stopSecondsAgo, bool considerModifierKeys)
{
    TimerControllerInterface* controller = m_delegate.timerController();
    return controller && controller->stopTiming(timing, stopSecondsAgo, TimerControllerInterface::AddNoteOverride::AsUsual,
                                                considerModifierKeys, true);
}

bool AppStatusItemHost::stopTimings(const QList<HVCDTiming*>& timings)
{
    TimerControllerInterface* controller = m_delegate.timerController();
    // The list goes over in one call, ending 0 seconds ago, instead of through stopTiming one by
    // one; that is what allows a single save for all of them.
    return controller
           && controller->stopTimings(timings, 0, TimerControllerInterface::AddNoteOverride::AsUsual, false, true);
}

void AppStatusItemHost::checkForAndHandleOvertimeTimings()
{
    if (TimerControllerInterface* controller = m_delegate.timerController())
        controller->checkForAndHandleOvertimeTimings();
}

std::optional<double> AppStatusItemHost::secondsSinceAnyInput()
{
    TimerControllerInterface* controller = m_delegate.timerController();
    // An absent controller gives std::nullopt and not 0, since 0 would mean that the user was
    // active this very moment.
    return controller ? controller->secondsSinceAnyInput() : std::nullopt;
}

void AppStatusItemHost::togglePanel()
{
    m_delegate.togglePanel();
}

void AppStatusItemHost::openMainWindow()
{
    m_delegate.openMainWindow();
}

void AppStatusItemHost::quitApplication()
{
    m_delegate.quitCoordinator().quitExplicitly();
}

bool AppStatusItemHost::mainPanelIsOpenAndAttached()
{
    const PanelControllerInterface* panel = m_delegate.panelController();
    return panel && panel->mainPanelIsOpenAndAttached();
}

AdditionalTimersPanel* AppStatusItemHost::additionalTimersPanel()
{
    PanelControllerInterface* panel = m_delegate.panelController();
    // The result can be nullptr with or without a panel controller, so callers test it in either
    // case.
    return panel ? panel->additionalTimersPanel() : nullptr;
}

void AppStatusItemHost::showIdleTimePanel(Date idleSince)
{
    // Without a panel the question is dropped, and the caller is not told.
    if (TimerIdlePanel* panel = m_delegate.idleTimePanel())
        panel->showIdleTimePanel(idleSince);
}

void AppStatusItemHost::openAddNotePanel(HVCDTiming* timing)
{
    if (TimerAddNoteRequests* addNote = m_delegate.addNoteController())
        addNote->openAddTimingNotePanelWithType(kAddNoteFromStatusItemMenu, timing, false);
}
