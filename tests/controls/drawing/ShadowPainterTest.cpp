// Soft shadows keep their last blurred images per thread: a shadow painted after another must
// come out exactly as it does on a thread that never painted one, whatever the two share.

#include "controls/drawing/ShadowPainter.h"

#include <QImage>
#include <QPainter>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Holds the arguments of one paintShadow call plus the painter's world transform. It is a plain
// value, so a test case copies a base shadow and changes one field to show what that field alone
// does.
struct Shadow
{
    QPainterPath shape;
    QPointF offset;
    double blur = 3;
    QColor color = Qt::black;
    double strokeWidth = 0;
    QTransform world;
};

Shadow shadowOf(const QPainterPath& shape, QPointF offset, double blur = 3, const QColor& color = Qt::black)
{
    Shadow shadow;
    shadow.shape = shape;
    shadow.offset = offset;
    shadow.blur = blur;
    shadow.color = color;
    return shadow;
}

// Paints on the calling thread, so whatever the painter kept from earlier shadows on that thread
// is in play. Each call starts from a transparent image, which leaves the shadow as the sole
// source of pixels.
QImage painted(const Shadow& shadow)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setWorldTransform(shadow.world);
    ShadowPainter::paintShadow(painter, shadow.shape, shadow.offset, shadow.blur, shadow.color, shadow.strokeWidth);
    return image;
}

// A new thread has no kept images, so its result is the reference. Joining before the return keeps
// the captured references valid and makes the finished image visible here.
QImage paintedOnAFreshThread(const Shadow& shadow)
{
    QImage image;
    std::thread([&] { image = painted(shadow); }).join();
    return image;
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath ellipse(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addEllipse(x, y, w, h);
    return path;
}

TEST(ShadowPainterTest, AShadowAfterAnotherIsPaintedAsIfItWereTheFirst)
{
    const Shadow base = shadowOf(rect(20, 15, 30, 20), QPointF(0, 1));
    Shadow moved = base;
    moved.shape = rect(23, 17, 30, 20);
    Shadow movedByHalf = base;
    // Half a pixel changes the coverage along the edges, so an image kept for whole-pixel
    // positions would not match.
    movedByHalf.shape = rect(20.5, 15, 30, 20);
    Shadow otherColour = base;
    otherColour.color = QColor(200, 0, 0, 128);
    Shadow wider = base;
    wider.blur = 6;
    Shadow otherShape = base;
    // Has the same bounding box as the base, so bounds alone cannot tell the two apart.
    otherShape.shape = ellipse(20, 15, 30, 20);
    Shadow stroked = base;
    stroked.strokeWidth = 2;
    Shadow scaled = base;
    scaled.world = QTransform::fromScale(1.5, 1.5);
    Shadow otherOffset = base;
    otherOffset.offset = QPointF(0, 2.5);

    const struct
    {
        const char* what;
        Shadow second;
    } cases[] = {
        {"the same shadow again", base},
        {"moved by whole pixels", moved},
        {"moved by half a pixel", movedByHalf},
        {"another colour", otherColour},
        {"a wider blur", wider},
        {"another shape in the same bounds", otherShape},
        {"the outline stroked", stroked},
        {"under a scaled painter", scaled},
        {"another offset", otherOffset},
    };
    for (const auto& c : cases) {
        // Each case gets its own thread so that the base is the first shadow painted there and
        // nothing carries over from the previous case.
        std::thread([&] {
            (void)painted(base);
            const QImage afterTheFirst = painted(c.second);
            EXPECT_EQ(afterTheFirst, paintedOnAFreshThread(c.second)) << c.what;
        }).join();
    }
}

TEST(ShadowPainterTest, ASecondPaintOfTheSameShadowDrawsTheSamePixels)
{
    const Shadow shadow = shadowOf(ellipse(10, 10, 40, 30), QPointF(1, 2), 4, QColor(0, 0, 0, 160));
    const QImage first = painted(shadow);
    EXPECT_NE(first, QImage()) << "nothing painted";
    // The ellipse is centred on (30, 25), and the offset (1, 2) moves the shadow's centre to (31,
    // 27), so this pixel lies well inside it.
    EXPECT_GT(qAlpha(first.pixel(30, 27)), 0);
    EXPECT_EQ(painted(shadow), first);
}

} // namespace
