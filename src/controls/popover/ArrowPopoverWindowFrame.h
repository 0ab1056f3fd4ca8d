// The view that fills the arrow popover's window and draws its outline: the shape with
// the arrow, filled with `color`. Over a compositing desktop the shape is translucent and
// casts a painted shadow; without one it is drawn opaque with a 1-pixel border (the window
// is then cut to the shape, see ArrowPopoverWindow). Main thread only.
#pragma once

#include "controls/popover/ArrowPopoverGeometry.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>

class ArrowPopoverWindowFrame : public QWidget
{
    Q_OBJECT
public:
    // A new frame: colour black at alpha 0.75, corner radius 4, arrow 27 × 12, direction 1.
    explicit ArrowPopoverWindowFrame(QWidget* parent = nullptr);

    // Setters store the value and repaint only when it differs; the top highlight, border
    // colour and border width are kept for callers but not drawn (the opaque outline's
    // border has its own colour). A null colour fills nothing.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor topHighlightColor() const { return m_topHighlightColor; }
    void setTopHighlightColor(const QColor& color) { m_topHighlightColor = color; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QSizeF arrowSize() const { return m_arrowSize; }
    void setArrowSize(QSizeF size);
    unsigned arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(unsigned direction);
    // Where the tip stands along its edge when it does not stand at the middle.
    void setArrowPosition(double position, bool centred);
    double arrowPosition() const { return m_arrowPosition; }
    bool arrowCentred() const { return m_arrowCentred; }
    // Translucent fill and shadow (compositing desktop) or opaque fill with a border.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // The outline for the current size and settings, in this view's coordinates.
    QPainterPath outlinePath() const;

    // The border colour of the opaque outline.
    static QColor opaqueBorderColor();

signals:
    // The outline's shape changed (direction, arrow, radius or size).
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_color;
    QColor m_borderColor;
    QColor m_topHighlightColor;
    double m_borderWidth = 0;
    double m_cornerRadius = ArrowPopover::kDefaultCornerRadius;
    QSizeF m_arrowSize = ArrowPopover::kDefaultArrowSize;
    unsigned m_arrowDirection = ArrowPopover::ArrowLeft;
    double m_arrowPosition = 0;
    bool m_arrowCentred = true;
    bool m_translucent = false;
};
