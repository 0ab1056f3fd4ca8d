// Quitting: explicit and plain requests, the timers-running window's two answers, the
// calendar lock, a failed save, the computer shutting down (logind, SIGTERM), and what the
// end records for the next launch.
#include "AppTestSupport.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "app/launch/CrashRecovery.h"
#include "app/lifecycle/PowerEvents.h"
#include "app/lifecycle/TerminationSignals.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "timer/TimerAddNoteRequests.h"

#include <csignal>

namespace {

// Takes the place of the add-note panel and counts the requests to open it, so a test can show
// that a quit asked for none.
class CountingAddNote : public TimerAddNoteRequests
{
public:
    void setTiming(HVCDTiming*) override {}
    void openAddTimingNotePanelWithType(HVAddNoteType, HVCDTiming*, bool) override { ++requests; }
    int requests = 0;
};

// Keeps the delay locks as flags in memory and grants each request; tests emit its signals
// themselves to play the system's part.
class FakePowerEvents : public PowerEvents
{
public:
    bool isAvailable() const override { return true; }
    bool takeDelay(Delay kind) override
    {
        // The enum's value is the index, so `held` needs one place for each kind of Delay.
        held[int(kind)] = true;
        ++takes;
        return true;
    }
    void releaseDelay(Delay kind) override { held[int(kind)] = false; }
    bool holdsDelay(Delay kind) const override { return held[int(kind)]; }
    bool held[2] = {false, false};
    int takes = 0;
};

} // namespace

// The application with an open store, fakes for its windows, and the real timer controller behind
// the recording `timer`: calls are logged in timer.calls and still stop the timings in the store.
class QuitTest : public AppFixture
{
protected:
    QuitTest()
    {
        openStore();
        installFakes();
        ViewFactories factories;
        // Each call makes a new proxy over the one `window` member, so the tests can read its
        // counts and texts, and click its buttons, whatever happens to the proxy.
        factories.timersRunningWindow = [this] { return std::make_unique<ShellFakesDetail::TimersRunningProxy>(window); };
        delegate->setViewFactories(factories);
        panel.addNote = &addNote;
        real = std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), nullptr));
        timer.forward = real.get();
    }
    // `real` is destroyed before the base fixture's `timer`, which holds a plain pointer to it.
    ~QuitTest() override { timer.forward = nullptr; }

    QuitCoordinator& quit() { return delegate->quitCoordinator(); }
    // `n` timers running for an hour, saved.
    QList<HVCDTiming*> runTimers(int n)
    {
        QList<HVCDTiming*> timings;
        for (int i = 0; i < n; ++i) {
            // Names start again at T0 on each call, but the timers add up: runTimers(2) and then
            // runTimers(1) leave three running.
            HVCDTiming* timing =
                HVCDTiming::createRunningTimingNowForTask(makeTask(QStringLiteral("T%1").arg(i)), 0, context());
            timing->setStartDate(clock().now().addingTimeInterval(-3600));
            timings << timing;
        }
        save();
        // Work that the save has made due runs now, and the log is cleared after it, so
        // timer.calls later holds what the quit itself caused.
        scheduler().runDue();
        timer.calls.clear();
        return timings;
    }
    // The counts are exact: an end that ran twice would fail here just like one that never ran.
    bool ended() const { return eventLoopExits == 1 && HVUserDefaults2::didQuitProperly() && menubar.closes == 1; }

    FakeTimersRunningWindow window;
    CountingAddNote addNote;
    std::unique_ptr<TimerControllerAdapter> real;
};

TEST_F(QuitTest, AnExplicitQuitWithATimerAsksAndStopStopsItWithoutAnAddNotePanelOrUndoStep)
{
    const QList<HVCDTiming*> timings = runTimers(1);
    // Taken after the set-up, so that the comparison below covers the stop alone.
    const quint64 undoSteps = delegate->undoManager()->numberOfUndoActions();
    // Later means that the request stays open until the window is answered.
    EXPECT_EQ(quit().quitExplicitly(), QuitCoordinator::Answer::Later);
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(window.mainMessage, "A timer is running.");
    EXPECT_EQ(window.secondaryMessage, "Do you want to stop it?");
    EXPECT_EQ(eventLoopExits, 0);
    EXPECT_FALSE(HVUserDefaults2::didQuitProperly());

    // Another request while the window waits: still waiting, no second window.
    EXPECT_EQ(quit().terminate(), QuitCoordinator::Answer::Later);
    EXPECT_EQ(window.shows, 1);

    window.clickStop();
    EXPECT_FALSE(timings.first()->running());
    EXPECT_EQ(timer.calls, (QStringList{"stopTimings 2 save", "stop"})) << "no add-note panel; the tick stops";
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(delegate->undoManager()->numberOfUndoActions(), undoSteps);
    EXPECT_TRUE(ended());
    // Lets time pass before the count is read, so a panel request put off until after the stop
    // would show as well.
    clock().advance(1);
    EXPECT_EQ(addNote.requests, 0);
}

TEST_F(QuitTest, KeepQuitsWithTheTimerRunningAndTheNextLaunchAsksNothing)
{
    const QList<HVCDTiming*> timings = runTimers(1);
    EXPECT_EQ(quit().quitExplicitly(), QuitCoordinator::Answer::Later);
    window.clickKeep();
    EXPECT_TRUE(quit().keepTimersRunningOnQuit());
    EXPECT_TRUE(timings.first()->running());
    EXPECT_TRUE(ended());
    // Plays the next launch on the same delegate: the recorded proper quit decides, and the timer
    // still running is not taken for the trace of a crash.
    EXPECT_EQ(CrashRecovery::run(*delegate, true), CrashRecovery::Outcome::QuitProperly);
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(QuitTest, TheWindowCountsTheRunningTimers)
{
    runTimers(2);
    quit().quitExplicitly();
    EXPECT_EQ(window.mainMessage, "There are two timers running.");
    EXPECT_EQ(window.secondaryMessage, "Do you want to stop them?");
    // The window has to count as gone, since a request made while it waits opens no second one.
    window.visible = false;
    runTimers(1);
    // A plain request brings the window up here because an explicit quit came first; with none
    // before it, a plain quit leaves timers running and asks nothing.
    quit().terminate();
    EXPECT_EQ(window.mainMessage, "There are 3 timers running.");
    EXPECT_EQ(window.secondaryMessage, "Do you want to stop them?");
}

TEST_F(QuitTest, UnderTheCalendarLockAnExplicitQuitAsksNothing)
{
    const QList<HVCDTiming*> timings = runTimers(1);
    delegate->setCodds(true);
    // Now, although a timer is running: with the lock set the window is passed over and the timer
    // runs on.
    EXPECT_EQ(quit().quitExplicitly(), QuitCoordinator::Answer::Now);
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(timings.first()->running());
    EXPECT_TRUE(ended());
}

TEST_F(QuitTest, APlainQuitClosesTheMainWindowAndTheApplicationStays)
{
    FakeViews views;
    ViewFactories factories = views.factories();
    delegate->setViewFactories(factories);
    delegate->openMainWindow();
    ASSERT_TRUE(delegate->mainWindowIsOpen());
    delegate->setAllowCloseMainWindow(true); // the date picker has faded in
    runTimers(1);
    // Cancel means that the request was used up by closing the window; the application stays, and
    // no proper quit is recorded.
    EXPECT_EQ(quit().terminate(), QuitCoordinator::Answer::Cancel);
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_TRUE(views.windowLog.contains("main window closed"));
    EXPECT_EQ(window.shows, 0);
    EXPECT_EQ(eventLoopExits, 0);
    EXPECT_FALSE(HVUserDefaults2::didQuitProperly());
}

TEST_F(QuitTest, APlainQuitWithADetachedPanelPutsThePanelBackAndTheApplicationStays)
{
    panel.attached = false;
    panel.visible = true;
    EXPECT_EQ(quit().terminate(), QuitCoordinator::Answer::Cancel);
    EXPECT_EQ(panel.calls, (QStringList{"closeClicked", "attach 1"}));
    EXPECT_EQ(eventLoopExits, 0);
}

TEST_F(QuitTest, APlainQuitWithNothingShowingQuitsAndTimersRunOnWithoutAQuestion)
{
    const QList<HVCDTiming*> timings = runTimers(1);
    // Left unsaved on purpose, so that the check for changes below proves that the quit saves.
    makeTask(QStringLiteral("Pending"));
    EXPECT_EQ(quit().terminate(), QuitCoordinator::Answer::Now);
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(timings.first()->running());
    EXPECT_FALSE(context()->hasChanges()) << "the pending edit was saved";
    EXPECT_TRUE(ended());
    EXPECT_EQ(quit().terminate(), QuitCoordinator::Answer::Now) << "the end runs once";
    EXPECT_EQ(eventLoopExits, 1);
}

TEST_F(QuitTest, WithoutAStoreAnyRequestEndsAtOnce)
{
    // A delegate whose store was never built (the launch ended before it).
    for (const bool explicitQuit : {false, true}) {
        SCOPED_TRACE(explicitQuit);
        // Has no store, unlike the fixture's own delegate, and needs its own exit counter because
        // eventLoopExits belongs to the other one.
        AppDelegate bare;
        int exits = 0;
        bare.quitCoordinator().setEventLoopExit([&exits] { ++exits; });
        const QuitCoordinator::Answer answer =
            explicitQuit ? bare.quitCoordinator().quitExplicitly() : bare.quitCoordinator().terminate();
        EXPECT_EQ(answer, QuitCoordinator::Answer::Now);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(alerts.requests().isEmpty());
    }
}

TEST_F(QuitTest, AFailedSaveAsksWhetherToQuitAnyway)
{
    // "Cancel" (1) has to come first: the application stays and can be asked again. After "Quit
    // anyway" (0) the end has run, and it runs once.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        makeTask(QStringLiteral("Unsaved"));
        delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("beforeCommit"));
        alerts.clear();
        // Two alerts follow: the first is answered with 0, the second, which asks whether to quit
        // anyway, with the answer under test.
        alerts.setAnswers({0, answer});
        const QuitCoordinator::Answer result = quit().quitExplicitly();
        // Lifted before the assertion below, which may leave the test early.
        delegate->persistentStoreCoordinator()->setFailureInjection({});
        ASSERT_EQ(alerts.requests().size(), 2);
        EXPECT_EQ(alerts.requests()[1].message, "Could not save changes while quitting. Quit anyway?");
        EXPECT_EQ(alerts.requests()[1].informativeText,
                  "Quitting now will lose any changes you have made since the last successful save");
        EXPECT_EQ(alerts.requests()[1].buttons, (QStringList{"Quit anyway", "Cancel"}));
        EXPECT_EQ(result, answer == 0 ? QuitCoordinator::Answer::Now : QuitCoordinator::Answer::Cancel);
        EXPECT_EQ(eventLoopExits, answer == 0 ? 1 : 0);
    }
}

struct PowerOffCase
{
    const char* name;
    bool timingWhenSleeping;
    bool timersStopped;
};

void PrintTo(const PowerOffCase& c, std::ostream* os)
{
    *os << c.name;
}

// TestWithParam would bring in a second ::testing::Test base beside QuitTest's, so the parameter
// comes through the interface class alone.
class PowerOffTest : public QuitTest, public ::testing::WithParamInterface<PowerOffCase>
{
};

TEST_P(PowerOffTest, TheShutdownFollowsTheSleepSettingSavesAndEndsWithoutAQuestion)
{
    const PowerOffCase& c = GetParam();
    HVUserDefaults2::setTimingWhenSleeping(c.timingWhenSleeping);
    const QList<HVCDTiming*> timings = runTimers(2);
    FakePowerEvents power;
    delegate->watchPowerEvents(&power);
    EXPECT_TRUE(power.holdsDelay(PowerEvents::Delay::Shutdown)) << "a delay lock from the start";
    // The slots run within the emit, so the checks can follow without an event loop.
    emit power.prepareForShutdown(true);
    EXPECT_EQ(window.shows, 0) << "never a question while the system goes down";
    EXPECT_TRUE(alerts.requests().isEmpty());
    for (HVCDTiming* timing : timings)
        EXPECT_EQ(timing->running(), !c.timersStopped);
    // value(0) gives an empty string when nothing was logged, so "" stands for no stop call at
    // all.
    EXPECT_EQ(timer.calls.value(0), c.timersStopped ? "stopTimings 0 save" : "");
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(ended());
    EXPECT_TRUE(quit().menubarPanelIsVisible());
    EXPECT_FALSE(power.holdsDelay(PowerEvents::Delay::Shutdown)) << "released after the save";
    // `power` is a local and goes before the delegate does, so the delegate has to let go of it
    // first.
    delegate->watchPowerEvents(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Settings, PowerOffTest,
                         ::testing::Values(PowerOffCase{"timers stop at sleep", false, true},
                                           PowerOffCase{"timers run through sleep", true, false}));

TEST_F(QuitTest, ACancelledShutdownTakesTheDelayLockAgain)
{
    FakePowerEvents power;
    delegate->watchPowerEvents(&power);
    // Given up by hand, as at the start of a shutdown; the false below reports that the shutdown
    // was called off, and the lock must be back for the next one.
    power.releaseDelay(PowerEvents::Delay::Shutdown);
    emit power.prepareForShutdown(false);
    EXPECT_TRUE(power.holdsDelay(PowerEvents::Delay::Shutdown));
    EXPECT_EQ(eventLoopExits, 0);
    delegate->watchPowerEvents(nullptr);
}

TEST_F(QuitTest, SigtermReachesTheMainThreadAsAnEvent)
{
    TerminationSignals watcher;
    // Must hold before the raise: without a handler SIGTERM would end the whole test process.
    ASSERT_TRUE(watcher.isInstalled());
    QList<int> received;
    QObject::connect(&watcher, &TerminationSignals::received, [&](int number) {
        received << number;
        quit().computerWillShutdownRestartLogout();
    });
    runTimers(1);
    ::raise(SIGTERM);
    // The signal arrives through the event loop, so the loop has to be pumped before anything is
    // received.
    ASSERT_TRUE(pumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<int>{SIGTERM});
    EXPECT_TRUE(ended());
}
