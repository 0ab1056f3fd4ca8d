// The title of the export command by the selected data display (the numbering of
// "HVSelectedDataDisplay": 0 timings table, 1 pie, 2 bar, 3 line chart). Pure.
#pragma once

#include <QString>
#include <QVariant>

namespace HVExportTitleTransformer {

// "Export Timings..." for 0, "Export Chart..." for 1 to 3, "Export..." for any other
// number; a value without a number counts as 0.
QString transformedValue(const QVariant& value);

} // namespace HVExportTitleTransformer
