// The pie chart on offscreen widgets with results handed to it: what it draws (slices,
// centre, legend), its settings actions (stored keys and the refresh kind each asks for),
// the scroll view's keys, the installed tracking rectangle, the hover popover, the layout
// kept over a colour change and the image export.
#include "charts/pie/HVPieChart.h"
#include "charts/pie/HVPieChartDisplay.h"
#include "charts/pie/HVPieChartScrollView.h"
#include "charts/pie/HVPieChartView.h"
#include "charts/pie/PieChartSettingsBar.h"
#include "charts/data/PieChartLabels.h"
#include "charts/engine/LaidOutTextMeasurer.h"

#include "charts/display/HVToolbarSettingsButton.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/buttons/HVPopUpButton.h"
#include "controls/popover/ArrowPopoverController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include "support/EventLoopWaits.h"
#include "support/PaintRecorder.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QDir>
#include <QSet>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int R = PieRefreshKind::Refetch;
constexpr int L = PieRefreshKind::Relabel;

// Slices of the given seconds for tasks "t0", "t1", ..., labelled "t<i>" in shades of red.
std::shared_ptr<const PieChartResult> slices(const QList<double>& seconds, bool roundedTimes = false)
{
    auto values = std::make_shared<PieChartData>();
    auto result = std::make_shared<PieChartResult>();
    for (qsizetype i = 0; i < seconds.size(); ++i) {
        values->entries.append({seconds.at(i), QStringLiteral("t%1").arg(i)});
        values->totalTime += seconds.at(i);
        result->texts.labels.append(QStringLiteral("t%1").arg(i));
        result->texts.colors.append(QColor(40 + int(i * 7) % 200, 20, 20));
    }
    values->hasRoundedTimes = roundedTimes;
    result->values = values;
    result->kinds = {R};
    result->fetched = true;
    return result;
}

const QColor kRed(200, 40, 40);
const QColor kBlue(40, 40, 200);

// Slices of the given seconds with their own labels and colours.
std::shared_ptr<const PieChartResult> slices(const QList<double>& seconds, const QStringList& labels,
                                             const QList<QColor>& colours)
{
    auto result = std::make_shared<PieChartResult>(*slices(seconds));
    result->texts.labels = labels;
    result->texts.colors = colours;
    return result;
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && a.alpha() == 255;
}

std::string text(const QList<int>& kinds)
{
    std::string s;
    for (int kind : kinds)
        s += std::to_string(kind) + " ";
    return s;
}

class HVPieChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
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
        window = std::make_unique<QWidget>();
        window->resize(600, 430);
        auto* frame = new QWidget(window.get());
        frame->setGeometry(0, 30, 600, 400);
        scroll = new HVPieChartScrollView(frame);
        scroll->setGeometry(0, 0, 600, 400);
        view = new HVPieChartView;
        HVPieChart::Services services;
        services.pathLookup = [this](const QString& uuid) { return paths.value(uuid); };
        services.exportOptions = [this] { return exportOptions; };
        chart = std::make_unique<HVPieChart>(services);
        chart->setChartView(view);
        scroll->setChartView(view);
        chart->setScrollView(scroll);
        bar = std::make_unique<PieChartSettingsBar>(chart.get(), [] { return false; }, window.get());
        bar->setGeometry(0, 0, 600, 24);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void deliver(std::shared_ptr<const PieChartResult> result)
    {
        chart->deliver(std::move(result), chart->nextRequestNumber());
        view->finishAnimation();
    }
    // A point in the middle of slice i's ring.
    QPointF inside(qsizetype i) const
    {
        const PieLayout& layout = view->pieLayout();
        const PieSliceLayout& s = layout.slices.at(i);
        const double angle = (s.startAngle + s.sweep / 2.0) * std::numbers::pi / 180.0;
        const double r = layout.radius * 0.75;
        return {layout.centre.x() + r * std::sin(angle), layout.centre.y() - r * std::cos(angle)};
    }
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(scroll, &event);
    }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    QHash<QString, QString> paths{{"t0", "Work \u276F Writing"}, {"t1", "Mail"}, {"t2", "Calls"}};
    // The export preferences record's image choices (none: no record).
    std::optional<ChartImageOptions> exportOptions;
    std::unique_ptr<QWidget> window;
    HVPieChartScrollView* scroll = nullptr;
    HVPieChartView* view = nullptr;
    std::unique_ptr<HVPieChart> chart;
    std::unique_ptr<PieChartSettingsBar> bar;
};

} // namespace

TEST_F(HVPieChartTest, StoredSettingsAreReadAndBadOnesReadAsDefaults)
{
    struct Case
    {
        const char* name;
        QVariantMap stored;
        PieViewOption option;
        bool fullName, hideLegend, dontUseRounding, showSettings;
    };
    const Case cases[] = {
        {"none", {}, PieViewOption::HoursAndMinutes, false, false, false, false},
        {"all set",
         {{"HVPieChartViewOption", 2}, {"HVPieChartFullTaskName", true}, {"HVPieChartHideLegend", true},
          {"HVPieChartDontUseRounding", true}, {"HVPieChartShowSettings", true}},
         PieViewOption::Percentage, true, true, true, true},
        {"an unknown view option", {{"HVPieChartViewOption", 7}}, PieViewOption::HoursAndMinutes, false, false, false,
         false},
        {"a text for a number", {{"HVPieChartViewOption", "percent"}}, PieViewOption::HoursAndMinutes, false, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& key : {PieChartKeys::ViewOption, PieChartKeys::FullTaskName, PieChartKeys::HideLegend,
                                   PieChartKeys::DontUseRounding, PieChartKeys::ShowSettings})
            defaults->removeObjectForKey(key);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            defaults->setObject(it.value(), it.key());
        HVPieChart pie({});
        EXPECT_EQ(pie.viewOption(), c.option);
        EXPECT_EQ(pie.showFullTaskName(), c.fullName);
        EXPECT_EQ(pie.hideLegend(), c.hideLegend);
        EXPECT_EQ(pie.dontUseRounding(), c.dontUseRounding);
        EXPECT_EQ(pie.showSettings(), c.showSettings);
        EXPECT_EQ(pie.refreshState()->options(), (PieLabelOptions{c.option, c.fullName}));
    }
}

TEST_F(HVPieChartTest, EachSettingStoresItsKeyAndAsksForItsKind)
{
    make();
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString key;
        QVariant stored;
        QList<int> kinds;
    };
    const Case cases[] = {
        {"view option", [&] { chart->viewOptionChanged(1); }, PieChartKeys::ViewOption, 1, {L}},
        {"full task name", [&] { chart->showFullTaskNameClicked(true); }, PieChartKeys::FullTaskName, true, {L}},
        {"show legend off", [&] { chart->showLegendClicked(false); }, PieChartKeys::HideLegend, true, {}},
        {"use rounding off", [&] { chart->useRoundingClicked(false); }, PieChartKeys::DontUseRounding, true, {R}},
        {"settings bar", [&] { chart->toggleSettings(); }, PieChartKeys::ShowSettings, true, {}},
        {"a colour", [&] { chart->colorChanged(); }, QString(), {}, {L}},
        {"a name", [&] { chart->taskNameChanged(); }, QString(), {}, {L}},
        {"the range", [&] { NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged); },
         QString(), {}, {R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->refreshState()->take();
        c.act();
        if (!c.key.isEmpty()) {
            EXPECT_EQ(defaults->objectForKey(c.key).toString(), c.stored.toString());
        }
        // No store here: the kinds stay pending.
        EXPECT_EQ(text(chart->refreshState()->pendingKinds()), text(c.kinds));
    }
    EXPECT_EQ(chart->refreshState()->options(), (PieLabelOptions{PieViewOption::DecimalHours, true}));
}

TEST_F(HVPieChartTest, ARangeChangeTurnsThePieBackToTwelveOClock)
{
    make();
    view->setRotationAngle(100);
    chart->redrawAll();
    EXPECT_EQ(view->rotationAngle(), 100);
    chart->consideredTasksChanged();
    EXPECT_EQ(view->rotationAngle(), 270);
}

TEST_F(HVPieChartTest, DrawsSlicesCentreAndLegendAndOnlyTheFirstDrawingAnimates)
{
    make();
    int logos = 0, hidden = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::ShowLogo, nullptr,
                                                    [&](const Notification&) { ++logos; });
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::HideLogo, nullptr,
                                                    [&](const Notification&) { ++hidden; });
    // Nothing fetched yet (a relabel came first): the empty state.
    auto empty = std::make_shared<PieChartResult>();
    empty->kinds = {L};
    chart->deliver(empty, chart->nextRequestNumber());
    EXPECT_EQ(logos, 1);
    EXPECT_FALSE(view->hasData());
    EXPECT_EQ(chart->animationDuration(), 0.8) << "the animation waits for slices";

    chart->deliver(slices({5400, 1800}), chart->nextRequestNumber());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(chart->animationDuration(), 0);
    view->finishAnimation();
    EXPECT_EQ(view->slices().size(), 2);
    EXPECT_EQ(view->centreText(), QStringLiteral("total time:\n2h 0m"));
    EXPECT_EQ(view->legend().entries.size(), 2);
    // The first slice starts at twelve o'clock and takes three quarters.
    EXPECT_DOUBLE_EQ(view->pieLayout().slices.at(0).startAngle, 0);
    EXPECT_DOUBLE_EQ(view->pieLayout().slices.at(0).sweep, 270);

    chart->deliver(slices({600}), chart->nextRequestNumber());
    EXPECT_FALSE(view->isAnimating());
    // A pixel inside a slice has its colour.
    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view->render(&image);
    EXPECT_EQ(QColor(image.pixel(inside(0).toPoint())), QColor(40, 20, 20));
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(HVPieChartTest, BadValuesAndAnOperationWithNothingPending)
{
    make();
    deliver(slices({3600, 0, -60, std::nan(""), 1800}));
    EXPECT_EQ(view->slices().size(), 2) << "zero, negative and undefined times are left out";
    EXPECT_EQ(view->legend().entries.size(), 2);
    // An operation that found no kinds draws the data it has again.
    auto nothing = std::make_shared<PieChartResult>();
    chart->deliver(nothing, chart->nextRequestNumber());
    EXPECT_EQ(view->slices().size(), 2);
}

TEST_F(HVPieChartTest, TheLegendWrapsAndMakesTheChartTallerThanItsScrollView)
{
    make();
    QList<double> many;
    for (int i = 0; i < 300; ++i)
        many.append(60 + i);
    deliver(slices(many));
    EXPECT_GT(view->height(), scroll->viewport()->height());
    EXPECT_EQ(view->width(), scroll->viewport()->width());
    // The scroller flashes 0.35 s after the drawing, once per new height.
    clock.advance(0.4);
    scheduler.runDue();
    EXPECT_EQ(chart->previousChartViewHeight(), view->height());

    chart->showLegendClicked(false);
    EXPECT_EQ(view->height(), scroll->viewport()->height()) << "without the legend it fits the visible height";
    chart->showLegendClicked(true);
    EXPECT_GT(view->height(), scroll->viewport()->height());
}

TEST_F(HVPieChartTest, ScrollKeysStopAtBothEnds)
{
    make();
    QList<double> many;
    for (int i = 0; i < 1500; ++i)
        many.append(60 + i);
    deliver(slices(many));
    const int bottom = scroll->verticalScrollBar()->maximum();
    ASSERT_GT(bottom, 2 * scroll->visibleHeight());
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    };
    const int line = HVPieChartScrollView::kLineScroll;
    const int page = scroll->visibleHeight();
    const Case cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 0, line},
        {Qt::Key_Down, Qt::AltModifier, 0, line},
        {Qt::Key_Up, Qt::NoModifier, 0, 0},
        {Qt::Key_Up, Qt::NoModifier, 3 * line, 2 * line},
        {Qt::Key_PageDown, Qt::NoModifier, 0, page},
        {Qt::Key_PageDown, Qt::NoModifier, bottom - 5, bottom},
        {Qt::Key_PageUp, Qt::NoModifier, 5, 0},
        {Qt::Key_Down, Qt::NoModifier, bottom, bottom},
        {Qt::Key_End, Qt::NoModifier, 0, bottom},
        {Qt::Key_End, Qt::NoModifier, bottom, bottom},
        {Qt::Key_Home, Qt::NoModifier, bottom, 0},
        {Qt::Key_Home, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        scroll->verticalScrollBar()->setValue(c.from);
        key(c.key, c.modifiers);
        EXPECT_EQ(scroll->verticalPosition(), c.to) << "from " << c.from;
    }
}

TEST_F(HVPieChartTest, TabGoesToTheSidebarAndTheFocusIsAnnounced)
{
    make();
    int sidebar = 0;
    QVariant sender;
    QObject observer;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(&observer, MainWindowNotifications::MakeSidebarFirstResponder, nullptr,
                       [&](const Notification&) { ++sidebar; });
    center.addObserver(&observer, MainWindowNotifications::FirstResponderChanged, nullptr, [&](const Notification& n) {
        sender = n.userInfo.value(MainWindowNotifications::FirstResponderSenderKey);
    });
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(scroll, &tab);
    EXPECT_EQ(sidebar, 1);
    window->activateWindow();
    center.post(MainWindowNotifications::MakeDataDisplayFirstResponder);
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(scroll, &focus);
    EXPECT_EQ(sender.toInt(), 3);
    center.removeObserver(&observer);
}

TEST_F(HVPieChartTest, TheTrackingRectangleIsInstalledAtLayoutAndOnEveryResize)
{
    make();
    ASSERT_TRUE(chart->trackingRect().has_value());
    EXPECT_EQ(*chart->trackingRect(), QRectF(10, 10, view->width() - 20, view->height()));
    window->resize(500, 330);
    scroll->resize(500, 300);
    EXPECT_EQ(*chart->trackingRect(), QRectF(10, 10, view->width() - 20, view->height()));
    EXPECT_EQ(view->width(), scroll->viewport()->width());
}

TEST_F(HVPieChartTest, ThePopoverNamesTheSliceUnderThePointerByTheViewOption)
{
    defaults->setInteger(2, PieChartKeys::ViewOption);
    make();
    deliver(slices({5400, 1800}));
    move(inside(1));
    ASSERT_TRUE(chart->tasksPopover()->popoverIsVisible());
    QList<TaskPopoverEntry> entries = chart->tasksPopoverView()->idsAndColors();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().taskID, QStringLiteral("t1"));
    EXPECT_EQ(entries.first().taskDuration, QStringLiteral(", 25.0%"));
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::CrossCursor);

    // Another slice replaces the content; one task only.
    chart->viewOptionChanged(0);
    move(inside(0));
    entries = chart->tasksPopoverView()->idsAndColors();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().taskID, QStringLiteral("t0"));
    EXPECT_EQ(entries.first().taskDuration, QStringLiteral(", 1h 30m"));

    // The centre and outside the tracking rectangle close it, and the crosshair goes.
    move(view->pieLayout().centre);
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    move(inside(0));
    EXPECT_TRUE(chart->tasksPopover()->popoverIsVisible());
    move(QPointF(5, 5));
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());

    // Scrolling closes it.
    move(inside(0));
    ASSERT_TRUE(chart->tasksPopover()->popoverIsVisible());
    emit scroll->scrolled();
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
}

TEST_F(HVPieChartTest, ASliceOfADeletedTaskShowsNoPopover)
{
    make();
    deliver(slices({5400, 1800, 600, 600}));
    move(inside(3));
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible());
    move(inside(0));
    EXPECT_TRUE(chart->tasksPopover()->popoverIsVisible());
    move(inside(3));
    EXPECT_FALSE(chart->tasksPopover()->popoverIsVisible()) << "the previous slice's popover is closed";
}

TEST_F(HVPieChartTest, TheSettingsBarShowsTheRoundingBoxOnlyForRoundedTimes)
{
    defaults->setBool(true, PieChartKeys::ShowSettings);
    make();
    bar->finishAnimations();
    EXPECT_EQ(bar->offset(), 1.0);
    EXPECT_FALSE(bar->roundingCheckBox()->isVisible());
    deliver(slices({600}, true));
    EXPECT_TRUE(bar->roundingCheckBox()->isVisible());
    bar->showLegendCheckBox()->click();
    EXPECT_TRUE(chart->hideLegend());
    bar->fullTaskNameCheckBox()->click();
    EXPECT_TRUE(chart->showFullTaskName());
    bar->settingsButton()->click();
    bar->finishAnimations();
    EXPECT_EQ(bar->offset(), 0.0);
    EXPECT_FALSE(defaults->boolForKey(PieChartKeys::ShowSettings));
}

// The main window drops the display when another one is chosen; the column may have
// deleted the display's widgets first.
TEST_F(HVPieChartTest, TheDisplayIsMadeAndDroppedWhicheverGoesFirst)
{
    for (bool widgetsFirst : {false, true}) {
        SCOPED_TRACE(widgetsFirst);
        QWidget mainWindow;
        mainWindow.resize(800, 500);
        auto* title = new QWidget(&mainWindow);
        title->setGeometry(0, 0, 800, 30);
        auto* column = new QWidget(&mainWindow);
        column->setGeometry(200, 30, 600, 430);
        auto* bottom = new QWidget(&mainWindow);
        bottom->setGeometry(200, 460, 600, 37);
        mainWindow.show();
        auto display = std::make_unique<HVPieChartDisplay>(HVPieChart::Services{}, [] { return false; },
                                                           DataDisplayHost{column, title, bottom});
        ASSERT_TRUE(display->view());
        display->chart()->deliver(slices({3600, 1800}), display->chart()->nextRequestNumber());
        EXPECT_TRUE(display->chartView()->hasData());
        if (widgetsFirst)
            qDeleteAll(column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        display.reset();
        QCoreApplication::sendPostedEvents();
    }
}

// New data that differs from the shown data only in its colours keeps the layout (the
// labels are not measured again) and shows the new colours; a new label or value makes a
// new layout.
TEST_F(HVPieChartTest, AColourChangeKeepsTheLayoutAndOtherChangesMakeANewOne)
{
    make();
    const QStringList labels{QStringLiteral("t0"), QStringLiteral("t1")};
    const struct
    {
        const char* what;
        QList<double> seconds;
        QStringList labels;
        QList<QColor> colours;
        bool kept;
    } cases[] = {
        {"only the colours", {5400, 1800}, labels, {kBlue, kRed}, true},
        {"the same data", {5400, 1800}, labels, {kRed, kBlue}, true},
        {"a label", {5400, 1800}, {QStringLiteral("t0"), QStringLiteral("t1 renamed")}, {kRed, kBlue}, false},
        {"a small slice's label goes outside", {5400, 1800}, {QStringLiteral("t0"), QStringLiteral("$§$§t1")}, {kRed, kBlue}, false},
        {"a value", {5400, 1900}, labels, {kBlue, kRed}, false},
        {"one slice fewer", {5400}, {QStringLiteral("t0")}, {kBlue}, false},
    };
    for (const auto& c : cases) {
        deliver(slices({5400, 1800}, labels, {kRed, kBlue}));
        const double sweep = view->pieLayout().slices.at(0).sweep;
        deliver(slices(c.seconds, c.labels, c.colours));
        EXPECT_EQ(view->keptLayoutOnLastData(), c.kept) << c.what;
        EXPECT_EQ(view->pieLayout().slices.at(0).sweep == sweep, c.seconds.size() == 2 && c.seconds.at(1) == 1800)
            << c.what;
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view->render(&image);
        EXPECT_TRUE(near(image.pixelColor(inside(0).toPoint()), c.colours.at(0))) << c.what;
        const QRectF swatch = view->pieLayout().legend.at(0).swatch;
        EXPECT_TRUE(near(image.pixelColor(swatch.center().toPoint()), c.colours.at(0), 4)) << c.what;
        EXPECT_EQ(view->legend().entries.at(0).color, c.colours.at(0)) << c.what;
    }
}

// The view lays each label and legend text out once, for its width in the layout and for
// its drawing: a paint on the screen lays nothing out that the measuring did not, and a
// paint again nothing at all. New labels are laid out once more; the old ones are dropped
// a set later.
TEST_F(HVPieChartTest, EachLabelIsLaidOutOnceForItsWidthAndItsDrawing)
{
    make();
    // The view's own paint; the image is the view as shown.
    const auto render = [this] {
        view->repaint();
        return view->grab().toImage();
    };
    const auto texts = [this] {
        QSet<QString> all;
        for (const PieSliceLayout& s : view->pieLayout().slices)
            if (!s.label.isEmpty())
                all.insert(s.label);
        for (const PieLegendItem& item : view->pieLayout().legend)
            all.insert(item.text.text);
        return all;
    };
    deliver(slices({5400, 1800, 600, 60}));
    const QSet<QString> first = texts();
    ASSERT_GE(first.size(), 4);
    const quint64 measured = view->laidOutTexts().layouts();
    EXPECT_EQ(measured, quint64(first.size())) << "each text laid out once to measure it";
    view->repaint();
    EXPECT_EQ(view->laidOutTexts().layouts(), measured) << "the paint drew from the layouts measured";
    view->repaint();
    EXPECT_EQ(view->laidOutTexts().layouts(), measured);
    const QImage image = render();
    image.save(hvtest::artifactsDir() + QStringLiteral("/chart-pie-view-labels.png"));

    const quint64 grabbed = view->laidOutTexts().layouts();
    deliver(slices({5400, 1800, 600, 60, 30}));
    const QSet<QString> second = texts();
    view->repaint();
    EXPECT_EQ(view->laidOutTexts().layouts(), grabbed + quint64((second - first).size()));
    deliver(slices({5400, 1800, 600, 60, 31}));
    ASSERT_FALSE(view->keptLayoutOnLastData());
    view->repaint();
    EXPECT_EQ(view->laidOutTexts().kept(), (second | texts()).size()) << "the first set's own texts are dropped";
}

// The image export renders the chart view as shown, fully open even while it still opens:
// each file type's signature and size, the slices in their colours, a clear corner and
// centre only for a transparent PNG. The files are kept as artefacts; the PDF is read back
// by poppler (one page the view's size in points, the slices in their colours).
TEST_F(HVPieChartTest, ExportsTheViewAsShownByFileType)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is not installed (bash scripts/setup.sh installs poppler-utils)";
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm is not installed (bash scripts/setup.sh installs poppler-utils)";
    make();
    chart->deliver(slices({5400, 1800}, {QStringLiteral("t0"), QStringLiteral("t1")}, {kRed, kBlue}),
                   chart->nextRequestNumber());
    ASSERT_TRUE(view->isAnimating()) << "the first drawing is still opening";
    const PieLayout& layout = view->pieLayout();
    const QPoint red = inside(0).toPoint();
    const QPoint blue = inside(1).toPoint();
    // Inside the centre's hole, left of its text.
    const QPoint hole = (layout.centre + QPointF(-0.38 * layout.radius, 0.1 * layout.radius)).toPoint();
    const QDir artifacts(hvtest::artifactsDir());
    const struct
    {
        const char* what;
        qint16 type;
        bool transparent;
        QByteArray signature;
        const char* file;
    } cases[] = {
        {"PDF", 0, false, "%PDF", "chart-export-pie.pdf"},
        {"PNG", 1, false, "\x89PNG", "chart-export-pie.png"},
        {"transparent PNG", 1, true, "\x89PNG", "chart-export-pie-transparent.png"},
        {"JPEG", 2, false, "\xFF\xD8", "chart-export-pie.jpg"},
        {"JPEG asked for transparency stays opaque", 2, true, "\xFF\xD8", "chart-export-pie-opaque.jpg"},
    };
    for (const auto& c : cases) {
        exportOptions = ChartImageOptions{c.type, 90, c.transparent, false, false};
        const ChartExportData data = chart->getExportData();
        ASSERT_TRUE(data.ok()) << c.what;
        EXPECT_TRUE(data.data.startsWith(c.signature)) << c.what;
        QFile file(artifacts.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data.data) == data.data.size()) << c.what;
        file.close();
        QImage image;
        if (c.type == 0) {
            QProcess info;
            info.start(pdfinfo, {file.fileName()});
            ASSERT_TRUE(info.waitForFinished(30000));
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(
                QStringLiteral("Page size:\\s+%1 x %2 pts").arg(view->width()).arg(view->height()))))
                << text.toStdString();
            const QString prefix = artifacts.filePath(QStringLiteral("chart-export-pie-pdf"));
            QProcess render;
            render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                    QStringLiteral("-singlefile"), file.fileName(), prefix});
            ASSERT_TRUE(render.waitForFinished(30000));
            image.load(prefix + QStringLiteral(".png"));
        } else {
            image.loadFromData(data.data);
        }
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.size(), view->size()) << c.what;
        EXPECT_TRUE(near(image.pixelColor(red), kRed)) << c.what;
        EXPECT_TRUE(near(image.pixelColor(blue), kBlue)) << c.what;
        const bool clear = c.type == 1 && c.transparent;
        EXPECT_EQ(image.pixelColor(2, 2).alpha() == 0, clear) << c.what;
        EXPECT_EQ(image.pixelColor(hole).alpha() == 0, clear) << c.what;
        if (!clear) {
            EXPECT_TRUE(near(image.pixelColor(hole), Qt::white)) << c.what;
        }
    }
    EXPECT_TRUE(view->isAnimating()) << "the shown chart goes on opening";
}

TEST_F(HVPieChartTest, ExportFailureReasons)
{
    make();
    deliver(slices({3600, 60}));
    EXPECT_EQ(chart->getExportData().failure, ChartExportData::Failure::NoPreferences);
    deliver(slices({}));
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        exportOptions = ChartImageOptions{type, 90, false, false, false};
        EXPECT_EQ(chart->getExportData().failure, ChartExportData::Failure::NothingToRender) << type;
    }
}

// While the slices sweep open only the pie's square is repainted (the legend, the labels
// and the frame over the view are not painted again for every step); the last step
// repaints the whole view, which brings the labels. A step's repaint of the square over the
// step before gives the very picture a repaint of the whole view gives.
TEST_F(HVPieChartTest, TheSweepRepaintsOnlyThePieUntilItsLastStep)
{
    make();
    QList<double> seconds;
    QStringList labels;
    QList<QColor> colours;
    for (int i = 0; i < 400; ++i) {
        // A few large slices, many slivers narrower than a point at the rim.
        seconds.append(i % 50 == 0 ? 40000 : 30 + i % 7);
        labels.append(i % 50 == 0 ? QStringLiteral("t%1").arg(i)
                                  : PieChartLabelling::kSmallSliceMarker + QStringLiteral("t%1").arg(i));
        colours.append(QColor(40 + i * 7 % 200, 20 + i * 3 % 100, 20));
    }
    PaintRecorder recorder(view, [&] { return view->animationProgress(); });
    chart->deliver(slices(seconds, labels, colours), chart->nextRequestNumber());
    ASSERT_TRUE(view->isAnimating());
    const QRect sweep = view->sweepRect();
    ASSERT_FALSE(sweep.isEmpty());
    EXPECT_TRUE(QRect(QPoint(), view->size()).contains(sweep));
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return !view->isAnimating(); }));
    QCoreApplication::processEvents();
    recorder.stop();
    const QList<PaintRecorder::Paint>& paints = recorder.paints();
    const QRect visible = view->visibleRegion().boundingRect();
    int steps = 0;
    for (const PaintRecorder::Paint& p : paints) {
        if (p.progress > 0 && p.progress < 1) {
            ++steps;
            EXPECT_TRUE(sweep.contains(p.rect)) << p.progress;
        }
    }
    EXPECT_GT(steps, 0);
    ASSERT_FALSE(paints.isEmpty());
    EXPECT_EQ(paints.last().progress, 1.0);
    EXPECT_EQ(paints.last().rect, visible) << "the last step shows the labels";

    // The picture of a step: the square repainted over the step before (its background
    // filled first, as the widget's is) against the whole view painted at once.
    const QColor base = view->palette().color(QPalette::Base);
    for (const auto& [before, after] : {std::pair{0.1, 0.35}, std::pair{0.6, 0.93}, std::pair{0.93, 0.999}}) {
        SCOPED_TRACE(testing::Message() << before << " -> " << after);
        QImage whole(view->size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            view->paintChart(painter, QRectF(whole.rect()), base, after);
        }
        QImage stepped(view->size(), QImage::Format_ARGB32_Premultiplied);
        stepped.fill(Qt::white);
        {
            QPainter painter(&stepped);
            view->paintChart(painter, QRectF(stepped.rect()), base, before);
        }
        {
            QPainter painter(&stepped);
            painter.setClipRect(sweep);
            painter.fillRect(sweep, Qt::white);
            view->paintChart(painter, QRectF(sweep), base, after);
        }
        EXPECT_TRUE(stepped == whole);
    }

    // The steps' slices, with the hole and the total over them, come from frames painted on
    // a worker, and so do the last step's (the open pie, asked for at the first step): a
    // frame copied in gives the picture of the slices painted here, at one and at two device
    // pixels a point, the labels over the open pie too.
    EXPECT_GT(view->sweepFrames().framesTaken(), 0) << "the sweep showed frames painted on a worker";
    EXPECT_EQ(view->openFrames().framesTaken(), 1) << "the last step copied the open pie in";
    for (const qreal ratio : {1.0, 2.0}) {
        for (const double progress : {0.0, 0.1, 0.6, 0.999, 1.0}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", progress " << progress);
            std::optional<ChartFrames::Request> request = view->sweepRequest(progress);
            ASSERT_TRUE(request) << "the scroll view fills the chart view's background";
            ASSERT_TRUE(request->background);
            EXPECT_EQ(request->rect, sweep);
            request->devicePixelRatio = ratio;
            QImage here(view->size() * ratio, QImage::Format_RGB32);
            here.setDevicePixelRatio(ratio);
            here.fill(*request->background);
            QImage copied = here;
            {
                QPainter painter(&here);
                view->paintChart(painter, QRectF(QPointF(), view->size()), base, progress);
            }
            // The hole and the total are painted with the slices.
            EXPECT_EQ(request->contents, HVPieChartView::kFrameWithCentre);
            const QList<QImage> frame = ChartFrames::paint(*request);
            ASSERT_EQ(frame.size(), 1);
            ASSERT_EQ(frame.at(0).size(), sweep.size() * ratio);
            {
                QPainter painter(&copied);
                view->paintChart(painter, QRectF(QPointF(), view->size()), base, progress, &frame.at(0),
                                 request->contents == HVPieChartView::kFrameWithCentre);
            }
            EXPECT_TRUE(copied == here);
        }
    }
}

// While the slices sweep open, a step's frame covers the pie's square with the view's
// background colour and the slices over it, so the toolkit's fill of the square before each
// paint was painted over at once: the view fills its background itself, around the frame
// alone. A paint of the whole view mid-sweep is still the picture of the view painted at
// the frame's progress; after the sweep the toolkit fills again.
TEST_F(HVPieChartTest, TheSweepFillsItsOwnBackgroundAroundItsFrames)
{
    make();
    chart->deliver(slices({5400, 1800, 900, 60}), chart->nextRequestNumber());
    ASSERT_TRUE(view->isAnimating());
    EXPECT_TRUE(view->fillsOwnBackground());
    ASSERT_TRUE(
        hvtest::processEventsUntil([&] { return view->sweepFrames().framesTaken() > 0 || !view->isAnimating(); }));
    auto* sweep = view->findChild<QVariantAnimation*>();
    ASSERT_TRUE(sweep && view->isAnimating()) << "the sweep ended before its first frame";
    sweep->pause();
    const std::optional<ChartFrames::Request> request = view->sweepRequest(0.5);
    ASSERT_TRUE(request);
    const ChartFrames::Frame* frame = view->sweepFrames().frameFor(request->stamp, request->rect, 1.0);
    ASSERT_NE(frame, nullptr);
    EXPECT_LT(frame->progress, 1.0);
    const QImage shown = view->grab().toImage();
    QImage expected(shown.size(), shown.format());
    expected.fill(*request->background);
    {
        QPainter painter(&expected);
        view->paintChart(painter, QRectF(QPointF(), view->size()), view->palette().color(QPalette::Base),
                         frame->progress);
    }
    EXPECT_TRUE(shown == expected) << "the fill around the frame or the frame differs from a paint of the view";
    view->finishAnimation();
    EXPECT_FALSE(view->fillsOwnBackground());
}

// The total in the centre is drawn once over the hole's opaque fill and copied in at later
// paints: every paint gives the picture the text engine draws, at one and two device pixels
// a point, into images of either format, on a painter moved by whole or half pixels, and
// after the total or its colour changes.
TEST_F(HVPieChartTest, TheKeptCentreTextPaintsWhatTheTextEngineDraws)
{
    make();
    chart->deliver(slices({5400, 1800, 900}), chart->nextRequestNumber());
    view->finishAnimation();
    const QColor base = view->palette().color(QPalette::Base);
    const auto painted = [&](bool kept, qreal ratio, QImage::Format format, QPointF moved) {
        view->setCentreTextKept(kept);
        QImage image(view->size() * ratio, format);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(moved);
        view->paintChart(painter, QRectF(QPointF(), view->size()), base, 1.0);
        painter.end();
        return image;
    };
    const struct
    {
        const char* what;
        QString total;
    } totals[] = {
        {"a total", QStringLiteral("total time:\n2h 0m")},
        {"another total", QStringLiteral("total time:\n1,234h 56m")},
        {"a total too wide for the hole", QStringLiteral("total time:\n1,234,567,890,123h 56m 10s of it all")},
    };
    const int copiesBefore = view->centreTextCopies();
    for (const auto& t : totals) {
        view->setData(view->slices(), view->legend(), t.total);
        for (const qreal ratio : {1.0, 2.0})
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                for (const QPointF moved : {QPointF(0, 0), QPointF(3, -7), QPointF(0.5, 0.25)}) {
                    SCOPED_TRACE(testing::Message() << t.what << ", ratio " << ratio << ", format " << format
                                                    << ", moved " << moved.x() << "," << moved.y());
                    const QImage expected = painted(false, ratio, format, moved);
                    EXPECT_TRUE(painted(true, ratio, format, moved) == expected);
                    EXPECT_TRUE(painted(true, ratio, format, moved) == expected) << "again, from the picture";
                }
    }
    // The totals that fit were copied from their pictures (2 ratios × 2 formats × 3 moves,
    // twice each); the one too wide for the hole was drawn by the text engine.
    EXPECT_EQ(view->centreTextCopies() - copiesBefore, 2 * 2 * 2 * 3 * 2);
    view->setCentreTextKept(true);
}

// A frame is shown only over the layout and the size it was painted for: a sweep that
// meets a resize paints its slices here until a frame of the new size comes.
TEST_F(HVPieChartTest, SweepFramesStayWithTheirLayout)
{
    make();
    chart->deliver(slices({3600, 1800, 60, 30}), chart->nextRequestNumber());
    ASSERT_TRUE(view->isAnimating());
    ASSERT_TRUE(
        hvtest::processEventsUntil([&] { return view->sweepFrames().framesTaken() > 0 || !view->isAnimating(); }));
    const std::optional<ChartFrames::Request> before = view->sweepRequest(0.3);
    ASSERT_TRUE(before);
    ChartFrames frames;
    frames.step(*before);
    // One step that takes the frame asked for before (and asks for the next): the wait
    // calls it until it does, and no more.
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return frames.step(*view->sweepRequest(0.5)); }));
    const ChartFrames::Frame* frame = frames.frameFor(before->stamp, before->rect, before->devicePixelRatio);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->progress, 0.3) << "the frame of the step before";
    ASSERT_EQ(frame->images.size(), 1);
    EXPECT_EQ(frame->images.at(0).size(), before->rect.size());
    EXPECT_EQ(frames.frameFor(before->stamp + 1, before->rect, 1.0), nullptr);
    EXPECT_EQ(frames.frameFor(before->stamp, before->rect.adjusted(0, 0, 1, 1), 1.0), nullptr);
    EXPECT_EQ(frames.frameFor(before->stamp, before->rect, 2.0), nullptr);

    scroll->resize(500, 380);
    scroll->fitChartView();
    const std::optional<ChartFrames::Request> after = view->sweepRequest(0.3);
    ASSERT_TRUE(after);
    EXPECT_NE(after->stamp, before->stamp);
    EXPECT_EQ(view->sweepFrames().frameFor(before->stamp, before->rect, before->devicePixelRatio), nullptr)
        << "a resize drops the frames";
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return !view->isAnimating(); }));
    EXPECT_FALSE(view->sweepFrames().painting()) << "the end of the sweep drops its frames";
}

// The labels leave the main thread: the operation measures them on the worker in the font,
// resolution and direction the view draws them in (the view then lays none out to measure
// it, and its layout is the one its own measuring gives), and the open pie the sweep's last
// step copies in is painted on a worker with the hole, the total and the labels over the
// slices, so the main thread lays out only the legend it shows. That picture with the
// legend painted over it is the view's own paint, pixel for pixel, at one and two device
// pixels a point.
TEST_F(HVPieChartTest, TheLabelsAreMeasuredAndDrawnOffTheMainThread)
{
    make();
    QList<double> seconds;
    QStringList labels;
    QList<QColor> colours;
    for (int i = 0; i < 300; ++i) {
        // A few large slices labelled inside, many small ones outside with leader lines;
        // a label with outer spaces, which the kept layouts leave to the text engine.
        seconds.append(i % 60 == 0 ? 40000 : 30 + i % 7);
        const QString name = i == 7 ? QStringLiteral(" spaced %1 ").arg(i) : QStringLiteral("task %1, 0h 1m").arg(i);
        labels.append(i % 60 == 0 ? name : PieChartLabelling::kSmallSliceMarker + name);
        colours.append(QColor(40 + i * 7 % 200, 20 + i * 3 % 100, 20));
    }
    const std::shared_ptr<const PieChartResult> plain = slices(seconds, labels, colours);
    deliver(plain);
    const PieLayout measuredHere = view->pieLayout();
    ASSERT_GT(view->laidOutTexts().layouts(), 0u);

    // Measured apart, as the operation's worker does.
    const PieLabelAdvances measuring = view->labelMeasuring();
    EXPECT_EQ(measuring.dpi, view->logicalDpiY());
    QStringList stripped;
    for (const QString& label : labels)
        stripped.append(ChartMarkers::stripSmallSlice(label));
    auto withAdvances = std::make_shared<PieChartResult>(*plain);
    auto advances = std::make_shared<PieLabelAdvances>(measuring);
    advances->advances =
        LaidOutTextMeasurer::advancesApart(stripped, measuring.font, measuring.dpi, measuring.direction);
    EXPECT_FALSE(advances->advances.contains(QStringLiteral(" spaced 7 "))) << "left to the text engine";
    withAdvances->labelAdvances = advances;

    // A new view measures nothing it was given.
    bar.reset();
    chart.reset();
    make();
    chart->deliver(withAdvances, chart->nextRequestNumber());
    ASSERT_TRUE(view->isAnimating());
    const PieLayout& measuredApart = view->pieLayout();
    EXPECT_LE(view->laidOutTexts().layouts(), 1u) << "only the label left to the text engine is measured here";
    ASSERT_EQ(measuredApart.slices.size(), measuredHere.slices.size());
    for (qsizetype i = 0; i < measuredHere.slices.size(); ++i)
        ASSERT_EQ(measuredApart.slices.at(i).labelRect, measuredHere.slices.at(i).labelRect) << i;
    ASSERT_EQ(measuredApart.legend.size(), measuredHere.legend.size());
    for (qsizetype i = 0; i < measuredHere.legend.size(); ++i)
        ASSERT_EQ(measuredApart.legend.at(i).text.rect, measuredHere.legend.at(i).text.rect) << i;

    // The sweep's last step copies the open pie in, labels and all: the main thread lays out
    // only the legend items in sight.
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return !view->isAnimating(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->openFrames().framesTaken(), 1) << "the last step copied the open pie in";
    EXPECT_LT(view->laidOutTexts().layouts(), quint64(labels.size() / 3));

    // Later paints of the state the sweep ended in (a part the scroller or a popover
    // uncovers, the whole view) copy the open pie in as well, and show what the view paints
    // itself; a new hole colour is not in the picture, so the view paints that itself.
    {
        const quint64 laidOut = view->laidOutTexts().layouts();
        view->repaint(view->visibleRegion());
        EXPECT_EQ(view->laidOutTexts().layouts(), laidOut) << "a later paint laid the labels out again";
        const QImage kept = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage direct(kept.size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(view->palette().color(view->backgroundRole()));
        {
            QPainter painter(&direct);
            view->paintChart(painter, QRectF(QPointF(), view->size()), view->palette().color(QPalette::Base), 1.0);
        }
        EXPECT_TRUE(kept == direct) << "the picture kept for later paints differs from the view's own paint";

        const QColor hole(200, 40, 40);
        const QPalette original = view->palette();
        QPalette recoloured = original;
        recoloured.setColor(QPalette::Base, hole);
        view->setPalette(recoloured);
        const PieLayout& shown = view->pieLayout();
        const QPoint inHole = (shown.centre - QPointF(0, 0.38 * shown.radius)).toPoint();
        EXPECT_EQ(view->grab().toImage().pixelColor(inHole), hole);
        view->setPalette(original);
    }

    const QColor base = view->palette().color(QPalette::Base);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        std::optional<ChartFrames::Request> request = view->openRequest(base);
        ASSERT_TRUE(request && request->background) << "the scroll view fills the chart view's background";
        EXPECT_EQ(request->rect, view->openRect());
        EXPECT_TRUE(request->rect.contains(view->sweepRect()));
        EXPECT_NE(request->rect, view->sweepRect()) << "the labels outside reach beyond the pie";
        for (const PieSliceLayout& s : view->pieLayout().slices)
            if (!s.label.isEmpty())
                EXPECT_TRUE(QRectF(request->rect).contains(s.labelRect & QRectF(view->rect()))) << s.label.toStdString();
        request->devicePixelRatio = ratio;
        QImage here(view->size() * ratio, QImage::Format_RGB32);
        here.setDevicePixelRatio(ratio);
        here.fill(*request->background);
        QImage copied = here;
        {
            QPainter painter(&here);
            view->paintChart(painter, QRectF(QPointF(), view->size()), base, 1.0);
        }
        const QList<QImage> frame = ChartFrames::paint(*request);
        ASSERT_EQ(frame.size(), 1);
        {
            QPainter painter(&copied);
            view->paintOverOpenPie(painter, QRectF(QPointF(), view->size()), frame.at(0), request->rect.topLeft());
        }
        EXPECT_TRUE(copied == here) << "the open pie painted apart differs from the view's own paint";
        if (ratio == 1.0)
            copied.save(hvtest::artifactsDir() + QStringLiteral("/chart-pie-open-picture.png"));
    }
}
