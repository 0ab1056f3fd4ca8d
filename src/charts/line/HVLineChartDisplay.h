// The line chart as a data display of the main window: HVXYChartDisplay lays out its chart
// view, scroller, settings bar (LineChartSettingsBar) and bottom bar; the chart
// (HVLineChart) runs them. Main thread only.
#pragma once

#include "charts/line/LineChartSettingsBar.h"
#include "charts/line/HVLineChart.h"
#include "charts/xy/HVXYChartDisplay.h"

class HVLineChartDisplay : public HVXYChartDisplay
{
    Q_OBJECT
public:
    HVLineChartDisplay(HVLineChart::Services services, std::function<bool()> shiftHeld, const DataDisplayHost& host);

    HVLineChart* chart() const { return static_cast<HVLineChart*>(xyChart()); }
    LineChartSettingsBar* settingsBar() const { return static_cast<LineChartSettingsBar*>(settingsBarWidget()); }
};
