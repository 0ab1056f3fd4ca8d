#include "menubar/PanelExtrasArtwork.h"

#include <QColor>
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
    LightIcon icon;
    icon.fill.addRect(QRectF(16, 9, 3, 15));
    icon.fill.addRect(QRectF(10, 15, 15, 3));
    icon.fill = icon.fill.simplified();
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

} // namespace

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
