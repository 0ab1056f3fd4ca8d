// The chart view turns wheel, pinch, drag and click into zoom, pan and selection, and
// reports each to its delegate.
#include "XYChartFixture.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : ChartViewDelegate
{
    QStringList calls;
    std::optional<ChartHighlight> selected;
    void chartValueSelected(const ChartHighlight& h) override
    {
        calls << QStringLiteral("selected");
        selected = h;
    }
    void chartValueNothingSelected() override { calls << QStringLiteral("nothing"); }
    void chartScaled(double) override { calls << QStringLiteral("scaled"); }
    void chartTranslated(double) override { calls << QStringLiteral("translated"); }
};

// The fixture's 3650 columns, fitted; the delegate replaces the chart's.
struct ViewFixture : XYChartFixture
{
    RecordingDelegate delegate;
    ViewFixture() : XYChartFixture(3650)
    {
        view->moveViewToX(21000);
        view->setDelegate(&delegate);
    }
    void wheel(QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = {}, QPoint pixels = {})
    {
        QWheelEvent event(at, view->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
};

}  // namespace

TEST(XYChartView, CtrlWheelAndPinchZoomAboutThePointerWithinTheGestureBounds)
{
    ViewFixture f;
    const double under = f.view->viewport().xForPixel(400);
    f.wheel(QPointF(400, 100), QPoint(0, 120), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.view->viewport().columnWidth(), 37.5);
    EXPECT_NEAR(f.view->viewport().xForPixel(400), under, 1e-9);
    // Out beyond the fitted factor: held at it, and no call once nothing changes.
    for (int i = 0; i < 5; ++i)
        f.wheel(QPointF(400, 100), QPoint(0, -120), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.view->viewport().columnWidth(), 30);
    EXPECT_EQ(f.delegate.calls, (QStringList{QStringLiteral("scaled"), QStringLiteral("scaled")}));

    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(400, 100),
                              QPointF(400, 100), f.view->mapToGlobal(QPointF(400, 100)), 0.5, QPointF(), 0);
    QApplication::sendEvent(f.view, &pinch);
    EXPECT_DOUBLE_EQ(f.view->viewport().columnWidth(), 45);
    EXPECT_EQ(f.delegate.calls.size(), 3);
}

TEST(XYChartView, WheelTouchpadAndDragPan)
{
    ViewFixture f;
    const Viewport& v = f.view->viewport();
    struct Case
    {
        const char* what;
        QPoint angle;
        QPoint pixels;
        double change;
    };
    const Case cases[] = {
        {"wheel notch down: a column toward later ones", QPoint(0, -120), QPoint(), -30},
        {"wheel notch up", QPoint(0, 120), QPoint(), 30},
        {"touchpad sideways", QPoint(0, 0), QPoint(-45, 0), -45},
    };
    for (const Case& c : cases) {
        const double before = v.translation;
        f.wheel(QPointF(300, 100), c.angle, {}, c.pixels);
        EXPECT_DOUBLE_EQ(v.translation - before, c.change) << c.what;
    }
    const double before = v.translation;
    QTest::mousePress(f.view, Qt::LeftButton, {}, QPoint(500, 100));
    QTest::mouseMove(f.view, QPoint(450, 100));
    QTest::mouseMove(f.view, QPoint(300, 100));
    QTest::mouseRelease(f.view, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_DOUBLE_EQ(v.translation - before, -200);
    // Panned, never selected.
    EXPECT_FALSE(f.delegate.calls.contains(QStringLiteral("selected")));
    EXPECT_FALSE(f.delegate.calls.contains(QStringLiteral("nothing")));
}

TEST(XYChartView, ClickSelectsTheSegmentOrNothing)
{
    ViewFixture f;
    const BarLayout layout = f.view->barLayout();
    ASSERT_FALSE(layout.segments.isEmpty());
    const BarSegment& segment = layout.segments.at(4);
    QTest::mouseClick(f.view, Qt::LeftButton, {}, segment.rect.center().toPoint());
    EXPECT_EQ(f.delegate.selected, (ChartHighlight{segment.entry, segment.stack}));
    EXPECT_EQ(f.view->highlight(), f.delegate.selected);
    // Between two bars.
    QTest::mouseClick(f.view, Qt::LeftButton, {}, QPoint(int(segment.rect.right() + 2), int(segment.rect.center().y())));
    EXPECT_EQ(f.delegate.calls.last(), QStringLiteral("nothing"));
    EXPECT_FALSE(f.view->highlight().has_value());
}

TEST(XYChartView, WithoutDataNothingIsDrawnAndTheWheelIsIgnored)
{
    ViewFixture f;
    f.view->clearData();
    const double before = f.view->viewport().translation;
    f.wheel(QPointF(300, 100), QPoint(0, -120));
    EXPECT_EQ(f.view->viewport().translation, before);
    QImage image(f.view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        f.view->paintChart(painter);
    }
    EXPECT_EQ(image.pixel(400, 200), QColor(Qt::white).rgb());
    EXPECT_TRUE(f.delegate.calls.isEmpty());
}
