// The rounding block's animated changes, with the run's time set by the test: the block's
// height and the two widgets' opacities at the start, midway through each step and at the
// end, and a change asked during a run ending where the last change asks.
#include "popovers/info/RoundingBlockAnimation.h"

#include <QAbstractAnimation>
#include <QGraphicsEffect>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives a RoundingBlockAnimation by hand and compares its height and two opacities with expected
// values. Each test builds a Fixture, puts the block in a starting state with set, asks for a
// change through act, which pauses the run, and then moves the run's time with at. The height goes
// back to the fixture through a callback, so the value applied to the block can be compared with
// the one the animation reports. No event loop or real clock is involved, so the midway moments
// are repeatable.
constexpr int kShort = 224;
constexpr int kTall = 239;
// Length of one step. A change with two steps ends at kStep * 2, so kStep / 2 is the middle of the
// first step and kStep * 3 / 2 the middle of the second.
constexpr int kStep = RoundingBlockAnimation::kDurationMs;

enum class Action { Minutes, Neither, Inherited };

struct Block
{
    int height;
    bool minutes;
    bool inherited;
};

// A value at a moment of the run: exact, or strictly between two bounds (midway).
struct Expect
{
    double low, high;
    static Expect is(double v) { return {v, v}; }
    static Expect between(double a, double b) { return {a, b}; }
    // Equal bounds mean an exact comparison. Otherwise both bounds are excluded, so a value still
    // at its start or already at its end fails as midway: for growing, 224 and 239 fail and 230
    // holds.
    bool holds(double v) const { return low == high ? v == low : (v > low && v < high); }
};

struct Moment
{
    int ms;
    Expect height, minutes, inherited;
};

struct Fixture
{
    // Declared first so that it is destroyed last: it owns the two child widgets, and the
    // animation, declared after them, goes before they do.
    QWidget block;
    QWidget* minutes = new QWidget(&block);
    QWidget* inherited = new QWidget(&block);
    // No real height is -1, so check fails if the callback has not run.
    int applied = -1;
    // The callback captures this, so a Fixture must stay where it was built.
    RoundingBlockAnimation animation{minutes, inherited, kShort, kTall, [this](int h) { applied = h; }};

    void act(Action a)
    {
        switch (a) {
        case Action::Minutes: animation.showMinutes(); break;
        case Action::Neither: animation.showNeither(); break;
        case Action::Inherited: animation.showInherited(); break;
        }
        // A change made at once leaves no run, hence the null check here and in at.
        if (QAbstractAnimation* run = animation.running())
            run->pause(); // the test moves its time
    }
    void at(int ms)
    {
        if (QAbstractAnimation* run = animation.running())
            run->setCurrentTime(ms);
    }
    void check(const Moment& m)
    {
        SCOPED_TRACE(testing::Message() << "at " << m.ms << " ms");
        EXPECT_TRUE(m.height.holds(animation.height())) << "height " << animation.height();
        EXPECT_EQ(applied, animation.height()) << "the block follows";
        EXPECT_TRUE(m.minutes.holds(animation.opacityOf(minutes))) << "minutes " << animation.opacityOf(minutes);
        EXPECT_TRUE(m.inherited.holds(animation.opacityOf(inherited))) << "inherited " << animation.opacityOf(inherited);
    }
};

const Expect zero = Expect::is(0), one = Expect::is(1), fading = Expect::between(0, 1);
// The bounds say nothing of direction, so growing also serves for the middle of a shrink.
const Expect shortH = Expect::is(kShort), tallH = Expect::is(kTall), growing = Expect::between(kShort, kTall);

} // namespace

TEST(RoundingBlockAnimation, EachChangeGrowsThenFadesInOrFadesOutThenShrinks)
{
    struct Case
    {
        const char* name;
        Block from;
        Action action;
        // Times must rise, and the last must reach the end of the run, because the checks after
        // the loop expect no run to be left.
        std::vector<Moment> moments; // the last one is the end
    };
    // In the first row the height is between 224 and 239 at kStep / 2, exactly 239 at kStep with
    // the minutes still at 0, and the minutes are between 0 and 1 at kStep * 3 / 2. Rows that
    // change at once need a single moment at 0.
    const Case cases[] = {
        {"no rounding to a rounding type: grow, then the minutes fade in",
         {kShort, false, false}, Action::Minutes,
         {{0, shortH, zero, zero}, {kStep / 2, growing, zero, zero}, {kStep, tallH, zero, zero},
          {kStep * 3 / 2, tallH, fading, zero}, {kStep * 2, tallH, one, zero}}},
        {"no rounding to inherit: grow, then the inherited rule fades in",
         {kShort, false, false}, Action::Inherited,
         {{0, shortH, zero, zero}, {kStep / 2, growing, zero, zero}, {kStep, tallH, zero, zero},
          {kStep * 3 / 2, tallH, zero, fading}, {kStep * 2, tallH, zero, one}}},
        {"a rounding type to no rounding: the minutes fade out, then the block shrinks",
         {kTall, true, false}, Action::Neither,
         {{0, tallH, one, zero}, {kStep / 2, tallH, fading, zero}, {kStep, tallH, zero, zero},
          {kStep * 3 / 2, growing, zero, zero}, {kStep * 2, shortH, zero, zero}}},
        {"inherit to no rounding: the inherited rule fades out, then the block shrinks",
         {kTall, false, true}, Action::Neither,
         {{kStep / 2, tallH, zero, fading}, {kStep * 3 / 2, growing, zero, zero}, {kStep * 2, shortH, zero, zero}}},
        {"no rounding again: nothing to run", {kShort, false, false}, Action::Neither, {{0, shortH, zero, zero}}},
        {"inherit to a rounding type, already tall: at once", {kTall, false, true}, Action::Minutes,
         {{0, tallH, one, zero}}},
        {"a rounding type to inherit, already tall: at once", {kTall, true, false}, Action::Inherited,
         {{0, tallH, zero, one}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.animation.set(c.from.height, c.from.minutes, c.from.inherited);
        f.act(c.action);
        for (const Moment& m : c.moments) {
            f.at(m.ms);
            f.check(m);
        }
        EXPECT_EQ(f.animation.running(), nullptr) << "ended";
        EXPECT_EQ(f.minutes->graphicsEffect(), nullptr) << "no effect left on a settled widget";
        EXPECT_EQ(f.inherited->graphicsEffect(), nullptr);
    }
}

TEST(RoundingBlockAnimation, AChangeDuringARunEndsWhereTheLastChangeAsks)
{
    struct Case
    {
        const char* name;
        Block from;
        Action first;
        // Picks the step that gets interrupted: kStep / 2 falls in the first one, kStep * 3 / 2 in
        // the second.
        int interruptAt;
        Action second;
        Block end;
    };
    const Case cases[] = {
        {"no rounding asked while growing for the minutes", {kShort, false, false}, Action::Minutes, kStep / 2,
         Action::Neither, {kShort, false, false}},
        {"a rounding type asked while the minutes fade out", {kTall, true, false}, Action::Neither, kStep / 2,
         Action::Minutes, {kTall, true, false}},
        {"inherit asked while shrinking", {kTall, true, false}, Action::Neither, kStep * 3 / 2, Action::Inherited,
         {kTall, false, true}},
        {"inherit asked while the minutes fade in", {kShort, false, false}, Action::Minutes, kStep * 3 / 2,
         Action::Inherited, {kTall, false, true}},
        {"a rounding type asked while growing for inherit", {kShort, false, false}, Action::Inherited, kStep / 2,
         Action::Minutes, {kTall, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.animation.set(c.from.height, c.from.minutes, c.from.inherited);
        f.act(c.first);
        f.at(c.interruptAt);
        // Read before the second change, since a jump to 224 or 239 when the new run starts would
        // otherwise go unnoticed.
        const int heightThen = f.animation.height();
        f.act(c.second);
        EXPECT_EQ(f.animation.height(), heightThen) << "the second run starts where the first stopped";
        // Qt limits the time to the run's length, so this also finishes a second run that is
        // shorter than two steps.
        f.at(kStep * 2);
        EXPECT_EQ(f.animation.running(), nullptr);
        EXPECT_EQ(f.animation.height(), c.end.height);
        EXPECT_EQ(f.applied, c.end.height);
        EXPECT_EQ(f.animation.opacityOf(f.minutes), c.end.minutes ? 1.0 : 0.0);
        EXPECT_EQ(f.animation.opacityOf(f.inherited), c.end.inherited ? 1.0 : 0.0);
    }
}

// Filling the block for another task stops a run and puts everything in place at once.
TEST(RoundingBlockAnimation, SettingTheBlockStopsARun)
{
    Fixture f;
    f.animation.set(kShort, false, false);
    f.act(Action::Minutes);
    f.at(kStep * 3 / 2);
    // Makes sure the fade-in is under way with its effect in place; without this the last check
    // would pass even if set removed nothing.
    ASSERT_NE(f.minutes->graphicsEffect(), nullptr);
    f.animation.set(kTall, false, true);
    EXPECT_EQ(f.animation.running(), nullptr);
    EXPECT_EQ(f.applied, kTall);
    EXPECT_EQ(f.animation.opacityOf(f.minutes), 0.0);
    EXPECT_EQ(f.animation.opacityOf(f.inherited), 1.0);
    EXPECT_EQ(f.minutes->graphicsEffect(), nullptr);
}
