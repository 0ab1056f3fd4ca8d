// The bar chart as a data display of the main window: HVXYChartDisplay lays out its chart
// view, scroller, settings bar (BarChartSettingsBar) and bottom bar; the chart
// (HVBarChart) runs them. Main thread only.
#pragma once

#include "charts/bar/BarChartSettingsBar.h"
#include "charts/bar/HVBarChart.h"
#include "charts/xy/HVXYChartDisplay.h"

class HVBarChartDisplay : public HVXYChartDisplay
{
    Q_OBJECT
public:
    HVBarChartDisplay(HVBarChart::Services services, std::function<bool()> shiftHeld, const DataDisplayHost& host);

    HVBarChart* chart() const { return static_cast<HVBarChart*>(xyChart()); }
    BarChartSettingsBar* settingsBar() const { return static_cast<BarChartSettingsBar*>(settingsBarWidget()); }
};
