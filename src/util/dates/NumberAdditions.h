// Duration texts of a number of seconds or minutes (the status item, the menu-bar totals,
// the panels, the timings table, the chart labels). Unless a function says otherwise the
// value is read as an unsigned whole number: a fractional number of seconds is cut to its
// whole seconds first, and a negative value counts as 0.
#pragma once

#include <QLocale>
#include <QString>

namespace NumberAdditions {

// "%luh %lum" below the cap (6000 minutes = 100 hours, 60000 = 1000 hours), "%luh" from it on.
QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(double seconds);
QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundDown(double seconds);
QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest(double seconds);
QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundDown(double seconds);
// Decimal hours: "1.75h", "1.5h", "2.0h"; whole hours above 1000 ("1001h").
QString getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(double seconds,
                                                                                const QLocale& locale = QLocale());
QString getStringRepresentationOfSeconds_hm_roundNearest(double seconds);
QString getStringRepresentationOfSeconds_hm_roundDown(double seconds);
QString getStringRepresentationOfSeconds_hoursMinutes_roundNearest(double seconds);
QString getStringRepresentationOfSeconds_hoursMinutes_roundDown(double seconds);
QString getStringRepresentationOfSeconds_hmm_roundNearest(double seconds);
QString getStringRepresentationOfSeconds_hmm_roundDown(double seconds);
QString getStringRepresentationOfSeconds_hhmm_roundNearest(double seconds);
QString getStringRepresentationOfSeconds_hhmm_roundDown(double seconds);
QString getStringRepresentationOfSeconds_hms(double seconds);
QString getStringRepresentationOfSeconds_hoursMinutesSeconds(double seconds);
QString getStringRepresentationOfSeconds_hmmss(double seconds);
// "%luh %lum %lus" below ten hours; from ten hours on whole minutes (31 s or more round up).
QString getStringRepresentationOfSeconds_hms_truncAt10h(double seconds);
QString getStringRepresentationOfSeconds_ms_roundDown(double seconds);
// The status item's counter: "59s" (kind 0), "1m 0s" (kind 1), "1h 0m" (kind 2).
QString getStringRepresentationOfSecondsForCounter(double seconds, qint32* kind);

QString getStringRepresentationOfMinutes_hm(double minutes);
QString getStringRepresentationOfMinutes_hm2(double minutes);
QString getStringRepresentationOfMinutes_hoursMinutes(double minutes);
QString getStringRepresentationOfMinutes_hmm(double minutes);
QString getStringRepresentationOfMinutes_hhmm(double minutes);

// The seconds as whole minutes, rounded to nearest (plus `minutes`).
quint64 convertSecondsToMinutes(double seconds);
quint64 convertSecondsToMinutesAndAddMinutes(double seconds, double minutes);

} // namespace NumberAdditions
