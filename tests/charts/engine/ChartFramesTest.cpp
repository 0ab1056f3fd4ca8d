// Frames of an opening animation painted on a worker: each step takes the frame the step
// before asked for, and a new frame is painted into the images of a frame no longer shown.
#include "charts/engine/ChartFrames.h"

#include "support/EventLoopWaits.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A request over `rect` whose layers fill a band that moves with `progress`; with a
// background the first layer starts as that opaque colour, the others transparent.
ChartFrames::Request bandRequest(QRect rect, double progress, int layers, std::optional<QColor> background)
{
    ChartFrames::Request request;
    request.stamp = 7;
    request.rect = rect;
    request.progress = progress;
    request.background = background;
    for (int i = 0; i < layers; ++i)
        request.layers.append([rect, progress, i](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(QRectF(rect.left() + progress * rect.width(), rect.top() + i, 5.5, rect.height() / 2.0),
                             QColor(200, 40 * i, 90, 180));
        });
    return request;
}

} // namespace

// Whatever a spare image holds, a frame painted into it is the picture of its request
// painted afresh; a spare of another size or kind is left and a new image made.
TEST(ChartFrames, AFramePaintedOverASpareImageIsItsRequestsPicture)
{
    const QRect rect(10, 20, 40, 30);
    struct Case
    {
        const char* name;
        QSize spareSize;
        QImage::Format spareFormat;
        std::optional<QColor> background;
        bool reused;
    };
    const Case cases[] = {
        {"an opaque frame over an opaque spare", rect.size(), QImage::Format_RGB32, QColor(Qt::white), true},
        {"a clear layer over a clear spare", rect.size(), QImage::Format_ARGB32_Premultiplied, std::nullopt, true},
        {"a spare of another size", QSize(41, 30), QImage::Format_RGB32, QColor(Qt::white), false},
        {"a spare of another kind", rect.size(), QImage::Format_ARGB32_Premultiplied, QColor(Qt::white), false},
    };
    for (const Case& c : cases) {
        QImage spare(c.spareSize, c.spareFormat);
        spare.fill(QColor(12, 250, 3, 77));
        spare.setDotsPerMeterX(1234);
        const uchar* spareBits = spare.constBits();
        const ChartFrames::Request request = bandRequest(rect, 0.4, 1, c.background);
        QList<QImage> spares{std::move(spare)}; // the spare alone holds its pixels
        const QList<QImage> painted = ChartFrames::paint(request, std::move(spares));
        const QList<QImage> fresh = ChartFrames::paint(request);
        ASSERT_EQ(painted.size(), 1) << c.name;
        EXPECT_TRUE(painted.at(0) == fresh.at(0)) << c.name;
        EXPECT_EQ(painted.at(0).dotsPerMeterX(), fresh.at(0).dotsPerMeterX()) << c.name;
        EXPECT_EQ(painted.at(0).constBits() == spareBits, c.reused) << c.name;
    }
}

// Stepping through an animation recycles the images of the frames no longer shown: every
// frame a step takes is its request's picture, layer for layer.
TEST(ChartFrames, EachFrameTakenIsItsRequestsPicture)
{
    const QRect rect(0, 0, 64, 48);
    ChartFrames frames;
    QList<double> asked;
    for (int step = 0; step <= 12; ++step) {
        const double progress = step / 12.0;
        // The step before's frame is painted before this step takes it.
        ASSERT_TRUE(hvtest::processEventsUntil([&] { return !frames.painting() || frames.done(); }));
        const bool fresh = frames.step(bandRequest(rect, progress, 2, QColor(Qt::white)));
        asked.append(progress);
        if (!fresh)
            continue;
        const ChartFrames::Frame* frame = frames.frameFor(7, rect, 1.0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->progress, asked.at(asked.size() - 2)) << "the frame the step before asked for";
        const QList<QImage> expected = ChartFrames::paint(bandRequest(rect, frame->progress, 2, QColor(Qt::white)));
        ASSERT_EQ(frame->images.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(frame->images.at(i) == expected.at(i)) << "step " << step << ", layer " << i;
    }
    EXPECT_EQ(frames.framesTaken(), 12) << "every step but the first took a frame";
}
