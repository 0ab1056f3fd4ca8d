/*
 * Exercises the row selection without any widget: clicks, arrow keys, selection by program, and
 * rows being inserted or removed. User actions pass a predicate that can refuse a row, while
 * select() takes none. The methods that change the selection return whether it really changed, and
 * most checks pair that result with the resulting rows, which are kept in ascending order. An
 * anchor and a lead row carry over from one action to the next, so the order of calls within a
 * test matters.
 */
#include "controls/table/RowSelection.h"

#include <gtest/gtest.h>

namespace {

// Ten rows; row 9 (a footer) and row 4 refuse selection.
bool canSelect(int row)
{
    return row != 9 && row != 4;
}

// A new RowSelection is in single mode, so tests of ranges and of adding rows start from this one.
RowSelection extended()
{
    RowSelection s;
    s.setMode(RowSelection::Mode::Extended);
    return s;
}

using Rows = QList<int>;

TEST(RowSelection, SingleModeClickSelectsTheRowAloneAndTheVetoRefuses)
{
    RowSelection s;
    EXPECT_TRUE(s.click(2, Qt::NoModifier, canSelect));
    EXPECT_EQ(s.rows(), Rows{2});
    EXPECT_TRUE(s.click(5, Qt::ShiftModifier | Qt::ControlModifier, canSelect)) << "modifiers do nothing";
    EXPECT_EQ(s.rows(), Rows{5});
    EXPECT_FALSE(s.click(9, Qt::NoModifier, canSelect));
    EXPECT_EQ(s.rows(), Rows{5});
    // The result reports a change, not acceptance: row 5 may be selected but already is.
    EXPECT_FALSE(s.click(5, Qt::NoModifier, canSelect)) << "the same row again changes nothing";
}

TEST(RowSelection, ExtendedModeClicks)
{
    // Each case plays its clicks on a fresh selection and compares only the final rows. A Shift
    // click replaces the earlier range but keeps the anchor: 2, Shift 6, Shift 1 ends as 1 to 2. A
    // Ctrl click moves the anchor, so after 1, Ctrl 6, Shift 8 the range runs from 6 and row 1 is
    // dropped.
    struct Click { int row; Qt::KeyboardModifiers modifiers; };
    const struct {
        const char* name;
        std::vector<Click> clicks;
        Rows expected;
    } cases[] = {
        {"plain", {{3, Qt::NoModifier}}, {3}},
        {"shift range down", {{1, Qt::NoModifier}, {3, Qt::ShiftModifier}}, {1, 2, 3}},
        {"shift range up", {{7, Qt::NoModifier}, {5, Qt::ShiftModifier}}, {5, 6, 7}},
        {"range skips refused rows", {{2, Qt::NoModifier}, {6, Qt::ShiftModifier}}, {2, 3, 5, 6}},
        {"range from the anchor again", {{2, Qt::NoModifier}, {6, Qt::ShiftModifier}, {1, Qt::ShiftModifier}}, {1, 2}},
        {"ctrl adds", {{1, Qt::NoModifier}, {6, Qt::ControlModifier}}, {1, 6}},
        {"ctrl removes", {{1, Qt::NoModifier}, {6, Qt::ControlModifier}, {1, Qt::ControlModifier}}, {6}},
        {"ctrl moves the anchor", {{1, Qt::NoModifier}, {6, Qt::ControlModifier}, {8, Qt::ShiftModifier}}, {6, 7, 8}},
        {"ctrl refused row", {{1, Qt::NoModifier}, {9, Qt::ControlModifier}}, {1}},
        {"shift without anchor", {{3, Qt::ShiftModifier}}, {3}},
    };
    for (const auto& c : cases) {
        RowSelection s = extended();
        for (const Click& click : c.clicks)
            s.click(click.row, click.modifiers, canSelect);
        EXPECT_EQ(s.rows(), c.expected) << c.name;
    }
}

TEST(RowSelection, ArrowKeysStepOverRefusedRows)
{
    RowSelection s;
    // The arguments are the direction, whether to extend, the row count and the predicate.
    EXPECT_TRUE(s.step(1, false, 10, canSelect));
    EXPECT_EQ(s.rows(), Rows{0}) << "Down without a selection: the first row";
    s.select({3}, false);
    EXPECT_TRUE(s.step(1, false, 10, canSelect));
    EXPECT_EQ(s.rows(), Rows{5}) << "row 4 refuses";
    s.select({8}, false);
    EXPECT_FALSE(s.step(1, false, 10, canSelect)) << "only the refused footer is below";
    EXPECT_EQ(s.rows(), Rows{8});
    s.clear();
    EXPECT_TRUE(s.step(-1, false, 10, canSelect));
    EXPECT_EQ(s.rows(), Rows{8}) << "Up without a selection: the last selectable row";
    // Nothing lies above row 0, so the step reports no change and does not wrap around.
    s.select({0}, false);
    EXPECT_FALSE(s.step(-1, false, 10, canSelect));
}

TEST(RowSelection, ShiftArrowsExtendFromTheAnchorInExtendedMode)
{
    RowSelection s = extended();
    s.click(2, Qt::NoModifier, canSelect);
    // The anchor stays at 2 while the lead goes 3, then 5. Stepping back moves the lead from 5
    // over the refused row 4 to 3, and the range shrinks to 2 to 3.
    s.step(1, true, 10, canSelect);
    s.step(1, true, 10, canSelect);
    EXPECT_EQ(s.rows(), (Rows{2, 3, 5})) << "4 refused, stepped over";
    EXPECT_EQ(s.lead(), 5);
    s.step(-1, true, 10, canSelect);
    EXPECT_EQ(s.rows(), (Rows{2, 3}));
    s.step(-1, false, 10, canSelect);
    EXPECT_EQ(s.rows(), Rows{2}) << "without Shift the lead row alone";
}

TEST(RowSelection, ProgramSelectionIsNotVetoed)
{
    RowSelection s = extended();
    // Both refused rows are accepted here; the duplicate 4 and the negative row are dropped and
    // the rest sorted.
    EXPECT_TRUE(s.select({9, 4, 4, -1}, false));
    EXPECT_EQ(s.rows(), (Rows{4, 9}));
    EXPECT_TRUE(s.select({1}, true));
    EXPECT_EQ(s.rows(), (Rows{1, 4, 9}));
    RowSelection single;
    // The first in the order given wins, 7, not the lowest row.
    single.select({7, 3}, false);
    EXPECT_EQ(single.rows(), Rows{7}) << "single mode keeps the first given row";
    EXPECT_FALSE(single.select({}, true)) << "extending by nothing";
    EXPECT_TRUE(single.clear());
    EXPECT_EQ(single.first(), -1);
}

TEST(RowSelection, EmptyListsCompareEqualWhetherOrNotTheyHoldStorage)
{
    // A cleared list keeps its storage, a fresh one has none: selecting nothing over nothing
    // changes nothing either way (and compares no null buffer).
    Rows emptied{3};
    emptied.clear();
    // Both modes run through the same steps, each on its own copy. Only a step between empty and
    // non-empty may report a change.
    for (RowSelection s : {RowSelection(), extended()}) {
        EXPECT_FALSE(s.select(emptied, false));
        EXPECT_FALSE(s.select(Rows(), false));
        EXPECT_TRUE(s.select({2}, false));
        EXPECT_TRUE(s.select(emptied, false));
        EXPECT_FALSE(s.select(Rows(), false));
        // Rows going away leave a list that had storage.
        EXPECT_TRUE(s.select({1}, false));
        // Clamping to one row leaves only row 0 valid, so row 1 goes and the clear() that follows
        // has nothing left to do.
        EXPECT_TRUE(s.clampTo(1));
        EXPECT_FALSE(s.clear());
        EXPECT_TRUE(s.select({0}, false));
        EXPECT_TRUE(s.rowsRemoved(0, 1));
        EXPECT_FALSE(s.select(Rows(), false));
        EXPECT_TRUE(s.rows().isEmpty());
    }
}

TEST(RowSelection, SelectAllInExtendedModeOnly)
{
    RowSelection s = extended();
    // The predicate counts here, as for clicks: rows 4 and 9 are left out.
    EXPECT_TRUE(s.selectAll(10, canSelect));
    EXPECT_EQ(s.rows(), (Rows{0, 1, 2, 3, 5, 6, 7, 8}));
    RowSelection single;
    EXPECT_FALSE(single.selectAll(10, canSelect));
}

TEST(RowSelection, RowsComingAndGoingMoveTheSelection)
{
    RowSelection s = extended();
    s.select({1, 4, 6}, false);
    // Three rows arrive at index 2: row 1 lies before them and stays, 4 becomes 7 and 6 becomes 9.
    EXPECT_TRUE(s.rowsInserted(2, 3));
    EXPECT_EQ(s.rows(), (Rows{1, 7, 9}));
    EXPECT_TRUE(s.rowsRemoved(6, 2));
    EXPECT_EQ(s.rows(), (Rows{1, 7})) << "row 7 removed, row 9 moved up";
    // Only rows below 5 survive, so 7 goes; the same call again changes nothing.
    EXPECT_TRUE(s.clampTo(5));
    EXPECT_EQ(s.rows(), Rows{1});
    EXPECT_FALSE(s.clampTo(5));
}

TEST(RowSelection, LeavingExtendedModeKeepsTheFirstRow)
{
    RowSelection s = extended();
    s.select({2, 5}, false);
    // The switch itself trims the selection, without waiting for the next click.
    s.setMode(RowSelection::Mode::Single);
    EXPECT_EQ(s.rows(), Rows{2});
}

} // namespace
