// The names the export sheets propose for their files and the headings of the timings
// sheet, from the selected day range: "<base> (all time)", or "<base> (<range>)" with the
// range written by the locale's own forms of "MMM d yyyy", "MMM d", "yyyy" and "d":
//   other years   "Mar 3 2023 - May 4 2024"
//   same year     "Mar 3 - May 4 2024"
//   same month    "Mar 3-14, 2024"; where the locale's long date starts with the day,
//                 "3.-14. März 2024" when the last day's text has a full stop, else "3-14 …"
//   same day      "Mar 3 2024"
// Pure; the day numbers are those of HVUserDefaults2's range.
#pragma once

#include "util/dates/Calendar.h"
#include "util/dates/HVDate.h"

#include <QLocale>
#include <QString>

namespace ExportNames {

inline const QString TimingsBase = QStringLiteral("Horavant Export");
inline const QString PieChartBase = QStringLiteral("Horavant Pie Chart");
inline const QString BarChartBase = QStringLiteral("Horavant Bar Chart");
inline const QString LineChartBase = QStringLiteral("Horavant Line Chart");
inline const QString ChartBase = QStringLiteral("Horavant Chart");

QString rangeText(HVDate start, HVDate end, const QLocale& locale, const Calendar& calendar);
QString fileName(const QString& base, HVDate start, HVDate end, const QLocale& locale, const Calendar& calendar);

// "Exporting 3 Timings" ("Timing" for exactly one).
QString csvHeading(qsizetype rows);
// "Exporting 2 Tasks and 3 Timings".
QString xmlHeading(qsizetype tasks, qsizetype rows);

} // namespace ExportNames
