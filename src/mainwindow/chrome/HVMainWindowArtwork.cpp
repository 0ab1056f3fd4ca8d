/*
 * Draws the main window's small icons and check boxes as vector shapes and hands them out as
 * images. A request passes through a cache keyed by name and pixel ratio; on a miss, draw() takes
 * the size from imageSize(), prepares a transparent image and picks the helper that paints the
 * name. The helpers work in points with y downwards, because the image carries its pixel ratio. A
 * new name needs a size in imageSize() as well as a branch in draw(), since a name without a size
 * yields a null image.
 */
#include "mainwindow/chrome/HVMainWindowArtwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk = QColor::fromRgbF(0.33f, 0.31f, 0.27f);

void drawCheckbox(QPainter& p, const QString& name)
{
    // The half-point inset keeps the 1-point outline inside the image: the stroke runs from 0 to 1
    // on the left and from 14 to 15 on the right, filling 15 points exactly.
    const QRectF box(0.5, 0.5, 14, 14);
    p.setPen(QPen(QColor::fromRgbF(0.45f, 0.42f, 0.36f, 0.9f), 1));
    p.setBrush(name == HVMainWindowArtwork::kCheckboxUnchecked ? QColor::fromRgbF(1, 1, 1, 0.55f)
                                                               : QColor::fromRgbF(1, 1, 1, 0.9f));
    p.drawRoundedRect(box, 3, 3);
    if (name == HVMainWindowArtwork::kCheckboxChecked) {
        QPainterPath tick;
        tick.moveTo(3.5, 7.5);
        tick.lineTo(6.3, 10.6);
        tick.lineTo(11.5, 4.2);
        p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else if (name == HVMainWindowArtwork::kCheckboxMixed) {
        p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 7.5), QPointF(11, 7.5));
    }
}

void drawArchiveBox(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The lid spans y 6.5 to 9.5 and the body starts at 9.5, so the two outlines share that edge.
    p.drawRoundedRect(QRectF(4.5, 6.5, 13, 3), 1, 1);
    p.drawRoundedRect(QRectF(5.5, 9.5, 11, 8), 1, 1);
    p.drawLine(QPointF(9, 12.5), QPointF(13, 12.5));
}

void drawTaskList(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (double y : {7.5, 11.5, 15.5}) {
        // With a round cap, a point is painted as a dot as wide as the pen, which makes the bullet
        // in front of each line.
        p.drawPoint(QPointF(5.5, y));
        p.drawLine(QPointF(8.5, y), QPointF(16.5, y));
    }
}

void drawExport(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tray, open at the top.
    QPainterPath tray;
    // The two short lips stop at x 7.5 and 14.5, leaving a 7-point gap centred on the arrow's
    // shaft at x 11.
    tray.moveTo(7.5, 10.5);
    tray.lineTo(5.5, 10.5);
    tray.lineTo(5.5, 18.5);
    tray.lineTo(16.5, 18.5);
    tray.lineTo(16.5, 10.5);
    tray.lineTo(14.5, 10.5);
    p.drawPath(tray);
    // The arrow rising out of it.
    p.drawLine(QPointF(11, 14.5), QPointF(11, 3.5));
    QPainterPath head;
    head.moveTo(7.8, 6.7);
    head.lineTo(11, 3.5);
    head.lineTo(14.2, 6.7);
    p.drawPath(head);
}

void drawSelectionMode(QPainter& p, int segment)
{
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(Qt::NoBrush);
    const QList<QRectF> boxes = {QRectF(2.5, 2.5, 4.5, 4.5), QRectF(9, 2.5, 4.5, 4.5), QRectF(2.5, 9, 4.5, 4.5),
                                 QRectF(9, 9, 4.5, 4.5)};
    // The count of filled boxes goes with their order above: top left, top right, bottom left,
    // bottom right. Segment 2 therefore fills the top row, and every value other than 0, 1 and 2
    // fills all four.
    const int filled = segment == 0 ? 0 : segment == 1 ? 1 : segment == 2 ? 2 : 4;
    for (int i = 0; i < boxes.size(); ++i) {
        p.setBrush(i < filled ? QBrush(kInk) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(boxes[i], 1, 1);
    }
}

} // namespace

// The array's order is the control's segment order. An index outside 0 to 3, such as -1, gives a
// null string instead of reading past the array.
QString HVMainWindowArtwork::selectionModeImageName(int segment)
{
    static const char* names[] = {"HVSelectionModeNone", "HVSelectionModeOne", "HVSelectionModeSome",
                                  "HVSelectionModeAll"};
    return segment >= 0 && segment < 4 ? QString::fromLatin1(names[segment]) : QString();
}

QSize HVMainWindowArtwork::imageSize(const QString& name)
{
    if (name == kCheckboxChecked || name == kCheckboxUnchecked || name == kCheckboxMixed)
        return QSize(15, 15);
    if (name == kShowArchivedTasks || name == kShowCurrentTasks || name == kExportButton)
        return QSize(22, 22);
    for (int segment = 0; segment < 4; ++segment)
        if (name == selectionModeImageName(segment))
            return QSize(16, 16);
    // A default QSize is -1 × -1, which isEmpty() reports as empty; draw() relies on that to
    // refuse the name.
    return QSize();
}

QImage HVMainWindowArtwork::image(const QString& name, qreal devicePixelRatio)
{
    // Every row's check box asks at every paint: each image is drawn once per pixel ratio.
    static QHash<QPair<QString, qreal>, QImage> cache;
    // The ratio is part of the key, so the same icon at 1× and 2× takes two entries. Null images
    // for unknown names are kept too.
    const QPair<QString, qreal> key(name, devicePixelRatio);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    QImage drawn = draw(name, devicePixelRatio);
    cache.insert(key, drawn);
    return drawn;
}

QImage HVMainWindowArtwork::draw(const QString& name, qreal devicePixelRatio)
{
    const QSize size = imageSize(name);
    if (size.isEmpty())
        return QImage();
    // The pixel size is the point size times the ratio: a 15-point check box at 2× gets 30 × 30
    // pixels.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // This must be set before the painter is opened, so that the painter scales the helpers' point
    // coordinates to pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has undefined contents, so it must be cleared before anything is painted with
    // transparency.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == kShowArchivedTasks)
        drawArchiveBox(p);
    else if (name == kShowCurrentTasks)
        drawTaskList(p);
    else if (name == kExportButton)
        drawExport(p);
    else if (name.startsWith(QStringLiteral("HVSelectionMode")))
        for (int segment = 0; segment < 4; ++segment) {
            if (name == selectionModeImageName(segment))
                drawSelectionMode(p, segment);
        }
    else
        drawCheckbox(p, name);
    return image;
}
