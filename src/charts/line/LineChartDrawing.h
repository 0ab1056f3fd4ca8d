// The line chart's arithmetic as pure functions: the weighted moving average of the day
// totals, whether an average is drawn, the value axis's top, and the pop-up's items.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace LineChartDrawing {

// The weighted moving average over `period` days: for day i the window is the last
// w = min(period, i + 1) days up to day i (shortened at the start, never looking ahead);
// its days weigh 1, 3, 5, …, 2w − 1 from the oldest, summed in that order, divided by w².
// A window whose weighted sum is exactly 0 gives −1 (drawn below the axis, out of sight).
// Empty for a period below 1.
QList<double> weightedMovingAverage(const QList<double>& dayTotals, qint64 period);

// An average line is drawn for a period above 0 over at least two days.
bool drawsAverage(qint64 period, qsizetype days);

// The value axis's top for a highest value over a plot p points high: a band of 33 points
// above the highest value, highest × p / (p − 33) (with the view's height h less its
// offsets, p = h − 20: highest × (h − 20) / (h − 53)); the shared guarded fit below 34
// points (the highest value itself), 1 for a highest value that is not above 0.
double valueAxisMaximum(double highest, double plotHeight);

// The pop-up's item for a stored period (0 none, 7 and 30, any other number custom) and
// the period an item stands for (the custom item: the stored custom period).
int popUpIndexForPeriod(qint64 period);
qint64 periodForPopUpIndex(int index, qint64 customPeriod);

// The custom field's text as a period: whole numbers only (blanks around allowed, a sign
// allowed); nothing for any other text.
std::optional<qint64> parseCustomPeriod(const QString& text);

}  // namespace LineChartDrawing
