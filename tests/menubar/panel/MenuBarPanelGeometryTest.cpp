// The menu-bar panel's numbers: the attached place under the status item, the frames of
// attaching and detaching, the snap distance, dragging, the drop near the screen's bottom,
// the symmetric live resize, the table's click zones, columns, highlight, paging, drag
// image and double clicks, and the gear menu's anchor.
#include "menubar/panel/window/MenuBarPanelGeometry.h"

#include <gtest/gtest.h>

using namespace MenuBarPanelGeometry;

namespace {
// A screen 1440 wide under a 22-point bar; the item's right part near the right edge.
const QRectF kArea(0, 22, 1440, 878);
QRectF itemCentredAt(double centre) { return QRectF(centre - 40, 0, 80, 22); }
} // namespace

TEST(MenuBarPanelPlacement, CentredUnderTheItemAndKeptInsideTheScreenEdge)
{
    struct Case
    {
        double itemCentre;
        double panelWidth;
        double xOffset;
        double originX;
    };
    const Case cases[] = {
        {1340, 400, 111, 1029},  // right = 1540, 100 beyond the edge, plus the 11-point margin
        {1000, 400, 0, 800},     // room enough: centred
        {1229, 400, 0, 1029},    // right edge exactly 11 inside: centred
        {1230, 400, 1, 1029},    // one point more moves it one point left
        {1340, 700, 261, 729},   // a wide panel moves further
    };
    for (const Case& c : cases) {
        const AttachedPlacement place = attachedPlacement(itemCentredAt(c.itemCentre), QSizeF(c.panelWidth, 300), kArea);
        EXPECT_DOUBLE_EQ(place.xOffset, c.xOffset) << c.itemCentre << " " << c.panelWidth;
        EXPECT_DOUBLE_EQ(place.origin.x(), c.originX) << c.itemCentre << " " << c.panelWidth;
        EXPECT_DOUBLE_EQ(place.origin.y(), 22) << "the top edge touches the item's bottom";
    }
}

TEST(MenuBarPanelPlacement, StaysInsideTheAvailableArea)
{
    // An item near the left edge: the panel starts at the area's left (xOffset negative).
    AttachedPlacement place = attachedPlacement(itemCentredAt(60), QSizeF(400, 300), kArea);
    EXPECT_DOUBLE_EQ(place.origin.x(), 0);
    EXPECT_DOUBLE_EQ(place.xOffset, -140);
    // An item hidden above the area: the panel starts at the area's top.
    place = attachedPlacement(QRectF(1000, -30, 80, 22), QSizeF(400, 300), kArea);
    EXPECT_DOUBLE_EQ(place.origin.y(), 22);
    // A tray at the bottom of the screen: the panel hangs above the icon.
    const QRectF bottomArea(0, 0, 1440, 876);
    place = attachedPlacement(QRectF(1300, 876, 24, 24), QSizeF(400, 300), bottomArea);
    EXPECT_DOUBLE_EQ(place.origin.y(), 576);
    EXPECT_DOUBLE_EQ(place.origin.x(), 1029);
    // A second screen to the right: its own edge counts.
    place = attachedPlacement(QRectF(2800, 0, 80, 22), QSizeF(400, 300), QRectF(1440, 0, 1440, 900));
    EXPECT_DOUBLE_EQ(place.origin.x(), 2880 - 11 - 400);
}

TEST(MenuBarPanelPlacement, AttachingGrowsByTheArrowRoomAndKeepsTheTop)
{
    const QRectF frame(100, 50, 400, 300);
    EXPECT_EQ(frameAfterAttaching(frame, true, kMainPanel), QRectF(100, 50, 400, 311));
    EXPECT_EQ(frameAfterAttaching(frame, false, kMainPanel), QRectF(100, 50, 400, 289));
    EXPECT_EQ(frameAfterAttaching(frame, false, kNotePanel), QRectF(100, 50, 400, 257)) << "the add-note panel: 43";
    EXPECT_EQ(frameAfterAttaching(frame, false, QStringLiteral("idle")), QRectF(100, 50, 400, 289));
    EXPECT_EQ(minimumSize(kMainPanel, true), QSizeF(400, 166));
    EXPECT_EQ(minimumSize(kMainPanel, false), QSizeF(400, 155));
    EXPECT_EQ(minimumSize(kNotePanel, true), QSizeF(330, 194));
    EXPECT_EQ(minimumSize(kNotePanel, false), QSizeF(330, 173));
    EXPECT_FALSE(minimumSize(QStringLiteral("idle"), true));
}

TEST(MenuBarPanelPlacement, SnapDistanceIsMeasuredFromTheAttachedPlace)
{
    const AttachedPlacement place{QPointF(1029, 22), 111};
    EXPECT_FALSE(isBeyondSnapDistance(QRectF(1029, 42, 400, 300), place, 25)) << "20 points down";
    EXPECT_FALSE(isBeyondSnapDistance(QRectF(1044, 42, 400, 300), place, 25)) << "15 right, 20 down: exactly 25";
    EXPECT_TRUE(isBeyondSnapDistance(QRectF(1029, 52, 400, 300), place, 25)) << "30 points down";
    EXPECT_TRUE(isBeyondSnapDistance(QRectF(999, 22, 400, 300), place, 25)) << "30 points left";
}

TEST(MenuBarPanelDragging, AnAttachedPanelCanOnlyBePulledDown)
{
    const QPointF start(1029, 22);
    const QPointF mouse(1200, 100);
    EXPECT_FALSE(draggedOrigin(start, mouse, mouse + QPointF(5, -3), true, start)) << "upwards while attached";
    EXPECT_EQ(draggedOrigin(start, mouse, mouse + QPointF(5, 20), true, start), QPointF(1034, 42));
    EXPECT_EQ(draggedOrigin(start, mouse, mouse + QPointF(5, -3), false, start), QPointF(1034, 19))
        << "a detached panel goes anywhere";
}

TEST(MenuBarPanelDragging, APanelDroppedTooLowIsPulledUp)
{
    const QRectF area(0, 22, 1440, 800);  // bottom at 822
    // 11 + 22 points must stay above the bottom: the top may lie at 789 at most.
    EXPECT_EQ(originAfterDrop(QRectF(300, 810, 400, 300), area), QPointF(300, 789));
    EXPECT_EQ(originAfterDrop(QRectF(300, 789, 400, 300), area), QPointF(300, 789));
    EXPECT_EQ(originAfterDrop(QRectF(300, 500, 400, 300), area), QPointF(300, 500));
}

TEST(MenuBarPanelLiveResize, BothSidesMoveWithinFourToSevenHundred)
{
    const QRectF start(1029, 22, 400, 311);
    struct Case
    {
        bool rightEdge;
        double mouseX;
        QRectF proposed;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        // The right edge 30 points out: both sides move 30.
        {true, 1459, QRectF(1029, 22, 430, 311), QRectF(999, 22, 460, 311)},
        // The left edge 20 points out.
        {false, 1009, QRectF(1009, 22, 420, 311), QRectF(1009, 22, 440, 311)},
        // Narrower than 400: 400, centred where it was.
        {true, 1400, QRectF(1029, 22, 371, 311), QRectF(1029, 22, 400, 311)},
        // Wider than 700: 700, centred on the start.
        {true, 1800, QRectF(1029, 22, 771, 311), QRectF(879, 22, 700, 311)},
        // Height and width together: the height follows.
        {true, 1439, QRectF(1029, 22, 410, 400), QRectF(1019, 22, 420, 400)},
        // A height beyond 2000 is ignored, the width still follows.
        {true, 1439, QRectF(1029, 22, 410, 2100), QRectF(1019, 22, 420, 311)},
        // Only the height: as proposed.
        {true, 1429, QRectF(1029, 22, 400, 500), QRectF(1029, 22, 400, 500)},
        // Nothing changed.
        {true, 1429, start, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attachedLiveResizeFrame(start, c.rightEdge, c.mouseX, c.proposed), c.expected)
            << c.proposed.width() << "x" << c.proposed.height();
    // A start frame whose height lies outside the range refuses every width change.
    EXPECT_FALSE(attachedLiveResizeFrame(QRectF(1029, 22, 400, 150), true, 1459, QRectF(1029, 22, 430, 150)));
}

TEST(MenuBarPanelTable, ColumnsAndZonesFollowTheWidth)
{
    EXPECT_EQ(durationColumns(400), (DurationColumns{117, 51, true}));
    EXPECT_EQ(durationColumns(401), (DurationColumns{123, 57, false}));
    EXPECT_EQ(durationColumns(700), (DurationColumns{123, 57, false}));
    EXPECT_EQ(durationText(durationColumns(400), 100 * 3600 + 30 * 60), QStringLiteral("100h"));
    EXPECT_EQ(durationText(durationColumns(401), 100 * 3600 + 30 * 60), QStringLiteral("100h 30m"));

    struct Case
    {
        double width;
        double x;
        ClickZone zone;
    };
    const Case cases[] = {
        {450, 338, ClickZone::Name},         {450, 339, ClickZone::PeriodStrip},
        {450, 383, ClickZone::PeriodStrip},  {450, 384, ClickZone::Total},
        // At exactly 400 the strip lies 12 points further right (and its end 6).
        {400, 300, ClickZone::Name},         {400, 301, ClickZone::PeriodStrip},
        {400, 339, ClickZone::PeriodStrip},  {400, 340, ClickZone::Total},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clickZone(c.x, c.width), c.zone) << c.width << " " << c.x;
}

TEST(MenuBarPanelTable, HighlightPagingDragImageAndDoubleClick)
{
    EXPECT_EQ(highlightFrame(0, 400), QRectF(0, -36, 400, 108));
    EXPECT_EQ(highlightFrame(5, 450), QRectF(0, 144, 450, 108));

    const QRectF visible(0, 360, 400, 300);
    EXPECT_DOUBLE_EQ(pageUpY(visible), 24);    // up by 300 + 36
    EXPECT_DOUBLE_EQ(pageDownY(visible), 624); // down by 300 - 36

    EXPECT_EQ(dragImageWidth(301), 302);
    EXPECT_EQ(dragImageWidth(300), 302);
    EXPECT_EQ(dragImageOffsetX(302, 40), 111);

    // A raised name (its bottom 14 points above the cell's bottom): the lowest 15 points of
    // the field and what lies below it open the info, right of 60 points.
    const QRectF raised(30, 4, 250, 18);
    EXPECT_TRUE(doubleClickOpensInfo(36, raised, QPointF(100, 30))) << "the description line";
    EXPECT_TRUE(doubleClickOpensInfo(36, raised, QPointF(100, 10)));
    EXPECT_FALSE(doubleClickOpensInfo(36, raised, QPointF(100, 6))) << "the field's top";
    EXPECT_FALSE(doubleClickOpensInfo(36, raised, QPointF(80, 30))) << "too far left";
    EXPECT_FALSE(doubleClickOpensInfo(36, QRectF(30, 9, 250, 18), QPointF(100, 25))) << "a centred name edits";
}

TEST(MenuBarPanelGearMenu, OpensFurtherRightNearTheScreensEnd)
{
    EXPECT_DOUBLE_EQ(gearMenuShift(1440, 1340), 35);
    EXPECT_DOUBLE_EQ(gearMenuShift(1440, 1040), 0);
    EXPECT_DOUBLE_EQ(gearMenuShift(1440, 1260), 0) << "exactly 180 points away";
}

TEST(MenuBarPanelLayout, TotalTimeContainerOffset)
{
    // r = content width - (first item's width - 30)
    EXPECT_DOUBLE_EQ(totalTimeContainerOffset(400, 217), 15);  // r = 213
    EXPECT_DOUBLE_EQ(totalTimeContainerOffset(400, 242), -4);  // r = 188
    EXPECT_DOUBLE_EQ(totalTimeContainerOffset(400, 230), 6);   // r = 200
}
