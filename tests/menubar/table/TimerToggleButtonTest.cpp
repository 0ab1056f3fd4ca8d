// The timer button of a panel row: the pointer's phase and turning on the manual clock,
// freezing while the panel is hidden, the clicks and the calendar lock.

#include "menubar/table/cells/HVTimerToggleButton.h"
#include "menubar/table/PanelTableNames.h"
#include "menubar/statusitem/drawing/TimerPointerRotation.h"

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ManualClock.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Neighbouring doubles of this size lie about 6e-8 apart, while the angles are compared to 1e-9.
// Offsets whose angle matters are therefore binary fractions such as 2.5 or 4.25, which add to it
// without rounding.
constexpr double kStart = 500000000.0;  // seconds since the reference date

struct PhaseCase
{
    double elapsed;
    double phase;  // in quarter turns
};

TEST(TimerPointerRotation, ThePhaseFollowsTheTimeSinceTheTimingStarted)
{
    // Past the first second the phase follows the elapsed time modulo 2 s: 61.25 s leaves 1.25 s,
    // five eighths of a turn or 2.5 quarters. Up to and including one second it is 0, so 1.0 does
    // not give the half turn the modulo alone would.
    const PhaseCase cases[] = {
        {2.5, 1},   // a quarter turn: π/2
        {3.5, 3},   // 3π/2
        {0.8, 0},   // at most one second: twelve o'clock
        {1.0, 0},
        {1.5, 3},   // 1.5 s of a 2-s turn
        {4.0, 0},
        {61.25, 2.5},
    };
    for (const PhaseCase& c : cases)
        EXPECT_NEAR(TimerPointerRotation::phaseAt(kStart + c.elapsed, kStart), c.phase * M_PI / 2, 1e-9) << c.elapsed;
}

TEST(TimerPointerRotation, TurnsOnceEveryTwoSecondsClockwise)
{
    TimerPointerRotation r;
    r.setRotatingStarted(kStart);
    // The phase is taken once, from the 2.5 s elapsed, and the pointer turns on from there by half
    // a turn per second. The second argument says whether the panel is visible; false starts the
    // pointer frozen.
    r.start(kStart + 2.5, true);
    EXPECT_TRUE(r.isTurning());
    EXPECT_NEAR(r.angle(kStart + 2.5), M_PI / 2, 1e-9);
    EXPECT_NEAR(r.angle(kStart + 3.0), M_PI, 1e-9);
    // 1.75 s after the start a further 7/8 of a turn: 1/4 + 7/8 = 1 1/8 turns.
    EXPECT_NEAR(r.angle(kStart + 4.25), M_PI / 4, 1e-9);
}

TEST(TimerPointerRotation, HiddenForTenSecondsGoesOnFromTheSameAngle)
{
    TimerPointerRotation r;
    r.setRotatingStarted(kStart);
    r.start(kStart + 2.5, true);
    r.pause(kStart + 3.0);
    const double frozen = r.angle(kStart + 3.0);
    EXPECT_NEAR(r.angle(kStart + 8.0), frozen, 1e-9) << "frozen while hidden";
    // Resuming moves the start by the 10 s hidden, from kStart to kStart + 10, so that the time
    // since the start leaves the hidden time out.
    r.resume(kStart + 13.0);
    EXPECT_NEAR(r.rotatingStarted(), kStart + 10.0, 1e-9);
    EXPECT_NEAR(r.angle(kStart + 13.0), frozen, 1e-9);
    EXPECT_NEAR(r.angle(kStart + 13.5), frozen + M_PI / 2, 1e-9);
    // A restart (the button went off and on) counts from the moved start and lands on the
    // angle the pointer shows.
    TimerPointerRotation again;
    again.setRotatingStarted(r.rotatingStarted());
    // Both ways end at angle 0: the new pointer sees 14 - 10 = 4 s, two whole turns, and the old
    // one has gone half a turn on from π since it was resumed.
    again.start(kStart + 14.0, true);
    EXPECT_NEAR(again.angle(kStart + 14.0), r.angle(kStart + 14.0), 1e-9);
}

TEST(TimerPointerRotation, EachHidingMovesTheStartOnlyByItsOwnLength)
{
    TimerPointerRotation r;
    r.setRotatingStarted(kStart);
    r.start(kStart + 5, true);
    r.pause(kStart + 6);
    r.resume(kStart + 16);  // hidden 10 s
    r.pause(kStart + 20);
    r.resume(kStart + 23);  // hidden 3 s
    EXPECT_NEAR(r.rotatingStarted(), kStart + 13, 1e-9);
    TimerPointerRotation restarted;
    restarted.setRotatingStarted(r.rotatingStarted());
    // Both come to π. The restarted pointer sees 30 - 13 = 17 s, eight and a half turns; the first
    // began at half a turn and was visible for 1 + 4 + 7 = 12 s, six whole turns.
    restarted.start(kStart + 30, true);
    EXPECT_NEAR(restarted.angle(kStart + 30), r.angle(kStart + 30), 1e-9);
}

TEST(TimerPointerRotation, StartedWhileHiddenIsFrozenAndStoppingClearsTheStart)
{
    TimerPointerRotation r;
    r.setRotatingStarted(kStart);
    r.start(kStart + 2.5, false);
    EXPECT_TRUE(r.isPaused());
    // The phase of the 2.5 s is still worked out at the start, so the frozen pointer stands at a
    // quarter turn however late it is asked.
    EXPECT_NEAR(r.angle(kStart + 9), M_PI / 2, 1e-9);
    r.stop();
    EXPECT_FALSE(r.isAttached());
    EXPECT_EQ(r.rotatingStarted(), 0.0);
    EXPECT_EQ(r.angle(kStart + 9), 0.0);
}

// Puts a button into a shown window, with the manual clock standing at kStart and a feedback that
// counts refusals. The window is the button's parent and is declared after the clock and the
// feedback, so it is destroyed before them.
class TimerButtonTest : public ::testing::Test
{
protected:
    TimerButtonTest() : clock(Date(kStart)), scopedClock(clock)
    {
        Feedback::setShared(&feedback);
        button = new HVTimerToggleButton(&window);
        window.resize(60, 40);
        window.show();
        QApplication::processEvents();
    }
    // The shared feedback is a plain pointer to a member, so it is cleared before that member
    // goes.
    ~TimerButtonTest() override { Feedback::setShared(nullptr); }

    // Draws the button synchronously, so that a pointer started by the drawing starts at the
    // clock's present time and not at some later paint event.
    void paint()
    {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        button->render(&image);
    }
    // Reaches the button only through the notification centre, as no method of the button is
    // called here.
    void postVisibility(bool visible)
    {
        NotificationCenter::defaultCenter().post(PanelTableNames::kMainPanelChangedVisibility, nullptr,
                                                 {{PanelTableNames::kVisibleKey, visible}});
    }

    ManualClock clock;
    ScopedClock scopedClock;
    CountingFeedback feedback;
    QWidget window;
    HVTimerToggleButton* button = nullptr;
};

TEST_F(TimerButtonTest, StartsThePointerAtTheFirstDrawingInTheOnState)
{
    button->setRotatingStarted(kStart - 2.5);
    button->setOn(true);
    EXPECT_FALSE(button->rotation().isAttached()) << "only the drawing starts the pointer";
    paint();
    EXPECT_TRUE(button->rotation().isTurning());
    EXPECT_NEAR(button->rotation().startPhase(), M_PI / 2, 1e-9);
    EXPECT_TRUE(button->isRepaintingByTimer());
    // The clock stood at kStart for the drawing, 2.5 s after the start, which gave π/2; half a
    // second more adds another quarter turn.
    clock.advance(0.5);
    EXPECT_NEAR(button->pointerAngle(), M_PI, 1e-9);

    button->setOn(false);
    // Switching off also takes effect with the drawing: the pointer is detached and the start
    // cleared only once this has been checked after a paint.
    paint();
    EXPECT_FALSE(button->rotation().isAttached());
    EXPECT_EQ(button->rotatingStarted(), 0.0) << "the next start counts from the new timing";
    EXPECT_FALSE(button->isRepaintingByTimer());
}

TEST_F(TimerButtonTest, TheDrawingThatStartsThePointerTonesDownTheDetachedAlpha)
{
    button->setRotatingStarted(kStart - 5);
    button->setOn(true);
    button->setAlphaValue(0.93);
    paint();
    EXPECT_EQ(button->alphaValue(), 0.6);
    // A later fill while the pointer turns leaves the detached alpha.
    button->setAlphaValue(0.93);
    paint();
    EXPECT_EQ(button->alphaValue(), 0.93);

    // The drawing in the off state detaches the pointer, so the next one in the on state is a
    // start again and replaces the alpha, this time 0.52 by 0.2.
    button->setOn(false);
    paint();
    button->setOn(true);
    button->setAlphaValue(0.52);
    paint();
    EXPECT_EQ(button->alphaValue(), 0.2);
}

TEST_F(TimerButtonTest, ThePanelsVisibilityFreezesAndResumesTheTurningPointer)
{
    button->setRotatingStarted(kStart - 2.5);
    button->setOn(true);
    paint();
    clock.advance(0.5);
    postVisibility(false);
    EXPECT_TRUE(button->rotation().isPaused());
    EXPECT_FALSE(button->isRepaintingByTimer()) << "no repaints while frozen";
    const double frozen = button->pointerAngle();
    clock.advance(10);
    EXPECT_NEAR(button->pointerAngle(), frozen, 1e-9);
    postVisibility(true);
    EXPECT_TRUE(button->rotation().isTurning());
    EXPECT_TRUE(button->isRepaintingByTimer());
    // Paused at kStart + 0.5 and resumed at kStart + 10.5, the start moves by the 10 s between
    // them to kStart + 7.5.
    EXPECT_NEAR(button->rotatingStarted(), kStart - 2.5 + 10, 1e-9);
    EXPECT_NEAR(button->pointerAngle(), frozen, 1e-9);

    // An off button ignores the notification.
    button->setOn(false);
    paint();
    postVisibility(false);
    postVisibility(true);
    EXPECT_EQ(button->rotatingStarted(), 0.0);
}

TEST_F(TimerButtonTest, RepaintsByTimerOnlyWhileOnAndVisible)
{
    button->setRotatingStarted(kStart - 3);
    button->setOn(true);
    paint();
    EXPECT_TRUE(button->isRepaintingByTimer());
    // Hiding the widget itself stops the repaints too, without a notification about the panel.
    button->hide();
    EXPECT_FALSE(button->isRepaintingByTimer());
    button->show();
    EXPECT_TRUE(button->isRepaintingByTimer());
}

TEST_F(TimerButtonTest, ClicksAreRefusedWhileTheCalendarLockHolds)
{
    bool locked = true;
    // The lambda holds the flag by reference, so setting it to false further down lifts the lock
    // without a new query.
    button->setCalendarLockQuery([&locked] { return locked; });
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    // One refusal for each click, left or right, and not one each for press and release.
    EXPECT_EQ(feedback.refusalCount(), 2);

    locked = false;
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1) << "a right click acts at once, on the press";
    EXPECT_FALSE(button->isDown()) << "without highlighting";
    QTest::mouseRelease(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(feedback.refusalCount(), 2);
    EXPECT_FALSE(button->isOn()) << "a click does not change the state; the row shows the timer's";
}

} // namespace
