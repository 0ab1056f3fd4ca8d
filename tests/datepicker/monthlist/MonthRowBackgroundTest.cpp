// The month rows' background: the outline of the data span across week rows and table rows
// (lines on the edges between in and out cells, bands on the out side, corner pieces where
// one cell of four is in), the month end in the list's last row and the year mark.
#include "DatePickerTestSupport.h"

#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"
#include "datepicker/monthlist/MonthRowBackground.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QPainterPath>

#include <gtest/gtest.h>

using namespace pickertest;

namespace {

struct Row
{
    MonthRowSettings settings;
    double height = 0;
};

// Row `r` of the list of [earliest, latest] as the data source makes it.
Row rowOf(int firstWeekday, QDate earliest, QDate latest, int r)
{
    static FixedWidthTextMeasurer measurer;
    CalendarLogic logic = logicWith(firstWeekday, earliest, latest);
    HVDatePickerTableViewDelegate source(logic, measurer);
    return Row{source.rowSettings(r), source.rowHeight(r)};
}

QStringList outlineOf(const Row& row) { return describe(MonthRowBackground::outline(row.settings, 270, row.height)); }

void expectHolds(const QStringList& described, const QStringList& expected)
{
    for (const QString& e : expected)
        EXPECT_TRUE(described.contains(e)) << e.toStdString() << " not in\n" << described.join(u'\n').toStdString();
}

} // namespace

TEST(MonthRowBackgroundTest, ASingleDayIsBoxedWithFourCornerPieces)
{
    // 12 April 2017 is tile 16 of April's cell: week row 2, column 2 (x 120 to 150).
    const Row row = rowOf(kMonday, {2017, 4, 12}, {2017, 4, 12}, 0);
    ASSERT_EQ(row.height, 5 * 26 + 24);
    const QStringList outline = outlineOf(row);
    expectHolds(outline, {"L 120,51 31x1", "B 120,46 31x5 @-90", "L 120,77 31x1", "B 120,78 31x5 @90",
                          "L 120,51 1x27", "B 115,51 5x27 @180", "L 150,51 1x27", "B 151,51 5x27 @0"});
    QStringList corners = cornersOf(outline);
    corners.sort();
    // The box's four, and two where the side strip meets the out days (the first week row's
    // strip shows the month before the data; the bottom margin is out, and the piece below the
    // strip's corner there is 4 wide and 3 high).
    QStringList expected{"B 117,48 3x3 @-135", "B 151,48 3x3 @-45", "B 117,78 3x3 @135", "B 151,78 3x3 @45",
                         "B 61,22 3x3 @-45",   "B 61,130 4x3 @45"};
    expected.sort();
    EXPECT_EQ(corners, expected);
}

TEST(MonthRowBackgroundTest, AFirstDayAmongTheFirstMonthsTrailingDays)
{
    // 29 March 2017 opens April's cell (row 1, tile 2): March's row is all out.
    const Row march = rowOf(kMonday, {2017, 3, 29}, {2017, 5, 31}, 0);
    EXPECT_EQ(march.settings.firstTileNumberStillInIsInNextRowAtTileNumber, 2);
    const QStringList outline = outlineOf(march);
    // The grid's left edge, with the band to its right, from the bottom of the first week
    // row down; the row's last pixel row from that day's column on, with the band above.
    expectHolds(outline, {"L 60,25 1x27", "B 61,25 5x27 @0", "L 60,51 1x27", "L 60,77 1x27", "L 120,103 31x1",
                          "B 120,98 31x5 @-90", "L 240,103 31x1"});
    EXPECT_FALSE(outline.contains("L 90,103 31x1"));
    EXPECT_FALSE(outline.contains("L 60,-1 1x27"));
}

TEST(MonthRowBackgroundTest, AFirstDayInColumnZeroOfTheLastWeekRowLeavesTheNextRowsTopBare)
{
    const Row april = rowOf(kMonday, {2017, 3, 20}, {2017, 4, 30}, 1);
    for (const QString& piece : outlineOf(april)) {
        const double y = piece.section(u' ', 1, 1).section(u',', 1, 1).toDouble();
        EXPECT_FALSE(y >= 0 && y < 6) << piece.toStdString();
    }
    // March's row: its last week row is in, the weeks above it out.
    const QStringList march = outlineOf(rowOf(kMonday, {2017, 3, 20}, {2017, 4, 30}, 0));
    expectHolds(march, {"L 60,77 31x1", "B 60,72 31x5 @-90", "L 240,77 31x1"});
}

TEST(MonthRowBackgroundTest, ALastDayEndingTheWeekAndTheMonthMeetsTheBottomMargin)
{
    const Row row = rowOf(kMonday, {2017, 4, 3}, {2017, 4, 30}, 0);
    const QStringList outline = outlineOf(row);
    expectHolds(outline, {"L 60,129 31x1", "B 60,130 31x5 @90", "L 240,129 31x1", "L 30,129 31x1"});
    // The month end in the list's last row: dark, with its band and the margin's left edge.
    const QStringList all = describe(MonthRowBackground::recipe(row.settings, 270, row.height));
    expectHolds(all, {"L 30,129 1x26", "B 31,130 29x5 @90", "L 30,129 30x1"});
}

TEST(MonthRowBackgroundTest, ALastDayInTheShortRow)
{
    // 30 January 2017 with Sunday first lies in the extra row (tile 1): its week row is in up
    // to that day, out after it, and the out tiles' top edge shows its band.
    const Row extra = rowOf(kSunday, {2017, 1, 1}, {2017, 1, 30}, 1);
    ASSERT_EQ(extra.height, 50);
    ASSERT_EQ(extra.settings.lastTileNumberStillIn, 1);
    const QStringList outline = outlineOf(extra);
    expectHolds(outline, {"L 120,-1 1x27", "B 121,-1 5x27 @0", "B 120,0 31x5 @90", "L 60,25 31x1", "L 90,25 31x1",
                          "L 30,25 31x1"});
    EXPECT_FALSE(outline.contains("L 120,25 31x1"));
}

TEST(MonthRowBackgroundTest, AnEmptyShortRowHasTheLargerPieceBelowTheStripsCorner)
{
    // January 2017 with Sunday first fills four week rows; the data ends with them, so the
    // extra row's days are all out and its strip meets the bottom margin beside them.
    const Row extra = rowOf(kSunday, {2017, 1, 1}, {2017, 1, 28}, 1);
    ASSERT_EQ(extra.height, 50);
    EXPECT_TRUE(cornersOf(outlineOf(extra)).contains("B 61,26 4x4 @45")) << outlineOf(extra).join(u'\n').toStdString();
}

TEST(MonthRowBackgroundTest, AFirstRowStartingOnTheFirstWeekdayHasNoOutStrip)
{
    // January 2017 with Sunday first, data from its first day: nothing of the row is out.
    const Row january = rowOf(kSunday, {2017, 1, 1}, {2017, 2, 20}, 0);
    EXPECT_TRUE(outlineOf(january).isEmpty()) << outlineOf(january).join(u'\n').toStdString();
}

TEST(MonthRowBackgroundTest, TheYearMarkLiesWhereOneYearEndsAndTheNextBegins)
{
    struct Case
    {
        const char* name;
        int firstWeekday;
        QDate earliest, latest;
        int row;
        double markY; // -1: no mark
    };
    const Case cases[] = {
        {"December 2016 ends on Saturday, Sunday first", kSunday, {2016, 12, 5}, {2017, 2, 20}, 0, 129.5},
        {"January 2017 starts on Sunday, Sunday first", kSunday, {2016, 12, 5}, {2017, 2, 20}, 1, -1},
        {"January 2017 starts mid-week, Monday first", kMonday, {2016, 12, 5}, {2017, 2, 20}, 1, 25.5},
        {"no year boundary", kMonday, {2017, 3, 5}, {2017, 5, 20}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = rowOf(c.firstWeekday, c.earliest, c.latest, c.row);
        const RecipeList recipe = MonthRowBackground::recipe(row.settings, 270, row.height);
        double y = -1;
        for (qsizetype i = 0; i < recipe.size(); ++i)
            if (recipe[i].kind == DrawingPrimitive::Kind::Stroke && recipe[i].path)
                y = recipe[i].path->boundingRect().top();
        EXPECT_EQ(y, c.markY);
    }
}
