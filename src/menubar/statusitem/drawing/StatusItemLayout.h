// The status item's widths: how wide the name and the time are, where the time begins and
// how wide the whole item is; and the shortening of the name when the item does not fit.
// Pure functions; widths are measured through TextMeasurer::shared(), in points.
//
// The structs here are the layout's plain input and result and stay with it.
#pragma once

#include "util/text/TextAttributes.h"

#include <QString>

#include <optional>

struct StatusItemLayoutInput
{
    bool showTaskName = false;
    bool showTime = false;
    // The name as shown; a null string counts as "No T&$i".
    QString taskName;
    // The time text; std::nullopt while there is no time to show (a placeholder is drawn).
    std::optional<QString> time;
    // The seconds counter exists and is not hidden.
    bool secondsCounterShowing = false;
    TextAttributes textAttrs;
    TextAttributes textMonospaceAttrs;
    // Kept when the layout has no time origin of its own (name only, or neither).
    double previousTimeXOrigin = 0;
};

struct StatusItemLayoutResult
{
    // The name after the cut to the widest name (unchanged when it fits).
    QString taskName;
    double taskNameWidth = 0;
    double timeWidth = 0;
    double itemWidth = 0;
    double timeXOrigin = 0;
};

namespace StatusItemLayout {

// The widest name, in points.
inline constexpr double kMaximumTaskNameWidth = 180;
// The width of a time-only item that had to shorten itself.
inline constexpr double kAbbreviatedTimeOnlyWidth = 25;

StatusItemLayoutResult calculateSizes(const StatusItemLayoutInput& input);

// One shortening step of a name that does not fit: without its last five characters and
// with "..." after it; a name of fewer than six characters becomes empty.
QString abbreviatedTaskName(const QString& name);

} // namespace StatusItemLayout
