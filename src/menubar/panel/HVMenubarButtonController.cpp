/*
 * Forwards the panel's button and menu actions to the application delegate; only quitting takes
 * two steps, marking the panel visible on the quit coordinator before asking it to terminate.
 */
#include "menubar/panel/HVMenubarButtonController.h"

#include "app/delegate/AppDelegate.h"
#include "app/lifecycle/QuitCoordinator.h"

void HVMenubarButtonController::openMainWindow()
{
    m_delegate.openMainWindow();
}

void HVMenubarButtonController::launchPreferencePanel()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::MenuBar);
}

void HVMenubarButtonController::aboutHoravant()
{
    m_delegate.showAboutWindow();
}

void HVMenubarButtonController::quitApplication()
{
    QuitCoordinator& quit = m_delegate.quitCoordinator();
    quit.setMenubarPanelIsVisible(true);
    quit.terminate();
}
