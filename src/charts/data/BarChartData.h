// What the bar chart draws: one column per day, week, month or year of the charted range,
// each a stack of values in seconds, one stack per task in the order of the task tree.
//
// Stack k of every column belongs to taskUUIDs[k] and taskColors[k]. A column's list of
// stack values is as long as its highest stack with a timing set in that column, plus
// one; lower stacks without a set there hold 0, and a column without sets has an empty
// list. The lists are kept compactly (only the stacks with a set in the column), so a
// daily chart of many years and many tasks stays small; stackValues() gives a column's
// whole list. A plain value: no object of a context, engine or widget.
#pragma once

#include "charts/data/ChartSettings.h"

#include "util/dates/HVDate.h"

#include "util/ChartStackValue.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <span>

// One stack's value in a column (plain data of BarChartData, kept with it; the chart
// engine's bar entries point into it).
using BarChartStackValue = ChartStackValue;

class BarChartData
{
public:
    ChartPeriod period = ChartPeriod::Daily;
    // The colour and uuid of each stack's task, in stack order.
    QList<QColor> taskColors;
    QStringList taskUUIDs;
    // The first day of the charted range (not moved to the start of its week, month or year).
    HVDate earliestHVDate = 0;
    // True when some timing set added more than 0 seconds.
    bool dataAvailable = false;
    // True when the application rounds and a counted task or one of its descendants rounds times.
    bool hasRoundedTimes = false;
    // The seconds of every column and stack.
    double totalTime = 0;
    // Timing sets left out for a negative or undefined duration.
    qint64 ignoredTimingSets = 0;

    // The number of columns (at least 1 once computed).
    qsizetype numberOfColumns() const { return m_columnTotals.size(); }
    // A column's place on the x axis: its day number for days, its column number otherwise.
    double x(qsizetype column) const { return m_firstX + double(column); }
    // The sum of a column's stack values.
    double y(qsizetype column) const { return m_columnTotals.at(column); }
    // The length of a column's list of stack values.
    qsizetype stackCount(qsizetype column) const;
    // A column's list of stack values.
    QList<double> stackValues(qsizetype column) const;
    // A column's stacks that have a timing set there, in stack order.
    std::span<const BarChartStackValue> stackEntries(qsizetype column) const;

    // The bytes the value holds (its lists' capacities and texts).
    qsizetype memoryBytes() const;

    // Building, column by column in order (the computation): the columns, each with no
    // stack yet, then each column's stacks in stack order. add() sums a stack's values.
    void setColumns(qsizetype count, double firstX);
    void reserveEntries(qsizetype count);
    void beginColumn(qsizetype column);
    void add(qint32 stack, double seconds);
    void endColumns();

private:
    double m_firstX = 0;
    QList<double> m_columnTotals;
    // Column c's stacks are m_entries[m_columnStart[c] .. m_columnStart[c + 1]).
    QList<qint32> m_columnStart;
    QList<BarChartStackValue> m_entries;
    qsizetype m_building = -1;
};
