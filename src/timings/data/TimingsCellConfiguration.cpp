/*
 * Turns a timing or a timing set into the finished texts and flags of one table row. The item's
 * dynamic type chooses the branch: a timing resolves its zone first, since its texts and separator
 * depend on it, then returns early when running, and otherwise works out the end and duration. Bad
 * data sets the damaged flag and a fallback value instead of stopping the work. The current time,
 * today's number and the local zone come in through the options, while the record of logged
 * problems outlives a call.
 */
#include "timings/data/TimingsCellConfiguration.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"

#include <QDebug>
#include <QLocale>
#include <QSet>

namespace {

// In the user's locale, as the day headings and the row's editors show them (a QDateTime's
// own toString always writes English names).
QString dayText(Date date, const QTimeZone& zone)
{
    return QLocale().toString(date.toQDateTime(zone), QStringLiteral("ddd, MMM d, yyyy"));
}

QString timeText(Date date, const QTimeZone& zone)
{
    return QLocale().toString(date.toQDateTime(zone), QStringLiteral("HH:mm"));
}

// Logs a damaged timing once per run.
void logDamaged(const HVCDTiming* timing, const char* what)
{
    // Keyed by uuid and problem, so one timing with an unknown zone and no task logs two lines.
    static QSet<QString> logged;
    const QString key = timing->uuid() + QLatin1Char('/') + QLatin1String(what);
    if (logged.contains(key))
        return;
    logged.insert(key);
    qWarning().noquote() << QStringLiteral("Timings table: the timing %1 %2; it is shown with what can be read")
                                .arg(timing->uuid(), QLatin1String(what));
}

} // namespace

std::optional<QTimeZone> TimingsCellConfiguration::zoneNamed(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QTimeZone zone = Calendar::timeZoneWithName(name);
    // Unknown names come back as UTC; the names that mean UTC say so themselves.
    if (zone == QTimeZone::utc() || zone.id() == "UTC") {
        // A misspelt Europe/Londn comes back as UTC, matches none of these and is rejected, while
        // Etc/UTC is kept.
        const bool saysUTC = name.startsWith(QLatin1String("UTC")) || name.startsWith(QLatin1String("GMT"))
                          || name.startsWith(QLatin1String("Etc/")) || name == QLatin1String("Z")
                          || name == QLatin1String("Universal") || name == QLatin1String("Zulu");
        if (!saysUTC)
            return std::nullopt;
    }
    return zone;
}

QString TimingsCellConfiguration::dashText(Date start, std::optional<Date> end, Date now, const QTimeZone& zone)
{
    // From 23:50 to 00:10 gives the » sign, even when both belong to one day by the new-day hour.
    const Date other = end ? *end : now;
    return DateAdditions::isSameDayAsIgnoringHVNewDay(start, other, zone) ? QStringLiteral("-")
                                                                           : QStringLiteral("»");
}

TimingsCellConfiguration TimingsCellConfiguration::of(const HVTimingSetOrTiming* item,
                                                      const TimingsCellOptions& options)
{
    TimingsCellConfiguration c;
    if (!item)
        return c;
    const QString note = item->note();
    // A search shows notes even with the option off.
    c.noteShown = (options.showNotes || options.searchTermEntered) && !note.isEmpty();

    if (const auto* timing = dynamic_cast<const HVCDTiming*>(item)) {
        c.timingRow = true;
        c.pickersShown = true;
        c.noteEditable = true;
        // Stays in force when the stored name is rejected below.
        c.zone = options.localZone;
        const QString zoneName = timing->timezone();
        if (const std::optional<QTimeZone> zone = zoneNamed(zoneName)) {
            c.zone = *zone;
        } else {
            c.damaged = true;
            logDamaged(timing, "names no known time zone");
        }
        const HVCDTask* task = timing->task();
        if (!task || timing->timingSets().isEmpty()) {
            c.damaged = true;
            logDamaged(timing, task ? "has no timing set" : "has no task");
        }
        // A missing start becomes a default Date, so the row still gets its texts.
        const Date start = timing->startDate().value_or(Date());
        c.dateText = dayText(start, c.zone);
        c.startText = timeText(start, c.zone);
        if (timing->running()) {
            c.endShowsText = true;
            c.endText = QString::fromLatin1(kNowText);
            c.duration = std::max(0.0, options.now.timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate());
            c.durationEditable = true;
            c.running = true;
            c.separator = dashText(start, std::nullopt, options.now, c.zone);
            // Returning here keeps a running timing out of the rounding below, so its duration
            // stays plain and editable.
            return c;
        }
        const Date end = timing->endDate().value_or(Date());
        c.endText = timeText(end, c.zone);
        c.separator = dashText(start, end, options.now, c.zone);
        const double plain = end.timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate();
        if (plain < 0) {
            c.damaged = true;
            logDamaged(timing, "ends before it starts");
        }
        // No task gives -1, which fails the test for 101 and so means no rounding.
        const qint16 code = task ? task->getProperRounding() : -1;
        // A start of 10:00 and an end of 09:30 make plain -1800: rounding is skipped and the
        // duration shown is 0.
        if (options.showRoundedDurations && options.roundingEnabled && code >= 101 && plain >= 0) {
            c.duration = timing->getDurationWithRounding(code);
            c.durationEditable = false;
        } else {
            c.duration = std::max(0.0, plain);
            c.durationEditable = true;
        }
        return c;
    }

    // The timing flags keep their defaults from here on: no pickers, and neither note nor duration
    // editable.
    const auto* set = dynamic_cast<const HVCDTimingSet*>(item);
    if (!set)
        return c;
    c.zone = QTimeZone::utc();
    // The day number becomes noon in UTC and is formatted in UTC, so the local zone cannot shift
    // the date.
    c.dateText = dayText(DateAdditions::noonOfDayFromHVDate(set->absDay(), Calendar(QTimeZone::utc())), c.zone);
    if (options.showRoundedDurations && options.roundingEnabled)
        c.duration = options.roundAfterCompact ? set->durationWithRoundingAfter() : set->durationWithRounding();
    else
        c.duration = set->duration();
    c.running = set->running() && set->absDay() == options.today;
    return c;
}
