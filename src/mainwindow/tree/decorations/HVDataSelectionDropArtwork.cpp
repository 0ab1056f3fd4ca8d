#include "mainwindow/tree/decorations/HVDataSelectionDropArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(58, 72, 96);
const QColor kOutline(255, 255, 255, 210);

QImage canvas(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Strokes the path twice: a white halo so the mark reads on any row colour, then the ink.
void inkStroke(QPainter& painter, const QPainterPath& path, double width)
{
    painter.strokePath(path, QPen(kOutline, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawArrow(QPainter& painter)
{
    // Comes down from above the row and turns right into it: the new subtask's place.
    QPainterPath shaft(QPointF(5, 2));
    shaft.lineTo(5, 17);
    shaft.quadTo(5, 21, 9, 21);
    shaft.lineTo(15, 21);
    inkStroke(painter, shaft, 2);
    QPainterPath head(QPointF(12, 16.5));
    head.lineTo(17.5, 21);
    head.lineTo(12, 25.5);
    head.closeSubpath();
    painter.setPen(QPen(kOutline, 1.5));
    painter.setBrush(kInk);
    painter.drawPath(head);
}

void drawMerge(QPainter& painter, const QRectF& hole, double base)
{
    // A rounded swatch frame around the hole (the target's colour shows through it; tier 3
    // has a plain dot instead), and two strokes that join into one pointing at it.
    const double c = 20.5;
    if (!hole.isEmpty()) {
        QPainterPath frame;
        frame.addRoundedRect(hole.adjusted(-2, -2, 2, 2), 3, 3);
        QPainterPath inner;
        inner.addRect(hole);
        painter.fillPath(frame.subtracted(inner), kInk);
    } else {
        QPainterPath dot;
        dot.addEllipse(QPointF(base - 5, c), 4, 4);
        painter.fillPath(dot, kInk);
    }
    const double join = base + 10;
    QPainterPath strokes(QPointF(base + 18, c - 8));
    strokes.quadTo(base + 13, c - 8, join, c - 1.5);
    strokes.moveTo(base + 18, c + 5);
    strokes.quadTo(base + 13, c + 5, join, c + 1.5);
    strokes.moveTo(join, c);
    strokes.lineTo(base + 5, c);
    inkStroke(painter, strokes, 1.6);
    QPainterPath head(QPointF(base + 6.5, c - 3.5));
    head.lineTo(base + 2, c);
    head.lineTo(base + 6.5, c + 3.5);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawPath(head);
}

} // namespace

QString HVDataSelectionDropArtwork::mergeImageName(int tier)
{
    switch (tier) {
    case 1: return kMergeTier1;
    case 2: return kMergeTier2;
    case 3: return kMergeTier3;
    default: return QString();
    }
}

QSize HVDataSelectionDropArtwork::imageSize(const QString& name)
{
    if (name == kArrow)
        return QSize(20, 31);
    if (name == kMergeTier1 || name == kMergeTier2 || name == kMergeTier3)
        return QSize(55, 28);
    return QSize();
}

QRectF HVDataSelectionDropArtwork::patchHole(const QString& name)
{
    if (name == kMergeTier1)
        return QRectF(11, 16, 10, 9);
    if (name == kMergeTier2)
        return QRectF(26, 16, 10, 9);
    return QRectF();
}

QImage HVDataSelectionDropArtwork::image(const QString& name, qreal devicePixelRatio)
{
    const QSize size = imageSize(name);
    if (size.isEmpty())
        return QImage();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image = canvas(size, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == kArrow) {
        drawArrow(painter);
    } else {
        const QRectF hole = patchHole(name);
        // The strokes sit to the right of the hole; tier 3's dot sits where tier 2's hole is.
        drawMerge(painter, hole, hole.isEmpty() ? 36 : hole.right());
    }
    return image;
}

void HVDataSelectionDropArtwork::paint(QPainter& painter, QStringView name, const QRectF& rect)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage picture = image(name.toString(), ratio);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}
