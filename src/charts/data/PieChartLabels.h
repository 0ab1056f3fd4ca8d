// The pie chart's texts apart from any widget: the label of each slice (a small-slice
// marker, the task's name or full path, ", " and the value written by the view option),
// its colour, the value text of the hover popover and the total in the pie's centre.
// Pure functions; the task lookup is handed in (the operation reads its own context,
// tests a table).
#pragma once

#include "charts/data/PieChartData.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the pie writes its values: the items of its view option pop-up, in order.
enum class PieViewOption { HoursAndMinutes = 0, DecimalHours = 1, Percentage = 2 };

struct PieLabelOptions
{
    PieViewOption viewOption = PieViewOption::HoursAndMinutes;
    bool showFullTaskName = false;
    bool operator==(const PieLabelOptions&) const = default;
};

// What a slice's label and colour are made of: the task's name, its full path and its
// stored colour data (empty: no colour).
struct PieTaskInfo
{
    QString name;
    QString fullName;
    QByteArray colorData;
};

// The advances of a result's labels (without the small-slice marker), measured on the
// worker for the font, resolution and direction the chart will draw them in.
struct PieLabelAdvances
{
    QHash<QString, qreal> advances;
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

struct PieSliceTexts
{
    // One of each per entry, in the entries' order.
    QStringList labels;
    QList<QColor> colors;
};

namespace PieChartLabelling {

// A share of the total at or below this gets the small-slice marker (its label goes
// outside the pie); so does a share that is not a number.
inline constexpr double kSmallShare = 0.06;
// The marker in front of a small slice's label (the engine's layout reads and strips it).
inline const QString kSmallSliceMarker = QStringLiteral("$§$§");
// The label of a slice whose task is gone.
inline const QString kDeletedTask = QStringLiteral("(deleted task)");

// The stored view option: 0, 1 or 2; any other value reads as hours and minutes.
PieViewOption viewOptionFromStored(qint64 stored);

// The labels and colours of `data`'s entries. A task `lookup` does not find is labelled
// "(deleted task)" and gets a clear colour, as does a task without colour data; so every
// entry has its colour and no colour moves to another slice.
PieSliceTexts labelEntries(const PieChartData& data, PieLabelOptions options,
                           const std::function<std::optional<PieTaskInfo>(const QString& uuid)>& lookup);

// The value part of a label: "1h 30m" (to the nearest minute; whole hours from 100 h),
// "1.5h", or the share as "15.0%".
QString labelValueText(double seconds, double totalTime, PieViewOption option);
// The value after the task's path in the hover popover: ", " and "1h 30m" (to the nearest
// minute), "1.5h" or "25.0%".
QString popoverDurationText(double seconds, double totalTime, PieViewOption option);
// The centre text: "total time:\n" and the total in hours and minutes, or in decimal
// hours with the decimal option (the percentage option shows hours and minutes). A
// negative or undefined total reads as 0.
QString centreText(double totalTime, PieViewOption option);

} // namespace PieChartLabelling
