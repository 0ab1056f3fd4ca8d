/*
 * Paints small widgets into images and checks chosen pixels, and opens real windows for the drag
 * label and the sheet. Widgets are drawn by render(), or by QWidget::render with the same flag
 * where a region or a background matters, so alpha 0 on a clear image means a pixel left unpainted
 * or cleared. The drag label's picture comes from image(), and the insets checked in its layout
 * test (27, 18 and 6) return in the tests that measure its text. The label window's test sets a
 * compositing override shared with other tests and takes it back at its end.
 */
#include "controls/drawing/DottedLine.h"
#include "controls/views/HVClearView.h"
#include "controls/views/HVDashedContainerView.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "controls/drawing/HVDottedSeparationLineHorizontal.h"
#include "controls/drawing/HVDottedSeparationLineVertical.h"
#include "controls/drag/HVDragMousePointerView.h"
#include "controls/drag/HVDragPointerLabel.h"
#include "controls/drawing/HVSeparationLine.h"
#include "controls/popover/HVSheetWindow.h"
#include "controls/drawing/Compositing.h"
#include "util/colours/HVColorManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// DrawChildren without DrawWindowBackground keeps the default window background out of the image;
// with it, the checks for alpha 0 would fail. The empty region stands for the whole widget.
QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(DottedLine, DotsEveryThreePixels)
{
    // An offset has to be less than the length: 9 is a dot in a length of 10 but not in one of 9.
    EXPECT_EQ(DottedLine::dotOffsets(10), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(DottedLine::dotOffsets(9), (std::vector<int>{0, 3, 6}));
    EXPECT_TRUE(DottedLine::dotOffsets(0).empty());
}

TEST(SmallViews, HorizontalDottedLineDrawsDarkAboveLight)
{
    HVDottedSeparationLineHorizontal line;
    line.resize(10, 2);
    const QImage image = render(line);
    EXPECT_EQ(image.pixelColor(3, 0), DottedLine::darkColor());
    EXPECT_EQ(image.pixelColor(3, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(9, 0), DottedLine::darkColor());
    EXPECT_EQ(image.pixelColor(4, 0).alpha(), 0);
}

TEST(SmallViews, VerticalDottedLineDrawsLightBelowDark)
{
    HVDottedSeparationLineVertical line;
    line.resize(1, 9);
    const QImage image = render(line);
    // The pattern is anchored at the bottom: in a height of 9, row 8 is light, row 7 dark, row 6 a
    // gap, and row 5 starts the next group of three.
    EXPECT_EQ(image.pixelColor(0, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 7), DottedLine::darkColor());
    EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 6).alpha(), 0);
}

TEST(SmallViews, SeparationLineFadesAtBothEnds)
{
    HVSeparationLine line;
    line.resize(100, 1);
    const QImage image = render(line);
    // The middle is compared with the end rather than with a fixed alpha, so the line's colour may
    // change as long as the fade stays.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 30);
    EXPECT_GT(image.pixelColor(50, 0).alpha(), image.pixelColor(0, 0).alpha());
}

TEST(SmallViews, DashedContainerWithoutBackgroundDrawsOnlyItsOutline)
{
    HVDashedContainerView box;
    box.resize(60, 40);
    QImage image = render(box);
    EXPECT_EQ(image.pixelColor(30, 20).alpha(), 0);
    // Along the top edge the dashes leave gaps: about 3 of every 5 pixels are drawn.
    int drawn = 0;
    // The 40 pixels sampled stay 10 clear of the corners. Three fifths of them is 24, and the
    // bounds leave 8 on either side for where the dashes start and how their ends are smoothed; a
    // solid edge would give 40.
    for (int x = 10; x < 50; ++x)
        drawn += image.pixelColor(x, 0).alpha() > 100 ? 1 : 0;
    EXPECT_GT(drawn, 16);
    EXPECT_LT(drawn, 32);
    // The same box is painted again, so the colour has to take effect on a widget that was already
    // drawn without one.
    box.setBackgroundColor(Qt::red);
    image = render(box);
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
}

// The overlay leaves out a paint of the content inside its untouched rectangle (a chart's
// sweep step repaints the pie alone): that is right only while no pixel of the overlay
// lies there, at any size, and while a paint that meets the frame still draws it.
TEST(SmallViews, TheDataDisplayOverlayPaintsNothingInsideItsUntouchedRectangle)
{
    for (const QSize size : {QSize(60, 60), QSize(300, 200), QSize(641, 457), QSize(1000, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        HVDataDisplayOverlayView overlay;
        overlay.resize(size);
        const QImage whole = render(overlay);
        const QRectF untouched = HVDataDisplayOverlayView::untouchedRect(QSizeF(size));
        int paintedOutside = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // A pixel counts as inside when its whole square lies in the rectangle. One cut by
                // a fractional edge counts as outside, where paint is allowed.
                const bool inside = untouched.contains(QRectF(x, y, 1, 1));
                if (inside)
                    ASSERT_EQ(qAlpha(whole.pixel(x, y)), 0) << "at " << x << ", " << y;
                else if (qAlpha(whole.pixel(x, y)) != 0)
                    ++paintedOutside;
            }
        }
        // Guards against an empty pass: an overlay that painted nothing at all would meet every
        // check inside the rectangle.
        EXPECT_GT(paintedOutside, 0);
        // A paint of a part inside leaves the image as it was; one of a part that meets the
        // frame draws the frame there.
        QImage part(size, QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::transparent);
        // The rectangle may have fractional edges, and toRect() rounds them to the whole pixels a
        // region needs.
        overlay.render(&part, QPoint(), QRegion(untouched.toRect()), QWidget::DrawChildren);
        QImage blank(size, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        EXPECT_EQ(part, blank);
        // Rendering puts the region's top left at the target offset, so a region starting at (0,
        // 0) lands on the same coordinates as in the whole image and the two copies can be
        // compared.
        const QRect corner(0, 0, 25, 25);
        part.fill(Qt::transparent);
        overlay.render(&part, QPoint(), QRegion(corner), QWidget::DrawChildren);
        EXPECT_EQ(part.copy(corner), whole.copy(corner));
    }
}

// The mask (one stroke of one colour) is copied from a picture kept of it, in the parts of
// the bands along the edges that the repainted region reaches: whole or in parts, at one
// and two device pixels a point, over a background and over a clear one, the pixels are
// those of the stroke itself.
TEST(SmallViews, TheOverlaysKeptMaskPaintsWhatItsStrokePaints)
{
    for (const QSize size : {QSize(300, 200), QSize(455, 597)}) {
        HVDataDisplayOverlayView overlay;
        overlay.resize(size);
        // Two rectangles that don't touch, so rectCount() is 2. At 300 x 200 the second is (240,
        // 100) with size 50 x 70: it ends 10 short of the right edge and 30 short of the bottom.
        // The first starts at (0, 0), which keeps the painted parts in place in the image.
        const QRegion parts = QRegion(0, 0, 40, 30) + QRegion(size.width() - 60, 100, 50, size.height() - 130);
        for (const qreal ratio : {1.0, 2.0})
            for (const QRegion& region : {QRegion(QRect(QPoint(), size)), parts})
                for (const bool opaque : {true, false}) {
                    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", ratio " << ratio
                                                    << (region.rectCount() > 1 ? ", in parts" : ", whole")
                                                    << (opaque ? ", over a background" : ", over nothing"));
                    // The image is sized in device pixels, 600 x 400 for 300 x 200 at ratio 2,
                    // while the ratio set on it lets the overlay go on painting in points. The
                    // opaque background differs from pixel to pixel, so a wrong blend or a shifted
                    // copy shows.
                    QImage background(size * ratio, QImage::Format_ARGB32_Premultiplied);
                    background.setDevicePixelRatio(ratio);
                    background.fill(Qt::transparent);
                    if (opaque)
                        for (int y = 0; y < background.height(); ++y)
                            for (int x = 0; x < background.width(); ++x)
                                background.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x + y) % 256));
                    const auto painted = [&](bool kept) {
                        // Switches the one overlay between stroking the mask and using the kept
                        // picture. Each paint starts from a fresh copy of the background, since a
                        // second paint over the first would blend the mask twice.
                        overlay.setMaskKept(kept);
                        QImage image = background.copy();
                        overlay.render(&image, QPoint(), region, QWidget::DrawChildren);
                        return image;
                    };
                    const QImage direct = painted(false);
                    // Painted twice with the picture kept: the first paint may have to make the
                    // picture, the second can reuse it, and both have to equal the stroke.
                    EXPECT_TRUE(painted(true) == direct);
                    EXPECT_TRUE(painted(true) == direct) << "again, from the picture";
                    // Without this, a mask that drew nothing in the region would pass the
                    // comparisons above.
                    EXPECT_FALSE(direct == background) << "the mask shows";
                }
    }
}

TEST(SmallViews, ClearViewMakesItsAreaTransparent)
{
    QWidget parent;
    parent.resize(20, 20);
    // The parent fills itself first and the child is painted after it, so alpha 0 in the child's
    // area means the child erased what was already there. The child covers 5 to 14 both ways: (10,
    // 10) is in it, (2, 2) is not.
    parent.setAutoFillBackground(true);
    auto* clear = new HVClearView(&parent);
    clear->setGeometry(5, 5, 10, 10);
    const QImage image = render(parent);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 255);
}

TEST(SmallViews, DragLabelLayout)
{
    const QSize size(99, 40);
    // The box from (21, 3) to (96, 22) measured from the bottom.
    EXPECT_EQ(HVDragMousePointerView::boxRect(size), QRectF(21, 18, 75, 19));
    // The hand begins one pixel left of the image.
    EXPECT_EQ(HVDragMousePointerView::handRect(size).topLeft(), QPointF(-1, 14));
    // Text starts 6 inside the box's left edge (21 + 6) and ends 6 above the image's bottom (40 -
    // 6), which is 3 above the box's bottom at 37.
    EXPECT_EQ(HVDragMousePointerView::textRect(size).left(), 27);
    EXPECT_EQ(HVDragMousePointerView::textRect(size).bottom(), 34);
    const QImage image = HVDragMousePointerView(size, QStringLiteral("Write report")).image();
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.pixelColor(95, 2).alpha(), 0);   // above the box
    EXPECT_GT(image.pixelColor(90, 25).alpha(), 150); // inside the box
    EXPECT_EQ(image.pixelColor(90, 25).red(), image.pixelColor(90, 25).blue());
    // Crisp at twice the pixels.
    const QImage doubled = HVDragMousePointerView(size, QStringLiteral("Write report")).image(2.0);
    // Twice 99 x 40. The point (180, 50) is (90, 25) doubled, the spot inside the box checked
    // above.
    EXPECT_EQ(doubled.size(), QSize(198, 80));
    EXPECT_GT(doubled.pixelColor(180, 50).alpha(), 150);
}

TEST(SmallViews, ALineBreakInADragLabelGivesTwoLines)
{
    // Light text pixels in the band of the upper line (above the last line) only when the
    // label has two lines.
    const struct
    {
        const char* label;
        QSize size;
        bool upperLine;
    } cases[] = {{"Make subtask\n(Press Ctrl to merge)", QSize(123, 52), true},
                 {"Make subtask", QSize(99, 40), false},
                 {"Merge tasks", QSize(92, 40), false}};
    for (const auto& c : cases) {
        const QImage image = HVDragMousePointerView(c.size, QString::fromUtf8(c.label)).image();
        // Has to be the font the label is drawn with, or the band computed from it would miss the
        // line.
        const QFontMetricsF metrics(HVColorManager::sharedColorManager().mousePointerLabelFontAttrs().font());
        // The last line ends 6 above the bottom. With a font height of 15, say, a 52 high label
        // has its last line from 31 down, and rows 0 to 29 are searched.
        const int lastLineTop = int(c.size.height() - 6 - metrics.height());
        int light = 0;
        // Columns start at the text's left edge, 27, and stop before the box's right edge, which
        // lies 3 inside the image. The alpha and lightness limits leave out clear pixels and the
        // darker box.
        for (int y = 0; y < lastLineTop - 1; ++y)
            for (int x = 27; x < c.size.width() - 4; ++x)
                if (image.pixelColor(x, y).alpha() > 150 && image.pixelColor(x, y).lightness() > 170)
                    ++light;
        EXPECT_EQ(light > 0, c.upperLine) << c.label;
    }
}

TEST(DragPointerLabel, GrowsToFitItsLinesInThisDesktopsFont)
{
    const QFontMetricsF metrics(HVColorManager::sharedColorManager().mousePointerLabelFontAttrs().font());
    const struct
    {
        QString text;
        QSize size;
    } cases[] = {{QStringLiteral("Make subtask\n(Press Ctrl to merge)"), QSize(123, 52)},
                 {QStringLiteral("Make subtask"), QSize(99, 40)},
                 {QStringLiteral("Merge tasks"), QSize(92, 40)},
                 {QStringLiteral("M"), QSize(200, 90)}, // never smaller than asked
                 {QStringLiteral("Make subtask\nwith a second line far longer than the first"), QSize(123, 52)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The size passed in is a minimum: a wider font or a longer line makes the result larger.
        const QSize size = HVDragPointerLabel::sizeFor(c.text, c.size);
        EXPECT_GE(size.width(), c.size.width());
        EXPECT_GE(size.height(), c.size.height());
        const QStringList lines = c.text.split(QLatin1Char('\n'));
        // Each line needs the 27 before it and 6 after it: an advance of 60.5 asks for 93.5, so a
        // width of at least 94. The 0.001 allows for floating point error.
        for (const QString& line : lines)
            EXPECT_LE(27 + metrics.horizontalAdvance(line) + 6, size.width() + 0.001);
        // The lines stand inside the box, below its top (18).
        EXPECT_GE(HVDragMousePointerView::textRect(size).bottom() - lines.size() * metrics.lineSpacing(), 18.0);
    }
}

TEST(DragPointerLabel, AWindowOfItsOwnThatTakesNoInputAndFollowsThePointer)
{
    // Forces the path without compositing whatever desktop runs the test, so the mask can be
    // checked.
    Compositing::setOverrideForTesting(false);
    HVDragPointerLabel label;
    // The window is made by the first show(), so until then the pointer is null.
    EXPECT_EQ(label.window(), nullptr);
    EXPECT_FALSE(label.isShown());
    label.show(QStringLiteral("Merge tasks"), QSize(92, 40), QPoint(300, 200), 1.0);
    ASSERT_NE(label.window(), nullptr);
    QLabel* window = label.window();
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(label.isShown());
    EXPECT_EQ(label.text(), QStringLiteral("Merge tasks"));
    // The hot spot, not the window's corner, lies on the pointer. It is (15, 15), as the second
    // position shows: (320, 210) gives (305, 195).
    EXPECT_EQ(window->pos(), QPoint(300, 200) - HVDragPointerLabel::kHotSpot);
    EXPECT_EQ(window->size(), HVDragPointerLabel::sizeFor(QStringLiteral("Merge tasks"), QSize(92, 40)));
    // Without compositing, the window takes the label's shape: the box is in, the corner
    // above it is out.
    EXPECT_TRUE(window->mask().contains(QPoint(60, 30)));
    EXPECT_FALSE(window->mask().contains(QPoint(window->width() - 1, 0)));
    // It moves with the pointer in the same window, and an empty text hides it.
    label.show(QStringLiteral("Make subtask"), QSize(99, 40), QPoint(320, 210), 1.0);
    EXPECT_EQ(label.window(), window);
    EXPECT_EQ(window->pos(), QPoint(305, 195));
    EXPECT_EQ(label.text(), QStringLiteral("Make subtask"));
    label.show(QString(), QSize(99, 40), QPoint(320, 210), 1.0);
    EXPECT_FALSE(label.isShown());
    EXPECT_EQ(label.text(), QString());
    // The override outlasts the label, so it is removed here for the tests that follow.
    Compositing::setOverrideForTesting(std::nullopt);
}

TEST(SmallViews, FramelessSheetIsWindowModalAndTakesTyping)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Declared after its owner, the sheet is destroyed first and leaves the owner's list of
    // children. In the other order the owner would try to delete an object on the stack.
    HVSheetWindow sheet(&owner, true);
    auto* field = new QLineEdit(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(field);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet.windowFlags().testFlag(Qt::FramelessWindowHint));
    sheet.show();
    sheet.activateWindow();
    // The field gets the keyboard focus once its window is active, so this wait comes before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

} // namespace
