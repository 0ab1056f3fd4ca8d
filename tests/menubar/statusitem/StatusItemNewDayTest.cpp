// The new-day timer: armed for two seconds after the end of each day by the new-day hour,
// re-armed after it fired, when the clock is set, when the new-day hour changes and after
// a wake; and the watcher of the system clock behind it.
#include "StatusItemTestSupport.h"

#include <cerrno>
#include <cstdint>

namespace {

// Counts the two reload notifications of the menu-bar times.
class ReloadRecorder
{
public:
    ReloadRecorder()
    {
        // Both observers append to the same list, so a test can check the order in which the
        // notifications came as well as their number.
        for (const QString& name :
             {StatusItemNames::kReloadMenuBarPanelTable, AppNotifications::MenuBarNeedsToReloadTotalTime})
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, nullptr,
                                                            [this](const Notification& n) { names << n.name; });
    }
    QStringList names;

private:
    // The observers are registered under this object. As a QObject it also keeps the recorder from
    // being copied, which matters because the callbacks hold `this`.
    QObject m_owner;
};

class StatusItemNewDayTest : public StatusItemFixture
{
protected:
    int pendingNewDayTimers() const
    {
        return statusItem->newDayTimerFireDate().has_value() ? 1 : 0;
    }
};

TEST_F(StatusItemNewDayTest, TheTimerFiresTwoSecondsAfterTheDayEnds)
{
    // With the hour at 4, 02:00 on 15 March still belongs to the day before, which ends that same
    // morning, so the timer fires at 04:00:02 on the 15th. At exactly 04:00 the new day has begun,
    // and the next end is on the 16th.
    const struct { int hour; Date now; Date fire; } cases[] = {
        {0, appTestDate(2017, 3, 15, 23, 59, 59), appTestDate(2017, 3, 16, 0, 0, 2)},
        {4, appTestDate(2017, 3, 15, 2, 0), appTestDate(2017, 3, 15, 4, 0, 2)},
        {4, appTestDate(2017, 3, 15, 4, 0), appTestDate(2017, 3, 16, 4, 0, 2)},
    };
    for (const auto& c : cases) {
        // Hour and clock are set before the item is made, because the fire date is read straight
        // after with nothing in between to re-arm it.
        setNewDayHour(c.hour);
        save();
        clock().setNow(c.now);
        makeStatusItem();
        EXPECT_EQ(statusItem->newDayTimerFireDate(), c.fire) << "hour " << c.hour;
    }
}

TEST_F(StatusItemNewDayTest, FiringReloadsEveryTimeAndArmsExactlyOneNewTimer)
{
    HVCDTask* task = makeTask(QStringLiteral("Task"));
    makeTiming(task, appTestDate(2017, 3, 15, 9), appTestDate(2017, 3, 15, 10));
    save();
    setCode(2);
    makeStatusItem();
    EXPECT_EQ(model().time(), QStringLiteral("1h 0m"));
    ReloadRecorder recorder;
    // Nothing else is called here: moving the clock to the armed instant is what fires the timer.
    clock().setNow(appTestDate(2017, 3, 16, 0, 0, 2));
    // Today's total is yesterday's now.
    EXPECT_EQ(model().time(), QStringLiteral("0h 0m"));
    EXPECT_EQ(recorder.names, (QStringList{StatusItemNames::kReloadMenuBarPanelTable,
                                           AppNotifications::MenuBarNeedsToReloadTotalTime}));
    // Counted from two seconds into 16 March, the next day's end is midnight of the 17th.
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 17, 0, 0, 2));
    EXPECT_EQ(pendingNewDayTimers(), 1);
}

TEST_F(StatusItemNewDayTest, ASetClockReArmsAndReloadsEvenOnTheSameDay)
{
    makeStatusItem();
    ReloadRecorder recorder;
    // The clock jumps back by an hour: still 15 March.
    clock().setNow(appTestDate(2017, 3, 15, 11));
    statusItem->systemTimeChanged();
    // Checked before the second jump, which passes the armed 16 March 00:00:02 and could add names
    // of its own.
    EXPECT_EQ(recorder.names.size(), 2);
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 16, 0, 0, 2));
    // The clock is set to another day: the timer follows.
    clock().setNow(appTestDate(2017, 3, 20, 11));
    statusItem->systemTimeChanged();
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 21, 0, 0, 2));
}

TEST_F(StatusItemNewDayTest, TheClockWatcherReachesTheController)
{
    auto watcher = std::make_unique<SystemClockWatcher>();
    // Ownership moves into the controller below; this pointer is good only while `statusItem`
    // lives.
    SystemClockWatcher* raw = watcher.get();
    EXPECT_TRUE(raw->isArmed());
    statusItem = std::make_unique<HVMenubarController>(
        std::make_unique<AppStatusItemHost>(*delegate), HVMenubarController::PresenterFactory(), std::move(watcher));
    delegate->setMenubarController(statusItem.get());
    clock().setNow(appTestDate(2017, 4, 2, 8));
    // Made after the clock has moved past the armed date, so that only what `clockChanged` causes
    // is counted.
    ReloadRecorder recorder;
    emit raw->clockChanged();
    EXPECT_EQ(recorder.names.size(), 2);
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 4, 3, 0, 0, 2));
}

TEST(SystemClockWatcher, ReadOutcomes)
{
    using Outcome = SystemClockWatcher::ReadOutcome;
    // The cases follow a Linux timerfd: a read fails with ECANCELED when the clock was set, and an
    // expiry delivers an eight-byte count.
    const struct { ssize_t bytes; int error; Outcome expected; } cases[] = {
        {-1, ECANCELED, Outcome::ClockChanged},
        {-1, EAGAIN, Outcome::Nothing},
        {-1, EINTR, Outcome::Nothing},
        {ssize_t(sizeof(std::uint64_t)), 0, Outcome::Expired},
        {0, 0, Outcome::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemClockWatcher::readOutcome(c.bytes, c.error), c.expected) << c.bytes << " " << c.error;
}

TEST_F(StatusItemNewDayTest, ANewNewDayHourReArmsWithoutAReload)
{
    makeStatusItem();
    setNewDayHour(5);
    save();
    // Made after the save, so only the posted notification could add a name.
    ReloadRecorder recorder;
    NotificationCenter::defaultCenter().post(StatusItemNames::kNewDayChanged);
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 16, 5, 0, 2));
}

} // namespace
