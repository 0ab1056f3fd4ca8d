// The rules of the sidebar, the divider and the display column without widgets: which row
// a click, a key or an outside change chooses and when nothing is chosen; the divider's
// widths, offsets and cursors; the window widths of hiding and showing the column; where
// the selection image's window stands.
#include "mainwindow/sidebar/DataDisplayColumn.h"
#include "mainwindow/sidebar/DividerDrag.h"
#include "mainwindow/sidebar/HVSideBarChoice.h"
#include "mainwindow/sidebar/HVSideBarLook.h"

#include "controls/drawing/RecipeRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using Key = HVSideBarChoice::Key;

// An answer of the rules as a number (−9: nothing).
template <typename T>
double value(const std::optional<T>& answer)
{
    // The sentinel lies outside every value the tests expect, so a missing answer can't pass for
    // row 0 or for the -1 of an empty selection. Since it returns a plain number, a failed check
    // prints both sides.
    return answer ? double(*answer) : -9;
}

// Heights are measured from the bottom edge while rows count from the top, so in a column of four
// rows of 60, height 0 falls in row 3 and 239 in row 0. A boundary belongs to the row above it:
// 59.9 still gives row 3, 60 gives row 2.
TEST(SideBarChoice, ClickHeightsChooseRowsFromTheBottomUp)
{
    const struct
    {
        double y;
        int row;
    } cases[] = {{0, 3}, {59.9, 3}, {60, 2}, {119.5, 2}, {120, 1}, {179.9, 1}, {180, 0}, {239, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HVSideBarChoice::rowAtHeight(c.y), c.row) << c.y;
}

// An accepted click clears the permission itself, and further clicks are refused until it is set
// again. Height 100 lies between 60 and 120, hence row 2. A refused click leaves the selected row
// as it was.
TEST(SideBarChoice, AClickChoosesOnlyWhileAllowedAndTheChosenRowBuildsAgain)
{
    HVSideBarChoice choice;
    EXPECT_EQ(choice.selectedRow(), -1);
    EXPECT_FALSE(choice.click(100)) << "nothing is chosen before the controller allows it";
    choice.setAllowSelectButton(true);
    EXPECT_EQ(value(choice.click(100)), 2);
    EXPECT_FALSE(choice.allowSelectButton());
    EXPECT_FALSE(choice.click(10)) << "the bar chart is still being built";
    EXPECT_EQ(choice.selectedRow(), 2);
    choice.setAllowSelectButton(true);
    EXPECT_EQ(value(choice.click(100)), 2) << "the row shown loads again";
}

TEST(SideBarChoice, KeysMoveWithinTheRowsAndAreIgnoredWhileAChoiceIsBuilt)
{
    const struct
    {
        // A start of -1 stands for a fresh choice with no row selected. From there Down enters at
        // row 0, while Up has nowhere to go.
        int start;
        bool allowed;
        Key key;
        std::optional<int> chosen;
        int rowAfter;
        // Tab hands the focus over even while a choice is being built, because it changes neither
        // the row nor the display.
        bool focusToTree;
    } cases[] = {
        {0, true, Key::Up, std::nullopt, 0, false},
        {0, true, Key::Left, std::nullopt, 0, false},
        {2, true, Key::Up, 1, 1, false},
        {2, true, Key::Left, 1, 1, false},
        {3, true, Key::Down, std::nullopt, 3, false},
        {3, true, Key::Right, std::nullopt, 3, false},
        {1, true, Key::Down, 2, 2, false},
        {1, true, Key::Right, 2, 2, false},
        {-1, true, Key::Down, 0, 0, false},
        {-1, true, Key::Up, std::nullopt, -1, false},
        {1, true, Key::Tab, std::nullopt, 1, true},
        {1, true, Key::Other, std::nullopt, 1, false},
        // While a choice is built an arrow changes nothing: the row and the display agree.
        {1, false, Key::Down, std::nullopt, 1, false},
        {1, false, Key::Up, std::nullopt, 1, false},
        {1, false, Key::Tab, std::nullopt, 1, true},
    };
    for (const auto& c : cases) {
        HVSideBarChoice choice;
        if (c.start >= 0)
            choice.selectButtonAtRow(c.start);
        // Set after the starting row, so that the case's own value holds whatever selecting that
        // row did to the permission.
        choice.setAllowSelectButton(c.allowed);
        const HVSideBarChoice::KeyResult result = choice.key(c.key);
        const std::string what = "start " + std::to_string(c.start) + " key " + std::to_string(int(c.key)) +
                                 (c.allowed ? " allowed" : " building");
        EXPECT_EQ(value(result.chosen), value(c.chosen)) << what;
        EXPECT_EQ(choice.selectedRow(), c.rowAfter) << what;
        EXPECT_EQ(result.focusToTree, c.focusToTree) << what;
        // Only a key that chose a row uses up the permission. From row 2, Up chooses 1 and closes
        // it; from row 0, Up chooses nothing and leaves it open.
        EXPECT_EQ(choice.allowSelectButton(), c.allowed && !c.chosen) << what;
    }
}

TEST(SideBarChoice, OutsideChangesPassTheRawValueAndAreDroppedWhileBuilding)
{
    HVSideBarChoice choice;
    choice.selectButtonAtRow(0);
    choice.setAllowSelectButton(true);
    // An unchanged value must not use up the permission, otherwise the change to 3 that follows
    // would be dropped.
    EXPECT_FALSE(choice.outsideChange(0)) << "the display shown";
    EXPECT_EQ(value(choice.outsideChange(3)), 3);
    EXPECT_EQ(choice.selectedRow(), 3);
    EXPECT_FALSE(choice.outsideChange(1)) << "dropped while the line chart is built, not applied later";
    EXPECT_EQ(choice.selectedRow(), 3);
    choice.setAllowSelectButton(true);
    EXPECT_EQ(value(choice.outsideChange(7)), 7) << "the controller decides about values outside 0…3";
    // The answer and the stored row differ here: the caller gets the raw 7, but the selection
    // falls back to row 0, so it stays a row that exists.
    EXPECT_EQ(choice.selectedRow(), 0);
}

TEST(DividerDrag, WidthsOffsetsAndBarFollowThePointerInWholePoints)
{
    // The drag starts with the pointer at 500 and a width of 300, and each step is reckoned from
    // that start, not from the step before. For 529.6 the sum is 300 + 29.6 = 329.6, cut to 329.
    const DividerDrag drag(500, 300);
    const struct
    {
        double x;
        double width;
        // The offset is the width less 151, held within 100 to 849, and the bar is held within 251
        // to 1000. The width itself is not limited: at 349 it is 149, while the offset stops at
        // 100 and the bar at 251.
        double offset;
        double bar;
    } cases[] = {
        {530, 330, 179, 330},
        {530.4, 330, 179, 330},
        {529.6, 329, 178, 329},
        {470, 270, 119, 270},
        // Far left: the offset and the bar stop at 100 and 251 whatever the constant says.
        {-1000, -1200, 100, 251},
        {349, 149, 100, 251},
        // Far right: 849 and 1000.
        {1300, 1100, 849, 1000},
        {1200, 1000, 849, 1000},
    };
    for (const auto& c : cases) {
        const DividerDrag::Step step = drag.step(c.x);
        EXPECT_EQ(step.width, c.width) << c.x;
        EXPECT_EQ(step.titleOffset, c.offset) << c.x;
        EXPECT_EQ(step.treeBarWidth, c.bar) << c.x;
    }
    // A constant left beyond the limits by an earlier drag starts the next one at the limit.
    EXPECT_EQ(DividerDrag(500, -1200).step(510).width, 261);
    // Ordered comparisons with NaN are false, so a plain clamp would let it through; the start has
    // to end up at the lower limit, where 251 - 151 gives 100.
    EXPECT_EQ(DividerDrag(500, std::numeric_limits<double>::quiet_NaN()).step(500).titleOffset, 100);
}

TEST(DividerDrag, TheCursorTellsWhichWayTheDividerCanStillGo)
{
    using Cursor = DividerDrag::Cursor;
    // The limits themselves count as reached: 251 and 1000 already offer a single direction, 252
    // and 999 both.
    const struct
    {
        double constant;
        Cursor cursor;
    } cases[] = {{100, Cursor::ResizeRight},    {251, Cursor::ResizeRight}, {252, Cursor::ResizeLeftRight},
                 {999, Cursor::ResizeLeftRight}, {1000, Cursor::ResizeLeft}, {1400, Cursor::ResizeLeft}};
    for (const auto& c : cases)
        EXPECT_EQ(DividerDrag::cursorFor(c.constant), c.cursor) << c.constant;
}

TEST(DataDisplayColumn, HidingTakesTheColumnOffTheWindowAndStopsAt520)
{
    // 1100 - 455 - 60 - 1 = 584. With 581 the same sum gives exactly 520, which is still allowed;
    // 580 would give 519, and the answer is then empty rather than raised to 520.
    EXPECT_EQ(value(DataDisplayColumn::widthAfterHiding(1100, 455, 60)), 584);
    EXPECT_EQ(value(DataDisplayColumn::widthAfterHiding(581, 0, 60)), 520);
    EXPECT_FALSE(DataDisplayColumn::widthAfterHiding(580, 0, 60));
    EXPECT_FALSE(DataDisplayColumn::widthAfterHiding(560, 0, 60));

    MainWindowLayout layout = MainWindowLayout::loaded(false, 300);
    DataDisplayColumn::hide(layout);
    // The constants a window loaded with the column hidden starts from.
    const MainWindowLayout loadedHidden = MainWindowLayout::loaded(true, 300);
    EXPECT_EQ(layout.sidebarContainerWidth, loadedHidden.sidebarContainerWidth);
    EXPECT_EQ(layout.datePickerWidth, 284);
    // The display's width is fixed at zero and the tree's own width rules are switched off, which
    // lets the tree absorb the rest: 584 - 284 = 300.
    EXPECT_EQ(layout.displayWidthRule, MainWindowLayout::DisplayWidthRule::FixedZero);
    EXPECT_FALSE(layout.dataSelectionWidthActive);
    EXPECT_FALSE(layout.dataSelectionBottomBarWidthActive);
    // The tree takes what the date picker leaves.
    EXPECT_EQ(layout.solve(QSize(584, 600)).tree.width(), 300);

    // Works on the layout hidden above, so it also checks that showing undoes what hiding changed.
    // The new window width is the sum of the parts: 320 + 285 + 60 + 428 = 1093.
    DataDisplayColumn::show(layout, 320);
    EXPECT_EQ(DataDisplayColumn::widthAfterShowing(428, 320), 1093.0);
    const MainWindowLayout::Geometry g = layout.solve(QSize(1093, 600));
    EXPECT_EQ(g.tree.width(), 320);
    EXPECT_EQ(g.datePicker.width(), 285);
    EXPECT_EQ(g.sidebar.width(), 60);
    EXPECT_EQ(g.display.width(), 428);
    EXPECT_EQ(g.treeBar.width(), 320);
}

TEST(SideBarLook, TheImageWindowStandsOnTheChosenRow)
{
    QImage image(int(HVSideBarLook::kImageWidth), int(HVSideBarLook::kImageHeight), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this the alpha checks below could read
    // leftovers.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    RecipeRenderer::shared().render(painter, HVSideBarLook::selectionImage(), image.size());
    // Painting must be finished before the pixels are read.
    painter.end();
    // Clear inside the window, tinted above and below it.
    EXPECT_EQ(image.pixelColor(30, 400).alpha(), 0);
    EXPECT_GT(image.pixelColor(30, 300).alpha(), 0);
    EXPECT_GT(image.pixelColor(30, 500).alpha(), 0);

    for (int row = 0; row < 4; ++row) {
        const QPointF origin = HVSideBarLook::selectionImageOrigin(row);
        EXPECT_EQ(origin.x(), -1);
        // Moves the middle of the clear window from image to sidebar coordinates, where rows run
        // from the top: for row 2 it must lie within a point of 2 * 60 + 30 = 150.
        const double windowMiddle = origin.y() + (HVSideBarLook::kWindowTop + HVSideBarLook::kWindowBottom) / 2;
        EXPECT_NEAR(windowMiddle, row * 60 + 30, 1) << row;
    }
    // Row 0 touches the top of the bar, so there is no edge above it to draw.
    EXPECT_TRUE(HVSideBarLook::topEdge(QSizeF(60, 240), 0).isEmpty());
    EXPECT_EQ(HVSideBarLook::topEdge(QSizeF(60, 240), 2).size(), 2);
}

} // namespace
