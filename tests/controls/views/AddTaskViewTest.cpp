/*
 * Checks a hint made of an arrow and tilted labels, first by its geometry and then by its pixels.
 * The layouts are compared with a table of expected frames, texts and angles, and the arrows with
 * the stored artwork mirrored in one or both axes. The remaining tests render the view into
 * images, where the frames, measured up from the bottom edge, are converted by toWidget. The last
 * one compares what the view paints with a direct call to drawHint.
 */
#include "ControlsTestSupport.h"

#include "controls/views/HVAddTaskView.h"

#include <QPainter>

#include <memory>

namespace {

// What one layout should hold. A single angle serves all its labels, and texts lists them in the
// order of labels().
struct HintCase
{
    HVAddTaskView::Layout layout;
    QRectF arrow;
    QStringList texts;
    double angle;
};

TEST(HVAddTaskView, EachLayoutPlacesItsArrowAndLabelsAndStartsWithAnEmptyFrame)
{
    using L = HVAddTaskView::Layout;
    const HintCase cases[] = {
        {L::Left, QRectF(10, -1, 34, 40), {"Add task"}, 2},
        {L::Right, QRectF(50, 36, 34, 40), {"Add task"}, 1.5},
        {L::SelectTasks, QRectF(90, 36, 34, 40), {"Click here", "to show tasks"}, 1.5},
        {L::TopRight, QRectF(105, 39, 34, 40), {"Edit timings here"}, 1},
    };
    for (const HintCase& c : cases) {
        HVAddTaskView view(c.layout);
        EXPECT_EQ(view.size(), QSize(0, 0)) << "nothing shows until the caller sizes it";
        EXPECT_EQ(view.arrowFrame(), c.arrow);
        QStringList texts;
        for (const HVAddTaskView::Label& label : view.labels()) {
            texts.append(label.text);
            EXPECT_DOUBLE_EQ(label.angle, c.angle);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // The factory returns a pointer that the caller owns.
    std::unique_ptr<HVAddTaskView> left(HVAddTaskView::initLeft());
    EXPECT_EQ(left->labels().at(0).frame, QRectF(36, 27, 85, 32));
}

// The alpha of a pixel of `image` (which may have a device pixel ratio).
int alphaAt(const QImage& image, int x, int y)
{
    // x and y count the image's own pixels, not points.
    return qAlpha(image.pixel(x, y));
}

TEST(HVAddTaskView, MirroringTwiceTurnsTheArrowByHalfATurn)
{
    const QImage stored = HVAddTaskView::arrowArtwork(1.0);
    std::unique_ptr<HVAddTaskView> topRight(HVAddTaskView::initTopRight());
    std::unique_ptr<HVAddTaskView> right(HVAddTaskView::initRight());
    const QImage turned = topRight->arrowImage();
    const QImage mirrored = right->arrowImage();
    // Fatal on a mismatch, as the mirrored coordinates below are computed from the stored size.
    ASSERT_EQ(turned.size(), stored.size());
    const int w = stored.width();
    const int h = stored.height();
    int opaque = 0;
    for (int y = 0; y < h; y += 3) {
        for (int x = 0; x < w; x += 3) {
            // Top right is mirrored in both axes, which equals half a turn; right is mirrored from
            // side to side alone. Every third pixel in each direction is sampled.
            EXPECT_EQ(alphaAt(turned, w - 1 - x, h - 1 - y), alphaAt(stored, x, y));
            EXPECT_EQ(alphaAt(mirrored, w - 1 - x, y), alphaAt(stored, x, y));
            // Two fully transparent images would also match, so the solid pixels are counted as
            // proof that something was compared.
            opaque += alphaAt(stored, x, y) > 128;
        }
    }
    EXPECT_GT(opaque, 5) << "the artwork is not empty";
    EXPECT_GT(alphaAt(stored, 6, 33), 128) << "the stored arrow's head is at the lower left";
    EXPECT_EQ(alphaAt(stored, 30, 36), 0);
}

TEST(HVAddTaskView, TheLayoutStaysOnTheBottomEdgeAndTheLabelIsDrawn)
{
    HVAddTaskView view(HVAddTaskView::Layout::Left);
    view.resize(200, 100);
    // y counts upwards from the bottom edge: 100 - (-1) - 40 = 61.
    EXPECT_EQ(view.toWidget(QRectF(10, -1, 34, 40)), QRectF(10, 61, 34, 40));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill stays wherever the
    // hint paints nothing.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect label = view.toWidget(view.labels().at(0).frame).toRect();
    int dark = 0;
    // Both bounds are inclusive, as QRect::bottom() and right() lie inside the rectangle.
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 10) << "the handwritten label";
    EXPECT_EQ(image.pixelColor(190, 5), QColor(Qt::white));
}

// Each hint repaints from a kept picture of its figures alone: what it shows, at two heights
// (the figures move with the bottom edge), is what drawing it afresh gives, pixel for pixel,
// and nothing lies outside the figures' rectangle.
TEST(HVAddTaskView, TheKeptPictureHoldsTheWholeHint)
{
    using Layout = HVAddTaskView::Layout;
    for (const Layout layout : {Layout::Left, Layout::Right, Layout::SelectTasks, Layout::TopRight}) {
        HVAddTaskView view(layout);
        // The same view is resized, so at 301 a picture kept from height 120 has to follow the
        // bottom edge.
        for (const int height : {120, 301}) {
            SCOPED_TRACE(testing::Message() << "layout " << int(layout) << ", height " << height);
            view.resize(220, height);
            QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            view.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage afresh(view.size(), QImage::Format_ARGB32_Premultiplied);
            afresh.fill(Qt::transparent);
            QPainter painter(&afresh);
            view.drawHint(painter);
            // Painting must be finished before the image is compared.
            painter.end();
            EXPECT_EQ(shown, afresh);
            const QRect figures = view.figuresRect();
            int outside = 0;
            for (int y = 0; y < afresh.height(); ++y)
                for (int x = 0; x < afresh.width(); ++x)
                    outside += !figures.contains(x, y) && qAlpha(afresh.pixel(x, y)) != 0;
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace
