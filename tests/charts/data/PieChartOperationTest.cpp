// The pie chart's refresh kinds, its labels and colours, and its operation on a real store:
// kinds taken as a snapshot and given back when the result is not applied, a relabel that
// never calls the data routine and shares the fetched values, one colour per entry.
#include "ChartDataFixture.h"

#include "charts/data/HVPieChartOperation.h"
#include "charts/data/PieChartLabels.h"
#include "charts/data/PieRefreshState.h"

#include "util/colours/ColorAdditions.h"

#include "support/EventLoopWaits.h"
#include "support/OperationParking.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

using Checkpoint = ChartDataOperation::Checkpoint;
using Parking = OperationParking<Checkpoint>;
using hvtest::drainEvents;
using hvtest::processEventsUntil;

// Follows a pie refresh from its pending kinds to the applied result. PieRefreshState collects
// kinds, an operation takes them as a snapshot, calls the data routine only if values are needed,
// labels the entries and hands the result to the chart. The first tests check the state and the
// label texts alone; the later ones run operations on a queue against a saved store, parking them
// at checkpoints so that cancels and new kinds arrive at a known moment. A counting routine shows
// whether a fetch took place, and a fake chart keeps what was applied.
constexpr int R = PieRefreshKind::Refetch;
constexpr int L = PieRefreshKind::Relabel;

// Turns a list of kinds into a string, so that a failed comparison prints the kinds and their
// order. The space after each number keeps neighbours apart.
std::string text(const QList<int>& kinds)
{
    std::string s;
    for (int kind : kinds)
        s += std::to_string(kind) + " ";
    return s;
}

// Records each applied result in order of arrival. An operation that is cancelled or dropped adds
// nothing, so the size of the list tells how many were applied. Holding the shared pointers lets a
// test compare whether two results share the same values.
class FakePieChart : public ChartResultSink<PieChartResult>
{
public:
    std::vector<std::shared_ptr<const PieChartResult>> results;

protected:
    void applyChartData(std::shared_ptr<const PieChartResult> data, quint64) override { results.push_back(std::move(data)); }
};

// Atomic because operations on the queue raise the count while the test reads it.
std::atomic<int> routineCalls{0};
PieChartData countingRoutine(HVManagedObjectContext* context, const ChartRequest& request)
{
    ++routineCalls;
    return ChartComputations::getPieChartData(context, request);
}

// The total is the plain sum of the slices, which keeps shares easy to check: 5400, 27000 and 3600
// make 36000 seconds, so 15, 75 and 10 percent.
PieChartData threeSlices(double a, double b, double c)
{
    PieChartData data;
    data.entries = {{a, "a"}, {b, "b"}, {c, "c"}};
    data.totalTime = a + b + c;
    return data;
}

} // namespace

TEST(PieRefreshState, KindsAreTakenAsASnapshotAndComeBackInFront)
{
    struct Case
    {
        const char* name;
        QList<int> pending;
        bool values;
        bool labels;
    };
    // One kind other than a relabel is enough to need values, wherever it stands in the list, and
    // an unknown kind counts as such. Labels are needed as soon as the list is not empty.
    const Case cases[] = {
        {"nothing pending", {}, false, false},
        {"a relabel", {L}, false, true},
        {"relabels only", {L, L}, false, true},
        {"a refetch", {R}, true, true},
        {"a colour change, then a range change", {L, R}, true, true},
        {"an unknown kind refetches", {7}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieRefreshState state;
        for (int kind : c.pending)
            state.append(kind);
        const PieRefreshSnapshot taken = state.take();
        EXPECT_EQ(text(taken.kinds), text(c.pending));
        EXPECT_EQ(taken.needsValues(), c.values);
        EXPECT_EQ(taken.needsLabels(), c.labels);
        EXPECT_TRUE(state.pendingKinds().isEmpty());
        // A kind that came while the snapshot was out stays; the snapshot goes back in front.
        state.append(L);
        state.putBack(taken.kinds);
        // For example, {L, R} is taken, L arrives, and putting the snapshot back gives {L, R, L}:
        // duplicates are kept and the order of arrival survives.
        EXPECT_EQ(text(state.pendingKinds()), text(c.pending + QList<int>{L}));
    }
}

TEST(PieChartLabelling, LabelsByViewOptionShareAndName)
{
    const QHash<QString, PieTaskInfo> tasks{
        {"a", {"Writing", "Work \u276F Writing", ColorAdditions::intColor(QColor(200, 30, 150))}},
        {"b", {"Mail", "Work \u276F Mail", {}}},
        {"c", {"Calls", "Calls", ColorAdditions::intColor(QColor(30, 140, 200))}},
    };
    const auto lookup = [&](const QString& uuid) -> std::optional<PieTaskInfo> {
        // QHash::value() returns a default-made entry for an unknown key, so without this check a
        // missing task would look like one with an empty name.
        if (!tasks.contains(uuid))
            return std::nullopt;
        return tasks.value(uuid);
    };
    struct Case
    {
        const char* name;
        PieChartData data;
        PieLabelOptions options;
        QStringList labels;
    };
    const QString m = PieChartLabelling::kSmallSliceMarker;
    // The small-slice test uses the exact share, not the printed one: 601 of 10000 seconds prints
    // as 6.0% but gets no marker. Minutes are rounded before hours are split off, so 359970
    // seconds, or 5999.5 minutes, become 6000 and print as 100h without minutes, while 359969
    // still print as 99h 59m.
    const Case cases[] = {
        {"hours and minutes", threeSlices(5400, 27000, 3600), {PieViewOption::HoursAndMinutes, false},
         {"Writing, 1h 30m", "Mail, 7h 30m", "Calls, 1h 0m"}},
        {"decimal hours", threeSlices(5400, 27000, 3600), {PieViewOption::DecimalHours, false},
         {"Writing, 1.5h", "Mail, 7.5h", "Calls, 1.0h"}},
        {"percentage", threeSlices(5400, 27000, 3600), {PieViewOption::Percentage, false},
         {"Writing, 15.0%", "Mail, 75.0%", "Calls, 10.0%"}},
        {"a third", threeSlices(1200, 1200, 1200), {PieViewOption::Percentage, false},
         {"Writing, 33.3%", "Mail, 33.3%", "Calls, 33.3%"}},
        {"full task names", threeSlices(5400, 27000, 3600), {PieViewOption::HoursAndMinutes, true},
         {"Work \u276F Writing, 1h 30m", "Work \u276F Mail, 7h 30m", "Calls, 1h 0m"}},
        // 6 % and less is a small slice; 6.01 % is not.
        {"exactly 6 %", threeSlices(600, 9400, 0), {PieViewOption::Percentage, false},
         {m + "Writing, 6.0%", "Mail, 94.0%", m + "Calls, 0.0%"}},
        {"6.01 %", threeSlices(601, 9399, 0), {PieViewOption::Percentage, false},
         {"Writing, 6.0%", "Mail, 94.0%", m + "Calls, 0.0%"}},
        {"hours from 100 h", threeSlices(359970, 359969, 60), {PieViewOption::HoursAndMinutes, false},
         {"Writing, 100h", "Mail, 99h 59m", m + "Calls, 0h 1m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PieSliceTexts texts = PieChartLabelling::labelEntries(c.data, c.options, lookup);
        EXPECT_EQ(texts.labels, c.labels);
        // Fatal on purpose: QList::at() must not be called with an index past the end.
        ASSERT_EQ(texts.colors.size(), 3);
        EXPECT_EQ(texts.colors.at(0), QColor(200, 30, 150));
        // No colour data: a clear slice, in its own place.
        EXPECT_EQ(texts.colors.at(1).alpha(), 0);
        EXPECT_EQ(texts.colors.at(2), QColor(30, 140, 200));
    }
}

TEST(PieChartLabelling, AMissingTaskKeepsItsPlaceAndEveryColourStays)
{
    PieChartData data = threeSlices(3000, 2000, 1000);
    data.entries[1].taskUUID = "gone";
    // An entry without a task id must be labelled like one whose task is gone. Its 500 of 6500
    // seconds are 7.7 percent, above the small-slice limit, so no marker is expected.
    data.entries.append({500, QString()});
    data.totalTime += 500;
    const PieSliceTexts texts = PieChartLabelling::labelEntries(
        data, {}, [](const QString& uuid) -> std::optional<PieTaskInfo> {
            if (uuid == "a" || uuid == "c")
                return PieTaskInfo{uuid.toUpper(), uuid, ColorAdditions::intColor(QColor(10, 20, uuid == "a" ? 30 : 40))};
            return std::nullopt;
        });
    EXPECT_EQ(texts.labels, (QStringList{"A, 0h 50m", "(deleted task), 0h 33m", "C, 0h 17m", "(deleted task), 0h 8m"}));
    ASSERT_EQ(texts.colors.size(), 4);
    EXPECT_EQ(texts.colors.at(0), QColor(10, 20, 30));
    EXPECT_EQ(texts.colors.at(1).alpha(), 0);
    EXPECT_EQ(texts.colors.at(2), QColor(10, 20, 40)) << "the colour after a missing task does not move up";
    EXPECT_EQ(texts.colors.at(3).alpha(), 0);
}

TEST(PieChartLabelling, CentreAndPopoverTexts)
{
    struct Case
    {
        double seconds;
        double total;
        PieViewOption option;
        const char* centre;
        const char* popover;
    };
    // The centre shows a total, so the percentage option falls back to hours and minutes there,
    // while the popover shows the share: 1800 of 7200 seconds is 25.0%. Decimal hours keep one or
    // two decimals: 12345 seconds are 3.429 hours and print as 3.43h. A negative or undefined
    // total reads as zero in the centre but leaves the popover's own duration alone.
    const Case cases[] = {
        {0, 0, PieViewOption::HoursAndMinutes, "total time:\n0h 0m", ", 0h 0m"},
        {359969, 359969, PieViewOption::HoursAndMinutes, "total time:\n99h 59m", ", 99h 59m"},
        {359970, 359970, PieViewOption::Percentage, "total time:\n100h", ", 100.0%"},
        {1800, 7200, PieViewOption::Percentage, "total time:\n2h 0m", ", 25.0%"},
        {3600, 3600, PieViewOption::DecimalHours, "total time:\n1.0h", ", 1.0h"},
        {12345, 12345, PieViewOption::DecimalHours, "total time:\n3.43h", ", 3.43h"},
        {3600000, 3600000, PieViewOption::DecimalHours, "total time:\n1000.0h", ", 1000.0h"},
        // Never a negative or undefined total.
        {60, -3600, PieViewOption::HoursAndMinutes, "total time:\n0h 0m", ", 0h 1m"},
        {60, std::nan(""), PieViewOption::DecimalHours, "total time:\n0.0h", ", 0.02h"},
    };
    const QLocale previous;
    // The expected texts use a decimal point and no digit grouping. The default locale is shared
    // by the whole process, so the previous one is put back after the loop; the checks inside are
    // EXPECT and not ASSERT, since a fatal failure would return before that.
    QLocale::setDefault(QLocale::c());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        EXPECT_EQ(PieChartLabelling::centreText(c.total, c.option), QString::fromUtf8(c.centre));
        EXPECT_EQ(PieChartLabelling::popoverDurationText(c.seconds, c.total, c.option), QString::fromUtf8(c.popover));
    }
    QLocale::setDefault(previous);
}

TEST(PieChartLabelling, AStoredViewOptionItDoesNotKnowReadsAsHoursAndMinutes)
{
    EXPECT_EQ(PieChartLabelling::viewOptionFromStored(0), PieViewOption::HoursAndMinutes);
    EXPECT_EQ(PieChartLabelling::viewOptionFromStored(1), PieViewOption::DecimalHours);
    EXPECT_EQ(PieChartLabelling::viewOptionFromStored(2), PieViewOption::Percentage);
    // Values on both sides of the known range are tried, down to the smallest 64-bit number, so a
    // check of the upper bound alone would not pass.
    for (qint64 bad : {qint64(-1), qint64(3), qint64(99), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(PieChartLabelling::viewOptionFromStored(bad), PieViewOption::HoursAndMinutes) << bad;
}

class PieChartOperationTest : public ChartDataFixture
{
protected:
    void SetUp() override
    {
        ChartDataFixture::SetUp();
        // The colour has to be set before the save below, because the operations read the saved
        // store through their own coordinator and not the unsaved changes of this context.
        a1->setTaskColor(ColorAdditions::intColor(QColor(200, 30, 150)));
        StoreError error;
        ASSERT_TRUE(context()->save(&error)) << error.message.toStdString();
        background = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        ASSERT_TRUE(background->addStore(tempPath(QStringLiteral("store.sqlite"))));
        // Several operations must be able to run at once: one test parks an older operation and
        // expects a newer one to finish meanwhile.
        queue.setMaxConcurrentOperationCount(4);
        routineCalls = 0;
    }
    void TearDown() override
    {
        // The order matters: operations hold a plain pointer to the coordinator, so they must have
        // finished, and the events they posted must be handled, before it is destroyed.
        queue.waitUntilAllOperationsAreFinished();
        drainEvents();
        background.reset();
    }
    // Makes an operation without queueing it. Each call draws the next request number, so an
    // operation made later counts as the newer one. The parking hook has to be in place before the
    // operation is queued, or it could run past its checkpoint.
    std::shared_ptr<HVPieChartOperation> operation(Parking* parking = nullptr)
    {
        ChartRequest r = request();
        r.number = chart.nextRequestNumber();
        auto op = HVPieChartOperation::create(&chart, state, r, background.get(), &countingRoutine);
        if (parking)
            op->setCheckpointHookForTesting(parking->hook());
        return op;
    }
    // Runs one operation for `kinds` and waits for its result.
    std::shared_ptr<const PieChartResult> run(const QList<int>& kinds)
    {
        for (int kind : kinds)
            state->append(kind);
        // Counted before the operation is queued, so the wait looks for one more result than there
        // was, whatever earlier runs left in the list. A null return means that no result came in
        // time.
        const size_t before = chart.results.size();
        queue.addOperation(operation());
        if (!processEventsUntil([&] { return chart.results.size() > before; }))
            return nullptr;
        return chart.results.back();
    }

    std::unique_ptr<PersistentStoreCoordinator> background;
    OperationQueue queue;
    FakePieChart chart;
    // Shared with the operations that are made from it. A test that puts a new state here affects
    // only operations made afterwards.
    std::shared_ptr<PieRefreshState> state = std::make_shared<PieRefreshState>();
};

TEST_F(PieChartOperationTest, ARefetchLabelsAndARelabelNeverCallsTheDataRoutine)
{
    // Only relabels before any values: nothing to label, no fetch.
    std::shared_ptr<const PieChartResult> first = run({L});
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->values);
    EXPECT_EQ(routineCalls, 0);
    EXPECT_EQ(text(first->kinds), text({L}));

    // Mixed kinds are served by one operation with one fetch, which also makes the labels.
    std::shared_ptr<const PieChartResult> fetched = run({L, R});
    ASSERT_TRUE(fetched && fetched->values);
    EXPECT_TRUE(fetched->fetched);
    EXPECT_EQ(routineCalls, 1);
    EXPECT_EQ(fetched->texts.labels, (QStringList{"A1, 1h 0m", "A2, 0h 30m", "T, 0h 10m"}));
    EXPECT_EQ(fetched->texts.colors.at(0), QColor(200, 30, 150));
    EXPECT_EQ(fetched->texts.colors.size(), fetched->values->entries.size());

    // The options belong to the state, so the next run uses them without a new request for data.
    // The three slices add up to 6000 seconds, which makes A1's 3600 the 60.0% expected below.
    state->setOptions({PieViewOption::Percentage, true});
    std::shared_ptr<const PieChartResult> relabelled = run({L});
    ASSERT_TRUE(relabelled);
    EXPECT_EQ(routineCalls, 1) << "a relabel does not fetch";
    EXPECT_EQ(relabelled->values.get(), fetched->values.get()) << "the values are shared, not copied";
    EXPECT_EQ(relabelled->texts.labels,
              (QStringList{a1->getFullTaskName() + ", 60.0%", a2->getFullTaskName() + ", 30.0%",
                           t->getFullTaskName() + ", 10.0%"}));
    EXPECT_TRUE(state->pendingKinds().isEmpty());
}

TEST_F(PieChartOperationTest, ACancelledOperationGivesItsKindsBack)
{
    struct Case
    {
        Checkpoint point;
        // Whether it had taken the kinds (they are taken with the context).
        bool taken;
    };
    for (const Case& c : {Case{Checkpoint::Start, false}, Case{Checkpoint::ContextMade, false},
                          Case{Checkpoint::Computed, true}, Case{Checkpoint::HandOver, true}}) {
        SCOPED_TRACE(int(c.point));
        // A fresh state for each point keeps the kinds left pending by the previous case out of
        // this one.
        state = std::make_shared<PieRefreshState>();
        state->append(R);
        Parking parking(c.point);
        auto op = operation(&parking);
        queue.addOperation(op);
        ASSERT_TRUE(parking.waitUntilParked());
        EXPECT_EQ(state->pendingKinds().isEmpty(), c.taken);
        // A colour change comes while it runs, and cancels it.
        state->append(L);
        op->cancel();
        parking.release();
        op->waitUntilFinished();
        // The test gives up its own reference first, so that it does not keep the operation alive
        // while waiting for the count of live operations to reach zero.
        op.reset();
        // The kinds come back when the operation is done with.
        ASSERT_TRUE(processEventsUntil([&] { return state->liveOperations() == 0; }));
        EXPECT_TRUE(chart.results.empty());
        // Both ways lead to the same list: kinds not yet taken were still there when the relabel
        // was appended, and taken ones are put back in front of it.
        EXPECT_EQ(text(state->pendingKinds()), text({R, L})) << "the refetch is still pending, before the later kind";
    }
}

TEST_F(PieChartOperationTest, KindsArrivingDuringARunStayForTheNext)
{
    state->append(R);
    // At this point the snapshot has been taken but no result applied, so the relabel appended
    // below is surely too late for this run.
    Parking parking(Checkpoint::Computed);
    auto op = operation(&parking);
    queue.addOperation(op);
    ASSERT_TRUE(parking.waitUntilParked());
    state->append(L);
    parking.release();
    ASSERT_TRUE(processEventsUntil([&] { return chart.results.size() == 1; }));
    EXPECT_EQ(text(chart.results.front()->kinds), text({R}));
    EXPECT_EQ(text(state->pendingKinds()), text({L})) << "never cleared by the operation that did not read it";
}

TEST_F(PieChartOperationTest, AResultDroppedForANewerOneGivesItsKindsBackAndTheLastEndCallsBack)
{
    int ended = 0;
    state->setEndedCallback([&] { ++ended; });
    state->append(R);
    // Parked here, the older operation has its data and its kinds but has not delivered. The state
    // is therefore empty, and the newer operation takes only the relabel appended next.
    Parking parking(Checkpoint::HandOver);
    auto older = operation(&parking);
    queue.addOperation(older);
    ASSERT_TRUE(parking.waitUntilParked());
    // A newer relabel runs and is applied first.
    state->append(L);
    queue.addOperation(operation());
    ASSERT_TRUE(processEventsUntil([&] { return chart.results.size() == 1; }));
    parking.release();
    older->waitUntilFinished();
    older.reset();
    ASSERT_TRUE(processEventsUntil([&] { return ended > 0; }));
    // Still one result: the older operation has the lower request number and arrives after the
    // newer one was applied, so it is dropped.
    EXPECT_EQ(chart.results.size(), 1u);
    // The relabel does not come back, because its result was applied; only the kinds of the
    // dropped result do.
    EXPECT_EQ(text(state->pendingKinds()), text({R})) << "the dropped refetch is pending again";
    EXPECT_EQ(state->liveOperations(), 0);
}
