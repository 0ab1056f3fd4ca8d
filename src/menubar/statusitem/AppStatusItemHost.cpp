#include "menubar/statusitem/AppStatusItemHost.h"

#include "app/AppDelegate.h"
#include "app/QuitCoordinator.h"
#include "app/TimerControllerAdapter.h"
#include "timer/TimerAddNoteRequests.h"
#include "timer/TimerIdlePanel.h"

namespace {
// The add-note panel asked for from the status item's menu: it always opens.
constexpr HVAddNoteType kAddNoteFromStatusItemMenu = HVAddNoteType(1);
} // namespace

HVTimerControllerOSX* AppStatusItemHost::timerController() const
{
    auto* adapter = dynamic_cast<TimerControllerAdapter*>(m_delegate.timerController());
    return adapter ? adapter->controller() : nullptr;
}

StatusItemPanelServices* AppStatusItemHost::panelServices() const
{
    return dynamic_cast<StatusItemPanelServices*>(m_delegate.panelController());
}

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
    HVTimerControllerOSX* controller = timerController();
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
    HVTimerControllerOSX* controller = timerController();
    IdleSource* source = controller ? controller->idleSource() : nullptr;
    return source ? source->secondsSinceAnyInput() : std::nullopt;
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
    StatusItemPanelServices* services = panelServices();
    return services && services->mainPanelIsOpenAndAttached();
}

AdditionalTimersPanel* AppStatusItemHost::additionalTimersPanel()
{
    StatusItemPanelServices* services = panelServices();
    return services ? services->additionalTimersPanel() : nullptr;
}

void AppStatusItemHost::showIdleTimePanel(Date idleSince)
{
    if (TimerIdlePanel* panel = m_delegate.idleTimePanel())
        panel->showIdleTimePanel(idleSince);
}

void AppStatusItemHost::openAddNotePanel(HVCDTiming* timing)
{
    if (TimerAddNoteRequests* addNote = m_delegate.addNoteController())
        addNote->openAddTimingNotePanelWithType(kAddNoteFromStatusItemMenu, timing, false);
}
