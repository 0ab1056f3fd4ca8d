// The chart view turns wheel, pinch, drag and click into zoom, pan and selection, and
// reports each to its delegate.
#include "XYChartFixture.h"

#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QFontMetricsF>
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

// Fixed widths, counting what it is asked.
class CountingMeasurer : public TextMeasurer
{
public:
    double widthOfString(const QString& text, const QFont& font) const override
    {
        ++widths;
        return m_fixed.widthOfString(text, font);
    }
    double lineHeight(const QFont& font) const override { return m_fixed.lineHeight(font); }
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override
    {
        return m_fixed.sizeOfString(text, font, width);
    }
    mutable int widths = 0;

private:
    FixedWidthTextMeasurer m_fixed;
};

void paint(XYChartView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.paintChart(painter);
}

}  // namespace

// Each paint lays the visible window out again (every step of a growth, every scroll
// step): the labels are measured once, with the widths the measurer gives, and the widths
// of labels no longer asked for go with the next data.
TEST(XYChartView, RepaintsMeasureEachLabelOnceAndNewDataDropsTheUnusedWidths)
{
    CountingMeasurer counting;
    ScopedTextMeasurer scoped(counting);
    ViewFixture f;
    paint(*f.view);
    const int first = counting.widths;
    EXPECT_GT(first, 0);
    paint(*f.view);
    f.view->valueAxis().maximum *= 2;
    paint(*f.view);
    EXPECT_EQ(counting.widths, first) << "the same labels are not measured again";
    // The layout is the one the measurer gives directly.
    const BarLayout kept = f.view->barLayout();
    const BarLayout direct =
        BarLayouts::layout(f.view->barData(), f.view->xAxis(), f.view->valueAxis(), f.view->viewport(), counting);
    ASSERT_EQ(kept.axes.xLabels.size(), direct.axes.xLabels.size());
    for (qsizetype i = 0; i < kept.axes.xLabels.size(); ++i)
        EXPECT_EQ(kept.axes.xLabels.at(i).rect, direct.axes.xLabels.at(i).rect);
    const qsizetype keptWidths = f.view->measurer().keptWidths();
    EXPECT_GT(keptWidths, 0);

    // Other labels with new data twice: only the labels in use stay.
    for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("bb")}) {
        f.view->xAxis().formatter = [prefix](double x) { return prefix + QString::number(qint64(x) % 31 + 1); };
        f.chart.drawChart();
        f.view->xAxis().formatter = [prefix](double x) { return prefix + QString::number(qint64(x) % 31 + 1); };
        paint(*f.view);
    }
    f.chart.drawChart();
    EXPECT_LE(f.view->measurer().keptWidths(), keptWidths);
}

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

// A new range of the value axis alone (a step of the bar chart's growth) changes nothing
// outside valuesRect while the axis shows no labels: the plot repainted over the picture
// of the step before (its background filled first, as the widget's is) is the picture of
// the whole view. With labels the whole view is repainted.
TEST(XYChartView, ANewValueRangeChangesOnlyThePlotWhileTheAxisShowsNoLabels)
{
    ViewFixture f;
    EXPECT_EQ(f.view->valuesRect(), f.view->rect()) << "the value labels move with the range";
    f.view->valueAxis().labelsShown = false;
    const QRect values = f.view->valuesRect();
    EXPECT_TRUE(f.view->rect().contains(values));
    EXPECT_LT(values.height(), f.view->height()) << "the x labels lie outside";
    f.view->xAxis().bands = {{20010.0, 20012.0}};
    f.view->xAxis().limitLines = {20015.5};
    const auto picture = [&](double maximum, const QRect& part, QImage* over) {
        QImage image = over ? *over : QImage(f.view->size(), QImage::Format_ARGB32_Premultiplied);
        if (!over)
            image.fill(Qt::white);
        f.view->valueAxis().maximum = maximum;
        QPainter painter(&image);
        painter.setClipRect(part);
        painter.fillRect(part, Qt::white);
        f.view->paintChart(painter);
        return image;
    };
    for (const auto& [before, after] : {std::pair{60.0 * 3600, 20.0 * 3600}, std::pair{4.0 * 3600, 3.1 * 3600}}) {
        SCOPED_TRACE(testing::Message() << before << " -> " << after);
        QImage stepped = picture(before, f.view->rect(), nullptr);
        stepped = picture(after, values, &stepped);
        EXPECT_TRUE(stepped == picture(after, f.view->rect(), nullptr));
    }
}

// The view draws its labels from layouts it keeps: after the labels' texts or font change,
// or the view moves to a screen of another pixel ratio, its picture is the one a view that
// never drew before paints (a layout kept for the old labels would show in it).
TEST(XYChartView, LabelsKeptFromEarlierPaintsFollowTheirTextFontAndPixelRatio)
{
    const auto picture = [](XYChartView& view, qreal ratio) {
        QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.paintChart(painter);
        painter.end();
        return image;
    };
    const auto set = [](XYChartView& view, const QString& prefix, double points) {
        view.xAxis().formatter = [prefix](double x) { return prefix + QString::number(qint64(x) % 31 + 1); };
        QFont font = view.xAxis().labelFont;
        font.setPointSizeF(points);
        view.xAxis().labelFont = font;
    };
    ViewFixture drawn;
    set(*drawn.view, QStringLiteral("a"), 10);
    picture(*drawn.view, 1.0);
    ASSERT_GT(drawn.view->laidOutTexts().kept(), 0);
    const struct
    {
        const char* what;
        QString prefix;
        double points;
        qreal ratio;
    } steps[] = {
        {"other texts", QStringLiteral("b"), 10, 1.0},
        {"another size", QStringLiteral("b"), 12, 1.0},
        {"two device pixels a point", QStringLiteral("b"), 12, 2.0},
        {"the first texts again", QStringLiteral("a"), 10, 1.0},
    };
    for (const auto& s : steps) {
        set(*drawn.view, s.prefix, s.points);
        ViewFixture fresh;
        set(*fresh.view, s.prefix, s.points);
        EXPECT_TRUE(picture(*drawn.view, s.ratio) == picture(*fresh.view, s.ratio)) << s.what;
    }
}

// The widths are the advances of the layouts the paint then draws: a text is laid out and
// shaped once to be measured and drawn (a growth step's new figures of the value axis were
// shaped twice), and its width is the text engine's, so the labels stand where they stood.
TEST(XYChartView, LabelsAreMeasuredByTheLayoutsThePaintDraws)
{
    ViewFixture f;
    f.view->valueAxis().labelsShown = true;
    f.view->valueAxis().formatter = [](double v) { return QStringLiteral("%1h").arg(qint64(v / 60)); };
    f.view->repaint();
    f.view->valueAxis().maximum = 7 * 3600 + 123;
    const quint64 before = f.view->laidOutTexts().layouts();
    const BarLayout layout = f.view->barLayout();
    ASSERT_FALSE(layout.axes.yLabels.isEmpty());
    const quint64 measured = f.view->laidOutTexts().layouts();
    EXPECT_GT(measured, before) << "measuring laid the new figures out";
    f.view->repaint();
    EXPECT_EQ(f.view->laidOutTexts().layouts(), measured) << "the paint drew from the layouts the measuring made";
    const QFont font = f.view->valueAxis().labelFont;
    for (const ChartText& figure : layout.axes.yLabels)
        EXPECT_DOUBLE_EQ(f.view->measurer().widthOfString(figure.text, font),
                         QFontMetricsF(font).horizontalAdvance(figure.text))
            << figure.text.toStdString();
}
