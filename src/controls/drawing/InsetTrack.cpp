#include "controls/drawing/InsetTrack.h"

#include "controls/drawing/ShadowPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace InsetTrack {

Colors colors(bool activeLook)
{
    if (activeLook)
        return {QColor::fromRgbF(0.6972f, 0.6972f, 0.6972f, 0.45f), QColor::fromRgbF(0.345f, 0.345f, 0.345f, 0.75f)};
    return {QColor::fromRgbF(0.7555f, 0.7555f, 0.7555f, 0.2f), QColor::fromRgbF(0.6175f, 0.6175f, 0.6175f, 0.75f)};
}

void paint(QPainter& painter, const QRectF& rect, double radius, bool activeLook)
{
    const Colors c = colors(activeLook);
    QPainterPath track;
    track.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(track, c.fill);
    // A light edge below the track, then the fill again over it.
    ShadowPainter::paintShadow(painter, track, QPointF(0, 1), 1.0, QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.fillPath(track, c.fill);
    // A dark inner edge at the top: the outline's shadow, cast downwards inside the track.
    painter.setClipPath(track);
    ShadowPainter::paintShadow(painter, track, QPointF(0, 1.9), 2.8, QColor(Qt::black), 1.0);
    // Twice the width, clipped: exactly one line width shows inside the outline.
    painter.strokePath(track, QPen(c.stroke, 2.0));
    painter.restore();
}

} // namespace InsetTrack
