// Fixtures of the controls' tests: the refusal sound counted, a manual clock driving the
// scheduler, and a window to put widgets in (offscreen).
#pragma once

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class ScopedFeedback
{
public:
    explicit ScopedFeedback(Feedback* feedback) { Feedback::setShared(feedback); }
    ~ScopedFeedback() { Feedback::setShared(nullptr); }
    ScopedFeedback(const ScopedFeedback&) = delete;
    ScopedFeedback& operator=(const ScopedFeedback&) = delete;
};

class ControlsFixture : public ::testing::Test
{
protected:
    ControlsFixture()
        : clock(Date(600000000.0)), scheduler(clock), scopedClock(clock), scopedScheduler(scheduler),
          scopedFeedback(&feedback)
    {
    }

    int refusals() const { return feedback.refusalCount(); }
    // Shows `window` and makes it the active window (keys and shortcuts reach it).
    static void activate(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ManualClock clock;
    ManualScheduler scheduler;
    ScopedClock scopedClock;
    ScopedScheduler scopedScheduler;
    CountingFeedback feedback;
    ScopedFeedback scopedFeedback;
};
