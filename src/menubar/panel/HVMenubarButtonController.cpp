#include "menubar/panel/HVMenubarButtonController.h"

#include "app/AppDelegate.h"
#include "app/QuitCoordinator.h"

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
