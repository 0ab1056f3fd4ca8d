// What a row of the month list needs to paint its background: the six tile numbers that
// tell it where the first and last day with data lie (in this row, or in the rows above and
// below it), the month's week layout, and whether it is the first row. Made by the list's
// data source from the calendar logic for each row; -1 means "none". Plain data of the row
// background, kept with it.
#pragma once

#include "datepicker/calendar/CalendarDate.h"

struct MonthRowSettings
{
    qint32 firstTileNumberStillIn = -1;
    qint32 lastTileNumberStillIn = -1;
    qint32 firstTileNumberStillInIsInNextRowAtTileNumber = -1;
    qint32 lastTileNumberStillInIsInNextRowAtTileNumber = -1;
    qint32 firstTileNumberStillInIsInPreviousRowAtTileNumber = -1;
    qint32 lastTileNumberStillInIsInPreviousRowAtTileNumber = -1;
    // Week rows of the cell, minus 1 when the month starts on the first weekday, plus 10 in
    // odd months (3, 4 or 5, +10).
    qint32 darkLightDistribution = 4;
    // The first day of the row's month.
    CalendarDate calendarDate;
    // The month's last day ends a week.
    bool endsWithinCalendarMonthView = false;
    bool firstRow = false;

    bool operator==(const MonthRowSettings&) const = default;
};
