#include "controls/views/HVDataDisplayOverlayView.h"

#include "util/colours/HVColorManager.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

HVDataDisplayOverlayView::HVDataDisplayOverlayView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataDisplayOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF HVDataDisplayOverlayView::dashedFrameRect(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(10.5, 10.5, -10.5, -10.5);
}

QColor HVDataDisplayOverlayView::dashedFrameColor()
{
    return HVColorManager::sharedColorManager().separatorOverOutOfFocusLight();
}

void HVDataDisplayOverlayView::paintDashedFrame(QPainter& painter, QSizeF size)
{
    paintDashedFrame(painter, size, dashedFrameColor());
}

void HVDataDisplayOverlayView::paintDashedFrame(QPainter& painter, QSizeF size, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1);
    pen.setDashPattern({3.0, 2.0});
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(dashedFrameRect(size), 8, 8);
    painter.restore();
}

QRectF HVDataDisplayOverlayView::maskRect(QSizeF size)
{
    return QRectF(5.5, 5.5, size.width() - 11, size.height() - 11);
}

QColor HVDataDisplayOverlayView::maskColor()
{
    QColor color = HVColorManager::sharedColorManager().dataSelectionTier1Color();
    color.setAlphaF(0.96f);
    return color;
}

QRectF HVDataDisplayOverlayView::untouchedRect(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(kUntouchedInset, kUntouchedInset, -kUntouchedInset, -kUntouchedInset);
}

QList<QRect> HVDataDisplayOverlayView::bands(QSize size)
{
    const int band = int(kUntouchedInset);
    if (size.width() <= 2 * band || size.height() <= 2 * band)
        return {QRect(QPoint(0, 0), size)};
    return {QRect(0, 0, size.width(), band), QRect(0, size.height() - band, size.width(), band),
            QRect(0, band, band, size.height() - 2 * band),
            QRect(size.width() - band, band, band, size.height() - 2 * band)};
}

namespace {

void strokeMask(QPainter& painter, QSizeF size, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 11));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(HVDataDisplayOverlayView::maskRect(size), 15, 15);
}

} // namespace

namespace {

// The mask's stroke on clear pictures of the bands along the edges, kept for every overlay
// of the program (the timings table's and a chart's are the same size): a new display's
// overlay paints none. Pictures of the bands alone: a fresh picture of the whole view,
// a megabyte, cost more to fault in than the strokes it saved.
struct MaskBands
{
    QSize size;
    qreal ratio = 0;
    QColor colour;
    QList<QRect> bands;
    QList<QImage> pictures;
};

const MaskBands& maskBands(QSize size, qreal ratio, const QColor& colour)
{
    static QList<MaskBands> kept; // main thread only; the last two
    for (const MaskBands& m : kept)
        if (m.size == size && m.ratio == ratio && m.colour == colour)
            return m;
    MaskBands bands{size, ratio, colour, HVDataDisplayOverlayView::bands(size), {}};
    for (const QRect& band : bands.bands) {
        QImage picture(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.translate(-band.topLeft());
        strokeMask(painter, QSizeF(size), colour);
        painter.end();
        bands.pictures.append(picture);
    }
    kept.prepend(std::move(bands));
    while (kept.size() > 2)
        kept.removeLast();
    return kept.constFirst();
}

} // namespace

void HVDataDisplayOverlayView::paintEvent(QPaintEvent* event)
{
    // The content under the overlay repaints a part inside the frame (a chart's step, a
    // row): nothing of the overlay lies there, and stroking the whole mask to clip it all
    // away costs more than the content's own paint.
    if (untouchedRect(size()).contains(QRectF(event->region().boundingRect())))
        return;
    QPainter painter(this);
    // The mask, one stroke of one colour, is the same over whatever lies under it when it
    // is stroked on a clear picture and copied in (the same coverage, the same source-over).
    // Stroking it here, 11 points wide around the whole view, had Qt's raster engine blend
    // its spans on its thread pool at each full repaint (a switch to a display has three).
    // The parts of the bands along the edges that the repainted region reaches are copied,
    // each under a clip of that part alone (under the region's several rectangles a copy
    // goes line by line, a tall one through the thread pool too).
    // The picture lands on the device's pixels as the stroke would: the painter moves by
    // whole device pixels and scales by the device's whole ratio alone.
    const QTransform& device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const bool wholePixels = device.type() <= QTransform::TxScale && ratio == device.m22() && ratio >= 1 &&
                             ratio == std::round(ratio) && device.dx() == std::round(device.dx()) &&
                             device.dy() == std::round(device.dy());
    if (m_maskKept && wholePixels) {
        const MaskBands& mask = maskBands(size(), ratio, maskColor());
        for (const QRect& repainted : event->region()) {
            for (qsizetype i = 0; i < mask.bands.size(); ++i) {
                const QRect& band = mask.bands.at(i);
                const QRect part = band & repainted;
                if (part.isEmpty())
                    continue;
                const QRect source = part.translated(-band.topLeft());
                painter.setClipRect(part);
                painter.drawImage(QRectF(part), mask.pictures.at(i),
                                  QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio,
                                         source.height() * ratio));
            }
        }
        painter.setClipping(false);
    } else {
        painter.save();
        strokeMask(painter, QSizeF(size()), maskColor());
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(12, 0, 8, 1), maskColor());
    painter.fillRect(QRectF(12, height() - 1, 8, 1), maskColor());
    paintDashedFrame(painter, size());
}
