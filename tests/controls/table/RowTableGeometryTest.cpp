/*
 * Checks the arithmetic that places rows of differing heights one below another: tops, hit
 * testing, visible bands, edits and drop positions. Simple cases use a small fixed table with tops
 * worked out by hand. A longer run applies edits one after another to the geometry and to a plain
 * list of heights, then compares every row, so a wrong partial update of the tops would show. Drop
 * proposals are derived from the same tops and heights, plus a gap that the caller reports per
 * row.
 */
#include "controls/table/RowTableGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Three task rows of the panel and its footer: tops 0, 36, 72, 108; total 123.
RowTableGeometry panelRows()
{
    RowTableGeometry g;
    g.reset({36, 36, 36, 15});
    return g;
}

// Turns a proposal into short text, so that the expected values read as a table and a failure
// prints plainly.
std::string text(DropProposal p)
{
    return (p.position == DropPosition::On ? "on " : "above ") + std::to_string(p.row);
}

TEST(RowTableGeometry, TopsAreThePrefixSumsOfTheHeights)
{
    const RowTableGeometry g = panelRows();
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.topOfRow(0), 0);
    EXPECT_EQ(g.topOfRow(2), 72);
    // One past the last row is a valid question and gives the total height: 36 + 36 + 36 + 15 =
    // 123.
    EXPECT_EQ(g.topOfRow(4), 123);
    EXPECT_EQ(g.totalHeight(), 123);
    EXPECT_EQ(g.heightOfRow(3), 15);
    EXPECT_EQ(g.heightOfRow(4), 0);
    EXPECT_EQ(g.heightOfRow(-1), 0);
}

TEST(RowTableGeometry, RowAtY)
{
    const RowTableGeometry g = panelRows();
    // A row owns its top but not its bottom edge: 35 is still row 0, 36 is row 1. Above the first
    // row and from 123 on there is no row.
    const struct { int y; int row; } cases[] = {
        {-1, -1}, {0, 0}, {35, 0}, {36, 1}, {107, 2}, {108, 3}, {122, 3}, {123, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.rowAtY(c.y), c.row) << "y " << c.y;
}

TEST(RowTableGeometry, ARowOfHeightZeroIsNeverHit)
{
    RowTableGeometry g;
    g.reset({10, 0, 10});
    EXPECT_EQ(g.rowAtY(9), 0);
    // Rows 1 and 2 both start at 10; the hit goes to row 2, the one with any height.
    EXPECT_EQ(g.rowAtY(10), 2);
    EXPECT_EQ(g.topOfRow(2), 10);
}

TEST(RowTableGeometry, RowsInBand)
{
    const RowTableGeometry g = panelRows();
    // The arguments are the band's top and its exclusive bottom, the result the first and last row
    // touched, both included. The band 36 to 72 therefore holds row 1 alone, and a band touching
    // no row gives −1 twice.
    EXPECT_EQ(g.rowsInBand(0, 40), std::make_pair(0, 1));
    EXPECT_EQ(g.rowsInBand(36, 72), std::make_pair(1, 1));
    EXPECT_EQ(g.rowsInBand(-36, 10), std::make_pair(0, 0));
    EXPECT_EQ(g.rowsInBand(100, 400), std::make_pair(2, 3));
    EXPECT_EQ(g.rowsInBand(123, 400), std::make_pair(-1, -1));
    EXPECT_EQ(RowTableGeometry().rowsInBand(0, 100), std::make_pair(-1, -1));
}

TEST(RowTableGeometry, AHeightChangeMovesOnlyTheRowsBelow)
{
    RowTableGeometry g = panelRows();
    // Row 1 grows by 12, so the tops below go from 72 to 84 and from 108 to 120, and the total
    // from 123 to 135.
    EXPECT_TRUE(g.setHeights({{1, 48}}));
    EXPECT_EQ(g.topOfRow(1), 36);
    EXPECT_EQ(g.topOfRow(2), 84);
    EXPECT_EQ(g.topOfRow(3), 120);
    EXPECT_EQ(g.totalHeight(), 135);
    EXPECT_FALSE(g.setHeights({{1, 48}, {9, 20}})) << "same height, and a row outside the table";
    // Changes need not come in row order. Row 1 returns to 36, so row 3 is back at 108 and the
    // total is 108 + 35 = 143.
    EXPECT_TRUE(g.setHeights({{3, 35}, {1, 36}}));
    EXPECT_EQ(g.topOfRow(3), 108);
    EXPECT_EQ(g.totalHeight(), 143);
}

TEST(RowTableGeometry, InsertAndRemoveRows)
{
    RowTableGeometry g = panelRows();
    g.insertRows(0, {26, 26});
    EXPECT_EQ(g.rowCount(), 6);
    EXPECT_EQ(g.topOfRow(2), 52);
    EXPECT_EQ(g.totalHeight(), 175);
    // Removes one of the new 26s and the first 36, leaving 26, 36, 36 and 15, together 113.
    g.removeRows(1, 2);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.topOfRow(1), 26);
    EXPECT_EQ(g.totalHeight(), 113);
    // The count is cut at the end of the table, so only the footer goes.
    g.removeRows(3, 10);
    EXPECT_EQ(g.rowCount(), 3);
    g.insertRows(99, {5});
    EXPECT_EQ(g.rowCount(), 4) << "appended at the end";
    EXPECT_EQ(g.heightOfRow(3), 5);
}

// Edits one after another, each checked against the heights kept as a plain list: every
// row's height and top, and the total, as that list gives them.
TEST(RowTableGeometry, EditsKeepEveryTopTheSumOfTheHeightsAbove)
{
    // One step of the run; apply must make the same change to the geometry and to the plain list.
    struct Edit
    {
        const char* name;
        std::function<void(RowTableGeometry&, std::vector<int>&)> apply;
    };
    // These builders return lambdas that outlive the call, so the changes are captured by value.
    const auto set = [](std::vector<std::pair<int, int>> changes) {
        return [changes](RowTableGeometry& g, std::vector<int>& plain) {
            // Written in the order given, so a row named twice keeps its last height, 12 in the
            // case below.
            for (const auto& [row, height] : changes)
                if (row >= 0 && row < int(plain.size()))
                    plain[size_t(row)] = std::max(height, 0);
            g.setHeights(changes);
        };
    };
    const auto insert = [](int row, std::vector<int> heights) {
        return [row, heights](RowTableGeometry& g, std::vector<int>& plain) {
            // An insert position outside the table is moved to the nearest end.
            const int at = std::clamp(row, 0, int(plain.size()));
            for (size_t i = 0; i < heights.size(); ++i)
                plain.insert(plain.begin() + at + int(i), std::max(heights[i], 0));
            g.insertRows(row, heights);
        };
    };
    const auto remove = [](int row, int count) {
        return [row, count](RowTableGeometry& g, std::vector<int>& plain) {
            // A start outside the table removes nothing at all: −1 with a count of 2 does not take
            // row 0. Only a count running past the end is cut.
            if (row >= 0 && row < int(plain.size()) && count > 0)
                plain.erase(plain.begin() + row, plain.begin() + std::min(int(plain.size()), row + count));
            g.removeRows(row, count);
        };
    };
    // The steps build on each other, so their order matters. The count goes 6, 9, 10, 12, 10, 8,
    // 7, which is why row 6 is the last one in the final step.
    const Edit edits[] = {
        {"heights below 0 count as 0", [](RowTableGeometry& g, std::vector<int>& plain) {
             plain = {46, 23, 0, 23, 46, 23};
             g.reset({46, 23, -5, 23, 46, 23});
         }},
        {"one row taller", set({{1, 40}})},
        {"several rows, out of order", set({{5, 10}, {0, 30}, {3, 3}})},
        {"one row given twice: the last counts", set({{2, 7}, {2, 12}})},
        {"below 0 and outside the table", set({{4, -1}, {-1, 9}, {6, 9}})},
        {"rows in the middle", insert(2, {11, -4, 13})},
        {"rows at the top", insert(0, {5})},
        {"rows past the end go at the end", insert(99, {8, 9})},
        {"rows in the middle go", remove(3, 2)},
        {"the last rows go, counted past the end", remove(8, 5)},
        {"the first row goes", remove(0, 1)},
        {"nothing goes outside", remove(-1, 2)},
        {"the last row, after the edits", set({{6, 1}})},
    };
    RowTableGeometry g;
    std::vector<int> plain;
    for (const Edit& edit : edits) {
        edit.apply(g, plain);
        // Must stop the test on failure, because the loop below uses the geometry's row numbers as
        // indexes into the plain list.
        ASSERT_EQ(g.rowCount(), int(plain.size())) << edit.name;
        int top = 0;
        for (int row = 0; row < g.rowCount(); ++row) {
            EXPECT_EQ(g.topOfRow(row), top) << edit.name << ", row " << row;
            EXPECT_EQ(g.heightOfRow(row), plain[size_t(row)]) << edit.name << ", row " << row;
            top += plain[size_t(row)];
        }
        EXPECT_EQ(g.totalHeight(), top) << edit.name;
    }
}

// The proposal rule: the top quarter of a row is "above" it, the bottom quarter "above" the
// next row, the middle half "on" it; the gap at the top of a widened row is "above" it.
TEST(RowTableGeometry, DropProposals)
{
    RowTableGeometry g;
    // Rows 0 and 1 of 36, row 2 widened to 48 with its 12-point gap, footer of 15.
    g.reset({36, 36, 48, 15});
    // Only row 2 has a gap: it covers 72 to 84, and the quarters are taken from the 36 points
    // below it.
    auto gap = [](int row) { return row == 2 ? 12 : 0; };
    // A row of 36 has quarters of 9, so row 0 is "on" from 9 to 26. In row 2 the same split starts
    // at 84 and gives "on" from 93 to 110. The footer's quarter is 3.75, so 123 is still above it
    // and 124 is on it. Row 4 stands for the place after the last row.
    const struct { int y; const char* expected; } cases[] = {
        {-20, "above 0"},  // the area shown above row 0
        {0, "above 0"},    {8, "above 0"},    {9, "on 0"},       {26, "on 0"},
        {27, "above 1"},   {35, "above 1"},   {36, "above 1"},   {45, "on 1"},
        {71, "above 2"},   {72, "above 2"},   {83, "above 2"},   // the gap of the widened row
        {84, "above 2"},   {92, "above 2"},   {93, "on 2"},      {110, "on 2"},
        {62, "on 1"},      {63, "above 2"},
        {111, "above 3"},  {119, "above 3"},  {120, "above 3"},  {123, "above 3"},
        {124, "on 3"},     {131, "on 3"},     {132, "above 4"},  {134, "above 4"},
        {135, "above 4"},  {500, "above 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(g.dropProposalAt(c.y, gap)), c.expected) << "y " << c.y;
}

TEST(RowTableGeometry, DropProposalWithoutRowsIsAboveRowZero)
{
    // With no rows there is nothing to drop on, so a y of 10 gives the only place there is, and an
    // empty gap argument will do.
    EXPECT_EQ(RowTableGeometry().dropProposalAt(10, {}), (DropProposal{0, DropPosition::Above}));
}

} // namespace
