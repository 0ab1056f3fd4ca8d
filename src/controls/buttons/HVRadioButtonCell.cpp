/*
 * Builds each icon as a single path, a disc with the glyph's pieces cut out, and fills it in one
 * colour. The identifier selects the pieces, iconPath joins them to the disc with opposite
 * directions, and drawImage fills the result. The cut-outs are truly empty, so whatever lies
 * behind the button shows through them.
 */
#include "controls/buttons/HVRadioButtonCell.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>

namespace {

// Twice the signed area of the outline (shoelace); the sign tells the way round.
double signedArea(const QPainterPath& path)
{
    double sum = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon.at(i);
            // The modulo joins the last point to the first; where the polygon already repeats its
            // first point, that extra term is zero.
            const QPointF b = polygon.at((i + 1) % polygon.size());
            sum += a.x() * b.y() - b.x() * a.y();
        }
    }
    return sum;
}

QPainterPath disc()
{
    // A quarter circle is closely matched by handles of about 0.5523 times the radius: 0.5523 * 12
    // = 6.63.
    constexpr double k = 6.63; // handle length of the cubic arcs
    QPainterPath path;
    path.moveTo(24, 12);
    path.cubicTo(24, 12 + k, 12 + k, 24, 12, 24);
    path.cubicTo(12 - k, 24, 0, 12 + k, 0, 12);
    path.cubicTo(0, 12 - k, 12 - k, 0, 12, 0);
    path.cubicTo(12 + k, 0, 24, 12 - k, 24, 12);
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(double x0, double y0, double x1, double y1, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), r, r);
    return path;
}

QPainterPath wisp(double x0)
{
    QPainterPath path;
    path.moveTo(x0 + 0.5, 8.7);
    path.cubicTo(x0 - 0.3, 7.2, x0 + 1.9, 6.0, x0 + 1.0, 3.5);
    path.lineTo(x0 + 2.2, 3.5);
    path.cubicTo(x0 + 3.0, 6.0, x0 + 0.9, 7.0, x0 + 1.7, 8.7);
    path.closeSubpath();
    return path;
}

// Pieces must stay inside the disc and clear of each other. The disc counts +1 and a piece -1,
// which leaves 0, an empty spot; where two pieces overlapped the count would be -1, and the
// winding rule would fill it again.
QList<QPainterPath> glyph(const QString& identifier)
{
    if (identifier == QLatin1String("continue")) {
        QPainterPath play;
        play.moveTo(8, 5.69);
        play.lineTo(8, 18.38);
        play.lineTo(19, 12);
        play.closeSubpath();
        return {play};
    }
    if (identifier == QLatin1String("stop"))
        return {roundedRect(7, 7, 17, 17, 1)};
    if (identifier == QLatin1String("stopstart")) {
        QPainterPath cup;
        cup.moveTo(5.82, 11);
        cup.lineTo(18.27, 11);
        cup.cubicTo(18.27, 15.5, 16.5, 19.5, 14.33, 19.5);
        cup.lineTo(9.78, 19.5);
        cup.cubicTo(7.6, 19.5, 5.82, 15.5, 5.82, 11);
        cup.closeSubpath();
        return {wisp(9.2), wisp(12.7), cup};
    }
    if (identifier == QLatin1String("put")) {
        QPainterPath arrow;
        arrow.moveTo(11, 3.5);
        arrow.lineTo(13, 3.5);
        arrow.lineTo(13, 9.5);
        arrow.lineTo(16.9, 9.5);
        arrow.lineTo(11.96, 13.99);
        arrow.lineTo(7, 9.5);
        arrow.lineTo(11, 9.5);
        arrow.closeSubpath();
        return {arrow, roundedRect(6, 15, 18, 19, 1)};
    }
    return {};
}

} // namespace

QColor HVRadioButtonCell::titleColor()
{
    return HVColorManager::sharedColorManager().darkText();
}

std::optional<QPainterPath> HVRadioButtonCell::iconPath(const QString& identifier)
{
    const QList<QPainterPath> pieces = glyph(identifier);
    if (pieces.isEmpty())
        return std::nullopt;
    QPainterPath icon = disc();
    const bool discPositive = signedArea(icon) > 0;
    // A piece running the same way as the disc is reversed. The play mark's area sum is about -140
    // against the disc's positive one, so it goes in as it is; the cup's is positive, so it is
    // turned round.
    for (const QPainterPath& piece : pieces)
        icon.addPath((signedArea(piece) > 0) == discPositive ? piece.toReversed() : piece);
    icon.setFillRule(Qt::WindingFill);
    return icon;
}

bool HVRadioButtonCell::drawImage(QPainter& painter, const QString& identifier, bool on)
{
    const std::optional<QPainterPath> icon = iconPath(identifier);
    if (!icon)
        return false;
    // Saving the state keeps the antialiasing hint from reaching what the caller draws next, such
    // as the title.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(*icon, iconColor(on));
    painter.restore();
    return true;
}
