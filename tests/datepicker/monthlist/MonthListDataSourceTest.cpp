// The month list's data source: row heights, the six tile settings of each row, the month
// label fitted to its room, and the year label only in January.
#include "DatePickerTestSupport.h"

#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

using namespace pickertest;

// Each month the span touches gives a whole row, whatever day the span starts or ends on. A week
// row is 26 points high, and a month's unfinished last week is left to the row below: with Monday
// first, March 2017 keeps the four weeks from 27 February to 26 March (104) and April the five
// from 27 March to 30 April (130). The last row carries 24 points more: 26 + 24 = 50, or 130 + 24
// = 154.
TEST(MonthListDataSourceTest, RowHeights)
{
    struct Case
    {
        const char* name;
        QDate earliest, latest;
        std::vector<double> heights;
    };
    const Case cases[] = {
        // March (4 week rows), April (5), May (4), and the extra row of May's last week.
        {"May ends mid-week", {2017, 3, 15}, {2017, 5, 10}, {104, 130, 104, 50}},
        // April ends on Sunday: no extra row, the last row has the bottom margin.
        {"April ends on the last weekday", {2017, 4, 3}, {2017, 4, 30}, {154}},
        {"last before first", {2017, 5, 1}, {2017, 4, 1}, {}},
    };
    FixedWidthTextMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarLogic logic = logicWith(kMonday, c.earliest, c.latest);
        HVDatePickerTableViewDelegate source(logic, measurer);
        // Stops the test on a wrong count, since the loops below index the expected heights by
        // row. For the inverted span this is the whole check: no rows, so neither loop runs.
        ASSERT_EQ(source.rowCount(), qint64(c.heights.size()));
        for (qint64 r = 0; r < source.rowCount(); ++r)
            EXPECT_EQ(source.rowHeight(r), c.heights[size_t(r)]) << r;
        // Asked in any order, the answers stay the same.
        for (qint64 r = source.rowCount() - 1; r >= 0; --r)
            EXPECT_EQ(source.rowHeight(r), c.heights[size_t(r)]) << r;
    }
}

// Tiles count from 0 at the top left of a row, seven to a week, and -1 means the setting does not
// apply. March's row starts on 27 February, so 24 March is tile 25 and 20 March tile 21; April's
// starts on 27 March, so 29 March is tile 2 and 30 April tile 34.
TEST(MonthListDataSourceTest, TheSixTileSettingsOfEachRow)
{
    struct Case
    {
        const char* name;
        QDate earliest, latest;
        int row;
        // first, last, firstInNext, lastInNext, firstInPrevious, lastInPrevious
        std::array<qint32, 6> tiles;
        bool firstRow;
    };
    const Case cases[] = {
        {"first among March's trailing days: March", {2017, 3, 29}, {2017, 5, 31}, 0, {-1, -1, 2, -1, -1, -1}, true},
        {"... April holds the first day", {2017, 3, 29}, {2017, 5, 31}, 1, {2, -1, -1, -1, -1, -1}, false},
        {"... May lies above the last day's first week", {2017, 3, 29}, {2017, 5, 31}, 2, {-1, -1, -1, 2, -1, -1}, false},
        {"... the extra row holds the last day", {2017, 3, 29}, {2017, 5, 31}, 3, {-1, 2, -1, -1, -1, -1}, false},
        {"first day in March's last week: April", {2017, 3, 24}, {2017, 4, 30}, 1, {-1, 34, -1, -1, 25, -1}, false},
        {"last day in March's last week: the extra row", {2017, 2, 6}, {2017, 3, 20}, 2, {-1, -1, -1, -1, -1, 21}, false},
        {"a row in the middle", {2017, 1, 10}, {2017, 6, 20}, 2, {-1, -1, -1, -1, -1, -1}, false},
    };
    FixedWidthTextMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarLogic logic = logicWith(kMonday, c.earliest, c.latest);
        HVDatePickerTableViewDelegate source(logic, measurer);
        const MonthRowSettings s = source.rowSettings(c.row);
        const std::array<qint32, 6> got{s.firstTileNumberStillIn,
                                        s.lastTileNumberStillIn,
                                        s.firstTileNumberStillInIsInNextRowAtTileNumber,
                                        s.lastTileNumberStillInIsInNextRowAtTileNumber,
                                        s.firstTileNumberStillInIsInPreviousRowAtTileNumber,
                                        s.lastTileNumberStillInIsInPreviousRowAtTileNumber};
        EXPECT_EQ(got, c.tiles);
        EXPECT_EQ(s.firstRow, c.firstRow);
        // The month facts are those of the row's month, whatever the logic was left at.
        logic.moveToNthMonthAfterEarliestMonth(c.row);
        // The logic's getters answer for the month it was just moved to, so the move has to come
        // first. The row number serves as the count of months from the earliest one, for the extra
        // row too.
        EXPECT_EQ(s.darkLightDistribution, logic.selectedMonthDarkLightDistribution());
        EXPECT_EQ(s.calendarDate, logic.baseCalendarDate());
        EXPECT_EQ(s.endsWithinCalendarMonthView, logic.selectedMonthEndsWithinCalendarMonthView());
    }
}

// A name that fits keeps size 13 and gets its measured width plus 3, rounded up: 100.5 becomes
// 101. One that is too wide gets a smaller font and the full room as its width: "Sept.X" at size
// 11 would need 99 + 3 = 102, yet 103 is expected.
TEST(MonthListDataSourceTest, MonthLabelsFitTheirRoom)
{
    // Each UTF-16 unit is 1.5 × the font size wide: "March" in bold 13 is 97.5 points.
    FixedWidthTextMeasurer wide(1.5);
    struct Case
    {
        const char* name;
        QString text;
        int D;
        int pointSize;
        double width;
    };
    const Case cases[] = {
        {"fits 103", "March", 15, 13, 101},                 // 97.5 + 3 = 100.5
        {"exceeds 77 by 23.5: three points less", "March", 14, 10, 77},
        {"exceeds 103 by 17: two points less", "Sept.X", 5, 11, 103}, // 117 + 3 = 120
        {"short", "May", 4, 13, 62},                        // 58.5 + 3 = 61.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Month number and year stay the same in each case, so only the text and D drive the
        // fitting.
        const MonthCellLayout layout = MonthCellLayout::make(c.text, 3, QStringLiteral("2017"), c.D, false, wide);
        EXPECT_EQ(layout.monthFont.pointSize(), c.pointSize);
        EXPECT_TRUE(layout.monthFont.bold());
        EXPECT_EQ(layout.monthLabelWidth, c.width);
    }
}

// Both filled cases are the same January, reached as row 1 of a list starting in December. With
// Sunday first, 1 January opens the row and four week rows remain; with Monday first, it ends the
// week of 26 December and there are five. The expected origins differ by 26, one week row.
TEST(MonthListDataSourceTest, TheYearShowsInJanuaryOnlyAtItsPlace)
{
    FixedWidthTextMeasurer measurer;
    struct Case
    {
        const char* name;
        int firstWeekday;
        QDate earliest;
        int row;
        QString year;
        QPointF origin;
    };
    const Case cases[] = {
        {"January 2017 starts on the first weekday", kSunday, {2016, 12, 5}, 1, "2017", {23, 31}},
        {"January 2017 has five week rows", kMonday, {2016, 12, 5}, 1, "2017", {23, 5}},
        {"December", kMonday, {2016, 12, 5}, 0, "", {}},
        {"February", kMonday, {2016, 12, 5}, 2, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarLogic logic = logicWith(c.firstWeekday, c.earliest, QDate(2017, 3, 20));
        HVDatePickerTableViewDelegate source(logic, measurer);
        const MonthCellLayout layout = source.cellLayout(c.row);
        EXPECT_EQ(layout.yearText, c.year);
        // Rows without a year have only a placeholder origin in the table, so it is not compared.
        if (!c.year.isEmpty()) {
            EXPECT_EQ(layout.yearLabelOrigin, c.origin);
        }
    }
}
