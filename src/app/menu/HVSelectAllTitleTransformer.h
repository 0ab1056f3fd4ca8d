// The title of the Edit menu's Select All item, from the focus number of the main window
// (1 task tree, 2 date range picker, 3 data display, 4 sidebar) and the data display shown
// ("HVSelectedDataDisplay"). Its enabled state follows the same number
// through the "HVEnableSelectAllTransformer" of util/ValueTransformers.
#pragma once

#include "util/MainWindowKeys.h"

#include <QString>

namespace HVSelectAllTitleTransformer {

// 1 "Select All Visible Tasks", 2 "Select All Time", 3 "Select All Timings" while the
// timings table is shown (else "Select All"), anything else "Select All".
QString transformedValue(int focusNumber, HVSelectedDataDisplay selectedDataDisplay);
// The same with "HVSelectedDataDisplay" read from the user defaults.
QString transformedValue(int focusNumber);

} // namespace HVSelectAllTitleTransformer
