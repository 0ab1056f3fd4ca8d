// The recipe renderer: symbolic lengths, the gradient angle rule, fills in the colour
// manager's colours, and the artwork at its opacity.

#include "controls/RecipeRenderer.h"

#include "util/HVColorManager.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage transparentImage(int w, int h)
{
    // A new QImage has undefined contents, so it is cleared first. After that a pixel with alpha
    // above 0 is one the renderer has touched.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage render(const DrawingPrimitive& primitive, int w, int h)
{
    QImage image = transparentImage(w, h);
    QPainter painter(&image);
    // The bounds passed are the image's own size, so widthLess and heightLess count back from its
    // right and bottom edges.
    RecipeRenderer::shared().render(painter, primitive, QSizeF(w, h));
    return image;
}

TEST(RecipeLengthTest, ResolvesAgainstTheBounds)
{
    // With these bounds widthLess(16) is 400 - 16 = 384 and heightLess(1) is 26 - 1 = 25.
    const QSizeF bounds(400, 26);
    EXPECT_EQ(RecipeLength(15).resolve(bounds), 15);
    EXPECT_EQ(widthLess(16).resolve(bounds), 384);
    EXPECT_EQ(widthLess(17).resolve(bounds), 383);
    EXPECT_EQ(heightLess(1).resolve(bounds), 25);
    EXPECT_NE(widthLess(16), widthLess(17));
    // A position can be symbolic as well as a length: x is 400 - 4 = 396, and with a width of 3
    // the last column stays free.
    const RecipeRect rect{widthLess(4), 0, 3, 25};
    EXPECT_EQ(rect.resolve(bounds), QRectF(396, 0, 3, 25));
    // The text uses the real minus sign U+2212, both for a negative number and between W and its
    // offset.
    EXPECT_EQ(describeRect(RecipeRect{15, -3, widthLess(16), 1}).toStdString(), "(15, \u22123, W\u221216, 1)");
}

// The gradient line runs from the strongest stop, on the edge or corner against
// (cos a, sin a), to the opposite one.
TEST(RecipeRendererTest, GradientLineFollowsTheAngle)
{
    // The centre is (30, 22). As y grows downwards, 90 degrees starts at the middle of the top
    // edge, y 20, and ends at the bottom edge, y 24.
    const QRectF r(10, 20, 40, 4);
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 90), QLineF(30, 20, 30, 24));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, -90), QLineF(30, 24, 30, 20));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 180), QLineF(50, 22, 10, 22));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 0), QLineF(10, 22, 50, 22));
    // In a square the diagonal angles meet the corners exactly. The tolerance is there because the
    // sine and cosine of 135 degrees are not exact in floating point.
    const QRectF square(0, 0, 2, 2);
    const QLineF topRight = RecipeRenderer::gradientLine(square, 135);
    EXPECT_NEAR(topRight.p1().x(), 2, 1e-9);  // the top-right corner
    EXPECT_NEAR(topRight.p1().y(), 0, 1e-9);
    EXPECT_NEAR(topRight.p2().x(), 0, 1e-9);
    EXPECT_NEAR(topRight.p2().y(), 2, 1e-9);
    const QLineF bottomRight = RecipeRenderer::gradientLine(square, -135);
    EXPECT_NEAR(bottomRight.p1().x(), 2, 1e-9);
    EXPECT_NEAR(bottomRight.p1().y(), 2, 1e-9);
}

// Rendered, each gradient is most opaque at its strong edge or corner.
TEST(RecipeRendererTest, GradientsAreStrongestAtTheirStrongEdge)
{
    struct Case
    {
        int angle;
        // Pixels at the two ends of the gradient line. In the 20 by 10 image the far corner is
        // (19, 9).
        QPoint strong;
        QPoint weak;
    };
    const Case cases[] = {
        {90, {10, 0}, {10, 9}},   {-90, {10, 9}, {10, 0}},  {180, {19, 5}, {0, 5}},
        {0, {0, 5}, {19, 5}},     {135, {19, 0}, {0, 9}},   {-135, {19, 9}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QImage image =
            render(DrawingPrimitive::gradient(RecipePaint::Bevel, RecipeRect{0, 0, 20, 10}, c.angle), 20, 10);
        // The margin of 10 alpha levels keeps a flat fill with rounding noise from passing.
        EXPECT_GT(qAlpha(image.pixel(c.strong)), qAlpha(image.pixel(c.weak)) + 10) << c.angle;
    }
    // Nothing outside the rect.
    const QImage strip =
        render(DrawingPrimitive::gradient(RecipePaint::Shadow, RecipeRect{5, 2, widthLess(10), 3}, 90), 30, 8);
    // The width resolves to 30 - 10 = 20, so the strip covers x 5 to 24 and y 2 to 4. The three
    // points tested for zero each lie one pixel outside it.
    EXPECT_EQ(qAlpha(strip.pixel(4, 2)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(20, 5)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(20, 1)), 0);
    EXPECT_GT(qAlpha(strip.pixel(20, 2)), qAlpha(strip.pixel(20, 4)));
}

TEST(RecipeRendererTest, FillsInTheColourManagersColours)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    // The width is 100 - 17 = 83, which from x 16 covers columns 16 to 98; the height of 25 covers
    // rows 0 to 24. The checks take the last pixel inside and the first ones outside.
    const QImage image =
        render(DrawingPrimitive::fill(RecipePaint::Tier2Block, RecipeRect{16, 0, widthLess(17), 25}), 100, 26);
    EXPECT_EQ(QColor(image.pixel(50, 10)).rgb(), colors.dataSelectionTier2Color().rgb());
    EXPECT_EQ(QColor(image.pixel(98, 24)).rgb(), colors.dataSelectionTier2Color().rgb());
    EXPECT_EQ(qAlpha(image.pixel(99, 10)), 0);  // the last column is left alone
    EXPECT_EQ(qAlpha(image.pixel(15, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 25)), 0);
    EXPECT_EQ(RecipeRenderer::shared().fillColor(RecipePaint::SeparatorDark).rgb(),
              colors.bevelSeparatorOverOutOfFocusDark().rgb());
    // Bevel is painted as a gradient and has no single colour; the renderer says so with an
    // invalid QColor, which callers can test for.
    EXPECT_FALSE(RecipeRenderer::shared().fillColor(RecipePaint::Bevel).isValid());
}

TEST(RecipeRendererTest, ARectWithoutAreaDrawsNothing)
{
    // The width resolves to 30 - 32 = -2. Drawn backwards from x 31 such a rect would reach column
    // 29, which the loop below includes.
    const QImage image =
        render(DrawingPrimitive::fill(RecipePaint::Tier3Block, RecipeRect{31, 0, widthLess(32), 25}), 30, 26);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, 5)), 0) << x;
}

TEST(RecipeRendererTest, ArtworkAtItsOpacityLeavesThePainterAsItWas)
{
    QImage image = transparentImage(40, 20);
    QPainter painter(&image);
    // A transform other than the identity shows whether the renderer restores the painter's state
    // or merely resets it.
    painter.translate(2, 3);
    const QTransform before = painter.worldTransform();
    // The opacity is given in thousandths: 800 is 0.8, which makes an alpha of 0.8 × 255 = 204
    // where the ink covers fully.
    RecipeRenderer::shared().render(
        painter, DrawingPrimitive::image(RecipeImage::DropAboveArrow, RecipeRect{0, 0, 30, 15}, 800), QSizeF(30, 15));
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_EQ(painter.opacity(), 1.0);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    // Painting is ended before the pixels are read.
    painter.end();
    // The shaft's middle is covered by the ink at 0.8; far corners are untouched.
    const QRgb shaft = image.pixel(2 + 10, 3 + 7);
    EXPECT_NEAR(qAlpha(shaft), 204, 2);
    // The 2 and 3 added to each point are the painter's translation; the rest is the place inside
    // the 30 by 15 artwork.
    EXPECT_EQ(qAlpha(image.pixel(2 + 1, 3 + 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2 + 29, 3 + 14)), 0);
}

} // namespace
