/*
 * Computes and paints flat and gradient rectangles. paint() goes through the list in order, so
 * later pieces lie over earlier ones, and gets each gradient's end points from gradientLine().
 */
#include "mainwindow/BarPaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <cmath>

QColor BarPaint::colorAt(double location) const
{
    if (!isGradient())
        return color;
    if (location <= stops.first().first)
        return stops.first().second;
    // Needs stops in ascending order. With stops at 0.2 and 0.6, location 0.3 gives t = 0.25.
    // Where two stops share a location, the first colour holds at that point and the second begins
    // just after it.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (location <= stops[i].first) {
            const auto& a = stops[i - 1];
            const auto& b = stops[i];
            const double span = b.first - a.first;
            const double t = span > 0 ? (location - a.first) / span : 1;
            return QColor::fromRgbF(float(a.second.redF() + (b.second.redF() - a.second.redF()) * t),
                                    float(a.second.greenF() + (b.second.greenF() - a.second.greenF()) * t),
                                    float(a.second.blueF() + (b.second.blueF() - a.second.blueF()) * t),
                                    float(a.second.alphaF() + (b.second.alphaF() - a.second.alphaF()) * t));
        }
    }
    return stops.last().second;
}

void BarPaint::gradientLine(const QRectF& rect, double angle, QPointF* start, QPointF* end)
{
    const double radians = qDegreesToRadians(angle);
    // The drawing's y runs upwards, the widget's downwards.
    const double dx = std::cos(radians);
    const double dy = -std::sin(radians);
    // This length makes the gradient reach 0 and 1 exactly at the outermost corners. A 100 by 20
    // rectangle at the origin with angle 90 gets length 20, from (50, 20) up to (50, 0).
    const double length = std::abs(rect.width() * dx) + std::abs(rect.height() * dy);
    const QPointF centre = rect.center();
    *start = centre - QPointF(dx, dy) * (length / 2);
    *end = centre + QPointF(dx, dy) * (length / 2);
}

void BarPaint::paint(QPainter& painter, const QList<BarPaint>& pieces)
{
    for (const BarPaint& piece : pieces) {
        if (piece.rect.width() <= 0 || piece.rect.height() <= 0)
            continue;
        if (!piece.isGradient()) {
            painter.fillRect(piece.rect, piece.color);
            continue;
        }
        QPointF start;
        QPointF end;
        gradientLine(piece.rect, piece.angle, &start, &end);
        QLinearGradient gradient(start, end);
        gradient.setStops(piece.stops);
        painter.fillRect(piece.rect, gradient);
    }
}
