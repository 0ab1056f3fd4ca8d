/*
 * Checks the overlay scrollers from the inside out: first the pure geometry that turns a scroll
 * range into a knob and back, then the show and hide timing, then real widgets in shown windows.
 * Time never passes by itself for the timing: a manual clock and scheduler are installed for each
 * fixture, tests move the clock with at(), and calls meant for the next turn run through runDue().
 * The widget fixture builds on the timing fixture, so scrollers in a view obey the same hand-moved
 * clock. The popover scroll view is tested last, for its height limit and its clicks on empty
 * space.
 */
#include "controls/scroll/HVHorizontalTextViewScroller.h"
#include "controls/scroll/HVOverlayScrollView.h"
#include "controls/scroll/HVPopoverScroller.h"
#include "controls/scroll/HVPopoverScrollView.h"
#include "controls/scroll/HVScroller.h"
#include "controls/scroll/HVScrollerTiming.h"
#include "controls/scroll/OverlayScrollerGeometry.h"
#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace OverlayScrollerGeometry;

TEST(OverlayScrollerGeometry, KnobShowsTheVisibleShareAtTheValue)
{
    // 100 pixels of track over content 400 high (range 0..300, page 100).
    EXPECT_EQ(knobPart(100, 0, 300, 100, 0).length, 25);
    // The arguments are track, minimum, maximum, page and value. The length is track × page /
    // (range + page), here 100 × 100 / 400 = 25, which leaves 75 pixels of travel.
    EXPECT_EQ(knobPart(100, 0, 300, 100, 0).start, 0);
    EXPECT_EQ(knobPart(100, 0, 300, 100, 300).start, 75);
    // Half the range gives half the travel: 150 / 300 × 75 = 37.5, not rounded to whole pixels.
    EXPECT_EQ(knobPart(100, 0, 300, 100, 150).start, 37.5);
    // The true share would be under one pixel (100 × 100 / 10100), so the minimum length takes
    // over.
    EXPECT_EQ(knobPart(100, 0, 10000, 100, 0).length, kMinimumKnobLength);
    EXPECT_EQ(knobPart(100, 0, 0, 100, 0).length, 0); // nothing to scroll: no knob
    // The minimum gives way when the track itself is shorter; the knob then fills the track.
    EXPECT_EQ(knobPart(10, 0, 10000, 100, 0).length, 10);
}

// The inverse of knobPart: the value is start / (track − knob length) × range, so 37.5 / 75 × 300
// = 150. Starts outside the travel are clamped to the ends of the range.
TEST(OverlayScrollerGeometry, DraggedKnobGivesTheValue)
{
    EXPECT_EQ(valueForKnobStart(0, 100, 25, 0, 300), 0);
    EXPECT_EQ(valueForKnobStart(37.5, 100, 25, 0, 300), 150);
    EXPECT_EQ(valueForKnobStart(500, 100, 25, 0, 300), 300);
    EXPECT_EQ(valueForKnobStart(-5, 100, 25, 0, 300), 0);
    // A knob as long as its track has no travel, so the minimum is returned instead of a division
    // by zero.
    EXPECT_EQ(valueForKnobStart(10, 100, 100, 0, 0), 0);
}

TEST(OverlayScrollerGeometry, KnobRectangles)
{
    // The part starts at 10 and is 40 long. Both orientations draw it 38 long, two pixels less
    // than the part, and the vertical one takes its x from the second argument.
    const KnobPart part{10, 40};
    EXPECT_EQ(verticalKnobRect(part, 6), QRectF(6, 11, 6, 38));
    EXPECT_EQ(verticalKnobRect(part, 8), QRectF(8, 11, 6, 38));
    EXPECT_EQ(horizontalKnobRect(part), QRectF(10.5, 6.5, 38, 6));
}

// Installs the manual clock and scheduler before the timing object exists. The member order
// matters: the scheduler is built from the clock, and timing comes last so that it is created
// after both scoped installs and destroyed before they are undone.
class HVScrollerTimingTest : public ::testing::Test
{
protected:
    HVScrollerTimingTest() : scheduler(clock), scopedClock(clock), scopedScheduler(scheduler) {}
    void at(double seconds) { clock.setNow(Date(seconds)); }

    ManualClock clock{Date(0.0)};
    ManualScheduler scheduler;
    ScopedClock scopedClock;
    ScopedScheduler scopedScheduler;
    HVScrollerTiming timing;
};

TEST_F(HVScrollerTimingTest, FlashShowsAfterAMomentAndHidesAfterTwoSeconds)
{
    timing.flash();
    at(0.19);
    EXPECT_FALSE(timing.scrollerVisible());
    EXPECT_FALSE(timing.knobShown());
    at(0.2);
    EXPECT_TRUE(timing.scrollerVisible());
    EXPECT_TRUE(timing.knobShown());
    at(1.99);
    EXPECT_TRUE(timing.knobShown());
    at(2.0);
    EXPECT_FALSE(timing.scrollerVisible());
    // The knob may outlast scrollerVisible(), so its end is checked only after a further half
    // second plus the flash time.
    at(2.0 + 0.5 + HVScrollerTiming::kFlashSeconds);
    EXPECT_FALSE(timing.knobShown());
}

TEST_F(HVScrollerTimingTest, ALaterFlashReplacesTheHideTimer)
{
    timing.flash();
    // The first flash would hide at 2.0. The second, at 1.5, moves that to 1.5 + 2.0 = 3.5, so the
    // scroller is still up at 3.49.
    at(1.5);
    timing.flash();
    at(3.49);
    EXPECT_TRUE(timing.scrollerVisible());
    EXPECT_TRUE(timing.knobShown());
    at(3.5);
    EXPECT_FALSE(timing.scrollerVisible());
}

TEST_F(HVScrollerTimingTest, RightAwayKindsShowOnTheNextTurnAndHideSooner)
{
    timing.flashRightAway();
    // The clock has not moved, so the call due at once has to be run by hand.
    scheduler.runDue();
    EXPECT_TRUE(timing.scrollerVisible());
    at(1.79);
    EXPECT_TRUE(timing.scrollerVisible());
    at(1.8);
    EXPECT_FALSE(timing.scrollerVisible());

    // The clock stands at 1.8 here, so hiding at 2.8 means this kind stays for one second, against
    // 1.8 for flashRightAway().
    timing.flashShortRightAway();
    scheduler.runDue();
    EXPECT_TRUE(timing.scrollerVisible());
    at(2.8);
    EXPECT_FALSE(timing.scrollerVisible());
}

TEST_F(HVScrollerTimingTest, PointerRestingOverTheScrollerKeepsItUpUntilItLeaves)
{
    timing.flash();
    at(1.0);
    timing.mouseEntered();
    at(2.5); // the hide timer has fired
    EXPECT_FALSE(timing.scrollerVisible());
    EXPECT_TRUE(timing.knobShown());
    at(10.0);
    EXPECT_TRUE(timing.knobShown());
    timing.mouseExited();
    at(10.0 + 0.5 + HVScrollerTiming::kFlashSeconds);
    EXPECT_FALSE(timing.knobShown());
}

TEST_F(HVScrollerTimingTest, EnteringAndLeavingWithinAQuarterSecondDoesNotShowIt)
{
    timing.mouseEntered();
    // The exit at 0.2 comes before the quarter second is over and cancels the pending show. The
    // second entry at 1.0 is left alone and shows at 1.25.
    at(0.2);
    timing.mouseExited();
    at(1.0);
    EXPECT_FALSE(timing.knobShown());
    timing.mouseEntered();
    at(1.25);
    EXPECT_TRUE(timing.knobShown());
}

TEST_F(HVScrollerTimingTest, PendingCallsEndWithTheScroller)
{
    {
        // Destroyed with its flash still pending; its calls must leave the scheduler with it, or
        // they would run on a dead object.
        HVScrollerTiming shortLived;
        shortLived.flash();
        EXPECT_GT(scheduler.pendingCount(), 0);
    }
    timing.mouseExited(); // nothing of the other one's is left
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// A scroll area 200 × 100 showing content 200 × 400.
class HVScrollerWidgetTest : public HVScrollerTimingTest
{
protected:
    void SetUp() override
    {
        // A frame would take pixels from the viewport. Without it the viewport is 100 high and the
        // bar's range is 400 − 100 = 300, the numbers the geometry tests use.
        view.setFrameShape(QFrame::NoFrame);
        view.resize(200, 100);
        content = new QWidget;
        content->resize(200, 400);
        view.setWidget(content);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    HVScroller* scroller() const { return view.scroller(); }
    QScrollBar* bar() const { return view.verticalScrollBar(); }

    HVOverlayScrollView view;
    QWidget* content = nullptr;
};

TEST_F(HVScrollerWidgetTest, TakesThePlaceOfTheScrollBarOverTheContentsEdge)
{
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.viewport()->width(), view.contentsRect().width()); // no room taken by a bar
    const QRect viewport = view.viewport()->geometry();
    // QRect::right() is the last pixel inside, so right() − 14 with a width of 15 ends flush with
    // the viewport's edge.
    EXPECT_EQ(scroller()->geometry(), QRect(viewport.right() - 14, viewport.top(), 15, viewport.height()));
    EXPECT_FALSE(scroller()->isKnobShown());
}

TEST_F(HVScrollerWidgetTest, ScrollingShowsTheKnobForAMoment)
{
    // Scrolling shows the knob at once; neither the clock nor runDue() is needed.
    bar()->setValue(150);
    EXPECT_TRUE(scroller()->isKnobShown());
    EXPECT_NEAR(scroller()->knobPart().start, 37.5, 0.01);
    at(HVScrollerTiming::kFlashSeconds);
    EXPECT_FALSE(scroller()->isKnobShown());
}

TEST_F(HVScrollerWidgetTest, OnlyTheShownKnobTakesTheMouse)
{
    // At value 0 the knob covers about y 0 to 25 of the track, so y 10 lies on it and y 80 below
    // it.
    const QPoint overKnob = scroller()->geometry().topLeft() + QPoint(9, 10);
    const QPoint besideKnob = scroller()->geometry().topLeft() + QPoint(9, 80);
    EXPECT_NE(view.childAt(overKnob), scroller()); // hidden: the content gets it
    scroller()->flashRightAway();
    scheduler.runDue();
    ASSERT_TRUE(scroller()->isKnobShown());
    EXPECT_EQ(view.childAt(overKnob), scroller());
    EXPECT_EQ(view.childAt(besideKnob), content);
}

TEST_F(HVScrollerWidgetTest, DraggingTheKnobScrolls)
{
    scroller()->flashRightAway();
    scheduler.runDue();
    QTest::mousePress(scroller(), Qt::LeftButton, {}, QPoint(9, 10));
    // 75 / 2 is integer division, 37 pixels, which is 37 / 75 × 300 = 148; the tolerance of 5
    // covers this.
    QTest::mouseMove(scroller(), QPoint(9, 10 + 75 / 2));
    EXPECT_NEAR(bar()->value(), 150, 5);
    QTest::mouseMove(scroller(), QPoint(9, 300));
    EXPECT_EQ(bar()->value(), 300);
    QTest::mouseRelease(scroller(), Qt::LeftButton, {}, QPoint(9, 300));
}

TEST_F(HVScrollerWidgetTest, WheelScrollsAsUsual)
{
    // An angle delta of −120 is one wheel notch downwards.
    QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(bar()->value(), 0);
    EXPECT_TRUE(scroller()->isKnobShown());
}

TEST_F(HVScrollerWidgetTest, ContentAsTallAsTheViewHasNoKnob)
{
    // Content and viewport are now both 100 high, so the range is empty and the knob has length 0.
    // Even a requested flash then shows nothing, and the mouse goes to the content.
    content->resize(200, 100);
    QApplication::processEvents();
    scroller()->flashRightAway();
    scheduler.runDue();
    EXPECT_FALSE(scroller()->isKnobShown());
    EXPECT_NE(view.childAt(scroller()->geometry().topLeft() + QPoint(9, 10)), scroller());
}

TEST_F(HVScrollerWidgetTest, OtherKindsIgnoreFlashRequestsAndSitWhereTheyBelong)
{
    QScrollArea area;
    area.resize(200, 100);
    auto* wide = new QWidget;
    wide->resize(600, 400);
    area.setWidget(wide);
    auto* popover = new HVPopoverScroller(&area);
    auto* horizontal = new HVHorizontalTextViewScroller(&area);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Even a full second later the popover kind has not reacted, while the horizontal one below
    // still shows itself when its bar moves.
    popover->flash();
    at(1.0);
    EXPECT_FALSE(popover->isKnobShown());
    EXPECT_EQ(popover->knobRect().x(), 8);
    EXPECT_EQ(horizontal->orientation(), Qt::Horizontal);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    area.horizontalScrollBar()->setValue(100);
    EXPECT_TRUE(horizontal->isKnobShown());
    EXPECT_EQ(horizontal->knobRect().y(), 6.5);
}

// A scroll area that announces changes of its content, as the shared table view does.
class AnnouncingArea : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using QAbstractScrollArea::QAbstractScrollArea;
signals:
    // HVScroller cannot know this class, which is declared here, so it can only reach the signal
    // through Qt's meta-object data. That needs Q_OBJECT and the .moc include at the end.
    void contentChanged();
};

TEST_F(HVScrollerTimingTest, AnAreasContentChangeShowsTheKnobForAMoment)
{
    AnnouncingArea area;
    area.resize(200, 100);
    // A plain QAbstractScrollArea computes no range from content, so the test sets one; with an
    // empty range there would be no knob to show.
    area.verticalScrollBar()->setRange(0, 300);
    area.verticalScrollBar()->setPageStep(100);
    auto* scroller = new HVScroller(&area);
    EXPECT_EQ(scroller->sizeHint().width(), 15);
    EXPECT_FALSE(scroller->isKnobShown());
    emit area.contentChanged();
    EXPECT_TRUE(scroller->isKnobShown());
    at(HVScrollerTiming::kFlashSeconds);
    EXPECT_FALSE(scroller->isKnobShown());
}

TEST(HVPopoverScrollView, HeightIsCappedToTheVisibleScreen)
{
    // The limit is the screen height less 26, inclusive: 800 − 26 = 774. Without a known screen
    // height every height is refused, even 10.
    EXPECT_TRUE(HVPopoverScrollView::acceptsHeight(774, 800));
    EXPECT_FALSE(HVPopoverScrollView::acceptsHeight(775, 800));
    EXPECT_FALSE(HVPopoverScrollView::acceptsHeight(10, std::nullopt));

    HVPopoverScrollView view;
    view.setGeometry(0, 0, 200, 100);
    const int visible = QGuiApplication::primaryScreen()->availableGeometry().height();
    // A refused frame is dropped whole: the new width of 300 is not taken either.
    view.setFrame(QRect(0, 0, 300, visible)); // too tall: the old frame stays
    EXPECT_EQ(view.geometry(), QRect(0, 0, 200, 100));
    view.setFrame(QRect(0, 0, 300, 150));
    EXPECT_EQ(view.geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(view.maximumHeight(), visible - 26);
}

TEST(HVPopoverScrollView, EmptyAreaClicks)
{
    using Click = HVPopoverScrollView::EmptyAreaClick;
    // With the first two flags set the calendar closes, whatever the third says. With the second
    // clear and the third set, the first chooses between EndEditing and Nothing; with both clear
    // the notes get the focus.
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(true, true, true), Click::CloseCalendar);
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(true, true, false), Click::CloseCalendar);
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(true, false, true), Click::EndEditing);
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(false, false, true), Click::Nothing);
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(false, false, false), Click::FocusNotes);
    EXPECT_EQ(HVPopoverScrollView::emptyAreaClick(true, false, false), Click::FocusNotes);
}

TEST(HVPopoverScrollView, ClickWhileTheCalendarIsOpenOnlyClosesIt)
{
    HVPopoverScrollView view;
    view.resize(200, 100);
    bool expanded = true;
    int notes = 0;
    // The view gets a question and an action. Closing clears the flag that the question reads, so
    // the next click finds the calendar closed.
    view.setDatePicker({[&] { return expanded; }, [&] { expanded = false; }});
    view.setNotesFocus([&] { ++notes; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(expanded);
    EXPECT_EQ(notes, 0);
    view.viewport()->setCursor(Qt::IBeamCursor);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(notes, 1);
}

} // namespace

#include "HVScrollerTest.moc"
