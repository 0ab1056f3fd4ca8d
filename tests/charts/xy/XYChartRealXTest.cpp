// A bar chart of ten years of days on a real X server: real wheel, drag and knob input
// through xdotool reach the view and the scroller, and the screen shows the segments and
// the knob where the chart says.
#include "XYChartFixture.h"

#include "support/RealXWaits.h"
#include "support/TestPaths.h"
#include "support/XvfbSession.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

TEST(XYChartOnRealX, WheelDragAndKnobMoveTheChart)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("XYChartOnRealXChild.DISABLED_WheelDragAndKnob")));
}

namespace {

// Real input; a move passes once the X server has the pointer there (the events reach the
// chart in the order they were made, so what follows waits for its own effect only).
bool xdo(const QStringList& arguments)
{
    if (!XvfbSession::xdotool(arguments))
        return false;
    if (arguments.value(0) != QStringLiteral("mousemove"))
        return true;
    const QPoint to(arguments.value(1).toInt(), arguments.value(2).toInt());
    return bool(hvtest::waitFor("the pointer at the move's end", [&] { return QCursor::pos() == to; }));
}

QStringList moveTo(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

}  // namespace

TEST(XYChartOnRealXChild, DISABLED_WheelDragAndKnob)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    QWidget window;
    window.setWindowTitle(QStringLiteral("Chart"));
    window.setStyleSheet(QStringLiteral("background: white"));
    auto* view = new XYChartView(&window);
    auto* scroller = new HVXYChartScrollerView(&window);
    view->setGeometry(0, 0, 900, 400);
    scroller->setGeometry(0, 400, 900, 10);
    window.resize(900, 410);
    window.move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
    SyntheticBarChart chart;
    chart.setOriginalLeftRightMargin(30);
    chart.setChartView(view);
    chart.setScroller(scroller);
    chart.columns = 3650;
    chart.drawingStep(3650, true, 3600);
    hvtest::grabSettledScreen(window.frameGeometry());
    ASSERT_DOUBLE_EQ(chart.columnWidth(), 30);
    ASSERT_EQ(scroller->width(), 40);
    const double firstX = view->lowestVisibleX();

    // Ctrl+wheel over the plot zooms in about the pointer.
    const QPoint plot = view->mapToGlobal(QPoint(450, 200));
    ASSERT_TRUE(xdo(moveTo(plot))) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4"),
                     QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(hvtest::waitFor("the columns to widen", [&] { return chart.columnWidth() > 30; })) << chart.columnWidth();
    EXPECT_NEAR(chart.columnWidth(), 37.5, 1e-6);

    // A drag of the knob moves the lowest visible x toward the later columns.
    const QPoint knob = scroller->mapToGlobal(scroller->knobRect().center().toPoint());
    const double beforeKnob = view->lowestVisibleX();
    const double knobX = scroller->x();
    ASSERT_TRUE(xdo(moveTo(knob)));
    ASSERT_TRUE(xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo(moveTo(knob + QPoint(200, 0))));
    ASSERT_TRUE(xdo(moveTo(knob + QPoint(400, 0))));
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(hvtest::waitFor("the knob's drag to move the view",
                                [&] { return view->lowestVisibleX() > beforeKnob + 1000 && std::abs(scroller->x() - (knobX + 400)) <= 10; }));
    EXPECT_GT(view->lowestVisibleX(), beforeKnob + 1000);
    // The chart placed the knob again from the view's new place (its own rounding).
    EXPECT_NEAR(scroller->x(), knobX + 400, 10);

    // A drag in the plot to the left pans toward later columns by as many points.
    const double beforePan = view->lowestVisibleX();
    ASSERT_TRUE(xdo(moveTo(plot)));
    ASSERT_TRUE(xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo(moveTo(plot - QPoint(100, 0))));
    ASSERT_TRUE(xdo(moveTo(plot - QPoint(300, 0))));
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(hvtest::waitFor("the plot's drag to pan the view", [&] {
        return std::abs(view->lowestVisibleX() - beforePan - 300 / chart.columnWidth()) < 0.01;
    }));
    EXPECT_NEAR(view->lowestVisibleX() - beforePan, 300 / chart.columnWidth(), 0.01);
    EXPECT_GT(view->lowestVisibleX(), firstX);

    // The screen: a segment of the first stack where the layout puts it, and the knob.
    const BarLayout layout = view->barLayout();
    ASSERT_FALSE(layout.segments.isEmpty());
    const BarSegment& segment = layout.segments.at(layout.segments.size() / 2);
    const QPoint inSegment = view->mapToGlobal(segment.rect.center().toPoint());
    // Once the segment shows in its colour.
    const QImage screen = hvtest::grabScreenWhen(
        [&](const QImage& shown) { return shown.pixelColor(inSegment).rgb() == segment.color.rgb(); });
    screen.copy(window.frameGeometry()).save(hvtest::artifactsDir() + QStringLiteral("/chart-xy-real-x.png"));
    EXPECT_EQ(screen.pixelColor(inSegment).rgb(), segment.color.rgb());
    const QPoint inKnob = scroller->mapToGlobal(scroller->knobRect().center().toPoint());
    EXPECT_LT(screen.pixelColor(inKnob).lightness(), 235);
    const QPoint besideKnob = scroller->mapToGlobal(QPoint(int(scroller->x()) > 100 ? 20 : 880, 5));
    EXPECT_EQ(screen.pixelColor(besideKnob).rgb(), QColor(Qt::white).rgb());
}
