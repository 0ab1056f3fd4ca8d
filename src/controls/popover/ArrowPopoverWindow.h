// The arrow popover's window: a frameless top-level window whose frame view draws the
// outline and holds the content view, inset by the arrow's height on every side. It is
// made and owned by ArrowPopoverController, which also places, shows and closes it.
//
// Two kinds, chosen by the controller before each show:
// - pointing (default): a tool window past the window manager that never takes the
//   keyboard focus and lets every click and wheel through to the windows below (a wheel
//   it gets all the same goes on to the widget beneath);
// - editing (the controller's focus-taking mode): a popup that takes the focus and that
//   the toolkit closes on a click outside it; Escape closes it too.
// Without a compositing desktop the window is cut to the outline's shape (X Shape) and
// drawn opaque. Main thread only.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class ArrowPopoverController;
class ArrowPopoverWindowFrame;

class ArrowPopoverWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ArrowPopoverWindow(ArrowPopoverController* controller);
    ~ArrowPopoverWindow() override;

    // The controller; null after the controller went away.
    ArrowPopoverController* popoverController() const { return m_controller; }
    void clearPopoverController() { m_controller = nullptr; }

    ArrowPopoverWindowFrame* frameView() const { return m_frame; }
    QWidget* popoverContentView() const { return m_content; }
    // Puts `view` into the frame view at the content rectangle, resizing with the window;
    // the window takes ownership. The view it replaces is taken out and deleted later
    // (not when it is `view` itself). Null only removes the old one.
    void setPopoverContentView(QWidget* view);

    // The content's rectangle in a window frame: at (0, 0) with the frame's size, inset by
    // the arrow's height on all four sides; and the reverse.
    QRectF contentRectForFrameRect(const QRectF& frameRect) const;
    QRectF frameRectForContentRect(const QRectF& contentRect) const;

    // The kind of window and its drawing, applied while hidden (a change of translucency
    // makes a new native window at the next show).
    void configure(bool takesFocus, bool translucent);
    bool takesFocus() const { return m_takesFocus; }
    bool isTranslucent() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateShape();
    void layoutContent();

    ArrowPopoverController* m_controller;
    ArrowPopoverWindowFrame* m_frame;
    QPointer<QWidget> m_content;
    bool m_takesFocus = false;
};
