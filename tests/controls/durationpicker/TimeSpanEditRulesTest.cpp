// The live correction of a timing's day, start and end: proposals on both clocks and
// new-day hours, the 96-hour limit, running timings, arrow steps with carries and the
// refused AM/PM step, the commit's change test and the day commit. All in UTC.
#include "controls/durationpicker/TimeSpanEditRules.h"

#include "util/dates/Calendar.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// 10 March 2017 plus `day` days, at h:m:s UTC.
Date at(int day, int h, int m = 0, int s = 0)
{
    return Calendar(QTimeZone("UTC")).dateFromComponents(2017, 3, 10 + day, h, m, s);
}

// The reverse of at(), so a failed check prints something like 1 02:00:00 instead of a raw date.
// Subtracting 10 works within March 2017, where all the cases lie. Fractions of a second are not
// compared.
std::string text(Date d)
{
    const auto c = Calendar(QTimeZone("UTC")).components(d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d %02d:%02d:%02d", c.day - 10, c.hour, c.minute, c.second);
    return buf;
}

// Now is fixed at noon on day 5, so the earliest start a running timing may have, 96 hours back,
// is noon on day 1. The new-day hour is turned into seconds.
TimeSpanEditSettings settings(bool clock24 = true, int newDayHour = 0)
{
    TimeSpanEditSettings s;
    s.clock24 = clock24;
    s.zoneName = QStringLiteral("UTC");
    s.newDayOffset = newDayHour * 3600;
    s.now = at(5, 12);
    return s;
}

struct Expect
{
    Date start, end, day;
    double duration; // -1: not set
};

// A missing duration is read as -1, which no real duration in the tables equals, so expecting -1
// means that the rules must leave it unset.
void check(const TimeSpanValues& v, const Expect& e, const char* name)
{
    EXPECT_EQ(text(v.start), text(e.start)) << name;
    EXPECT_EQ(text(v.end), text(e.end)) << name;
    EXPECT_EQ(text(v.day), text(e.day)) << name;
    EXPECT_EQ(v.duration.value_or(-1), e.duration) << name;
}

TEST(TimeSpanEditRulesTest, CorrectsProposals)
{
    const TimeSpanValues nineToTen{at(0, 9), at(0, 10), at(0, 0), std::nullopt};
    const TimeSpanValues lateEvening{at(0, 22), at(0, 23), at(0, 0), std::nullopt};
    const TimeSpanValues ninePm{at(0, 21), at(0, 22), at(0, 0), std::nullopt};
    // Takes the settings by value, so each case gets a changed copy and the shared ones stay as
    // they are.
    auto with = [](TimeSpanEditSettings s, auto change) {
        change(s);
        return s;
    };
    // The stored duration is what carries the end along when the start or the day of a finished
    // timing moves.
    const TimeSpanEditSettings hour{with(settings(), [](auto& s) { s.storedDuration = 3600; })};
    // Built on the settings with the stored duration, so the cases show that Alt overrides it and
    // keeps the end.
    const TimeSpanEditSettings alt{with(hour, [](auto& s) { s.alt = true; })};
    const TimeSpanEditSettings running{with(settings(), [](auto& s) { s.running = true; })};
    struct Case
    {
        const char* name;
        TimeSpanField field;
        // The raw value from the picker. For an end it carries the day shown, so 02:00 after a
        // 22:00 start arrives as a time before the start and the rules must decide what it means.
        Date proposal;
        TimeSpanValues current;
        TimeSpanEditSettings settings;
        Expect expect;
    };
    // With new-day hour 4, an end of 02:00 after 22:00 still belongs to the evening and lands on
    // day 1, 4 hours on; with hour 0 the start drops to 02:00. On the 12-hour clock 14:00 is 7
    // hours before 21:00, so it is read as 02:00 next day, but 08:00 is 13 hours before and pulls
    // the start. Rounding touches the duration alone: 7 minutes give 900 s while the end stays at
    // 09:07.
    const Case cases[] = {
        {"24 h, new-day hour 4: end on the next calendar day", TimeSpanField::End, at(0, 2), lateEvening,
         settings(true, 4), {at(0, 22), at(1, 2), at(0, 0), 4 * 3600}},
        {"24 h, new-day hour 0: the start follows", TimeSpanField::End, at(0, 2), lateEvening, settings(true, 0),
         {at(0, 2), at(0, 2), at(0, 0), 0}},
        {"12 h: 2 PM after 9 PM is 2 AM next day", TimeSpanField::End, at(0, 14), ninePm, settings(false),
         {at(0, 21), at(1, 2), at(0, 0), 5 * 3600}},
        {"12 h: more than 12 h before the start moves the start", TimeSpanField::End, at(0, 8), ninePm,
         settings(false), {at(0, 8), at(0, 8), at(0, 0), 0}},
        {"end beyond 96 h pulls the start", TimeSpanField::End, at(4, 10), nineToTen, settings(),
         {at(0, 10), at(4, 10), at(0, 0), 345600}},
        {"typed end is cut to the minute", TimeSpanField::End, at(0, 10, 30, 45), nineToTen,
         with(settings(), [](auto& s) { s.cutToMinute = true; }), {at(0, 9), at(0, 10, 30), at(0, 0), 5400}},
        {"shown rounded", TimeSpanField::End, at(0, 9, 7), nineToTen,
         with(settings(), [](auto& s) { s.rounding = [](double d) { return std::ceil(d / 900) * 900; }; }),
         {at(0, 9), at(0, 9, 7), at(0, 0), 900}},
        {"start moves the end along", TimeSpanField::Start, at(0, 9, 30), nineToTen, hour,
         {at(0, 9, 30), at(0, 10, 30), at(0, 0), -1}},
        {"start with Alt keeps the end", TimeSpanField::Start, at(0, 9, 30), nineToTen, alt,
         {at(0, 9, 30), at(0, 10), at(0, 0), 1800}},
        {"start with Alt after the end takes the end along", TimeSpanField::Start, at(0, 11), nineToTen, alt,
         {at(0, 11), at(0, 11), at(0, 0), 0}},
        {"start with Alt 97 h before the end: end at 96 h", TimeSpanField::Start, at(-4, 9), nineToTen, alt,
         {at(-4, 9), at(0, 9), at(-4, 0), 345600}},
        {"running start after now is now", TimeSpanField::Start, at(5, 13), nineToTen, running,
         {at(5, 12), at(0, 10), at(5, 0), 0}},
        {"running start before now - 96 h", TimeSpanField::Start, at(0, 9), nineToTen, running,
         {at(1, 12), at(0, 10), at(1, 0), 345600}},
        {"day of a finished timing", TimeSpanField::Day, at(2, 0), nineToTen, hour,
         {at(2, 9), at(2, 10), at(2, 0), -1}},
        {"day of a running timing", TimeSpanField::Day, at(4, 0), TimeSpanValues{at(3, 9), at(3, 9), at(3, 0), {}},
         running, {at(4, 9), at(3, 9), at(4, 0), 27 * 3600}},
        {"running: a day beyond 96 h is refused", TimeSpanField::Day, at(0, 0),
         TimeSpanValues{at(3, 9), at(3, 9), at(3, 0), {}}, running, {at(3, 9), at(3, 9), at(3, 9), 51 * 3600}},
    };
    for (const Case& c : cases)
        check(TimeSpanEditRules::propose(c.field, c.proposal, c.current, c.settings), c.expect, c.name);
}

// Arrow steps go through the whole date, so a section that overflows carries into the next: 23:15
// plus an hour is 00:15 on day 1, which is 15 hours and 15 minutes after 09:00.
TEST(TimeSpanEditRulesTest, StepsSectionsWithCarries)
{
    TimeSpanEditSettings finished = settings();
    finished.storedDuration = 3600;
    TimeSpanEditSettings running = settings();
    running.running = true;
    struct Case
    {
        const char* name;
        TimeSpanField field;
        TimeSpanSection section;
        bool up;
        TimeSpanValues current;
        TimeSpanEditSettings settings;
        // No value means that the step is refused and the shown times stay as they are.
        std::optional<Expect> expect;
    };
    // An end stepped from 09:30 down to 08:30 stops at the 09:00 start, whereas a proposed end
    // before the start may move the start. Switching AM/PM takes 10:00 to 22:00, but 14:00 would
    // become 02:00, before the start, and is refused. A running start stepped from 11:30 to 12:30
    // stops at now, 12:00.
    const Case cases[] = {
        {"minute up carries the hour", TimeSpanField::End, TimeSpanSection::Minute, true,
         {at(0, 9), at(0, 10, 59), at(0, 0), {}}, finished, Expect{at(0, 9), at(0, 11), at(0, 0), 7200}},
        {"hour up carries the day", TimeSpanField::End, TimeSpanSection::Hour, true,
         {at(0, 9), at(0, 23, 15), at(0, 0), {}}, finished, Expect{at(0, 9), at(1, 0, 15), at(0, 0), 15 * 3600 + 900}},
        {"start minute down moves the end along", TimeSpanField::Start, TimeSpanSection::Minute, false,
         {at(0, 9), at(0, 10), at(0, 0), {}}, finished, Expect{at(0, 8, 59), at(0, 9, 59), at(0, 0), 3600}},
        {"start hour down past midnight moves the day", TimeSpanField::Start, TimeSpanSection::Hour, false,
         {at(0, 0, 30), at(0, 1, 30), at(0, 0), {}}, finished, Expect{at(-1, 23, 30), at(0, 0, 30), at(-1, 0), 3600}},
        {"end down before the start: the end stops at it", TimeSpanField::End, TimeSpanSection::Hour, false,
         {at(0, 9), at(0, 9, 30), at(0, 0), {}}, finished, Expect{at(0, 9), at(0, 9), at(0, 0), 0}},
        {"AM/PM of the end", TimeSpanField::End, TimeSpanSection::AmPm, true, {at(0, 9), at(0, 10), at(0, 0), {}},
         finished, Expect{at(0, 9), at(0, 22), at(0, 0), 13 * 3600}},
        {"AM/PM of the end before the start: refused", TimeSpanField::End, TimeSpanSection::AmPm, true,
         {at(0, 9), at(0, 14), at(0, 0), {}}, finished, std::nullopt},
        {"running start stepped past now", TimeSpanField::Start, TimeSpanSection::Hour, true,
         {at(5, 11, 30), at(5, 11, 30), at(5, 0), {}}, running, Expect{at(5, 12), at(5, 11, 30), at(5, 0), 0}},
        {"a day has no arrow steps", TimeSpanField::Day, TimeSpanSection::Hour, true,
         {at(0, 9), at(0, 10), at(0, 0), {}}, finished, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = TimeSpanEditRules::step(c.field, c.section, c.up, c.current, c.settings);
        // Both sides must agree before the values are read, since the expectation is empty for a
        // refused step.
        ASSERT_EQ(v.has_value(), c.expect.has_value()) << c.name;
        if (v)
            check(*v, *c.expect, c.name);
    }
}

// Covers what happens at the commit: first whether the times differ enough to be stored, then how
// a chosen day is applied to the stored start and end.
TEST(TimeSpanEditRulesTest, CommitsOnlyChangesAndMovesDays)
{
    struct Case
    {
        const char* name;
        Date start, end;
        bool running;
        bool changed;
    };
    // The stored times are 09:00 and 10:00. The comparison works in whole minutes, so 09:00:40 and
    // 10:00:05 count as unchanged. While a timing runs its end is ignored, so 11:00 is no change
    // either.
    const Case cases[] = {
        {"seconds only", at(0, 9, 0, 40), at(0, 10, 0, 5), false, false},
        {"a minute of the start", at(0, 9, 1), at(0, 10), false, true},
        {"a minute of the end", at(0, 9), at(0, 10, 1), false, true},
        {"a running end does not count", at(0, 9), at(0, 11), true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSpanEditRules::timesChanged(c.start, c.end, c.running, at(0, 9), at(0, 10)), c.changed) << c.name;

    TimeSpanEditSettings finished = settings();
    // The start is on day 0 and the end on day 1. Both must move by the same number of days, or
    // the two hours from 23:00 to 01:00 would be lost.
    const TimeSpanValues overMidnight{at(0, 23), at(1, 1), at(0, 0), {}};
    check(TimeSpanEditRules::commitDay(at(3, 0), overMidnight, at(0, 23), at(1, 1), finished),
          {at(3, 23), at(4, 1), at(3, 23), 7200}, "over midnight keeps its end on the next day");
    TimeSpanEditSettings running = settings();
    running.running = true;
    const TimeSpanValues started{at(4, 9), at(4, 9), at(4, 0), {}};
    // The start keeps its 09:00 and moves to day 3, while the end is left alone. The duration is
    // counted up to now, noon on day 5, which makes 51 hours.
    check(TimeSpanEditRules::commitDay(at(3, 0), started, at(4, 9), at(4, 9), running),
          {at(3, 9), at(4, 9), at(3, 9), 51 * 3600}, "running moved back a day");
    // 09:00 on day 6 would lie after now, so the start stays on day 4 and the duration is the 27
    // hours up to noon on day 5.
    check(TimeSpanEditRules::commitDay(at(6, 0), started, at(4, 9), at(4, 9), running),
          {at(4, 9), at(4, 9), at(4, 9), 27 * 3600}, "running not moved past now");
}

} // namespace
