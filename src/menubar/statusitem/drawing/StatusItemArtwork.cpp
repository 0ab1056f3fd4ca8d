/*
 * Maps an image name to a shape with its colours, then draws that shape with QPainter. `lookUp` is
 * the one place that knows the names, and both `paint` and `isKnown` go through it, so a new image
 * needs only a new table row. All sizes derive from the width of the target rect, so the artwork
 * scales without bitmaps.
 */
#include "menubar/statusitem/drawing/StatusItemArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace StatusItemArtwork {

namespace {

enum class Shape { Disc, Outline, Ring };

struct Art
{
    Shape shape;
    QColor colour;
    QColor hands;    // Disc only
    bool glyphInBox; // the plain icons: a 15-point glyph in the middle of a 23-point box
};

const QColor kRed = QColor::fromRgbF(0.85f, 0.26f, 0.22f);
const QColor kBlack = QColor(0, 0, 0, 204);
const QColor kWhite = QColor(255, 255, 255, 230);
const QColor kDarkHands = QColor(20, 20, 20);

// Leaves `*art` untouched when it returns false, so callers must check the result before they read
// it.
bool lookUp(QStringView name, Art* art)
{
    const QColor green = runningGreen();
    const struct { const char* name; Art art; } table[] = {
        {"HVStatusItemRed", {Shape::Disc, kRed, kDarkHands, false}},
        {"HVStatusItemGreen", {Shape::Disc, green, kDarkHands, false}},
        {"HVStatusItemCircleGreen", {Shape::Ring, green, {}, false}},
        {"HVStatusItemFullOffNew", {Shape::Outline, kBlack, {}, true}},
        {"HVStatusItemFullOffWhiteNew", {Shape::Outline, kWhite, {}, true}},
        {"HVStatusItemFullOnNew", {Shape::Disc, kBlack, Qt::white, true}},
        {"HVStatusItemFullOnWhiteNew", {Shape::Disc, kWhite, Qt::black, true}},
        {"HVStatusItemFullCircleOnNew", {Shape::Ring, kBlack, {}, true}},
        {"HVStatusItemFullCircleNew", {Shape::Ring, kBlack, {}, true}},
        {"HVStatusItemFullCircleWhiteNew", {Shape::Ring, kWhite, {}, true}},
    };
    for (const auto& entry : table)
        if (name == QLatin1String(entry.name)) {
            *art = entry.art;
            return true;
        }
    return false;
}

// The hands at twelve and at four o'clock from the middle of `face`.
QPainterPath hands(const QRectF& face)
{
    // In a 15-point face the radius is 7.5: one hand ends 4.65 above the centre, the other 3.375
    // to the right and 1.95 below, 30° under the horizontal, which is four o'clock.
    const QPointF c = face.center();
    const double r = face.width() / 2;
    QPainterPath path;
    path.moveTo(c.x(), c.y() - r * 0.62);
    path.lineTo(c);
    path.lineTo(c.x() + r * 0.45, c.y() + r * 0.26);
    return path;
}

} // namespace

QColor runningGreen()
{
    // The same numbers as StatusItemAppearance::green(), which colours the badge's count; change
    // both together to keep the count and its ring alike.
    return QColor::fromRgbF(0.258824f, 0.662745f, 0.239216f);
}

bool isKnown(const QString& name)
{
    Art art;
    return lookUp(name, &art);
}

void paint(QPainter& painter, QStringView name, const QRectF& rect)
{
    Art art;
    // Returning before save() keeps the painter's save and restore paired.
    if (!lookUp(name, &art) || rect.isEmpty())
        return;
    QRectF face = rect;
    if (art.glyphInBox) {
        // A 23-point box gives a 15-point glyph with 4 points free on each side. Only the width
        // counts, so the glyph stays square in any rect.
        const double side = rect.width() * 15.0 / 23.0;
        face = QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    }
    const double stroke = face.width() / 10.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (art.shape) {
    case Shape::Disc:
        painter.setPen(Qt::NoPen);
        painter.setBrush(art.colour);
        painter.drawEllipse(face);
        painter.setPen(QPen(art.hands, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath fills with the current brush, so without this the area between the hands would
        // be filled with the disc's colour.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hands(face));
        break;
    case Shape::Outline:
    case Shape::Ring: {
        painter.setPen(QPen(art.colour, stroke * 1.2));
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width: in a 15-point face the pen is 1.8 wide and the inset 0.9, so the
        // line's outer edge just touches the face instead of spilling over it.
        const double inset = stroke * 0.6;
        painter.drawEllipse(face.adjusted(inset, inset, -inset, -inset));
        if (art.shape == Shape::Outline) {
            painter.setPen(QPen(art.colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(hands(face));
        }
        break;
    }
    }
    painter.restore();
}

} // namespace StatusItemArtwork
