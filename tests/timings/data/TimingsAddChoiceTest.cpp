// Adding a timing: which task takes it and at which moment (the fixture's tree: P with A
// with the leaves A1 and A2, the archived leaf B under P, the leaf T; tests run in UTC).
#include "TimingsFixture.h"

#include "timings/data/TimingsAddChoice.h"

#include <gtest/gtest.h>

namespace {

class TimingsAddChoiceTest : public TimingsFixture
{
};

TEST_F(TimingsAddChoiceTest, ChoosesTheTask)
{
    struct Case
    {
        const char* name;
        // The task focused in the tree, or null when there is none.
        HVCDTask* tree;
        QList<HVCDTask*> considered;
        // The task of the row selected alone; null when there is no single selection.
        HVCDTask* selectedRow;
        HVCDTask* firstRow;
        HVCDTask* chosen;
    };
    // The cases fix an order of precedence: the focused leaf if it is considered, then the only
    // considered leaf, then the selected row's task, the first row's task, and last the first
    // considered leaf in list order (a2 in the last case). Without a considered leaf the answer is
    // null, even with a row selected.
    const Case cases[] = {
        {"focused tree leaf among the considered", t, {a1, t}, a1, a1, t},
        {"focused tree parent is passed over", a, {a, a1, a2}, nullptr, a2, a2},
        {"focused tree leaf not considered", t, {a1, a2}, nullptr, nullptr, a1},
        {"one considered leaf", nullptr, {p, a, a1}, t, t, a1},
        {"no considered leaf", nullptr, {p, a}, a1, a1, nullptr},
        {"nothing considered", nullptr, {}, a1, a1, nullptr},
        {"the single selected row's task", nullptr, {a1, a2, t}, a2, t, a2},
        {"no single selection: the first row's task", nullptr, {a1, a2, t}, nullptr, t, t},
        {"no rows: the first considered leaf", nullptr, {p, a2, a1}, nullptr, nullptr, a2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingsAddChoice::chooseTask(c.tree, c.considered, c.selectedRow, c.firstRow), c.chosen) << c.name;
}

TEST_F(TimingsAddChoiceTest, ChoosesTheMoment)
{
    // The 17 seconds check the cut to the minute: 15:42:17 must come out as 15:42:00.
    const Date now = utcDate(2017, 1, 20, 15, 42).addingTimeInterval(17);
    struct Case
    {
        const char* name;
        std::optional<TimingsAddFirstRow> first;
        bool todayInRange;
        int newDayHour;
        Date date;
        bool allTime;
    };
    // A moment after a row is its start plus its duration plus one minute, cut to the minute:
    // 09:00:25 and 100 s end at 09:02:05, which gives 09:03. From 23:59 with 30 s the result is
    // 00:00 on the 13th. With a new-day hour of 0 that is another day, so noon of the 12th is
    // taken; with 4 it still belongs to the 12th and stays.
    const Case cases[] = {
        {"no rows, today in range", std::nullopt, true, 0, utcDate(2017, 1, 20, 15, 42), false},
        {"no rows, today outside: all time", std::nullopt, false, 0, utcDate(2017, 1, 20, 15, 42), true},
        {"rows, today in range, now after the newest start",
         TimingsAddFirstRow{utcDate(2017, 1, 20, 9), 1800, qint32(jan(20))}, true, 0, utcDate(2017, 1, 20, 15, 42),
         false},
        {"today outside: after the newest row",
         TimingsAddFirstRow{utcDate(2017, 1, 12, 9), 1800, qint32(jan(12))}, false, 0, utcDate(2017, 1, 12, 9, 31), false},
        {"newest row starts after now", TimingsAddFirstRow{utcDate(2017, 1, 21, 9), 1800, qint32(jan(21))}, true, 0,
         utcDate(2017, 1, 21, 9, 31), false},
        {"after the row falls on the next day: noon of its day",
         TimingsAddFirstRow{utcDate(2017, 1, 12, 23, 59), 30, qint32(jan(12))}, false, 0, utcDate(2017, 1, 12, 12),
         false},
        {"next calendar day but before the new-day hour",
         TimingsAddFirstRow{utcDate(2017, 1, 12, 23, 59), 30, qint32(jan(12))}, false, 4, utcDate(2017, 1, 13, 0, 0),
         false},
        {"seconds are cut to the minute",
         TimingsAddFirstRow{utcDate(2017, 1, 12, 9).addingTimeInterval(25), 100, qint32(jan(12))}, false, 0,
         utcDate(2017, 1, 12, 9, 3), false},
    };
    for (const Case& c : cases) {
        const TimingsAddDate chosen = TimingsAddChoice::chooseDate(c.first, c.todayInRange, now, c.newDayHour,
                                                                   QStringLiteral("UTC"));
        EXPECT_EQ(chosen.date.timeIntervalSinceReferenceDate(), c.date.timeIntervalSinceReferenceDate()) << c.name;
        EXPECT_EQ(chosen.switchToAllTime, c.allTime) << c.name;
    }
}

} // namespace
