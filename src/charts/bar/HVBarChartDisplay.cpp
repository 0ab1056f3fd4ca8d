/*
 * Builds the bar chart and passes it to the base display with its names and the factory for its
 * settings bar.
 */
#include "charts/bar/HVBarChartDisplay.h"

HVBarChartDisplay::HVBarChartDisplay(HVBarChart::Services services, std::function<bool()> shiftHeld,
                                     const DataDisplayHost& host)
    : HVXYChartDisplay(std::make_unique<HVBarChart>(std::move(services)),
                       {QStringLiteral("BarChart"), tr("Bar chart"), QStringLiteral("BarChartView")},
                       [shiftHeld = std::move(shiftHeld)](HVXYChart* chart, QWidget* titleBar) {
                           // The downcast holds because the chart given to the base above is an
                           // HVBarChart.
                           return new BarChartSettingsBar(static_cast<HVBarChart*>(chart), shiftHeld, titleBar);
                       },
                       host)
{
}
