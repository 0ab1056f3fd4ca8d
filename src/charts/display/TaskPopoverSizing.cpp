/*
 * Turns a task's path into a row width, and the widths of all rows into the size of the view.
 */
#include "charts/display/TaskPopoverSizing.h"

#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace TaskPopoverSizing {

QStringList steps(const QString& fullPath)
{
    // Splitting an empty string would give one empty step instead of none.
    if (fullPath.isEmpty())
        return {};
    return fullPath.split(kPathSeparator);
}

double rowWidth(const QString& fullPath, const QString& trailing, const QFont& font, const TextMeasurer& measurer)
{
    const QStringList parts = steps(fullPath);
    double width = measurer.widthOfString(parts.join(QString()) + trailing, font);
    // Three steps add 2 × 11 = 22 to the measured text.
    if (parts.size() == 2 || parts.size() == 3)
        width += kSeparatorRoom * double(parts.size() - 1);
    return width;
}

QSize size(const QList<double>& rowWidths, Host host)
{
    if (host == Host::None)
        return {0, 0};
    const double widest = rowWidths.isEmpty() ? 0.0 : *std::max_element(rowWidths.begin(), rowWidths.end());
    // A widest row of 100.4 gives 140; three rows are 81 high in a system popover and 82 in the
    // arrow popover.
    const int width = int(std::lround(widest + 40.0));
    const int rows = int(rowWidths.size());
    return {width, int(rows * kRowHeight) + (host == Host::SystemPopover ? 3 : 4)};
}

} // namespace TaskPopoverSizing
