/*
 * Checks delayed and repeating calls on two schedulers. The manual one listens to a manual clock:
 * moving the clock or calling runDue fires what is due, on the spot, so those tests need no real
 * waiting. Calls are identified by a target pointer and a key, which is how they are cancelled and
 * queried. The Qt scheduler runs its calls from a real event loop, so its tests turn that loop
 * until a condition holds or time runs out.
 */
#include "platform/Clock.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/QtScheduler.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

#include "support/TestSupport.h"

namespace {
// The clock is declared before the scheduler because the scheduler is built on it, and it is
// destroyed after it for the same reason.
struct ManualSchedulerTest : ::testing::Test
{
    ManualClock clock{Date(1000.0)};
    ManualScheduler scheduler{clock};
    QStringList log;
    // Only the addresses matter, as identities for scheduling and cancelling; the values are not
    // used.
    int a = 0, b = 0; // targets

    std::function<void()> note(const QString& s) { return [this, s] { log << s; }; }
    // Logs a call with the time the scheduler reports through the clock.
    std::function<void()> noteAt(const QString& s)
    {
        return [this, s] { log << s + QLatin1Char('@') + QString::number(clock.now().timeIntervalSinceReferenceDate() - 1000.0); };
    }
};
} // namespace

TEST_F(ManualSchedulerTest, FiresWhatFellDueInDueOrderWithTiesInSchedulingOrder)
{
    scheduler.scheduleAfter(&a, "late", 5.0, note("late"));
    scheduler.scheduleAfter(&a, "first", 1.0, note("first"));
    scheduler.scheduleAfter(&b, "mid", 3.0, note("mid"));
    scheduler.scheduleAfter(&b, "tie", 1.0, note("tie"));
    clock.advance(0.5);
    EXPECT_TRUE(log.isEmpty());
    // A due time equal to the current time counts as due. "first" and "tie" share the due time 1
    // and keep the order in which they were scheduled.
    clock.advance(2.5); // at 3: "mid" is due exactly now
    EXPECT_EQ(log, QStringList({"first", "tie", "mid"}));
    clock.advance(100.0);
    EXPECT_EQ(log, QStringList({"first", "tie", "mid", "late"}));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(ManualSchedulerTest, RepeatingCallsFireAsOftenAsTheyFellDueInterleavedWithOthers)
{
    scheduler.scheduleRepeating(&a, "tick", 2.0, note("tick"));
    scheduler.scheduleAfter(&b, "once", 3.0, note("once"));
    clock.advance(7.0); // ticks at 2, 4, 6
    // One jump of 7 seconds is replayed by due time: tick at 2, once at 3, then ticks at 4 and 6.
    // The missed ticks are not merged into one.
    EXPECT_EQ(log, QStringList({"tick", "once", "tick", "tick"}));
    clock.setNow(clock.now().addingTimeInterval(1.0)); // 8: setNow moves time as well
    EXPECT_EQ(log.count("tick"), 4);
    EXPECT_TRUE(scheduler.isScheduled(&a, "tick"));
    // A repeating call is one pending entry however often it has fired.
    EXPECT_EQ(scheduler.pendingCount(), 1);
}

TEST_F(ManualSchedulerTest, RunDueRunsZeroDelayCallsAndNothingEarly)
{
    scheduler.scheduleAfter(&a, "soon", 0.0, note("soon"));
    scheduler.scheduleAfter(&a, "negative", -5.0, note("negative")); // as soon as possible
    scheduler.scheduleAfter(&a, "later", 0.1, note("later"));
    EXPECT_TRUE(log.isEmpty()) << "nothing runs synchronously";
    scheduler.runDue();
    // The negative delay does not put "negative" ahead of "soon": both are due at once and keep
    // scheduling order.
    EXPECT_EQ(log, QStringList({"soon", "negative"}));
    EXPECT_TRUE(scheduler.isScheduled(&a, "later"));
}

TEST_F(ManualSchedulerTest, ZeroDelayCallScheduledWhileFiringWaitsForTheNextPass)
{
    // If a zero delay call joined the running pass, a call that rescheduled itself this way would
    // keep the pass from ending.
    scheduler.scheduleAfter(&a, "outer", 0.0, [this] {
        log << "outer";
        scheduler.scheduleAfter(&a, "inner", 0.0, note("inner"));
    });
    scheduler.runDue();
    EXPECT_EQ(log, QStringList({"outer"}));
    EXPECT_TRUE(scheduler.isScheduled(&a, "inner"));
    scheduler.runDue();
    EXPECT_EQ(log, QStringList({"outer", "inner"}));

    // A repeating call with no interval runs once per pass, not forever.
    int spins = 0;
    scheduler.scheduleRepeating(&b, "spin", 0.0, [&] { ++spins; });
    scheduler.runDue();
    clock.advance(10.0);
    // One run from runDue and one from the advance. Dividing the 10 seconds by a zero interval
    // would give no finite number of runs.
    EXPECT_EQ(spins, 2);
}

TEST_F(ManualSchedulerTest, CallsRearmingThemselvesCountFromTheirOwnDueTime)
{
    // A tick that schedules the next one a second later fires once per second of the
    // advance, and a call it schedules beyond the advance waits.
    std::function<void()> tick = [&] {
        log << "tick";
        scheduler.scheduleAfter(&a, "tick", 1.0, tick);
    };
    scheduler.scheduleAfter(&a, "tick", 1.0, tick);
    clock.advance(10.0);
    // Each new delay counts from the due time of the call being run: 1, 2, up to 10. Counted from
    // the clock's final time, the second tick would be due at 11 and only one would have fired.
    EXPECT_EQ(log.size(), 10);
    EXPECT_TRUE(scheduler.isScheduled(&a, "tick"));
    // Moves to 10.5, still short of the next tick at 11. The half second after that reaches it
    // exactly.
    clock.advance(0.5);
    EXPECT_EQ(log.size(), 10);
    clock.advance(0.5);
    EXPECT_EQ(log.size(), 11);
}

TEST_F(ManualSchedulerTest, CancelByTargetAndKeyOrWholeTarget)
{
    scheduler.scheduleAfter(&a, "k", 1.0, note("a.k 1"));
    // Scheduling again under the same target and key adds a second call and does not replace the
    // first.
    scheduler.scheduleAfter(&a, "k", 2.0, note("a.k 2"));
    scheduler.scheduleAfter(&a, "other", 1.0, note("a.other"));
    scheduler.scheduleRepeating(&b, "k", 1.0, note("b.k"));
    scheduler.scheduleAfter(&b, "x", 1.0, note("b.x"));
    EXPECT_TRUE(scheduler.isScheduled(&a, "k"));

    scheduler.cancel(&a, "k"); // both calls under that key
    EXPECT_FALSE(scheduler.isScheduled(&a, "k"));
    EXPECT_TRUE(scheduler.isScheduled(&b, "k")) << "same key, other target";
    scheduler.cancelAll(&b);
    EXPECT_FALSE(scheduler.isScheduled(&b, "x"));
    clock.advance(5.0);
    EXPECT_EQ(log, QStringList({"a.other"}));
}

TEST_F(ManualSchedulerTest, CancellingFromInsideACall)
{
    // A repeating call that cancels itself on its third run, and a call that cancels
    // another one due later in the same pass.
    int runs = 0;
    // Runs at 1, 2 and 3. The cancel happens inside the call itself, so the scheduler must not put
    // the entry back afterwards.
    scheduler.scheduleRepeating(&a, "rep", 1.0, [&] {
        if (++runs == 3)
            scheduler.cancel(&a, "rep");
    });
    // Runs at 1.5 and cancels everything for b, so "victim" at 2.5 is dropped although the clock
    // already stands at 10. Due calls therefore have to be looked up again after each one runs.
    scheduler.scheduleAfter(&b, "killer", 1.5, [&] { scheduler.cancelAll(&b); log << "killer"; });
    scheduler.scheduleAfter(&b, "victim", 2.5, note("victim"));
    clock.advance(10.0);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(log, QStringList({"killer"}));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(ManualSchedulerTest, ClockMovedFromInsideACallExtendsThePass)
{
    // The inner advance takes the clock from 1 to 6 while "mover" is still running. That makes
    // "far" at 4 due before the outer advance returns.
    scheduler.scheduleAfter(&a, "mover", 1.0, [&] { log << "mover"; clock.advance(5.0); });
    scheduler.scheduleAfter(&a, "far", 4.0, note("far"));
    clock.advance(1.0);
    EXPECT_EQ(log, QStringList({"mover", "far"}));
}

TEST_F(ManualSchedulerTest, SchedulingFromOtherThreadsIsSafe)
{
    std::vector<std::thread> threads;
    std::atomic<int> ran{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                scheduler.scheduleAfter(&a, QString::number(t), 0.0, [&] { ++ran; });
        });
    for (auto& th : threads)
        th.join();
    // 4 threads with 200 calls each. The joins come first, so the count is final and no call is
    // added during the pass.
    EXPECT_EQ(scheduler.pendingCount(), 800);
    scheduler.runDue();
    EXPECT_EQ(ran.load(), 800);
}

TEST_F(ManualSchedulerTest, StopsListeningWhenDestroyed)
{
    ManualClock other;
    int ran = 0;
    {
        ManualScheduler s(other);
        // The scheduler is destroyed with this call still pending. It must drop the call and stop
        // listening to the clock, which lives on.
        s.scheduleAfter(&a, "k", 1.0, [&] { ++ran; });
    }
    other.advance(5.0); // the listener is gone: no call on a destroyed scheduler
    EXPECT_EQ(ran, 0);
}

TEST(SharedScheduler, DefaultIsTheQtSchedulerAndAScopeReplacesIt)
{
    // Kept as an address so the last check proves that the very same scheduler comes back, not
    // just another of its type.
    Scheduler* before = &Scheduler::shared();
    EXPECT_NE(dynamic_cast<QtScheduler*>(before), nullptr);
    ManualClock clock;
    ManualScheduler manual(clock);
    {
        ScopedScheduler scope(manual);
        EXPECT_EQ(&Scheduler::shared(), &manual);
    }
    EXPECT_EQ(&Scheduler::shared(), before);
}

// ---------------------------------------------------------------------------------------

namespace {
// Turns the event loop until `done` holds or `ms` pass.
bool spinUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // Each turn is a nested loop that quits after about 5 ms, so done is checked again at that
        // pace. The timer is tied to the loop object and cannot fire after it is gone.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asks once more, since the last turn may have met the condition just as the time ran out.
    return done();
}
} // namespace

TEST(QtScheduler, RunsOnTheEventLoopInDelayOrderAndHonoursCancel)
{
    QtScheduler scheduler;
    int t = 0;
    QStringList log;
    // "slow" is due long after "fast", so that a busy machine pausing this thread between
    // the two calls cannot make "slow" due first.
    scheduler.scheduleAfter(&t, "slow", 0.5, [&] { log << "slow"; });
    scheduler.scheduleAfter(&t, "fast", 0.02, [&] { log << "fast"; });
    // Scheduled after the two others but due first, so the log shows order by delay and not by
    // scheduling.
    scheduler.scheduleAfter(&t, "now", 0.0, [&] { log << "now"; });
    scheduler.scheduleAfter(&t, "cancelled", 0.0, [&] { log << "cancelled"; });
    scheduler.cancel(&t, "cancelled");
    EXPECT_TRUE(log.isEmpty()) << "0 delay waits for the loop";
    EXPECT_TRUE(scheduler.isScheduled(&t, "slow"));
    ASSERT_TRUE(spinUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, QStringList({"now", "fast", "slow"}));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(QtScheduler, RepeatsUntilCancelledFromInsideAndRunsCallsFromWorkersOnTheMainThread)
{
    QtScheduler scheduler;
    int t = 0;
    int runs = 0;
    // The third run cancels its own repetition from inside the callback.
    scheduler.scheduleRepeating(&t, "rep", 0.005, [&] {
        if (++runs == 3)
            scheduler.cancelAll(&t);
    });
    QThread* ranOn = nullptr;
    bool cancelledRan = false;
    scheduler.scheduleAfter(&t, "cancelledByWorker", 0.0, [&] { cancelledRan = true; });
    std::thread worker([&] {
        scheduler.scheduleAfter(&t, "fromWorker", 0.0, [&] { ranOn = QThread::currentThread(); });
        scheduler.cancel(&t, "cancelledByWorker");
    });
    // The loop has not turned yet, so the worker's cancel is certain to come before
    // "cancelledByWorker" could run.
    worker.join();
    // runs and ranOn need no lock: the callbacks that write them run on this same thread, inside
    // the loop.
    ASSERT_TRUE(spinUntil([&] { return runs >= 3 && ranOn; }));
    // The condition never holds, so this spins for the full 40 ms, about eight periods of the 5 ms
    // repetition.
    spinUntil([] { return false; }, 40); // a few more turns: no more runs
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_FALSE(cancelledRan);
}
