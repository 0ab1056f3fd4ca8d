// The day tiles: where the dots go, which band piece a day draws, no band while all is
// selected, nothing for a month outside the table, and the blank days of the list's first
// row and its extra last row.
#include "DatePickerTestSupport.h"

#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"
#include "datepicker/tiles/CalendarMonthView.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

using namespace pickertest;
using Piece = CalendarTileView::BandPiece;

namespace {

// A snapshot of April 2017 with `n` tasks on the 12th.
std::shared_ptr<const DatePickerSnapshot> aprilWithTasksOnThe12th(int n)
{
    DatePickerSnapshot::Builder builder;
    for (int i = 0; i < n; ++i)
        builder.addDay(0, 11, builder.addEntry({QStringLiteral("T%1").arg(i), QColor::fromHsv(i * 40, 255, 255)}));
    return builder.build(HVDayRange{20170403, 20170430}, 1);
}

CalendarTileView tileOn(QDate day, bool background = true)
{
    CalendarTileView tile;
    tile.setDate(CalendarDate::fromQDate(day));
    tile.background = background;
    return tile;
}

int count(const RecipeList& list, DrawingPrimitive::Kind kind, bool withPath)
{
    int n = 0;
    for (qsizetype i = 0; i < list.size(); ++i)
        n += list[i].kind == kind && bool(list[i].path) == withPath;
    return n;
}

} // namespace

TEST(CalendarTilesTest, DotPositions)
{
    struct Case
    {
        int count;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {1, {12.5}},
        {2, {9, 16}},
        {3, {5.5, 12.5, 19.5}},
        {4, {2, 9, 16, 23}},
        {5, {2, 7.2, 12.4, 17.6, 22.8}},
        {6, {2, 6.2, 10.4, 14.6, 18.8, 23}},
        {7, {2, 5.5, 9, 12.5, 16, 19.5, 23}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(CalendarTileView::dotX(c.count, i), c.xs[size_t(i)], 1e-9) << c.count << " " << i;

    // Eight tasks on a day: seven dots.
    CalendarTileView tile = tileOn({2017, 4, 12});
    const auto snapshot = aprilWithTasksOnThe12th(8);
    EXPECT_EQ(count(tile.recipe(snapshot.get(), true, 0, 0), DrawingPrimitive::Kind::Fill, true), 7);
}

TEST(CalendarTilesTest, BandPieces)
{
    struct Case
    {
        const char* name;
        int s, e;
        bool earliestEdge, latestEdge;
        Piece piece;
    };
    const Case cases[] = {
        {"a single selected day", 0, 0, false, false, Piece::Rounded},
        {"start day", 0, -1, false, false, Piece::RoundedLeft},
        {"start day on the span's last day", 0, -1, false, true, Piece::Rounded},
        {"end day", 1, 0, false, false, Piece::RoundedRight},
        {"end day on the span's first day", 1, 0, true, false, Piece::Rounded},
        {"inside", 1, -1, false, false, Piece::Middle},
        {"inside, a range starting before the span: its first day", 1, -1, true, false, Piece::RoundedLeft},
        {"inside, on the span's last day", 1, -1, false, true, Piece::RoundedRight},
        {"before the range", -1, -1, false, false, Piece::None},
        {"after the range", 1, 1, false, false, Piece::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarTileView::bandPiece(c.s, c.e, c.earliestEdge, c.latestEdge), c.piece) << c.name;
}

TEST(CalendarTilesTest, WhatATileDraws)
{
    const auto snapshot = aprilWithTasksOnThe12th(2);
    const HVDate day12 = CalendarDate::fromQDate({2017, 4, 12}).hvDate();

    // A middle piece: the straight band across the tile's top; then cached.
    CalendarTileView inside = tileOn({2017, 4, 12});
    const RecipeList drawn = inside.recipe(snapshot.get(), false, day12 - 3, day12 + 3);
    EXPECT_TRUE(describe(drawn).contains("F 1,0 29x16"));
    EXPECT_TRUE(inside.selectionOverlayIsDrawn);
    EXPECT_FALSE(inside.needsRedraw);
    EXPECT_EQ(count(drawn, DrawingPrimitive::Kind::Fill, true), 2); // the dots
    EXPECT_EQ(count(drawn, DrawingPrimitive::Kind::Text, false), 1);
    // A range change that keeps it inside redraws nothing; one that leaves it redraws.
    EXPECT_FALSE(inside.updateSelectionOverlayIfNeeded(day12 - 5, day12 + 5));
    EXPECT_TRUE(inside.updateSelectionOverlayIfNeeded(day12 + 1, day12 + 5));

    // All selected: no band at all.
    CalendarTileView all = tileOn({2017, 4, 12});
    const QStringList allDrawn = describe(all.recipe(snapshot.get(), true, day12, day12));
    EXPECT_FALSE(allDrawn.contains("F 1,0 29x16"));
    EXPECT_EQ(count(all.recipe(snapshot.get(), true, day12, day12), DrawingPrimitive::Kind::Fill, true), 2);

    // Outside the data span: no shade, no band, but the number.
    CalendarTileView outside = tileOn({2017, 4, 2}, false);
    const RecipeList out = outside.recipe(snapshot.get(), false, day12 - 20, day12);
    EXPECT_TRUE(describe(out).isEmpty());
    EXPECT_EQ(count(out, DrawingPrimitive::Kind::Text, false), 1);

    // A month outside the table draws nothing, not even its number.
    CalendarTileView march = tileOn({2017, 3, 30});
    EXPECT_TRUE(march.recipe(snapshot.get(), false, 0, 0).isEmpty());

    // A hidden number.
    CalendarTileView hidden = tileOn({2017, 4, 20});
    hidden.hideDayNumber = true;
    EXPECT_EQ(count(hidden.recipe(snapshot.get(), false, 0, 0), DrawingPrimitive::Kind::Text, false), 0);
}

TEST(CalendarTilesTest, BlankLeadingAndSpillOverDays)
{
    FixedWidthTextMeasurer measurer;
    // March 15 to May 10 2017, Monday first: four rows, the last the extra row of May's
    // last week (29 May to 4 June).
    CalendarLogic logic = logicWith(kMonday, {2017, 3, 15}, {2017, 5, 10});
    HVDatePickerTableViewDelegate source(logic, measurer);
    struct Case
    {
        const char* name;
        int row;
        std::vector<bool> hidden; // the first tiles
        int tiles;
    };
    const Case cases[] = {
        // The first row's leading days (27, 28 February) show no number.
        {"first row", 0, {true, true, false, false}, 28},
        {"second row", 1, {false, false, false, false, false, false}, 35},
        // The extra row: May's trailing days keep their numbers, June's days have none.
        {"extra row", 3, {false, false, false, true, true, true, true}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarMonthView view;
        logic.moveToNthMonthAfterEarliestMonth(c.row);
        view.rowOfThisMonthStartingAtOne = c.row + 1;
        view.totalNumberOfRows = qint32(logic.numberOfRows());
        view.monthEndsWithinCalendarMonthView = logic.selectedMonthEndsWithinCalendarMonthView();
        view.showOnlyFirstRowOfTiles = source.isExtraLastRow(c.row);
        view.drawRowsOfTiles(qint16(view.showOnlyFirstRowOfTiles ? 1 : logic.numberOfRowsInCellOfSelectedMonth()));
        view.showDates(logic.daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek(),
                       logic.daysInFinalWeekOfPreviousMonth(), logic.earliestCalendarDate(), logic.latestCalendarDate());
        ASSERT_EQ(int(view.tiles().size()), c.tiles);
        for (size_t i = 0; i < c.hidden.size(); ++i)
            EXPECT_EQ(view.tiles()[i].hideDayNumber, c.hidden[i]) << i;
    }

    // Days before the first day with data are not shaded; the first day is its edge.
    CalendarMonthView first;
    logic.moveToNthMonthAfterEarliestMonth(0);
    first.drawRowsOfTiles(4);
    first.showDates(logic.daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek(), logic.daysInFinalWeekOfPreviousMonth(),
                    logic.earliestCalendarDate(), logic.latestCalendarDate());
    EXPECT_FALSE(first.tiles()[15].background);
    EXPECT_TRUE(first.tiles()[16].background);
    EXPECT_TRUE(first.tiles()[16].earliestBackgroundEdge);
    EXPECT_EQ(first.tileAt(QPoint(2 * 30 + 5, 2 * 26 + 5)), 16);
    EXPECT_EQ(first.tileAt(QPoint(7 * 30 + 1, 5)), -1);
    EXPECT_EQ(first.tileAt(QPoint(5, 4 * 26 + 1)), -1);
}
