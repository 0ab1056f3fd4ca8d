// The main window's header strip (37 points), standing for the title bar the window
// manager draws elsewhere: it paints the title bar's own background (the vertical grey
// gradient of an active window, flat white 0.956 otherwise) and holds the title-bar area,
// the line under it, the sync indicator's place and the fading strip at its right end. A
// double click on it toggles maximise. Its background is opaque, and it says so
// (Qt::WA_OpaquePaintEvent). Main thread only.
#pragma once

#include <QWidget>

class HVTitleBarContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit HVTitleBarContainerView(QWidget* parent = nullptr);
    bool activeLook() const { return m_active; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_active = true;
};
