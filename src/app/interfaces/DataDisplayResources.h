// The names the main window's four data displays are made by (the factory's resource
// name; the value stored in "HVSelectedDataDisplay" is the index into this list).
#pragma once

#include <QString>
#include <QStringList>

// The names the four displays are made by (the value stored in "HVSelectedDataDisplay" is
// the index into this list).
namespace DataDisplayResources {
inline const QString TimedEntries = QStringLiteral("TimedEntries");
inline const QString PieChart = QStringLiteral("PieChart");
inline const QString BarChart = QStringLiteral("BarChart");
inline const QString LineChart = QStringLiteral("LineChart");
inline const QStringList all{TimedEntries, PieChart, BarChart, LineChart};
} // namespace DataDisplayResources
