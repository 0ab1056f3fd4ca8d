// The XY chart base on offscreen widgets: fitting and the knob after a result, the place
// kept over a resize, the tracking rectangle, and the refresh contract with a fake sink.
#include "XYChartFixture.h"

#include "charts/data/BarChartData.h"
#include "charts/data/ChartResultSink.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "platform/NotificationCenter.h"
#include "support/EventLoopWaits.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(HVXYChart, ResultFitsColumnsAndPlacesTheKnob)
{
    struct Case
    {
        qsizetype n;
        double columnWidth;
        double knobWidth;
    };
    const Case cases[] = {{10, 74, 0}, {40, 30, 508}, {3650, 30, 40}, {0, 0, 0}};
    for (const Case& c : cases) {
        XYChartFixture f(c.n);
        EXPECT_DOUBLE_EQ(f.chart.columnWidth(), c.columnWidth) << c.n;
        EXPECT_EQ(f.scroller->width(), c.knobWidth) << c.n;
        if (c.knobWidth > 0) {
            EXPECT_DOUBLE_EQ(f.view->lowestVisibleX(), 20000 - 0.5 - 1.0) << c.n;
        }
    }
}

TEST(HVXYChart, TrackingRectangleMadeWhenTheScrollerSwitches)
{
    XYChartFixture hidden(10);
    EXPECT_FALSE(hidden.chart.trackingRect().has_value());
    XYChartFixture shown(40);
    EXPECT_EQ(shown.chart.trackingRect(), QRectF(10, 10, 780, 235));
    // Hidden again by a result with no data.
    shown.chart.drawingStep(0, false, 0);
    EXPECT_EQ(shown.scroller->width(), 0);
    EXPECT_EQ(shown.chart.trackingRect(), QRectF(10, 10, 780, 245));
}

TEST(HVXYChart, ResizeKeepsTheLeftColumn)
{
    XYChartFixture f(3650);
    f.view->moveViewToX(21000);
    ASSERT_DOUBLE_EQ(f.view->lowestVisibleX(), 21000);
    f.view->resize(1000, 300);
    EXPECT_TRUE(f.chart.inLiveResize());
    EXPECT_DOUBLE_EQ(f.chart.lowestVisibleXForLiveResize(), 21000);
    f.view->resize(1100, 300);
    f.clock.advance(0.1);
    EXPECT_TRUE(f.chart.inLiveResize());
    f.clock.advance(0.1);
    EXPECT_FALSE(f.chart.inLiveResize());
    EXPECT_DOUBLE_EQ(f.view->lowestVisibleX(), 21000);
    EXPECT_DOUBLE_EQ(f.chart.columnWidth(), 30);
    EXPECT_EQ(f.chart.lowestVisibleXForLiveResize(), -20.0);
}

TEST(HVXYChart, ResizeEndingWithoutStartKeepsThePosition)
{
    XYChartFixture f(3650);
    f.view->moveViewToX(21000);
    f.chart.didEndLiveResize();
    EXPECT_DOUBLE_EQ(f.view->lowestVisibleX(), 21000);
}

namespace {

// The bar chart's side of the refresh contract, computing nothing: each trigger takes a
// request number, each delivered result draws once.
class FakeSinkChart : public SyntheticBarChart, public ChartResultSink<BarChartData>
{
public:
    QList<quint64> requests;
    void addRefetchOperation() override
    {
        HVXYChart::addRefetchOperation();
        requests.append(nextRequestNumber());
    }

protected:
    void applyChartData(std::shared_ptr<const BarChartData> data, quint64) override
    {
        columns = data->numberOfColumns();
        drawingStep(data->numberOfColumns(), data->dataAvailable, data->totalTime);
    }
};

std::shared_ptr<const BarChartData> resultOf(qsizetype columns, bool available)
{
    auto data = std::make_shared<BarChartData>();
    data->setColumns(columns, 20000);
    data->endColumns();
    data->dataAvailable = available;
    data->totalTime = available ? 3600 : 0;
    return data;
}

}  // namespace

TEST(HVXYChart, RefreshContractOneDrawingPerAppliedResultAndTheSpinner)
{
    ManualClock clock;
    ManualScheduler scheduler(clock);
    ScopedScheduler scoped(scheduler);
    QWidget window;
    auto* view = new XYChartView(&window);
    view->resize(800, 300);
    window.show();
    auto* spinner = new ThemedProgressIndicator(&window);
    FakeSinkChart chart;
    chart.setChartView(view);
    chart.setSpinWheel(spinner);
    int shown = 0;
    int hidden = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::ShowLogo, nullptr,
                                                    [&](const auto&) { ++shown; });
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::HideLogo, nullptr,
                                                    [&](const auto&) { ++hidden; });

    chart.redrawAll();
    chart.timeIntervalChanged();
    chart.consideredTasksChanged();
    EXPECT_EQ(chart.requests, (QList<quint64>{1, 2, 3}));
    EXPECT_TRUE(spinner->isAnimating());

    // Request 1 was cancelled (its result never comes); 3 finishes before 2.
    chart.deliver(resultOf(40, true), 3);
    EXPECT_EQ(chart.drawings, 1);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_EQ(hidden, 1);
    chart.deliver(resultOf(10, true), 2);  // older than the one applied: dropped
    EXPECT_EQ(chart.drawings, 1);
    EXPECT_EQ(chart.numberOfColumns(), 40);

    // A newer result without data shows the empty-display message and hides the knob.
    chart.redrawAll();
    EXPECT_TRUE(spinner->isAnimating());
    chart.deliver(resultOf(0, false), 4);
    EXPECT_EQ(chart.drawings, 2);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(chart.dataAvailable());
}

TEST(HVXYChart, DelayedCallsEndWithTheView)
{
    XYChartFixture f(40);
    f.view->resize(900, 300);
    EXPECT_TRUE(f.scheduler.isScheduled(&f.chart, QStringLiteral("endLiveResize")));
    delete f.view;
    EXPECT_FALSE(f.scheduler.isScheduled(&f.chart, QStringLiteral("endLiveResize")));
    f.clock.advance(1);
    EXPECT_EQ(f.chart.chartView(), nullptr);
}

// While the worker computes, the view has no data and paints nothing; the end of the live
// resize its first layout starts fitted the zoom, placed the scroller and cleared the data
// again, and each repainted the view (and the whole display under it) to the same pixels.
// Without data none of them repaints the view or the scroller; with data each repaints the
// view.
TEST(HVXYChart, FitsOfAViewWithoutDataRepaintNothing)
{
    struct Counter : QObject
    {
        QHash<QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            paints[watched] += event->type() == QEvent::Paint;
            return false;
        }
    };
    struct Case
    {
        const char* name;
        std::function<void(XYChartFixture&)> change;
    };
    const Case cases[] = {
        {"the zoom fitted", [](XYChartFixture& f) { f.chart.setZoom(); }},
        {"the scroller placed", [](XYChartFixture& f) { f.chart.calculateScroller(); }},
        {"a live resize ended", [](XYChartFixture& f) { f.chart.didEndLiveResize(); }},
        {"a view moved to a column", [](XYChartFixture& f) { f.view->moveViewToX(20005); }},
        {"the data cleared", [](XYChartFixture& f) { f.view->clearData(); }},
    };
    for (const qsizetype columns : {0, 40}) {
        for (const Case& c : cases) {
            XYChartFixture f(columns);
            Counter counter;
            f.view->installEventFilter(&counter);
            f.scroller->installEventFilter(&counter);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
            hvtest::drainEvents();
            counter.paints.clear();
            c.change(f);
            hvtest::drainEvents();
            if (columns == 0) {
                EXPECT_EQ(counter.paints.value(f.view), 0) << c.name;
                EXPECT_EQ(counter.paints.value(f.scroller), 0) << c.name;
            } else {
                EXPECT_GT(counter.paints.value(f.view), 0) << c.name << " with data";
            }
        }
    }
}

// The view's first placement starts a live resize too, which could end after the data came,
// in the middle of the first drawing's growth: a live resize that ends at the size and
// column width the chart was drawn for draws nothing again; one that ends elsewhere draws.
TEST(HVXYChart, ALiveResizeEndingWhereTheChartWasDrawnDrawsNothingAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(XYChartFixture&)> resize;
        bool draws;
    };
    const Case cases[] = {
        {"no resize", [](XYChartFixture&) {}, false},
        {"wider and back", [](XYChartFixture& f) {
             f.view->resize(1000, 300);
             f.view->resize(800, 300);
         }, false},
        {"wider", [](XYChartFixture& f) { f.view->resize(1000, 300); }, true},
        {"lower", [](XYChartFixture& f) { f.view->resize(800, 250); }, true},
    };
    for (const Case& c : cases) {
        XYChartFixture f(40);
        // The fixture's first placement's live resize ends.
        f.clock.advance(0.2);
        const int drawings = f.chart.drawings;
        c.resize(f);
        f.chart.didEndLiveResize();
        EXPECT_EQ(f.chart.drawings > drawings, c.draws) << c.name;
    }
}
