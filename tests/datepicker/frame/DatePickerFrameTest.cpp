// The picker's frame: the weekday header (order by first weekday, names fitted from 11 down
// to 6 points, the continuation of the data span's outline along the first week), and the
// whole column on a real store (the refetch on the shared queue and the second connection):
// rendered offscreen, and on a real X server, checked at a few pixels.
#include "DatePickerStateFixture.h"
#include "DatePickerTestSupport.h"

#include "datepicker/frame/HVDatePickerContainerView.h"
#include "datepicker/frame/HVDatePickerTopView.h"
#include "datepicker/frame/HVDatePickerViewController.h"
#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableView.h"
#include "datepicker/monthlist/StaticYearLabel.h"

#include "controls/table/RowTableView.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "util/colours/HVColorManager.h"
#include "datepicker/calendar/CalendarDate.h"
#include "platform/NotificationCenter.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "model/records/HVUserDefaults2.h"

#include "platform/FontMetricsTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include "support/TestPaths.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace pickertest;

TEST(DatePickerHeaderTest, LabelsFollowTheFirstWeekday)
{
    HVDatePickerTopView header;
    FixedWidthTextMeasurer measurer;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        int firstWeekday;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{kSunday, "Sun", "Sat"}, Case{kMonday, "Mon", "Sun"}, Case{0, "Mon", "Sun"},
                          Case{2 + 7, "Mon", "Sun"}, Case{7, "Sat", "Fri"}}) {
        SCOPED_TRACE(c.firstWeekday);
        header.rebuild(english, c.firstWeekday, measurer);
        EXPECT_EQ(header.labelInColumn(0), QString::fromLatin1(c.first));
        EXPECT_EQ(header.labelInColumn(6), QString::fromLatin1(c.last));
    }
    // Centred in their columns from x = 61: "Sat" at 11 points is 16.5 wide.
    EXPECT_DOUBLE_EQ(header.labelX(0), 61 + (30 - 16.5) / 2);
    EXPECT_DOUBLE_EQ(header.labelX(3), 61 + 90 + (30 - 16.5) / 2);
}

TEST(DatePickerHeaderTest, NamesShrinkUntilTheyFit)
{
    FixedWidthTextMeasurer measurer; // half the size per unit
    struct Case
    {
        const char* name;
        int length;
        int size;
    };
    const Case cases[] = {
        {"three letters fit at 11", 3, 11},
        {"six letters fit at 9 (27 points)", 6, 9},
        {"seven letters fit at 7", 7, 7},
        {"twelve letters stay at 6", 12, 6},
    };
    for (const Case& c : cases) {
        QStringList names(7, QString(c.length, u'x'));
        EXPECT_EQ(HVDatePickerTopView::fittedPointSize(names, measurer), c.size) << c.name;
    }
}

TEST(DatePickerHeaderTest, TheFirstWeeksTopEdgeContinuesTheOutline)
{
    struct Case
    {
        const char* name;
        qint32 f, l, distribution;
        QStringList expected;
        QStringList absent;
    };
    const Case cases[] = {
        {"first day on the fourth day, last later",
         3,
         -1,
         14,
         {"L 150,0 270x1", "B 150,1 270x5 @90", "B 147,0 3x4 @135"},
         {}},
        {"span inside the first week",
         2,
         4,
         14,
         {"L 120,0 91x1", "B 120,1 91x5 @90", "B 117,0 3x4 @135", "B 211,0 3x4 @45"},
         {}},
        {"the first month starts on the first weekday, data from its first day",
         0,
         -1,
         13,
         {"L 60,0 270x1", "L 31,0 30x1", "B 31,1 29x5 @90"},
         {"B 57,0 3x4 @135", "B 61,0 3x4 @45"}},
        {"first day later in the list", -1, -1, 14, {}, {"L 60,0 270x1"}},
    };
    FixedWidthTextMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HVDatePickerTopView header;
        header.rebuild(QLocale(QLocale::English), kMonday, measurer);
        MonthRowSettings first;
        first.firstTileNumberStillIn = c.f;
        first.lastTileNumberStillIn = c.l;
        first.darkLightDistribution = c.distribution;
        header.setFirstRow(first, true);
        const QStringList described = describe(header.recipe(270));
        for (const QString& e : c.expected)
            EXPECT_TRUE(described.contains(e)) << e.toStdString() << " not in " << described.join(u' ').toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(described.contains(a)) << a.toStdString();
    }
    // A list without rows: nothing at all.
    HVDatePickerTopView empty;
    empty.setFirstRow(MonthRowSettings(), false);
    EXPECT_TRUE(empty.recipe(270).isEmpty());
}

// ---- The whole column on a real store ---------------------------------------------------------

namespace {

// The picker in a host of plain containers, Monday first: 30 November 2016 (red and blue
// dots) is the first day with data, tile 2 of December's row (row 1, 104 points down).
class DatePickerColumnTest : public DatePickerStateFixture
{
protected:
    void SetUp() override
    {
        DatePickerStateFixture::SetUp();
        window.resize(400, 700);
        column = new QWidget(&window);
        column->setGeometry(0, 37, 285, 600);
        titleBar = new QWidget(&window);
        titleBar->setGeometry(0, 0, 400, 37);
        bottomBar = new QWidget(&window);
        bottomBar->setGeometry(0, 637, 285, 37);
    }
    void TearDown() override
    {
        picker.reset();
        DatePickerStateFixture::TearDown();
    }

    void openPicker(const TextMeasurer& measurer)
    {
        picker = std::make_unique<HVDatePickerViewController>(
            DatePickerHost{column, titleBar, bottomBar}, manager.get(), [this] { ++closesAllowed; }, measurer);
    }
    // Opened and shown on a range of months, July 1 to December 16, 2026.
    void openPickerOnJulyToDecember(const TextMeasurer& measurer)
    {
        openPicker(measurer);
        window.show();
        HVUserDefaults2::setTimeIntervalDuration(1);
        HVUserDefaults2::setGeneralStartAndEndDate(CalendarDate::hvDateOf(QDate(2026, 7, 1)),
                                                   CalendarDate::hvDateOf(QDate(2026, 12, 16)));
        NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
    }
    bool waitUntilShown() { return processEventsUntil([this] { return picker->snapshotsShown() > 0; }); }
    // Shown, the rebuild's pass run and the list's fade ended.
    bool waitUntilFadedIn()
    {
        if (!waitUntilShown())
            return false;
        scheduler().runDue();
        return processEventsUntil([this] { return picker->listOpacity() >= 1.0; });
    }

    // The column's pixels at (x, y).
    static bool near(const QColor& a, const QColor& b, int tolerance = 16)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // Pixels of `image` in `box` darker than lightness `limit`.
    static int darkPixels(const QImage& image, const QRect& box, int limit)
    {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += image.pixelColor(x, y).lightness() < limit;
        return n;
    }

    void checkPixels(const QImage& image)
    {
        // The two dots of 30 November, red and blue (list at x 15, y 26; tile at 120, 104).
        const QColor first = image.pixelColor(15 + 120 + 12, 26 + 104 + 21);
        const QColor second = image.pixelColor(15 + 120 + 19, 26 + 104 + 21);
        EXPECT_TRUE((near(first, Qt::red) && near(second, Qt::blue)) || (near(first, Qt::blue) && near(second, Qt::red)))
            << first.name().toStdString() << " " << second.name().toStdString();
        // The outline's dark line left of the first day with data.
        const QColor dark = HVColorManager::sharedColorManager().bevelSeparatorOverOutOfFocusDark();
        EXPECT_TRUE(near(image.pixelColor(15 + 120, 26 + 104 + 12), dark, 24))
            << image.pixelColor(15 + 120, 26 + 104 + 12).name().toStdString();
        // The header's first label ("Mon") is drawn in its column.
        EXPECT_GT(darkPixels(image, QRect(15 + 61, 2, 29, 20), 200), 3);
    }

    QWidget window;
    QWidget* column = nullptr;
    QWidget* titleBar = nullptr;
    QWidget* bottomBar = nullptr;
    std::unique_ptr<HVDatePickerViewController> picker;
    int closesAllowed = 0;
};

} // namespace

// The column's background kept composed over the window's fill paints, on its own, what it
// painted blended over that fill, with and without the right shadow and after a change of
// it; only an opaque fill lets it say that it covers its rectangle.
TEST_F(DatePickerColumnTest, TheBackgroundComposedOverTheWindowsFillShowsWhatItsBlendShowed)
{
    const QColor fill = HVColorManager::sharedColorManager().mainWindowBackgroundColor();
    const auto rendered = [](QWidget& widget) {
        QImage image(widget.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta); // shows wherever nothing painted
        widget.render(&image);
        return image;
    };
    struct Case
    {
        QSize size;
        bool rightShadow;
    };
    const std::vector<Case> cases = {{{285, 600}, true}, {{285, 600}, false}, {{285, 140}, true}};
    for (const Case& c : cases) {
        QWidget blended;
        blended.resize(c.size);
        blended.setAutoFillBackground(true);
        QPalette palette = blended.palette();
        palette.setColor(QPalette::Window, fill);
        blended.setPalette(palette);
        auto* plain = new HVDatePickerContainerView(&blended);
        plain->setGeometry(blended.rect());
        plain->setDrawRightVerticalShadow(c.rightShadow);
        HVDatePickerContainerView composed;
        composed.resize(c.size);
        composed.setUnderlay(fill);
        composed.setDrawRightVerticalShadow(!c.rightShadow);
        (void)rendered(composed); // kept with the other shadow first
        composed.setDrawRightVerticalShadow(c.rightShadow);
        EXPECT_TRUE(composed.testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_EQ(rendered(composed), rendered(blended))
            << c.size.height() << (c.rightShadow ? " with" : " without") << " the right shadow";
    }
    HVDatePickerContainerView translucent;
    translucent.setUnderlay(QColor(255, 255, 255, 128));
    EXPECT_FALSE(translucent.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(DatePickerColumnTest, TheMonthListShowsTheRefetchedMonthsOffscreen)
{
    ScopedWorkingCalendar monday(calendarWith(kMonday));
    FixedWidthTextMeasurer measurer;
    openPicker(measurer);
    // While the months are computed the spin wheel turns and the list is transparent.
    ASSERT_NE(picker->spinWheel(), nullptr);
    EXPECT_TRUE(picker->spinWheel()->isAnimating());
    ASSERT_TRUE(waitUntilShown());
    EXPECT_EQ(picker->listOpacity(), 0.0);
    // The window may close once the rebuilt list is shown, on the next pass; the list fades in.
    EXPECT_EQ(closesAllowed, 0);
    scheduler().runDue();
    EXPECT_EQ(closesAllowed, 1);
    EXPECT_TRUE(picker->listShown());
    EXPECT_FALSE(picker->spinWheel()->isAnimating());
    EXPECT_TRUE(picker->spinWheel()->isHidden());
    ASSERT_TRUE(processEventsUntil([this] { return picker->listOpacity() >= 1.0; }));
    EXPECT_TRUE(picker->selectsRanges());
    // November 2016 to February 2017 and the extra row of February's last week.
    EXPECT_EQ(picker->tableView()->numberOfRows(), 5);
    EXPECT_EQ(picker->tableView()->contentHeight(), 104 + 104 + 130 + 104 + 50);

    window.show();
    const QImage image = column->grab().toImage();
    EXPECT_TRUE(image.save(hvtest::artifactsDir() + QStringLiteral("/date-picker-offscreen.png")));
    checkPixels(image);

    // In a column too short for the months the list scrolls; its knob lies over the grid,
    // so all seven day columns keep their width.
    column->resize(285, 300);
    QCoreApplication::processEvents();
    ASSERT_GT(picker->tableView()->contentHeight(), picker->tableView()->viewport()->height());
    EXPECT_EQ(picker->tableView()->viewport()->width(), HVDatePickerTableCellView::kWidth);

    // A later snapshot is taken up and the allowance stays given once.
    finished(t, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    save();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([this] { return picker->snapshotsShown() > 1; }));
    EXPECT_EQ(picker->tableView()->numberOfRows(), 6);
    EXPECT_EQ(closesAllowed, 1);
}

TEST_F(DatePickerColumnTest, TheYearOfTheTopmostMonthsHandsOverToJanuarysOwnLabel)
{
    ScopedWorkingCalendar monday(calendarWith(kMonday));
    FixedWidthTextMeasurer measurer;
    // A list 94 points high over November 2016 (0 to 104), December (104 to 208), January
    // 2017 (208 to 338, its year label's bottom 125 points down the cell), February and
    // the extra row (to 492).
    column->resize(285, 120);
    openPicker(measurer);
    window.show();
    ASSERT_TRUE(waitUntilFadedIn());
    StaticYearLabel* label = picker->staticYearLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isHidden()) << "hidden for the first two seconds";
    clock().advance(HVDatePickerViewController::kUnhideYearLabelSeconds);
    scheduler().runDue();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->targetOpacity(), 1.0);
    label->setOpacity(1);

    auto* january = dynamic_cast<HVDatePickerTableCellView*>(picker->tableView()->viewAtRow(2, true));
    ASSERT_NE(january, nullptr);
    ASSERT_TRUE(january->isJanuary());
    struct Step
    {
        int scroll;
        const char* year;
        double opacity;  // the static label's, reached or being reached
        bool fading;
        bool januaryLabel;
    };
    const Step steps[] = {
        {0, "2016", 1, false, true},     // November first; January out of view
        {250, "2016", 0, true, true},    // January's label 83 points down: the static one fades out
        {300, "2017", 1, false, false},  // 33 points down, past the line: handed over at once
        {0, "2016", 1, false, true},     // back at the top: the first month's year
        {398, "2017", 1, false, true},   // the bottom: February first, January out of view
        {250, "2016", 0, true, true},    // January coming up again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scroll);
        picker->tableView()->scrollToPoint(QPoint(0, step.scroll));
        QCoreApplication::processEvents();
        EXPECT_EQ(label->text(), QString::fromLatin1(step.year));
        EXPECT_EQ(label->targetOpacity(), step.opacity);
        EXPECT_EQ(label->isFading(), step.fading);
        // The list may have taken the cell for another month meanwhile.
        if (picker->tableView()->rectOfRow(2).intersects(picker->tableView()->visibleRect())) {
            january = dynamic_cast<HVDatePickerTableCellView*>(picker->tableView()->viewAtRow(2, false));
            ASSERT_NE(january, nullptr);
            EXPECT_EQ(january->yearLabelShown(), step.januaryLabel);
        }
        label->setOpacity(label->targetOpacity());
    }
    // The label stands in the list's label column with its bottom 53 points below its top.
    EXPECT_EQ(label->geometry().bottom() + 1, picker->tableView()->y() + 53);
    EXPECT_EQ(label->x(), picker->tableView()->x() + 6);
}

// The range text beside the column takes the room another view's controls leave it in the
// header strip, measured in the font in use: where its regular type does not fit, it takes
// smaller type and shorter month names, and gets the regular type back when the room comes
// back. Whatever the room, the text is not drawn under a control.
TEST_F(DatePickerColumnTest, TheRangeTextFitsTheRoomBesideTheOtherViewsControls)
{
    window.resize(900, 700);
    titleBar->setGeometry(0, 0, 900, 37);
    // Another view's bar in the strip, as the timings display places its search field.
    auto* bar = new QWidget(titleBar);
    bar->setGeometry(285, 0, 615, 37);
    auto* search = new QLineEdit(bar);
    search->setPlaceholderText(QStringLiteral("Search notes"));
    FixedWidthTextMeasurer measurer;
    openPickerOnJulyToDecember(measurer);
    QLabel* label = picker->rangeLabel();
    ASSERT_TRUE(label);
    const int left = 285 + 12;
    struct Case
    {
        int searchX;
        bool regular;
    };
    // The room: up to 6 points before the field; 300 points at most.
    for (const Case& c : {Case{left + 400, true}, Case{left + 146, false}, Case{left + 116, false}, Case{left + 400, true}}) {
        search->setGeometry(c.searchX - 285, 8, 170, 21);
        QCoreApplication::processEvents();
        scheduler().runDue();
        const int room = std::min(300, c.searchX - 6 - left);
        EXPECT_EQ(picker->rangeTextRoom(), room) << c.searchX;
        const double width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(width, room) << c.searchX << " " << label->text().toStdString() << " at "
                               << label->font().pixelSize() << " pixels";
        EXPECT_EQ(label->font().pixelSize() == 12, c.regular) << c.searchX << " " << label->font().pixelSize();
        if (c.regular) {
            EXPECT_EQ(label->text(), QStringLiteral("July 1 - December 16, 2026"));
        }
    }
}

namespace {

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    QHash<QObject*, int> paints;
};

} // namespace

// The range text fits itself again whenever a control of another view moves in the header
// strip (a sliding settings bar, a pop-up growing to its width), and each fit stacked the
// text and then the mode control on top again: a raise repaints a widget unless it is its
// parent's topmost already, and the text never was after the control's raise, so every fit
// repainted both for nothing. They go above a control another view adds; a fit that changes
// nothing repaints neither; a new range repaints the text.
TEST_F(DatePickerColumnTest, AHeaderFitThatChangesNothingRepaintsNothing)
{
    window.resize(900, 700);
    titleBar->setGeometry(0, 0, 900, 37);
    FixedWidthTextMeasurer measurer;
    openPickerOnJulyToDecember(measurer);
    QLabel* label = picker->rangeLabel();
    auto* mode = titleBar->findChild<QWidget*>(QStringLiteral("timeIntervalDurationSelector"));
    ASSERT_TRUE(label && mode);
    PaintCounter counter;
    label->installEventFilter(&counter);
    mode->installEventFilter(&counter);
    const auto settle = [this] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            scheduler().runDue();
        }
    };
    const auto topTwo = [this] {
        QList<QWidget*> widgets;
        for (QObject* child : titleBar->children())
            if (child->isWidgetType())
                widgets.append(static_cast<QWidget*>(child));
        return widgets.mid(widgets.size() - 2);
    };
    // Another view's bar comes into the strip, right of the text's room.
    auto* bar = new QWidget(titleBar);
    bar->setGeometry(700, 0, 200, 37);
    bar->show();
    settle();
    EXPECT_EQ(topTwo(), (QList<QWidget*>{label, mode})) << "the text and the control stand above the new bar";

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool labelRepaints;
    };
    const Case cases[] = {
        {"the bar moves", [&] { bar->move(710, 0); }, false},
        {"the bar grows", [&] { bar->resize(190, 37); }, false},
        {"a child of the bar comes and goes", [&] { delete new QWidget(bar); }, false},
        {"a new range", [&] {
             HVUserDefaults2::setGeneralStartAndEndDate(CalendarDate::hvDateOf(QDate(2026, 8, 1)),
                                                        CalendarDate::hvDateOf(QDate(2026, 12, 16)));
             NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
         }, true},
    };
    for (const Case& c : cases) {
        settle();
        counter.paints.clear();
        c.change();
        settle();
        EXPECT_EQ(counter.paints.value(label) > 0, c.labelRepaints) << c.name;
        EXPECT_EQ(counter.paints.value(mode), 0) << c.name;
        EXPECT_EQ(topTwo(), (QList<QWidget*>{label, mode})) << c.name;
    }
    EXPECT_EQ(label->text(), QStringLiteral("August 1 - December 16, 2026"));
}

TEST_F(DatePickerColumnTest, WithoutAManagerTheListStaysEmpty)
{
    manager.reset();
    FixedWidthTextMeasurer measurer;
    openPicker(measurer);
    EXPECT_EQ(closesAllowed, 1) << "nothing will ever show: the main window may close at once";
    EXPECT_EQ(picker->tableView()->numberOfRows(), 0);
    picker->reloadData();
    picker->reloadVisibleTileViews();
}

TEST_F(DatePickerColumnTest, ARefetchThatNeverPublishesStillLetsTheMainWindowClose)
{
    // A manager without a store to read never publishes a snapshot.
    manager = std::make_unique<HVDatePickerManager>(nullptr, nullptr);
    FixedWidthTextMeasurer measurer;
    // Measured from before the picker is made, where its time limit starts: a bound that
    // holds however long the making takes on a loaded machine (less the 5 % a coarse timer
    // may fire early).
    QElapsedTimer waited;
    waited.start();
    openPicker(measurer);
    EXPECT_EQ(closesAllowed, 0);
    ASSERT_TRUE(processEventsUntil([this] { return closesAllowed > 0; }));
    EXPECT_GE(waited.elapsed(), HVDatePickerViewController::kAllowCloseLimitMs * 95 / 100);
    EXPECT_EQ(picker->snapshotsShown(), 0);
    EXPECT_EQ(closesAllowed, 1);
}

TEST_F(DatePickerColumnTest, OnARealXServer)
{
    if (XvfbSession::isChild())
        GTEST_SKIP() << "runs from the parent";
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    const XvfbSession::ChildResult result =
        session.runChildTest(QStringLiteral("DatePickerColumnTest.DISABLED_ShowTheMonthListOnX"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST_F(DatePickerColumnTest, DISABLED_ShowTheMonthListOnX)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ScopedWorkingCalendar monday(calendarWith(kMonday));
    FontMetricsTextMeasurer fonts; // the machine's fonts, as the program measures
    openPicker(fonts);
    window.move(50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
    ASSERT_TRUE(waitUntilFadedIn());
    const QImage screen = hvtest::grabSettledScreen();
    const QRect area(column->mapToGlobal(QPoint(0, 0)), column->size());
    const QImage shot = screen.copy(area);
    EXPECT_TRUE(shot.scaled(shot.size() * 2).save(hvtest::artifactsDir() + QStringLiteral("/date-picker-month-list.png")));
    checkPixels(shot);
}
