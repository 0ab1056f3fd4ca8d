// The chart engine's value types: what a chart hands to the layout functions. Plain values
// (no widget, no object of a context); a chart builds them on the main thread from its
// computed data and keeps them until the next result.
//
// x values are column positions: a bar entry or a line point at x stands in the column
// [x - 0.5, x + 0.5). Values are seconds; a value that is negative, not a number or
// infinite is drawn as 0 (the layout logs the first such value once per run).
#pragma once

#include "util/ChartStackValue.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <utility>

// Text of a value (an axis label or a value label).
using ChartValueFormatter = std::function<QString(double)>;

// One stack of a column given by its number (the index its value would have in a
// column's full list of stack values).
struct BarStackValue
{
    qsizetype stack = 0;
    double value = 0;
};

// One column of a stacked bar chart: its x and its stack values from the bottom up, either
// as the full list (stackValues) or as only the stacks that have a value, by rising stack
// number (stacks, or storedStacks in the data set's one store). A column of a thousand
// possible stacks with three sets is three values, not a thousand. The first of stacks and
// storedStacks that is not empty is what counts, else the full list.
struct BarEntry
{
    double x = 0;
    QList<double> stackValues;
    QList<BarStackValue> stacks;
    // The column's stacks where its data set's stackStore keeps them (the computed data).
    std::span<const ChartStackValue> storedStacks;
    // The sum of the stack values (bad values count as 0).
    double y() const;
    // Calls f(stack, value) for each stack from the bottom up; a full list gives every
    // index, 0 values included.
    template<typename F>
    void forEachStack(F&& f) const
    {
        if (!stacks.isEmpty()) {
            for (const BarStackValue& s : stacks)
                f(s.stack, s.value);
            return;
        }
        if (!storedStacks.empty()) {
            for (const ChartStackValue& s : storedStacks)
                f(qsizetype(s.stack), s.seconds);
            return;
        }
        for (qsizetype s = 0; s < stackValues.size(); ++s)
            f(s, stackValues.at(s));
    }
};

struct BarDataSet
{
    // Sorted by x, at most one entry per x.
    QList<BarEntry> entries;
    // One colour per stack (repeated when shorter than a column's stacks).
    QList<QColor> colors;
    QStringList stackLabels;
    // Text at each segment; none draws no value labels. An empty text draws nothing.
    ChartValueFormatter valueFormatter;
    QFont valueFont;
    QColor valueColor = QColor(64, 64, 64);
    // The share of a column's width a bar takes.
    double barWidth = 0.85;
    // What keeps the memory the entries' storedStacks point into alive (the computed data,
    // never changed once made); copies of the set share it. A list per column, copied on
    // the main thread, was thousands of allocations and fresh pages for ten years of days.
    std::shared_ptr<const void> stackStore;
};

struct LineSeries
{
    // Sorted by x.
    QList<QPointF> points;
    QColor color = QColor(60, 120, 200);
    double lineWidth = 1.5;
    bool cubic = false;
    // Fills the area between the line and the value 0 with the colour at this alpha (0: none).
    double fillAlpha = 0;
    // The fill's colour (its alpha replaced by fillAlpha); invalid: the line's colour.
    QColor fillColor;
    // Negative values are drawn where they are (below a value axis starting at 0, out of
    // sight) instead of as 0.
    bool keepNegativeValues = false;
    bool drawCircles = false;
    ChartValueFormatter valueFormatter;
    QFont valueFont;
    QColor valueColor = QColor(64, 64, 64);
};

struct PieSlice
{
    double value = 0;
    QString taskUUID;
    // A label may begin with the small-slice marker (ChartMarkers::kSmallSlice): the layout
    // puts it outside the pie with a leader line and strips the marker.
    QString label;
    QColor color;
};

struct XAxis
{
    // Text under a column; a text ending in the month marker (ChartMarkers::kMonthLine)
    // draws a month line under that column, the marker stripped.
    ChartValueFormatter formatter;
    // Most labels the axis shows at once; labels of skipped columns are left out.
    int labelCount = 25;
    double minimumX = 0;
    // x values of vertical limit lines.
    QList<double> limitLines;
    // Background bands between two x values (from, to), under the columns.
    QList<std::pair<double, double>> bands;
    QColor bandColor = QColor::fromRgbF(0.5, 0.5, 0.5, 0.1);
    QFont labelFont;
    QColor labelColor = QColor::fromRgbF(0.25, 0.25, 0.25);
    QColor lineColor = QColor::fromRgbF(0.77, 0.77, 0.77);
    QColor limitLineColor = QColor::fromRgbF(0.77, 0.77, 0.77);
    bool drawGridLines = true;
};

struct ValueAxis
{
    double minimum = 0;
    double maximum = 1;
    bool labelsShown = true;
    // The same labels again at the plot's right edge (a zoomed line chart shows its scale
    // on both sides).
    bool rightLabelsShown = false;
    int labelCount = 5;
    // Labels only at multiples of this (the line chart's whole hours), at most labelCount + 1
    // of them; 0: labelCount + 1 evenly spaced labels.
    double granularity = 0;
    ChartValueFormatter formatter;
    QFont labelFont;
    QColor labelColor = QColor::fromRgbF(0.25, 0.25, 0.25);
    QColor lineColor = QColor::fromRgbF(0.77, 0.77, 0.77);
};

struct LegendEntry
{
    QString label;
    QColor color;
};

struct Legend
{
    bool shown = false;
    QList<LegendEntry> entries;
    QFont font;
    QColor textColor = QColor::fromRgbF(0.25, 0.25, 0.25);
};

// A selected value: the column (index into the entries or points) and the stack within
// it; stack -1 stands for the whole entry.
struct ChartHighlight
{
    qsizetype entry = -1;
    qsizetype stack = -1;
    bool operator==(const ChartHighlight&) const = default;
};

namespace ChartMarkers {
inline const QString kSmallSlice = QStringLiteral("$§$§");
inline const QString kMonthLine = QStringLiteral("mmm");
// The label without a leading small-slice marker; *found tells whether it had one.
QString stripSmallSlice(const QString& label, bool* found = nullptr);
// The label without a trailing month marker; *found tells whether it had one.
QString stripMonthLine(const QString& label, bool* found = nullptr);
}  // namespace ChartMarkers

namespace ChartValues {
// The value drawn for `value`: 0 for a negative, infinite or undefined one (logged once
// per run, the first time one is met).
double drawable(double value);
}  // namespace ChartValues
