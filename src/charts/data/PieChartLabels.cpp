/*
 * Turns seconds into the pie chart's texts. labelEntries walks the entries once, asks the lookup
 * for each task and leaves the value part to labelValueText; the popover and the centre have
 * functions of their own. Label and popover share percentText, so a slice shows the same
 * percentage in both places. No state is kept between calls.
 */
#include "charts/data/PieChartLabels.h"

#include "util/colours/ColorHoravant.h"
#include "util/dates/NumberAdditions.h"

#include <cmath>

namespace PieChartLabelling {

namespace {

QString percentText(double seconds, double totalTime)
{
    // A total that is 0, negative or NaN gives 0.0%, and the check below turns an undefined
    // quotient into 0.0% too. 900 of 3600 seconds gives 25.0%.
    const double share = totalTime > 0 ? seconds / totalTime : 0.0;
    return QString::asprintf("%.1f%%", std::isfinite(share) ? share * 100.0 : 0.0);
}

} // namespace

PieViewOption viewOptionFromStored(qint64 stored)
{
    switch (stored) {
    case 1:
        return PieViewOption::DecimalHours;
    case 2:
        return PieViewOption::Percentage;
    default:
        return PieViewOption::HoursAndMinutes;
    }
}

QString labelValueText(double seconds, double totalTime, PieViewOption option)
{
    switch (option) {
    case PieViewOption::Percentage:
        return percentText(seconds, totalTime);
    case PieViewOption::DecimalHours:
        return NumberAdditions::getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(seconds);
    // Leaves the switch for the return below it, which also serves a value outside the enum.
    case PieViewOption::HoursAndMinutes:
        break;
    }
    return NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds);
}

QString popoverDurationText(double seconds, double totalTime, PieViewOption option)
{
    switch (option) {
    case PieViewOption::Percentage:
        return QStringLiteral(", ") + percentText(seconds, totalTime);
    case PieViewOption::DecimalHours:
        return QStringLiteral(", ")
               + NumberAdditions::getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(seconds);
    case PieViewOption::HoursAndMinutes:
        break;
    }
    // Not the helper labelValueText uses: a label shortens to whole hours from 100 h, while the
    // popover has room for the minutes.
    return QStringLiteral(", ") + NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(seconds);
}

QString centreText(double totalTime, PieViewOption option)
{
    const double total = std::isfinite(totalTime) && totalTime > 0 ? totalTime : 0.0;
    const QString value =
        option == PieViewOption::DecimalHours
            ? NumberAdditions::getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(total)
            : NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(total);
    return QStringLiteral("total time:\n") + value;
}

PieSliceTexts labelEntries(const PieChartData& data, PieLabelOptions options,
                           const std::function<std::optional<PieTaskInfo>(const QString& uuid)>& lookup)
{
    PieSliceTexts texts;
    texts.labels.reserve(data.entries.size());
    texts.colors.reserve(data.entries.size());
    for (const PieChartEntry& entry : data.entries) {
        // An empty lookup counts as a task not found, since calling an empty std::function throws.
        const std::optional<PieTaskInfo> task = lookup ? lookup(entry.taskUUID) : std::nullopt;
        // With a total of 100 seconds, an entry of 5 has the share 0.05 and gets the marker, one
        // of 7 has 0.07 and does not.
        const double share = entry.value / data.totalTime;
        // Not above the small share, or not a number (a total of 0).
        const QString marker = share > kSmallShare ? QString() : kSmallSliceMarker;
        QString name = kDeletedTask;
        QColor color(Qt::transparent);
        if (task) {
            name = options.showFullTaskName ? task->fullName : task->name;
            if (!task->colorData.isEmpty())
                color = ColorHoravant::colorFromInt2(task->colorData);
        }
        texts.labels.append(marker + name + QStringLiteral(", ")
                            + labelValueText(entry.value, data.totalTime, options.viewOption));
        texts.colors.append(color);
    }
    return texts;
}

} // namespace PieChartLabelling
