// The idle-time panel: when the computer was left untouched longer than the idle threshold
// while timers run, it asks what to do with the idle time. Four choices: let the timers
// continue (the idle time counts), stop them at the moment idling began and start new
// ones now, stop them at that moment, or stop them, give the idle time to a chosen task
// and restart them. The resolve button carries the choice out as one undo step; the
// choice ("HVIdleTimeResolve": 0 continue, 1 stop and start, 2 stop, 3 assign) and the
// task that last received idle time ("HVIdleTimeAssignTask", a uuid) are remembered.
//
// This class keeps every decision and no widget: the texts, the task pop-up's items, the
// choices and the three resolutions on the application's main context. The panel itself
// (HVIdleTimePanel) shows what it is told through IdleTimePanelView and passes the user's
// actions back; tests use a fake view. The idle check of the timer controller and the
// status item's wake reach it through TimerIdlePanel (the menu-bar panel controller
// forwards).
//
// Time from Clock::shared(); the delayed filling of the pop-up goes through the Scheduler
// shared at construction (cancelled when the controller goes). Main thread only; the
// application delegate must outlive the controller.
#pragma once

#include "menubar/extras/IdleTimePanelView.h"

#include "platform/Date.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppDelegate;
class HVCDTask;
class HVManagedObjectContext;
class Scheduler;

class HVIdleTimePanelController
{
public:
    enum Choice { Continue = 0, StopAndStart = 1, Stop = 2, AssignToTask = 3 };

    static inline const QString kResolveKey = QStringLiteral("HVIdleTimeResolve");
    static inline const QString kAssignTaskKey = QStringLiteral("HVIdleTimeAssignTask");
    static constexpr double kFadeIn = 0.2;
    static constexpr double kFadeOut = 0.15;
    static constexpr double kPopulateDelay = 0.3;

    // `view` may be nullptr (nothing shows; the resolutions still work). `putAwayOtherPanels`
    // closes the menu-bar panel and the other secondary panels before this one opens.
    HVIdleTimePanelController(AppDelegate& app, IdleTimePanelView* view, std::function<void()> putAwayOtherPanels);
    ~HVIdleTimePanelController();
    HVIdleTimePanelController(const HVIdleTimePanelController&) = delete;
    HVIdleTimePanelController& operator=(const HVIdleTimePanelController&) = delete;

    bool isVisible() const;

    // ---- Showing and closing --------------------------------------------------------------------
    // Opens the panel for idleness since `idleSince`, or, while it is open, only refreshes
    // the minutes (the first idle date stays).
    void showIdleTimePanel(Date idleSince);
    void openIdleTimePanel();
    void closeIdleTimePanel();
    // Fills the task pop-up and chooses the remembered task when it still fits.
    void populatePutAwayPopUpButton();

    // ---- The user's actions -------------------------------------------------------------------------
    // A choice button: "continue", "stopstart", "stop" or "put".
    void optionSelected(const QString& identifier);
    // An entry of the pop-up was chosen.
    void popupButtonSelected(int index);
    void resolveButtonClicked();

    // ---- The resolutions (each one undo step, saved) --------------------------------------------------
    void idleResolveStop();
    void idleResolveStopStart();
    void idleResolvePutAway();

    // ---- State ---------------------------------------------------------------------------------------
    std::optional<Date> dateWhenComputerWentIdle() const { return m_idleSince; }
    qint32 previousIdleTime() const { return m_previousIdleTime; }
    bool putAwayEnabled() const { return m_putAwayEnabled; }
    bool didSelectPutAwayTask() const { return m_didSelectPutAwayTask; }
    bool resolveEnabled() const { return m_resolveEnabled; }
    const QList<IdlePutAwayItem>& putAwayItems() const { return m_items; }
    int chosenItem() const { return m_chosenItem; }
    QString message() const { return m_message; }
    QString stopTitle() const { return m_stopTitle; }
    QString stopStartTitle() const { return m_stopStartTitle; }
    // The stored choice, read as the panel reads it (anything but 1-3 is 0).
    static int storedChoice();

    // The entries of the task pop-up for the tasks of `context` (see populatePutAwayPopUpButton).
    static QList<IdlePutAwayItem> putAwayItemsFor(HVManagedObjectContext* context);

private:
    enum class Resolution { Stop, StopStart, PutAway };
    void resolve(Resolution resolution);
    void setResolveEnabled(bool enabled);
    void setChoice(int choice);

    AppDelegate& m_app;
    IdleTimePanelView* m_view;
    std::function<void()> m_putAwayOtherPanels;
    Scheduler& m_scheduler;
    std::optional<Date> m_idleSince;
    qint32 m_previousIdleTime = 0;
    bool m_putAwayEnabled = true;
    bool m_didSelectPutAwayTask = false;
    bool m_resolveEnabled = true;
    QList<IdlePutAwayItem> m_items;
    int m_chosenItem = -1;
    QString m_message;
    QString m_stopTitle;
    QString m_stopStartTitle;
};
