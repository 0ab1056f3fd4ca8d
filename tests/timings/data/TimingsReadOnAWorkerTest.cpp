// All time's timings read on a worker: the rows come with keys, days, starts and durations,
// the context looks objects up only for the rows asked for, and changes made while the
// worker read (or after, to rows not looked up yet) give the rows a fresh fetch would.
#include "TimingsFixture.h"

#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTimingSet.h"
#include "timings/data/TimingsRowHeights.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/objectgraph/RowFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <functional>

namespace {

class TimingsReadOnAWorkerTest : public TimingsFixture
{
protected:
    void SetUp() override
    {
        TimingsFixture::SetUp();
        ASSERT_TRUE(context()->save());
        m_background = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        StoreError error;
        ASSERT_TRUE(m_background->addStore(tempPath(QStringLiteral("store.sqlite")), {}, &error))
            << error.message.toStdString();
        // The table's context as at a launch: nothing of the timings read yet.
        m_lazyContext = freshContext();
        m_lazyContext->setDelegate(&app);
    }
    void TearDown() override
    {
        m_lazyContext.reset();
        m_background.reset();
    }

    HVManagedObjectContext* lazyContext() { return m_lazyContext.get(); }

    std::unique_ptr<HVTimedEntriesArrayController> lazyController(qint64 lazyFrom = 0)
    {
        auto controller = std::make_unique<HVTimedEntriesArrayController>(lazyContext());
        controller->setBackgroundStore(m_background.get(), lazyFrom);
        scheduler().runDue();
        return controller;
    }
    static bool waitForRows(const HVTimedEntriesArrayController& controller)
    {
        QElapsedTimer timer;
        timer.start();
        while (controller.isFetchingOnAWorker()) {
            if (timer.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }
    // The rows a fetch in another context sees of the saved store.
    QString savedRows(bool noteLines = false)
    {
        const auto other = freshContext();
        other->setDelegate(&app);
        HVTimedEntriesArrayController controller(other.get());
        scheduler().runDue();
        return describe(controller, noteLines);
    }
    HVCDTiming* lazyTiming(const QString& uuid)
    {
        const ObjectList found =
            lazyContext()->fetchRows(FetchRequest(HVEntity::Timing),
                                     RowFilter().where(QStringLiteral("uuid"), RowFilter::Equal, uuid));
        return found.size() == 1 ? static_cast<HVCDTiming*>(found.first()) : nullptr;
    }
    // A table's context as a new launch has it.
    void freshLazyContext()
    {
        m_lazyContext = freshContext();
        m_lazyContext->setDelegate(&app);
    }
    HVCDTask* lazyTask(const QString& name)
    {
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(lazyContext()))
            if (task->taskName() == name)
                return task;
        return nullptr;
    }

private:
    std::unique_ptr<PersistentStoreCoordinator> m_background;
    std::unique_ptr<HVManagedObjectContext> m_lazyContext;
};

TEST_F(TimingsReadOnAWorkerTest, TheWorkersRowsAreTheContextsAndOnlyTheRowsAskedForAreRead)
{
    const QString eager = describe(*makeController(), true);
    for (bool compact : {false, true}) {
        setCompact(compact);
        const auto controller = lazyController();
        EXPECT_EQ(controller->isFetchingOnAWorker(), !compact) << "compact " << compact;
        ASSERT_TRUE(waitForRows(*controller));
        EXPECT_EQ(describe(*controller, true), describe(*makeController(), true)) << "compact " << compact;
    }
    setCompact(false);
    const auto controller = lazyController();
    ASSERT_TRUE(waitForRows(*controller));
    ASSERT_EQ(controller->count(), 6);
    EXPECT_EQ(controller->unresolvedRowCount(), 6);
    // The totals line reads the kept durations: no object needed.
    EXPECT_DOUBLE_EQ(controller->arrangedRows()[0].seconds(), 7200.0); // A1 over midnight
    EXPECT_EQ(controller->unresolvedRowCount(), 6);
    // One row asked for looks up its window; the timings are not read whole.
    ASSERT_NE(controller->itemAt(2), nullptr);
    EXPECT_EQ(controller->unresolvedRowCount(), 0);
    EXPECT_FALSE(lazyContext()->entityInMemory(HVEntity::Timing));
    EXPECT_EQ(describe(*controller, true), eager);
    // A store under the threshold is read here, as before.
    const auto small = lazyController(1000);
    EXPECT_FALSE(small->isFetchingOnAWorker());
    EXPECT_EQ(describe(*small, true), eager);
}

// The rows' heights come with the worker's rows, worked out on its thread, while the rows
// stay as it read them; they are each row's own (a day's first row or any other).
TEST_F(TimingsReadOnAWorkerTest, TheWorkersHeightsAreTheRowsOwnWhileTheRowsStayAsRead)
{
    const auto controller = lazyController();
    ASSERT_TRUE(waitForRows(*controller));
    std::vector<int> expected;
    for (int row = 0; row < controller->count(); ++row)
        expected.push_back(int(std::lround(TimingsRowHeights::heightOfRow(controller->isFirstOfDay(row), false, 0, 0))));
    ASSERT_EQ(expected.size(), 6u);
    const std::vector<int> heights = controller->takePlainRowHeights();
    EXPECT_EQ(heights, expected);
    EXPECT_GT(heights.capacity(), heights.size()) << "room for the table's total";
    EXPECT_EQ(HVTimedEntriesArrayController::plainRowHeights(controller->arrangedRows()), expected);
    EXPECT_TRUE(controller->takePlainRowHeights().empty()) << "taken once";

    // Rows changed after they came: the worker's heights no longer hold.
    const auto changed = lazyController();
    ASSERT_TRUE(waitForRows(*changed));
    HVCDTiming::createCoreDataTimingWithStartDate(utcDate(2017, 1, 11, 7), utcDate(2017, 1, 11, 7, 30),
                                                  lazyTask(QStringLiteral("T")), QString(), 0, QString(), lazyContext());
    lazyContext()->processPendingChanges();
    EXPECT_EQ(changed->count(), 7);
    EXPECT_TRUE(changed->takePlainRowHeights().empty());
}

// The worker makes its rows from the store's rows, never from objects of the timings: for
// every choice of tasks and show mode they are the rows a fetch here makes (archived and
// selected tasks, a parent's own time, a running timing).
TEST_F(TimingsReadOnAWorkerTest, TheWorkersRowsFollowEveryChoiceOfTasks)
{
    HVCDTiming::createRunningTimingNowForTask(a2, 0, context());
    a1->setTaskIsSelected(true);
    b->setTaskIsSelected(true);
    HVUserDefaults2::setSelectedTaskInDataSelection(t->uuid());
    ASSERT_TRUE(context()->save());
    for (HVSelectionState state : {HVSelectionState::OneTask, HVSelectionState::SomeTasks, HVSelectionState::AllTasks}) {
        for (HVShowTasks mode : {HVShowTasks::All, HVShowTasks::Current, HVShowTasks::Archived}) {
            SCOPED_TRACE(testing::Message() << "state " << int(state) << " mode " << int(mode));
            HVUserDefaults2::setSelectionState(state);
            HVUserDefaults2::setShowTasks(mode);
            freshLazyContext();
            const auto controller = lazyController();
            ASSERT_TRUE(waitForRows(*controller));
            EXPECT_EQ(describe(*controller, true), savedRows(true));
        }
    }
}

// Rows asked for page by page, their sets read as the cells read them: the context reads
// the rows' own timings, day sets and links, never the history's whole.
TEST_F(TimingsReadOnAWorkerTest, RowsAskedForPageByPageReadOnlyTheirTimingsSetsAndLinks)
{
    for (int i = 0; i < 300; ++i) {
        const int day = 1 + i / 3;
        finished(i % 2 ? a2 : t, utcDate(2018, 1, 1, 8 + i % 3).addingTimeInterval(86400.0 * day),
                 utcDate(2018, 1, 1, 8 + i % 3, 30).addingTimeInterval(86400.0 * day));
    }
    ASSERT_TRUE(context()->save());
    const auto controller = lazyController();
    ASSERT_TRUE(waitForRows(*controller));
    ASSERT_EQ(controller->count(), 306);
    for (int row = 0; row < controller->count(); ++row) {
        const auto* timing = dynamic_cast<const HVCDTiming*>(controller->itemAt(row));
        ASSERT_NE(timing, nullptr) << row;
        const QList<HVCDTimingSet*> sets = timing->timingSets();
        ASSERT_FALSE(sets.isEmpty()) << row;
        EXPECT_EQ(sets.first()->absDay(), controller->arrangedRows()[size_t(row)].day) << row;
    }
    EXPECT_EQ(controller->unresolvedRowCount(), 0);
    EXPECT_FALSE(lazyContext()->entityInMemory(HVEntity::Timing));
    EXPECT_FALSE(lazyContext()->entityInMemory(HVEntity::TimingSet));
    // The link table was not read whole: that would have filled the sets' side too.
    const auto* last = dynamic_cast<const HVCDTiming*>(controller->itemAt(controller->count() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->timingSets().first()->toManyInMemory(QStringLiteral("timings")).isEmpty());
    EXPECT_EQ(describe(*controller), describe(*makeController()));
}

TEST_F(TimingsReadOnAWorkerTest, ChangesWhileTheWorkerReadsAndToRowsNotLookedUpGiveAFreshFetchsRows)
{
    struct Edit
    {
        const char* name;
        std::function<void()> apply;
    };
    const QString midnightUUID = overMidnight->uuid();
    HVCDTiming* added = nullptr;
    const std::vector<Edit> edits = {
        {"a new timing",
         [&] {
             added = HVCDTiming::createCoreDataTimingWithStartDate(
                 utcDate(2017, 1, 11, 7), utcDate(2017, 1, 11, 7, 30), lazyTask(QStringLiteral("T")),
                 QString(), 0, QString(), lazyContext());
         }},
        {"a start moved to another day",
         [&] { lazyTiming(midnightUUID)->setStartDate(utcDate(2017, 1, 9, 7)); }},
        {"a note of two lines", [&] { lazyTiming(midnightUUID)->setNote(QStringLiteral("Call\nagain")); }},
        {"a timing given to an archived task",
         [&] { lazyTiming(midnightUUID)->setTask(lazyTask(QStringLiteral("B"))); }},
        {"a timing deleted", [&] { lazyContext()->deleteObject(lazyTiming(midnightUUID)); }},
        {"a new timing deleted", [&] { lazyContext()->deleteObject(added); }},
    };
    // Each edit builds on the ones before; every other one is made while the worker reads.
    for (size_t i = 0; i < edits.size(); ++i) {
        const Edit& edit = edits[i];
        const bool whileReading = i % 2 == 0;
        const auto controller = lazyController();
        ASSERT_TRUE(controller->isFetchingOnAWorker()) << edit.name;
        if (!whileReading)
            ASSERT_TRUE(waitForRows(*controller));
        // Saved at once, as the application saves an edit: the worker's read may or may not
        // see it; the rows must come out the same either way.
        edit.apply();
        lazyContext()->processPendingChanges();
        ASSERT_TRUE(lazyContext()->save()) << edit.name;
        ASSERT_TRUE(waitForRows(*controller));
        // Without the notes' lines: counting them reads every row (the heights of shown notes).
        EXPECT_EQ(describe(*controller), savedRows())
            << edit.name << (whileReading ? ", made while the worker read" : ", made after");
        // The worker's heights, when they are still given, are the rows' as they are now.
        if (const std::vector<int> heights = controller->takePlainRowHeights(); !heights.empty())
            EXPECT_EQ(heights, HVTimedEntriesArrayController::plainRowHeights(controller->arrangedRows())) << edit.name;
        EXPECT_FALSE(lazyContext()->entityInMemory(HVEntity::Timing)) << edit.name;
    }
}

TEST_F(TimingsReadOnAWorkerTest, SelectionSearchExportAndShownNotesSeeEveryRow)
{
    const auto controller = lazyController();
    ASSERT_TRUE(waitForRows(*controller));
    const auto eager = makeController();
    // The selection is kept by object across a fetch that brings rows without objects.
    controller->setSelectionIndexes({1, 3});
    const QList<HVTimingSetOrTiming*> selected = {controller->itemAt(1), controller->itemAt(3)};
    controller->fetch();
    ASSERT_TRUE(waitForRows(*controller));
    EXPECT_GT(controller->unresolvedRowCount(), 0);
    EXPECT_EQ(controller->selectionIndexes(), (QList<int>{1, 3}));
    EXPECT_EQ(controller->itemAt(1), selected[0]);
    // A notes search reads every note: every row is looked up.
    lazyTiming(overMidnight->uuid())->setNote(QStringLiteral("Call the bank"));
    lazyContext()->processPendingChanges();
    controller->setNotesSearchWords({QStringLiteral("bank")});
    EXPECT_EQ(controller->count(), 1);
    EXPECT_EQ(controller->unresolvedRowCount(), 0);
    controller->setNotesSearchWords({});
    EXPECT_EQ(controller->arrangedObjects().size(), eager->arrangedObjects().size());
    EXPECT_FALSE(controller->arrangedObjects().contains(nullptr));
    // The heights of shown notes ask every row's note lines: one read of every timing.
    const auto fresh = lazyController();
    ASSERT_TRUE(waitForRows(*fresh));
    EXPECT_EQ(fresh->noteLinesOfRow(fresh->count() - 1), 0);
    EXPECT_EQ(fresh->unresolvedRowCount(), 0);
    HVTimedEntriesArrayController here(lazyContext()); // the note above is this context's
    scheduler().runDue();
    EXPECT_EQ(describe(*fresh, true), describe(here, true));
}

} // namespace
