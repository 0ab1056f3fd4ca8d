// Recipes of the panel's frame (arrow, backgrounds, welcome view, top view, container), the
// light buttons' code-drawn icons and the remove glyph, the status item's menu header and titles and
// the rotating pointer.
#include "menubar/statusitem/drawing/HVTimerStatusItemRotatingPointer.h"
#include "menubar/extras/PanelExtrasArtwork.h"
#include "menubar/panel/window/PanelFrameDrawing.h"
#include "menubar/statusitem/menu/HVRecentTaskMenuItem.h"
#include "menubar/statusitem/menu/HVStatusItemRecentTasksView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PanelFrameDrawing;

TEST(PanelFrameDrawingTest, TheArrowPointsAtTheItemOnlyWhenTheAnchorIsKnown)
{
    const QPainterPath arrow = arrowPath(QSizeF(kArrowWidth, kArrowHeight));
    EXPECT_TRUE(arrow.contains(QPointF(12, 2)));    // near the tip, at the top
    EXPECT_FALSE(arrow.contains(QPointF(2, 2)));    // beside the tip
    EXPECT_TRUE(arrow.contains(QPointF(2, 10.5)));  // the wide base at the bottom
    // The item's middle is 1530; the window's left edge 1400: the tip sits under 1530.
    const auto frame = arrowFrame(QRectF(1500, 0, 60, 22), 1400, true);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, QRectF(118, 0, 24, 11));
    EXPECT_EQ(frame->center().x() + 1400, 1530);
    // The item moved left by 40 (another item appeared beside it): the arrow follows.
    EXPECT_EQ(arrowFrame(QRectF(1460, 0, 60, 22), 1400, true)->x(), 78);
    EXPECT_FALSE(arrowFrame(std::nullopt, 1400, true).has_value());
    EXPECT_FALSE(arrowFrame(QRectF(1500, 0, 60, 22), 1400, false).has_value());
}

TEST(PanelFrameDrawingTest, HoverEdgesAreTheLeftRightAndBottomSevenPoints)
{
    const QSizeF bounds(400, 300);
    const struct { QPointF point; bool edge; } cases[] = {
        {{3, 150}, true}, {{396, 150}, true}, {{200, 296}, true},
        {{200, 3}, false},  // the top has none
        {{8, 150}, false}, {{392, 150}, false}, {{200, 292}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOnHoverEdge(c.point, bounds), c.edge) << c.point.x() << "," << c.point.y();
    EXPECT_TRUE(darkBackgroundPath(bounds).contains(QPointF(200, 150)));
    EXPECT_FALSE(darkBackgroundPath(bounds).contains(QPointF(0.5, 0.5)));  // the rounded corner
}

TEST(PanelFrameDrawingTest, TheLightBackgroundHasABandOfFortyTwoPoints)
{
    const LightBackground bg = lightBackground(QSizeF(300, 200));
    EXPECT_TRUE(bg.top.contains(QPointF(150, 20)));
    EXPECT_FALSE(bg.top.contains(QPointF(150, 50)));
    EXPECT_TRUE(bg.bottom.contains(QPointF(150, 50)));
    EXPECT_FALSE(bg.top.contains(QPointF(1, 1)));      // corners of 14
    EXPECT_FALSE(bg.bottom.contains(QPointF(299, 199)));
    EXPECT_EQ(bg.separator, QRectF(0, 41, 300, 1));
    EXPECT_EQ(bg.shadow, QRectF(0, 38, 300, 3));
}

TEST(PanelFrameDrawingTest, TheWelcomeButtonArea)
{
    const double h = kWelcomeSize.height();
    const struct { QPointF fromBottom; bool hit; } cases[] = {
        {{250, 20}, true},
        {{100, 20}, false},
        {{200, 20}, false},  // the bounds are exclusive
        {{321.5, 45.5}, true},
        {{322, 20}, false},
        {{250, 8}, false},
        {{250, 46}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(welcomeButtonHit(QPointF(c.fromBottom.x(), h - c.fromBottom.y()), h), c.hit)
            << c.fromBottom.x() << "," << c.fromBottom.y();
    EXPECT_FALSE(welcomePath(kWelcomeSize).contains(QPointF(1, 1)));
    EXPECT_TRUE(welcomePath(kWelcomeSize).contains(QPointF(165, 105)));
    EXPECT_EQ(kWelcomePage.scheme(), QStringLiteral("https"));
}

TEST(PanelFrameDrawingTest, TheTopViewAndTheContainer)
{
    using Kind = TopViewStep::Kind;
    EXPECT_TRUE(topView(400, 1, true, true).isEmpty());
    EXPECT_TRUE(topView(400, 5, false, true).isEmpty());
    const QList<TopViewStep> plain = topView(400, 5, true, false);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].rect, QRectF(0, 35, 400, 1));
    EXPECT_EQ(plain[1].kind, Kind::Bevel);
    // At 400 whole, at 420 in three with a 70-point middle.
    const QList<TopViewStep> whole = topView(400, 5, true, true);
    ASSERT_EQ(whole.size(), 3);
    EXPECT_EQ(whole[2].rect, QRectF(0, 0, 400, 36));
    const QList<TopViewStep> three = topView(420, 5, true, true);
    ASSERT_EQ(three.size(), 5);
    EXPECT_EQ(three[3].rect, QRectF(175, 0, 70, 36));
    EXPECT_EQ(three[3].source, QRectF(175, 0, 50, 36));
    EXPECT_EQ(three[4].rect, QRectF(245, 0, 175, 36));
    const QList<ContainerStep> c = container(QSizeF(400, 300));
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[1].rect, QRectF(0, 0, 400, 1));
    EXPECT_EQ(c[2].rect, QRectF(0, 299, 400, 1));
}

TEST(PanelExtrasArtworkTest, LightIconsAndTheGlyph)
{
    using PanelExtrasArtwork::lightIcon;
    // The main window: an outlined window with a filled title bar.
    const auto window = lightIcon(QStringLiteral("MainWindow"));
    EXPECT_TRUE(window.fill.contains(QPointF(17, 14)));
    EXPECT_EQ(window.stroke.boundingRect(), QRectF(9, 10, 16, 14));
    // The plus: both bars, and where they cross (no hole in its middle).
    const auto plus = lightIcon(QStringLiteral("Plus"));
    EXPECT_TRUE(plus.fill.contains(QPointF(17.5, 10)));
    EXPECT_TRUE(plus.fill.contains(QPointF(11, 16.5)));
    EXPECT_TRUE(plus.fill.contains(QPointF(17.5, 16.5)));
    EXPECT_FALSE(plus.fill.contains(QPointF(11, 10)));
    // The gear: teeth straight up and down reach 8.5 from the centre, none at the sides.
    const auto gear = lightIcon(QStringLiteral("Gear"));
    EXPECT_TRUE(gear.fill.contains(QPointF(17, 9)));
    EXPECT_TRUE(gear.fill.contains(QPointF(17, 25)));
    EXPECT_FALSE(gear.fill.contains(QPointF(9, 17)));
    EXPECT_TRUE(gear.fill.contains(QPointF(17 + 7.5 * std::cos(M_PI / 6), 17 - 7.5 * std::sin(M_PI / 6))));
    EXPECT_TRUE(lightIcon(QStringLiteral("Pin")).isEmpty());
    // The close and pin buttons' drawings: an X; the pin upright with its needle down when
    // pinned, leaning over when not.
    using PanelExtrasArtwork::closePinIcon;
    const auto close = closePinIcon(QStringLiteral("HVCloseTemplate"));
    EXPECT_TRUE(close.stroke.boundingRect().contains(QPointF(10, 10)));
    EXPECT_TRUE(close.fill.isEmpty());
    const auto pinned = closePinIcon(QStringLiteral("HVUnpinTemplate"));
    EXPECT_TRUE(pinned.fill.contains(QPointF(10, 3)));
    EXPECT_DOUBLE_EQ(pinned.stroke.boundingRect().left(), 10);
    EXPECT_DOUBLE_EQ(pinned.stroke.boundingRect().bottom(), 18.5);
    const auto leaning = closePinIcon(QStringLiteral("HVPinTemplate"));
    EXPECT_FALSE(leaning.fill.contains(QPointF(10, 3)));
    EXPECT_LT(leaning.stroke.boundingRect().left(), 10) << "the needle points down to the left";
    EXPECT_TRUE(closePinIcon(QStringLiteral("Gear")).isEmpty());
    // The glyph: a disc with an X cut out; turned by π/4 the cut is an upright plus.
    const QPainterPath x = PanelExtrasArtwork::removeGlyph(QPointF(0, 0));
    EXPECT_FALSE(x.contains(QPointF(0, 0)));
    EXPECT_FALSE(x.contains(QPointF(2.5, 2.5)));
    EXPECT_TRUE(x.contains(QPointF(0, 4)));
    EXPECT_FALSE(x.contains(QPointF(8, 0)));
    const QPainterPath plusGlyph = PanelExtrasArtwork::removeGlyph(QPointF(10, 18), M_PI / 4);
    EXPECT_FALSE(plusGlyph.contains(QPointF(10, 22)));
    EXPECT_TRUE(plusGlyph.contains(QPointF(13, 21)));
}

TEST(StatusItemMenuLookTest, HeaderAndItemTitles)
{
    using namespace HVStatusItemRecentTasksView;
    EXPECT_EQ(size(false), QSizeF(150, 24));
    EXPECT_EQ(identifier(false), QStringLiteral("off"));
    EXPECT_EQ(textPoint(identifier(false)), QPointF(21, 2));
    EXPECT_EQ(size(true), QSizeF(150, 18));
    EXPECT_EQ(textPoint(identifier(true)), QPointF(21, -2));
    EXPECT_EQ(textColour(false, QColor(Qt::gray)), QColor(Qt::gray));
    EXPECT_EQ(textColour(true, QColor(Qt::gray)), QColor(Qt::lightGray));

    const QString path = QStringLiteral("Clients > Acme > Design");
    EXPECT_EQ(HVRecentTaskMenuItem::title(path, false), QStringLiteral(" \n Clients > Acme > Design"));
    EXPECT_EQ(HVRecentTaskMenuItem::title(path, true), QStringLiteral(" \nAdd Timing to Clients > Acme > Design"));
    EXPECT_EQ(HVRecentTaskMenuItem::displayedLine(HVRecentTaskMenuItem::title(path, true)),
              QStringLiteral("Add Timing to Clients > Acme > Design"));
    const auto plain = HVRecentTaskMenuItem::create(QStringLiteral("x"), false);
    EXPECT_EQ(plain.onStateImage, QStringLiteral("HVStatusItemRecentOn"));
    EXPECT_EQ(plain.stateImageSize, QSizeF(17, 16));
    EXPECT_EQ(plain.indentationLevel, 1);
    const auto alternate = HVRecentTaskMenuItem::create(QStringLiteral("x"), true);
    EXPECT_TRUE(alternate.onStateImage.isEmpty());
    EXPECT_FALSE(alternate.blankImageSize.has_value());
    // An object that is neither task nor timing leaves the title as created.
    auto item = HVRecentTaskMenuItem::create(QStringLiteral("as made"), false);
    HVRecentTaskMenuItem::setRepresentedObject(item, nullptr);
    EXPECT_EQ(item.title, QStringLiteral("as made"));
}

TEST(RotatingPointerTest, ImageByHeightAndOneClockwiseTurnInTwoSeconds)
{
    using Pointer = HVTimerStatusItemRotatingPointer;
    EXPECT_EQ(Pointer::layerFor(13, true).image, QStringLiteral("HVStatusItemPointerGreen"));
    EXPECT_EQ(Pointer::layerFor(13, false).bounds, QSizeF(8.3, 8.3));
    EXPECT_EQ(Pointer::layerFor(17, true).image, QStringLiteral("HVStatusItemPointerWhiteNew"));
    EXPECT_EQ(Pointer::layerFor(17, false).image, QStringLiteral("HVStatusItemPointerBlackNew"));
    EXPECT_EQ(Pointer::layerFor(17, false).position, QPointF(9.5, 9.0));

    Pointer pointer(QRectF(14, 2, 13, 13), false);
    EXPECT_FALSE(pointer.isRotating());
    EXPECT_EQ(pointer.angle(100), 0);
    pointer.startRotating(100);
    EXPECT_NEAR(pointer.angle(100.5), M_PI / 2, 1e-9);  // a quarter turn clockwise: three o'clock
    EXPECT_NEAR(pointer.angle(101), M_PI, 1e-9);
    EXPECT_NEAR(pointer.angle(102), 0, 1e-9);
    // Starting again begins the turn from 0.
    pointer.startRotating(103.3);
    EXPECT_NEAR(pointer.angle(103.3), 0, 1e-9);
}

} // namespace
