// The month list taking the range from the pointer and the keys, offscreen, on the column
// of a real store (days with data: 30 November 2016, 15 December 2016, 1 February 2017;
// Monday first). Rows from the top: November (0), December (104), January (208, five week
// rows), February (338) and the extra row (442). Also: the range modes through the
// picker's interface, the close allowance, the task drop, the position kept over a
// rebuild.
#include "DatePickerStateFixture.h"
#include "DatePickerTestSupport.h"
#include "model/ModelTestSupport.h"

#include "datepicker/frame/HVDatePickerViewController.h"
#include "datepicker/monthlist/DayTasksList.h"
#include "datepicker/monthlist/HVDatePickerTableView.h"
#include "datepicker/monthlist/TaskDrop.h"
#include "datepicker/tiles/CalendarMonthView.h"

#include "app/interfaces/AddTimingPopoverInterface.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "controls/popover/ArrowPopoverController.h"
#include "util/MainWindowKeys.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include "support/TestPaths.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include <QGuiApplication>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace pickertest;

namespace {

HVDate day(int y, int m, int d) { return CalendarDate::hvDateOf(QDate(y, m, d)); }

// Viewport points of a few days (tile centres): column c, week row r of a row's top.
QPoint tile(int rowTop, int weekRow, int column) { return QPoint(60 + column * 30 + 15, rowTop + weekRow * 26 + 13); }
const QPoint kDec1 = tile(104, 0, 3);
const QPoint kDec8 = tile(104, 1, 3);
const QPoint kDec15 = tile(104, 2, 3);
const QPoint kJan4 = tile(208, 1, 2);
const QPoint kNov10 = tile(0, 1, 3);

class MonthListGesturesTest : public DatePickerStateFixture
{
protected:
    void SetUp() override
    {
        DatePickerStateFixture::SetUp();
        window.resize(700, 700);
        column = new QWidget(&window);
        column->setGeometry(0, 37, 285, 600);
        titleBar = new QWidget(&window);
        titleBar->setGeometry(0, 0, 700, 37);
        NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::TimeIntervalChanged,
                                                        nullptr, [this](const auto&) { ++announced; });
        HVUserDefaults2::setTimeIntervalDuration(2);
        picker = std::make_unique<HVDatePickerViewController>(DatePickerHost{column, titleBar, nullptr}, manager.get(),
                                                              [this] { ++closesAllowed; }, measurer);
        ASSERT_TRUE(processEventsUntil([this] { return picker->snapshotsShown() > 0; }));
        scheduler().runDue();
        window.show();
        announced = 0;
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(&observer);
        picker.reset();
        DatePickerStateFixture::TearDown();
    }

    HVDatePickerTableView& list() { return *picker->tableView(); }
    QWidget* viewport() { return list().viewport(); }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, at);
    }
    void release(QPoint at) { QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at); }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at);
    }
    void moveHeld(QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, to, viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(viewport(), &move);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&list(), Qt::Key(k), modifiers); }
    static std::pair<HVDate, HVDate> range()
    {
        return {HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate()};
    }
    // The band piece tile `index` of a month view draws now.
    static bool inBand(const CalendarTileView& t) { return t.selectionOverlayIsDrawn || t.startDateComparison == 0 || t.endDateComparison == 0; }

    FixedWidthTextMeasurer measurer;
    QWidget window;
    QWidget* column = nullptr;
    QWidget* titleBar = nullptr;
    QObject observer;
    std::unique_ptr<HVDatePickerViewController> picker;
    int closesAllowed = 0;
    int announced = 0;
    ScopedWorkingCalendar monday{calendarWith(kMonday)};
};

} // namespace

TEST_F(MonthListGesturesTest, ClickShiftClickAndDragAcrossAMonth)
{
    // A click selects the day; the range is announced once, at the release.
    press(kDec1);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 1)));
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 1);
    EXPECT_EQ(picker->rangeModeSegment(), 1);
    EXPECT_EQ(announced, 0);
    release(kDec1);
    EXPECT_EQ(announced, 1);

    // Shift extends it.
    click(kDec15, Qt::ShiftModifier);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 15)));
    EXPECT_EQ(announced, 2);

    // A drag from 8 December into January: the range follows the pointer; the data displays
    // hear of it after a pause of 0.4 s, and not again at the release.
    press(kDec8);
    moveHeld(kDec15);
    moveHeld(kJan4);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 8), day(2017, 1, 4)));
    EXPECT_EQ(announced, 2);
    clock().advance(0.39);
    EXPECT_EQ(announced, 2);
    clock().advance(0.02);
    EXPECT_EQ(announced, 3);
    release(kJan4);
    EXPECT_EQ(announced, 3);
    EXPECT_FALSE(list().inGesture());

    // Dragging above the first day with data stops at it; back over the anchor: one day.
    press(kDec8);
    moveHeld(kNov10);
    EXPECT_EQ(range(), std::pair(day(2016, 11, 30), day(2016, 12, 8)));
    moveHeld(kDec8);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 8), day(2016, 12, 8)));
    release(kDec8);
    EXPECT_EQ(announced, 4);

    // A day outside the data span changes nothing.
    click(kNov10);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 8), day(2016, 12, 8)));
    EXPECT_EQ(announced, 4);

    // The band of the visible tiles follows the stored range.
    const auto [month, index] = list().tileAt(kDec8);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->tiles()[size_t(index)].startDateComparison, 0);
}

// The range reaches the defaults file with the defaults' coalesced write, once for a click
// and once for a drag's steps, not during the click nor at each step (every write syncs the
// file and its folder).
TEST_F(MonthListGesturesTest, TheRangeReachesTheFileOnceAfterAClickOrADrag)
{
    const auto written = [this] {
        const UserDefaults file(defaults().filePath());
        return std::pair(file.integerForKey(HVDefaultsKey::GeneralStartDate),
                         file.integerForKey(HVDefaultsKey::GeneralEndDate));
    };
    clock().advance(UserDefaults::kWriteDelaySeconds);
    const auto before = written();
    click(kDec1);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 1)));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(written(), before) << "the click does not wait for the file";
    clock().advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(written(), std::pair(day(2016, 12, 1), day(2016, 12, 1)));

    press(kDec8);
    moveHeld(kDec15);
    moveHeld(kJan4);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 8), day(2017, 1, 4)));
    EXPECT_EQ(written(), std::pair(day(2016, 12, 1), day(2016, 12, 1)));
    release(kJan4);
    clock().advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(written(), std::pair(day(2016, 12, 8), day(2017, 1, 4)));
}

TEST_F(MonthListGesturesTest, SideStripAndDisplayHidden)
{
    // The month half of December's strip, below its first week row: December, up to the
    // last day with data in it.
    click(QPoint(45, 104 + 60));
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 31)));
    EXPECT_EQ(announced, 1) << "announced at once";
    // The year half of February: 2017 from its first day, clipped to the data.
    click(QPoint(10, 338 + 60));
    EXPECT_EQ(range(), std::pair(day(2017, 1, 1), day(2017, 2, 1)));
    // Right of the strip, in no tile (the list's bottom margin below the extra row):
    // custom, nothing else.
    HVUserDefaults2::setTimeIntervalDuration(2);
    announced = 0;
    click(QPoint(150, 442 + 40));
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 1);
    EXPECT_EQ(announced, 0);

    // With the data display hidden, clicks leave the range alone.
    UserDefaults::standard().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    const auto before = range();
    click(kDec15);
    click(QPoint(45, 104 + 60));
    EXPECT_EQ(range(), before);
    EXPECT_EQ(announced, 0);
}

// Among the other controls of a window, Tab is still the month list's own key: it hands the
// focus to the data display rather than walking on to the next control; Shift+Tab walks.
TEST_F(MonthListGesturesTest, TabIsTheListsOwnAmongOtherControls)
{
    QLineEdit other(&window);
    other.setGeometry(400, 100, 100, 20);
    other.show();
    QApplication::setActiveWindow(&window);
    int asked = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                    nullptr, [&asked](const auto&) { ++asked; });
    list().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(list().hasFocus());
    key(Qt::Key_Tab);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(list().hasFocus()) << "Tab walked on past the month list";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(list().hasFocus()) << "Shift+Tab walks the window's controls";
}

TEST_F(MonthListGesturesTest, Keys)
{
    click(kDec8);
    announced = 0;
    key(Qt::Key_Right);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 9), day(2016, 12, 9)));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(range(), std::pair(day(2016, 12, 7), day(2016, 12, 7)));
    EXPECT_EQ(announced, 3);

    // At the last day with data the step is refused.
    HVUserDefaults2::setGeneralStartAndEndDate(day(2017, 2, 1), day(2017, 2, 1));
    key(Qt::Key_Right);
    EXPECT_EQ(range(), std::pair(day(2017, 2, 1), day(2017, 2, 1)));
    EXPECT_EQ(announced, 3);

    // Ctrl+A: all time.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 2);
    EXPECT_EQ(range(), std::pair(HVDate(0), HVDate(99999999)));
    EXPECT_EQ(picker->rangeModeSegment(), 2);
    EXPECT_EQ(announced, 4);

    // Tab hands the focus to the data display, or to the task tree while it is hidden.
    QStringList asked;
    for (const QString& name : {MainWindowNotifications::MakeDataDisplayFirstResponder,
                                MainWindowNotifications::MakeDataSelectionFirstResponder})
        NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr,
                                                        [&asked, name](const auto&) { asked.append(name); });
    key(Qt::Key_Tab);
    UserDefaults::standard().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    key(Qt::Key_Tab);
    EXPECT_EQ(asked, (QStringList{MainWindowNotifications::MakeDataDisplayFirstResponder,
                                  MainWindowNotifications::MakeDataSelectionFirstResponder}));
    int closed = 0;
    list().closePopovers = [&closed] { ++closed; };
    key(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

TEST_F(MonthListGesturesTest, RangeModesThroughThePickersInterface)
{
    DatePickerViewInterface& view = *picker;
    EXPECT_EQ(view.rangeModeSegment(), 2);
    HVUserDefaults2::setTimeIntervalDuration(1);
    HVUserDefaults2::setGeneralStartAndEndDate(day(2016, 12, 3), day(2016, 12, 5));

    // The change runs on the next pass and is announced once per choice.
    view.selectRangeModeSegment(0);
    EXPECT_EQ(view.rangeModeSegment(), 0);
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 1);
    EXPECT_EQ(announced, 0);
    scheduler().runDue();
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 0);
    EXPECT_EQ(range(), std::pair(day(2017, 2, 1), day(2017, 2, 1)));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(picker->rangeTextLabel()->text(), QStringLiteral("February 1, 2017"));

    view.selectRangeModeSegment(1);
    view.selectRangeModeSegment(1);
    scheduler().runDue();
    EXPECT_EQ(announced, 3) << "the same segment again is announced again";
    EXPECT_EQ(range(), std::pair(day(2016, 12, 3), day(2016, 12, 5)));
    EXPECT_EQ(picker->rangeTextLabel()->text(), QStringLiteral("December 3-5, 2016"));

    view.selectRangeModeSegment(2);
    scheduler().runDue();
    EXPECT_EQ(range(), std::pair(HVDate(0), HVDate(99999999)));
    EXPECT_EQ(picker->rangeTextLabel()->text(), QStringLiteral("all time"));

    // A view that hears the range was switched to all time moves the control along.
    HVUserDefaults2::setTimeIntervalDuration(1);
    picker->rangeModeControl()->setSelectedSegment(1, false);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::SetTimeIntervalDurationSelectorToAll);
    EXPECT_EQ(view.rangeModeSegment(), 2);

    // The control and the text hide with the data display.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::HideDataDisplay);
    EXPECT_FALSE(picker->rangeModeControl()->isVisible());
    EXPECT_FALSE(picker->rangeTextLabel()->isVisible());
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ShowDataDisplay);
    EXPECT_TRUE(picker->rangeTextLabel()->isVisible());
}

TEST_F(MonthListGesturesTest, BadStoredValues)
{
    // An inverted stored range reads as today; a mode outside 0-2 shows as all time and
    // the stored range is left as it is.
    defaults().setInteger(day(2017, 1, 10), HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(day(2017, 1, 2), HVDefaultsKey::GeneralEndDate);
    defaults().setInteger(7, HVDefaultsKey::TimeIntervalDuration);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ReloadDatePickerTimeIntervalSelector);
    EXPECT_EQ(picker->rangeTextLabel()->text(), QStringLiteral("today"));
    EXPECT_EQ(picker->rangeModeSegment(), 2);
    EXPECT_EQ(range(), std::pair(day(2017, 1, 10), day(2017, 1, 2)));
}

TEST_F(MonthListGesturesTest, TaskDropsAreRefusedWithoutThePopover)
{
    const QString leaf = a1->uuid();
    std::unique_ptr<QMimeData> leafDrag(HVDataSelectionDrag::mimeDataForTask(leaf, true));
    std::unique_ptr<QMimeData> parentDrag(HVDataSelectionDrag::mimeDataForTask(a->uuid(), false));
    QMimeData foreign;
    foreign.setText(leaf);

    EXPECT_TRUE(list().dragOverAt(leafDrag.get(), kDec8));
    EXPECT_EQ(list().dropTargetDay(), day(2016, 12, 8));
    EXPECT_FALSE(list().dragOverAt(parentDrag.get(), kDec8));
    EXPECT_FALSE(list().dropTargetDay());
    EXPECT_FALSE(list().dragOverAt(&foreign, kDec8));

    const auto before = range();
    // Without an opener (no add-timing popover) a drop answers no.
    EXPECT_FALSE(list().dropAt(leafDrag.get(), kDec8));
    // The opener hears the day and the uuid; a refusal is an answer of no.
    QString heard;
    HVDate heardDay = 0;
    picker->setAddTimingOpener([&](const QString& uuid, HVDate d, QWidget*, QRect) {
        heard = uuid;
        heardDay = d;
        return false;
    });
    EXPECT_FALSE(list().dropAt(leafDrag.get(), kDec8));
    EXPECT_EQ(heard, leaf);
    EXPECT_EQ(heardDay, day(2016, 12, 8));
    heard.clear();
    EXPECT_FALSE(list().dropAt(parentDrag.get(), kDec8));
    EXPECT_FALSE(list().dropAt(&foreign, kDec8));
    EXPECT_FALSE(list().dropAt(leafDrag.get(), QPoint(45, 104 + 60))) << "not on a day";
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(range(), before);
}

TEST_F(MonthListGesturesTest, ARebuildKeepsTheMonthsInView)
{
    column->resize(285, 200);
    QCoreApplication::processEvents();
    list().scrollToPoint(QPoint(0, 150));
    const int offset = list().visibleRect().top();
    ASSERT_EQ(offset, 150);

    // Time in October 2016: a month is added above; the same months stay in view.
    HVCDTask* october = task(QStringLiteral("October"));
    october->setIsVisibleInDataSelection(true);
    finished(october, utcDate(2016, 10, 20, 9), utcDate(2016, 10, 20, 10));
    save();
    const int shown = picker->snapshotsShown();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > shown; }));
    EXPECT_EQ(list().numberOfRows(), 6);
    // October 2016 starts on a Saturday: five week rows beyond its first, 130 points.
    EXPECT_EQ(list().visibleRect().top(), offset + list().rectOfRow(0).height());

    // And when it goes again, the offset shrinks by the same height.
    const int withOctober = list().visibleRect().top();
    const int octoberHeight = list().rectOfRow(0).height();
    context()->deleteObject(october);
    save();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > shown + 1; }));
    EXPECT_EQ(list().numberOfRows(), 5);
    EXPECT_EQ(list().visibleRect().top(), withOctober - octoberHeight);
}

TEST_F(MonthListGesturesTest, ADaysTasksShowOnARightClick)
{
    const auto before = range();
    // 30 November: two tasks; a right click lists them below the day.
    const QPoint nov30 = tile(104, 0, 2);
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, nov30);
    ASSERT_TRUE(picker->dayTasksPopover());
    EXPECT_TRUE(picker->dayTasksPopover()->popoverIsVisible());
    auto* list = dynamic_cast<DayTasksList*>(picker->dayTasksContent());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->names().size(), 2);
    EXPECT_EQ(list->preferredSize().height(), 8 + 2 * DayTasksList::kLineHeight);
    key(Qt::Key_Escape);
    EXPECT_FALSE(picker->dayTasksPopover()->popoverIsVisible());
    // Meta-click on 15 December: its one task; on a day without time: nothing.
    click(kDec15, Qt::MetaModifier);
    EXPECT_EQ(list->names().size(), 1);
    picker->dayTasksPopover()->forceClosePopover();
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, kDec8);
    EXPECT_FALSE(picker->dayTasksPopover()->popoverIsVisible());
    EXPECT_EQ(range(), before) << "the tasks popover leaves the range alone";
}

TEST_F(MonthListGesturesTest, ADaysTasksShowWithTheirFullPathsWhileTheTreeIsCollapsed)
{
    // The names come from the application's main context, as in the program.
    FakeDelegate app;
    app.mainContext = context();
    ScopedApplicationDelegate scopedApp(&app);
    // P collapsed in the tree: its dot stands for the time of A1 and A2 below it.
    for (HVCDTask* task : {a, a1, a2, b})
        task->setIsVisibleInDataSelection(false);
    save();
    const int shown = picker->snapshotsShown();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > shown; }));
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, tile(104, 0, 2));
    auto* list = dynamic_cast<DayTasksList*>(picker->dayTasksContent());
    ASSERT_TRUE(list);
    const QString chevron = QStringLiteral(" \u276F ");
    EXPECT_EQ(list->names(), (QStringList{"P" + chevron + "A" + chevron + "A1", "P" + chevron + "A" + chevron + "A2"}))
        << "each task with time that day, with its full path";
    ASSERT_EQ(list->entries().size(), 2);
    EXPECT_EQ(list->entries().at(0).color, QColor(Qt::red));
    EXPECT_EQ(list->entries().at(1).color, QColor(Qt::blue));
    picker->dayTasksPopover()->forceClosePopover();

    // Expanded again, each leaf is its own entry: the same lines.
    for (HVCDTask* task : {a, a1, a2, b})
        task->setIsVisibleInDataSelection(true);
    save();
    const int again = picker->snapshotsShown();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > again; }));
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, tile(104, 0, 2));
    // Each task has a dot of its own now, listed in the order of the day's dots.
    QStringList names = list->names();
    names.sort();
    EXPECT_EQ(names, (QStringList{"P" + chevron + "A" + chevron + "A1", "P" + chevron + "A" + chevron + "A2"}));
}

TEST_F(MonthListGesturesTest, OnARealXServer)
{
    if (XvfbSession::isChild())
        GTEST_SKIP() << "runs from the parent";
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    const XvfbSession::ChildResult result =
        session.runChildTest(QStringLiteral("MonthListGesturesTest.DISABLED_ClicksAndDragsOnX"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// Real input: a click on 1 December, Shift-click on 15 December, a drag from 8 December
// into January; the stored range, the range text and the band's pixels follow.
TEST_F(MonthListGesturesTest, DISABLED_ClicksAndDragsOnX)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
    hvtest::grabSettledScreen(window.frameGeometry());
    const auto global = [this](QPoint p) { return viewport()->mapToGlobal(p); };
    const auto shot = [&]() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    // The band runs across a tile's top: compare a tile's top line before and after.
    const QPoint bandProbe = global(kDec8 - QPoint(11, 10)); // left of the day's number
    const QColor before = shot().pixelColor(bandProbe);

    ASSERT_TRUE(XvfbSession::clickAt(global(kDec1)));
    ASSERT_TRUE(processEventsUntil([] { return HVUserDefaults2::generalStartDate() == day(2016, 12, 1); }));
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 1)));
    ASSERT_TRUE(XvfbSession::clickAt(global(kDec15), 1, QStringLiteral("shift")));
    ASSERT_TRUE(processEventsUntil([] { return HVUserDefaults2::generalEndDate() == day(2016, 12, 15); }));
    EXPECT_EQ(range(), std::pair(day(2016, 12, 1), day(2016, 12, 15)));
    EXPECT_NE(hvtest::grabScreenWhen([&](const QImage& shown) { return shown.pixelColor(bandProbe) != before; })
                  .pixelColor(bandProbe),
              before)
        << "8 December lies in the band now";
    EXPECT_EQ(picker->rangeTextLabel()->text(), QStringLiteral("December 1-15, 2016"));

    const QPoint from = global(kDec8), over = global(kDec15), to = global(kJan4);
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                      QString::number(over.x()), QString::number(over.y()), QStringLiteral("mousemove"),
                                      QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                                      QStringLiteral("1")}));
    ASSERT_TRUE(processEventsUntil([] { return HVUserDefaults2::generalEndDate() == day(2017, 1, 4); }))
        << HVUserDefaults2::generalStartDate() << " " << HVUserDefaults2::generalEndDate();
    EXPECT_EQ(range(), std::pair(day(2016, 12, 8), day(2017, 1, 4)));
    EXPECT_TRUE(processEventsUntil(
        [&] { return picker->rangeTextLabel()->text() == QStringLiteral("December 8, 2016  -  January 4, 2017"); }))
        << "waited for the range's label to read the dragged range; it reads "
        << picker->rangeTextLabel()->text().toStdString();
    const QImage image =
        hvtest::grabSettledScreen(window.frameGeometry()).copy(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
    EXPECT_TRUE(image.save(hvtest::artifactsDir() + QStringLiteral("/date-picker-drag.png")));

    // P collapsed: a real right click on 30 November lists the two tasks under its dot,
    // each with its full path (named from the application's main context).
    FakeDelegate app;
    app.mainContext = context();
    ScopedApplicationDelegate scopedApp(&app);
    for (HVCDTask* task : {a, a1, a2, b})
        task->setIsVisibleInDataSelection(false);
    save();
    const int shown = picker->snapshotsShown();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > shown; }));
    ASSERT_TRUE(XvfbSession::clickAt(global(tile(104, 0, 2)), 3));
    ASSERT_TRUE(processEventsUntil([&] { return picker->dayTasksPopover() && picker->dayTasksPopover()->popoverIsVisible(); }))
        << "the right click showed no popover";
    auto* list = dynamic_cast<DayTasksList*>(picker->dayTasksContent());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->names(), (QStringList{QStringLiteral("P \u276F A \u276F A1"), QStringLiteral("P \u276F A \u276F A2")}));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window(), hvtest::kRealXPatienceMs));
    EXPECT_TRUE(shot().save(hvtest::artifactsDir() + QStringLiteral("/date-picker-day-tasks.png")));
}

TEST_F(MonthListGesturesTest, AWheelStepOfAnySizeStopsAtTheEnds)
{
    column->resize(285, 200);
    QCoreApplication::processEvents();
    const int bottom = list().contentHeight() - list().viewport()->height();
    list().scrollToPoint(QPoint(0, 100));
    struct Case
    {
        QPoint pixels;
        QPoint angle;
        int top;
    };
    for (const Case& c : {Case{QPoint(), QPoint(0, -120), 100 + 3 * 26}, Case{QPoint(0, 2147483647), QPoint(), 0},
                          Case{QPoint(0, -2147483647 - 1), QPoint(), bottom},
                          Case{QPoint(), QPoint(0, 2147483647), 0}}) {
        QWheelEvent wheel(QPointF(100, 50), list().viewport()->mapToGlobal(QPointF(100, 50)), c.pixels, c.angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list().viewport(), &wheel);
        EXPECT_EQ(list().visibleRect().top(), c.top);
        list().scrollToPoint(QPoint(0, 100));
    }
}

namespace {

class RecordingAddTimingPopover : public AddTimingPopoverInterface
{
public:
    bool isShown() const override { return shown; }
    HVCDTask* task() const override { return m_task; }
    void close() override { shown = false; }
    void showRelativeToRect(const QRect&, QWidget*) override { shown = true; }
    void setTask(HVCDTask* task) override { m_task = task; }
    void setDatePickerEnabled(bool enabled) override { datePickerEnabled = enabled; }
    void setAllowedToShowExpandedDatePicker(bool allowed) override { expandedAllowed = allowed; }
    bool shown = false;
    bool datePickerEnabled = true;
    bool expandedAllowed = true;

private:
    HVCDTask* m_task = nullptr;
};

} // namespace

TEST_F(MonthListGesturesTest, ADropOpensTheAddTimingPopoverOnlyForATask)
{
    RecordingAddTimingPopover popover;
    EXPECT_FALSE(TaskDrop::openAddTiming(&popover, context(), QStringLiteral("no-such-task"), &list(), QRect()));
    EXPECT_FALSE(popover.shown) << "a uuid that names no task opens nothing";
    EXPECT_FALSE(TaskDrop::openAddTiming(nullptr, context(), a1->uuid(), &list(), QRect()));
    EXPECT_FALSE(TaskDrop::openAddTiming(&popover, nullptr, a1->uuid(), &list(), QRect()));
    ASSERT_TRUE(TaskDrop::openAddTiming(&popover, context(), a1->uuid(), &list(), QRect(0, 0, 30, 26)));
    EXPECT_TRUE(popover.shown);
    EXPECT_EQ(popover.task(), a1);
    EXPECT_FALSE(popover.datePickerEnabled);
    EXPECT_FALSE(popover.expandedAllowed);
}

TEST_F(MonthListGesturesTest, TheLastDayFollowsTheData)
{
    HVUserDefaults2::setTimeIntervalDuration(0);
    HVUserDefaults2::setGeneralStartAndEndDate(day(2016, 12, 15), day(2016, 12, 15));
    finished(t, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    save();
    const int shown = picker->snapshotsShown();
    picker->refetch();
    ASSERT_TRUE(processEventsUntil([&] { return picker->snapshotsShown() > shown; }));
    EXPECT_EQ(range(), std::pair(day(2017, 3, 2), day(2017, 3, 2)));
    EXPECT_EQ(announced, 1);
}
