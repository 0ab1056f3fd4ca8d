// What the shared utilities use of the main window: two user defaults it writes.
#pragma once

#include <QString>

namespace MainWindowKeys {

// The data display shown (integer, 0 when unset): 0 the timings table, 1 the pie chart,
// 2 the bar chart, 3 the line chart.
inline const QString HVSelectedDataDisplay = QStringLiteral("HVSelectedDataDisplay");
// The main window's data display is hidden (flag, false when unset).
inline const QString HVDataDisplayHidden = QStringLiteral("HVDataDisplayHidden");

} // namespace MainWindowKeys
