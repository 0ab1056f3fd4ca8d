// The launch's repair pass on its worker: what it saves, what it leaves alone, and the race
// with the crash recovery on the main context (a change to a timing deleted meanwhile is
// dropped, never brought back).
#include "AppTestSupport.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "app/launch/LaunchSequence.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QSemaphore>

#include <atomic>

namespace {

// The notes of the timings a fresh connection reads from the file, by uuid.
QMap<QString, QString> notesOnDisk()
{
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    QMap<QString, QString> notes;
    if (!coordinator.addStore(AppPaths::storePath(), {}))
        return notes;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    for (HVCDTiming* timing : HVCDTiming::getAllTimings_inContext(&context))
        notes.insert(timing->uuid(), timing->note());
    return notes;
}

HVCDTiming* timingWithUUID(HVManagedObjectContext* context, const QString& uuid)
{
    for (HVCDTiming* timing : HVCDTiming::getAllTimings_inContext(context))
        if (timing->uuid() == uuid)
            return timing;
    return nullptr;
}

// A repair that reads the store (the child copies its parent then), says so, waits until
// the test lets it go on, then writes a note into every timing whose uuid it was given.
struct WaitingRepair
{
    QStringList uuids;
    std::atomic<bool> loaded{false};
    QSemaphore goOn;
    std::atomic<bool> timedOut{false};

    LaunchRepairPass::Repair repair()
    {
        return [this](HVManagedObjectContext* child) {
            const QList<HVCDTiming*> timings = HVCDTiming::getAllTimings_inContext(child);
            loaded = true;
            if (!goOn.tryAcquire(1, 20000))
                timedOut = true;
            for (HVCDTiming* timing : timings)
                if (uuids.contains(timing->uuid()))
                    timing->setNote(QStringLiteral("repaired"));
            return true;
        };
    }
};

// Alerts whose answer waits until a condition holds (the event loop turns meanwhile, as
// it does while a real alert is up).
class WaitingAlerts final : public Alerts
{
public:
    int runModal(const AlertRequest& request) override
    {
        requests << request;
        EXPECT_TRUE(pumpUntil(waitFor));
        return 0;
    }
    std::function<bool()> waitFor = [] { return true; };
    QList<AlertRequest> requests;
};

} // namespace

using LaunchRepairPassTest = AppFixture;

TEST_F(LaunchRepairPassTest, AChangeToATimingTheMainContextDeletedMeanwhileIsDropped)
{
    openStore();
    installFakes();
    HVCDTask* task = makeTask(QStringLiteral("A"));
    HVCDTiming* doomed = makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    HVCDTiming* kept = makeTiming(task, appTestDate(2017, 3, 3, 9), appTestDate(2017, 3, 3, 10));
    save();
    const QString doomedUUID = doomed->uuid();
    const QString keptUUID = kept->uuid();

    WaitingRepair waiting;
    waiting.uuids = {doomedUUID, keptUUID};
    bool finished = false;
    LaunchRepairPass& pass = delegate->startRepairPass({waiting.repair()}, [&] { finished = true; },
                                                       LaunchRepairPass::Mode::ChildOnly);
    ASSERT_TRUE(pumpUntil([&] { return waiting.loaded.load(); })) << "the child read its parent";

    // Meanwhile, on the main context (as the crash recovery does): deleted and saved.
    context()->deleteObject(doomed);
    save();
    waiting.goOn.release();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_FALSE(waiting.timedOut.load());
    EXPECT_FALSE(pass.isRunning());
    EXPECT_TRUE(pass.changedSomething());

    EXPECT_EQ(timingWithUUID(context(), doomedUUID), nullptr) << "not resurrected in the main context";
    ASSERT_NE(timingWithUUID(context(), keptUUID), nullptr);
    EXPECT_EQ(timingWithUUID(context(), keptUUID)->note(), "repaired");
    EXPECT_FALSE(context()->hasChanges()) << "the main context saved the repairs";
    const QMap<QString, QString> disk = notesOnDisk();
    EXPECT_FALSE(disk.contains(doomedUUID)) << "not resurrected in the store";
    EXPECT_EQ(disk.value(keptUUID), "repaired");
}

TEST_F(LaunchRepairPassTest, APassThatRepairsNothingSavesNothing)
{
    openStore();
    installFakes();
    makeTiming(makeTask(QStringLiteral("A")), appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    save();
    recorder.clear();
    bool finished = false;
    LaunchRepairPass& pass = delegate->startRepairPass(LaunchRepairPass::standardRepairs(), [&] { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_FALSE(pass.changedSomething());
    EXPECT_FALSE(pass.childPassRan()) << "the probe found nothing: no copy of the main context";
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(recorder.names.isEmpty()) << "no save, so no refresh pass";
}

// The probe of a sound store reads no timing and no set as an object: its check of the
// timings reads their rows (at 300,000 timings the objects were some 330 MB at every launch).
TEST_F(LaunchRepairPassTest, TheProbeReadsNeitherTimingsNorSetsAsObjects)
{
    openStore();
    installFakes();
    HVCDTask* task = makeTask(QStringLiteral("A"));
    makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    makeTiming(task, appTestDate(2017, 3, 4, 22), appTestDate(2017, 3, 6, 1));
    makeTiming(makeTask(QStringLiteral("B")), appTestDate(2017, 3, 5, 9), appTestDate(2017, 3, 5, 9, 30));
    save();
    HVManagedObjectContext probe(ConcurrencyType::MainQueue, delegate->persistentStoreCoordinatorForBackground());
    probe.setDelegate(delegate.get());
    for (const LaunchRepairPass::Repair& repair : LaunchRepairPass::standardRepairs())
        EXPECT_FALSE(repair.wouldFix ? repair.wouldFix(&probe) : repair(&probe));
    EXPECT_FALSE(probe.entityInMemory(HVEntity::Timing));
    EXPECT_FALSE(probe.entityInMemory(HVEntity::TimingSet));
}

// Quitting cancels the pass, on the probe as on the child: the repair under way may finish
// its step, the later ones do not run, nothing reaches the main context or the file, the
// worker's context is torn down, and `finished` is not called (the next launch runs every
// repair again).
class LaunchRepairPassCancelTest : public AppFixture, public ::testing::WithParamInterface<LaunchRepairPass::Mode>
{
};

TEST_P(LaunchRepairPassCancelTest, ACancelledPassStopsAndKeepsNothing)
{
    openStore();
    installFakes();
    HVCDTiming* timing =
        makeTiming(makeTask(QStringLiteral("A")), appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    save();
    const QString uuid = timing->uuid();
    WaitingRepair waiting;
    waiting.uuids = {uuid};
    std::atomic<int> laterRuns{0};
    bool finished = false;
    LaunchRepairPass& pass = delegate->startRepairPass(
        {waiting.repair(), [&](HVManagedObjectContext*) { return ++laterRuns > 0; }}, [&] { finished = true; },
        GetParam());
    ASSERT_TRUE(pumpUntil([&] { return waiting.loaded.load(); }));
    delegate->cancelBackgroundWork();
    waiting.goOn.release();
    ASSERT_TRUE(pumpUntil([&] { return !pass.isRunning(); }));
    EXPECT_EQ(laterRuns.load(), 0);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(pass.changedSomething());
    EXPECT_FALSE(context()->hasChanges());
    ASSERT_NE(timingWithUUID(context(), uuid), nullptr);
    EXPECT_NE(timingWithUUID(context(), uuid)->note(), "repaired");
    EXPECT_NE(notesOnDisk().value(uuid), "repaired");
    EXPECT_EQ(pass.privateContext(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LaunchRepairPassCancelTest,
                         ::testing::Values(LaunchRepairPass::Mode::ChildOnly, LaunchRepairPass::Mode::ProbeFirst),
                         [](const ::testing::TestParamInfo<LaunchRepairPass::Mode>& info) {
                             return info.param == LaunchRepairPass::Mode::ChildOnly ? std::string("Child")
                                                                                    : std::string("Probe");
                         });

TEST_F(LaunchRepairPassTest, DuplicateDaySetsAloneAreMergedAndSavedAtLaunch)
{
    openStore();
    installFakes();
    HVCDTask* task = makeTask(QStringLiteral("A"));
    makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    HVCDTiming* second = makeTiming(task, appTestDate(2017, 3, 4, 11), appTestDate(2017, 3, 4, 12));
    save();
    makeDuplicateDaySet(second);
    ASSERT_EQ(task->timingSets().size(), 2);

    bool finished = false;
    LaunchRepairPass& pass = delegate->startRepairPass(LaunchRepairPass::standardRepairs(), [&] { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_TRUE(pass.childPassRan()) << "the probe found the damage";
    EXPECT_TRUE(pass.changedSomething());
    EXPECT_EQ(task->timingSets().size(), 1) << "the merge reached the main context";
    EXPECT_FALSE(context()->hasChanges()) << "and was saved";
}

TEST_F(LaunchRepairPassTest, TheLaunchSurvivesTheCrashRecoveryDeletingWhatTheRepairsChange)
{
    // An earlier run crashed with two timers running: one for 3 hours, one for 9 days.
    openStore();
    const Date launchTime = clock().now();
    clock().setNow(launchTime.addingTimeInterval(-9 * 86400));
    HVCDTiming* stale = HVCDTiming::createRunningTimingNowForTask(makeTask(QStringLiteral("Old")), 0, context());
    clock().setNow(launchTime.addingTimeInterval(-3 * 3600));
    HVCDTiming* recent = HVCDTiming::createRunningTimingNowForTask(makeTask(QStringLiteral("New")), 0, context());
    clock().setNow(launchTime);
    save();
    const QString staleUUID = stale->uuid();
    const QString recentUUID = recent->uuid();
    delegate.reset();
    delegate = std::make_unique<AppDelegate>();
    delegate->setTerminator([this](int status) { terminations << status; });

    WaitingRepair waiting;
    waiting.uuids = {staleUUID};
    WaitingAlerts answers;
    // The question stays up until the repairs have read the data, as a user reading it (its
    // event loop turns meanwhile: the repairs start there).
    answers.waitFor = [&] {
        scheduler().runDue();
        return waiting.loaded.load();
    };
    Alerts::setShared(&answers);
    LaunchServices services;
    services.bundleVersion = 1600;
    services.repairs = QList<LaunchRepairPass::Repair>{waiting.repair()};
    services.repairMode = LaunchRepairPass::Mode::ChildOnly;
    services.timerController = [](AppDelegate& d) {
        return std::make_unique<TimerControllerAdapter>(std::make_unique<HVTimerControllerOSX>(&d, &d, nullptr));
    };
    LaunchSequence launch(*delegate, services);
    ASSERT_TRUE(launch.run());
    ASSERT_EQ(answers.requests.size(), 1);
    EXPECT_EQ(answers.requests.first().message, "It appears that Horavant has crashed while timers were running.");
    // The recovery deleted the stale timing and stopped the other; now the repairs go on.
    waiting.goOn.release();
    ASSERT_TRUE(pumpUntil([&] { return !delegate->repairPass()->isRunning(); }));
    Alerts::setShared(&alerts);

    EXPECT_EQ(timingWithUUID(context(), staleUUID), nullptr);
    ASSERT_NE(timingWithUUID(context(), recentUUID), nullptr);
    EXPECT_FALSE(timingWithUUID(context(), recentUUID)->running());
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(context()), 0);
    const QMap<QString, QString> disk = notesOnDisk();
    EXPECT_EQ(disk.keys(), QStringList{recentUUID});
}
