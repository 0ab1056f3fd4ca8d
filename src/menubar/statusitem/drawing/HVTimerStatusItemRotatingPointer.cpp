/*
 * Picks a pointer image for a frame, works out how far it has turned and draws it there. The layer
 * is fixed in the constructor; afterwards only the start time changes. No timer runs here: each
 * paint derives the angle from the `now` it is given, so the hand moves only as the owner repaints
 * with later times.
 */
#include "menubar/statusitem/drawing/HVTimerStatusItemRotatingPointer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kTwoPi = 2.0 * M_PI;
} // namespace

HVTimerStatusItemRotatingPointer::Layer HVTimerStatusItemRotatingPointer::layerFor(double frameHeight, bool darkMode)
{
    // The small layer ignores `darkMode`: a 13-high frame gets the 8.3-point image in both modes.
    if (frameHeight < 15)
        return Layer{QStringLiteral("HVStatusItemPointerGreen"), QSizeF(8.3, 8.3), QPointF(6, 6)};
    return Layer{darkMode ? QStringLiteral("HVStatusItemPointerWhiteNew") : QStringLiteral("HVStatusItemPointerBlackNew"),
                 QSizeF(17, 17), QPointF(9.5, 9.0)};
}

HVTimerStatusItemRotatingPointer::HVTimerStatusItemRotatingPointer(const QRectF& frame, bool darkMode)
    : m_frame(frame), m_layer(layerFor(frame.height(), darkMode))
{}

void HVTimerStatusItemRotatingPointer::startRotating(double now)
{
    m_started = now;
}

double HVTimerStatusItemRotatingPointer::angle(double now) const
{
    if (!m_started)
        return 0;
    // Half a second after the start gives 0.5 / 2 · 2π = π/2, three o'clock. fmod keeps the sign
    // of its first argument, so a `now` 0.5 s before the start yields −π/2, which the added turn
    // makes 3π/2.
    double a = std::fmod((now - *m_started) / kSecondsPerTurn * kTwoPi, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

void HVTimerStatusItemRotatingPointer::paint(QPainter& painter, QPointF topLeft, double now) const
{
    // The layer's centre, turned over into the frame's top-left coordinates.
    const QPointF centre(topLeft.x() + m_layer.position.x(),
                         topLeft.y() + m_frame.height() - m_layer.position.y());
    painter.save();
    // The origin moves to the centre before the rotation, so the hand turns about that point and
    // the rect below is laid round (0, 0).
    painter.translate(centre);
    painter.rotate(angle(now) * 180.0 / M_PI);
    const QSizeF b = m_layer.bounds;
    paintImage(painter, m_layer.image, QRectF(-b.width() / 2, -b.height() / 2, b.width(), b.height()));
    painter.restore();
}

void HVTimerStatusItemRotatingPointer::paintImage(QPainter& painter, const QString& name, const QRectF& rect)
{
    QColor colour;
    double width = 0;
    double reach = 0;  // of the half side
    if (name == QLatin1String("HVStatusItemPointerGreen")) {
        colour = QColor(255, 255, 255);
        width = 1.3;
        reach = 0.8;
    } else if (name == QLatin1String("HVStatusItemPointerWhiteNew")) {
        colour = QColor(255, 255, 255);
        width = 1.6;
        reach = 0.55;
    } else if (name == QLatin1String("HVStatusItemPointerBlackNew")) {
        colour = QColor(0, 0, 0, 200);
        width = 1.6;
        reach = 0.55;
    } else {
        return;
    }
    const QPointF c = rect.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // A 17-point image gets a hand of 8.5 · 0.55 ≈ 4.7 points; minus y is up.
    painter.drawLine(c, QPointF(c.x(), c.y() - rect.height() / 2 * reach));
    painter.restore();
}
