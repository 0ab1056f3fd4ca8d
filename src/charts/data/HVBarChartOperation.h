// The bar chart's background computation (ChartDataOperation): its columns and stacks.
#pragma once

#include "charts/data/ChartDataOperation.h"

class HVBarChartOperation final : public ChartComputationOperation<BarChartData>
{
public:
    // Main thread: an operation computing `request` for `chart` on `coordinator`.
    static std::shared_ptr<HVBarChartOperation> create(ChartResultSink<BarChartData>* chart, ChartRequest request,
                                                       PersistentStoreCoordinator* coordinator)
    {
        return std::shared_ptr<HVBarChartOperation>(
            new HVBarChartOperation(chart, std::move(request), coordinator));
    }

private:
    HVBarChartOperation(ChartResultSink<BarChartData>* chart, ChartRequest request,
                        PersistentStoreCoordinator* coordinator)
        : ChartComputationOperation(chart, std::move(request), coordinator, &ChartComputations::getBarChartData)
    {
        setName(QStringLiteral("HVBarChartOperation"));
    }
};
