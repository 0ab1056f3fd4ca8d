// Values of the day-range queries of tasks and of the date picker's colour table.
//
// Both are plain values of the queries and stay together.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The earliest and latest day (HVDate or HVYearMonthDay, as the query says), earliest first.
struct HVDayRange
{
    qint64 earliest = 0;
    qint64 latest = 0;
    bool operator==(const HVDayRange&) const = default;
};

// One coloured dot of the date picker: a task with time on a day.
struct HVTaskDayDot
{
    QString taskID;   // the task's uuid
    QColor taskColor;
    bool operator==(const HVTaskDayDot&) const = default;
};

// Months (index 0: the month of the range's first day), each of 31 days (index 0: day 1),
// each a list of dots.
using HVTaskColorTable = QList<QList<QList<HVTaskDayDot>>>;
