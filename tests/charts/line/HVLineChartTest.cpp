// The line chart on offscreen widgets with results handed to it: its start states from the
// stored settings, its settings actions (stored keys; redraw or refetch), the custom field's
// refusals, the two lines, the labels, the right value scale while zoomed and the highlight
// under the pointer.
#include "charts/line/HVLineChart.h"
#include "charts/line/LineChartSettingsBar.h"

#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "controls/buttons/HVPopUpButton.h"
#include "platform/Feedback.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "charts/ChartTestGrowth.h"
#include "charts/ChartTestUnderlay.h"
#include "support/EventLoopWaits.h"
#include "util/dates/Calendar.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CountingLineChart : public HVLineChart
{
public:
    using HVLineChart::HVLineChart;
    int refetches = 0;
    int drawings = 0;
    void addRefetchOperation() override
    {
        ++refetches;
        HVLineChart::addRefetchOperation();
    }
    void drawChart() override
    {
        ++drawings;
        HVLineChart::drawChart();
    }
};

// Days from Sunday 2017-01-01 with the given totals.
std::shared_ptr<const LineChartData> days(QList<double> totals, HVDate first = Calendar::daysFromCivil(2017, 1, 1))
{
    auto data = std::make_shared<LineChartData>();
    data->dayTotals = std::move(totals);
    data->earliestHVDate = first;
    for (double v : data->dayTotals)
        data->totalTime += v;
    data->dataAvailable = data->totalTime > 0;
    return data;
}

std::shared_ptr<const LineChartData> hours(qsizetype n)
{
    QList<double> totals;
    for (qsizetype i = 0; i < n; ++i)
        totals.append(i % 2 == 0 ? 7200.0 : 3600.0);
    return days(totals);
}

class HVLineChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
        Feedback::setShared(&feedback);
    }
    void TearDown() override
    {
        bar.reset();
        chart.reset();
        window.reset();
        Feedback::setShared(nullptr);
        UserDefaults::setStandard(nullptr);
    }
    void make(int width = 800)
    {
        bar.reset();
        chart.reset();
        window = std::make_unique<QWidget>();
        window->resize(width, 340);
        view = new XYChartView(window.get());
        view->setGeometry(0, 30, width, 300);
        view->setMouseTracking(true);
        scroller = new HVXYChartScrollerView(window.get());
        scroller->setGeometry(0, 330, width, 10);
        chart = std::make_unique<CountingLineChart>(HVLineChart::Services{});
        chart->setChartView(view);
        chart->setScroller(scroller);
        bar = std::make_unique<LineChartSettingsBar>(chart.get(), [] { return false; }, window.get());
        bar->setGeometry(0, 0, width, 24);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void deliver(std::shared_ptr<const LineChartData> data)
    {
        chart->deliver(std::move(data), chart->nextRequestNumber());
        chart->finishAnimations();
    }
    // A view of `days` days `width` wide, their average over `average` days filled, a day
    // highlighted or none: the states a growth's pictures are compared in.
    struct ViewState
    {
        const char* name;
        int width;
        qsizetype days;
        qint64 average;
        std::optional<qsizetype> highlighted;
    };
    void show(const ViewState& s)
    {
        UserDefaults::standard().setInteger(s.average, LineChartKeys::AveragePeriod);
        UserDefaults::standard().setBool(true, LineChartKeys::FillAverage);
        make(s.width);
        deliver(hours(s.days));
        if (s.highlighted)
            view->setHighlight(ChartHighlight{*s.highlighted, -1});
    }
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    CountingFeedback feedback;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    std::unique_ptr<QWidget> window;
    XYChartView* view = nullptr;
    HVXYChartScrollerView* scroller = nullptr;
    std::unique_ptr<CountingLineChart> chart;
    std::unique_ptr<LineChartSettingsBar> bar;
};

}  // namespace

TEST_F(HVLineChartTest, StartsFromTheStoredPeriod)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        int index;
        bool customShown;
        QString customText;
        bool fillAverageShown;
    } const cases[] = {
        {"custom 14", 14, 3, true, "14", true},
        {"none", 0, 0, false, "0", false},
        {"absent", QVariant(), 0, false, "0", false},
        {"seven", 7, 1, false, "7", true},
        {"thirty", 30, 2, false, "30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isValid())
            UserDefaults::standard().setInteger(c.stored.toLongLong(), LineChartKeys::AveragePeriod);
        else
            UserDefaults::standard().removeObjectForKey(LineChartKeys::AveragePeriod);
        make();
        EXPECT_EQ(bar->averagePopUp()->indexOfSelectedItem(), c.index);
        EXPECT_EQ(chart->popUpIndex(), c.index);
        EXPECT_EQ(!bar->customField()->isHidden(), c.customShown);
        if (c.customShown) {
            EXPECT_EQ(bar->customField()->text(), c.customText);
        }
        EXPECT_EQ(!bar->fillAverageCheckBox()->isHidden(), c.fillAverageShown);
    }
}

TEST_F(HVLineChartTest, PeriodChoicesStoreDaysAndOnlyRedraw)
{
    make();
    deliver(hours(10));
    struct Case
    {
        const char* name;
        int index;
        qint64 storedCustom;
        qint64 period;
        bool averageDrawn;
    } const cases[] = {
        {"seven days", 1, 0, 7, true},
        {"thirty days", 2, 0, 30, true},
        {"none", 0, 0, 0, false},
        // The custom item with no custom value stored: 0, no average.
        {"custom, none stored", 3, -999, 0, false},
        {"custom 3", 3, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedCustom == -999)
            UserDefaults::standard().removeObjectForKey(LineChartKeys::CustomAveragePeriod);
        else
            UserDefaults::standard().setInteger(c.storedCustom, LineChartKeys::CustomAveragePeriod);
        const int refetches = chart->refetches;
        const int drawings = chart->drawings;
        chart->movingAverageIntervalChanged(c.index);
        EXPECT_EQ(UserDefaults::standard().integerForKey(LineChartKeys::AveragePeriod), c.period);
        EXPECT_EQ(chart->averagePeriod(), c.period);
        EXPECT_EQ(chart->refetches, refetches) << "the data are not computed again";
        EXPECT_EQ(chart->drawings, drawings + 1);
        EXPECT_EQ(view->hasSecondLine(), c.averageDrawn);
    }
}

TEST_F(HVLineChartTest, CustomFieldActsOnlyOnTheCustomItemAndRefusesText)
{
    make();
    deliver(hours(10));
    // Another item chosen: typing changes nothing.
    chart->movingAverageIntervalChanged(1);
    bar->customField()->setText(QStringLiteral("14"));
    bar->commitCustomField();
    EXPECT_EQ(chart->averagePeriod(), 7);
    EXPECT_EQ(UserDefaults::standard().objectForKey(LineChartKeys::CustomAveragePeriod), QVariant());

    // The custom item: the field fades in 0.75 s later; a number is stored in both keys.
    bar->averagePopUp()->selectItemAtIndex(3);
    emit bar->averagePopUp()->itemSelected(3);
    EXPECT_TRUE(bar->customFieldWanted());
    EXPECT_FALSE(!bar->customField()->isHidden()) << "not before 0.75 s";
    clock.advance(0.76);
    scheduler.runDue();
    EXPECT_TRUE(!bar->customField()->isHidden());
    struct Case
    {
        const char* text;
        bool taken;
        qint64 period;
        bool averageDrawn;
    } const cases[] = {
        {"14", true, 14, true},
        {"abc", false, 14, true},
        {"1.5", false, 14, true},
        {"0", true, 0, false},
        {"-4", true, -4, false},
        {"1", true, 1, true},
        // A period of 7 is stored as 7: the next start shows the 7-day item.
        {"7", true, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int refusals = feedback.refusalCount();
        bar->customField()->setText(QString::fromUtf8(c.text));
        bar->commitCustomField();
        EXPECT_EQ(feedback.refusalCount() - refusals, c.taken ? 0 : 1);
        EXPECT_EQ(chart->averagePeriod(), c.period);
        EXPECT_EQ(UserDefaults::standard().integerForKey(LineChartKeys::AveragePeriod), c.period);
        EXPECT_EQ(UserDefaults::standard().integerForKey(LineChartKeys::CustomAveragePeriod), c.period);
        EXPECT_EQ(bar->customField()->text(), QString::number(c.period)) << "a refused text is replaced";
        EXPECT_EQ(view->hasSecondLine(), c.averageDrawn);
    }
    make();
    EXPECT_EQ(bar->averagePopUp()->indexOfSelectedItem(), 1);
    EXPECT_FALSE(!bar->customField()->isHidden());
}

TEST_F(HVLineChartTest, CheckBoxesStoreTheirKeysAndOnlyRoundingRefetches)
{
    make();
    deliver(hours(10));
    chart->movingAverageIntervalChanged(1);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString key;
        bool stored;
        bool refetches;
    };
    const Case cases[] = {
        {"fill off", [&] { chart->fillClicked(false); }, LineChartKeys::NoFill, true, false},
        {"fill on", [&] { chart->fillClicked(true); }, LineChartKeys::NoFill, false, false},
        {"fill average on", [&] { chart->fillAverageClicked(true); }, LineChartKeys::FillAverage, true, false},
        {"rounding off", [&] { chart->useRoundingClicked(false); }, LineChartKeys::DontUseRounding, true, true},
        {"settings shown", [&] { chart->toggleSettings(); }, LineChartKeys::ShowSettings, true, false},
    };
    for (const Case& c : cases) {
        const int refetches = chart->refetches;
        c.act();
        EXPECT_EQ(UserDefaults::standard().boolForKey(c.key), c.stored) << c.name;
        EXPECT_EQ(chart->refetches - refetches, c.refetches ? 1 : 0) << c.name;
    }
    // What the fills draw.
    chart->fillClicked(false);
    EXPECT_DOUBLE_EQ(view->lineData().fillAlpha, 0.0);
    EXPECT_TRUE(view->secondLineLayout().fill.isEmpty() == false) << "the average is filled";
    chart->fillClicked(true);
    chart->fillAverageClicked(false);
    EXPECT_GT(view->lineData().fillAlpha, 0.0);
    EXPECT_TRUE(view->secondLineLayout().fill.isEmpty());
}

TEST_F(HVLineChartTest, DrawsTheDaysAndTheAverageWithHeadroom)
{
    make();
    chart->deliver(days({0, 0}), chart->nextRequestNumber());
    EXPECT_FALSE(view->hasData()) << "no time: the empty state";

    UserDefaults::standard().setInteger(7, LineChartKeys::AveragePeriod);
    make();
    deliver(days({3600, 0, 7200}));
    ASSERT_TRUE(view->hasData());
    EXPECT_EQ(chart->averageValues(), (QList<double>{3600, 900, 4400}));
    ASSERT_TRUE(view->hasSecondLine());
    // 33 points above the highest day.
    const LineLayout layout = view->lineLayout();
    double highest = 1e9;
    for (const QPointF& p : layout.points)
        highest = std::min(highest, p.y());
    EXPECT_NEAR(highest - layout.plot.top(), 33.0, 0.5);
    EXPECT_DOUBLE_EQ(view->viewport().lowX, -0.5);
    EXPECT_EQ(view->viewport().columns, 3);

    // One day: no average line.
    deliver(days({3600}));
    EXPECT_FALSE(view->hasSecondLine());
    EXPECT_TRUE(chart->averageValues().isEmpty());
}

TEST_F(HVLineChartTest, LabelsFollowTheColumnWidth)
{
    make();
    deliver(hours(3));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        const char* name;
        HVDate first;
        double width;
        QStringList expected;
    };
    const HVDate jan2 = Calendar::daysFromCivil(2017, 1, 2);
    const HVDate jan31 = Calendar::daysFromCivil(2017, 1, 31);
    const Case cases[] = {
        // 57 points: weekday and day; the first day carries its month when it fits.
        {"57 points", jan2, 57, {"Mon, 2\nJanuary, 2017", "Tue, 3", "Wed, 4"}},
        {"56 points", jan2, 56, {"2\nJanuary, 2017", "3", "4"}},
        // The 31st: one day left in the month is too little for its name; the 1st always has it.
        {"the 31st", jan31, 56, {"31", "1\nFebruary, 2017", "2"}},
        // Day numbers far outside any calendar make no date.
        {"no date", 90'000'000, 56, {"", "", ""}},
    };
    for (const Case& c : cases) {
        deliver(days({3600, 3600, 3600}, c.first));
        EXPECT_EQ(chart->generateXAxisLabels(c.width), c.expected) << c.name;
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(HVLineChartTest, RightScaleShowsWhileZoomedAndTheDayUnderThePointerIsHighlighted)
{
    make(400);
    deliver(hours(60));
    ASSERT_GT(scroller->width(), 0) << "60 days of 30 points need the scroller";
    EXPECT_TRUE(view->valueAxis().rightLabelsShown);
    const AxisLayout axes = view->lineLayout().axes;
    qsizetype right = 0;
    for (const ChartText& t : axes.yLabels)
        right += t.rect.left() > view->width() / 2 ? 1 : 0;
    EXPECT_GT(right, 0) << "labels at the right edge";
    // The scale's labels stand at whole hours: each text once a side.
    QStringList left;
    for (const ChartText& t : axes.yLabels)
        if (t.rect.left() < view->width() / 2)
            left.append(t.text);
    EXPECT_EQ(left, (QStringList{"0h", "1h", "2h"}));

    make(800);
    deliver(hours(10));
    EXPECT_DOUBLE_EQ(scroller->width(), 0.0);
    EXPECT_FALSE(view->valueAxis().rightLabelsShown);

    // Moving along the line highlights each day once; leaving clears it.
    const LineLayout layout = view->lineLayout();
    ASSERT_GE(layout.points.size(), 3);
    move(QPointF(layout.points.at(1).x(), layout.plot.center().y()));
    ASSERT_TRUE(chart->lastHighlighted().has_value());
    EXPECT_EQ(chart->lastHighlighted()->entry, 1);
    EXPECT_EQ(view->highlight(), chart->lastHighlighted());
    move(QPointF(layout.points.at(2).x(), layout.plot.center().y()));
    EXPECT_EQ(view->highlight()->entry, 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->highlight().has_value());
    EXPECT_FALSE(chart->lastHighlighted().has_value());
}

TEST_F(HVLineChartTest, ResizeWithNarrowColumnsChangesNothing)
{
    make(400);
    deliver(hours(60));
    chart->zoomState().columnWidth = 19;
    const int drawings = chart->drawings;
    chart->chartResized();
    EXPECT_EQ(chart->drawings, drawings);
}

// The growth's line, fill and circles are painted on a worker over transparent layers of
// the plot (the moving average a layer of its own) and copied in, the axes and labels of the
// frame's top painted here: the picture is the one the view paints itself, but for rounding
// where a layer's own strokes overlap or meet the axes under it (at most two levels of 255
// per channel, in a few of the pixels; seen: one level in under 1 %, two with the average
// line). A growth step keeps the frames; any other change of the view's state leaves them
// unshown; the growth's end drops them.
TEST_F(HVLineChartTest, TheGrowthPaintsItsLineOnAWorker)
{
    for (const qint64 average : {0, 7}) {
        SCOPED_TRACE(testing::Message() << "average over " << average << " days");
        UserDefaults::standard().setInteger(average, LineChartKeys::AveragePeriod);
        UserDefaults::standard().setBool(true, LineChartKeys::FillAverage);
        make();
        chart->deliver(hours(40), chart->nextRequestNumber());
        ASSERT_EQ(view->hasSecondLine(), average > 0);
        for (int i = 0; i < 300 && view->growthFrames().framesTaken() == 0; ++i)
            QTest::qWait(10);
        EXPECT_GT(view->growthFrames().framesTaken(), 0) << "the growth showed frames painted on a worker";
        chart->finishAnimations();
        EXPECT_FALSE(view->growthFrames().painting()) << "the growth's end drops its frames";
        const double fitted = view->valueAxis().maximum;

        charttest::forEachGrowthRequest(*view, fitted, [&](ChartFrames::Request& request, qreal ratio, double top) {
            EXPECT_EQ(request.progress, top);
            const ChartFrames::Frame frame{request.stamp, request.rect, ratio, top, ChartFrames::paint(request)};
            ASSERT_EQ(frame.images.size(), average > 0 ? 2 : 1);
            EXPECT_EQ(frame.images.at(0).size(), request.rect.size() * ratio);
            const auto [here, copied] = charttest::ownAndFramePictures(*view, frame);
            int differing = 0;
            int largest = 0;
            for (int y = 0; y < here.height(); ++y) {
                const auto* rowHere = reinterpret_cast<const QRgb*>(here.constScanLine(y));
                const auto* rowCopied = reinterpret_cast<const QRgb*>(copied.constScanLine(y));
                for (int x = 0; x < here.width(); ++x) {
                    const QRgb a = rowHere[x];
                    const QRgb b = rowCopied[x];
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    differing += d > 0;
                    largest = std::max(largest, d);
                }
            }
            EXPECT_LE(largest, 2);
            EXPECT_LT(differing, here.width() * here.height() / 50);
        });

        // A growth step keeps the state the frames stand for; a scroll does not.
        const quint64 stamp = view->growthRequest()->stamp;
        view->growTo(fitted * 2.0);
        EXPECT_EQ(view->growthRequest()->stamp, stamp);
        view->translateBy(-30.0);
        EXPECT_NE(view->growthRequest()->stamp, stamp);
    }
}

// A growth step repaints only what changes between the top painted last and the frame's:
// the plot from above the highest point (and its value label) down, and the value axis's
// figures that moved, came or went. Painted within that region alone (its texts outside it
// left out, as a paint event does) over the picture of the step before, it gives the
// picture of the whole view at the step: with and without the average, the right-hand
// figures and a highlighted point.
TEST_F(HVLineChartTest, AGrowthStepRepaintsOnlyWhatChanged)
{
    const ViewState cases[] = {
        {"scrolling, with figures at both sides", 800, 40, 0, std::nullopt},
        {"scrolling, with the average and a highlight", 800, 40, 7, 3},
        {"narrow, with the average", 400, 60, 7, std::nullopt},
        {"every day in view", 1200, 10, 0, 2},
    };
    for (const ViewState& c : cases) {
        SCOPED_TRACE(c.name);
        show(c);
        ASSERT_EQ(view->hasSecondLine(), c.average > 0);
        const double fitted = view->valueAxis().maximum;
        const auto frameAt = [&](double top) {
            view->growTo(top);
            const std::optional<ChartFrames::Request> request = view->growthRequest();
            EXPECT_TRUE(request);
            return ChartFrames::Frame{request->stamp, request->rect, 1.0, top, ChartFrames::paint(*request)};
        };
        const auto whole = [&](const ChartFrames::Frame& frame) {
            QImage image(view->size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            view->paintChart(painter, frame);
            return image;
        };
        ChartFrames::Frame before = frameAt(fitted * 40.0);
        QImage shown = whole(before);
        for (const double top : {fitted * 12.0, fitted * 5.0, fitted * 2.5, fitted * 1.5, fitted * 1.1, fitted}) {
            SCOPED_TRACE(testing::Message() << "top " << top / fitted << " x the fitted");
            const ChartFrames::Frame frame = frameAt(top);
            const QRegion part = view->growthStepRegion(before.progress, top);
            if (top > fitted * 4.0) {
                qint64 area = 0;
                for (const QRect& r : part)
                    area += qint64(r.width()) * r.height();
                EXPECT_LT(area, qint64(view->width()) * view->height() / 2) << "a low line: a part of the view";
            }
            // The widget's background, then the view, within the region alone.
            QImage repainted(view->size(), QImage::Format_RGB32);
            repainted.fill(Qt::white);
            {
                QPainter painter(&repainted);
                painter.setClipRegion(part);
                view->paintChart(painter, frame, &part);
            }
            {
                QPainter painter(&shown);
                painter.setClipRegion(part);
                painter.drawImage(0, 0, repainted);
            }
            EXPECT_TRUE(shown == whole(frame)) << "the step left pixels of the step before outside its region";
            before = frame;
        }
        // A rising top repaints all that the values reach.
        EXPECT_EQ(view->growthStepRegion(fitted, fitted * 2.0), QRegion(view->valuesRect()));
    }
}

// Once the data is drawn the chart fits the zoom again and places the scroller, and the line
// chart shows the right-hand figures with the scroller: each handed the view's state out,
// so the growth's first frame (asked for before them) stood for another state, ended
// unseen, and the step repainted the whole view itself. A fit that changes nothing keeps
// the state the frames stand for; a change of the view's columns or size does not.
TEST_F(HVLineChartTest, FitsThatChangeNothingKeepTheGrowthsFrames)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool keeps;
    };
    const Case cases[] = {
        {"the zoom fitted again", [this] { chart->setZoom(); }, true},
        {"the scroller placed again", [this] { chart->calculateScroller(); }, true},
        {"a scroll", [this] { view->translateBy(-30.0); }, false},
        {"a narrower view fitted", [this] {
             view->resize(700, 300);
             chart->setZoom();
         }, false},
    };
    for (const Case& c : cases) {
        make(800);
        // The growth has begun (no event has run its animation on).
        chart->deliver(hours(40), chart->nextRequestNumber());
        ASSERT_GT(scroller->width(), 0) << "40 days scroll at 800 points";
        ASSERT_LT(chart->growth(), 1.0);
        const quint64 stamp = view->growthRequest()->stamp;
        c.change();
        EXPECT_EQ(view->growthRequest()->stamp == stamp, c.keeps) << c.name;
    }
}

// The eased growth starts slowly: its first steps keep the top of the step before, and the
// view showed that top already. Such a step repaints nothing (each repainted the plot and all
// under it to the same pixels); the next top repaints.
TEST_F(HVLineChartTest, AGrowthStepAtTheTopShownRepaintsNothing)
{
    make(800);
    deliver(hours(40));
    const double high = view->valueAxis().maximum * 3.0;
    int paints = 0;
    struct Counter : QObject
    {
        int* paints;
        explicit Counter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    view->installEventFilter(&counter);
    const auto stepTo = [&](double top) {
        // Each step takes the frame the step before asked for, once it is painted.
        EXPECT_TRUE(hvtest::processEventsUntil(
            [&] { return !view->growthFrames().painting() || view->growthFrames().done(); }));
        paints = 0;
        view->growTo(top);
        QCoreApplication::processEvents();
        return paints;
    };
    stepTo(high);
    view->repaint(); // the view shows `high`, painted here
    EXPECT_EQ(stepTo(high), 0) << "the frame of the top shown";
    EXPECT_EQ(stepTo(high * 0.5), 0) << "the frame asked for at the step before: the top shown";
    EXPECT_GT(stepTo(high * 0.5), 0) << "the frame of a new top";
}

// Told what lies under it, the view has its growth frames hold the whole picture of the
// series' part, what lies under the view, the axes, the line with its fill, circles and
// labels, and the average over them: the picture the widgets paint there themselves, pixel
// for pixel (no rounding of layers here), with and without the average, the right-hand
// figures and a highlight, at one and two device pixels a point. A canvas over that part
// shows the steps.
TEST_F(HVLineChartTest, OverWhatLiesUnderTheViewAGrowthFrameHoldsItsWholePicture)
{
    const ViewState cases[] = {
        {"scrolling, with figures at both sides", 800, 40, 0, std::nullopt},
        {"scrolling, with the average and a highlight", 800, 40, 7, 3},
        {"every day in view", 1200, 10, 0, 2},
    };
    for (const ViewState& c : cases) {
        SCOPED_TRACE(c.name);
        show(c);
        const XYChartView::Underlay underlay = charttest::underlayFor(view->size());
        view->setUnderlay(underlay);
        const double fitted = view->valueAxis().maximum;
        charttest::expectGrowthFramesHoldTheWholePicture(*view, fitted, underlay, [&] { return view->seriesRect(); });

        // Stepped, the canvas shows the frames over the series' part: its picture is the
        // widgets' own at the top shown.
        view->setHighlight(std::nullopt);
        const auto stepTo = [&](double top) {
            EXPECT_TRUE(hvtest::processEventsUntil(
                [&] { return !view->growthFrames().painting() || view->growthFrames().done(); }));
            view->growTo(top);
            QCoreApplication::processEvents();
        };
        stepTo(fitted * 4.0);
        stepTo(fitted * 2.0);
        const QImage expected = charttest::partOf(charttest::paintedOver(*view, underlay, 1.0), view->seriesRect());
        stepTo(fitted * 1.5);
        const QWidget* canvas = view->growthCanvas();
        ASSERT_TRUE(canvas && canvas->isVisible());
        EXPECT_EQ(canvas->geometry(), view->seriesRect());
        EXPECT_TRUE(const_cast<QWidget*>(canvas)->grab().toImage().convertToFormat(QImage::Format_RGB32) == expected);
        chart->finishAnimations();
        EXPECT_FALSE(canvas->isVisible()) << "the growth's end paints the view itself";
    }
}
