// Shows where the keyboard focus is in one window: a ring in the palette's highlight colour
// around the focused widget, drawn over the window's content. It follows the widget as the
// widget moves, resizes or scrolls (the ring goes around the part that shows), and hides
// while the focus is in another window, on nothing, or on a widget that Tab does not reach
// (a button that only a click focuses keeps its own look). It takes no input.
//
// Made as a child of the window it watches, which owns it. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class KeyboardFocusFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRingWidth = 2;

    explicit KeyboardFocusFrame(QWidget* window);

    // The widget the ring goes around; nullptr while it hides.
    QWidget* target() const { return m_target; }
    // The ring's frame in the window around the part `visibleInWindow` of the focused
    // widget that shows, kept inside the window's rectangle `window`.
    static QRect ringAround(const QRect& visibleInWindow, const QRect& window);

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
};
