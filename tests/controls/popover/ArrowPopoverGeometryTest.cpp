#include "controls/popover/ArrowPopoverGeometry.h"
#include "controls/popover/ArrowPopoverOutline.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ArrowPopover;

namespace {

const QRectF kScreen(0, 0, 1920, 1080);
const QRectF kRightScreen(1920, 0, 1280, 1024);
const QRectF kLeftScreen(-1280, 0, 1280, 1024);
const QSizeF kChartContent(200, 30); // window 224 × 54

QRectF pointTarget(double x, double y) { return {x, y, 1, 0}; }

struct PlacementCase
{
    const char* name;
    QRectF target;
    QSizeF content;
    unsigned preferred;
    QRectF screen;
    unsigned direction;
    QPointF origin;
};

std::ostream& operator<<(std::ostream& os, const PlacementCase& c) { return os << c.name; }

class PlacementTable : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementTable, ChoosesTheDirectionAndFrame)
{
    const PlacementCase& c = GetParam();
    const Placement placement = place(c.content, c.target, c.preferred, c.screen);
    EXPECT_EQ(placement.direction, c.direction);
    EXPECT_EQ(placement.frame.topLeft(), c.origin);
    EXPECT_EQ(placement.frame.size(), frameSizeForContentSize(c.content));
    EXPECT_TRUE(placement.arrowCentred);
}

INSTANTIATE_TEST_SUITE_P(
    ArrowPopoverGeometry, PlacementTable,
    ::testing::Values(
        PlacementCase{"right_of_target_when_it_fits", pointTarget(100, 500), kChartContent, ArrowLeft, kScreen,
                      ArrowLeft, {101, 473}},
        PlacementCase{"near_right_edge_goes_left", pointTarget(1800, 500), kChartContent, ArrowLeft, kScreen,
                      ArrowRight, {1576, 473}},
        PlacementCase{"near_left_edge_goes_right", pointTarget(50, 500), kChartContent, ArrowRight, kScreen,
                      ArrowLeft, {51, 473}},
        PlacementCase{"near_bottom_edge_goes_above", pointTarget(500, 1060), kChartContent, ArrowUp, kScreen,
                      ArrowDown, {388.5, 1006}},
        PlacementCase{"near_top_edge_goes_below", pointTarget(500, 20), kChartContent, ArrowDown, kScreen,
                      ArrowUp, {388.5, 20}},
        // Beside the target there is no room above or below the middle: below fits.
        PlacementCase{"side_preferred_near_top_edge_goes_below", pointTarget(500, 5), kChartContent, ArrowLeft,
                      kScreen, ArrowUp, {388.5, 5}},
        PlacementCase{"side_preferred_near_bottom_edge_goes_above", pointTarget(500, 1075), kChartContent,
                      ArrowLeft, kScreen, ArrowDown, {388.5, 1021}},
        // Too tall for above or below: the side with more room, a tie going left.
        PlacementCase{"tall_below_preferred_more_room_left", pointTarget(1500, 540), {200, 600}, ArrowUp, kScreen,
                      ArrowRight, {1276, 228}},
        PlacementCase{"tall_below_preferred_more_room_right", pointTarget(300, 540), {200, 600}, ArrowUp, kScreen,
                      ArrowLeft, {301, 228}},
        PlacementCase{"tall_tie_goes_left", QRectF(960, 540, 0, 0), {200, 600}, ArrowDown, kScreen, ArrowRight,
                      {736, 228}},
        PlacementCase{"preferred_zero_takes_a_side", pointTarget(300, 540), kChartContent, NoArrow, kScreen,
                      ArrowLeft, {301, 513}},
        PlacementCase{"preferred_above_four_takes_a_side", pointTarget(1500, 540), kChartContent, 7, kScreen,
                      ArrowRight, {1276, 513}},
        PlacementCase{"second_screen_right_edge", pointTarget(3150, 500), kChartContent, ArrowLeft, kRightScreen,
                      ArrowRight, {2926, 473}},
        PlacementCase{"second_screen_left_edge", pointTarget(1930, 500), kChartContent, ArrowRight, kRightScreen,
                      ArrowLeft, {1931, 473}},
        PlacementCase{"screen_left_of_primary", pointTarget(-100, 300), kChartContent, ArrowLeft, kLeftScreen,
                      ArrowRight, {-324, 273}},
        // A target partly off the left edge: the popover stands right of it, on screen.
        PlacementCase{"target_partly_off_screen", QRectF(-20, 500, 40, 20), kChartContent, ArrowRight, kScreen,
                      ArrowLeft, {20, 483}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(ArrowPopoverGeometry, WindowIsContentGrownByTheArrowHeight)
{
    EXPECT_EQ(frameSizeForContentSize({200, 30}), QSizeF(224, 54));
    EXPECT_EQ(contentRectForFrameSize({224, 54}), QRectF(12, 12, 200, 30));
}

TEST(ArrowPopoverGeometry, SideFramesPutTheOddPixelAboveTheMiddle)
{
    // 55 high: 27 below the target's middle and 28 above it.
    const QRectF frame = frameForDirection({224, 55}, pointTarget(100, 300), ArrowLeft);
    EXPECT_EQ(frame, QRectF(101, 272, 224, 55));
    EXPECT_EQ(frameForDirection({224, 54}, pointTarget(100, 300), ArrowLeft), QRectF(101, 273, 224, 54));
    EXPECT_EQ(frameForDirection({224, 54}, pointTarget(100, 300), 0), QRectF());
    EXPECT_EQ(frameForDirection({224, 54}, pointTarget(100, 300), 5), QRectF());
}

TEST(ArrowPopoverGeometry, OppositeDirections)
{
    EXPECT_EQ(oppositeDirection(ArrowLeft), unsigned(ArrowRight));
    EXPECT_EQ(oppositeDirection(ArrowRight), unsigned(ArrowLeft));
    EXPECT_EQ(oppositeDirection(ArrowUp), unsigned(ArrowDown));
    EXPECT_EQ(oppositeDirection(ArrowDown), unsigned(ArrowUp));
    EXPECT_EQ(oppositeDirection(0), unsigned(NoArrow));
    EXPECT_EQ(oppositeDirection(9), unsigned(NoArrow));
}

TEST(ArrowPopoverGeometry, EmptyScreenFitsNothingAndMovesNothing)
{
    // A view in no window: the left/right choice decides, and nothing is moved.
    EXPECT_EQ(chooseDirection(ArrowLeft, {224, 54}, pointTarget(0, 0), QRectF()), unsigned(ArrowRight));
    const Placement placement = place(kChartContent, QRectF(0, 0, 10, 10), ArrowLeft, QRectF());
    EXPECT_EQ(placement.frame, QRectF(-224, -22, 224, 54));
}

TEST(ArrowPopoverGeometry, EmptyFrameNeverFits)
{
    // Room to the right, but the empty frame does not fit there: the larger room (left) decides.
    EXPECT_EQ(chooseDirection(ArrowLeft, {0, 0}, pointTarget(1500, 300), kScreen), unsigned(ArrowRight));
    EXPECT_EQ(chooseDirection(ArrowLeft, {10, 10}, pointTarget(1500, 300), kScreen), unsigned(ArrowLeft));
}

TEST(ArrowPopoverGeometry, PopoverThatFitsNowhereIsMovedOntoTheScreenAndPointsAtTheTarget)
{
    // 924 high: fits neither beside the target near the top of a 1080 screen nor below it.
    const QSizeF content(1000, 900);
    const QRectF target = pointTarget(860, 200);
    const Placement placement = place(content, target, ArrowLeft, kScreen);
    EXPECT_EQ(placement.direction, unsigned(ArrowLeft));
    EXPECT_TRUE(kScreen.contains(placement.frame));
    EXPECT_EQ(placement.frame.top(), 0);
    EXPECT_FALSE(placement.arrowCentred);
    const QPointF tip = placement.frame.topLeft()
        + arrowTip(placement.frame.size(), placement.direction, placement.arrowPosition, placement.arrowCentred);
    EXPECT_EQ(tip, QPointF(861, 200));
}

TEST(ArrowPopoverGeometry, MovedArrowStaysOnTheStraightEdge)
{
    // The target lies beside the window's corner: the arrow goes as far as the edge allows.
    const Placement placement = placeInDirection({300, 100}, pointTarget(500, 4), ArrowUp, QRectF(0, 0, 500, 800));
    EXPECT_EQ(placement.frame, QRectF(200, 4, 300, 100));
    EXPECT_FALSE(placement.arrowCentred);
    EXPECT_DOUBLE_EQ(placement.arrowPosition, 300 - (4 + 12 + 13.5));
}

TEST(ArrowPopoverGeometry, CentredTipsPointAtTheTarget)
{
    for (unsigned direction : {ArrowLeft, ArrowRight, ArrowUp, ArrowDown}) {
        const QRectF target = pointTarget(700, 500);
        const Placement placement = place(kChartContent, target, direction, kScreen);
        ASSERT_EQ(placement.direction, direction);
        const QPointF tip = placement.frame.topLeft()
            + arrowTip(placement.frame.size(), direction, placement.arrowPosition, placement.arrowCentred);
        const QPointF aim = direction == ArrowLeft ? QPointF(target.right(), target.center().y())
            : direction == ArrowRight             ? QPointF(target.left(), target.center().y())
            : direction == ArrowUp                ? QPointF(target.center().x(), target.bottom())
                                                  : QPointF(target.center().x(), target.top());
        EXPECT_LE((tip - aim).manhattanLength(), 4.0) << "direction " << direction;
    }
}

TEST(ArrowPopoverOutline, CurvedSideOutlinesComeFromTheTables)
{
    const QSizeF size(224, 54);
    const QPainterPath left = outline(size, ArrowLeft, 27, true);
    // First point of the table: (x + 18.11, 0.77778 h) measured from the bottom.
    EXPECT_NEAR(left.elementAt(0).x, 18.11, 1e-9);
    EXPECT_NEAR(left.elementAt(0).y, (1 - 0.77778) * 54, 1e-9);
    EXPECT_TRUE(left.contains(QPointF(1.5, 26.5)));   // near the arrow's tip
    EXPECT_FALSE(left.contains(QPointF(1.5, 14)));    // beside the tip, outside the wedge
    EXPECT_TRUE(left.contains(QPointF(200, 27)));     // the body
    EXPECT_FALSE(left.contains(QPointF(215, 27)));    // right of the body (X - 14)
    const QPainterPath right = outline(size, ArrowRight, 27, true);
    EXPECT_TRUE(right.contains(QPointF(224 - 4, 26.5)));
    EXPECT_FALSE(right.contains(QPointF(5, 27)));     // left of the body (x + 12)
    // Vertical positions scale with the height, offsets do not (a lower and wider window,
    // still one whose content the curved body holds).
    const QPainterPath lower = outline(QSizeF(300, 48), ArrowLeft, 24, true);
    EXPECT_NEAR(lower.elementAt(0).y, (1 - 0.77778) * 48, 1e-9);
    EXPECT_NEAR(lower.elementAt(0).x, 18.11, 1e-9);
    EXPECT_NEAR(lower.elementAt(1).x, 300 - 20.11, 1e-9);
}

// The outline of a popover beside its target holds its whole content, whatever its height:
// the curved body spans only the middle rows of the window, so a content taller than a
// line gets the rounded outline with the triangle at the side's middle. Checked along the
// content's middle row and column, a pixel and a half in from its top and bottom and a
// couple of pixels from its sides (the curved body's right edge is 2 pixels inside).
TEST(ArrowPopoverOutline, SideOutlinesHoldTheirContent)
{
    struct Case
    {
        const char* name;
        QSizeF content;
        bool curved;
    };
    const Case cases[] = {
        {"chart_line", kChartContent, true},
        {"short_line", QSizeF(200, 20), true},
        {"two_lines", QSizeF(200, 60), false},
        {"add_timing", QSizeF(330, 150), false},
        {"colour_picker", QSizeF(310, 236), false},
        {"square", QSizeF(300, 300), false},
    };
    for (const Case& c : cases) {
        for (unsigned direction : {ArrowLeft, ArrowRight}) {
            SCOPED_TRACE(std::string(c.name) + (direction == ArrowLeft ? " left" : " right"));
            const QSizeF frame = frameSizeForContentSize(c.content);
            EXPECT_EQ(curvedSideOutlineHoldsContent(frame), c.curved);
            const QPainterPath path = outline(frame, direction, frame.height() * 0.5, true);
            const QRectF inside = contentRectForFrameSize(frame);
            EXPECT_TRUE(path.contains(QPointF(inside.center().x(), inside.top() + 1.5)));
            EXPECT_TRUE(path.contains(QPointF(inside.center().x(), inside.bottom() - 1.5)));
            EXPECT_TRUE(path.contains(QPointF(inside.left() + 2.5, inside.center().y())));
            EXPECT_TRUE(path.contains(QPointF(inside.right() - 2.5, inside.center().y())));
            // The arrow still points out of the side's middle.
            const QPointF tip = arrowTip(frame, direction, frame.height() * 0.5, true);
            EXPECT_NEAR(tip.y(), frame.height() * 0.5, 0.02 * frame.height());
            const QPointF nearTip = tip + QPointF(direction == ArrowLeft ? 3 : -3, 0);
            EXPECT_TRUE(path.contains(nearTip));
        }
    }
}

TEST(ArrowPopoverOutline, RoundedOutlineWithTriangleArrow)
{
    const QSizeF size(224, 54);
    const QPainterPath up = outline(size, ArrowUp, 112, true);
    EXPECT_TRUE(up.contains(QPointF(112, 2)));       // inside the arrow near its tip
    EXPECT_FALSE(up.contains(QPointF(60, 6)));       // beside the arrow, above the body
    EXPECT_TRUE(up.contains(QPointF(20, 20)));       // the body
    EXPECT_FALSE(up.contains(QPointF(112, 50)));     // below the body: no arrow there
    const QPainterPath down = outline(size, ArrowDown, 112, true);
    EXPECT_TRUE(down.contains(QPointF(112, 52)));
    EXPECT_FALSE(down.contains(QPointF(112, 4)));
    const QPainterPath none = outline(size, NoArrow, 0, true);
    EXPECT_EQ(none.boundingRect(), QRectF(12, 12, 200, 30));
    // A moved side arrow is a triangle at its position.
    const QPainterPath moved = outline(QSizeF(224, 200), ArrowLeft, 40, false);
    EXPECT_TRUE(moved.contains(QPointF(3, 40)));
    EXPECT_FALSE(moved.contains(QPointF(3, 100)));
}

} // namespace
