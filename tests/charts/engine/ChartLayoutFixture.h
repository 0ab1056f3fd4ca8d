// A small stacked bar chart for the layout, hit-test and painter tests: three columns at x
// 0, 1 and 2 over a plot from (40, 10), 300 × 200 points, each column 100 points wide and
// its bar 50 (centres at 90, 190, 290); the value axis runs from 0 to 100.
//
//   x 0: stacks 20 (red) and 30 (blue)          -> segments y 170..210 and 110..170
//   x 1: no stacks
//   x 2: not a number, 50 (blue), -3            -> one segment y 110..210
#pragma once

#include "charts/engine/BarLayout.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <cmath>

struct ChartLayoutFixture
{
    FixedWidthTextMeasurer measurer;
    BarDataSet data;
    XAxis xAxis;
    ValueAxis valueAxis;
    Viewport viewport;

    ChartLayoutFixture()
    {
        data.entries = {{0, {20, 30}, {}, {}}, {1, {}, {}, {}}, {2, {std::nan(""), 50, -3}, {}, {}}};
        data.colors = {QColor(Qt::red), QColor(Qt::blue)};
        data.barWidth = 0.5;
        data.valueFont.setPointSizeF(10);
        xAxis.labelFont.setPointSizeF(10);
        valueAxis.minimum = 0;
        valueAxis.maximum = 100;
        valueAxis.labelsShown = false;
        viewport.plot = QRectF(40, 10, 300, 200);
        viewport.margin = 0;
        viewport.columns = 3;
        viewport.scale = 1;
    }

    BarLayout layout() const { return BarLayouts::layout(data, xAxis, valueAxis, viewport, measurer); }
};
