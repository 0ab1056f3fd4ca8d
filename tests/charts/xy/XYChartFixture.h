// An XY chart with its view (800 × 300, so the plot is 800 wide) and its scroller (800 ×
// 10), offscreen, over n synthetic daily columns from day 20000; the shared scheduler is a
// manual one, so live resizes end when the test moves the clock.
#pragma once

#include "charts/xy/HVXYChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A bar chart of n columns whose drawChart hands its columns to the view (none without data).
class SyntheticBarChart : public HVXYChart
{
public:
    qsizetype columns = 0;
    int drawings = 0;
    void drawChart() override
    {
        ++drawings;
        if (!chartView())
            return;
        // As the bar and line charts do without data.
        if (!dataAvailable()) {
            chartView()->clearData();
            return;
        }
        BarDataSet data;
        data.colors = {QColor(70, 130, 180), QColor(230, 140, 60)};
        for (qsizetype i = 0; i < columns; ++i)
            data.entries.append({double(20000 + i), {double(1800 + (i % 5) * 900), double((i % 3) * 1200)}, {}, {}});
        chartView()->valueAxis().maximum = 3 * 3600;
        chartView()->xAxis().formatter = [](double x) { return QString::number(qint64(x) % 31 + 1); };
        chartView()->setBarData(std::move(data), columns, 20000);
    }
};

struct XYChartFixture
{
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    XYChartView* view = new XYChartView(window.get());
    HVXYChartScrollerView* scroller = new HVXYChartScrollerView(window.get());
    SyntheticBarChart chart;

    explicit XYChartFixture(qsizetype n)
    {
        view->setGeometry(0, 0, 800, 300);
        scroller->setGeometry(0, 300, 800, 10);
        window->resize(800, 310);
        window->show();
        chart.setOriginalLeftRightMargin(30);
        chart.setChartView(view);
        chart.setScroller(scroller);
        chart.columns = n;
        chart.drawingStep(n, n > 0, 3600);
    }
};
