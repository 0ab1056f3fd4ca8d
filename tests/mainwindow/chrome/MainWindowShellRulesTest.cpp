// The main window's layout model, its size limits by state, and the chrome's pieces.
#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/MainWindowLayout.h"
#include "mainwindow/chrome/MainWindowSizeLimits.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Limits = MainWindowSizeLimits;
using State = MainWindowSizeState;

// The states share two sets of limits: with the display hidden the width stays between 535 and
// 916, with it shown the minimum is 999 and nothing caps the width. Loading and toggling must
// agree, or a window would get different limits depending on how it reached the same look.
TEST(MainWindowSizeLimits, TableByState)
{
    const double largest = Limits::kLargest;
    const struct { const char* name; State state; QSizeF min, max; int behavior; } cases[] = {
        {"loaded hidden: resource heights, 535…916 wide", State::LoadedWithDisplayHidden, {535, 499}, {916, largest}, 0},
        {"loaded shown: the resource's limits", State::LoadedWithDisplayShown, {999, 499}, {largest, largest}, 128},
        {"after hiding", State::AfterHidingDisplay, {535, 499}, {916, largest}, 0},
        {"after showing", State::AfterShowingDisplay, {999, 499}, {largest, largest}, 128},
    };
    for (const auto& c : cases) {
        const Limits limits = Limits::forState(c.state);
        EXPECT_EQ(limits.minimum, c.min) << c.name;
        EXPECT_EQ(limits.maximum, c.max) << c.name;
        EXPECT_EQ(limits.collectionBehavior, c.behavior) << c.name;
        // Full screen is allowed exactly in the rows whose behavior is 128, so a hidden display
        // rules it out.
        EXPECT_EQ(Limits::allowsFullScreen(limits.collectionBehavior), c.behavior == 128) << c.name;
    }
    // Loaded hidden keeps the heights of whatever the window's description says.
    const Limits custom = Limits::forState(State::LoadedWithDisplayHidden, {700, 420}, {2000, 1500});
    // The widths 700 and 2000 passed in are dropped for the state's own 535 and 916; only 420 and
    // 1500 survive.
    EXPECT_EQ(custom.minimum, QSizeF(535, 420));
    EXPECT_EQ(custom.maximum, QSizeF(916, 1500));
    // "No limit" becomes the widgets' largest size.
    EXPECT_EQ(Limits::widgetSize({largest, largest}), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(Limits::widgetSize({916, 499}), QSize(916, 499));
}

TEST(MainWindowSizeLimits, AFirstOpeningFitsTheScreenDownToTheMinimum)
{
    const QSize own(1100, 659);
    const QSize minimum(999, 518);
    // The frame allowance is 16 across and 48 down: 1024 − 16 = 1008 narrows the width, 620 − 48 =
    // 572 lowers the height. Each side is fitted on its own, so 744 − 48 = 696 leaves the height
    // of 659 alone. At 800 × 480 the room of 784 × 432 is under the minimum on both sides, and the
    // minimum wins even though the window then overhangs the screen.
    const struct { const char* name; QSize available; QSize expected; } cases[] = {
        {"a wide screen leaves the window's own size", {1920, 1050}, own},
        {"exactly room for it with its frame", {1116, 707}, own},
        {"a 1024-point screen narrows it", {1024, 744}, {1008, 659}},
        {"a low screen lowers it", {1400, 620}, {1100, 572}},
        {"never below the minimum", {800, 480}, minimum},
        {"an unknown screen leaves it", {}, own},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Limits::fittedToScreen(own, minimum, c.available), c.expected) << c.name;
}

TEST(MainWindowLayout, StoredTreeWidthKeptOnlyWithin251To1000)
{
    // Both ends of the range are included. A width outside it falls back to the initial width and
    // is not clamped to the nearer end: 250.5 does not become 251.
    const struct { double stored; double expected; } cases[] = {
        {320, 320}, {251, 251}, {1000, 1000}, {250.5, MainWindowLayout::kInitialTreeWidth},
        {1000.5, MainWindowLayout::kInitialTreeWidth}, {0, MainWindowLayout::kInitialTreeWidth},
    };
    for (const auto& c : cases) {
        const MainWindowLayout layout = MainWindowLayout::loaded(false, c.stored);
        EXPECT_EQ(layout.dataSelectionWidth, c.expected) << c.stored;
        EXPECT_TRUE(layout.dataSelectionWidthActive);
        // The window is 2400 wide so that even a tree of 1000 fits beside the other columns and is
        // not narrowed.
        EXPECT_EQ(layout.solve({2400, 800}).tree.width(), qRound(c.expected)) << c.stored;
    }
}

TEST(MainWindowLayout, ColumnsWithTheDisplayShown)
{
    // This one layout is changed step by step below, so each later solve also sees the earlier
    // changes.
    MainWindowLayout layout = MainWindowLayout::loaded(false, 320);
    const auto g = layout.solve({1200, 700});
    EXPECT_EQ(g.header, QRect(0, 0, 1200, 37));
    EXPECT_EQ(g.tree, QRect(0, 37, 320, 700 - 37 - 37));
    EXPECT_EQ(g.datePicker.x(), 320);
    EXPECT_EQ(g.datePicker.width(), 285);
    EXPECT_EQ(g.sidebar.x(), 605);
    EXPECT_EQ(g.sidebar.width(), 60);
    // The columns stack from the left: 320 + 285 + 60 = 665, and the display takes the rest.
    EXPECT_EQ(g.display.x(), 665);
    EXPECT_EQ(g.display.width(), 1200 - 665);
    // The bottom bar is 47 high but the columns' bars only 37, so it starts at 653 and reaches 10
    // points up over the columns, which end at 663.
    EXPECT_EQ(g.bottomBar, QRect(0, 700 - 47, 1200, 47));
    EXPECT_EQ(g.treeBar, QRect(0, 663, 320, 37));
    EXPECT_EQ(g.datePickerBar, QRect(320, 663, 285, 37));
    EXPECT_EQ(g.sidebarBar, QRect(605, 663, 60, 37));
    EXPECT_EQ(g.displayBar, QRect(665, 663, 535, 37));
    EXPECT_EQ(g.requiredWindowWidth, 0);

    // The title-bar area starts where its offset says; the tree's constant is clamped.
    layout.titleBarLeading = 169;
    EXPECT_EQ(layout.solve({1200, 700}).titleBar, QRect(169, 0, 1031, 37));
    layout.dataSelectionWidth = 90;
    // solve() clamps again, because the width can be set after loading() has checked the stored
    // one.
    EXPECT_EQ(layout.solve({1200, 700}).tree.width(), 251);
    layout.dataSelectionWidth = 4000;
    EXPECT_EQ(layout.solve({2400, 700}).tree.width(), 1000);
    // A window too narrow for the tree and 428 points of display narrows the tree first.
    layout.dataSelectionWidth = 500;
    // The bar has a width of its own, set here to the same 500 so that the checks below show
    // solve() narrowing it too.
    layout.dataSelectionBottomBarWidth = 500;
    const auto narrow = layout.solve({1100, 700});
    // 1100 − 773 leaves the tree 327 of its 500.
    EXPECT_EQ(narrow.tree.width(), 1100 - 285 - 60 - 428);
    EXPECT_EQ(narrow.display.width(), 428);
    // Its bar narrows with it: the bars' dividers stay under the columns'.
    EXPECT_EQ(narrow.treeBar.width(), narrow.tree.width());
    EXPECT_EQ(narrow.datePickerBar.x(), narrow.datePicker.x());
    EXPECT_EQ(narrow.displayBar.x(), narrow.display.x());
    // Here 999 − 773 would leave 226, so the tree's minimum of 251 goes before the display's 428
    // points.
    EXPECT_EQ(layout.solve({999, 700}).tree.width(), 251);
}

TEST(MainWindowLayout, ColumnsWithTheDisplayHidden)
{
    MainWindowLayout layout = MainWindowLayout::loaded(true, 320);
    // With the constraint inactive the stored 320 does not size the tree; it stretches over what
    // the date picker leaves.
    EXPECT_FALSE(layout.dataSelectionWidthActive);
    EXPECT_EQ(layout.datePickerWidth, 284);
    const auto g = layout.solve({700, 600});
    EXPECT_EQ(g.tree.width(), 700 - 284);
    EXPECT_EQ(g.datePicker, QRect(416, 37, 284, 600 - 74));
    EXPECT_EQ(g.sidebar.width(), 0);
    EXPECT_EQ(g.display.width(), 0);
    EXPECT_EQ(g.treeBar.width(), 416);
    EXPECT_EQ(g.sidebarBar.width(), 0);
    EXPECT_EQ(g.requiredWindowWidth, 0);
    // The divider activates the tree's constraint while hidden: the window must follow it.
    layout.dataSelectionWidthActive = true;
    layout.dataSelectionWidth = 330;
    // 330 + 284 = 614 is less than the current 700, so the window is asked to shrink as well as to
    // grow. Zero, as above, asks for nothing.
    EXPECT_EQ(layout.solve({700, 600}).requiredWindowWidth, 330 + 284);
}

TEST(HVMainWindowChrome, BottomBarByLook)
{
    const auto active = HVMainWindowChrome::bottomBar({500, 47}, true);
    ASSERT_EQ(active.size(), 3);
    // The fill leaves the top 12 of the 47 points free, the part that reaches over the columns.
    EXPECT_EQ(active[0].rect.constant(), QRectF(0, 12, 500, 35));
    // The gradient starts at the top of its rectangle.
    const QLineF line = RecipeRenderer::gradientLine(active[0].rect.constant(), active[0].angle);
    EXPECT_NEAR(line.p1().y(), 12, 1e-9);
    EXPECT_NEAR(line.p2().y(), 47, 1e-9);
    // The line at y 10 falls where the columns' bars begin: 653 + 10 = 663 in a window 700 high.
    EXPECT_EQ(active[2].rect.constant(), QRectF(0, 10, 500, 1));
    EXPECT_EQ(active[2].colour, calibratedWhite(0.61));
    const auto inactive = HVMainWindowChrome::bottomBar({500, 47}, false);
    // An inactive bar keeps only the line, in a lighter grey, with no fill.
    ASSERT_EQ(inactive.size(), 1);
    EXPECT_EQ(inactive[0].rect.constant(), QRectF(0, 10, 500, 1));
    EXPECT_EQ(inactive[0].colour, calibratedWhite(0.75));
    EXPECT_EQ(HVMainWindowChrome::titleBarSeparatorColor(false), calibratedWhite(0.8));
    // The separators fall on x 150 and 435, each with its shadow just right of it.
    const auto separators = HVMainWindowChrome::titleBarSeparators();
    ASSERT_EQ(separators.size(), 4);
    // These x values count from the title-bar area. With its offset of 169 and a tree of 320, 169
    // + 150 = 319 is the tree's last column of points, and 169 + 435 = 604 the date picker's.
    EXPECT_EQ(separators[0].rect.constant(), QRectF(150, 0, 1, 37));
    EXPECT_EQ(separators[3].rect.constant(), QRectF(436, 0, 1, 37));
    // The sidebar's block leaves its lowest 37 points to the bar.
    EXPECT_EQ(HVMainWindowChrome::sidebarBottom({60, 300})[0].rect.constant(), QRectF(0, 0, 60, 263));
}

} // namespace
