// A widget's drawing kept in an image, for widgets that are painted far more often than
// what they show changes (rows of a list that scrolls: every step repaints every row). The
// owner invalidates it when its state changes; a change of the widget's size or pixel
// ratio invalidates it by itself. Main thread only.
#pragma once

#include <QImage>

#include <functional>

class QPainter;
class QWidget;

class PaintCache
{
public:
    void invalidate() { m_image = QImage(); }
    bool isValid() const { return !m_image.isNull(); }

    // Paints `area` of `widget` (in a paint event of it) from the image, drawing the image
    // anew with `draw` (on a clear image of the widget's size) when it is stale.
    void paint(QWidget& widget, const QRect& area, const std::function<void(QPainter&)>& draw);

private:
    QImage m_image;
};
