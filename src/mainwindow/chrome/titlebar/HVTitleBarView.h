// The title-bar area of the main window's header: it starts 151 points left of the task
// tree's right edge and runs to the window's right edge; the data displays add their
// controls to it. It draws the two column separators (at x 150 and 435, the right edges of
// the task tree and of the date picker). A double click on it toggles the window between
// maximised and normal. Main thread only.
#pragma once

#include <QWidget>

class HVTitleBarView : public QWidget
{
    Q_OBJECT

public:
    explicit HVTitleBarView(QWidget* parent = nullptr);

    // Maximises a normal window, restores a maximised one.
    static void toggleMaximized(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
