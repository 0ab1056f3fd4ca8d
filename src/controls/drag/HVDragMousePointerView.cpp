/*
 * Paints the drag label from a size and a text: shadow, box, hand and then the text on top. The
 * three rect functions hold the layout and depend on the size alone. paint() does all the drawing,
 * and image(), pixmap() and cursor() each build on the one before, so a change in paint() shows in
 * all of them.
 */
#include "controls/drag/HVDragMousePointerView.h"

#include "controls/drawing/ShadowPainter.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Our own closed hand, 16 × 16: a fist seen from the back, white with a dark outline.
void paintClosedHand(QPainter& painter, const QRectF& frame)
{
    painter.save();
    painter.translate(frame.topLeft());
    // The shapes below lie on a 16 × 16 grid; the outline's width scales along with them.
    painter.scale(frame.width() / 16.0, frame.height() / 16.0);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(3.5, 5.5, 10, 8.5), 3, 3);
    // Four fingers, each 2.5 wide, run from 3.5 to 13.5, just the width of the palm.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(3.5 + i * 2.5, 3.5, 2.5, 4.5), 1.25, 1.25);
    hand.addRoundedRect(QRectF(1.5, 6.5, 3, 4), 1.5, 1.5); // the thumb
    // Joins the overlapping shapes into one outline; otherwise the stroke would also draw their
    // edges inside the hand.
    hand = hand.simplified();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(hand, Qt::white);
    painter.strokePath(hand, QPen(Qt::black, 1.0));
    painter.restore();
}

} // namespace

HVDragMousePointerView::HVDragMousePointerView(QSize size, const QString& label) : m_size(size), m_label(label) {}

QRectF HVDragMousePointerView::boxRect(QSize size)
{
    // A 120 × 40 label gets a 96 × 19 box that ends 3 points short of the right and bottom edges.
    return {21, 18, double(size.width() - 24), double(size.height() - 21)};
}

// The frame begins at −1, but the thumb starts 1.5 into it and the outline adds half a point, so
// the drawing begins at 0 and is not cut off.
QRectF HVDragMousePointerView::handRect(QSize) { return {-1, 14, 16, 16}; }

QRectF HVDragMousePointerView::textRect(QSize size)
{
    // Reaches up to the label's top, so with bottom alignment a second line pushes the first one
    // up.
    return {27, 0, double(size.width() - 27), double(size.height() - 6)};
}

void HVDragMousePointerView::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(boxRect(m_size), 5.0, 5.0);
    ShadowPainter::paintShadow(painter, box, QPointF(0, 0.2), 3.0, QColor::fromRgbF(0, 0, 0, 0.65f));
    painter.fillPath(box, QColor::fromRgbF(0.38f, 0.38f, 0.38f, 0.72f));
    paintClosedHand(painter, handRect(m_size));
    const TextAttributes& attributes = HVColorManager::sharedColorManager().mousePointerLabelFontAttrs();
    painter.setFont(attributes.font());
    painter.setPen(attributes.foregroundColor().isValid() ? attributes.foregroundColor() : QColor(Qt::white));
    // A line break in the label gives two lines, the last one on the text's baseline row.
    painter.drawText(textRect(m_size), Qt::AlignLeft | Qt::AlignBottom, m_label);
    painter.restore();
}

QImage HVDragMousePointerView::image(double devicePixelRatio) const
{
    // Rounded up so that a fractional ratio cuts nothing off: 101 points at 1.25 are 126.25, hence
    // 127 pixels.
    QImage image(QSize(int(std::ceil(m_size.width() * devicePixelRatio)), int(std::ceil(m_size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

QPixmap HVDragMousePointerView::pixmap(double devicePixelRatio) const
{
    return QPixmap::fromImage(image(devicePixelRatio));
}

QCursor HVDragMousePointerView::cursor(QPoint hotSpot, double devicePixelRatio) const
{
    return QCursor(pixmap(devicePixelRatio), hotSpot.x(), hotSpot.y());
}
