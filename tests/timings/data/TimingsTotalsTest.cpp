// The totals line: the text of every kind of rows and selection, and its input gathered from
// the rows of a store (a timing over midnight sits in two sets).
#include "TimingsFixture.h"

#include "timings/data/TimingsTotals.h"

#include "model/timings/HVCDTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(TimingsTotalsTest, TextOfRowsAndSelection)
{
    using Keys = std::vector<std::vector<quintptr>>;
    struct Rows
    {
        bool rowsAreTimings;
        std::vector<double> seconds;
        Keys setTimings;
        QList<int> selected;
    };
    struct Case
    {
        const char* name;
        Rows rows;
        const char* text;
    };
    const Case cases[] = {
        {"no rows", {false, {}, {}, {}}, "0 timings - 0h 0m 0s"},
        {"three timings, none selected", {true, {3600, 7200, 1810}, {}, {}}, "3 timings - 3h 30m 10s"},
        {"one timing selected alone", {true, {3600, 7200}, {}, {1}}, "2 timings - 3h 0m 0s"},
        {"one timing row", {true, {65}, {}, {0}}, "1 timing - 0h 1m 5s"},
        {"two of three timings selected", {true, {3600, 7200, 1810}, {}, {0, 2}}, "2 of 3 timings - 1h 30m 10s"},
        {"ten hours and more drop the seconds", {true, {36000, 29}, {}, {}}, "2 timings - 10h 0m"},
        {"selection outside the rows is ignored", {true, {60, 60}, {}, {0, 7}}, "2 timings - 0h 2m 0s"},
        // Sets: timing 1 spreads over the first two sets.
        {"sets, none selected, shared timing once", {false, {600, 300, 60}, Keys{{1, 2}, {1}, {3}}, {}},
         "3 timings - 0h 16m 0s"},
        {"sets, two selected count per set", {false, {600, 300, 60}, Keys{{1, 2}, {1}, {3}}, {0, 1}},
         "3 of 4 timings - 0h 15m 0s"},
        {"sets, one selected holding two", {false, {600, 300, 60}, Keys{{1, 2}, {1}, {3}}, {0}},
         "2 of 3 timings - 0h 16m 0s"},
        {"sets, one selected holding one", {false, {600, 300, 60}, Keys{{1, 2}, {1}, {3}}, {1}},
         "3 timings - 0h 16m 0s"},
        {"sets, one set alone selected", {false, {600}, Keys{{1, 2}}, {0}}, "2 timings - 0h 10m 0s"},
        {"sets, one timing in all sets", {false, {500, 100}, Keys{{1}, {1}}, {0}}, "1 timing - 0h 10m 0s"},
    };
    for (const Case& c : cases) {
        const TimingsTotalsInput input =
            TimingsTotalsInput::ofRows(c.rows.rowsAreTimings, c.rows.seconds, c.rows.setTimings, c.rows.selected);
        EXPECT_EQ(TimingsTotals::text(input).toStdString(), c.text) << c.name;
    }
}

class TimingsTotalsStoreTest : public TimingsFixture
{
};

TEST_F(TimingsTotalsStoreTest, GathersTimingsAndSetsOfTheRows)
{
    struct Case
    {
        bool compact;
        QList<int> selected;
        const char* text;
    };
    // Six timings: 1 h, 20 min, 5 min, 30 min, 10 min and 2 h over midnight (two sets).
    const Case cases[] = {
        {false, {}, "6 timings - 4h 5m 0s"},
        {false, {0, 1}, "2 of 6 timings - 2h 10m 0s"},
        // A selection out of the rows' order, and rows it names that are not there.
        {false, {1, 99, 0, -1}, "2 of 6 timings - 2h 10m 0s"},
        {true, {}, "6 timings - 4h 5m 0s"},
        {true, {0, 1}, "2 of 7 timings - 2h 0m 0s"},
        {true, {1, 7, 0}, "2 of 7 timings - 2h 0m 0s"},
    };
    for (const Case& c : cases) {
        setCompact(c.compact);
        auto controller = makeController();
        const QString text = TimingsTotals::text(TimingsTotals::gather(controller->arrangedRows(), c.selected));
        EXPECT_EQ(text.toStdString(), c.text) << (c.compact ? "compact" : "timings");
    }
}

// The rows keep a finished row's duration: an edit must still reach the line, and a running
// row must keep counting.
class TimingsTotalsFollowTest : public TimingsTotalsStoreTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TimingsTotalsFollowTest, FollowsEditsAndRunningTimings)
{
    setCompact(GetParam());
    auto controller = makeController();
    const auto line = [&] { return TimingsTotals::text(TimingsTotals::gather(controller->arrangedRows(), {})).toStdString(); };
    EXPECT_EQ(line(), "6 timings - 4h 5m 0s");
    t->timings().first()->setEndDate(utcDate(2017, 1, 13, 8, 40));
    context()->processPendingChanges();
    EXPECT_EQ(line(), "6 timings - 4h 35m 0s");

    HVCDTiming* running = HVCDTiming::createRunningTimingNowForTask(a2, 0, context());
    context()->processPendingChanges();
    EXPECT_EQ(line(), "7 timings - 4h 35m 0s");
    clock().advance(90);
    EXPECT_EQ(line(), "7 timings - 4h 36m 30s");
    running->stopThisTimingNow();
    context()->processPendingChanges();
    clock().advance(600);
    EXPECT_EQ(line(), "7 timings - 4h 36m 30s");
}

INSTANTIATE_TEST_SUITE_P(TimingsAndSets, TimingsTotalsFollowTest, ::testing::Bool());

} // namespace
