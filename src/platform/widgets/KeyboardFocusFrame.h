// Shows where the keyboard focus is in one window: a ring in the palette's highlight colour
// around the focused widget, drawn over the window's content. It follows the widget as the
// widget moves, resizes or scrolls (the ring goes around the part that shows), and hides
// while the focus is in another window, on nothing, or on a widget that Tab does not reach
// (a button that only a click focuses keeps its own look). It takes no input.
//
// Made as a child of the window it watches, which owns it. Main thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class KeyboardFocusFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRingWidth = 2;
    static constexpr qreal kCornerRadius = 3;
    // How far in from the frame's edges the ring's pixels reach (its width and its rounded
    // corners'); everything further in is clear.
    static constexpr int kBandWidth = 6;

    explicit KeyboardFocusFrame(QWidget* window);

    // The widget the ring goes around; nullptr while it hides.
    QWidget* target() const { return m_target; }
    // The ring's frame in the window around the part `visibleInWindow` of the focused
    // widget that shows, kept inside the window's rectangle `window`.
    static QRect ringAround(const QRect& visibleInWindow, const QRect& window);
    // The four strips along the edges of the frame `ring` (top, bottom, left, right, without
    // overlaps) that hold every pixel of the ring; the whole frame when it is too small.
    static QList<QRect> bands(const QRect& ring);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* now);
    void follow(QWidget* widget);
    void place();
    // No other child widget of the window (child windows aside) is stacked above the ring.
    bool isTopmostChild() const;

    QPointer<QWidget> m_target;
    // The ring's pictures for the frame's size, pixel ratio and colour: the ring itself, or
    // for a tall frame the ring around a short frame and the left and right bands' middles.
    void makePictures(const QColor& colour, qreal ratio);
    QPixmap m_picture;
    QPixmap m_sides[2];
    QSize m_pictureSize;
    qreal m_pictureRatio = 0;
    QColor m_pictureColour;
};
