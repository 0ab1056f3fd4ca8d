// What clicks, drags, arrow steps and select-all do to the range: the decisions alone,
// over a data span from 15 March to 20 September 2024.
#include "datepicker/selection/RangeGestures.h"

#include "datepicker/calendar/CalendarDate.h"

#include <gtest/gtest.h>

using namespace RangeGestures;

namespace {

// Runs tables of pointer and keyboard gestures through the range decision functions and compares
// what comes back with the expected dates, mode and announcement. The functions take the current
// state as a Context and return an Outcome, so no state passes from one test to the next; a drag,
// for example, gets its anchor as an argument. An empty range or mode in an Outcome stands for no
// change, which the tests keep apart from a value that happens to be zero. day(), spanOfTest() and
// customRange() build the inputs, and their day numbers count single days, so adding or
// subtracting 1 gives a neighbouring day.
HVDate day(int y, int m, int d) { return CalendarDate::hvDateOf(QDate(y, m, d)); }

// A function, not a constant: day numbers are not made before main().
Span spanOfTest() { return Span{day(2024, 3, 15), day(2024, 9, 20)}; }

// Mode 1 is the custom mode that clicks also produce, so a case that needs to see the mode change
// must overwrite it first. The data display counts as shown unless a test sets dataDisplayHidden.
Context customRange(HVDate start, HVDate end)
{
    Context c;
    c.range = {start, end};
    c.mode = 1;
    c.span = spanOfTest();
    return c;
}

} // namespace

// Modifiers are counted, not just looked for: Shift alone extends, Shift with Alt does not. The
// keypad flag is left out of the count, so Shift with it still extends.
TEST(RangeGesturesTest, TheExtendingModifierIsExactlyOneModifierWithoutCapsLock)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        bool extending;
    };
    for (const Case& c : {Case{Qt::ShiftModifier, false, true}, Case{Qt::AltModifier, false, true},
                          Case{Qt::ControlModifier, false, true}, Case{Qt::MetaModifier, false, true},
                          Case{Qt::ShiftModifier, true, false}, Case{Qt::ShiftModifier | Qt::AltModifier, false, false},
                          Case{Qt::NoModifier, false, false},
                          Case{Qt::ShiftModifier | Qt::KeypadModifier, false, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.modifiers) << " caps " << c.capsLock);
        EXPECT_EQ(isExtending(c.modifiers, c.capsLock), c.extending);
    }
}

TEST(RangeGesturesTest, ClicksOnDays)
{
    const HVDate may10 = day(2024, 5, 10), may20 = day(2024, 5, 20), june5 = day(2024, 6, 5);
    struct Case
    {
        const char* name;
        Context context;
        HVDate clicked;
        bool inSpan;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        // Empty when the click must leave the range alone; a set value is the whole new range, not
        // only the end that moved.
        std::optional<Range> range;
        bool startsGesture;
    };
    Context hidden = customRange(may10, may20);
    hidden.dataDisplayHidden = true;
    // The mode keeps its default here, so this context differs from the custom ones in more than
    // its range. The clicked 5 June lies between the two extreme numbers, hence only the end moves
    // and the start stays 0.
    Context allTime;
    allTime.range = {0, 99999999};
    allTime.span = spanOfTest();
    // An extending click moves the start only when the day lies before it; otherwise the end
    // moves, even inside the range. With 10 May to 5 June, a click on 20 May gives 10 to 20 May,
    // and one on 10 May itself gives that single day. Meta is absent from the table because a
    // Meta-click on a day with tasks shows them and selects nothing.
    const Case cases[] = {
        {"plain click: that day alone", customRange(may10, may20), june5, true, Qt::NoModifier, false,
         Range{june5, june5}, true},
        {"extending past the end moves the end", customRange(may10, may20), june5, true, Qt::ShiftModifier, false,
         Range{may10, june5}, true},
        {"extending before the start moves the start", customRange(may20, june5), may10, true, Qt::AltModifier, false,
         Range{may10, june5}, true},
        {"extending inside moves the end", customRange(may10, june5), may20, true, Qt::ControlModifier, false,
         Range{may10, may20}, true},
        {"extending on the start leaves that single day", customRange(may10, june5), may10, true, Qt::ShiftModifier,
         false, Range{may10, may10}, true},
        {"Caps Lock makes Shift-click a plain click", customRange(may10, may20), june5, true, Qt::ShiftModifier, true,
         Range{june5, june5}, true},
        {"two modifiers: a plain click", customRange(may10, may20), june5, true,
         Qt::ShiftModifier | Qt::ControlModifier, false, Range{june5, june5}, true},
        {"extending from all time keeps its open start", allTime, june5, true, Qt::ShiftModifier, false,
         Range{0, june5}, true},
        {"a day outside the span changes nothing", customRange(may10, may20), day(2024, 3, 1), false,
         Qt::NoModifier, false, std::nullopt, false},
        {"with the data display hidden nothing changes", hidden, june5, true, Qt::NoModifier, false, std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 is the number of tasks on the day. Whether the day is in the span is passed in by
        // the caller, so inSpan has to agree with the date in each case.
        const Outcome out = clickTile(c.context, c.clicked, c.inSpan, 2, c.modifiers, c.capsLock);
        EXPECT_EQ(out.range, c.range);
        EXPECT_EQ(out.startsGesture, c.startsGesture);
        if (c.startsGesture) {
            EXPECT_EQ(out.mode, 1);
            EXPECT_EQ(out.announce, Announce::AtGestureEnd) << "announced at the release, not at the press";
        } else {
            // Tests for an empty optional: a mode that was set to 0 would fail here.
            EXPECT_FALSE(out.mode);
            EXPECT_EQ(out.announce, Announce::Not);
        }
    }
}

TEST(RangeGesturesTest, TheDaysTasksShowOnMetaClicksAndWhileTheDisplayIsHidden)
{
    Context hidden = customRange(day(2024, 5, 10), day(2024, 5, 10));
    hidden.dataDisplayHidden = true;
    // A plain click is enough while the display is hidden, but the day still needs at least one
    // task and must lie in the span, as the next two checks show.
    EXPECT_TRUE(clickTile(hidden, day(2024, 5, 12), true, 1, Qt::NoModifier, false).showTasks);
    EXPECT_FALSE(clickTile(hidden, day(2024, 5, 12), true, 0, Qt::NoModifier, false).showTasks) << "no tasks";
    EXPECT_FALSE(clickTile(hidden, day(2024, 1, 12), false, 1, Qt::NoModifier, false).showTasks) << "outside";
    // Meta alone passes isExtending, yet on a day with tasks the click neither extends the range
    // nor changes the mode.
    const Outcome meta = clickTile(customRange(day(2024, 5, 10), day(2024, 5, 10)), day(2024, 5, 12), true, 3,
                                   Qt::MetaModifier, false);
    EXPECT_TRUE(meta.showTasks);
    EXPECT_FALSE(meta.range);
    EXPECT_FALSE(meta.mode);
    // A click outside the span counts as told: nothing is announced at the release.
    EXPECT_TRUE(clickTile(customRange(0, 1), day(2024, 1, 1), false, 0, Qt::NoModifier, false).inTune);
}

TEST(RangeGesturesTest, SideStripPeriods)
{
    // June 2024 starts on a Saturday: its first week row holds May days (units 5); September
    // 2024 starts on a Sunday, first in a Sunday-first week (units 3).
    struct Case
    {
        const char* name;
        int x;
        double y;
        // Tells whether the month's first week row also holds days of the month before. The same
        // point, x 45 and y 10, gives May for June's 5 and September itself for September's 3.
        int units;
        QDate month;
        QDate first;
        QDate last;
        // True when the period found is the one before the row's own month or year. It stays false
        // for the year half in June's band, since May and June share 2024.
        bool previous;
    };
    // The strip splits at x 30: 29 still picks the year, 30 the month, and 60 is already outside.
    // Week rows are 26 high, so y 26 is the first position below the band. In January's band both
    // halves step back across the year: from January 2025 they give December 2024 and the year
    // 2024.
    const Case cases[] = {
        {"month half below the first row", 45, 60, 5, QDate(2024, 6, 1), QDate(2024, 6, 1), QDate(2024, 6, 30), false},
        {"month half in the first-row band: the month before", 45, 10, 5, QDate(2024, 6, 1), QDate(2024, 5, 1),
         QDate(2024, 5, 31), true},
        {"the band does not count when the row starts with the 1st", 45, 10, 3, QDate(2024, 9, 1),
         QDate(2024, 9, 1), QDate(2024, 9, 30), false},
        {"the band ends at the second week row", 30, 26, 5, QDate(2024, 6, 1), QDate(2024, 6, 1), QDate(2024, 6, 30),
         false},
        {"year half", 0, 60, 5, QDate(2024, 6, 1), QDate(2024, 1, 1), QDate(2024, 12, 31), false},
        {"year half in January's band: the year before", 29, 5, 4, QDate(2025, 1, 1), QDate(2024, 1, 1),
         QDate(2024, 12, 31), true},
        {"year half in another month's band: its own year", 10, 5, 5, QDate(2024, 6, 1), QDate(2024, 1, 1),
         QDate(2024, 12, 31), false},
        {"month half in January's band: December", 40, 5, 4, QDate(2025, 1, 1), QDate(2024, 12, 1),
         QDate(2024, 12, 31), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = sideStripPeriod(c.x, c.y, c.units, c.month);
        // Must stop the test on an empty result, because the lines below dereference it.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->first, c.first);
        EXPECT_EQ(p->last, c.last);
        EXPECT_EQ(p->previous, c.previous);
    }
    EXPECT_FALSE(sideStripPeriod(60, 10, 5, QDate(2024, 6, 1))) << "right of the strip";
}

TEST(RangeGesturesTest, SideStripClicksClipToTheDataSpan)
{
    const Context c = customRange(day(2024, 5, 10), day(2024, 5, 12));
    struct Case
    {
        const char* name;
        Context context;
        int x;
        double y;
        int units;
        QDate month;
        Qt::KeyboardModifiers modifiers;
        Range range;
    };
    // Moves the first day with data to 10 June, so that June, reached through July's band, is cut
    // to 10 to 30 June.
    Context beforeSpan = c;
    beforeSpan.span = Span{day(2024, 6, 10), spanOfTest().latest};
    // Clipping applies to a period that overlaps the span. February 2024 ends before 15 March, so
    // it comes back whole, 1 to 29 February. When extending, the period is clipped first and then
    // one end moves: the year becomes 15 March to 20 September, its start lies before 10 May, so
    // the start moves to 15 March and the end stays 12 May.
    const Case cases[] = {
        {"a month inside the span", c, 45, 60, 5, QDate(2024, 6, 1), Qt::NoModifier,
         Range{day(2024, 6, 1), day(2024, 6, 30)}},
        {"the first month starts at the first day with data", c, 45, 60, 4, QDate(2024, 3, 1), Qt::NoModifier,
         Range{spanOfTest().earliest, day(2024, 3, 31)}},
        {"the last month ends at the last day with data", c, 45, 60, 4, QDate(2024, 9, 1), Qt::NoModifier,
         Range{day(2024, 9, 1), spanOfTest().latest}},
        {"a year is clipped at both ends", c, 5, 60, 4, QDate(2024, 6, 1), Qt::NoModifier,
         Range{spanOfTest().earliest, spanOfTest().latest}},
        {"a previous month before the span keeps its own first day", c, 45, 10, 5, QDate(2024, 3, 1),
         Qt::NoModifier, Range{day(2024, 2, 1), day(2024, 2, 29)}},
        {"a previous month overlapping the span starts at its first day", beforeSpan, 45, 10, 5,
         QDate(2024, 7, 1), Qt::NoModifier, Range{day(2024, 6, 10), day(2024, 6, 30)}},
        {"extending to a later month moves only the end", c, 45, 60, 5, QDate(2024, 7, 1), Qt::ShiftModifier,
         Range{day(2024, 5, 10), day(2024, 7, 31)}},
        {"extending to an earlier month moves only the start", c, 45, 60, 4, QDate(2024, 4, 1), Qt::AltModifier,
         Range{day(2024, 4, 1), day(2024, 5, 12)}},
        {"extending to the year moves the start, clipped", c, 5, 60, 4, QDate(2024, 4, 1), Qt::ShiftModifier,
         Range{spanOfTest().earliest, day(2024, 5, 12)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome out = clickSideStrip(k.context, k.x, k.y, k.units, k.month, k.modifiers, false);
        ASSERT_TRUE(out.range);
        EXPECT_EQ(*out.range, k.range);
        EXPECT_EQ(out.mode, 1);
        // A strip click is announced straight away, unlike a click on a day, which waits for the
        // release.
        EXPECT_EQ(out.announce, Announce::Now);
    }
    // Right of the strip: the mode becomes custom, the range stays and nothing is announced.
    const Outcome right = clickSideStrip(c, 75, 60, 5, QDate(2024, 6, 1), Qt::NoModifier, false);
    EXPECT_EQ(right.mode, 1);
    EXPECT_FALSE(right.range);
    EXPECT_EQ(right.announce, Announce::Not);
    Context hidden = c;
    hidden.dataDisplayHidden = true;
    // The same point would select June if the display were shown; hidden, it does not even make
    // the mode custom.
    const Outcome none = clickSideStrip(hidden, 45, 60, 5, QDate(2024, 6, 1), Qt::NoModifier, false);
    EXPECT_FALSE(none.mode);
    EXPECT_FALSE(none.range);
}

TEST(RangeGesturesTest, DragsRunFromTheAnchorAndStopAtTheSpan)
{
    const HVDate anchor = day(2024, 5, 10);
    const Context c = customRange(anchor, anchor);
    struct Case
    {
        const char* name;
        HVDate to;
        Range range;
    };
    // The anchor stays one end of the range and the pointer's day becomes the other, in date
    // order. A day beyond the span is pulled back to its edge: dragging to 3 October gives 10 May
    // to 20 September.
    for (const Case& k : {Case{"later day", day(2024, 6, 2), Range{anchor, day(2024, 6, 2)}},
                          Case{"earlier day", day(2024, 4, 28), Range{day(2024, 4, 28), anchor}},
                          Case{"back over the anchor", anchor, Range{anchor, anchor}},
                          Case{"past the last day", day(2024, 10, 3), Range{anchor, spanOfTest().latest}},
                          Case{"before the first day", day(2024, 2, 3), Range{spanOfTest().earliest, anchor}}}) {
        SCOPED_TRACE(k.name);
        const Outcome out = dragTo(c, anchor, k.to);
        ASSERT_TRUE(out.range);
        EXPECT_EQ(*out.range, k.range);
        EXPECT_EQ(out.announce, Announce::AtGestureEnd);
        // The press that starts the gesture has already set the custom mode, so the drag leaves it
        // alone.
        EXPECT_FALSE(out.mode);
    }
}

TEST(RangeGesturesTest, ArrowsStepASingleDay)
{
    struct Case
    {
        const char* name;
        Context context;
        int direction;
        std::optional<Range> range;
        std::optional<qint64> mode;
        // Set only when a single day sits at the edge of the span and the step would leave it. A
        // range of several days also yields no new range, but without a refusal.
        bool refused;
    };
    const HVDate d = day(2024, 5, 10);
    Context lastDay = customRange(spanOfTest().latest, spanOfTest().latest);
    // A mode other than custom lets the case that steps back from the last day show the switch to
    // 1; the cases that start in mode 1 expect an empty mode.
    lastDay.mode = 0;
    // Lies before the span altogether. The step further away, to 4 January, is still allowed, so
    // the limit applies at the edge days and does not pull an outside day back in.
    Context outside = customRange(day(2024, 1, 5), day(2024, 1, 5));
    Context noSpan = customRange(d, d);
    // Without a span there is no edge to refuse at, and the step goes through.
    noSpan.span.reset();
    const Case cases[] = {
        {"left", customRange(d, d), -1, Range{d - 1, d - 1}, std::nullopt, false},
        {"right", customRange(d, d), 1, Range{d + 1, d + 1}, std::nullopt, false},
        {"a range of days: nothing", customRange(d, d + 3), 1, std::nullopt, std::nullopt, false},
        {"at the first day", customRange(spanOfTest().earliest, spanOfTest().earliest), -1, std::nullopt, std::nullopt, true},
        {"at the last day", lastDay, 1, std::nullopt, std::nullopt, true},
        {"stepping away from the last day makes the range custom", lastDay, -1,
         Range{spanOfTest().latest - 1, spanOfTest().latest - 1}, 1, false},
        {"outside the span steps on", outside, -1, Range{day(2024, 1, 4), day(2024, 1, 4)}, std::nullopt, false},
        {"without a span", noSpan, 1, Range{d + 1, d + 1}, std::nullopt, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome out = stepDay(k.context, k.direction);
        EXPECT_EQ(out.range, k.range);
        EXPECT_EQ(out.mode, k.mode);
        EXPECT_EQ(out.refused, k.refused);
        // An announcement goes with a new range only; refused and ignored steps stay silent.
        EXPECT_EQ(out.announce, k.range ? Announce::Now : Announce::Not);
    }
    // Takes no context: the choice is expressed through mode 2 and announced at once.
    const Outcome all = selectAll();
    EXPECT_EQ(all.mode, 2);
    EXPECT_EQ(all.announce, Announce::Now);
}
