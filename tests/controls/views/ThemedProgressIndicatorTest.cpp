#include "controls/drawing/ThemedProgressDrawing.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "platform/AnimationTicks.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace ThemedProgress;

namespace {

TEST(ThemedProgressDrawing, ThemeColoursWithBlueForEveryOtherTheme)
{
    EXPECT_EQ(themeColors(2)[2], QColor::fromRgbF(0.46f, 0.742f, 0.404f));   // green
    EXPECT_EQ(themeColors(3)[0], QColor::fromRgbF(0.873f, 0.637f, 0.643f));  // red
    EXPECT_EQ(themeColors(6)[4], QColor::fromRgbF(0.936f, 0.883f, 0.604f));  // yellow
    EXPECT_EQ(themeColors(1), graphiteColors());
    for (int other : {0, 7, -1})
        EXPECT_EQ(themeColors(other)[2], QColor::fromRgbF(0.248f, 0.582f, 0.935f)) << other;
    EXPECT_EQ(inactiveColors()[3], QColor::fromRgbF(0.585f, 0.585f, 0.585f));
}

TEST(ThemedProgressDrawing, BarFillsTheFractionOfTheWidth)
{
    EXPECT_EQ(progressBarRect({200, 20}, 0.5, 0, 1), QRectF(1, 1, 100, 17));
    EXPECT_EQ(progressBarRect({201, 20}, 0.5, 0, 1), QRectF(1, 1, 101, 17)); // round half away from zero
    EXPECT_EQ(progressBarRect({200, 20}, 100, 0, 100), QRectF(1, 1, 200, 17));
    EXPECT_EQ(progressBarRect({200, 20}, 0, 0, 100).width(), 0);
}

TEST(ThemedProgressDrawing, EmptyRangeFillsNothing)
{
    EXPECT_EQ(progressBarRect({200, 20}, 5, 1, 1).width(), 0);
    EXPECT_EQ(progressBarRect({200, 20}, 5, 2, 1).width(), 0);
    EXPECT_EQ(progressBarRect({200, 20}, std::nan(""), 0, 1).width(), 0);
}

TEST(ThemedProgressDrawing, RiseIsLinearOverThreeTenthsOfASecond)
{
    EXPECT_DOUBLE_EQ(riseValue(0, 100, 0), 0);
    EXPECT_DOUBLE_EQ(riseValue(0, 100, 0.15), 50);
    EXPECT_DOUBLE_EQ(riseValue(20, 80, 0.1), 40);
    EXPECT_DOUBLE_EQ(riseValue(0, 100, 0.3), 100);
    EXPECT_DOUBLE_EQ(riseValue(0, 100, 5), 100);
}

TEST(ThemedProgressDrawing, StepsRunOneToThirtyFourAndAround)
{
    EXPECT_EQ(nextStep(0), 1);
    EXPECT_EQ(nextStep(1), 2);
    EXPECT_EQ(nextStep(33), 34);
    EXPECT_EQ(nextStep(34), 1);
    int step = 0;
    for (int i = 0; i < 34 * 3; ++i) {
        step = nextStep(step);
        ASSERT_GE(step, 1);
        ASSERT_LE(step, 34);
    }
    EXPECT_EQ(step, 34);
}

TEST(ThemedProgressDrawing, ParticlesMoveLeftOnePixelPerStep)
{
    const QRectF bar(1, 1, 100, 17); // round(100 / 34) + 2 = 5 particles
    const auto at3 = particles(bar, 3, 20);
    ASSERT_EQ(at3.size(), 5u);
    EXPECT_EQ(at3[0].oval, QRectF(-3, 2, 34, 15));
    EXPECT_EQ(at3[2].oval, QRectF(61, 2, 34, 15));
    EXPECT_EQ(at3[2].centre, QPointF(78, 10));
    EXPECT_DOUBLE_EQ(at3[2].radius, 12.72);
    EXPECT_EQ(particles(bar, 4, 20)[2].oval.x(), 60);
    EXPECT_TRUE(particles(QRectF(1, 1, 0, 17), 3, 20).empty());
}

TEST(ThemedProgressDrawing, StripesMoveRightOnePixelPerStep)
{
    const QRectF bar(1, 1, 200, 17); // round(200 / 34) + 2 = 8 stripes
    const auto at5 = stripes(bar, 5, 20);
    ASSERT_EQ(at5.size(), 8u);
    EXPECT_EQ(at5[0], QPolygonF({QPointF(-25, 0), QPointF(-8, 0), QPointF(9, 20), QPointF(-8, 20)}));
    EXPECT_EQ(at5[1][0], QPointF(8, 0));
    EXPECT_EQ(stripes(bar, 6, 20)[1][0], QPointF(9, 0));
}

class ThemedProgressIndicatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        indicator.resize(200, 20);
        indicator.riseAnimation()->setCurrentTime(300); // the first rise from 0, done
    }
    QColor pixel(int x, int y) { return indicator.grab().toImage().pixelColor(x, y); }
    ThemedProgressIndicator indicator;
};

TEST_F(ThemedProgressIndicatorTest, NewIndicatorIsAFullGreenBarWithAnEmptyLabel)
{
    EXPECT_EQ(indicator.doubleValue(), 100);
    EXPECT_EQ(indicator.internalDoubleValue(), 100);
    EXPECT_EQ(indicator.theme(), 2);
    EXPECT_EQ(indicator.statusLabel(), QString());
    EXPECT_FALSE(indicator.isIndeterminate());
    EXPECT_EQ(indicator.progressBarRect(), QRectF(1, 1, 200, 17));
}

TEST_F(ThemedProgressIndicatorTest, RaisingAnimatesAndLoweringShowsAtOnce)
{
    indicator.setDoubleValue(20);
    EXPECT_EQ(indicator.internalDoubleValue(), 20);
    indicator.setDoubleValue(80);
    EXPECT_EQ(indicator.doubleValue(), 80);
    EXPECT_EQ(indicator.internalDoubleValue(), 20);
    indicator.riseAnimation()->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(indicator.internalDoubleValue(), riseValue(20, 80, 0.15));
    indicator.riseAnimation()->setCurrentTime(300);
    EXPECT_EQ(indicator.internalDoubleValue(), 80);
    indicator.setIndeterminate(true);
    indicator.setDoubleValue(90);
    EXPECT_EQ(indicator.internalDoubleValue(), 90);
}

TEST_F(ThemedProgressIndicatorTest, RunningAnimationStepsEveryTwentyMillisecondsOnOneTimer)
{
    indicator.startAnimation();
    indicator.startAnimation();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_EQ(indicator.animationTimer().interval(), 20);
    for (int i = 0; i < 35; ++i)
        indicator.advanceAnimation();
    EXPECT_EQ(indicator.animationStep(), 1);
    indicator.stopAnimation();
    EXPECT_FALSE(indicator.isAnimating());
    EXPECT_FALSE(indicator.animationTimer().isActive());
}

TEST_F(ThemedProgressIndicatorTest, HalfValueFillsHalfTheWidthAndNothingAtZero)
{
    indicator.setMinValue(0);
    indicator.setMaxValue(1);
    indicator.setDoubleValue(0.5);
    EXPECT_EQ(indicator.progressBarRect(), QRectF(1, 1, 100, 17));
    // Inside the bar the theme's colour shows (inactive window: the inactive greys); right of
    // it only the track.
    const QColor inBar = pixel(50, 9);
    const QColor inTrack = pixel(150, 9);
    EXPECT_NE(inBar, inTrack);
    indicator.setDoubleValue(0);
    EXPECT_EQ(pixel(50, 9), inTrack);
}

TEST_F(ThemedProgressIndicatorTest, ActiveWindowShowsTheThemeColours)
{
    indicator.show();
    indicator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&indicator));
    const QColor green = pixel(50, 9);
    EXPECT_GT(green.green(), green.red() + 30);
    indicator.setTheme(3);
    const QColor red = pixel(50, 9);
    EXPECT_GT(red.red(), red.green() + 30);
    indicator.setTheme(0);
    const QColor blue = pixel(50, 9);
    EXPECT_GT(blue.blue(), blue.red() + 30);
}

TEST_F(ThemedProgressIndicatorTest, CrispAtTwiceThePixels)
{
    indicator.setMinValue(0);
    indicator.setMaxValue(1);
    indicator.setDoubleValue(0.5);
    QImage doubled(400, 40, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2.0);
    doubled.fill(Qt::white);
    indicator.render(&doubled);
    // The bar ends at x = 101 points: device pixels 200 and 204 fall on either side of it.
    const QColor inBar = doubled.pixelColor(180, 18);
    const QColor inTrack = doubled.pixelColor(220, 18);
    EXPECT_NE(inBar, inTrack);
    EXPECT_EQ(doubled.pixelColor(190, 18), inBar);
}

TEST_F(ThemedProgressIndicatorTest, StoppingClearsTheStripesAtTheNextRedraw)
{
    indicator.setIndeterminate(true);
    const QImage still = indicator.grab().toImage();
    indicator.startAnimation();
    indicator.advanceAnimation();
    const QImage striped = indicator.grab().toImage();
    EXPECT_NE(still, striped);
    indicator.stopAnimation();
    EXPECT_EQ(indicator.grab().toImage(), still);
}

// While other animations run, a step that falls due waits for the animation timer's next
// tick (its repaint joins that tick's frame): one step a tick, in order, none lost; alone,
// a step shows at once and the timer drives the steps.
TEST_F(ThemedProgressIndicatorTest, StepsDueWhileAnimationsRunShowAtTheNextTicks)
{
    AnimationTicks::install();
    const auto waitFor = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); };
    ASSERT_TRUE(waitFor([] { return !AnimationTicks::running(); }));

    ThemedProgressIndicator alone;
    alone.riseAnimation()->setCurrentTime(300);
    alone.startAnimation();
    ASSERT_TRUE(waitFor([&alone] { return alone.animationStep() >= 2; }));
    alone.stopAnimation();
    ASSERT_TRUE(waitFor([] { return !AnimationTicks::running(); }));

    indicator.stepFallsDue();
    EXPECT_EQ(indicator.animationStep(), 1);
    EXPECT_EQ(indicator.waitingSteps(), 0);

    QVariantAnimation other;
    other.setDuration(60000);
    other.setStartValue(0.0);
    other.setEndValue(1.0);
    other.start();
    ASSERT_TRUE(waitFor([] { return AnimationTicks::running(); }));
    indicator.stepFallsDue();
    EXPECT_EQ(indicator.animationStep(), 1);
    EXPECT_EQ(indicator.waitingSteps(), 1);
    ASSERT_TRUE(waitFor([this] { return indicator.animationStep() != 1; }));
    EXPECT_EQ(indicator.animationStep(), 2);
    EXPECT_EQ(indicator.waitingSteps(), 0);

    // Two due before a tick (a late one): shown one a tick.
    indicator.stepFallsDue();
    indicator.stepFallsDue();
    EXPECT_EQ(indicator.waitingSteps(), 2);
    ASSERT_TRUE(waitFor([this] { return indicator.animationStep() != 2; }));
    EXPECT_EQ(indicator.animationStep(), 3);
    ASSERT_TRUE(waitFor([this] { return indicator.waitingSteps() == 0; }));
    EXPECT_EQ(indicator.animationStep(), 4);

    // Stopping lets a waiting step go.
    indicator.startAnimation();
    indicator.stepFallsDue();
    indicator.stopAnimation();
    EXPECT_EQ(indicator.waitingSteps(), 0);
    indicator.stepFallsDue();
    // The other animation ends before the tick: the step shows as the timer stops.
    other.stop();
    ASSERT_TRUE(waitFor([] { return !AnimationTicks::running(); }));
    EXPECT_EQ(indicator.waitingSteps(), 0);
    EXPECT_EQ(indicator.animationStep(), 5);
}

// The track and the bar come from a kept layer (the bar painted anew over a kept track, as
// during a rise); every state a run goes through (and back)
// paints what a direct paint of that state paints, at one and two device pixels a point,
// over a clear background and (to the rounding of a level or two) over an opaque one.
TEST_F(ThemedProgressIndicatorTest, KeptLayerPaintsWhatADirectPaintPaints)
{
    struct Case
    {
        const char* name;
        std::function<void(ThemedProgressIndicator&)> change;
    };
    const std::vector<Case> cases = {
        {"full bar", [](ThemedProgressIndicator&) {}},
        {"half bar", [](ThemedProgressIndicator& p) {
             p.setMinValue(0);
             p.setMaxValue(1);
             p.setDoubleValue(0.5);
         }},
        {"empty bar", [](ThemedProgressIndicator& p) { p.setDoubleValue(0); }},
        {"risen again", [](ThemedProgressIndicator& p) {
             p.setDoubleValue(0.75);
             p.riseAnimation()->setCurrentTime(300);
         }},
        // A new bar over the kept track at each step of a rise.
        {"rising", [](ThemedProgressIndicator& p) {
             p.setDoubleValue(0);
             p.setDoubleValue(1);
             p.riseAnimation()->setCurrentTime(120);
         }},
        {"rising further", [](ThemedProgressIndicator& p) { p.riseAnimation()->setCurrentTime(200); }},
        {"particles", [](ThemedProgressIndicator& p) {
             p.startAnimation();
             p.advanceAnimation();
         }},
        {"particles, a later step", [](ThemedProgressIndicator& p) {
             for (int i = 0; i < 7; ++i)
                 p.advanceAnimation();
         }},
        {"red theme", [](ThemedProgressIndicator& p) { p.setTheme(3); }},
        {"stripes", [](ThemedProgressIndicator& p) {
             p.setIndeterminate(true);
             p.setDoubleValue(1);
             p.advanceAnimation();
         }},
        {"a spinner's size", [](ThemedProgressIndicator& p) { p.resize(16, 16); }},
        {"with a label", [](ThemedProgressIndicator& p) {
             p.resize(200, 24);
             p.setStatusLabel(QStringLiteral("Connected"));
         }},
        {"stopped", [](ThemedProgressIndicator& p) { p.stopAnimation(); }},
    };
    ThemedProgressIndicator direct;
    direct.setLayerKept(false);
    const auto paintOf = [](ThemedProgressIndicator& p, qreal dpr, const QColor& background) {
        QImage image((QSizeF(p.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(background);
        p.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    for (const Case& c : cases) {
        c.change(indicator);
        // The direct indicator is put in the same state afresh.
        direct.resize(indicator.size());
        direct.setIndeterminate(indicator.isIndeterminate());
        direct.setMinValue(indicator.minValue());
        direct.setMaxValue(indicator.maxValue());
        direct.setDoubleValue(indicator.internalDoubleValue());
        direct.riseAnimation()->setCurrentTime(300);
        direct.setTheme(indicator.theme());
        direct.setStatusLabel(indicator.statusLabel());
        if (indicator.isAnimating())
            direct.startAnimation();
        else
            direct.stopAnimation();
        while (direct.animationStep() != indicator.animationStep())
            direct.advanceAnimation();
        for (const qreal dpr : {1.0, 2.0})
            for (const QColor& background : {QColor(Qt::white), QColor(Qt::transparent)}) {
                const QImage kept = paintOf(indicator, dpr, background);
                const QImage painted = paintOf(direct, dpr, background);
                ASSERT_EQ(kept.size(), painted.size());
                int largest = 0;
                int differing = 0;
                for (int y = 0; y < kept.height(); ++y)
                    for (int x = 0; x < kept.width(); ++x) {
                        const QRgb a = kept.pixel(x, y);
                        const QRgb b = painted.pixel(x, y);
                        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                        largest = std::max(largest, d);
                        differing += d > 0;
                    }
                // Over a clear background the picture is the same; over an opaque one the
                // layer's translucent edges blend in one step instead of several, which may
                // round a level or two differently.
                EXPECT_LE(largest, background.alpha() == 0 ? 0 : 2)
                    << c.name << " at " << dpr << " over " << qPrintable(background.name(QColor::HexArgb)) << ": "
                    << differing << " pixels differ";
            }
    }
}

} // namespace

namespace {

QImage renderedAt(ThemedProgressIndicator& p, qreal dpr)
{
    QImage image((QSizeF(p.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    p.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A chart's spinner: 16 points, striped, made anew and rising from 0 at each switch.
void makeSpinner(ThemedProgressIndicator& p, int theme)
{
    p.resize(16, 16);
    p.setIndeterminate(true);
    p.setTheme(theme);
    p.startAnimation();
}

} // namespace

// The layers are kept for every indicator: a new spinner rising through the bars an earlier
// one rose through paints none of its own, and still shows at each step what a direct paint
// of its state shows; one whose picture differs (another theme, size or pixel ratio) gets
// layers of its own.
TEST(ThemedProgressIndicatorLayers, ANewIndicatorTakesTheLayersAnotherPainted)
{
    const std::vector<int> riseMs = {0, 40, 100, 160, 220, 300};
    ThemedProgressIndicator first;
    makeSpinner(first, 2);
    for (const int ms : riseMs) {
        first.riseAnimation()->setCurrentTime(ms);
        first.advanceAnimation();
        for (const qreal dpr : {1.0, 2.0})
            renderedAt(first, dpr);
    }
    struct Case
    {
        const char* name;
        int theme;
        QSize size;
        qreal dpr;
        bool shares;
    };
    const std::vector<Case> cases = {
        {"the same spinner again", 2, {16, 16}, 1.0, true},
        {"at twice the pixels", 2, {16, 16}, 2.0, true},
        {"another theme", 3, {16, 16}, 1.0, false},
        {"another size", 2, {18, 16}, 1.0, false},
    };
    for (const Case& c : cases) {
        ThemedProgressIndicator next;
        makeSpinner(next, c.theme);
        next.resize(c.size);
        ThemedProgressIndicator direct;
        direct.setLayerKept(false);
        makeSpinner(direct, c.theme);
        direct.resize(c.size);
        const int before = ThemedProgressIndicator::paintedLayers();
        for (const int ms : riseMs) {
            next.riseAnimation()->setCurrentTime(ms);
            next.advanceAnimation();
            direct.riseAnimation()->setCurrentTime(ms);
            direct.advanceAnimation();
            ASSERT_EQ(next.progressBarRect(), direct.progressBarRect());
            EXPECT_EQ(renderedAt(next, c.dpr), renderedAt(direct, c.dpr)) << c.name << " at " << ms << " ms";
        }
        const int painted = ThemedProgressIndicator::paintedLayers() - before;
        if (c.shares)
            EXPECT_EQ(painted, 0) << c.name;
        else
            EXPECT_GT(painted, 0) << c.name;
    }
}
