// Frames of a chart's opening animation painted off the main thread. A step of the pie's
// sweep or of the line chart's growth draws the same things anew at a new angle or height;
// with a thousand slices or a fill over the whole plot that is a few milliseconds a step,
// some 30 to 50 steps, which the main thread paid for each. Here a step's painting runs on
// a worker (Qt's global thread pool) into an image of a rectangle of the view; the view
// copies the image in where it would have painted that part and paints the rest itself.
//
// A frame is one image per layer the view asks for (the line chart's moving average goes
// over the day line's value labels, which the view paints between the two). The first
// starts as one opaque colour (the view's own background fill, so the pixels are the ones
// a paint on the main thread gives) or transparent (a layer drawn over what lies under the
// view); the others start transparent. A step asks for its frame and takes the frame the step before asked for
// once it is done, so the picture trails the animation's clock by one step (some 16 ms);
// one frame is painted at a time. The worker holds only what it was given (the painting
// function and the copies it captured); a frame nobody takes any more ends unseen. A frame
// carries the stamp the view gave it: the view shows it only over the same state.
// Main thread only (the painting function runs on the worker and must read nothing else).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

class ChartFrames
{
public:
    struct Request
    {
        // The view's state the frame stands for.
        quint64 stamp = 0;
        // The part of the view painted, in view coordinates.
        QRect rect;
        qreal devicePixelRatio = 1.0;
        // The opaque colour under the painting; none: a transparent layer.
        std::optional<QColor> background;
        // The animation's progress the painting shows.
        double progress = 0.0;
        // The images' resolution (dots per inch: the fonts of texts painted there are made
        // for it); 0: an image's own.
        int dotsPerInch = 0;
        // What the layers hold, in the view's own terms (the frame carries it).
        int contents = 0;
        // Each paints one layer in view coordinates (the image is translated); they run on
        // the worker.
        QList<std::function<void(QPainter&)>> layers;
    };

    struct Frame
    {
        quint64 stamp = 0;
        QRect rect;
        qreal devicePixelRatio = 1.0;
        double progress = 0.0;
        // One per layer, in the request's order.
        QList<QImage> images;
        int contents = 0;
    };

    ChartFrames() = default;
    ChartFrames(const ChartFrames&) = delete;
    ChartFrames& operator=(const ChartFrames&) = delete;

    // A step: takes the frame the last step asked for if it is done (true: a new frame to
    // show), and asks for this one unless a frame is still being painted.
    bool step(Request request);
    // The frame to show over `stamp`, `rect` and `ratio`; none when it was painted for other.
    const Frame* frameFor(quint64 stamp, const QRect& rect, qreal ratio) const;
    // Forgets the frames (the animation ended, the view's state changed).
    void clear();
    // Whether a frame was asked for and not taken yet (tests).
    bool painting() const { return m_pending != nullptr; }
    // Whether the frame asked for is painted, for the next step to take (tests).
    bool done() const { return m_pending && m_pending->done.load(std::memory_order_acquire); }
    // How many frames steps took (tests).
    int framesTaken() const { return m_framesTaken; }

    // A request's images (the worker's part; tests call it directly). Images of `spare`
    // of the size and format a layer needs are painted over instead of new ones.
    static QList<QImage> paint(const Request& request, QList<QImage> spare = {});

private:
    struct Job
    {
        Request request;
        // The images of the frame shown before the one shown now, to paint over.
        QList<QImage> spare;
        QList<QImage> images;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<Job> m_pending;
    std::unique_ptr<Frame> m_shown;
    // The images of a frame no longer shown: the next frame is painted into them (a frame
    // a step, each a few hundred kilobytes, was an allocation on the worker and a release
    // of the one before on the main thread).
    QList<QImage> m_spare;
    int m_framesTaken = 0;
};
