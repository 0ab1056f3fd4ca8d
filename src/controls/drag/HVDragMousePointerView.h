// The label that follows the pointer while a task is dragged: a rounded grey box with the
// task's name and a closed hand, rendered to an image for the drag's pixmap or cursor.
// The callers choose the size (its width fits the label) and the hot spot.
//
// Layout for a W × H label (y down): the box (21, 18, W − 24, H − 21) with radius 5,
// white 0.38 at alpha 0.72 under a soft shadow; the hand 16 × 16 at (−1, 14); the text
// from x 27 with its line's bottom 6 above the label's bottom, in the colour manager's
// drag-label font. Main thread only (or any thread for image()).
#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

class HVDragMousePointerView
{
public:
    HVDragMousePointerView(QSize size, const QString& label);

    QSize size() const { return m_size; }
    QString label() const { return m_label; }

    static QRectF boxRect(QSize size);
    static QRectF handRect(QSize size);
    static QRectF textRect(QSize size);

    void paint(QPainter& painter) const;
    // The label on a transparent image at `devicePixelRatio`.
    QImage image(double devicePixelRatio = 1.0) const;
    QPixmap pixmap(double devicePixelRatio = 1.0) const;
    QCursor cursor(QPoint hotSpot, double devicePixelRatio = 1.0) const;

private:
    QSize m_size;
    QString m_label;
};
