/*
 * Compares each January label's bottom with one line to decide which labels show, which year the
 * static label names and how it fades. pass() does all three in one walk over the rows, and
 * rowLabelsShown() repeats only the first through the same test, so the two agree.
 */
#include "datepicker/monthlist/YearLabels.h"

#include <algorithm>
#include <cmath>

namespace YearLabels {

namespace {

// A label whose bottom is still below the line shows in its row.
bool belowLine(const Row& row, double line) { return row.labelBottom > line; }

} // namespace

Pass pass(const std::vector<Row>& januaries, std::optional<int> firstVisibleYear, double line)
{
    Pass result;
    result.rowLabelShown.reserve(januaries.size());
    std::optional<int> yearBeforeFirstLabel;
    bool handled = false;
    for (const Row& row : januaries) {
        const bool shown = belowLine(row, line);
        result.rowLabelShown.push_back(shown);
        if (shown && (!yearBeforeFirstLabel || row.year - 1 < *yearBeforeFirstLabel))
            yearBeforeFirstLabel = row.year - 1;
        handled = true;
        const double distance = row.labelBottom - line;
        // With the line at 53, a bottom at 133 is 80 away and gives Out, one at 73 gives
        // OutAtOnce. A bottom exactly on the line counts as passed and gives InAtOnce.
        if (distance > 0 && distance < kApproach) {
            // A January label is coming up to the line: the static label makes room.
            result.staticFade = distance < kAtOnce ? Fade::OutAtOnce : Fade::Out;
            continue;
        }
        result.staticFade = std::abs(distance) < kAtOnce ? Fade::InAtOnce : Fade::In;
    }
    result.shownYear = yearBeforeFirstLabel ? yearBeforeFirstLabel : firstVisibleYear;
    if (!result.shownYear)
        return result;
    // Without a January in view nothing competes with the static label.
    if (!handled)
        result.staticFade = Fade::In;
    return result;
}

std::vector<bool> rowLabelsShown(const std::vector<Row>& januaries, double line)
{
    std::vector<bool> shown;
    shown.reserve(januaries.size());
    for (const Row& row : januaries)
        shown.push_back(belowLine(row, line));
    return shown;
}

} // namespace YearLabels
