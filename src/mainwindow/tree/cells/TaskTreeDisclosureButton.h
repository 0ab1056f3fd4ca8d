// The disclosure button of a task row: a plain triangle, pointing right while the task's
// subtasks are hidden and down while they show (the button is checked), with no frame or
// panel in either state, so an open row does not look like a pressed button. It stays a
// checkable QToolButton for the delegate: its state and arrow type are set as before; the
// drawing follows the checked state. Main thread only.
#pragma once

#include <QPolygonF>
#include <QToolButton>

class TaskTreeDisclosureButton : public QToolButton
{
public:
    static constexpr int kSize = 14;

    explicit TaskTreeDisclosureButton(QWidget* parent = nullptr);

    // The triangle in the button's 14 × 14 square.
    static QPolygonF triangle(bool open);
    // Its grey: darker while the button is pressed.
    static QColor ink(bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
};
