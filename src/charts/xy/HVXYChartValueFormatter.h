// The texts of the bar and line charts' values: an empty text for a value not above 0,
// else the duration in hours and minutes, long ("1h 30m") in columns wider than 55 points
// and short ("1:30") otherwise. The owner writes the column width before it builds chart
// data or renders an export image. Holds no chart and no data.
#pragma once

#include <QString>

class HVXYChartValueFormatter
{
public:
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double width) { m_columnWidth = width; }

    QString stringForValue(double value) const;
    // The formatter callback of the chart engine.
    QString operator()(double value) const { return stringForValue(value); }

private:
    double m_columnWidth = 0;
};

// The line chart's value axis in whole hours, cut toward zero: 9,000 s is "2h", -3,600 s
// "-1h", -1,800 s "0h". A value that is not finite or outside a signed 64-bit integer has
// the empty text.
class HVYAxisChartValueFormatter
{
public:
    QString stringForValue(double value) const;
    QString operator()(double value) const { return stringForValue(value); }
};
