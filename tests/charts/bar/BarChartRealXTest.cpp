// The bar chart's hover popover on a real X server under a window manager (openbox): the
// popover shows under the pointer on a segment, and Ctrl+wheel there still zooms the chart
// beneath it. Screenshot under the build folder's test-artifacts/.
#include "charts/bar/HVBarChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "support/RealXWaits.h"
#include "support/TestPaths.h"
#include "support/XvfbSession.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(BarChartOnRealX, CtrlWheelOverTheHoverPopoverZoomsTheChart)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startWindowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("BarChartOnRealXChild.DISABLED_WheelOverThePopover")));
}

namespace {

// Sixty daily columns: one task an hour a day, another half an hour every other day.
std::shared_ptr<const BarChartData> days(qsizetype columns)
{
    auto data = std::make_shared<BarChartData>();
    data->taskUUIDs = {"a", "b"};
    data->taskColors = {QColor(200, 40, 40), QColor(40, 40, 200)};
    data->earliestHVDate = Calendar::daysFromCivil(2017, 1, 1);
    data->setColumns(columns, double(data->earliestHVDate));
    for (qsizetype i = 0; i < columns; ++i) {
        data->beginColumn(i);
        data->add(0, 3600);
        if (i % 2 == 0)
            data->add(1, 1800);
        data->totalTime += 3600 + (i % 2 == 0 ? 1800 : 0);
    }
    data->endColumns();
    data->dataAvailable = columns > 0;
    return data;
}

bool xdo(const QStringList& arguments)
{
    return XvfbSession::xdotool(arguments);
}

} // namespace

TEST(BarChartOnRealXChild, DISABLED_WheelOverThePopover)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    UserDefaults::setStandard(&defaults);
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scoped{scheduler};
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Chart"));
        window.resize(800, 340);
        auto* view = new XYChartView(&window);
        view->setGeometry(0, 30, 800, 300);
        view->setMouseTracking(true);
        auto* scroller = new HVXYChartScrollerView(&window);
        scroller->setGeometry(0, 330, 800, 10);
        HVBarChart::Services services;
        services.pathLookup = [](const QString& uuid) {
            return uuid == QLatin1String("a") ? QStringLiteral("Work \u276F Mail") : QStringLiteral("Reading");
        };
        HVBarChart chart(services);
        chart.setChartView(view);
        chart.setScroller(scroller);
        window.move(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
        chart.deliver(days(60), chart.nextRequestNumber());
        chart.finishAnimations();
        // The window manager may still give the window its size after it shows; the chart
        // lays its columns out again then.
        ASSERT_TRUE(hvtest::waitFor("the chart's columns 30 wide", [&] { return std::abs(chart.columnWidth() - 30) < 1e-9; }))
            << "the columns are " << chart.columnWidth() << " wide";
        const double scale = view->viewport().scale;

        // The pointer onto the first task's segment of a column in the middle: the popover
        // shows under it.
        QPointF onSegment(-1, -1);
        for (const BarSegment& s : view->barLayout().segments)
            if (s.stack == 0 && s.rect.center().x() > 300 && onSegment.x() < 0)
                onSegment = s.rect.center();
        ASSERT_GE(onSegment.x(), 0);
        const QPoint pointer = view->mapToGlobal(onSegment.toPoint());
        ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(pointer.x() - 3), QString::number(pointer.y())}))
            << "xdotool failed; install the xdotool package (scripts/setup.sh)";
        ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())}));
        ArrowPopoverController* popover = chart.tasksPopover();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover->popoverIsVisible() && popover->popoverWindow()->isVisible(); },
                                    hvtest::kRealXPatienceMs))
            << "no hover popover on the segment";
        // Until the window manager has mapped it where the chart put it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return popover->popoverWindow()->frameGeometry().contains(QCursor::pos()); }, hvtest::kRealXPatienceMs))
            << "the popover is not under the pointer";
        hvtest::grabSettledScreen().save(hvtest::artifactsDir() + QStringLiteral("/bar-chart-real-x-hover-popover.png"));

        // Ctrl+wheel up there zooms the chart in (and closes the popover).
        ASSERT_TRUE(xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4"),
                         QStringLiteral("keyup"), QStringLiteral("ctrl")}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->viewport().scale > scale; }, hvtest::kRealXPatienceMs))
            << "the wheel over the popover did not reach the chart: scale " << view->viewport().scale;
        EXPECT_FALSE(popover->popoverIsVisible());
        QGuiApplication::primaryScreen()->grabWindow(0).save(hvtest::artifactsDir()
                                                              + QStringLiteral("/bar-chart-real-x-zoomed.png"));
    }
    UserDefaults::setStandard(nullptr);
}
