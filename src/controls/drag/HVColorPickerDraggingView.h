// The small colour square a colour drag shows under the pointer: a rounded square
// (radius 3) filled with its colour, black when none was given.
#pragma once

#include <QColor>
#include <QWidget>

class HVColorPickerDraggingView : public QWidget
{
    Q_OBJECT

public:
    // The square's side in points.
    static constexpr double kSide = 21.3;

    explicit HVColorPickerDraggingView(const QColor& color = Qt::black, QWidget* parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    // The square as a picture at `ratio` pixels per point, transparent round the corners.
    QPixmap getImage(qreal ratio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSquare(QPainter& painter) const;

    QColor m_fillColor;
};
