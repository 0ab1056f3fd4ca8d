// Which year the month list names at its top, and which January rows show their own year
// label, for one scroll position. The list's static year label stands in the label column
// with its bottom on a line `kLine` points below the list's top; a January row carries its
// year label up with it until that label's bottom reaches the line, where the static label
// takes over its year. A January label coming within `kApproach` points below the line
// fades the static label (which names the year before it) out; once it has passed the line
// the static label shows again. Changes within `kAtOnce` points of the line are not
// animated. Pure.
#pragma once

#include <optional>
#include <vector>

namespace YearLabels {

inline constexpr double kLine = 53;
inline constexpr double kApproach = 100;
inline constexpr double kAtOnce = 30;
// The pass runs again only when the list moved by this much (or was rebuilt).
inline constexpr double kMinMove = 4;

// A January row in view: its year and where its year label's bottom edge lies, in points
// below the list's visible top.
struct Row
{
    int year = 0;
    double labelBottom = 0;
};

enum class Fade
{
    None,       // left as it is
    In,         // to opaque, animated
    InAtOnce,   // to opaque at once
    Out,        // to transparent, animated
    OutAtOnce,  // to transparent at once
};

struct Pass
{
    // Per January row, in the order given: its own label shows.
    std::vector<bool> rowLabelShown;
    // The static label's year; none: its text stays.
    std::optional<int> shownYear;
    Fade staticFade = Fade::None;
};

// `januaries` in the list's order (earlier months first); `firstVisibleYear` is the year of
// the first month in view (none: the list shows no month).
Pass pass(const std::vector<Row>& januaries, std::optional<int> firstVisibleYear, double line = kLine);

// Only the January rows' own labels (after their tiles were drawn again).
std::vector<bool> rowLabelsShown(const std::vector<Row>& januaries, double line = kLine);

} // namespace YearLabels
