/*
 * Picks the command title with one switch over the value read as an integer, where a failed
 * conversion takes the branch of 0.
 */
#include "exchange/sheets/HVExportTitleTransformer.h"

namespace HVExportTitleTransformer {

QString transformedValue(const QVariant& value)
{
    bool ok = false;
    const qint32 display = value.toInt(&ok);
    switch (ok ? display : 0) {
    case 0: return QStringLiteral("Export Timings...");
    case 1:
    case 2:
    case 3: return QStringLiteral("Export Chart...");
    default: return QStringLiteral("Export...");
    }
}

} // namespace HVExportTitleTransformer
