/*
 * Connects the line chart's controller and settings bar to the shared chart display by giving the
 * base class a chart, its names and a settings-bar factory.
 */
#include "charts/line/HVLineChartDisplay.h"

HVLineChartDisplay::HVLineChartDisplay(HVLineChart::Services services, std::function<bool()> shiftHeld,
                                     const DataDisplayHost& host)
    : HVXYChartDisplay(std::make_unique<HVLineChart>(std::move(services)),
                       {QStringLiteral("LineChart"), tr("Line chart"), QStringLiteral("LineChartView")},
                       [shiftHeld = std::move(shiftHeld)](HVXYChart* chart, QWidget* titleBar) {
                           // The downcast holds because the chart passed to the base above is an
                           // HVLineChart.
                           return new LineChartSettingsBar(static_cast<HVLineChart*>(chart), shiftHeld, titleBar);
                       },
                       host)
{
}
