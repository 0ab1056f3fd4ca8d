// What the line chart draws: the seconds the counted tasks recorded on each day of the
// charted range. A plain value.
#pragma once

#include "util/dates/HVDate.h"

#include <QList>

struct LineChartData
{
    // One value per day, in day order: entry i (its x is i) holds the seconds of day
    // earliestHVDate + i.
    QList<double> dayTotals;
    // The first day of the charted range.
    HVDate earliestHVDate = 0;
    // True when some timing set added more than 0 seconds.
    bool dataAvailable = false;
    // True when the application rounds and a counted task or one of its descendants rounds times.
    bool hasRoundedTimes = false;
    // The seconds of every day.
    double totalTime = 0;
    // Timing sets left out for a negative or undefined duration.
    qint64 ignoredTimingSets = 0;

    // The number of days (at least 1 once computed).
    qsizetype numberOfColumns() const { return dayTotals.size(); }
};
