// The chart scroller: presses on and beside the knob, drags to both ends, the keys, the
// focus notifications, and the knob's drawing.
#include "XYChartFixture.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// 100 columns zoomed to 4 (25 visible): knob 200 wide on a strip of 800.
struct ScrollerFixture : XYChartFixture
{
    ScrollerFixture() : XYChartFixture(100)
    {
        // The zoom has to come first, since the scroller is worked out from the zoomed view. The
        // knob is then set by hand to exact numbers, so the tests start from 0 and 200 whatever
        // rounding the chart used.
        view->zoom(4.0);
        chart.calculateScroller();
        // The knob derived by the chart at the first column.
        scroller->set(0, 200);
    }
    // Sends no release, so the button stays down and the anchors of this press serve each dragTo()
    // that follows.
    void press(double x) { QTest::mousePress(scroller, Qt::LeftButton, {}, QPoint(int(x), 5)); }
    void dragTo(double x)
    {
        // No button changes during a move, hence NoButton, while the left one is reported as held.
        // Sending the event directly also allows positions far outside the strip, such as -500 or
        // 5000.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), scroller->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(scroller, &move);
    }
};

}  // namespace

TEST(HVXYChartScrollerView, PressOnTheKnobRecordsAnchorsAndMovesNothing)
{
    // The knob covers 100 to 300, so these are its left edge, its right edge and its middle: both
    // edges count as the knob.
    for (double at : {100.0, 300.0, 200.0}) {
        ScrollerFixture f;
        f.scroller->set(100, 200);
        const double before = f.view->lowestVisibleX();
        f.press(at);
        EXPECT_EQ(f.scroller->xWhenMouseDown(), 100) << at;
        EXPECT_EQ(f.scroller->xMouseDownLocation(), at) << at;
        EXPECT_EQ(f.scroller->x(), 100) << at;
        EXPECT_EQ(f.view->lowestVisibleX(), before) << at;
    }
}

TEST(HVXYChartScrollerView, PressBesideTheKnobCentresItWithinTheTrack)
{
    struct Case
    {
        double at;
        double knobX;
    };
    // The knob starts at 250 to 450, so all three presses miss it. Centring takes half the width
    // off the press: 20 gives -80, held at 0; 500 gives 400; 790 gives 690, held at 800 - 200 =
    // 600.
    const Case cases[] = {{20, 0}, {500, 400}, {790, 600}};
    for (const Case& c : cases) {
        ScrollerFixture f;
        f.scroller->set(250, 200);
        f.press(c.at);
        // The chart placed the knob again from the view's new position (its own rounding).
        EXPECT_NEAR(f.scroller->x(), c.knobX, 5.0) << c.at;
    }
}

TEST(HVXYChartScrollerView, DragStopsAtBothEndsAndMovesTheChart)
{
    ScrollerFixture f;
    // A reference, so each check below reads the position after the latest drag.
    const Viewport& v = f.view->viewport();
    f.press(100);
    f.dragTo(400);
    // The drag of 300 takes the knob from 0 to 300, half of its free track of 800 - 200. The chart
    // goes the same half of its own range: 77 * 0.5 - 1 puts the first visible x 37.5 past lowX.
    EXPECT_NEAR(v.lowestVisibleX(), v.lowX + (2 + 100 - 25) * 0.5 - 1.0, 1e-9);
    EXPECT_NEAR(f.scroller->x(), 300, 8.0);

    // Beyond the left end: the knob stops at 0 and the chart at its first column.
    f.dragTo(-500);
    EXPECT_EQ(f.scroller->x(), 0);
    EXPECT_EQ(v.translation, 0);

    f.dragTo(5000);
    EXPECT_DOUBLE_EQ(v.translation, v.minimumTranslation());
    EXPECT_NEAR(f.scroller->x() + f.scroller->width(), 800, 1.0);

    // A drag that leaves the knob where it is does not move the chart.
    f.view->moveViewToX(20050);
    // The chart stands away from its end while the knob is set by hand to the last position, 600.
    // The drag is held at 600 again, so the knob does not change; a chart moved regardless would
    // leave this translation.
    const double translation = v.translation;
    f.scroller->set(600, 200);
    f.dragTo(5001);
    EXPECT_EQ(v.translation, translation);
}

TEST(HVXYChartScrollerView, KeysScrollByColumnPageAndToTheEnds)
{
    ScrollerFixture f;
    Viewport& v = f.view->viewport();
    const double column = f.chart.columnWidth();
    // 800 * 4 / 100 columns. The steps below rest on this width, so the test stops here if it
    // differs.
    ASSERT_DOUBLE_EQ(column, 32);
    // Starts away from both ends, so that no step is cut short.
    f.view->moveViewToX(20050);
    struct Step
    {
        Qt::Key key;
        double translationChange;
    };
    // A growing translation goes towards the first column, so Page Down moves the same way as
    // Left, by a full strip of 800 or 25 columns. Each pair of keys cancels out.
    const Step steps[] = {{Qt::Key_Left, column}, {Qt::Key_Right, -column}, {Qt::Key_PageDown, 800},
                          {Qt::Key_PageUp, -800}};
    for (const Step& s : steps) {
        const double before = v.translation;
        QTest::keyClick(f.scroller, s.key);
        EXPECT_DOUBLE_EQ(v.translation - before, s.translationChange) << s.key;
    }
    QTest::keyClick(f.scroller, Qt::Key_Home);
    EXPECT_EQ(v.translation, 0);
    EXPECT_EQ(f.scroller->x(), 0);
    QTest::keyClick(f.scroller, Qt::Key_End);
    EXPECT_DOUBLE_EQ(v.translation, v.minimumTranslation());
    EXPECT_NEAR(f.scroller->x() + f.scroller->width(), 800, 1.0);
    QTest::keyClick(f.scroller, Qt::Key_Home);
    EXPECT_EQ(v.translation, 0);
}

TEST(HVXYChartScrollerView, FocusNotificationsAndTab)
{
    ScrollerFixture f;
    QObject observer;
    QVariantMap focusInfo;
    int sidebar = 0;
    // Both observers must be in place before the scroller takes focus, or the notification would
    // be missed.
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::FirstResponderChanged, nullptr,
                                                    [&](const auto& n) { focusInfo = n.userInfo; });
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::MakeSidebarFirstResponder,
                                                    nullptr, [&](const auto&) { ++sidebar; });
    // Qt gives a widget focus only in the active window, so hasFocus() would fail without this
    // wait.
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataDisplayFirstResponder);
    EXPECT_TRUE(f.scroller->hasFocus());
    EXPECT_EQ(focusInfo.value(MainWindowNotifications::FirstResponderSenderKey).toInt(), 3);
    QTest::keyClick(f.scroller, Qt::Key_Tab);
    EXPECT_EQ(sidebar, 1);
    // Tab only posts the request. The observer here just counts it, so focus stays, which also
    // shows that Qt's own tab order was not followed.
    EXPECT_TRUE(f.scroller->hasFocus());
}

TEST(HVXYChartScrollerView, KnobDrawnOnlyWhenAtLeastOnePointWide)
{
    ScrollerFixture f;
    f.scroller->set(100, 200);
    QImage image(800, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so pixels the scroller does not paint
    // stay white.
    f.scroller->render(&image, {}, {}, QWidget::DrawChildren);
    // The knob covers 100 to 300: 200 lies inside it and 50 beside it.
    EXPECT_NE(image.pixelColor(200, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 5), QColor(Qt::white));

    f.scroller->set(100, 0.5);
    image.fill(Qt::white);
    f.scroller->render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(100, 5), QColor(Qt::white));
}

// Each fit of the chart places the knob again: the same knob, or none before and after,
// repaints nothing; a knob that moved, grew or came repaints the strip.
TEST(HVXYChartScrollerView, TheSameKnobPlacedAgainRepaintsNothing)
{
    struct Counter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Adds one for a paint event and nothing for others; returning false lets each event
            // go on to the scroller.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    struct Case
    {
        const char* name;
        double fromX, fromWidth, toX, toWidth;
        bool repaints;
    };
    const Case cases[] = {
        {"the same knob", 100, 200, 100, 200, false},
        {"none, then none elsewhere", 100, 0.5, 300, 0, false},
        {"moved", 100, 200, 101, 200, true},
        {"grown", 100, 200, 100, 240, true},
        {"come", 100, 0, 100, 200, true},
        {"gone", 100, 200, 100, 0, true},
    };
    for (const Case& c : cases) {
        ScrollerFixture f;
        f.scroller->set(c.fromX, c.fromWidth);
        // Delivers the paints still pending from the setup before counting starts. The second call
        // below does the same for the change under test, as Qt queues and merges updates; hence
        // only "more than none" is checked.
        QCoreApplication::processEvents();
        Counter counter;
        f.scroller->installEventFilter(&counter);
        f.scroller->set(c.toX, c.toWidth);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.repaints) << c.name;
        // The position is stored even when nothing is repainted, as with the invisible knob going
        // from 100 to 300.
        EXPECT_EQ(f.scroller->x(), c.toX) << c.name;
    }
}

TEST(HVXYChartScrollerView, ScrollMarginIsWiderForTheLineChart)
{
    class LineChart : public HVXYChart
    {
    public:
        bool isLineChart() const override { return true; }
    };
    HVXYChartScrollerView scroller;
    EXPECT_EQ(scroller.offset(), 1.0);
    LineChart line;
    scroller.setXYChart(&line);
    EXPECT_EQ(scroller.offset(), 1.27);
    // Going back to a chart that is not a line chart shows that the margin follows the current
    // chart and does not stick.
    HVXYChart bar;
    scroller.setXYChart(&bar);
    EXPECT_EQ(scroller.offset(), 1.0);
    // Without a chart a press still moves the knob, and nothing else.
    scroller.setXYChart(nullptr);
    scroller.resize(400, 10);
    scroller.set(0, 100);
    QTest::mousePress(&scroller, Qt::LeftButton, {}, QPoint(300, 5));
    // The press at 300 less half the width of 100; the limit of 400 - 100 = 300 is not reached.
    EXPECT_EQ(scroller.x(), 250);
}
