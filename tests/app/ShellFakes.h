// Fakes of the controllers and windows other folders own, as the application shell sees
// them: each records what the shell asked of it. Shared by the shell's tests and its
// benchmarks (no test framework here).
#pragma once

#include "app/delegate/ApplicationState.h"
#include "app/store/AppNotifications.h"
#include "app/interfaces/ShellServices.h"
#include "app/interfaces/ViewFactories.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerNames.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the controllers and windows around the application shell, so a test can steer
// their answers and read back what the shell asked. Calls leave their trace in counters, string
// logs or the last arguments, while plain public fields hold the answers a test wants given.
// FakeViews keeps one set of fakes, and its factories() hands the shell either a proxy that refers
// to a kept fake or a small new object, some of which write to the shared windowLog. Because
// factories and proxies hold plain references, the FakeViews must stay in place and outlive both.
// FakeTimer is separate from that set and can pass calls on to another controller.
class FakeStatusItemView : public StatusItemViewInterface
{
public:
    void setSecondsOfLastStopXMinutesAgo(double) override {}
    void updateTime() override {}
    // Each handover replaces the previous list, so the counter is what tells an empty handover
    // from none at all. The timings are kept as bare pointers and are not owned.
    void handleRunningTimingsChanged(const QList<HVCDTiming*>& timings) override
    {
        ++runningHandovers;
        lastRunning = timings;
    }
    void recalculateTime() override { ++recalculations; }
    void foremostAppChanged() override { ++foremostChanges; }
    int runningHandovers = 0;
    int recalculations = 0;
    int foremostChanges = 0;
    QList<HVCDTiming*> lastRunning;
};

// The view is a member, so the pointer from statusItemView() stays valid as long as this fake
// does, also after close(), which only counts.
class FakeMenubarController : public MenubarControllerInterface
{
public:
    StatusItemViewInterface* statusItemView() override { return &view; }
    void close() override { ++closes; }
    FakeStatusItemView view;
    int closes = 0;
};

// Mixes answers with records: rows, addNoteVisible, ordinaryWindow, addNote and idlePanel are
// returned exactly as the test set them, while visible and attached also change with the shell's
// own calls.
class FakePanel : public PanelControllerInterface
{
public:
    // Every call adds one entry, even for an empty or repeated set, so the list's size is the
    // number of calls.
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override { runningChanges.append(tasks); }
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override { return rows; }
    void reloadTaskRows(const QList<int>& r) override { reloadedRows.append(r); }
    void reloadAllTaskRows() override { ++fullReloads; }
    bool addNotePanelIsVisible() const override { return addNoteVisible; }

    bool isPanelVisible() const override { return visible; }
    void openMainPanel() override
    {
        calls << QStringLiteral("open");
        visible = true;
    }
    // The flags are logged as digits before anything is decided, so an ignored close is recorded
    // too: (true, false, true) gives "close 101". showIfDetachedAndIgnored has no effect beyond
    // the log.
    void closeMainPanel(bool activateNextApp, bool ignoreIfDetached, bool showIfDetachedAndIgnored) override
    {
        calls << QStringLiteral("close %1%2%3").arg(int(activateNextApp)).arg(int(ignoreIfDetached)).arg(
                     int(showIfDetachedAndIgnored));
        // Only a detached panel closed with ignoreIfDetached set stays visible; the other three
        // combinations hide it.
        if (!(ignoreIfDetached && !attached))
            visible = false;
    }
    bool attachedToMenuBar() const override { return attached; }
    void setAttachedToMenuBar(bool a) override
    {
        calls << QStringLiteral("attach %1").arg(int(a));
        attached = a;
    }
    // Hides the panel whether attached or not, unlike closeMainPanel(), which can leave a detached
    // one showing.
    void closeClicked() override
    {
        calls << QStringLiteral("closeClicked");
        visible = false;
    }
    // Leaves no entry in calls; only the latest value can be checked.
    void setDontClosePanelWhenResignKey(bool d) override { dontCloseWhenResignKey = d; }
    bool showsAsOrdinaryWindow() const override { return ordinaryWindow; }
    void reposition() override { ++repositions; }
    TimerAddNoteRequests* addNoteController() override { return addNote; }
    TimerIdlePanel* idleTimePanel() override { return idlePanel; }

    QList<QPair<int, HVCDTask*>> rows;
    QList<QSet<HVCDTask*>> runningChanges;
    QList<QList<int>> reloadedRows;
    QStringList calls;
    int fullReloads = 0;
    int repositions = 0;
    bool addNoteVisible = false;
    bool visible = false;
    // Starts attached, so ignoreIfDetached makes no difference until a test or the shell detaches
    // the panel.
    bool attached = true;
    bool dontCloseWhenResignKey = false;
    bool ordinaryWindow = false;
    // This pointer and idlePanel are borrowed from the test and stay null until it sets them.
    TimerAddNoteRequests* addNote = nullptr;
    TimerIdlePanel* idlePanel = nullptr;
};

// Records the calls; the stops and toggles do nothing unless `forward` is set (then they go
// there).
class FakeTimer : public TimerControllerInterface
{
public:
    // Logs the override as its enum number; ago, modifiers and save go only to `forward`. Without
    // one the && stops early and the answer is false.
    bool toggleTask(HVCDTask* task, double ago, AddNoteOverride override, bool modifiers, bool save) override
    {
        calls << QStringLiteral("toggleTask %1").arg(int(override));
        return forward && forward->toggleTask(task, ago, override, modifiers, save);
    }
    // Without `forward`: every time display refreshes, as the tick's update does.
    void timeUpdate() override
    {
        // `record` silences only the log entry; the refresh below still happens.
        if (record)
            calls << QStringLiteral("timeUpdate");
        // Either the other controller does the update or the fake posts the notification, not
        // both.
        if (forward)
            forward->timeUpdate();
        else
            NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    }
    // Without `forward` the answer is an empty optional, which is different from zero seconds
    // since the last input.
    std::optional<double> secondsSinceAnyInput() override
    {
        return forward ? forward->secondsSinceAnyInput() : std::nullopt;
    }
    // The short overload logs the bare word, so a test can tell it from the five-argument one,
    // which adds the override and the save flag.
    bool stopTimings(const QList<HVCDTiming*>& timings, bool save) override
    {
        calls << QStringLiteral("stopTimings");
        return forward && forward->stopTimings(timings, save);
    }
    // Starting and stopping the tick are only logged, and are not passed on even when `forward` is
    // set.
    void startTimer() override
    {
        if (record)
            calls << QStringLiteral("start");
    }
    void stopTimer() override
    {
        if (record)
            calls << QStringLiteral("stop");
    }
    bool stopTiming(HVCDTiming* timing, double ago, AddNoteOverride override, bool modifiers, bool save) override
    {
        calls << QStringLiteral("stopTiming %1").arg(int(override));
        return forward && forward->stopTiming(timing, ago, override, modifiers, save);
    }
    // Writes the save flag as a word: an override numbered 1 with save off gives "stopTimings 1
    // nosave".
    bool stopTimings(const QList<HVCDTiming*>& timings, double ago, AddNoteOverride override, bool modifiers,
                     bool save) override
    {
        calls << QStringLiteral("stopTimings %1 %2").arg(int(override)).arg(save ? "save" : "nosave");
        return forward && forward->stopTimings(timings, ago, override, modifiers, save);
    }
    void checkForAndHandleOvertimeTimings() override
    {
        calls << QStringLiteral("overtime");
        if (forward)
            forward->checkForAndHandleOvertimeTimings();
    }
    QStringList calls;
    // Borrowed, so the controller must outlive its use here.
    TimerControllerInterface* forward = nullptr;
    bool record = true; // off in benchmarks: the tick calls come with every save
};

// Only showWindow() and closeWindow() change `visible`; choosing a pane or bringing the window to
// the front is just logged.
class FakePreferences : public PreferencesControllerInterface
{
public:
    void reloadCoreDataPreferences() override { ++reloads; }
    bool isWindowVisible() const override { return visible; }
    void bringToFront() override { calls << QStringLiteral("front"); }
    void showPane(PreferencePane pane, bool animate) override
    {
        // Pane number 2 logs as "pane 2 animated" or "pane 2".
        calls << QStringLiteral("pane %1%2").arg(int(pane)).arg(animate ? " animated" : "");
    }
    void setFirstID(PreferencePane pane) override { calls << QStringLiteral("first %1").arg(int(pane)); }
    void showWindow() override
    {
        calls << QStringLiteral("show");
        visible = true;
    }
    void setFloatsAbovePanel(bool floats) override { calls << (floats ? "floats" : "normal level"); }
    // The window closes (as the user would close it).
    void closeWindow()
    {
        // Cleared before the callback runs, so a callback that asks isWindowVisible() already gets
        // false.
        visible = false;
        // Stays empty until the preferences factory has run or a test sets it, and calling an
        // empty std::function would throw.
        if (didClose)
            didClose();
    }
    int reloads = 0;
    bool visible = false;
    QStringList calls;
    std::function<void()> didClose;
};

// Is a QObject so that it can be the sender of its own change notification; notificationObject()
// returns the same object, so observers that filter by sender match.
class FakeConsideredTasks : public QObject, public ConsideredTasksInterface
{
public:
    QList<HVCDTask*> array() const override { return tasks; }
    // Drops every occurrence of the task and posts nothing.
    void removeTask(HVCDTask* task) override { tasks.removeAll(task); }
    bool fetch() override
    {
        // Counted before the result is looked at, so a fetch that reports false counts as well.
        ++fetches;
        if (fetchResult)
            NotificationCenter::defaultCenter().post(AppNotifications::ConsideredTasksChanged, this);
        return fetchResult;
    }
    QObject* notificationObject() override { return this; }
    QList<HVCDTask*> tasks;
    int fetches = 0;
    bool fetchResult = false;
};

// Writes to a log owned elsewhere, so the entries remain after the shell destroys the window. The
// log pointer is used unchecked and must be valid for the window's whole life.
class FakeMainWindow : public MainWindowControllerInterface
{
public:
    explicit FakeMainWindow(QStringList* log) : m_log(log) {}
    void showWindow() override { *m_log << QStringLiteral("main window shown"); }
    void close() override { *m_log << QStringLiteral("main window closed"); }
    void setFrame(const QRect& frame) override
    {
        *m_log << QStringLiteral("main window frame %1 %2 %3 %4")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height());
    }
    void endInPlaceEditing() override { *m_log << QStringLiteral("edit ended"); }

private:
    QStringList* m_log;
};

// When made by FakeViews it shares the main window's log, so the order of calls across both
// windows can be checked.
class FakeAboutWindow : public AboutWindowInterface
{
public:
    explicit FakeAboutWindow(QStringList* log) : m_log(log) {}
    void showWindow() override { *m_log << QStringLiteral("about shown"); }

private:
    QStringList* m_log;
};

// Ignores its one call; what a test can check is how often one was made, through datePickersMade.
class FakeDatePickerManager : public HVDatePickerManagerService
{
public:
    void setAllSelectedInDatePicker(bool) override {}
};

// The timers-running window: keeps the texts and the two answers for the test to give.
class FakeTimersRunningWindow : public TimersRunningWindowInterface
{
public:
    // A second show() before an answer replaces both callbacks and counts again.
    void show(const QString& main, const QString& secondary, std::function<void()> stop,
              std::function<void()> keep) override
    {
        ++shows;
        mainMessage = main;
        secondaryMessage = secondary;
        m_stop = std::move(stop);
        m_keep = std::move(keep);
        visible = true;
    }
    bool isVisible() const override { return visible; }
    void clickStop() { answer(m_stop); }
    void clickKeep() { answer(m_keep); }

    int shows = 0;
    bool visible = false;
    QString mainMessage;
    QString secondaryMessage;

private:
    // Runs the chosen callback directly inside the click. The callback is taken out first because
    // `chosen` refers to m_stop or m_keep, and clearing those would empty it too. Both are cleared
    // before it runs, so a callback that calls show() again keeps its new pair, and a second click
    // without a new show() does nothing.
    void answer(std::function<void()>& chosen)
    {
        visible = false;
        std::function<void()> run = std::exchange(chosen, {});
        m_stop = {};
        m_keep = {};
        if (run)
            run();
    }
    std::function<void()> m_stop;
    std::function<void()> m_keep;
};

// activateIgnoringOtherApps() is only counted and does not set `active`; a test that needs the
// application to become active changes the field itself.
class FakeApplicationState : public ApplicationState
{
public:
    bool isActive() const override { return active; }
    bool modalOrPopupShown() const override { return modalOrPopup; }
    void activateIgnoringOtherApps() override { ++activations; }
    bool active = true;
    bool modalOrPopup = false;
    int activations = 0;
};

// One set of fakes behind factories: what the launch and the windows make is one of these
// (not owned here: the factories hand out forwarding wrappers, so the test keeps the fake).
struct FakeViews
{
    FakeMenubarController menubar;
    FakePanel panel;
    FakeConsideredTasks considered;
    FakePreferences preferences;
    FakeTimersRunningWindow timersRunning;
    QStringList windowLog; // main window and about window
    int mainWindowsMade = 0;
    int preferencesMade = 0;
    int datePickersMade = 0;

    // Can be called repeatedly: every set of factories works on the same fakes and adds to the
    // same counters.
    ViewFactories factories();
};

namespace ShellFakesDetail {

// Forwards everything to a fake the test keeps, so the shell can own "its" object.
class MenubarProxy : public MenubarControllerInterface
{
public:
    explicit MenubarProxy(MenubarControllerInterface& target) : m_target(target) {}
    // Returns the fake's own view instead of a wrapper, so the pointer does not depend on this
    // proxy's life.
    StatusItemViewInterface* statusItemView() override { return m_target.statusItemView(); }
    void close() override { m_target.close(); }

private:
    MenubarControllerInterface& m_target;
};

// Holds no state of its own: destroying it leaves the fake's log and visibility as they were, and
// a later proxy for the same fake continues from there.
class PanelProxy : public PanelControllerInterface
{
public:
    explicit PanelProxy(PanelControllerInterface& t) : m(t) {}
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override { m.runningTimingsChanged(tasks); }
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override { return m.visibleTaskRows(); }
    void reloadTaskRows(const QList<int>& rows) override { m.reloadTaskRows(rows); }
    void reloadAllTaskRows() override { m.reloadAllTaskRows(); }
    bool addNotePanelIsVisible() const override { return m.addNotePanelIsVisible(); }
    bool isPanelVisible() const override { return m.isPanelVisible(); }
    void openMainPanel() override { m.openMainPanel(); }
    void closeMainPanel(bool a, bool i, bool s) override { m.closeMainPanel(a, i, s); }
    bool attachedToMenuBar() const override { return m.attachedToMenuBar(); }
    void setAttachedToMenuBar(bool a) override { m.setAttachedToMenuBar(a); }
    void closeClicked() override { m.closeClicked(); }
    void setDontClosePanelWhenResignKey(bool d) override { m.setDontClosePanelWhenResignKey(d); }
    bool showsAsOrdinaryWindow() const override { return m.showsAsOrdinaryWindow(); }
    void reposition() override { m.reposition(); }
    TimerAddNoteRequests* addNoteController() override { return m.addNoteController(); }
    TimerIdlePanel* idleTimePanel() override { return m.idleTimePanel(); }
    // FakePanel does not override this or additionalTimersPanel(). Forwarding them still matters,
    // because otherwise the interface's own version would run on the proxy instead of on the fake.
    bool mainPanelIsOpenAndAttached() const override { return m.mainPanelIsOpenAndAttached(); }
    AdditionalTimersPanel* additionalTimersPanel() override { return m.additionalTimersPanel(); }

private:
    PanelControllerInterface& m;
};

class ConsideredProxy : public ConsideredTasksInterface
{
public:
    explicit ConsideredProxy(ConsideredTasksInterface& t) : m(t) {}
    QList<HVCDTask*> array() const override { return m.array(); }
    void removeTask(HVCDTask* task) override { m.removeTask(task); }
    bool fetch() override { return m.fetch(); }
    // Must return the fake and not the proxy, because fetch() posts with the fake as sender.
    QObject* notificationObject() override { return m.notificationObject(); }

private:
    ConsideredTasksInterface& m;
};

// closeWindow() is not part of the interface, so a test closes the window on the fake itself.
class PreferencesProxy : public PreferencesControllerInterface
{
public:
    explicit PreferencesProxy(PreferencesControllerInterface& t) : m(t) {}
    void reloadCoreDataPreferences() override { m.reloadCoreDataPreferences(); }
    bool isWindowVisible() const override { return m.isWindowVisible(); }
    void bringToFront() override { m.bringToFront(); }
    void showPane(PreferencePane pane, bool animate) override { m.showPane(pane, animate); }
    void setFirstID(PreferencePane pane) override { m.setFirstID(pane); }
    void showWindow() override { m.showWindow(); }
    void setFloatsAbovePanel(bool floats) override { m.setFloatsAbovePanel(floats); }

private:
    PreferencesControllerInterface& m;
};

// The callbacks end up in the fake, so the test clicks there, and they remain there even after the
// shell has dropped this proxy.
class TimersRunningProxy : public TimersRunningWindowInterface
{
public:
    explicit TimersRunningProxy(TimersRunningWindowInterface& t) : m(t) {}
    void show(const QString& a, const QString& b, std::function<void()> stop, std::function<void()> keep) override
    {
        m.show(a, b, std::move(stop), std::move(keep));
    }
    bool isVisible() const override { return m.isVisible(); }

private:
    TimersRunningWindowInterface& m;
};

} // namespace ShellFakesDetail

// Each lambda captures `this`, not a copy, which is how counters and logs stay readable in the
// test after the shell has taken its objects.
inline ViewFactories FakeViews::factories()
{
    using namespace ShellFakesDetail;
    ViewFactories f;
    f.menubarController = [this](AppDelegate&) { return std::make_unique<MenubarProxy>(menubar); };
    f.panelController = [this](AppDelegate&) { return std::make_unique<PanelProxy>(panel); };
    f.consideredTasks = [this](AppDelegate&) { return std::make_unique<ConsideredProxy>(considered); };
    f.mainWindowController = [this](AppDelegate&) {
        ++mainWindowsMade;
        return std::make_unique<FakeMainWindow>(&windowLog);
    };
    f.datePickerManager = [this](AppDelegate&) {
        ++datePickersMade;
        return std::make_unique<FakeDatePickerManager>();
    };
    f.preferencesController = [this](AppDelegate&, std::function<void()> didClose) {
        ++preferencesMade;
        // Stored in the kept fake because the proxy has no place for it; making the preferences
        // again replaces the earlier callback.
        preferences.didClose = std::move(didClose);
        return std::make_unique<PreferencesProxy>(preferences);
    };
    f.aboutWindow = [this] { return std::make_unique<FakeAboutWindow>(&windowLog); };
    f.timersRunningWindow = [this] { return std::make_unique<TimersRunningProxy>(timersRunning); };
    return f;
}
