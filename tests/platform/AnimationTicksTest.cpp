/*
 * Checks calls that wait for the next tick of the animation timer: when they are accepted, that
 * they run once and after the animations' own steps, and what happens when the timer stops. A
 * long-running animation keeps the timer going and logs its steps into a list that the waiting
 * calls write to as well, so the list shows the order. Ticks arrive through the event loop, so
 * each test pumps it until a condition holds.
 */
#include "platform/AnimationTicks.h"

#include <QObject>
#include <QStringList>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

#include "support/EventLoopWaits.h"

namespace {

// A long animation that writes "step" into `order` at each of its steps.
std::unique_ptr<QVariantAnimation> tickingAnimation(QStringList& order)
{
    auto animation = std::make_unique<QVariantAnimation>();
    animation->setDuration(60000);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The list is captured by reference and must outlive the animation; the tests declare it first
    // for that reason of lifetime.
    QObject::connect(animation.get(), &QVariantAnimation::valueChanged, [&order] { order << QStringLiteral("step"); });
    return animation;
}

bool ticksRun() { return hvtest::processEventsUntil([] { return AnimationTicks::running(); }); }

} // namespace

TEST(AnimationTicks, NothingWaitsForATickWhileNoAnimationRuns)
{
    AnimationTicks::install();
    // An animation timer still running at this point would accept the call, so its end is awaited
    // first.
    hvtest::processEventsUntil([] { return !AnimationTicks::running(); });
    QObject context;
    bool called = false;
    // False means the call was turned down, not queued: draining the event loop afterwards does
    // not run it.
    EXPECT_FALSE(AnimationTicks::callAtNextTick(&context, [&called] { called = true; }));
    hvtest::drainEvents();
    EXPECT_FALSE(called);
}

TEST(AnimationTicks, ACallRunsRightAfterTheNextTicksStepsAndOnce)
{
    AnimationTicks::install();
    QStringList order;
    auto animation = tickingAnimation(order);
    animation->start();
    ASSERT_TRUE(ticksRun());
    // A step of its own makes the animation's start; the call waits for the next tick.
    ASSERT_TRUE(hvtest::processEventsUntil([&order] { return order.size() >= 2; }));
    // No events are processed between clearing the list and registering the call, so the first
    // entry must come from the tick the call waits for.
    order.clear();
    QObject context;
    ASSERT_TRUE(AnimationTicks::callAtNextTick(&context, [&order] { order << QStringLiteral("call"); }));
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(hvtest::processEventsUntil([&order] { return order.contains(QStringLiteral("call")); }));
    EXPECT_EQ(order, QStringList({QStringLiteral("step"), QStringLiteral("call")}));
    // Later ticks step the animation alone.
    ASSERT_TRUE(hvtest::processEventsUntil([&order] { return order.size() >= 4; }));
    EXPECT_EQ(order.count(QStringLiteral("call")), 1);
}

TEST(AnimationTicks, ACallMadeFromACallWaitsForTheTickAfter)
{
    AnimationTicks::install();
    QStringList order;
    auto animation = tickingAnimation(order);
    animation->start();
    ASSERT_TRUE(ticksRun());
    QObject context;
    std::function<void()> again = [&order] { order << QStringLiteral("second"); };
    ASSERT_TRUE(AnimationTicks::callAtNextTick(&context, [&] {
        // Clearing inside the first call makes the list start there. The step between "first" and
        // "second" proves that the nested call was not run in the same tick.
        order.clear();
        order << QStringLiteral("first");
        EXPECT_TRUE(AnimationTicks::callAtNextTick(&context, again));
    }));
    ASSERT_TRUE(hvtest::processEventsUntil([&order] { return order.contains(QStringLiteral("second")); }));
    EXPECT_EQ(order, QStringList({QStringLiteral("first"), QStringLiteral("step"), QStringLiteral("second")}));
}

TEST(AnimationTicks, WaitingCallsRunWhenTheTimerStopsAndNotAfterTheirContextIsGone)
{
    AnimationTicks::install();
    QStringList order;
    auto animation = tickingAnimation(order);
    animation->start();
    ASSERT_TRUE(ticksRun());
    bool goneCalled = false;
    auto gone = std::make_unique<QObject>();
    ASSERT_TRUE(AnimationTicks::callAtNextTick(gone.get(), [&goneCalled] { goneCalled = true; }));
    // The context dies while its call is still waiting, which must cancel that call even though
    // the timer later stops and runs the rest.
    gone.reset();
    QObject context;
    bool called = false;
    ASSERT_TRUE(AnimationTicks::callAtNextTick(&context, [&called] { called = true; }));
    // The last animation stops before the next tick: the timer stops, and the call runs then.
    animation->stop();
    ASSERT_TRUE(hvtest::processEventsUntil([&called] { return called; }));
    EXPECT_FALSE(AnimationTicks::running());
    EXPECT_FALSE(goneCalled);
}
