// The outlined frame into which both task lists (the panel's table and the task tree) draw
// the image of a dragged row: a 1-point grey (0.5) outline of (0, 1, width, height − 1), so
// the frame's top point row stays clear, on a transparent image of the frame's size. The
// lists make it two points higher than the row and draw the row into it one point in from
// the left. Never shown on screen. Any thread (QImage painting).
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

class HVTaskDraggingFrame
{
public:
    explicit HVTaskDraggingFrame(QSize size) : m_size(size) {}

    QSize size() const { return m_size; }
    // The outlined rect (the line lies inside it).
    static QRectF frameRect(QSize size);
    static QColor frameColor();
    // The frame alone, transparent inside, at `devicePixelRatio`.
    QImage image(double devicePixelRatio = 1.0) const;

private:
    QSize m_size;
};
