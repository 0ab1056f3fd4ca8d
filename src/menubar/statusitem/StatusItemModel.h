// The status item: the first thing a user of the tracker sees. It shows a clock (turning or
// with a count badge while timers run), optionally the name of the task it follows, and
// optionally a time: the elapsed time of the running timing, or a total of that task or of
// all tasks for today, this week, this month, this year or all time. This class keeps every
// decision of it and no widget: which task is shown, the time text, the widths and the
// shortening of the name when the item does not fit, the designs, the reactions to the
// preferences and to the application's notifications, clicks and hovering, and sleep and
// wake. A presenter (the tray icon or the strip window) draws it and passes input back;
// the menus are StatusItemMenus.
//
// The shown task is the task of the running timing modified last; without running timings,
// the unarchived task without children used last. The time it shows is the period code
// "HVStatusIconDuration" (HVStatusIconDuration: none, the running timing's elapsed time,
// the shown task with its descendants or all tasks today, this week, this month, this year
// or all time). Days, weeks, months and years begin at the new-day hour. A stored code
// outside 0-11 counts as none.
//
// Lifetime: made by HVMenubarController, which it tells about wakes; it holds the host and
// the controller by reference and the presenter by pointer (nullptr: nothing is shown, every
// call to it is skipped). Time comes from Clock::shared(), delayed work goes through the
// Scheduler shared when it was made (the destructor cancels it there), settings from
// UserDefaults::standard() as it was when the model was made. Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "menubar/statusitem/StatusItemHost.h"
#include "menubar/statusitem/drawing/StatusItemAppearance.h"

#include "model/queries/HVModes.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class HVMenubarController;
class Scheduler;
class StatusItemMenus;
class StatusItemPresenter;
class StatusItemSecondsCounter;
class UserDefaults;

class StatusItemModel : public QObject, public StatusItemViewInterface
{
    Q_OBJECT

public:
    // Clicks left of this x (points) are on the clock.
    static constexpr double kIconAreaWidth = 22;
    // An item narrower than this never toggles on a click.
    static constexpr double kMinimumToggleWidth = 30;
    static constexpr double kHoverShowDelay = 0.75;
    static constexpr double kMouseInsideCheckDelay = 0.3;
    static constexpr double kMouseInsideCheckDelayAfterAutoShow = 1.5;
    static constexpr double kRedrawAfterStopInThePastDelay = 2.0;
    // A timing started this recently before a wake asks nothing about idleness.
    static constexpr double kWakeGrace = 7.0;

    // Steps 1 to 10 of the setup: flags and settings, fonts, the first time and layout.
    // Nothing is shown until attachPresenter.
    StatusItemModel(StatusItemHost& host, HVMenubarController& controller);
    // Cancels every delayed call aimed at the model.
    ~StatusItemModel() override;
    StatusItemModel(const StatusItemModel&) = delete;
    StatusItemModel& operator=(const StatusItemModel&) = delete;

    // The rest of the setup: the presenter (not owned, may be nullptr), the observations,
    // the images, the seconds counter, the delayed first fitting check (1 s) and the end of
    // the launch grace (2.5 s), the running timings of the main context, then the item shows.
    void attachPresenter(StatusItemPresenter* presenter);
    // Forgets the presenter (it goes before the model); nothing is shown afterwards.
    void detachPresenter();
    // The item moves to another presenter (the tray went or came back): the old one is
    // forgotten (its seconds counter removed; the caller destroys it afterwards), the new
    // one (not owned, may be nullptr) gets the length, the pointer, the seconds counter and
    // the picture, and shows. A shortened name gets its room back; the panels that hang
    // under the item follow it (itemMoved).
    void replacePresenter(StatusItemPresenter* presenter);
    // Whether the item's place is unknown but about to be told (a tray icon that was just
    // shown and is not docked yet).
    bool itemPlaceIsComing() const;
    StatusItemPresenter* presenter() const { return m_presenter; }
    // Where the item is on the screen, for the panel that hangs under it; std::nullopt when
    // the presenter cannot tell (or there is none).
    std::optional<QRect> itemGeometry() const;
    // The presenter's place may have changed (the strip moved or resized, the tray redrew):
    // when itemGeometry() differs from the last one seen, itemMoved() is emitted and a
    // visible additional-timers panel is placed again.
    void itemGeometryMayHaveChanged();
    StatusItemMenus& menus() { return *m_menus; }
    StatusItemHost& host() { return m_host; }

    // ---- StatusItemViewInterface ----------------------------------------------------------
    // The running timings of the main context, the latest modified first: chooses the shown
    // task and follows the number of running timers.
    void handleRunningTimingsChanged(const QList<HVCDTiming*>& runningTimings) override;
    // When a time is shown: the base total again, the time, the fitting check.
    void recalculateTime() override;
    // Restores a shortened name after 0.5 s (the main window closed, the screen changed).
    void foremostAppChanged() override;
    void setSecondsOfLastStopXMinutesAgo(double seconds) override;
    // The time text again from the base and the running timing; then the layout.
    void updateTime() override;

    // ---- The time ---------------------------------------------------------------------------
    // The period total without any running timing (of the shown task or of all tasks).
    void updateTimeIntervalWithoutCurrentTiming();
    // Recomputes the widths and sets the presenter's length.
    void calculateSizesOfStatusItem();
    // The fitting check: when the item cannot be shown whole, the name is shortened.
    void fittingCheck(bool redraw = true);
    void adjustWidthOfStatusItem();
    void processForemostAppChanged();
    void makeVisible();
    // The item's place changed; `visible`: it is on screen (not hidden above it).
    void statusBarDidMove(bool visible);
    // Two seconds after a stop in the past: the placeholder again unless a timer runs.
    void redrawAfterDelay();

Q_SIGNALS:
    // The item is somewhere else on the screen; the panels that hang under it follow.
    void itemMoved();

public:

    // ---- Preferences and appearance ----------------------------------------------------------
    void handleStatusIconDurationChanged();
    void handleShowXInStatusIconChanged();
    void showTimeInStatusIcon();
    void handleStatusIconShowSecondsDurationChanged();
    void handleSimpleStatusItemDesignChanged();
    // The desktop switched between a light and a dark appearance.
    void handleInterfaceStyleChanged(bool darkMode);
    void handleStatusIconAnimationChanged();
    void handleTaskNameDidChange();
    void roundingChanged();

    // ---- Input (the strip passes every click; the tray its left and middle clicks) -------------
    // A left click at `x` (points from the item's left edge) with `modifiers` held.
    void mouseDown(double x, Qt::KeyboardModifiers modifiers);
    void rightMouseDown(double x);
    // The tray's middle click: the shown task's timer.
    void toggleShownTaskTimer();
    void mouseEntered();
    void mouseExited();
    void checkIfMouseIsInsideTimersPanel();
    void showAdditionalTimersPanelAndHideMain(bool hideMain);
    // The menu of running timings and recent tasks; also the show-recent-tasks hot key.
    void showRecentTasks() override;

    // ---- Sleep and wake ------------------------------------------------------------------------
    // The computer goes to sleep: timers stop (one undo step, saved) or, when they continue,
    // the idle time is recorded. Returns when the save is done.
    void receiveSleepNote();
    void wakeFromSleep();
    void checkIdleTimeAfterWakeFromSleep();

    // ---- What the presenters draw --------------------------------------------------------------
    StatusItemDesign design() const;
    const StatusItemFonts& fonts() const { return m_fonts; }
    const StatusItemImages& images() const { return m_images; }
    // The monospaced attributes in use (the seconds counter reads them).
    const TextAttributes& monospaceText() const { return m_monospaceText; }
    // Set by the drawing pass; the counter is told when it changes.
    void setMonospaceText(const TextAttributes& attributes);
    // The drawing pass's highlight decision; the counter redraws when it changes.
    void setHighlighted(bool highlighted);
    // Whether the drawing pass highlights the item now.
    bool wantsHighlight() const;
    // The drawing pass met a time after a stop in the past: the value shows 2 s more.
    void noteTimeDrawn();

    QString taskName() const { return m_taskName; }
    // The name to draw: "No Task" for the no-task name.
    QString displayedTaskName() const;
    // The shown task's whole name ("No Task" without one), for tool tips.
    QString fullTaskName() const;
    std::optional<QString> time() const { return m_time; }
    double currentlyDisplayedSeconds() const { return m_currentlyDisplayedSeconds; }
    quint64 numberOfRunningTimings() const { return m_numberOfRunningTimings; }
    QString currentSelectedTaskUUID() const override { return m_currentSelectedTaskUUID; }
    QString currentRunningTimingUUID() const { return m_currentRunningTimingUUID; }
    bool currentSelectedTaskIsRunning() const { return m_currentSelectedTaskIsRunning; }
    HVStatusIconDuration statusIconDuration() const { return m_statusIconDuration; }
    bool showTime() const { return m_showTime; }
    bool showTaskName() const { return m_showTaskName; }
    bool isSimpleStatusItem() const { return m_isSimpleStatusItem; }
    bool isDarkMode() const { return m_isDarkMode; }
    bool isHighlighted() const { return m_isHighlighted; }
    bool mouseIsInside() const { return m_mouseIsInside; }
    bool animatePointer() const { return m_animatePointer; }
    bool isAbbreviated() const { return m_isAbbreviated; }
    bool justLaunched() const { return m_justLaunched; }
    bool isSierra() const { return m_isSierra; }
    bool menuBarIsVisible() const { return m_menuBarIsVisible; }
    double secondsOfLastStopXMinutesAgo() const { return m_secondsOfLastStopXMinutesAgo; }
    double timeIntervalWithoutCurrentTiming() const { return m_timeIntervalWithoutCurrentTiming; }
    double taskNameWidth() const { return m_taskNameWidth; }
    double timeWidth() const { return m_timeWidth; }
    double itemWidth() const { return m_itemWidth; }
    double timeXOrigin() const { return m_timeXOrigin; }
    std::optional<Date> lastWakeFromSleep() const { return m_lastWakeFromSleep; }
    std::optional<Date> lastPutToSleep() const { return m_lastPutToSleep; }
    double idleTimeWhenComputerWentToSleep() const { return m_idleTimeWhenComputerWentToSleep; }
    Date timestampWhenComputerWentToSleep() const { return m_timestampWhenComputerWentToSleep; }
    HVCDTask* currentTask() const { return m_currentTask.get(); }
    HVCDTiming* currentTopmostRunningTiming() const { return m_currentTopmostRunningTiming.get(); }
    StatusItemSecondsCounter* secondsView() const { return m_secondsView; }

private:
    void observe();
    void userDefaultChanged(const QString& key);
    HVStatusIconDuration storedPeriodCode() const;
    void loadImages();
    void setFonts();
    void setupSecondsView();
    void removeSecondsView();
    void setDisplayedSeconds(double seconds);
    void setTimeFromSeconds(double seconds);
    void setLength();
    void redraw();
    bool isListed() const;
    void openMainWindowIfStillLaunching();
    void scheduleMouseInsideCheck(double delay);
    double secondsForShownRunningTiming(HVCDTiming* timing) const;
    HVManagedObjectContext* context() const;

    StatusItemHost& m_host;
    HVMenubarController& m_controller;
    Scheduler& m_scheduler;
    UserDefaults& m_defaults;
    StatusItemPresenter* m_presenter = nullptr;
    std::optional<QRect> m_lastItemGeometry;
    std::unique_ptr<StatusItemMenus> m_menus;

    QString m_taskName;
    std::optional<QString> m_time;
    double m_currentlyDisplayedSeconds = -1;
    quint64 m_numberOfRunningTimings = 0;
    QString m_currentSelectedTaskUUID;
    QString m_currentRunningTimingUUID;
    bool m_currentSelectedTaskIsRunning = false;
    HVStatusIconDuration m_statusIconDuration = HVStatusIconDuration::None;
    bool m_showTime = false;
    bool m_showTaskName = true;
    bool m_isSimpleStatusItem = false;
    bool m_isDarkMode = false;
    bool m_isHighlighted = false;
    bool m_mouseIsInside = false;
    bool m_animatePointer = false;
    double m_secondsOfLastStopXMinutesAgo = 0;
    std::optional<Date> m_lastWakeFromSleep;
    std::optional<Date> m_lastPutToSleep;
    double m_idleTimeWhenComputerWentToSleep = 0;
    Date m_timestampWhenComputerWentToSleep;

    WeakObjectHandle<HVCDTask> m_currentTask;
    WeakObjectHandle<HVCDTiming> m_currentTopmostRunningTiming;
    double m_timeIntervalWithoutCurrentTiming = 0;
    double m_taskNameWidth = 0;
    double m_timeWidth = 0;
    double m_itemWidth = 0;
    double m_timeXOrigin = 0;
    bool m_menuBarIsVisible = true;
    bool m_isAbbreviated = false;
    bool m_justLaunched = true;
    qint32 m_adjustWidthOfStatusItemCallCount = 0;
    bool m_isSierra = true;

    StatusItemFonts m_fonts;
    TextAttributes m_monospaceText;
    StatusItemImages m_images;
    StatusItemSecondsCounter* m_secondsView = nullptr;
};
