// The user's current calendar, as the calendar lock asks for it: its identifier
// ("gregorian", "buddhist", "japanese", ...). Linux desktops set no calendar of their own:
// the system provider answers the Gregorian calendar; tests install others.
#pragma once

#include <QString>

class CalendarProvider
{
public:
    static inline const QString kGregorian = QStringLiteral("gregorian");

    virtual ~CalendarProvider() = default;
    virtual QString currentCalendarIdentifier() const = 0;
    bool isGregorian() const { return currentCalendarIdentifier() == kGregorian; }

    // The desktop's calendar (Gregorian).
    static CalendarProvider& system();
};
