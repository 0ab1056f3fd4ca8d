// What the shared utilities use of the main window: two user defaults it writes, and the
// code of the data display shown.
#pragma once

#include "platform/UserDefaults.h"

#include <QString>

// "HVSelectedDataDisplay": the data display shown, the index into DataDisplayResources::all
// and the sidebar's row. The stored integer is the enumerator's value (0 when unset); a
// stored value outside the four is kept as it is, and each reader says what it does with
// one (the sidebar shows nothing, the main menu checks no display item).
enum class HVSelectedDataDisplay : qint64 {
    TimingsTable = 0,
    PieChart = 1,
    BarChart = 2,
    LineChart = 3,
};

namespace MainWindowKeys {

// The data display shown (integer, 0 when unset): HVSelectedDataDisplay.
inline const QString HVSelectedDataDisplay = QStringLiteral("HVSelectedDataDisplay");
// The main window's data display is hidden (flag, false when unset).
inline const QString HVDataDisplayHidden = QStringLiteral("HVDataDisplayHidden");

// The display stored in `defaults`, as it is.
inline ::HVSelectedDataDisplay selectedDataDisplay(const UserDefaults& defaults)
{
    return ::HVSelectedDataDisplay(defaults.integerForKey(HVSelectedDataDisplay));
}
inline void setSelectedDataDisplay(UserDefaults& defaults, ::HVSelectedDataDisplay display)
{
    defaults.setInteger(qint64(display), HVSelectedDataDisplay);
}
// One of the four displays (not a value some other build stored).
inline bool isDataDisplay(::HVSelectedDataDisplay display)
{
    return display >= ::HVSelectedDataDisplay::TimingsTable && display <= ::HVSelectedDataDisplay::LineChart;
}

} // namespace MainWindowKeys
