// The status item's host in the application: the application delegate's main context,
// preferences, timer controller, windows and quitting, and the panels of the menu-bar
// panel controller it holds. Each call asks the delegate afresh. Main thread only; the
// delegate must outlive the host.
#pragma once

#include "menubar/statusitem/StatusItemHost.h"

class AppDelegate;

class AppStatusItemHost final : public StatusItemHost
{
public:
    explicit AppStatusItemHost(AppDelegate& delegate) : m_delegate(delegate) {}

    HVManagedObjectContext* mainContext() override;
    int newDayHour() override;
    bool toggleTask(HVCDTask* task) override;
    bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, bool considerModifierKeys) override;
    bool stopTimings(const QList<HVCDTiming*>& timings) override;
    void checkForAndHandleOvertimeTimings() override;
    std::optional<double> secondsSinceAnyInput() override;
    void togglePanel() override;
    void openMainWindow() override;
    void quitApplication() override;
    bool mainPanelIsOpenAndAttached() override;
    AdditionalTimersPanel* additionalTimersPanel() override;
    void showIdleTimePanel(Date idleSince) override;
    void openAddNotePanel(HVCDTiming* timing) override;

private:
    AppDelegate& m_delegate;
};
