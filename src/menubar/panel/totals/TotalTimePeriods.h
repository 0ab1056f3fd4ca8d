// The periods of the panel's total-time fields and the user defaults they keep. A field's
// period (stored under "HVMenuBarTotalTimeInterval" and "HVMenuBarTotalTimeIntervalTwo")
// runs 0 total, 1 this year, 2 this month, 3 this week, 4 today: not the panel table's
// period (HVPeriod, stored under "HVMenuBarCustomDuration", 0 today ... 3 this year). A
// stored field period outside 0-4 reads as the total and a click leaves it as it is.
#pragma once

#include <QString>

#include <optional>

enum class HVPeriod : qint64;

namespace TotalTimePeriods {

constexpr qint64 kTotal = 0;
constexpr qint64 kThisYear = 1;
constexpr qint64 kThisMonth = 2;
constexpr qint64 kThisWeek = 3;
constexpr qint64 kToday = 4;

inline const QString kIntervalKey = QStringLiteral("HVMenuBarTotalTimeInterval");
inline const QString kIntervalTwoKey = QStringLiteral("HVMenuBarTotalTimeIntervalTwo");
inline const QString kShowSecondFieldKey = QStringLiteral("HVMenuBarTotalTimeShowSecondField");

// "total", "this year", "this month", "this week", "today"; "total" for any other code.
QString label(qint64 period);
// The click cycle 0 → 4 → 3 → 2 → 1 → 0; a code outside 0-4 stays as it is.
qint64 next(qint64 period);
// The panel table's period that covers the same days (1 → this year ... 4 → today);
// std::nullopt for the total and any other code.
std::optional<HVPeriod> menuBarPeriod(qint64 period);
// "3h 25m today", "152h total": hours and minutes to the nearest minute, hours alone
// from 100 hours on.
QString text(double seconds, qint64 period);

} // namespace TotalTimePeriods
