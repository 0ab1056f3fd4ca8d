// The bar chart's columns and stacks: the charted days, each period's columns, the stacks
// of every selection state and show-tasks mode, rounding, and the bad timing sets.
#include "ChartDataFixture.h"

#include "util/colours/ColorHoravant.h"

#include <cmath>
#include <limits>

using namespace ChartComputations;

namespace {

// Packs the number lowest byte first, so 0x336699 becomes the bytes 99 66 33 00, the form in which
// a task keeps its colour here.
QByteArray colourData(quint32 rgb)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((rgb >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

class BarChartDataTest : public ChartDataFixture
{
};

// Each case asks for one range and compares the column count, the first day and the stacks. Ranges
// that are open at either end, inverted or absurdly long must all fall back to the span of the
// data, which is four columns from 17176 to 17179.
TEST_F(BarChartDataTest, ChartedDaysOfOpenHalfOpenInvertedAndCustomRanges)
{
    // 17176 is 10 January 2017; the data of the shown tasks spans the 10th to the 13th
    // (B's and P's own sets count for the span, not for the stacks).
    struct Case
    {
        const char* name;
        qint64 start, end;
        qsizetype columns;
        qint64 earliest;
        // Null stands for the full picture in `all`; the custom ranges spell out their own text.
        const char* stacks;
    };
    // A column's list is padded with zeros up to its last stack and no further: on 17178 A2 is
    // stack 1, so A1's place reads 0, while 17176 ends after A1.
    const QString all = QStringLiteral("17176:[60] 17178:[0,30] 17179:[0,0,10] | A1 A2 T");
    // In the custom cases stacks are numbered afresh from the tasks in the range: from the 11th to
    // the 12th A2 is stack 0 and needs no leading zero. The 11th still counts as a column although
    // P's own 5 minutes there are not shown.
    const Case cases[] = {
        {"all time", 0, 99999999, 4, 17176, nullptr},
        {"start open", 0, jan(11), 4, 17176, nullptr},
        {"end open", jan(12), 99999999, 4, 17176, nullptr},
        {"inverted", jan(13), jan(11), 4, 17176, nullptr},
        {"longer than any calendar", 1, 99999998, 4, 17176, nullptr},
        {"the widest stored numbers", std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max() - 1,
         4, 17176, nullptr},
        {"custom", jan(11), jan(12), 2, 17177, "17178:[30] | A2"},
        {"custom, one day", jan(13), jan(13), 1, 17179, "17179:[10] | T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarChartData data = getBarChartData(context(), request(c.start, c.end));
        EXPECT_EQ(data.numberOfColumns(), c.columns);
        EXPECT_EQ(data.earliestHVDate, c.earliest);
        EXPECT_EQ(data.x(0), double(c.earliest));
        EXPECT_EQ(describe(data), c.stacks ? QString::fromLatin1(c.stacks) : all);
    }
}

TEST_F(BarChartDataTest, AllTimeWithoutDataIsTodayAlone)
{
    ChartRequest r = request();
    // With no task selected there is no span to derive the range from, so the chart falls back to
    // the single day `today`, here 5 March 2017.
    r.queryState.selectionState = HVSelectionState::NoTask;
    const BarChartData data = getBarChartData(context(), r);
    ASSERT_EQ(data.numberOfColumns(), 1);
    EXPECT_EQ(data.x(0), double(r.today));
    EXPECT_EQ(data.earliestHVDate, r.today);
    EXPECT_TRUE(data.stackValues(0).isEmpty());
    EXPECT_EQ(data.y(0), 0.0);
    EXPECT_FALSE(data.dataAvailable);
    EXPECT_FALSE(data.hasRoundedTimes);
    EXPECT_EQ(data.totalTime, 0.0);
    EXPECT_TRUE(data.taskUUIDs.isEmpty());

    // A custom range without time keeps its empty days.
    const BarChartData empty = getBarChartData(context(), request(dayNumber(2017, 2, 1), dayNumber(2017, 3, 2)));
    // 1 February to 2 March 2017, both ends included, is 28 + 2 = 30 days. `describe` leaves out
    // columns without stacks, so the text below is empty on both sides of the bar.
    EXPECT_EQ(empty.numberOfColumns(), 30);
    EXPECT_FALSE(empty.dataAvailable);
    EXPECT_EQ(empty.totalTime, 0.0);
    EXPECT_EQ(describe(empty), QStringLiteral(" | "));
}

// A stack belongs to the deepest task the selection shows, and a task whose children are not shown
// carries their time. P's own 5 minutes on the 11th appear in no case, not even when P is charted
// alone.
TEST_F(BarChartDataTest, StacksOfEverySelectionStateAndShowTasksMode)
{
    const SelectionCase cases[] = {
        {"no task", [](ChartRequest& r) { r.queryState.selectionState = HVSelectionState::NoTask; }, " | "},
        {"the parent alone, current tasks", [this](ChartRequest& r) { selectAlone(r, p); },
         "17176:[60] 17178:[30] | P"},
        {"the parent alone, all tasks",
         [this](ChartRequest& r) {
             // Showing all tasks lets archived B count towards P: 60 of A1 and 20 of B make 80 on
             // the 10th, where the case before has 60.
             selectAlone(r, p);
             r.queryState.showTasks = HVShowTasks::All;
         },
         "17176:[80] 17178:[30] | P"},
        {"a grandchild alone", [this](ChartRequest& r) { selectAlone(r, a1); }, "17176:[60] | A1"},
        {"a selected parent and its selected child", [this](ChartRequest& r) { selectOnly(r, {p, a}); },
         "17176:[60] 17178:[30] | A"},
        {"a selected parent and its selected grandchild under an unselected child",
         [this](ChartRequest& r) { selectOnly(r, {p, a1}); }, "17176:[60] | A1"},
        {"selected tasks of two branches", [this](ChartRequest& r) { selectOnly(r, {a, t}); },
         "17176:[60] 17178:[30] 17179:[0,10] | A T"},
        {"all visible, the child closed",
         [this](ChartRequest&) {
             // Hiding A1 and A2 folds their time into A, which then shows 60 on the 10th and 30 on
             // the 12th as one stack.
             a1->setIsVisibleInDataSelection(false);
             a2->setIsVisibleInDataSelection(false);
         },
         "17176:[60] 17178:[30] 17179:[0,10] | A T"},
        {"all visible, the parent closed",
         [this](ChartRequest&) {
             // With everything below P hidden, P takes over the branch. B's 20 minutes stay out
             // because the request still shows current tasks only.
             for (HVCDTask* task : {a, b, a1, a2})
                 task->setIsVisibleInDataSelection(false);
         },
         "17176:[60] 17178:[30] 17179:[0,10] | P T"},
        {"all visible, all tasks",
         [](ChartRequest& r) { r.queryState.showTasks = HVShowTasks::All; },
         "17176:[60,0,20] 17178:[0,30] 17179:[0,0,0,10] | A1 A2 B T"},
        {"all visible, archived tasks",
         [](ChartRequest& r) { r.queryState.showTasks = HVShowTasks::Archived; },
         "17176:[20] | B"},
        {"all visible, no mode", [](ChartRequest& r) { r.queryState.showTasks = HVShowTasks::None; }, " | "},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's tasks and some change visibility or selection flags, so
        // each must start from a clean state or it would inherit the one before.
        showAllUnselected();
        ChartRequest r = request();
        c.setUp(r);
        const BarChartData data = getBarChartData(context(), r);
        EXPECT_EQ(describe(data), QString::fromLatin1(c.shown));
        double sum = 0;
        // The column heights must add up to the reported total. Exact comparison works because the
        // times are whole seconds.
        for (qsizetype column = 0; column < data.numberOfColumns(); ++column)
            sum += data.y(column);
        EXPECT_EQ(sum, data.totalTime);
    }
}

// Having a timing set in the range, not having time, is what gives a task its stack;
// `dataAvailable` in contrast asks for time.
TEST_F(BarChartDataTest, StacksAreNumberedByTasksWithSetsInTheRange)
{
    // A2's only set holds 0 seconds: it still gets a stack; T follows it.
    HVCDTimingSet* a2Set = setOf(a2, jan(12));
    ASSERT_NE(a2Set, nullptr);
    a2Set->setDurationExcludingRunningTimings(0.0);
    BarChartData data = getBarChartData(context(), request());
    EXPECT_EQ(describe(data), QStringLiteral("17176:[60] 17178:[0,0] 17179:[0,0,10] | A1 A2 T"));
    // Column 1 is the 11th, which has no set of a shown task. Column 2 is the 12th, where A2's
    // zero entry at stack 1 makes the count 2, A1's empty place included.
    EXPECT_EQ(data.stackCount(1), 0);
    EXPECT_EQ(data.stackCount(2), 2);
    EXPECT_TRUE(data.dataAvailable);

    // On a day with nothing but that set, no data is available.
    data = getBarChartData(context(), request(jan(12), jan(12)));
    EXPECT_EQ(describe(data), QStringLiteral("17178:[0] | A2"));
    EXPECT_FALSE(data.dataAvailable);

    // Colours follow the stacks; a task without colour data is black.
    a1->setTaskColor(colourData(0x336699));
    t->setTaskColor(QByteArray());
    data = getBarChartData(context(), request());
    ASSERT_EQ(data.taskColors.size(), 3);
    // `taskColors` runs parallel to `taskUUIDs`: index 0 is A1 and index 2 is T, whose empty
    // colour data gives opaque black.
    EXPECT_EQ(data.taskColors.at(0), ColorHoravant::colorFromInt2(colourData(0x336699)));
    EXPECT_EQ(data.taskColors.at(2), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(data.taskUUIDs, (QStringList{a1->uuid(), a2->uuid(), t->uuid()}));
}

TEST_F(BarChartDataTest, ColumnsOfEachPeriodWithSeveralFirstWeekdays)
{
    HVCDTask* w = task("W");
    // Adds a finished timing to W that starts at 09:00 UTC on the given day and lasts `minutes`.
    auto at = [&](int y, int m, int d, int minutes) {
        finished(w, utcDate(y, m, d, 9), utcDate(y, m, d, 9).addingTimeInterval(minutes * 60));
    };
    at(2023, 11, 10, 1);  // before the monthly range
    at(2023, 11, 20, 60);
    at(2024, 1, 2, 20);   // a Tuesday
    at(2024, 1, 8, 30);   // a Monday
    at(2024, 1, 31, 40);
    at(2024, 2, 5, 1);    // after the monthly range
    at(2022, 5, 31, 1);   // before the yearly range
    at(2023, 7, 1, 50);
    struct Case
    {
        const char* name;
        ChartPeriod period;
        // Counts from 1 for Sunday, so 2 is Monday and 7 is Saturday.
        int firstWeekday;
        QDate start, end;
        qsizetype columns;
        const char* stacks;
    };
    // Daily columns have the day number as x, the other periods an index from 0. Weeks from
    // Tuesday split 1 to 10 January 2024 into the 1st alone, the 2nd to the 8th and the 9th
    // onwards: three columns, with 20 + 30 = 50 in the middle one. From Saturday the range starts
    // on Friday the 5th, so the 2nd falls in the first week but outside the range. The year 2023
    // adds up 50 + 1 + 60 = 111.
    const Case cases[] = {
        {"weeks from Monday", ChartPeriod::Weekly, 2, {2024, 1, 1}, {2024, 1, 10}, 2, "0:[20] 1:[30] | W"},
        {"weeks from Tuesday", ChartPeriod::Weekly, 3, {2024, 1, 1}, {2024, 1, 10}, 3, "1:[50] | W"},
        {"weeks from Sunday", ChartPeriod::Weekly, 1, {2024, 1, 1}, {2024, 1, 10}, 2, "0:[20] 1:[30] | W"},
        {"weeks from Saturday", ChartPeriod::Weekly, 7, {2024, 1, 5}, {2024, 1, 10}, 2, "1:[30] | W"},
        {"months", ChartPeriod::Monthly, 1, {2023, 11, 15}, {2024, 2, 3}, 4, "0:[60] 2:[90] | W"},
        {"years", ChartPeriod::Yearly, 1, {2022, 6, 1}, {2024, 1, 1}, 3, "1:[111] | W"},
        {"days", ChartPeriod::Daily, 2, {2024, 1, 1}, {2024, 1, 10}, 10, "19724:[20] 19730:[30] | W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(dayNumber(c.start.year(), c.start.month(), c.start.day()),
                                 dayNumber(c.end.year(), c.end.month(), c.end.day()), c.firstWeekday);
        r.period = c.period;
        selectAlone(r, w);
        const BarChartData data = getBarChartData(context(), r);
        EXPECT_EQ(data.numberOfColumns(), c.columns);
        EXPECT_EQ(data.period, c.period);
        // The first day stays where the range begins, whatever the period.
        EXPECT_EQ(data.earliestHVDate, r.startDay);
        EXPECT_EQ(describe(data), QString::fromLatin1(c.stacks));
    }
}

// The hour from 02:00 counts for January and the half hour from 05:00 for February. In days these
// are 19753, which is 31 January 2024, and 19754.
TEST_F(BarChartDataTest, NewDayHourAtTheEdgeOfAMonth)
{
    // With days beginning at 04:00, time at 02:00 on 1 February belongs to 31 January.
    setNewDayHour(4);
    HVCDTask* w = task("W");
    finished(w, utcDate(2024, 2, 1, 2), utcDate(2024, 2, 1, 3));
    finished(w, utcDate(2024, 2, 1, 5), utcDate(2024, 2, 1, 5, 30));
    ChartRequest r = request(dayNumber(2024, 1, 1), dayNumber(2024, 2, 29));
    // The request carries its own new-day hour, so it has to agree with the one set for the
    // fixture above.
    r.newDayHour = 4;
    r.period = ChartPeriod::Monthly;
    selectAlone(r, w);
    EXPECT_EQ(describe(getBarChartData(context(), r)), QStringLiteral("0:[60] 1:[30] | W"));
    r.period = ChartPeriod::Daily;
    EXPECT_EQ(describe(getBarChartData(context(), r)), QStringLiteral("19753:[60] 19754:[30] | W"));
}

TEST_F(BarChartDataTest, RoundingOnOffAndSwitchedOffByTheChart)
{
    t->setRounding(115); // up to the next quarter hour: T's 10 minutes count 15
    struct Case
    {
        const char* name;
        bool roundingEnabled, dontUseRounding;
        // Zero asks for all time; any other value is a range of that single day.
        qint64 start;
        // A negative value means T must have no stack at all.
        double tMinutes;
        bool hasRoundedTimes;
    };
    // `hasRoundedTimes` tells whether rounding is on and a task uses it, not whether the columns
    // are rounded: it stays true when the chart shows plain durations and when T has no time on
    // the charted day.
    const Case cases[] = {
        {"the application does not round", false, false, 0, 10, false},
        {"rounded", true, false, 0, 15, true},
        {"the chart shows plain durations", true, true, 0, 10, true},
        {"the rounding task has no time in the range", true, false, jan(10), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = c.start ? request(c.start, c.start) : request();
        r.queryState.roundingEnabled = c.roundingEnabled;
        r.dontUseRounding = c.dontUseRounding;
        const BarChartData data = getBarChartData(context(), r);
        EXPECT_EQ(data.hasRoundedTimes, c.hasRoundedTimes);
        // The last column of all time is the 13th, which holds T's time alone, so its height is
        // T's duration.
        const qsizetype last = data.numberOfColumns() - 1;
        if (c.tMinutes >= 0)
            EXPECT_EQ(data.y(last), c.tMinutes * 60);
        else
            EXPECT_FALSE(data.taskUUIDs.contains(t->uuid()));
    }
    // Without any rounding task, rounding on reports no rounded times.
    t->setRounding(0);
    ChartRequest r = request();
    r.queryState.roundingEnabled = true;
    EXPECT_FALSE(getBarChartData(context(), r).hasRoundedTimes);
}

// Unlike a set of 0 seconds, a negative or infinite one gives its task no stack: A2 and T vanish,
// A1's hour is the whole total, and both sets are counted as ignored. Adding the infinite one
// would have made the total infinite too.
TEST_F(BarChartDataTest, TimingSetsWithANegativeOrUndefinedDurationAddNothing)
{
    setOf(a2, jan(12))->setDurationExcludingRunningTimings(-1800.0);
    setOf(t, jan(13))->setDurationExcludingRunningTimings(qInf());
    const BarChartData data = getBarChartData(context(), request());
    EXPECT_EQ(describe(data), QStringLiteral("17176:[60] | A1"));
    EXPECT_EQ(data.totalTime, 3600.0);
    EXPECT_EQ(data.ignoredTimingSets, 2);
}

TEST_F(BarChartDataTest, ARunningTimingCountsWithItsLiveDuration)
{
    // T's timing starts on the clock's day, 5 March 2017, which stretches the all-time range to
    // that day and makes it the last column. The second of tolerance allows for a duration
    // measured live.
    running(t);
    clock().advance(30 * 60);
    const BarChartData data = getBarChartData(context(), request());
    const qsizetype last = data.numberOfColumns() - 1;
    EXPECT_EQ(data.x(last), double(dayNumber(2017, 3, 5)));
    EXPECT_NEAR(data.y(last), 1800.0, 1.0);
    EXPECT_EQ(data.stackCount(last), 3); // T's stack
}

TEST_F(BarChartDataTest, TasksTheDisplayOrderDoesNotReachComeLast)
{
    // The chain breaks between A1 and A2: the walk from the first task fetched (T) goes
    // back to A2 only; P, A and A1 follow in the order fetched.
    a1->setNextTask(nullptr);
    ASSERT_EQ(a2->prevTask(), nullptr);
    const BarChartData data = getBarChartData(context(), request());
    // P and A are missing because their children carry the time, and B because it is archived.
    EXPECT_EQ(data.taskUUIDs, (QStringList{a2->uuid(), t->uuid(), a1->uuid()}));
}

TEST_F(BarChartDataTest, ColumnsAreKeptCompactly)
{
    // 400 tasks with one set each on its own day: a daily list per column and stack would
    // hold 400 × 400 values; the compact columns hold one entry per set.
    QList<HVCDTask*> tasks;
    for (int i = 0; i < 400; ++i) {
        HVCDTask* w = task(QStringLiteral("W%1").arg(i));
        const QDate day = QDate(2018, 1, 1).addDays(i);
        finished(w, utcDate(day.year(), day.month(), day.day(), 9), utcDate(day.year(), day.month(), day.day(), 10));
    }
    // The range includes both ends, so adding 399 gives 400 days. The fixture's own tasks have
    // their time in 2017 and get no stacks.
    ChartRequest r = request(dayNumber(2018, 1, 1), dayNumber(2018, 1, 1) + 399);
    const BarChartData data = getBarChartData(context(), r);
    ASSERT_EQ(data.numberOfColumns(), 400);
    ASSERT_EQ(data.taskUUIDs.size(), 400);
    qsizetype entries = 0;
    // `stackEntries` yields what is stored, whereas `stackValues` fills in the zeros before each
    // entry.
    for (qsizetype c = 0; c < data.numberOfColumns(); ++c)
        entries += qsizetype(data.stackEntries(c).size());
    EXPECT_EQ(entries, 400);
    // The last task (stack 0 in the tree's order: tasks are added at the top) is the
    // first day's; the first day's list is [1 hour].
    EXPECT_EQ(data.stackValues(399).size(), 1);
    // W0 worked on the first day and is stack 399, so reading that column gives 399 zeros and then
    // its hour, although one entry is stored.
    EXPECT_EQ(data.stackValues(0).size(), 400);
    // A full table of 400 × 400 doubles would take 1,280,000 bytes, about twenty times this limit.
    EXPECT_LT(data.memoryBytes(), 64 * 1024);
}
