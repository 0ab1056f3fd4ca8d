// What the info popovers show, decided without a widget: the rounding block of a task's
// popover (the type and minutes pop-ups, the inherited rule's text, the block's height),
// the three time values with their captions, and the origin summaries of a task, a timing
// or a timing set. The popovers' widgets only apply these.
#pragma once

#include <QList>
#include <QString>

namespace InfoPopoverFacts {

// The middle block's height without and with its second row (minutes or inherited rule).
constexpr int kShortBlock = 224;
constexpr int kTallBlock = 239;

// "round up to nearest 15 minutes", "round to nearest minute", "no rounding", or "" for a
// type this code does not know; codes between -99 and 99 name no minutes.
QString roundingDescription(qint16 code);

struct RoundingBlock
{
    bool inheritItemHidden = true;  // no parent: nothing to inherit from
    int typeIndex = 1;              // 0 inherit, 1 none, 2 up, 3 nearest, 4 down
    bool minutesShown = false;
    int minutesTag = 1;             // the minutes item to select (when shown)
    bool inheritedShown = false;
    QString inheritedText;
    int height = kShortBlock;
};

// The block for a task whose own code is `ownCode` and effective code `effectiveCode`.
RoundingBlock roundingBlock(qint16 ownCode, bool hasParent, qint16 effectiveCode);
// The minutes item for an effective code at or above 100 (minutes 0 selects the item 1).
int minutesTagFor(qint16 effectiveCode);

struct TimeValues
{
    QString duration, archivedDuration, totalDuration;
    bool durationActive = false, archivedActive = false, totalActive = false;
};

// `unarchived`: the time of the task and its unarchived descendants; `all`: of the task and
// every descendant, running timings included.
TimeValues timeValues(double unarchived, double all, bool hasArchivedDescendant, bool hasUnarchivedDescendant,
                      bool taskArchived);

struct OriginEntry
{
    QString device; // null or empty: unknown
    QString user;
    qint16 type = 0;
};

struct OriginSummary
{
    QString devices, users, kinds;
};

// Each field lists its distinct values joined by ", ", first seen first; unknown device and
// user names are left out.
OriginSummary summarizeOrigins(const QList<OriginEntry>& origins);

} // namespace InfoPopoverFacts

namespace InfoPopoverFacts {
// A calendar date (yyyymmdd) as the day fields show it; "" for no valid date.
QString dayText(qint32 yearMonthDay);
} // namespace InfoPopoverFacts
