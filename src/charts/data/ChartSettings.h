// The charts' settings in the standard user defaults, read as one typed value each, so
// that a chart's data, its labels and its pop-up read a stored value the same way.
//
// A value of the wrong type reads as the setting's default: the "…DontUseRounding"
// switches take a bool or a number (not 0 is true) and nothing else; the bar chart's
// period takes the four texts it stores, and any other value, or none, is daily.
#pragma once

#include <QString>

// The columns of the bar chart. The numbers are the items of the bar chart's period
// pop-up, in order.
enum class ChartPeriod { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

namespace ChartSettingsKey {
inline const QString BarChartDontUseRounding = QStringLiteral("HVBarChartDontUseRounding");
inline const QString LineChartDontUseRounding = QStringLiteral("HVLineChartDontUseRounding");
inline const QString PieChartDontUseRounding = QStringLiteral("HVPieChartDontUseRounding");
} // namespace ChartSettingsKey

namespace ChartSettings {

// "HVVerticalBarChartMeasuringPeriod": "daily", "weekly", "monthly", "yearly"; any other
// value (or none) is Daily.
ChartPeriod barChartMeasuringPeriod();
ChartPeriod periodFromStoredValue(const QString& value);
// The text a period is stored as ("daily", "weekly", "monthly", "yearly").
QString storedValueOfPeriod(ChartPeriod period);

// The charts' "plain durations" switches; false when absent or of the wrong type.
bool barChartDontUseRounding();
bool lineChartDontUseRounding();
bool pieChartDontUseRounding();

} // namespace ChartSettings
