/*
 * Turns a click, drag or key step plus the caller's Context into an Outcome, without keeping state
 * between calls. Each gesture function starts from an empty Outcome and fills in just what should
 * change, so an early return means "leave the rest alone". Side-strip clicks first go through
 * sideStripPeriod for a calendar period, then clip it to the data span. withStart and withEnd keep
 * start <= end when one end moves.
 */
#include "datepicker/selection/RangeGestures.h"

#include "datepicker/calendar/CalendarDate.h"

#include <algorithm>

namespace RangeGestures {

namespace {

constexpr int kStripRight = 59;
constexpr int kYearHalfRight = 29;
// The band beside the month's first week row, one week row high.
constexpr double kFirstRowBand = 26;

HVDate dayOf(const QDate& date) { return CalendarDate::hvDateOf(date); }

} // namespace

bool isExtending(Qt::KeyboardModifiers modifiers, bool capsLock)
{
    if (capsLock)
        return false;
    // Masking first drops other bits such as the keypad's. The comparisons then want a single
    // modifier: Shift alone passes, Shift+Ctrl equals none of the four.
    const Qt::KeyboardModifiers four =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return four == Qt::ShiftModifier || four == Qt::ControlModifier || four == Qt::AltModifier
           || four == Qt::MetaModifier;
}

// With range 10-20, a start of 25 gives 25-25, while a start of 15 gives 15-20.
Range withStart(Range range, HVDate day)
{
    range.start = day;
    if (range.end < day)
        range.end = day;
    return range;
}

Range withEnd(Range range, HVDate day)
{
    range.end = day;
    if (range.start > day)
        range.start = day;
    return range;
}

Outcome clickTile(const Context& context, HVDate day, bool inSpan, int entries, Qt::KeyboardModifiers modifiers,
                  bool capsLock)
{
    Outcome out;
    // Tested before everything else, so Meta never extends a range here, although isExtending
    // accepts it and side-strip clicks do extend with it.
    if (modifiers & Qt::MetaModifier) {
        out.showTasks = inSpan && entries > 0;
        return out;
    }
    if (context.dataDisplayHidden) {
        out.showTasks = inSpan && entries > 0;
        return out;
    }
    if (!inSpan) {
        out.inTune = true;
        return out;
    }
    out.mode = 1;
    out.startsGesture = true;
    out.announce = Announce::AtGestureEnd;
    out.refreshOverlays = true;
    // A day before the start moves the start, any other moves the end, so a click inside shortens
    // the range: 10-20 clicked at 15 becomes 10-15.
    if (isExtending(modifiers, capsLock))
        out.range = day < context.range.start ? withStart(context.range, day) : withEnd(context.range, day);
    else
        out.range = Range{day, day};
    return out;
}

std::optional<Period> sideStripPeriod(int x, double y, int units, const QDate& month)
{
    if (x < 0 || x > kStripRight || !month.isValid())
        return std::nullopt;
    const QDate first(month.year(), month.month(), 1);
    // With units 3 the month's first week row starts with its 1st, so no part of the band belongs
    // to the previous month.
    const bool band = units != 3 && y >= 0 && y < kFirstRowBand;
    Period p;
    // For March 2024 a band click here takes February 1 to 29, a click lower down March 1 to 31.
    if (x > kYearHalfRight) {
        p.previous = band;
        p.first = band ? first.addMonths(-1) : first;
        p.last = p.first.addMonths(1).addDays(-1);
    } else {
        // In the year half the band means the previous year only in January: January 2024 gives
        // all of 2023, March 2024 still gives 2024.
        p.previous = band && first.month() == 1;
        p.first = QDate(first.year() - (p.previous ? 1 : 0), 1, 1);
        p.last = QDate(p.first.year(), 12, 31);
    }
    // QDate has no year 0, so the year before year 1 ends here as no period.
    if (!p.first.isValid() || !p.last.isValid())
        return std::nullopt;
    return p;
}

Outcome clickSideStrip(const Context& context, int x, double y, int units, const QDate& month,
                       Qt::KeyboardModifiers modifiers, bool capsLock)
{
    Outcome out;
    if (context.dataDisplayHidden || x < 0)
        return out;
    // Every click that reaches the strip's row makes the range custom, also one right of the
    // strip that changes nothing else.
    out.mode = 1;
    const std::optional<Period> period = sideStripPeriod(x, y, units, month);
    if (!period || !context.span)
        return out;
    const HVDate S = dayOf(period->first);
    const HVDate E = dayOf(period->last);
    const HVDate earliest = context.span->earliest;
    const HVDate latest = context.span->latest;
    Range r = context.range;
    // The period is added on the side where it begins: range 10-20 with period 15-45 and latest
    // day 40 becomes 10-40.
    if (isExtending(modifiers, capsLock)) {
        if (S >= r.start)
            r = withEnd(r, std::min(E, latest));
        else
            r = withStart(r, std::max(S, earliest));
    } else {
        // A previous period that ends before the data span keeps its own first day.
        const HVDate start = period->previous ? (S < earliest && earliest <= E ? earliest : S) : std::max(S, earliest);
        // Both ends are replaced, so the old range does not matter, but the order does: withEnd
        // has the last word and pulls the start back if needed. A period lying wholly after the
        // span thus collapses to the span's latest day.
        r = withStart(r, start);
        r = withEnd(r, E > latest ? latest : E);
    }
    out.range = r;
    out.announce = Announce::Now;
    out.refreshOverlays = true;
    return out;
}

Outcome dragTo(const Context& context, HVDate anchor, HVDate day)
{
    Outcome out;
    if (context.dataDisplayHidden)
        return out;
    // Without a span the limits are the day itself, so nothing is clipped. Only the moving end is
    // clipped: anchor 10 dragged to 30 with latest day 25 gives 10-25.
    const HVDate earliest = context.span ? context.span->earliest : day;
    const HVDate latest = context.span ? context.span->latest : day;
    if (day < anchor)
        out.range = Range{day < earliest ? earliest : day, anchor};
    else
        out.range = Range{anchor, day > latest ? latest : day};
    // A span that ends before the anchor (the data changed under the gesture) would invert
    // the range; the stored accessor would put it on today, the gesture keeps the anchor.
    if (out.range->start > out.range->end)
        out.range = Range{anchor, anchor};
    out.announce = Announce::AtGestureEnd;
    out.refreshOverlays = true;
    return out;
}

Outcome stepDay(const Context& context, int direction)
{
    Outcome out;
    const Range r = context.range;
    // Only a single selected day can be stepped; a longer range is left as it is, without a
    // refusal.
    if (r.start != r.end || direction == 0)
        return out;
    if (context.span) {
        const HVDate bound = direction < 0 ? context.span->earliest : context.span->latest;
        if (r.start == bound) {
            out.refused = true;
            return out;
        }
    }
    const HVDate day = r.start + (direction < 0 ? -1 : 1);
    out.range = Range{day, day};
    // Stepping away from the last day makes the range custom.
    if (context.mode != 1 && context.mode != 2)
        out.mode = 1;
    out.announce = Announce::Now;
    out.refreshOverlays = true;
    return out;
}

// Leaves the range unset: as for the all-time segment in RangeModes, storing mode 2 is all that is
// asked for.
Outcome selectAll()
{
    Outcome out;
    out.mode = 2;
    out.announce = Announce::Now;
    out.refreshOverlays = true;
    return out;
}

} // namespace RangeGestures
