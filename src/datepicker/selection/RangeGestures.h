// What a gesture in the month list does to the selected range: a click on a day tile or on
// the side strip of a month, a drag across days, a day stepped with the arrow keys, and
// select-all. Plain decisions, no widgets: the list (HVDatePickerTableView) asks, then
// writes the answer to the user defaults, refreshes the tiles and announces the range.
//
// Ranges are day numbers. The data span is the first and last day with recorded time of
// the considered tasks; none is known before the first refetch. A click on a day inside the
// span starts a gesture: the range is announced at its release or after a quiet pause of a
// drag, not at the click. Clicks on the side strip, steps and select-all announce at once.
//
// The extending modifier is exactly one of Shift, Alt, Ctrl and Meta, with Caps Lock off;
// Meta held at a click (with or without others) asks for the day's tasks instead.
// Main thread or any: the functions are pure.
#pragma once

#include "util/dates/HVDate.h"

#include <QDate>
#include <Qt>

#include <optional>

namespace RangeGestures {

struct Range
{
    HVDate start = 0;
    HVDate end = 0;
    bool operator==(const Range&) const = default;
};

struct Span
{
    HVDate earliest = 0;
    HVDate latest = 0;
};

// What the list holds when a gesture is asked about.
struct Context
{
    Range range;
    qint64 mode = 2;
    std::optional<Span> span;
    bool dataDisplayHidden = false;
};

enum class Announce { Not, Now, AtGestureEnd };

struct Outcome
{
    // The range to store (nullopt: leave it).
    std::optional<Range> range;
    // The mode to store first (nullopt: leave it); the range is written after it.
    std::optional<qint64> mode;
    Announce announce = Announce::Not;
    // A click that begins a selection gesture (drags follow it).
    bool startsGesture = false;
    // The data displays count as told about the range (a click outside the span).
    bool inTune = false;
    // Show the tasks popover of the clicked day.
    bool showTasks = false;
    // Refused: the refusal sound plays.
    bool refused = false;
    // The tiles must refresh their bands.
    bool refreshOverlays = false;
};

// Exactly one of Shift, Alt, Ctrl and Meta, and Caps Lock off.
bool isExtending(Qt::KeyboardModifiers modifiers, bool capsLock);

// The range semantics of the stored accessors: moving the start past the end takes the end
// along, and the other way round.
Range withStart(Range range, HVDate day);
Range withEnd(Range range, HVDate day);

// A press on a day tile. `inSpan`: the day lies in the data span (it can be selected);
// `entries`: the number of tasks with time on that day.
Outcome clickTile(const Context& context, HVDate day, bool inSpan, int entries, Qt::KeyboardModifiers modifiers,
                  bool capsLock);

// A press in a month row outside its tiles: `x` in the row (0 at its left edge), `y` from
// the top of the month's first week row (downward), `units` the month's dark-light
// distribution modulo 10 (3 when its first week row starts with its 1st), `month` any day
// of the row's month. Left of x 30 is the year half, 30 to 59 the month half.
Outcome clickSideStrip(const Context& context, int x, double y, int units, const QDate& month,
                       Qt::KeyboardModifiers modifiers, bool capsLock);
// The period a side-strip click takes, before clipping to the data span: whether it is the
// month's (or year's) own or the previous one, and its first and last day.
struct Period
{
    QDate first;
    QDate last;
    bool previous = false;
};
std::optional<Period> sideStripPeriod(int x, double y, int units, const QDate& month);

// The pointer of a gesture anchored on `anchor` reached the tile of `day`.
Outcome dragTo(const Context& context, HVDate anchor, HVDate day);

// The left (-1) or right (+1) arrow.
Outcome stepDay(const Context& context, int direction);

// Ctrl+A and the select-all action.
Outcome selectAll();

} // namespace RangeGestures
