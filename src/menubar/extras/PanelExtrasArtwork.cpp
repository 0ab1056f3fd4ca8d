#include "menubar/extras/PanelExtrasArtwork.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QTransform>

#include <cmath>

namespace PanelExtrasArtwork {

QColor glyphColour()
{
    return QColor::fromRgbF(1, 1, 1, 0.97f);
}

QPainterPath removeGlyph(QPointF centre, double radians)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), 7.5, 7.5);
    // Two bars about 2.1 points wide whose rounded ends reach about (4.25, 4.25) from the
    // centre on the diagonals.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(-5.4, -1.06, 10.8, 2.12), 1.06, 1.06);
    QPainterPath cross = QTransform().rotate(45).map(bar).united(QTransform().rotate(-45).map(bar));
    QPainterPath glyph = disc.subtracted(cross);
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.rotateRadians(radians);
    return place.map(glyph);
}

namespace {

LightIcon mainWindowIcon()
{
    LightIcon icon;
    icon.stroke.addRoundedRect(QRectF(9, 10, 16, 14), 1.5, 1.5);
    icon.fill.addRect(QRectF(9, 13, 16, 2));
    return icon;
}

LightIcon plusIcon()
{
    // One outline of the two bars' union: two overlapping rectangles in one path would leave
    // their crossing empty under the path's odd-even fill.
    QPainterPath upright;
    upright.addRect(QRectF(16, 9, 3, 15));
    QPainterPath across;
    across.addRect(QRectF(10, 15, 15, 3));
    LightIcon icon;
    icon.fill = upright.united(across);
    return icon;
}

// The upward tooth: 4 wide, reaching 8.5 above the centre (17, 17), its foot a concave
// curve that overlaps the ring, its top corners rounded by 1.
QPainterPath upwardTooth()
{
    QPainterPath tooth;
    tooth.moveTo(19, 9.5);
    tooth.lineTo(19, 11.34);
    tooth.quadTo(17, 10.7, 15, 11.34);
    tooth.lineTo(15, 9.5);
    tooth.quadTo(15, 8.5, 16, 8.5);
    tooth.lineTo(18, 8.5);
    tooth.quadTo(19, 8.5, 19, 9.5);
    tooth.closeSubpath();
    return tooth;
}

LightIcon gearIcon()
{
    LightIcon icon;
    icon.stroke.addEllipse(QRectF(11.5, 11.5, 11, 11));
    const QPainterPath up = upwardTooth();
    // Three pairs of opposite teeth: up and down, and at 30° above and below the horizontal.
    for (int pair = 0; pair < 3; ++pair) {
        QPainterPath two;
        for (int half = 0; half < 2; ++half) {
            QTransform turn;
            turn.translate(17, 17);
            turn.rotate(pair * 60 + half * 180);
            turn.translate(-17, -17);
            two.addPath(turn.map(up));
        }
        icon.fill.addPath(two);
    }
    return icon;
}

// An upright pushpin in the 20 × 20 box: a flat head, a barrel, a wide collar and the
// needle below, its point at (10, 18.5).
LightIcon uprightPin()
{
    LightIcon icon;
    icon.fill.addRoundedRect(QRectF(5.5, 1.5, 9, 3), 1, 1);
    icon.fill.addRect(QRectF(7.5, 4, 5, 5.5));
    icon.fill.addRoundedRect(QRectF(4.5, 9, 11, 2.5), 1, 1);
    icon.fill = icon.fill.simplified();
    icon.stroke.moveTo(10, 11.5);
    icon.stroke.lineTo(10, 18.5);
    return icon;
}

LightIcon turned(const LightIcon& icon, double degrees)
{
    QTransform turn;
    turn.translate(10, 10);
    turn.rotate(degrees);
    turn.translate(-10, -10);
    return {turn.map(icon.fill), turn.map(icon.stroke)};
}

LightIcon closeIcon()
{
    LightIcon icon;
    icon.stroke.moveTo(5.5, 5.5);
    icon.stroke.lineTo(14.5, 14.5);
    icon.stroke.moveTo(14.5, 5.5);
    icon.stroke.lineTo(5.5, 14.5);
    return icon;
}

} // namespace

LightIcon closePinIcon(const QString& name)
{
    if (name == QLatin1String("HVUnpinTemplate"))
        return uprightPin();
    if (name == QLatin1String("HVPinTemplate"))
        return turned(uprightPin(), 45);
    if (name == QLatin1String("HVCloseTemplate"))
        return closeIcon();
    return {};
}

QIcon iconImage(const LightIcon& icon, const QColor& colour, int side)
{
    QIcon result;
    for (const double ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 20.0, side / 20.0);
        painter.fillPath(icon.fill, colour);
        painter.strokePath(icon.stroke, QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

LightIcon lightIcon(const QString& name)
{
    if (name == QLatin1String("MainWindow"))
        return mainWindowIcon();
    if (name == QLatin1String("Plus"))
        return plusIcon();
    if (name == QLatin1String("Gear"))
        return gearIcon();
    return {};
}

} // namespace PanelExtrasArtwork
