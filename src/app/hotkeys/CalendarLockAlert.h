// The calendar-lock alert window: a text of its own, the additional text the lock gives and
// a close button; it does not block anything, and closing it keeps the lock.
// CalendarLockAlertWindow is the window; tests use a fake. Main thread only.
#pragma once

#include <QString>

class CalendarLockAlert
{
public:
    virtual ~CalendarLockAlert() = default;
    // Shows the window (floating, centred, in front) with `additionalText`.
    virtual void show(const QString& additionalText) = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};
