// A popover that shows one task beside that task's row in a task list (the task info
// popover, the add-timing popover). The popovers implement it, tests install fakes. Main
// thread only.
#pragma once

#include <QRect>

class HVCDTask;
class QWidget;

class TaskPopoverInterface
{
public:
    virtual ~TaskPopoverInterface() = default;
    virtual bool isShown() const = 0;
    // The task it shows; nullptr when it shows none (or its task was deleted).
    virtual HVCDTask* task() const = 0;
    virtual void close() = 0;
    // Shows it (again, which moves it) beside `rect` of `view`, on the rectangle's right.
    virtual void showRelativeToRect(const QRect& rect, QWidget* view) = 0;
};
