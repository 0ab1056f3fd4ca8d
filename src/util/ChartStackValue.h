// One stack's seconds in a column of a bar chart: plain data the charts' computation gives
// (BarChartData) and the chart engine lays out from where it lies, without a copy.
#pragma once

#include <QtGlobal>

struct ChartStackValue
{
    qint32 stack = 0;
    double seconds = 0;
    bool operator==(const ChartStackValue&) const = default;
};
