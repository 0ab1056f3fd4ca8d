// The bar chart on offscreen widgets with results handed to it: what it draws, its
// settings actions (stored keys; refetch or redraw), its settings bar and button, and the
// hover popover driven by injected pointer positions.
#include "charts/bar/BarChartSettingsBar.h"
#include "charts/bar/HVBarChart.h"
#include "charts/bar/HVBarChartDisplay.h"
#include "charts/engine/ChartFrames.h"
#include "charts/display/HVToolbarSettingsButton.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "controls/buttons/HVPopUpButton.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include "charts/ChartTestGrowth.h"
#include "charts/ChartTestUnderlay.h"
#include "support/EventLoopWaits.h"
#include "support/PaintRecorder.h"
#include "support/TestPaths.h"
#include "support/XvfbSession.h"

#include <QCheckBox>
#include <QHash>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A bar chart that counts its computations and drawings.
class CountingBarChart : public HVBarChart
{
public:
    using HVBarChart::HVBarChart;
    int refetches = 0;
    int drawings = 0;
    void addRefetchOperation() override
    {
        ++refetches;
        HVBarChart::addRefetchOperation();
    }
    void drawChart() override
    {
        ++drawings;
        HVBarChart::drawChart();
    }
};

// Daily columns from Sunday 2017-01-01: task "a" 1 h a day, task "b" 30 min every other day.
std::shared_ptr<const BarChartData> days(qsizetype columns, bool roundedTimes = false)
{
    auto data = std::make_shared<BarChartData>();
    data->taskUUIDs = {"a", "b"};
    data->taskColors = {QColor(200, 40, 40), QColor(40, 40, 200)};
    data->earliestHVDate = Calendar::daysFromCivil(2017, 1, 1);
    data->hasRoundedTimes = roundedTimes;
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

class HVBarChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
        make();
    }
    void TearDown() override
    {
        bar.reset();
        chart.reset();
        window.reset();
        UserDefaults::setStandard(nullptr);
    }
    void make()
    {
        bar.reset();
        chart.reset();
        window = std::make_unique<QWidget>();
        window->resize(800, 340);
        view = new XYChartView(window.get());
        view->setGeometry(0, 30, 800, 300);
        view->setMouseTracking(true);
        scroller = new HVXYChartScrollerView(window.get());
        scroller->setGeometry(0, 330, 800, 10);
        HVBarChart::Services services;
        services.pathLookup = [this](const QString& uuid) { return paths.value(uuid); };
        chart = std::make_unique<CountingBarChart>(services);
        chart->setChartView(view);
        chart->setScroller(scroller);
        bar = std::make_unique<BarChartSettingsBar>(chart.get(), [this] { return shift; }, window.get());
        bar->setGeometry(0, 0, 800, 24);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), hvtest::kRealXPatienceMs));
    }
    void deliver(std::shared_ptr<const BarChartData> data)
    {
        chart->deliver(std::move(data), chart->nextRequestNumber());
        chart->finishAnimations();
    }
    // The centre of the first segment of an entry and stack.
    QPointF segmentCentre(qsizetype entry, qsizetype stack) const
    {
        for (const BarSegment& s : view->barLayout().segments)
            if (s.entry == entry && s.stack == stack)
                return s.rect.center();
        return {-1, -1};
    }
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    QString shownTask() const
    {
        const auto& entries = chart->tasksPopoverView()->idsAndColors();
        return entries.isEmpty() ? QString() : entries.first().taskID;
    }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    QHash<QString, QString> paths{{"a", "Work \u276F Mail"}, {"b", "Reading"}};
    bool shift = false;
    std::unique_ptr<QWidget> window;
    XYChartView* view = nullptr;
    HVXYChartScrollerView* scroller = nullptr;
    std::unique_ptr<CountingBarChart> chart;
    std::unique_ptr<BarChartSettingsBar> bar;
};

} // namespace

TEST_F(HVBarChartTest, DrawsTheResultWithLabelsAndOnlyTheFirstDrawingAnimates)
{
    chart->deliver(days(0), chart->nextRequestNumber());
    EXPECT_FALSE(view->hasData()) << "no columns: the empty state";
    EXPECT_DOUBLE_EQ(chart->animationDuration(), 0.5) << "a drawing without data keeps the animation";

    chart->deliver(days(14), chart->nextRequestNumber());
    ASSERT_TRUE(view->hasData());
    EXPECT_EQ(view->barData().entries.size(), 14);
    EXPECT_LT(chart->growth(), 1.0) << "the first drawing with data grows";
    chart->finishAnimations();
    EXPECT_DOUBLE_EQ(chart->growth(), 1.0);
    EXPECT_EQ(chart->labels().labels.size(), 14);
    EXPECT_EQ(view->xAxis().formatter(double(Calendar::daysFromCivil(2017, 1, 2))), chart->labels().labels.at(1));
    // 33 points stay above the highest stack.
    const double top = view->barLayout().plot.top();
    double highest = 1e9;
    for (const BarSegment& s : view->barLayout().segments)
        highest = std::min(highest, s.rect.top());
    EXPECT_NEAR(highest - top, 33.0, 1.0);

    chart->deliver(days(14), chart->nextRequestNumber());
    EXPECT_DOUBLE_EQ(chart->growth(), 1.0) << "later drawings do not animate";
}

// The view gets each column's stacks as the result keeps them (only those with a set),
// numbered as in the full lists: the same segments, stacks and colours as the full lists
// give.
TEST_F(HVBarChartTest, TheViewGetsOnlyTheStacksEachColumnHas)
{
    auto data = std::make_shared<BarChartData>();
    for (int t = 0; t < 6; ++t) {
        data->taskUUIDs.append(QStringLiteral("t%1").arg(t));
        data->taskColors.append(QColor(30 * t, 200 - 30 * t, 100));
    }
    data->earliestHVDate = Calendar::daysFromCivil(2017, 1, 1);
    data->setColumns(4, double(data->earliestHVDate));
    const QList<QList<std::pair<qint32, double>>> columns = {{{5, 3600}}, {}, {{0, 600}, {2, 0}, {4, 1800}}, {{1, 900}}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        data->beginColumn(i);
        for (const auto& [stack, seconds] : columns.at(i)) {
            data->add(stack, seconds);
            data->totalTime += seconds;
        }
    }
    data->endColumns();
    data->dataAvailable = true;
    deliver(data);
    const BarDataSet& shown = view->barData();
    ASSERT_EQ(shown.entries.size(), 4);
    BarDataSet full = shown;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // In the set's one store.
        EXPECT_EQ(qsizetype(shown.entries.at(i).storedStacks.size()), columns.at(i).size());
        EXPECT_TRUE(shown.entries.at(i).stacks.isEmpty());
        EXPECT_TRUE(shown.entries.at(i).stackValues.isEmpty());
        EXPECT_DOUBLE_EQ(shown.entries.at(i).y(), data->y(i));
        full.entries[i].storedStacks = {};
        full.entries[i].stackValues = data->stackValues(i);
    }
    const BarLayout compact = view->barLayout();
    const BarLayout whole =
        BarLayouts::layout(full, view->xAxis(), view->valueAxis(), view->viewport(), TextMeasurer::shared());
    ASSERT_EQ(compact.segments.size(), 4) << "a stack of 0 seconds and an empty column draw nothing";
    ASSERT_EQ(compact.segments.size(), whole.segments.size());
    for (qsizetype i = 0; i < compact.segments.size(); ++i) {
        EXPECT_EQ(compact.segments.at(i).rect, whole.segments.at(i).rect);
        EXPECT_EQ(compact.segments.at(i).entry, whole.segments.at(i).entry);
        EXPECT_EQ(compact.segments.at(i).stack, whole.segments.at(i).stack);
        EXPECT_EQ(compact.segments.at(i).color, whole.segments.at(i).color);
    }
    EXPECT_EQ(compact.segments.at(0).stack, 5);
    EXPECT_EQ(compact.segments.at(0).color, data->taskColors.at(5));
}

// The growth's steps repaint only the plot (the x labels and bands stay as they are); the
// drawing that starts it repaints the whole view.
TEST_F(HVBarChartTest, TheGrowthRepaintsOnlyThePlot)
{
    PaintRecorder recorder(view, [&] { return chart->growth(); });
    chart->deliver(days(60), chart->nextRequestNumber());
    ASSERT_LT(chart->growth(), 1.0);
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return chart->growth() >= 1.0; }));
    QCoreApplication::processEvents();
    recorder.stop();
    const QList<PaintRecorder::Paint>& paints = recorder.paints();
    ASSERT_GE(paints.size(), 3);
    EXPECT_EQ(paints.first().rect, view->rect()) << "the drawing itself";
    EXPECT_FALSE(view->valueAxis().labelsShown);
    const QRect values = view->valuesRect();
    EXPECT_LT(values.height(), view->height());
    for (qsizetype i = 1; i < paints.size(); ++i)
        EXPECT_TRUE(values.contains(paints.at(i).rect)) << i << " at growth " << paints.at(i).progress;
}

// The growth's segments are painted on a worker over a transparent layer of the plot and
// copied in, the axes and value labels of the frame's top painted here: the bars are opaque
// and not smoothed, so the picture is the one the view paints itself, pixel for pixel, with
// and without a highlight (an entry, one stack of another). A growth step keeps the frames;
// any other change of the view's state leaves them unshown; the growth's end drops them.
// A step repaints the plot only from just above its highest column.
TEST_F(HVBarChartTest, TheGrowthPaintsItsBarsOnAWorker)
{
    chart->deliver(days(60), chart->nextRequestNumber());
    ASSERT_TRUE(hvtest::processEventsUntil(
        [&] { return view->growthFrames().framesTaken() > 0 || chart->growth() >= 1.0; }));
    EXPECT_GT(view->growthFrames().framesTaken(), 0) << "the growth showed frames painted on a worker";
    chart->finishAnimations();
    EXPECT_FALSE(view->growthFrames().painting()) << "the growth's end drops its frames";
    const double fitted = view->valueAxis().maximum;

    const std::optional<ChartHighlight> highlights[] = {std::nullopt, ChartHighlight{3, -1}, ChartHighlight{4, 1}};
    for (const std::optional<ChartHighlight>& highlight : highlights) {
        view->setHighlight(highlight);
        SCOPED_TRACE(testing::Message() << "highlight " << (highlight ? highlight->entry : -1));
        charttest::forEachGrowthRequest(*view, fitted, [&](ChartFrames::Request& request, qreal ratio, double top) {
            EXPECT_EQ(request.rect, view->valuesRect());
            EXPECT_EQ(request.progress, top);
            const ChartFrames::Frame frame{request.stamp, request.rect, ratio, top, ChartFrames::paint(request)};
            ASSERT_EQ(frame.images.size(), 1);
            const auto [here, copied] = charttest::ownAndFramePictures(*view, frame);
            EXPECT_TRUE(here == copied) << "the frame's picture differs from the view's own";
        });
    }

    // A step repaints growthStepRect alone (from just above the highest column down): over
    // the picture of the step before it gives the step's whole picture.
    view->setHighlight(std::nullopt);
    const auto direct = [&](double top) {
        view->growTo(top);
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->paintChart(painter);
        return image;
    };
    QImage shown = direct(fitted * 20.0);
    for (const double top : {fitted * 5.0, fitted * 1.5, fitted * 1.01}) {
        SCOPED_TRACE(testing::Message() << "top " << top);
        view->growTo(top);
        const std::optional<ChartFrames::Request> request = view->growthRequest();
        ASSERT_TRUE(request);
        const ChartFrames::Frame frame{request->stamp, request->rect, 1.0, top, ChartFrames::paint(*request)};
        const QRect part = view->growthStepRect(top);
        EXPECT_TRUE(view->valuesRect().contains(part));
        if (top > fitted * 2.0)
            EXPECT_LT(part.height(), view->valuesRect().height() / 2) << "short columns: a part of the plot";
        // The repaint of a widget: its background and then it, within the part alone (the
        // painter's own clips do not reach outside it, as a paint event's region), the texts
        // outside the part left out.
        QImage repainted(view->size(), QImage::Format_RGB32);
        repainted.fill(Qt::white);
        {
            QPainter painter(&repainted);
            const QRegion region(part);
            painter.setClipRegion(region);
            view->paintChart(painter, frame, &region);
        }
        {
            QPainter painter(&shown);
            painter.drawImage(part, repainted, part);
        }
        EXPECT_TRUE(shown == direct(top)) << "the step left the step before's pixels outside its part";
    }

    // A growth step keeps the state the frames stand for; a scroll does not.
    const quint64 stamp = view->growthRequest()->stamp;
    view->growTo(fitted * 2.0);
    EXPECT_EQ(view->growthRequest()->stamp, stamp);
    view->translateBy(-30.0);
    EXPECT_NE(view->growthRequest()->stamp, stamp);
}

// Told what lies under it (the window's fill and the column's dashed frame), the view has
// its growth frames hold the whole picture of the plot's part: what lies under the view,
// the axes, the segments and their labels, painted on a worker; it is the picture the
// widgets paint there themselves, pixel for pixel, with and without a highlight, at one
// and two device pixels a point.
TEST_F(HVBarChartTest, OverWhatLiesUnderTheViewAGrowthFrameHoldsItsWholePicture)
{
    deliver(days(60));
    const XYChartView::Underlay underlay = charttest::underlayFor(view->size());
    view->setUnderlay(underlay);
    const double fitted = view->valueAxis().maximum;
    const std::optional<ChartHighlight> highlights[] = {std::nullopt, ChartHighlight{3, -1}, ChartHighlight{4, 1}};
    for (const std::optional<ChartHighlight>& highlight : highlights) {
        view->setHighlight(highlight);
        SCOPED_TRACE(testing::Message() << "highlight " << (highlight ? highlight->entry : -1));
        charttest::expectGrowthFramesHoldTheWholePicture(*view, fitted, underlay, [&] { return view->valuesRect(); });
    }
    // Where other chrome lies under the view, or a label font would come out otherwise on an
    // image, the frames hold the segments alone.
    XYChartView::Underlay shortOne = underlay;
    shortOne.area.setBottom(view->valuesRect().bottom() - 1);
    view->setUnderlay(shortOne);
    EXPECT_EQ(view->growthRequest()->contents, 0);
    view->setUnderlay(underlay);
    view->xAxis().labelFont.setFamily(QStringLiteral("a family nobody has"));
    view->setFont(QFont(QStringLiteral("another family nobody has")));
    EXPECT_EQ(view->growthRequest()->contents, 0);
}

// With what lies under the view at hand the growth's steps are shown by a canvas over the
// plot's part, which copies the frames' whole pictures in: nothing under it, nor the view,
// is painted again for a step. Any other change of the view's state takes it away.
TEST_F(HVBarChartTest, AGrowthOverWhatLiesUnderTheViewIsShownByACanvas)
{
    deliver(days(60));
    const XYChartView::Underlay underlay = charttest::underlayFor(view->size());
    view->setUnderlay(underlay);
    const QWidget* canvas = view->growthCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->isVisible());
    const double fitted = view->valueAxis().maximum;
    struct Counter : QObject
    {
        QHash<QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            paints[watched] += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    const_cast<QWidget*>(canvas)->installEventFilter(&counter);
    const auto stepTo = [&](double top) {
        EXPECT_TRUE(hvtest::processEventsUntil(
            [&] { return !view->growthFrames().painting() || view->growthFrames().done(); }));
        counter.paints.clear();
        view->growTo(top);
        QCoreApplication::processEvents();
    };
    // The view is painted at four times the fitted top (the delivery's repaint comes first).
    stepTo(fitted * 4.0);
    stepTo(fitted * 2.0);
    // The widgets' own picture at twice the fitted top, which the next step shows.
    const QImage expected = charttest::partOf(charttest::paintedOver(*view, underlay, 1.0), view->valuesRect());
    stepTo(fitted * 1.5);
    ASSERT_TRUE(canvas->isVisible());
    EXPECT_EQ(canvas->geometry(), view->valuesRect());
    EXPECT_TRUE(const_cast<QWidget*>(canvas)->grab().toImage().convertToFormat(QImage::Format_RGB32) == expected);
    stepTo(fitted * 1.2);
    EXPECT_GT(counter.paints.value(const_cast<QWidget*>(canvas)), 0);
    EXPECT_EQ(counter.paints.value(view), 0) << "a step repaints the canvas alone";
    view->translateBy(-30.0);
    EXPECT_FALSE(canvas->isVisible()) << "a scroll shows another state";
}

TEST_F(HVBarChartTest, SettingsActionsStoreTheirKeysAndRefetchOrRedraw)
{
    deliver(days(14));
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString key;
        QVariant stored;
        bool refetches;
    };
    const Case cases[] = {
        {"weekly", [&] { chart->measuringPeriodChanged(1); }, HVDefaultsKey::VerticalBarChartMeasuringPeriod,
         QStringLiteral("weekly"), true},
        {"daily", [&] { chart->measuringPeriodChanged(0); }, HVDefaultsKey::VerticalBarChartMeasuringPeriod,
         QStringLiteral("daily"), true},
        {"highlight weekends", [&] { chart->backgroundHighlightChanged(2); }, BarChartHighlightKey::Key,
         QStringLiteral("highlight weekends"), false},
        {"no highlight selected", [&] { chart->backgroundHighlightChanged(-1); }, BarChartHighlightKey::Key,
         QVariant(), false},
        {"rounding off", [&] { chart->useRoundingClicked(false); }, BarChartKeys::DontUseRounding, true, true},
        {"rounding on", [&] { chart->useRoundingClicked(true); }, BarChartKeys::DontUseRounding, false, true},
        {"settings shown", [&] { chart->toggleSettings(); }, BarChartKeys::ShowSettings, true, false},
    };
    for (const Case& c : cases) {
        const int refetches = chart->refetches;
        const int drawings = chart->drawings;
        c.act();
        EXPECT_EQ(UserDefaults::standard().objectForKey(c.key), c.stored) << c.name;
        EXPECT_EQ(chart->refetches - refetches, c.refetches ? 1 : 0) << c.name;
        if (!c.refetches && c.key == BarChartHighlightKey::Key) {
            EXPECT_EQ(chart->drawings - drawings, 1) << c.name << " redraws";
        }
    }
}

TEST_F(HVBarChartTest, HighlightChangeRedrawsWithBandsOrLines)
{
    deliver(days(14));
    chart->backgroundHighlightChanged(2);
    // Sunday 1 January: weekends (1 Jan), (7 – 8 Jan), (14 Jan to the end).
    EXPECT_EQ(view->xAxis().bands.size(), 3);
    EXPECT_TRUE(view->xAxis().limitLines.isEmpty());
    EXPECT_FALSE(view->barLayout().axes.bands.isEmpty());
    chart->backgroundHighlightChanged(1);
    EXPECT_TRUE(view->xAxis().bands.isEmpty());
    // Weeks from Sunday (en_US): the line at 8 January's left edge and the one at e − 100.
    const double e = double(Calendar::daysFromCivil(2017, 1, 1));
    EXPECT_EQ(view->xAxis().limitLines, (QList<double>{e + 7 - 0.5, e - 100 - 0.5}));
}

TEST_F(HVBarChartTest, StoredValuesTheMenusDoNotListReadAsTheDefaults)
{
    UserDefaults::standard().setString(QStringLiteral("fortnightly"), HVDefaultsKey::VerticalBarChartMeasuringPeriod);
    UserDefaults::standard().setString(QStringLiteral("highlight holidays"), BarChartHighlightKey::Key);
    make();
    EXPECT_EQ(bar->periodPopUp()->indexOfSelectedItem(), 0);
    EXPECT_EQ(bar->highlightPopUp()->indexOfSelectedItem(), 0);
    EXPECT_TRUE(bar->highlightShown());
    deliver(days(14));
    EXPECT_TRUE(view->xAxis().limitLines.isEmpty());
    EXPECT_TRUE(view->xAxis().bands.isEmpty());
}

TEST_F(HVBarChartTest, SettingsBarSlidesInAndOutFromWhereItStands)
{
    deliver(days(14, true));
    ASSERT_DOUBLE_EQ(bar->offset(), 0.0);
    EXPECT_FALSE(bar->settingsButton()->drawsCross());
    QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(BarChartKeys::ShowSettings)) << "fires on the press";
    EXPECT_TRUE(bar->settingsButton()->drawsCross());
    EXPECT_DOUBLE_EQ(bar->lastSlideDuration(), 0.2);
    EXPECT_TRUE(bar->isSliding());
    EXPECT_FALSE(bar->settingsButton()->state());
    clock.advance(0.1);
    EXPECT_TRUE(bar->settingsButton()->state()) << "its state flips 0.1 s after the press";
    bar->finishAnimations();
    EXPECT_DOUBLE_EQ(bar->offset(), 1.0);
    EXPECT_EQ(bar->periodPopUp()->parentWidget()->x(), int(BarChartSettingsBar::kLeading));
    EXPECT_TRUE(bar->roundingCheckBox()->isVisibleTo(bar.get())) << "the data hold rounded times";

    shift = true;
    chart->toggleSettings();
    EXPECT_DOUBLE_EQ(bar->lastSlideDuration(), 2.0) << "slow with Shift";
    bar->finishAnimations();
    EXPECT_DOUBLE_EQ(bar->offset(), 0.0);
    EXPECT_EQ(bar->settingsButton()->x(), 1);

    // Weekly folds the highlight pop-up; daily unfolds it 0.4 s later.
    emit bar->periodPopUp()->itemSelected(1);
    EXPECT_FALSE(bar->highlightShown());
    emit bar->periodPopUp()->itemSelected(0);
    EXPECT_TRUE(bar->highlightPopUp()->isHidden());
    clock.advance(0.4);
    EXPECT_FALSE(bar->highlightPopUp()->isHidden());
}

TEST_F(HVBarChartTest, HoverShowsTheSegmentsTaskAndClosesOffTheColumnsAndOnZoom)
{
    deliver(days(14));
    const QPointF onB = segmentCentre(2, 1);
    ASSERT_GE(onB.x(), 0);
    move(onB);
    ASSERT_TRUE(chart->tasksPopover()->popoverIsVisible());
    EXPECT_EQ(shownTask(), QStringLiteral("b"));
    EXPECT_EQ(chart->tasksPopoverView()->idsAndColors().first().taskDuration, QStringLiteral(", 0h 30m"));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    // Within the segment the window follows the pointer.
    move(onB + QPointF(0, 2));
    const QPoint global = view->mapToGlobal((onB + QPointF(0, 2)).toPoint());
    const QRect frame = chart->tasksPopover()->popoverWindow()->geometry();
    EXPECT_EQ(frame.left(), global.x());
    EXPECT_EQ(frame.top() + frame.height(), global.y() + 27);

    // Another segment: presented again with its task.
    move(segmentCentre(2, 0));
    EXPECT_EQ(shownTask(), QStringLiteral("a"));
    // Above the columns: closed, the cursor restored.
    move(QPointF(onB.x(), view->barLayout().plot.top() + 1));
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A zoom closes it; the same segment again shows nothing until another one is reached.
    move(onB);
    ASSERT_TRUE(chart->tasksPopover()->popoverIsVisible());
    chart->chartScaled(2.0);
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    move(onB);
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
}

TEST_F(HVBarChartTest, ASegmentOfADeletedTaskShowsNoPopover)
{
    deliver(days(14));
    paths.remove("b");
    move(segmentCentre(0, 1));
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    move(segmentCentre(0, 0));
    EXPECT_TRUE(chart->tasksPopover()->popoverIsVisible());
    EXPECT_EQ(shownTask(), QStringLiteral("a"));
}

// On a real X server, with the real pointer: resting on a segment darkens it, and once the
// pointer has left the chart the segment shows its own colour again and no popover stays.
TEST(HVBarChartOnRealX, TheHighlightEndsWhenThePointerLeavesTheChart)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("HVBarChartTest.DISABLED_HighlightOnRealX")));
}

TEST_F(HVBarChartTest, DISABLED_HighlightOnRealX)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    window->move(20, 20);
    deliver(days(14));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && !view->barLayout().segments.isEmpty(); }, hvtest::kRealXPatienceMs));
    const QPointF onB = segmentCentre(2, 1);
    ASSERT_GE(onB.x(), 0);
    const QPoint global = view->mapToGlobal(onB.toPoint());
    const QColor own = QColor(40, 40, 200);
    const auto screenAt = [](QPoint at) { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(at); };

    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(global.x() + 3),
                                      QString::number(global.y())}))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->highlight().has_value(); }, hvtest::kRealXPatienceMs))
        << "the pointer on the segment highlighted nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenAt(global).rgb() == own.darker(130).rgb(); }, hvtest::kRealXPatienceMs))
        << "the segment is not drawn darker under the pointer";

    // The pointer leaves the chart (below the window).
    const QPoint away = window->mapToGlobal(QPoint(window->width() / 2, window->height() + 60));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(away.x()), QString::number(away.y())}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->highlight().has_value(); }, hvtest::kRealXPatienceMs))
        << "the segment stays highlighted after the pointer left";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenAt(global).rgb() == own.rgb(); }, hvtest::kRealXPatienceMs))
        << "drawn " << screenAt(global).name().toStdString() << " instead of " << own.name().toStdString();
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    QGuiApplication::primaryScreen()->grabWindow(0).save(hvtest::artifactsDir() + QStringLiteral("/chart-bar-pointer-left-real-x.png"));

    // Back on the same segment: highlighted and its popover shown again.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                                      QString::number(global.y())}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->tasksPopover()->popoverIsVisible(); }, hvtest::kRealXPatienceMs));
    EXPECT_EQ(shownTask(), QStringLiteral("b"));
}

namespace {

// A stand-in for the main window's content view (one opaque fill) and the display column
// over it (the dashed frame), painted as the real ones paint.
class FilledView : public QWidget
{
public:
    FilledView(QColor fill, QWidget* parent = nullptr) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_fill); }

private:
    QColor m_fill;
};

class FramedColumn : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        HVDataDisplayOverlayView::paintDashedFrame(painter, size());
    }
};

} // namespace

// The display tells its chart view what lies under it where it stands: its whole pictures
// are the window's own picture there (the fill and the column's dashed frame under the
// view's paint), as the window is painted with the view in it; without an opaque fill the
// frames hold the segments alone.
TEST(HVBarChartDisplayUnderlay, TheViewsWholePicturesAreTheWindowsOwn)
{
    const QColor fill(236, 234, 229);
    FilledView window(fill);
    window.resize(900, 520);
    auto* title = new QWidget(&window);
    title->setGeometry(0, 0, 900, 37);
    auto* column = new FramedColumn(&window);
    column->setGeometry(300, 37, 600, 440);
    auto* bottom = new QWidget(&window);
    bottom->setGeometry(300, 477, 600, 37);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const bool opaque : {true, false}) {
        DataDisplayHost host{column, title, bottom};
        if (opaque) {
            host.underlay = fill;
            host.underlayBottomInset = 10;
        }
        auto display = std::make_unique<HVBarChartDisplay>(HVBarChart::Services{}, [] { return false; }, host);
        display->chart()->deliver(days(60), display->chart()->nextRequestNumber());
        display->chart()->finishAnimations();
        XYChartView* view = display->chartView();
        ASSERT_TRUE(view && view->hasData());
        view->growTo(view->valueAxis().maximum * 1.7);
        // The picture of what lies under the view is painted on a worker (the layers
        // meanwhile), once for the views of the program.
        if (opaque)
            EXPECT_TRUE(hvtest::processEventsUntil(
                [&] { return view->growthRequest()->contents == XYChartView::kWholePicture; }));
        const std::optional<ChartFrames::Request> request = view->growthRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->contents, opaque ? XYChartView::kWholePicture : 0);
        if (!opaque)
            continue;
        const QImage painted = ChartFrames::paint(*request).constFirst();
        const QPoint at = view->mapTo(&window, request->rect.topLeft());
        // The whole window: on a picture of a part only, a dashed stroke cut by its edges
        // takes another phase.
        const QImage own =
            window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(QRect(at, request->rect.size()));
        EXPECT_TRUE(painted == own) << "the whole picture differs from the window's";
    }
}
