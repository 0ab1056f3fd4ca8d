// The task tree's decorations: the drop target markers and their places, the title-bar
// part, the bevel frame, the bottom bar's edge, the dragging frame both lists draw their
// drag images into, and the first-responder notch with its fading glow.
#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"
#include "mainwindow/tree/decorations/HVDataSelectionDropArtwork.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"
#include "mainwindow/tree/decorations/HVDataSelectionScrollFrameView.h"
#include "mainwindow/chrome/HVFirstResponderIndicatorView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/drag/HVTaskDraggingFrame.h"
#include "controls/drawing/RecipeRenderer.h"
#include "platform/NotificationCenter.h"
#include "support/EventLoopWaits.h"
#include "util/colours/HVColorManager.h"

#include <QScreen>
#include <QImage>
#include <QPainter>

#include <optional>

#include <gtest/gtest.h>

namespace {

using D = HVDataSelectionDecorations;
using Kind = DrawingPrimitive::Kind;

const HVColorManager& colors()
{
    return HVColorManager::sharedColorManager();
}

QImage renderView(QWidget& view, qreal ratio = 1)
{
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(TaskTreeDecorationsTest, DropTargetMarkersByLookTierAndSelection)
{
    struct Case
    {
        const char* name;
        bool merge;
        int tier;
        bool selected;
        QRectF patch;        // empty: no patch
        QColor patchColor;
        QString image;       // empty: nothing drawn
        QRectF imageRect;
    } const cases[] = {
        {"make subtask: the arrow", false, 2, true, {}, {}, HVDataSelectionDropArtwork::kArrow, {0, 0, 20, 31}},
        {"merge, tier 1, selected row", true, 1, true, {11, 16, 10, 9}, colors().dataSelectionTier1Color(),
         HVDataSelectionDropArtwork::kMergeTier1, {0, 0, 55, 28}},
        {"merge, tier 2, selected row", true, 2, true, {26, 16, 10, 9}, colors().dataSelectionTier2Color(),
         HVDataSelectionDropArtwork::kMergeTier2, {0, 0, 55, 28}},
        {"merge, tier 2, unselected row", true, 2, false, {26, 16, 10, 9}, colors().outOfFocusColor(),
         HVDataSelectionDropArtwork::kMergeTier2, {0, 0, 55, 28}},
        {"merge, tier 3: no patch", true, 3, true, {}, {}, HVDataSelectionDropArtwork::kMergeTier3, {0, 0, 55, 28}},
        {"merge, another tier: nothing", true, 4, true, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecipeList shapes = D::dropTarget(c.merge, c.tier, c.selected, colors());
        RecipeList expected;
        if (!c.patch.isEmpty())
            expected.fill(c.patchColor, c.patch);
        if (!c.image.isEmpty())
            expected.artworkImage(&HVDataSelectionDropArtwork::paint, c.image, c.imageRect, 900);
        EXPECT_EQ(shapes, expected) << describeRecipe(shapes).toStdString();
    }
}

TEST(TaskTreeDecorationsTest, TitlebarPartIsTheArrowsTopAtSevenTenths)
{
    // The whole arrow, its top at the part's top, clipped to the part's 20 × 8.
    const RecipeList shapes = D::dropTargetTitlebarPart();
    ASSERT_EQ(shapes.size(), 3);
    EXPECT_EQ(shapes[0].kind, Kind::Clip);
    EXPECT_EQ(shapes[0].rect.constant(), QRectF(0, 0, 20, 8));
    EXPECT_EQ(shapes[1].imageName, HVDataSelectionDropArtwork::kArrow);
    EXPECT_EQ(shapes[1].rect.constant(), QRectF(0, 0, 20, 31));
    EXPECT_DOUBLE_EQ(shapes[1].opacity(), 0.7);
    EXPECT_EQ(shapes[2].kind, Kind::EndClip);
    // In the 37-point header its bottom sits on the header's bottom edge, at x 25.
    EXPECT_EQ(D::dropTargetTitlebarOrigin(), QPointF(25, 29));
}

TEST(TaskTreeDecorationsTest, DropTargetOrigins)
{
    struct Case
    {
        int row;
        bool merge;
        int ancestorTiers;
        QPointF origin;
    } const cases[] = {
        {0, false, 0, {25, -8}}, {3, false, 1, {35, 70}}, {2, true, 0, {0, 44}},
        {2, true, 1, {0, 44}},   {5, true, 2, {4, 122}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::dropTargetOrigin(c.row, c.merge, c.ancestorTiers), c.origin)
            << "row " << c.row << (c.merge ? " merge" : " subtask") << " ta " << c.ancestorTiers;
}

TEST(TaskTreeDecorationsTest, BevelFrameLeavesTheHeaderClear)
{
    const RecipeList shapes = D::scrollViewFrame(QSizeF(300, 500), colors());
    ASSERT_EQ(shapes.size(), 7);
    // H = 463 painted below the top 37 points.
    EXPECT_EQ(shapes[0].rect.constant(), QRectF(0, 37, 300, 463));
    EXPECT_EQ(shapes[0].colour, colors().outOfFocusTint());
    EXPECT_EQ(shapes[1].kind, Kind::Gradient);
    EXPECT_EQ(shapes[1].rect.constant(), QRectF(294, 37, 5, 463));
    EXPECT_EQ(shapes[1].angle, 180);
    // Medium lines at the bottom and at the top of the painted part, light ones inside them,
    // the dark line down the right edge.
    EXPECT_EQ(shapes[2].rect.constant(), QRectF(0, 499, 298, 1));
    EXPECT_EQ(shapes[3].rect.constant(), QRectF(0, 37, 298, 1));
    EXPECT_EQ(shapes[4].rect.constant(), QRectF(0, 498, 297, 1));
    EXPECT_EQ(shapes[5].rect.constant(), QRectF(0, 38, 297, 1));
    EXPECT_EQ(shapes[6].rect.constant(), QRectF(299, 37, 1, 463));
    EXPECT_EQ(shapes[6].colour, colors().bevelSeparatorDark());
    for (const DrawingPrimitive& shape : shapes)
        EXPECT_GE(shape.rect.constant().top(), 37);
    EXPECT_TRUE(D::scrollViewFrame(QSizeF(300, 30), colors()).isEmpty()) << "no room below the header";

    const RecipeList edge = D::bottomBarEdge(QSizeF(300, 37), colors());
    ASSERT_EQ(edge.size(), 1);
    EXPECT_EQ(edge[0].rect.constant(), QRectF(299, 1, 1, 36));
    EXPECT_EQ(edge[0].colour, colors().bottomContentBorderSeparatorDark());
}

TEST(TaskTreeDecorationsTest, DraggingFrameOutlinesAllButTheTopPointRow)
{
    EXPECT_EQ(HVTaskDraggingFrame::frameRect(QSize(332, 28)), QRectF(0, 1, 332, 27));
    const QImage image = HVTaskDraggingFrame(QSize(40, 28)).image(2);
    ASSERT_EQ(image.size(), QSize(80, 56));
    const QRgb grey = HVTaskDraggingFrame::frameColor().rgba();
    EXPECT_EQ(qAlpha(image.pixel(10, 0)), 0) << "the top point row stays clear";
    EXPECT_EQ(image.pixel(10, 2), grey) << "top line";
    EXPECT_EQ(image.pixel(10, 55), grey) << "bottom line";
    EXPECT_EQ(image.pixel(0, 20), grey) << "left line";
    EXPECT_EQ(image.pixel(79, 20), grey) << "right line";
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0) << "clear inside";
}

TEST(TaskTreeDecorationsTest, MarkerViewsPaintTheirRecipesAtTwiceTheResolution)
{
    HVDataSelectionRowDropTargetView marker;
    EXPECT_EQ(marker.size(), QSize(55, 31));
    EXPECT_TRUE(marker.testAttribute(Qt::WA_TransparentForMouseEvents));
    marker.setMerge(true);
    marker.setDropTargetRowTier(2);
    marker.setDropTargetRowIsSelected(true);
    QImage picture = renderView(marker, 2);
    // The middle of the patch shows the tier colour through the marker's hole.
    EXPECT_EQ(QColor(picture.pixel(31 * 2, 20 * 2)).rgb(), colors().dataSelectionTier2Color().rgb());
    marker.setDropTargetRowIsSelected(false);
    picture = renderView(marker, 2);
    EXPECT_EQ(QColor(picture.pixel(31 * 2, 20 * 2)).rgb(), colors().outOfFocusColor().rgb());

    marker.setMerge(false);
    picture = renderView(marker);
    // The arrow at 0.9: partly transparent even where its ink is solid.
    int strongest = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 20; ++x)
            strongest = std::max(strongest, qAlpha(picture.pixel(x, y)));
    EXPECT_NEAR(strongest, 230, 2);
    EXPECT_EQ(qAlpha(picture.pixel(40, 15)), 0) << "nothing right of the arrow";
}

TEST(TaskTreeDecorationsTest, NotchColoursAndGlow)
{
    EXPECT_EQ(D::notchColors(true).dark, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(D::notchColors(true).medium, QColor::fromRgbF(0.89f, 0.89f, 0.89f));
    EXPECT_EQ(D::notchColors(false).dark, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(D::notchColors(false).medium, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    // A 9-point notch at the bottom edge of the 24 × 8 view.
    const RecipeList notch = D::notch(D::notchColors(true));
    ASSERT_EQ(notch.size(), 3);
    ASSERT_NE(notch[2].path, nullptr);
    EXPECT_EQ(notch[2].path->boundingRect(), QRectF(7.5, 4.2, 9, 3.8));
    EXPECT_DOUBLE_EQ(notch[0].lineWidth, 1.4);
    EXPECT_DOUBLE_EQ(notch[1].lineWidth, 1.2);

    EXPECT_DOUBLE_EQ(D::glowOpacity(0), 1);
    EXPECT_NEAR(D::glowOpacity(0.7), 0.5, 1e-9) << "half way at half time (ease in and out)";
    EXPECT_GT(D::glowOpacity(0.1), 0.98) << "eases in";
    EXPECT_LT(D::glowOpacity(1.3), 0.02) << "eases out";
    EXPECT_DOUBLE_EQ(D::glowOpacity(1.4), 0);
    EXPECT_TRUE(D::notchGlow(0).isEmpty());
}

TEST(TaskTreeDecorationsTest, IndicatorShowsForItsAreaWithOneGlow)
{
    QWidget window;
    window.resize(200, 100);
    auto* tree = new HVFirstResponderIndicatorView(1, &window);
    auto* sidebar = new HVFirstResponderIndicatorView(4, &window);
    QList<int> recorded;
    tree->setFocusRecorder([&recorded](int area) { recorded << area; });
    sidebar->setFocusRecorder([&recorded](int area) { recorded << area; });
    window.show();
    EXPECT_TRUE(tree->isHidden());
    EXPECT_TRUE(tree->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto focus = [](int area) {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                                 {{QStringLiteral("Sender"), area}});
    };
    focus(1);
    EXPECT_FALSE(tree->isHidden());
    EXPECT_TRUE(sidebar->isHidden());
    EXPECT_DOUBLE_EQ(tree->glowOpacity(), 1);
    tree->advanceGlow(700);
    EXPECT_NEAR(tree->glowOpacity(), 0.5, 0.01);
    focus(1);
    EXPECT_NEAR(tree->glowOpacity(), 0.5, 0.01) << "already showing: no second glow";
    tree->advanceGlow(700);
    EXPECT_DOUBLE_EQ(tree->glowOpacity(), 0);
    EXPECT_FALSE(tree->glowRunning());
    EXPECT_FALSE(tree->isHidden()) << "the notch stays after its glow";

    focus(4);
    EXPECT_TRUE(tree->isHidden());
    EXPECT_FALSE(sidebar->isHidden());
    EXPECT_DOUBLE_EQ(sidebar->glowOpacity(), 1);
    focus(1);
    EXPECT_DOUBLE_EQ(tree->glowOpacity(), 1) << "back again: a new glow";
    EXPECT_EQ(recorded, (QList<int>{1, 1, 4, 1}));

    // Inactive window: the lighter greys; full screen keeps the active ones.
    tree->didResignMainWindow(false);
    EXPECT_EQ(tree->colors(), D::notchColors(false));
    tree->didBecomeMainWindow();
    tree->didResignMainWindow(true);
    EXPECT_EQ(tree->colors(), D::notchColors(true));
}

namespace {

// A parent that fills itself with one colour and says so, as the main window's content view.
class FilledParent : public QWidget
{
public:
    explicit FilledParent(QColor colour) : m_colour(colour) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

QImage renderedOnMagenta(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta); // shows wherever nothing painted
    widget.render(&image);
    return image;
}

} // namespace

namespace {

// The notch with its glow at `opacity`, painted as the indicator paints it, over `under`.
QImage notchPicture(double opacity, QImage::Format format, QColor under)
{
    QImage image(D::kNotchSize.toSize(), format);
    image.fill(under);
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    RecipeRenderer::shared().render(painter, D::notchGlow(opacity), D::kNotchSize);
    RecipeRenderer::shared().render(painter, D::notch(D::notchColors(true)), D::kNotchSize);
    return image;
}

// What the window's pixels hold in `rect` (the offscreen platform's grab reads them).
QImage onScreen(QWidget& window, QRect rect)
{
    return window.screen()->grabWindow(window.winId(), rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// Two opacities of one shade paint the same pixels, millisecond by millisecond over the whole
// glow, on the targets of 8 bits a channel a window paints into (the shade those share) and on
// a deeper one (its own shade); a step the indicator leaves unpainted therefore changes nothing.
TEST(TaskTreeDecorationsTest, GlowOpacitiesOfOneShadePaintTheSamePixels)
{
    struct Case
    {
        QImage::Format format;
        bool deep;
        QColor under;
    };
    const Case cases[] = {
        {QImage::Format_RGB32, false, QColor::fromRgbF(0.84f, 0.84f, 0.84f)},
        {QImage::Format_ARGB32_Premultiplied, false, QColor(Qt::transparent)},
        {QImage::Format_ARGB32_Premultiplied, false, QColor::fromRgbF(0.84f, 0.84f, 0.84f)},
        {QImage::Format_RGBA64_Premultiplied, true, QColor::fromRgbF(0.84f, 0.84f, 0.84f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " under " << c.under.name(QColor::HexArgb).toStdString());
        std::optional<quint64> shade;
        QImage picture;
        for (int ms = 0; ms <= 1400; ++ms) {
            const double opacity = D::glowOpacity(ms / 1000.0);
            const quint64 next = HVFirstResponderIndicatorView::glowShade(opacity, c.deep);
            const QImage now = notchPicture(opacity, c.format, c.under);
            if (shade == next)
                ASSERT_EQ(now, picture) << "at " << ms << " ms";
            shade = next;
            picture = now;
        }
    }
}

// The indicator in a window: after each step of the glow the window's own pixels under the
// notch are those of a paint at the step's opacity, and the eased glow's last 0.4 s, most of
// it on a few faint shades, are painted far fewer times than they are stepped.
TEST(TaskTreeDecorationsTest, GlowStepsPaintOnlyChangedShadesAndTheScreenFollows)
{
    FilledParent window(QColor::fromRgbF(0.84f, 0.84f, 0.84f));
    window.resize(200, 100);
    auto* notch = new HVFirstResponderIndicatorView(1, &window);
    notch->move(40, 30);
    PaintCounter counter;
    notch->installEventFilter(&counter);
    window.show();
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return window.isVisible(); }));
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{QStringLiteral("Sender"), 1}});
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return counter.paints > 0; }));

    const auto screenMatches = [&](const char* when, int step) {
        const QImage screen = onScreen(window, notch->geometry());
        const QImage painted = notchPicture(notch->glowOpacity(), screen.format(), QColor::fromRgbF(0.84f, 0.84f, 0.84f));
        EXPECT_EQ(screen, painted) << when << ", step " << step << ", opacity " << notch->glowOpacity();
        return screen == painted;
    };
    int step = 0;
    int tailSteps = 0;
    int tailPaints = 0;
    while (notch->glowRunning()) {
        const bool tail = notch->glowOpacity() < 0.17;
        const int before = counter.paints;
        notch->advanceGlow(16);
        // The paint the step asked for, without the event loop's timers: the glow's own
        // animation would step it on by the test's time as well.
        QCoreApplication::sendPostedEvents();
        if (tail) {
            ++tailSteps;
            tailPaints += counter.paints - before;
        }
        if (!screenMatches("during the glow", ++step))
            return;
    }
    screenMatches("after the glow", step);
    EXPECT_GT(tailSteps, 15);
    EXPECT_LT(tailPaints * 2, tailSteps) << tailPaints << " paints over " << tailSteps << " steps";
}

// The frame kept composed over the window's fill paints, on its own, what the frame blended
// over that fill painted: at every size (the narrow one drawn without the picture, a wide one
// of several copies of the picture's body) and with a clear header; and only an opaque fill
// lets it say that it covers its rectangle.
TEST(TaskTreeDecorationsTest, ScrollFrameComposedOverTheWindowsFillShowsWhatItsBlendShowed)
{
    const QColor fill = HVColorManager::sharedColorManager().mainWindowBackgroundColor();
    struct Case
    {
        QSize size;
        int clearTop;
    };
    const std::vector<Case> cases = {
        {{300, 547}, 0}, {{135, 120}, 0}, {{6, 80}, 0}, {{700, 200}, 0}, {{300, 500}, 37},
    };
    for (const Case& c : cases) {
        FilledParent blended(fill);
        blended.resize(c.size);
        new HVDataSelectionScrollFrameView(c.clearTop, &blended);
        FilledParent composed(fill);
        composed.resize(c.size);
        auto* frame = new HVDataSelectionScrollFrameView(c.clearTop, &composed);
        frame->setUnderlay(fill);
        for (QWidget* parent : {&blended, &composed})
            parent->findChild<HVDataSelectionScrollFrameView*>()->resize(c.size);
        EXPECT_TRUE(frame->testAttribute(Qt::WA_OpaquePaintEvent));
        // Twice: the second paint copies the kept picture. The frame alone covers every pixel
        // the window's fill would have.
        const QImage expected = renderedOnMagenta(blended);
        for (int paint = 0; paint < 2; ++paint) {
            EXPECT_EQ(renderedOnMagenta(*frame), expected)
                << c.size.width() << "x" << c.size.height() << " clear top " << c.clearTop << " paint " << paint;
            EXPECT_EQ(renderedOnMagenta(composed), expected);
        }
    }
    HVDataSelectionScrollFrameView translucent(0);
    translucent.setUnderlay(QColor(255, 255, 255, 128));
    EXPECT_FALSE(translucent.testAttribute(Qt::WA_OpaquePaintEvent));
}
