/*
 * Computes the line chart's average values and translates between stored periods, pop-up items and
 * typed text, keeping no state between calls.
 */
#include "charts/line/LineChartDrawing.h"

#include "charts/engine/XYChartGeometry.h"

#include <algorithm>

namespace LineChartDrawing {

QList<double> weightedMovingAverage(const QList<double>& dayTotals, qint64 period)
{
    QList<double> out;
    if (period < 1)
        return out;
    const qsizetype n = dayTotals.size();
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // With totals 2, 4, 6 and period 2, the windows hold 1, 2 and 2 days, giving 2/1, (2 +
        // 12)/4 = 3.5 and (4 + 18)/4 = 5.5.
        const qint64 w = std::min<qint64>(period, qint64(i) + 1);
        const qsizetype first = i - qsizetype(w) + 1;
        double sum = 0.0;
        for (qint64 k = 0; k < w; ++k)
            sum += double(2 * k + 1) * dayTotals.at(first + qsizetype(k));
        out.append(sum == 0.0 ? -1.0 : sum / (double(w) * double(w)));
    }
    return out;
}

bool drawsAverage(qint64 period, qsizetype days)
{
    return period > 0 && days >= 2;
}

double valueAxisMaximum(double highest, double plotHeight)
{
    return XYChartGeometry::fittedValueAxisMaximum(highest, plotHeight);
}

int popUpIndexForPeriod(qint64 period)
{
    switch (period) {
    case 0:
        return 0;
    case 7:
        return 1;
    case 30:
        return 2;
    // A custom period of 14 gives item 3, but one of 7 gives item 1, so the number alone does not
    // record that it was typed.
    default:
        return 3;
    }
}

qint64 periodForPopUpIndex(int index, qint64 customPeriod)
{
    switch (index) {
    case 1:
        return 7;
    case 2:
        return 30;
    case 3:
        return customPeriod;
    default:
        return 0;
    }
}

std::optional<qint64> parseCustomPeriod(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace LineChartDrawing
