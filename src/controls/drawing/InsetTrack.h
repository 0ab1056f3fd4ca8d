// The sunken rounded track that the themed progress indicator and the segmented control
// draw under their contents: a translucent grey fill with a light edge below it, a dark
// inner edge at the top and a one-pixel outline inside the shape. Any thread that owns the
// painter.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace InsetTrack {

struct Colors
{
    QColor fill;
    QColor stroke;
};

// The track's colours: stronger while the window is the active one (or full screen).
Colors colors(bool activeLook);

// Draws the track as the rounded rectangle `rect` of `radius`; the painter's state is kept.
void paint(QPainter& painter, const QRectF& rect, double radius, bool activeLook);

} // namespace InsetTrack
