// The launch, run whole and headless: fakes stand for the status item, the panel and the
// windows, the timer controller is a recording fake, the repairs run on their worker.
#include "AppTestSupport.h"
#include "model/records/HVUserUID.h"

#include "app/delegate/AppWindows.h"
#include "app/launch/AfterFirstFrame.h"
#include "app/launch/HistoryTotalsWorker.h"
#include "app/launch/LaunchSequence.h"
#include "app/launch/WindowReadAhead.h"
#include "app/lifecycle/MaintenanceTick.h"
#include "app/tasklists/HVConsideredTasks.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/queries/HVHistoryTotals.h"
#include "model/timings/HVTimingSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

#include <limits>

namespace {
// The build number the launches here claim to run as. The stored versions in the tests lie on both
// sides of it: 1400 and 1500 are older, 2000 is newer and makes the launch refuse to go on.
constexpr qint64 kBuild = 1600;
}

// A test first prepares the user defaults or an earlier store, then runs a launch and reads the
// result from the delegate, the fakes' logs and the store. The view factories are set on the
// delegate itself, so a test that replaces the delegate must set them again before it launches.
class LaunchTest : public AppFixture
{
protected:
    LaunchTest() { delegate->setViewFactories(views.factories()); }
    // This body runs before the fixture's members and its base are destroyed, so the delegate and
    // the fake views still exist while the event loop turns. When a launch made no pass, the wait
    // ends at once.
    ~LaunchTest() override
    {
        // The repair pass hands its end to the main thread: let it finish first.
        pumpUntil([this] { return !delegate->repairPass() || !delegate->repairPass()->isRunning(); });
    }

    // The closures hold the fixture's address and read its members only when the launch calls
    // them, so a test may still change `gregorian` or `duringMigration` after this call. What is
    // not set here keeps the default of LaunchServices.
    LaunchServices services()
    {
        LaunchServices s;
        s.bundleVersion = kBuild;
        s.timerController = [this](AppDelegate&) {
            made << QStringLiteral("timer");
            auto timer = std::make_unique<FakeTimer>();
            // Taken before the ownership passes to the launch. The pointer is borrowed, so it is
            // valid only as long as the new owner keeps the timer.
            madeTimer = timer.get();
            return timer;
        };
        s.calendarIsGregorian = [this] { return gregorian; };
        s.firstVersionMigration = [this] {
            made << QStringLiteral("migration");
            // Calling an empty std::function throws, so a test without a hook has to skip it. The
            // hook runs inside sequence.run(), which lets a test act while the launch is only
            // partly done.
            if (duringMigration)
                duringMigration();
        };
        return s;
    }
    // `firstStart` is copied out because the sequence is destroyed when this returns. Whatever the
    // launch leaves for a later turn of the event loop therefore has to manage without the
    // sequence and hang on the delegate.
    bool launch()
    {
        LaunchSequence sequence(*delegate, services());
        const bool ok = sequence.run();
        firstStart = sequence.firstStart();
        return ok;
    }
    // An ASSERT leaves only this function: on a time-out the failure is recorded, but the calling
    // test goes on with its next line.
    void waitForRepairs()
    {
        // A pass that does not exist yet counts as still to come, whereas the destructor takes a
        // missing pass as nothing to wait for.
        ASSERT_TRUE(pumpUntil([this] {
            scheduler().runDue(); // the repairs start on a later turn of the event loop
            return delegate->repairPass() && !delegate->repairPass()->isRunning();
        }));
    }
    // A store left by an earlier run (through the fixture's delegate), then a fresh delegate
    // for the launch under test, as at a new start.
    void earlierRun(const std::function<void()>& fill)
    {
        openStore();
        fill();
        save();
        // The old delegate goes first, because make_unique alone would build the new one while the
        // old one still lived with the same store. Tests fetch their tasks and origins again from
        // context() after the launch and do not keep pointers made in `fill`.
        delegate.reset();
        delegate = std::make_unique<AppDelegate>();
        // These hooks belonged to the delegate just destroyed. Without them a quit or a failure in
        // the launch under test would not reach `terminations` and `eventLoopExits`.
        delegate->setTerminator([this](int status) { terminations << status; });
        delegate->quitCoordinator().setEventLoopExit([this] { ++eventLoopExits; });
        delegate->setViewFactories(views.factories());
        // Alerts raised while the store was filled must not count among those of the launch under
        // test.
        alerts.clear();
    }

    FakeViews views;
    QStringList made;
    FakeTimer* madeTimer = nullptr;
    bool gregorian = true;
    bool firstStart = false;
    std::function<void()> duringMigration;
};

TEST_F(LaunchTest, FirstStartOnACleanSystemBuildsEverythingAndOpensThePanel)
{
    ASSERT_TRUE(launch());
    EXPECT_TRUE(firstStart);
    EXPECT_TRUE(QFileInfo(AppPaths::storePath()).isFile());
    EXPECT_NE(delegate->cdPreferences(), nullptr);
    EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::Version), kBuild);
    EXPECT_EQ(delegate->bundleVersion(), kBuild);
    EXPECT_TRUE(HVUserDefaults2::autoBackupEnabled()) << "absent reads as on: nothing switched";
    // The upgrade step writes this key when it switches backups on. Its absence shows that the
    // step did not act, which the enabled state alone cannot tell, since that reads as on either
    // way.
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::AutoBackupCount));
    // The first start leaves 2 here. Other tests store 2 beforehand, so that their launch counts
    // as a later start and does not open the panel by itself.
    EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::ShowTasks), 2);
    // Both checks are needed: a false answer alone might stand for a missing key and would not
    // prove that the launch wrote the mark.
    EXPECT_TRUE(defaults().hasKey(HVDefaultsKey::DidQuit));
    EXPECT_FALSE(HVUserDefaults2::didQuitProperly());
    // The list also fixes the order: the timer controller exists before the migration runs.
    EXPECT_EQ(made, (QStringList{"timer", "migration"}));
    EXPECT_NE(delegate->timerController(), nullptr);
    EXPECT_NE(delegate->menubarController(), nullptr);
    EXPECT_NE(delegate->panelController(), nullptr);
    EXPECT_NE(delegate->consideredTasks(), nullptr);
    EXPECT_EQ(views.panel.calls, QStringList{"open"}) << "the panel opens on the first start";
    EXPECT_TRUE(delegate->allowTogglePanel());
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_TRUE(delegate->maintenanceTick().isScheduled());
    EXPECT_TRUE(alerts.requests().isEmpty());
    EXPECT_TRUE(terminations.isEmpty());
    waitForRepairs();
    EXPECT_FALSE(delegate->repairPass()->changedSomething()) << "a new store needs no repair";
    EXPECT_EQ(delegate->repairPass()->privateContext(), nullptr);

    // The maintenance tick first fires 1958 s after the launch.
    clock().advance(MaintenanceTick::kInterval - 1);
    EXPECT_EQ(delegate->maintenanceTick().ticksRun(), 0);
    // One second short of the interval gives 0 ticks, and this last second gives the first one.
    // Waiting for the repairs did not move the clock, so the interval still counts from the
    // launch.
    clock().advance(1);
    EXPECT_EQ(delegate->maintenanceTick().ticksRun(), 1);
}

TEST_F(LaunchTest, ThePanelToggleIsRefusedWhileTheLaunchRuns)
{
    // The migration hook is a moment inside run(), so this toggle comes too early: it is answered
    // with a refusal and opens nothing. The same call after the launch opens the panel, which
    // shows that the moment decides and not the call.
    duringMigration = [this] { delegate->togglePanel(); };
    defaults().setInteger(2, HVDefaultsKey::ShowTasks); // a later start: the launch opens nothing itself
    ASSERT_TRUE(launch());
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(views.panel.calls.isEmpty());
    delegate->togglePanel();
    EXPECT_EQ(views.panel.calls, QStringList{"open"});
}

// The optionals let a case leave a key out of the defaults altogether, which is not the same as
// storing 0 or false. `switchedOn` tells whether the upgrade step acts, not whether backups end up
// on: from 1400 with backups on it is false, and they stay on.
struct VersionCase
{
    const char* name;
    std::optional<qint64> stored;
    std::optional<bool> backupsOn;
    bool switchedOn;
};

// GoogleTest finds this through the type's namespace and prints the case by name in its messages.
// Without it the struct would appear as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchVersionTest : public LaunchTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(LaunchVersionTest, AnUpgradeFromAnOldBuildSwitchesBackupsOnOnce)
{
    const VersionCase& c = GetParam();
    if (c.stored)
        defaults().setInteger(*c.stored, HVDefaultsKey::Version);
    if (c.backupsOn)
        defaults().setBool(*c.backupsOn, HVDefaultsKey::AutoBackupEnabled);
    // The content does not matter, only whether the key is still there afterwards: the switch
    // removes it, and the other cases must leave it alone.
    defaults().setData("folder", QStringLiteral("HVAutoBackupLocationData"));
    ASSERT_TRUE(launch());
    EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::Version), kBuild);
    // If the step acted, backups are on; otherwise the stored choice stands, and a missing one
    // reads as on. So 1400 with false gives true, 1500 with false stays false, and the first
    // start, with nothing stored, gives true.
    EXPECT_EQ(HVUserDefaults2::autoBackupEnabled(), c.switchedOn || c.backupsOn.value_or(true));
    EXPECT_EQ(defaults().hasKey(HVDefaultsKey::AutoBackupCount), c.switchedOn);
    EXPECT_EQ(defaults().hasKey(QStringLiteral("HVAutoBackupLocationData")), !c.switchedOn);
    if (c.switchedOn) {
        EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::AutoBackupCount), 4);
    }
}

// The step needs both an old build and backups that are off. The border lies above 1400 and no
// higher than 1500, so a user who turned backups off in 1500 keeps that choice.
INSTANTIATE_TEST_SUITE_P(Versions, LaunchVersionTest,
                         ::testing::Values(VersionCase{"first start", std::nullopt, std::nullopt, false},
                                           VersionCase{"from 1400 with backups off", 1400, false, true},
                                           VersionCase{"from 1400 with backups on", 1400, true, false},
                                           VersionCase{"from 1500 with backups off", 1500, false, false},
                                           VersionCase{"same build with backups off", kBuild, false, false}));

TEST_F(LaunchTest, AnOutdatedBuildTellsTheUserAndQuitsBeforeTouchingTheStore)
{
    // Higher than kBuild, so a newer build has already run with these defaults.
    defaults().setInteger(2000, HVDefaultsKey::Version);
    EXPECT_FALSE(launch());
    ASSERT_EQ(alerts.requests().size(), 1);
    const AlertRequest& alert = alerts.requests().first();
    EXPECT_EQ(alert.title, "Horavant");
    EXPECT_EQ(alert.message, "You are running an outdated version of Horavant.");
    EXPECT_EQ(alert.informativeText, "Please use the latest version available.");
    EXPECT_EQ(alert.buttons, QStringList{"Quit"});
    EXPECT_EQ(eventLoopExits, 1);
    EXPECT_TRUE(delegate->quitCoordinator().menubarPanelIsVisible()) << "an explicit quit";
    EXPECT_TRUE(HVUserDefaults2::didQuitProperly());
    // The newer number must survive. If this launch wrote 1600 over it, the next start of the same
    // old build would no longer be recognised as outdated.
    EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::Version), 2000);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::storePath()));
    // Neither the timer controller nor the migration was reached, so the refusal comes before
    // both.
    EXPECT_TRUE(made.isEmpty());
}

TEST_F(LaunchTest, AFailedStoreMoveTellsTheUserAndMakesNoNewStore)
{
    const QString old = AppPaths::oldGroupApplicationFilesDirectory();
    QDir().mkpath(old);
    // An empty file under an old store's name is enough to call for a move, since the replaced
    // mover below never reads it.
    QFile store(QDir(old).filePath(QStringLiteral("Horavant3.sqlite")));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.close();
    LaunchServices s = services();
    s.storeMover = [](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("Read-only file system");
        return false;
    };
    // The sequence is built by hand because launch() takes services() unchanged and would leave
    // out the failing mover.
    LaunchSequence sequence(*delegate, s);
    EXPECT_FALSE(sequence.run());
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.requests().first().message, "Your data could not be moved to its new folder.");
    // The launch ends through the terminator with a failure status here, whereas the outdated
    // build leaves through the quit coordinator.
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    EXPECT_FALSE(QFileInfo::exists(AppPaths::storePath()));
    // The old file has to stay where it was, as no copy of the data exists in the new folder.
    EXPECT_TRUE(QFileInfo::exists(store.fileName()));
}

TEST_F(LaunchTest, AnOlderStoreIsMovedAndOpened)
{
    // A store of an older release, made where older releases kept it.
    const QString old = AppPaths::oldGroupApplicationFilesDirectory();
    QDir().mkpath(old);
    {
        openStore();
        makeTask(QStringLiteral("Kept"));
        save();
        // Destroyed before the files are renamed, so that no delegate is still working on them.
        // The files have to be moved between the two runs, which is why earlierRun() is not used
        // here.
        delegate.reset();
    }
    // All files of the folder are taken, because SQLite can keep companions beside a store whose
    // names must match it. Only the base name is replaced, so their endings survive. The list is
    // complete before the loop starts, so renaming does not disturb it.
    for (const QString& name : QDir(AppPaths::groupApplicationFilesDirectory()).entryList(QDir::Files)) {
        const QString to = QDir(old).filePath(QString(name).replace(QStringLiteral("HoravantDB"), QStringLiteral("Horavant4")));
        ASSERT_TRUE(QFile::rename(QDir(AppPaths::groupApplicationFilesDirectory()).filePath(name), to));
    }
    delegate = std::make_unique<AppDelegate>();
    delegate->setTerminator([this](int status) { terminations << status; });
    delegate->setViewFactories(views.factories());
    ASSERT_TRUE(launch());
    // Finding the task proves that the moved store was opened and not a new, empty one.
    ASSERT_EQ(HVCDTask::getAllTasks_inContext(context()).size(), 1);
    EXPECT_EQ(HVCDTask::getAllTasks_inContext(context()).first()->taskName(), "Kept");
    EXPECT_TRUE(QFileInfo::exists(QDir(old).filePath(QStringLiteral("5000.txt"))));
}

// `stored` is the text found in the defaults before the launch, `expected` the number that has to
// replace it.
struct DurationCase
{
    const char* stored;
    qint64 expected;
};

// The quotes make trailing spaces visible in a failure message, and one of the cases depends on
// them.
void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << '"' << c.stored << '"';
}

class LaunchDefaultsRepairTest : public LaunchTest, public ::testing::WithParamInterface<DurationCase>
{
};

TEST_P(LaunchDefaultsRepairTest, ALaterStartRepairsTheDefaultsAndOpensNothing)
{
    defaults().setInteger(2, HVDefaultsKey::ShowTasks);
    defaults().setString(QString::fromLatin1(GetParam().stored), HVDefaultsKey::MenuBarCustomDuration);
    defaults().setString(QStringLiteral("old search"), HVDefaultsKey::MenuBarSearchTerm);
    // The start lies after the end on purpose. The test asks only that the order is right again,
    // not which of the two was changed.
    defaults().setInteger(50, HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(20, HVDefaultsKey::GeneralEndDate);
    ASSERT_TRUE(launch());
    EXPECT_FALSE(firstStart);
    const QVariant duration = defaults().objectForKey(HVDefaultsKey::MenuBarCustomDuration);
    // The type is checked as well as the value, because toLongLong() would also convert a text
    // such as "1" and hide that a string was still stored.
    EXPECT_EQ(duration.typeId(), QMetaType::LongLong);
    EXPECT_EQ(duration.toLongLong(), GetParam().expected);
    // A null QString equals an empty one, so this holds whether the launch emptied the key or
    // removed it.
    EXPECT_EQ(defaults().objectForKey(HVDefaultsKey::MenuBarSearchTerm).toString(), QString(""));
    EXPECT_LE(HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate()) << "ranges repaired";
    EXPECT_TRUE(views.panel.calls.isEmpty());
}

// The text has to match exactly: "this year  " with its two trailing spaces gives 3, while "this
// year" without them falls to 0, as "today" does. Trimming the literal would turn it into a
// different case.
INSTANTIATE_TEST_SUITE_P(Durations, LaunchDefaultsRepairTest,
                         ::testing::Values(DurationCase{"this week", 1}, DurationCase{"this month", 2},
                                           DurationCase{"this year  ", 3}, DurationCase{"this year", 0},
                                           DurationCase{"today", 0}));

TEST_F(LaunchTest, OriginsTakeTheHostAndUserNamesUnlessNamesWereChosen)
{
    earlierRun([this] {
        HVCDOrigin* origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context());
        origin->setDevice(QStringLiteral("old host"));
        origin->setUser(QStringLiteral("old user"));
    });
    ASSERT_TRUE(launch());
    const QList<HVCDOrigin*> origins = HVCDOrigin::getAllOriginsForThisDevice_inContext(context());
    ASSERT_EQ(origins.size(), 1);
    // The expected names come from the running system, so the test holds on machines with
    // different host and user names.
    EXPECT_EQ(origins.first()->device(), HVDeviceUDID::localizedHostName());
    EXPECT_EQ(origins.first()->user(), HVUserUID::fullUserName());
}

TEST_F(LaunchTest, ChosenDeviceAndUserNamesLeaveTheOriginsAlone)
{
    earlierRun([this] {
        HVCDOrigin* origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context());
        origin->setDevice(QStringLiteral("old host"));
        origin->setUser(QStringLiteral("old user"));
    });
    // The store is the same as in the test before, and only these two keys differ. The chosen
    // names are not copied into the origin either: it keeps the old ones.
    defaults().setString(QStringLiteral("My laptop"), HVDefaultsKey::DeviceName);
    defaults().setString(QStringLiteral("Me"), HVDefaultsKey::UserName);
    ASSERT_TRUE(launch());
    const QList<HVCDOrigin*> origins = HVCDOrigin::getAllOriginsForThisDevice_inContext(context());
    ASSERT_EQ(origins.size(), 1);
    EXPECT_EQ(origins.first()->device(), "old host");
    EXPECT_EQ(origins.first()->user(), "old user");
}

TEST_F(LaunchTest, TheLegacyNewDayHourMovesIntoTheStore)
{
    defaults().setInteger(4, QStringLiteral("HVNewDay"));
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->cdPreferences()->newDay(), 4);
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVNewDay")));
    EXPECT_FALSE(context()->hasChanges()) << "saved";
}

TEST_F(LaunchTest, ALegacyNewDayHourOfZeroIsOnlyRemoved)
{
    // The key has to go even though there is no hour to carry over, or later launches would keep
    // finding it.
    defaults().setInteger(0, QStringLiteral("HVNewDay"));
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->cdPreferences()->newDay(), 0);
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVNewDay")));
}

TEST_F(LaunchTest, TheMainWindowOpensHalfASecondLaterWhenAsked)
{
    defaults().setInteger(2, HVDefaultsKey::ShowTasks);
    defaults().setBool(true, HVDefaultsKey::OpenMainWindowAtStart);
    defaults().setString(QStringLiteral("{{120, 80}, {900, 700}} 120 80 900 700 0 0 1440 900"),
                         AppWindows::kMainWindowFrameKey);
    ASSERT_TRUE(launch());
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    // 0.4 s after the launch the window is still closed, and the next 0.1 s completes the half
    // second.
    clock().advance(0.4);
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    clock().advance(0.1);
    EXPECT_TRUE(delegate->mainWindowIsOpen());
    // The order matters: the stored frame is applied before the window is shown, so it does not
    // appear in one place and then jump to another.
    EXPECT_EQ(views.windowLog, (QStringList{"main window frame 120 80 900 700", "main window shown"}));
}

TEST_F(LaunchTest, AnotherCalendarLocksTheApplicationAndLeavesCrashedTimersAlone)
{
    earlierRun([this] { HVCDTiming::createRunningTimingNowForTask(makeTask("A"), 0, context()); });
    clock().advance(3600);
    gregorian = false;
    // The launch still succeeds. The application runs in its locked state and is not ended.
    ASSERT_TRUE(launch());
    EXPECT_TRUE(delegate->codds());
    // A timing left running would otherwise bring up the crash question. Here it is not asked, and
    // the timing stays as it was, still running.
    EXPECT_TRUE(alerts.requests().isEmpty());
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(context()), 1);
    delegate->openMainWindow();
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_FALSE(delegate->mainWindowIsOpen());
}

TEST_F(LaunchTest, WithoutAFactoryTheLaunchMakesTheConsideredTasksForTheWholeRun)
{
    earlierRun([this] {
        makeTask("A")->setTaskIsSelected(true);
        makeTask("B")->setTaskIsSelected(false);
    });
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    ViewFactories factories = views.factories();
    // With no factory the launch has to make the object itself, so the test meets the real class
    // and not a fake.
    factories.consideredTasks = nullptr;
    delegate->setViewFactories(factories);
    ASSERT_TRUE(launch());
    // The cast gives null if anything but the real class was made, and the assertion after it
    // guards the calls that follow.
    auto* considered = dynamic_cast<HVConsideredTasks*>(delegate->consideredTasks());
    ASSERT_NE(considered, nullptr);
    ASSERT_TRUE(considered->hasArray()) << "fetched when made";
    ASSERT_EQ(considered->array().size(), 1);
    EXPECT_EQ(considered->array().first()->taskName(), "A");
    // It follows the tree's selection state in the user defaults from then on.
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    // B joins A without any call on the list itself: one task before the change, two after it.
    EXPECT_EQ(considered->array().size(), 2);
}

// The first screen's period totals read only the current periods' sets; the all-time
// totals wait for the worker that sums the history, and then come without the main
// thread reading it.
TEST_F(LaunchTest, TheHistoryIsSummedOnAWorkerAndNotReadByTheFirstScreen)
{
    earlierRun([this] {
        HVCDTask* task = makeTask("A");
        makeTiming(task, appTestDate(2015, 6, 1, 9), appTestDate(2015, 6, 1, 11)); // two hours, years ago
        makeTiming(task, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10)); // one hour this year
    });
    QObject observer;
    int ready = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, AppNotifications::HVHistoryTotalsReady, nullptr,
                                                    [&ready](const Notification&) { ++ready; });
    // Covers every day a 64-bit number can hold, so it turns true only when the whole history has
    // been read. It must stay false to the end, whereas the window check below has to change from
    // false to true.
    const auto everySetRead = [this] {
        return context()->rowsInMemory(HVEntity::TimingSet, QStringLiteral("absDay"),
                                       std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    };
    // The window is worked out anew at each call from the store's new-day hour, so it follows the
    // clock and the store that are current at that moment.
    const auto windowRead = [this] {
        const HVHistoryTotals::Window window =
            HVHistoryTotals::currentPeriods(HVTimingSupport::newDayHour(context()));
        return context()->rowsInMemory(HVEntity::TimingSet, QStringLiteral("absDay"), window.first, window.last);
    };
    ASSERT_TRUE(launch());
    HVCDTask* task = HVCDTask::getAllTasks_inContext(context()).first();
    // Before the first frame, a panel on today reads today's sets only.
    EXPECT_EQ(task->getTimeTodayExcludingRunningTimings(false), 0);
    EXPECT_FALSE(windowRead()) << "the launch read this year before its first frame";

    scheduler().runDue(); // the turn after the launch: nothing shown holds the workers
    ASSERT_NE(delegate->historyTotalsWorker(), nullptr);
    // The window comes in first, from a worker's read, made objects on the main thread.
    const WindowReadAhead* readAhead = delegate->historyTotalsWorker()->windowReadAhead();
    ASSERT_NE(readAhead, nullptr);
    ASSERT_TRUE(pumpUntil([readAhead] { return !readAhead->isRunning(); }));
    EXPECT_TRUE(readAhead->adopted());
    EXPECT_TRUE(windowRead()) << "the window was not read once the workers started";
    // Only the hour of 2017 counts, 3600 seconds. The two hours of 2015 lie outside the window.
    EXPECT_EQ(task->getTimeThisYearExcludingRunningTimings(false), 3600);
    EXPECT_FALSE(everySetRead()) << "the first screen read the history";
    // The test's clock stands still unless it is moved, so each round of the wait pushes it on by
    // half a second. Turning the event loop alone would not bring the worker's next try.
    ASSERT_TRUE(pumpUntil([this] {
        clock().advance(0.5); // the worker waits for a moment without unsaved changes
        return !delegate->historyTotalsWorker()->isRunning();
    }));
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(context()->historyTotals().isPending());
    // Two hours of 2015 and one of 2017 make 10800 seconds. With the check after it, this shows
    // that the total came from the worker's sums and not from sets read here.
    EXPECT_EQ(task->getAllTimeExcludingRunningTimings(false), 3 * 3600);
    EXPECT_FALSE(everySetRead()) << "the all-time total read the history on the main thread";
}

// The repair pass and the history's worker read the whole store: they start once what the
// launch showed is on screen, not within the launch.
TEST_F(LaunchTest, TheWorkersStartOnceTheWindowTheLaunchShowedIsOnScreen)
{
    earlierRun([this] {
        makeTiming(makeTask("A"), appTestDate(2015, 6, 1, 9), appTestDate(2015, 6, 1, 11));
    });
    QWindow shown;
    shown.resize(200, 100);
    // Shown from inside the launch, so that run() returns with a window up that is not yet
    // exposed.
    duringMigration = [&shown] { shown.show(); };
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->repairPass(), nullptr) << "started within the launch";
    EXPECT_TRUE(delegate->launchWorkPending());
    scheduler().runDue();
    // Only half of the longest wait, so that the time limit cannot be what starts the workers. In
    // this test the exposure has to do it.
    clock().advance(AfterFirstFrame::kLongestFrameWait / 2);
    EXPECT_EQ(delegate->repairPass(), nullptr) << "started before the window was exposed";
    EXPECT_EQ(delegate->historyTotalsWorker(), nullptr);

    ASSERT_TRUE(pumpUntil([&shown] { return shown.isExposed(); }));
    scheduler().runDue();
    EXPECT_NE(delegate->repairPass(), nullptr);
    EXPECT_NE(delegate->historyTotalsWorker(), nullptr);
    EXPECT_FALSE(delegate->launchWorkPending());
    waitForRepairs();
}

// A quit under way when the first frame is on screen holds the workers: a quit that ends
// the application drops them, one that is cancelled lets them start.
enum class QuitFirst { Ends, AwaitsTheTimersAnswer, QuestionClosedUnanswered, IsCancelled };

// `started` tells whether the repair pass and the history worker are expected once the wait for
// the first frame is over.
struct QuitFirstCase
{
    const char* name;
    QuitFirst quit;
    bool started;
};

void PrintTo(const QuitFirstCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchQuitFirstTest : public LaunchTest, public ::testing::WithParamInterface<QuitFirstCase>
{
};

TEST_P(LaunchQuitFirstTest, AQuitBeforeTheFirstFrameHoldsTheWorkers)
{
    const QuitFirstCase& c = GetParam();
    earlierRun([this] {
        makeTiming(makeTask("A"), appTestDate(2015, 6, 1, 9), appTestDate(2015, 6, 1, 11));
    });
    ASSERT_TRUE(launch());
    // The quit has to meet work that is still waiting. If the workers had already started, the
    // cases would prove nothing.
    ASSERT_TRUE(delegate->launchWorkPending());
    QuitCoordinator& quit = delegate->quitCoordinator();
    switch (c.quit) {
    case QuitFirst::Ends:
        EXPECT_EQ(quit.quitExplicitly(), QuitCoordinator::Answer::Now);
        break;
    case QuitFirst::AwaitsTheTimersAnswer:
        // A running timing makes even an explicit quit ask first, so the answer is Later and the
        // quit stays open.
        HVCDTiming::createRunningTimingNowForTask(HVCDTask::getAllTasks_inContext(context()).first(), 0, context());
        EXPECT_EQ(quit.quitExplicitly(), QuitCoordinator::Answer::Later);
        break;
    case QuitFirst::QuestionClosedUnanswered:
        HVCDTiming::createRunningTimingNowForTask(HVCDTask::getAllTasks_inContext(context()).first(), 0, context());
        EXPECT_EQ(quit.quitExplicitly(), QuitCoordinator::Answer::Later);
        views.timersRunning.visible = false; // its close button: no quit, no answer
        break;
    case QuitFirst::IsCancelled:
        delegate->setMainWindowIsOpen(true); // a plain request closes the main window instead
        EXPECT_EQ(quit.terminate(), QuitCoordinator::Answer::Cancel);
        break;
    }
    // Goes past the longest wait for a frame, so from here on only the quit can still hold the
    // workers.
    clock().advance(AfterFirstFrame::kLongestFrameWait + 1);
    EXPECT_EQ(delegate->repairPass() != nullptr, c.started);
    EXPECT_EQ(delegate->historyTotalsWorker() != nullptr, c.started);
    if (c.started)
        waitForRepairs();

    if (c.quit == QuitFirst::AwaitsTheTimersAnswer) {
        EXPECT_TRUE(delegate->launchWorkPending()) << "held, not dropped, while the question is up";
        // Answering the question completes the quit: the event loop is left once, and the held
        // work is dropped.
        views.timersRunning.clickKeep();
        EXPECT_EQ(eventLoopExits, 1);
        // Gives work that was still queued a chance to start, so the two null checks show that it
        // is really gone.
        clock().advance(1);
        EXPECT_EQ(delegate->repairPass(), nullptr);
        EXPECT_EQ(delegate->historyTotalsWorker(), nullptr);
    }
    // Holds for all four cases, by two ways: the work has either started or been dropped, and none
    // is left waiting.
    EXPECT_FALSE(delegate->launchWorkPending());
}

// The last two cases are quits that came to nothing, one closed without an answer and one turned
// into closing the main window. After these the workers must start, or the running application
// would go without its repairs and history totals.
INSTANTIATE_TEST_SUITE_P(Quits, LaunchQuitFirstTest,
                         ::testing::Values(QuitFirstCase{"an explicit quit", QuitFirst::Ends, false},
                                           QuitFirstCase{"a quit asking about running timers",
                                                         QuitFirst::AwaitsTheTimersAnswer, false},
                                           QuitFirstCase{"a running-timers question closed without an answer",
                                                         QuitFirst::QuestionClosedUnanswered, true},
                                           QuitFirstCase{"a plain request that closes the main window",
                                                         QuitFirst::IsCancelled, true}));
