// The clock pointer that turns over a status-item clock while a timer runs and the item
// is animated ("HVAnimateStatusItem"), and over the clock of each additional-timers row.
// It turns clockwise on screen, one full turn every 2 seconds from twelve o'clock at the
// moment it was started, for as long as its owner keeps it; starting it again restarts the
// turn from 0. Its owner paints it (paint) at the angle of the moment.
//
// The pointer's image by the frame's height (the layer's bounds and centre in the frame's
// own coordinates, origin at the bottom left as the status item draws):
//   below 15              "HVStatusItemPointerGreen"     8.3 × 8.3 at (6, 6)
//   15 or more, dark      "HVStatusItemPointerWhiteNew"  17 × 17 at (9.5, 9.0)
//   15 or more, light     "HVStatusItemPointerBlackNew"  17 × 17 at (9.5, 9.0)
// The images are our own, drawn in code (a hand from the centre towards twelve o'clock).
// QtGui only; main thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

class HVTimerStatusItemRotatingPointer
{
public:
    static constexpr double kSecondsPerTurn = 2.0;

    struct Layer
    {
        QString image;
        QSizeF bounds;
        QPointF position;  // the layer's centre, frame coordinates with y upward
        bool operator==(const Layer&) const = default;
    };
    static Layer layerFor(double frameHeight, bool darkMode);

    // `frame`: where the owner shows the pointer (its own coordinates, whatever they are).
    HVTimerStatusItemRotatingPointer(const QRectF& frame, bool darkMode);

    const QRectF& frame() const { return m_frame; }
    const Layer& layer() const { return m_layer; }

    // Starts (or restarts) the turn at `now` (seconds since the reference date).
    void startRotating(double now);
    bool isRotating() const { return m_started.has_value(); }
    // The angle at `now`, radians clockwise on screen from twelve o'clock, in [0, 2π); 0
    // before it was started.
    double angle(double now) const;
    // Paints the pointer in a frame whose top-left corner is `topLeft` (Qt coordinates).
    void paint(QPainter& painter, QPointF topLeft, double now) const;

    // Draws one of the three pointer images into `rect`, pointing up; unknown names draw
    // nothing.
    static void paintImage(QPainter& painter, const QString& name, const QRectF& rect);

private:
    QRectF m_frame;
    Layer m_layer;
    std::optional<double> m_started;
};
