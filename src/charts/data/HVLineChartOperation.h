// The line chart's background computation (ChartDataOperation): its day totals.
#pragma once

#include "charts/data/ChartDataOperation.h"

class HVLineChartOperation final : public ChartComputationOperation<LineChartData>
{
public:
    // Main thread: an operation computing `request` for `chart` on `coordinator`.
    static std::shared_ptr<HVLineChartOperation> create(ChartResultSink<LineChartData>* chart, ChartRequest request,
                                                        PersistentStoreCoordinator* coordinator)
    {
        return std::shared_ptr<HVLineChartOperation>(
            new HVLineChartOperation(chart, std::move(request), coordinator));
    }

private:
    HVLineChartOperation(ChartResultSink<LineChartData>* chart, ChartRequest request,
                         PersistentStoreCoordinator* coordinator)
        : ChartComputationOperation(chart, std::move(request), coordinator, &ChartComputations::getLineChartData)
    {
        setName(QStringLiteral("HVLineChartOperation"));
    }
};
