// The recipe renderer: symbolic lengths, the gradient angle rule, fills in the colour
// manager's colours and in a primitive's own, the artwork at its opacity, gradients of a
// primitive's own stops (linear and radial), clips, strokes, texts, recipes drawn from their
// bottom-left corner, and run-time lists that keep what their primitives refer to.

#include "controls/drawing/RecipeRenderer.h"

#include "util/colours/HVColorManager.h"
#include "util/text/TextAttributes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage transparentImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage render(const DrawingPrimitive& primitive, int w, int h)
{
    QImage image = transparentImage(w, h);
    QPainter painter(&image);
    RecipeRenderer::shared().render(painter, primitive, QSizeF(w, h));
    return image;
}

TEST(RecipeLengthTest, ResolvesAgainstTheBounds)
{
    const QSizeF bounds(400, 26);
    EXPECT_EQ(RecipeLength(15).resolve(bounds), 15);
    EXPECT_EQ(widthLess(16).resolve(bounds), 384);
    EXPECT_EQ(widthLess(17).resolve(bounds), 383);
    EXPECT_EQ(heightLess(1).resolve(bounds), 25);
    EXPECT_NE(widthLess(16), widthLess(17));
    const RecipeRect rect{widthLess(4), 0, 3, 25};
    EXPECT_EQ(rect.resolve(bounds), QRectF(396, 0, 3, 25));
    EXPECT_EQ(describeRect(RecipeRect{15, -3, widthLess(16), 1}).toStdString(), "(15, \u22123, W\u221216, 1)");
}

// The gradient line runs from the strongest stop, on the edge or corner against
// (cos a, sin a), to the opposite one.
TEST(RecipeRendererTest, GradientLineFollowsTheAngle)
{
    const QRectF r(10, 20, 40, 4);
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 90), QLineF(30, 20, 30, 24));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, -90), QLineF(30, 24, 30, 20));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 180), QLineF(50, 22, 10, 22));
    EXPECT_EQ(RecipeRenderer::gradientLine(r, 0), QLineF(10, 22, 50, 22));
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
        EXPECT_GT(qAlpha(image.pixel(c.strong)), qAlpha(image.pixel(c.weak)) + 10) << c.angle;
    }
    // Nothing outside the rect.
    const QImage strip =
        render(DrawingPrimitive::gradient(RecipePaint::Shadow, RecipeRect{5, 2, widthLess(10), 3}, 90), 30, 8);
    EXPECT_EQ(qAlpha(strip.pixel(4, 2)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(20, 5)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(20, 1)), 0);
    EXPECT_GT(qAlpha(strip.pixel(20, 2)), qAlpha(strip.pixel(20, 4)));
}

TEST(RecipeRendererTest, FillsInTheColourManagersColours)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QImage image =
        render(DrawingPrimitive::fill(RecipePaint::Tier2Block, RecipeRect{16, 0, widthLess(17), 25}), 100, 26);
    EXPECT_EQ(QColor(image.pixel(50, 10)).rgb(), colors.dataSelectionTier2Color().rgb());
    EXPECT_EQ(QColor(image.pixel(98, 24)).rgb(), colors.dataSelectionTier2Color().rgb());
    EXPECT_EQ(qAlpha(image.pixel(99, 10)), 0);  // the last column is left alone
    EXPECT_EQ(qAlpha(image.pixel(15, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 25)), 0);
    EXPECT_EQ(RecipeRenderer::shared().fillColor(RecipePaint::SeparatorDark).rgb(),
              colors.bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_FALSE(RecipeRenderer::shared().fillColor(RecipePaint::Bevel).isValid());
}

TEST(RecipeRendererTest, ARectWithoutAreaDrawsNothing)
{
    const QImage image =
        render(DrawingPrimitive::fill(RecipePaint::Tier3Block, RecipeRect{31, 0, widthLess(32), 25}), 30, 26);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, 5)), 0) << x;
}

TEST(RecipeRendererTest, ArtworkAtItsOpacityLeavesThePainterAsItWas)
{
    QImage image = transparentImage(40, 20);
    QPainter painter(&image);
    painter.translate(2, 3);
    const QTransform before = painter.worldTransform();
    RecipeRenderer::shared().render(
        painter, DrawingPrimitive::image(RecipeImage::DropAboveArrow, RecipeRect{0, 0, 30, 15}, 800), QSizeF(30, 15));
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_EQ(painter.opacity(), 1.0);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    // The shaft's middle is covered by the ink at 0.8; far corners are untouched.
    const QRgb shaft = image.pixel(2 + 10, 3 + 7);
    EXPECT_NEAR(qAlpha(shaft), 204, 2);
    EXPECT_EQ(qAlpha(image.pixel(2 + 1, 3 + 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2 + 29, 3 + 14)), 0);
}

const QGradientStop kRedToClear[] = {{0, QColor(255, 0, 0)}, {1, QColor(255, 0, 0, 0)}};

// A recipe drawn from its bottom-left corner turns over: its rects, and its angles with them.
TEST(RecipeRendererTest, ABottomLeftRecipeTurnsOver)
{
    const DrawingPrimitive bar = DrawingPrimitive::fill(QColor(0, 0, 255), RecipeRect{2, 0, 6, 2});
    QImage image = transparentImage(10, 20);
    QPainter painter(&image);
    RecipeRenderer::shared().render(painter, bar, QSizeF(10, 20), RecipeOrigin::BottomLeft);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(4, 19)), 255) << "y 0 is the bottom row";
    EXPECT_EQ(qAlpha(image.pixel(4, 18)), 255);
    EXPECT_EQ(qAlpha(image.pixel(4, 17)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 0)), 0);
    EXPECT_EQ(turnedOver(QRectF(2, 0, 6, 2), 20), QRectF(2, 18, 6, 2));

    // 90 in upward coordinates starts at the bottom edge.
    image = transparentImage(10, 20);
    painter.begin(&image);
    RecipeRenderer::shared().render(
        painter, DrawingPrimitive::gradient(RecipeStops(kRedToClear), RecipeRect{0, 0, 10, 20}, 90),
        QSizeF(10, 20), RecipeOrigin::BottomLeft);
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(5, 19)), 240);
    EXPECT_LT(qAlpha(image.pixel(5, 0)), 15);
}

TEST(RecipeRendererTest, OwnColoursAndStopsLinearAndRadial)
{
    const QImage linear =
        render(DrawingPrimitive::gradient(RecipeStops(kRedToClear), RecipeRect{0, 0, 20, 10}, 0), 20, 10);
    EXPECT_GT(qAlpha(linear.pixel(0, 5)), 240) << "strongest at the left edge";
    EXPECT_LT(qAlpha(linear.pixel(19, 5)), 15);
    EXPECT_EQ(qRed(linear.pixel(0, 5)), qAlpha(linear.pixel(0, 5)));

    const QImage radial =
        render(DrawingPrimitive::radialGradient(RecipeStops(kRedToClear), RecipeRect{0, 0, 20, 20}), 20, 20);
    EXPECT_GT(qAlpha(radial.pixel(10, 10)), 230) << "strongest at the centre";
    EXPECT_LT(qAlpha(radial.pixel(10, 0)), 20) << "clear at the edge";
    EXPECT_EQ(qAlpha(radial.pixel(0, 0)), 0) << "and beyond it";

    const QImage fill =
        render(DrawingPrimitive::fill(QColor(10, 200, 30), RecipeRect{0, 0, widthLess(5), 4}), 20, 4);
    EXPECT_EQ(fill.pixel(14, 2), QColor(10, 200, 30).rgba());
    EXPECT_EQ(qAlpha(fill.pixel(15, 2)), 0);

    const DrawingPrimitive stops =
        DrawingPrimitive::gradient(RecipeStops(kRedToClear), RecipeRect{0, 0, 1, 1}, 0);
    EXPECT_EQ(stops.colorAt(0.5), QColor::fromRgbF(1, 0, 0, 0.5f));
    EXPECT_EQ(stops.colorAt(2), QColor(255, 0, 0, 0));
}

// A clip holds what follows up to its end; one left open ends with the recipe, and the
// painter comes back as it was (pen, brush, font, clip, hints).
TEST(RecipeRendererTest, ClipsAndThePainterAfterwards)
{
    QImage image = transparentImage(20, 10);
    QPainter painter(&image);
    const QFont font = painter.font();
    const DrawingPrimitive recipe[] = {
        DrawingPrimitive::clip(RecipeRect{0, 0, 10, 10}),
        DrawingPrimitive::fill(QColor(255, 0, 0), RecipeRect{0, 0, 20, 5}),
        DrawingPrimitive::endClip(),
        DrawingPrimitive::fill(QColor(0, 0, 255), RecipeRect{0, 5, 20, 5}),
        DrawingPrimitive::clip(RecipeRect{0, 0, 5, 10}, 2).smoothed(),
        DrawingPrimitive::stroke(QColor(0, 255, 0), RecipeRect{1, 1, 18, 8}, 0, 2).smoothed(),
    };
    RecipeRenderer::shared().render(painter, DrawingRecipe(recipe), QSizeF(20, 10));
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    painter.end();
    EXPECT_EQ(image.pixel(5, 2), QColor(255, 0, 0).rgba());
    EXPECT_EQ(qAlpha(image.pixel(15, 2)), 0) << "outside the first clip";
    EXPECT_EQ(image.pixel(15, 7), QColor(0, 0, 255).rgba()) << "after its end";
    EXPECT_GT(qGreen(image.pixel(2, 1)), 100) << "the stroke inside the second clip";
    EXPECT_EQ(qGreen(image.pixel(17, 1)), 0) << "and not outside it";
}

TEST(RecipeRendererTest, ATextStandsOnItsPoint)
{
    TextAttributes attributes;
    QFont font = HVColorManager::uiFont(12);
    attributes.charFormat.setFont(font);
    attributes.charFormat.setForeground(QColor(0, 0, 0));
    const QString word = QStringLiteral("Wg");
    QImage image = transparentImage(40, 40);
    QPainter painter(&image);
    const QPen pen = painter.pen();
    RecipeRenderer::shared().render(painter, DrawingPrimitive::textAt(word, 2, 30, &attributes),
                                    QSizeF(40, 40));
    EXPECT_EQ(painter.pen(), pen);
    painter.end();
    // Ink within the line box that ends at y 30, none below it.
    int lowest = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                lowest = y;
    EXPECT_GT(lowest, 20);
    EXPECT_LT(lowest, 30);
}

// A run-time list keeps the stops, texts and paths its primitives refer to: a copy draws and
// compares as the original after the original is gone.
TEST(RecipeListTest, ACopyKeepsWhatItRefersTo)
{
    auto make = [] {
        RecipeList list;
        list.gradient(QGradientStops(std::begin(kRedToClear), std::end(kRedToClear)), QRectF(0, 0, 20, 10),
                      0);
        list.text(QStringLiteral("made at run time"), QPointF(1, 9), TextAttributes());
        return list;
    };
    std::optional<RecipeList> original = make();
    const RecipeList copy = *original;
    original.reset();
    EXPECT_EQ(copy, make()) << "the contents compare, not the addresses";
    EXPECT_EQ(copy.texts(), QStringList{QStringLiteral("made at run time")});
    EXPECT_EQ(copy[0].colorAt(0), QColor(255, 0, 0));
    QImage image = transparentImage(20, 10);
    QPainter painter(&image);
    RecipeRenderer::shared().render(painter, copy, QSizeF(20, 10));
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(0, 2)), 200);
}

} // namespace
