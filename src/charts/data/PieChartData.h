// What the pie chart draws: one slice per task with time in the selected range, largest
// first. A plain value (its entries with it).
#pragma once

#include <QList>
#include <QString>

struct PieChartEntry
{
    // The task's seconds in the range (always more than 0).
    double value = 0;
    QString taskUUID;
    bool operator==(const PieChartEntry&) const = default;
};

struct PieChartData
{
    // Largest value first; entries of equal value in the order of the task tree.
    QList<PieChartEntry> entries;
    // The sum of the entries' values.
    double totalTime = 0;
    // True when the application rounds and a task with a slice, or one of its descendants,
    // rounds times.
    bool hasRoundedTimes = false;
    // Timing sets left out for a negative or undefined duration.
    qint64 ignoredTimingSets = 0;
};
