// The pie chart's slices.
#include "ChartDataFixture.h"

using namespace ChartComputations;

// Checks which tasks get a slice of the pie, how large the slices are and in what order they come.
// Each test changes the fixture's tasks or the request, calls getPieChartData and compares the
// text from describe(), which lists "task:minutes" in slice order. Unlike the line chart, the pie
// uses an inverted range as stored and so finds no time in it.
class PieChartDataTest : public ChartDataFixture
{
};

TEST_F(PieChartDataTest, SlicesLargestFirstOverTheRangeAsStored)
{
    // T gets A2's 30 minutes: equal slices keep the order of the task tree.
    finished(t, utcDate(2017, 1, 14, 8), utcDate(2017, 1, 14, 8, 20));
    struct Case
    {
        const char* name;
        qint64 start, end;
        const char* slices;
        double total;
    };
    // T now has 10 minutes on the 13th and 20 on the 14th, which ties it with A2 at 30. The custom
    // range ends on the 13th, so T's slice there is only 10.
    const Case cases[] = {
        {"all time", 0, 99999999, "A1:60 A2:30 T:30", 120},
        {"custom", jan(12), jan(13), "A2:30 T:10", 40},
        {"inverted: no day", jan(13), jan(12), "", 0},
        {"no time", dayNumber(2017, 2, 1), dayNumber(2017, 3, 1), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PieChartData data = getPieChartData(context(), request(c.start, c.end));
        EXPECT_EQ(describe(data), QString::fromLatin1(c.slices));
        EXPECT_EQ(data.totalTime, c.total * 60);
    }
}

TEST_F(PieChartDataTest, SlicesOfTheSelectionStates)
{
    // P's 90 minutes are A1's 60 and A2's 30; archived B's 20 are not in them. With P and A both
    // selected, B's time is missing even though the mode shows all tasks.
    const SelectionCase cases[] = {
        {"no task", [](ChartRequest& r) { r.queryState.selectionState = HVSelectionState::NoTask; }, ""},
        {"the parent alone", [this](ChartRequest& r) { selectAlone(r, p); }, "P:90"},
        {"a selected parent and child: the parent's other children are in no slice",
         [this](ChartRequest& r) {
             selectOnly(r, {p, a});
             r.queryState.showTasks = HVShowTasks::All;
         },
         "A:90"},
        {"a closed parent is one slice",
         [this](ChartRequest&) {
             for (HVCDTask* task : {a, b, a1, a2})
                 task->setIsVisibleInDataSelection(false);
         },
         "P:90 T:10"},
        {"an open parent gets no slice", [](ChartRequest&) {}, "A1:60 A2:30 T:10"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The setups change the shared tasks, so each case needs this reset first; otherwise the
        // children hidden by the closed-parent case would still be hidden in the next one.
        showAllUnselected();
        ChartRequest r = request();
        c.setUp(r);
        EXPECT_EQ(describe(getPieChartData(context(), r)), QString::fromLatin1(c.shown));
    }
}

TEST_F(PieChartDataTest, RoundedTimesAreAskedOnlyOfTasksWithASlice)
{
    t->setRounding(115);
    struct Case
    {
        const char* name;
        bool roundingEnabled, dontUseRounding;
        qint64 start, end;
        const char* slices;
        bool hasRoundedTimes;
    };
    // T is the only task given a rounding, and its time lies on 13 January. A range ending on the
    // 12th leaves it without a slice, so the flag stays false even though the application rounds.
    const Case cases[] = {
        {"rounded", true, false, 0, 99999999, "A1:60 A2:30 T:15", true},
        {"plain durations", true, true, 0, 99999999, "A1:60 A2:30 T:10", true},
        {"the application does not round", false, false, 0, 99999999, "A1:60 A2:30 T:10", false},
        {"the rounding task has no slice", true, false, jan(10), jan(12), "A1:60 A2:30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(c.start, c.end);
        r.queryState.roundingEnabled = c.roundingEnabled;
        r.dontUseRounding = c.dontUseRounding;
        const PieChartData data = getPieChartData(context(), r);
        EXPECT_EQ(describe(data), QString::fromLatin1(c.slices));
        EXPECT_EQ(data.hasRoundedTimes, c.hasRoundedTimes);
    }
}

TEST_F(PieChartDataTest, ATaskWhoseOnlySetIsBadGetsNoSlice)
{
    setOf(t, jan(13))->setDurationExcludingRunningTimings(-600.0);
    setOf(a2, jan(12))->setDurationExcludingRunningTimings(-qInf());
    const PieChartData data = getPieChartData(context(), request());
    // Both tasks disappear instead of leaving slices of zero minutes, and the two sets are counted
    // as ignored.
    EXPECT_EQ(describe(data), QStringLiteral("A1:60"));
    EXPECT_EQ(data.ignoredTimingSets, 2);
}
