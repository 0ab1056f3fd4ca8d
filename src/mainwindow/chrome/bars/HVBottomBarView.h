// The window-wide bar along the bottom of the main window (47 points high; it draws in its
// lowest 37). Active: a gradient with a highlight and a top line; inactive: the top line
// only. It turns active when the main window becomes active, and inactive when it stops
// being active while not full screen; other windows leave it as it is. It lies on the window's
// content fill (HVMainWindowChrome::contentBackground), under the columns' lowest points: its
// picture is kept composed over that fill, so it covers its rectangle and says so, and the
// repaints that reach it (each frame of the columns' fade-ins, a spinner in a bar) copy it.
// Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"

#include <QWidget>

class HVBottomBarView : public QWidget
{
    Q_OBJECT

public:
    explicit HVBottomBarView(QWidget* parent = nullptr);
    bool isMain() const { return m_isMain; }
    void didBecomeMainWindow();
    void didResignMainWindow();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isMain = true;
    HVPaintCache m_drawn;
};
