// The system's sleep and wake reach the status item, with the delay lock held while the
// timers are stopped and saved.
#include "StatusItemTestSupport.h"

#include "menubar/statusitem/StatusItemSleepWatch.h"

#include "app/lifecycle/PowerEvents.h"

namespace {

// Grants each delay asked for and logs takes and releases in order, so a test can check the
// sequence as well as the present state.
class FakePowerEvents : public PowerEvents
{
public:
    bool isAvailable() const override { return available; }
    bool takeDelay(Delay kind) override
    {
        log << QStringLiteral("take %1").arg(int(kind));
        // The kind serves as index into the two entries of held, so its value must be 0 or 1.
        held[int(kind)] = true;
        return true;
    }
    void releaseDelay(Delay kind) override
    {
        log << QStringLiteral("release %1").arg(int(kind));
        held[int(kind)] = false;
    }
    bool holdsDelay(Delay kind) const override { return held[int(kind)]; }
    // True announces the coming sleep, false the wake. The tests check results right after the
    // call, so the handling must be finished when it returns.
    void announceSleep(bool start) { emit prepareForSleep(start); }

    bool available = true;
    bool held[2] = {false, false};
    QStringList log;
};

class StatusItemSleepWatchTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        task = makeTask(QStringLiteral("Task"));
        save();
        makeStatusItem();
    }
    HVCDTask* task = nullptr;
    FakePowerEvents power;
};

TEST_F(StatusItemSleepWatchTest, TheTimersStopWhileTheLockHoldsTheSleep)
{
    HVUserDefaults2::setTimingWhenSleeping(false);
    // The lock is taken at construction, before a sleep is announced, so that it already holds
    // when the announcement comes.
    StatusItemSleepWatch watch(&power, [this] { return &model(); });
    EXPECT_TRUE(power.holdsDelay(PowerEvents::Delay::Sleep));
    HVCDTiming* timing = startTimer(task);
    advance(600);
    // The lock is still held when the timers are stopped and saved.
    bool heldWhileSaving = false;
    QObject owner;
    // Registered after the timer's start, so that the start's own notifications don't count. Later
    // posts overwrite the flag, which ends with the state at the last one.
    NotificationCenter::defaultCenter().addObserver(&owner, AppNotifications::HVRedrawDataDisplay, nullptr,
                                                    [&](const Notification&) {
                                                        heldWhileSaving = power.holdsDelay(PowerEvents::Delay::Sleep);
                                                    });
    // Within this call the timer is stopped, the context saved and then the lock released.
    power.announceSleep(true);
    EXPECT_FALSE(timing->running());
    EXPECT_FALSE(context()->hasChanges()) << "saved before the system sleeps";
    EXPECT_TRUE(heldWhileSaving);
    EXPECT_FALSE(power.holdsDelay(PowerEvents::Delay::Sleep));
    EXPECT_EQ(model().lastPutToSleep(), clock().now());

    advance(3600);
    power.announceSleep(false);
    EXPECT_EQ(model().lastWakeFromSleep(), clock().now());
    EXPECT_TRUE(power.holdsDelay(PowerEvents::Delay::Sleep)) << "ready for the next sleep";
}

TEST_F(StatusItemSleepWatchTest, WithoutASourceOrAStatusItemNothingHappens)
{
    power.available = false;
    {
        StatusItemSleepWatch watch(&power, [this] { return &model(); });
        power.announceSleep(true);
        EXPECT_FALSE(model().lastPutToSleep().has_value());
    }
    // Checked after the watch is gone: neither its construction, the announcement nor its
    // destruction touched the lock.
    EXPECT_TRUE(power.log.isEmpty());

    power.available = true;
    // Without a model the lock still goes through its cycle: taken at construction, released for
    // the sleep, taken again at the wake. The log is compared while the watch lives, so its
    // destruction adds nothing to the list.
    StatusItemSleepWatch watch(&power, [] { return nullptr; });
    power.announceSleep(true);
    power.announceSleep(false);
    EXPECT_EQ(power.log, (QStringList{QStringLiteral("take 1"), QStringLiteral("release 1"), QStringLiteral("take 1")}));
}

} // namespace
