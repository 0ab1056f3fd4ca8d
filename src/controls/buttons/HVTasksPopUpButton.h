// The task pop-up (a compacted task path): it opens only when there is something to
// choose (two items or more) and hands drags on to the view behind it; with fewer than two
// items it shows the path as plain text. Drawing: HVTasksPopUpButtonCell.
// Main thread only.
#pragma once

#include <QComboBox>

class HVTasksPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit HVTasksPopUpButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
