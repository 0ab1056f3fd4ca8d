/*
 * Turns timings rows into lists of text fields, one list per line, for the export and its preview.
 * forEachLine drives it: titles first, then rows read from the highest index down and formatted by
 * rowFields, then the total from totalText. Rows and total both take their seconds from
 * durationOf, so they follow the same rounding choice. One RowFormatter serves a whole run and
 * holds the finished date and time texts and the zone offsets, so its caches end with that run.
 * Joining fields with the delimiter and encoding them is left to the caller.
 */
#include "exchange/csv/TimingsCsv.h"

#include "model/records/HVCDExportPreferences.h"
#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/IcuSupport.h"
#include "util/dates/NumberAdditions.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

// Leaves hasRoundedTimings and roundDurationsAfterCompact at false, so the caller has to set them.
// While hasRoundedTimings is false, roundedDurations and roundedEndTimes have no effect on the
// fields.
TimingsCsvOptions TimingsCsvOptions::fromPreferences(const HVCDExportPreferences& prefs)
{
    TimingsCsvOptions o;
    o.columnTitles = prefs.csvColumnTitles();
    o.notes = prefs.csvNotes();
    o.startDates = prefs.csvStartDates();
    o.startTimes = prefs.csvStartTimes();
    o.endDates = prefs.csvEndDates();
    o.endTimes = prefs.csvEndTimes();
    o.dateFormat = prefs.csvDateFormat();
    o.durations = prefs.csvDurations();
    o.totalTime = prefs.csvTotalTime();
    o.showSeconds = prefs.csvShowSeconds();
    o.durationFormat = prefs.csvDurationFormat();
    o.taskDescriptions = prefs.csvTaskDescriptions();
    o.taskDescInNotes = prefs.csvTaskDescInNotes();
    o.roundedDurations = prefs.csvRoundedDurations();
    o.roundedEndTimes = prefs.csvRoundedEndTimes();
    o.encoding = prefs.csvEncoding();
    o.delimiter = prefs.csvDelimiter();
    o.rounding = prefs.csvRounding();
    o.splitTask = prefs.csvSplitTask();
    return o;
}

namespace TimingsCsv {

namespace {

// The offset of one calendar's zone, kept over the stretch between two of its transitions:
// the rows of an export mostly fall in a few such stretches, and asking the zone for every
// field is what made the export slow.
class ZoneOffsets
{
public:
    explicit ZoneOffsets(Calendar calendar) : m_calendar(std::move(calendar))
    {
        m_zone = m_calendar.timeZone();
        m_transitions = !m_calendar.fixedOffset() && m_zone.isValid() && m_zone.hasTransitions();
    }

    const Calendar& calendar() const { return m_calendar; }

    // Answers from the kept stretch if the moment lies in it, else asks the calendar and replaces
    // the stretch. The stretch is half-open: m_from belongs to it, m_to does not. Both start at 0,
    // which makes it empty, so the first call always asks.
    int at(qint64 seconds)
    {
        if (seconds >= m_from && seconds < m_to)
            return m_offset;
        m_offset = m_calendar.offsetAtSecondsSince1970(seconds);
        m_from = seconds;
        m_to = seconds + 1;
        if (m_calendar.fixedOffset()) {
            m_from = std::numeric_limits<qint64>::min();
            m_to = std::numeric_limits<qint64>::max();
        } else if (m_transitions) {
            const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
            // previousTransition looks strictly before its argument, so a second is added to catch
            // a transition at the moment itself. With a transition at 1000 and seconds = 1000,
            // asking at 1001 finds it and gives from = 1000.
            const QTimeZone::OffsetData before = m_zone.previousTransition(moment.addSecs(1));
            const QTimeZone::OffsetData after = m_zone.nextTransition(moment);
            const qint64 from =
                before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            const qint64 to =
                after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
            // Kept only when the zone's own answers agree with the stretch.
            if (from <= seconds && seconds < to && (!before.atUtc.isValid() || before.offsetFromUtc == m_offset)) {
                m_from = from;
                m_to = to;
            }
        }
        return m_offset;
    }

private:
    Calendar m_calendar;
    QTimeZone m_zone;
    bool m_transitions = false;
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_offset = 0;
};

// Dates and times of the rows, with the formatters made once per export and a calendar
// per zone name. A date's text depends only on its wall-clock day and a time's only on its
// minute (or second) of the day, so each is formatted once per export and reused.
class RowFormatter
{
public:
    // A formatter that ICU could not make stays null, and date() or time() then returns a null
    // string.
    RowFormatter(const TimingsCsvOptions& options, const TimingsCsvLocale& locale)
        : m_system(std::make_unique<ZoneOffsets>(Calendar(locale.systemZone))), m_showSeconds(options.showSeconds)
    {
        const icu::Locale icuLocale = IcuSupport::icuLocale(locale.locale);
        icu::DateFormat::EStyle style = icu::DateFormat::kShort;
        switch (options.dateFormat) {
        case 3: style = icu::DateFormat::kFull; break;
        case 2: style = icu::DateFormat::kLong; break;
        case 1: style = icu::DateFormat::kMedium; break;
        default: break;
        }
        m_date.reset(icu::DateFormat::createDateInstance(style, icuLocale));
        UErrorCode status = U_ZERO_ERROR;
        m_time = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(options.showSeconds ? u"HH:mm:ss" : u"HH:mm"), icuLocale, status);
        if (U_FAILURE(status))
            m_time.reset();
        // One slot per second or per minute of the day; a null string marks a slot not formatted
        // yet. time() has to index in the same unit, or it would run past the 1440 slots.
        m_times.resize(options.showSeconds ? 86400 : 1440);
    }

    // Finds or makes the offsets for a row's zone name; a run of rows in one zone is answered by
    // the last name without a map lookup. The reference stays good as long as the formatter, since
    // entries are held by pointer and not removed. An unknown name is stored too, with a copy of
    // the system calendar, so it is checked once.
    ZoneOffsets& zoneOf(const QString& zoneName)
    {
        if (zoneName.isEmpty())
            return *m_system;
        if (m_lastZone && m_lastZoneName == zoneName)
            return *m_lastZone;
        auto it = m_zones.find(zoneName);
        if (it == m_zones.end())
            it = m_zones
                     .emplace(zoneName, std::make_unique<ZoneOffsets>(
                                            knownZone(zoneName) ? Calendar(Calendar::timeZoneWithName(zoneName))
                                                                : m_system->calendar()))
                     .first;
        m_lastZoneName = zoneName;
        m_lastZone = it->second.get();
        return *m_lastZone;
    }
    ZoneOffsets& systemZone() { return *m_system; }

    // Looks the text up by wall-clock day and formats on a miss. The zone is not part of the key,
    // since the same day reads the same in any zone. A moment that wallOf cannot place is
    // formatted directly and not kept.
    QString date(Date moment, ZoneOffsets& zone)
    {
        if (!m_date)
            return QString();
        const Wall wall = wallOf(moment, zone);
        if (!wall.valid)
            return IcuSupport::format(*m_date, zone.calendar(), moment);
        auto it = m_dates.constFind(wall.day);
        if (it == m_dates.constEnd())
            it = m_dates.insert(wall.day, IcuSupport::format(*m_date, zone.calendar(), moment));
        return *it;
    }
    QString time(Date moment, ZoneOffsets& zone)
    {
        if (!m_time)
            return QString();
        const Wall wall = wallOf(moment, zone);
        if (!wall.valid)
            return IcuSupport::format(*m_time, zone.calendar(), moment);
        QString& text = m_times[size_t(m_showSeconds ? wall.secondOfDay : wall.secondOfDay / 60)];
        if (text.isNull())
            text = IcuSupport::format(*m_time, zone.calendar(), moment);
        return text;
    }

private:
    // The wall-clock day and second of the day as the formatters compute them: from the
    // moment's milliseconds plus the zone's offset, floored.
    struct Wall
    {
        bool valid = false;
        qint64 day = 0;
        int secondOfDay = 0;
    };
    // Splits a moment into its local day and second. For 1700000000 s at an offset of 3600 s,
    // localMillis is 1700003600000, the day is 19675 and 83600000 ms are left, so secondOfDay is
    // 83600 (23:13:20) and the minute slot is 1393.
    static Wall wallOf(Date moment, ZoneOffsets& zone)
    {
        const double since1970 = moment.timeIntervalSince1970();
        // Rejects infinities, NaN and moments so large that the casts to qint64 could overflow.
        // The invalid Wall makes the callers go past their caches.
        if (!std::isfinite(since1970) || std::abs(since1970) > 1.0e14)
            return {};
        const int offset = zone.at(qint64(std::floor(since1970)));
        const double localMillis = since1970 * 1000.0 + double(offset) * 1000.0;
        constexpr double kDay = 86400000.0;
        // floor, not truncation, puts moments before 1970 in the right day: -1 s at offset 0 is
        // day -1 with 86399000 ms left, or 23:59:59.
        const double day = std::floor(localMillis / kDay);
        const double millisInDay = localMillis - day * kDay;
        if (!(millisInDay >= 0.0 && millisInDay < kDay))
            return {};
        return {true, qint64(day), int(qint64(millisInDay) / 1000)};
    }

    // A name the zone lookup does not know gives UTC there; here it gives the system zone.
    static bool knownZone(const QString& name)
    {
        if (QTimeZone(name.toUtf8()).isValid())
            return true;
        return name.startsWith(QLatin1String("GMT")) || name.startsWith(QLatin1String("UTC"));
    }

    std::unique_ptr<ZoneOffsets> m_system;
    std::unordered_map<QString, std::unique_ptr<ZoneOffsets>> m_zones;
    QString m_lastZoneName;
    ZoneOffsets* m_lastZone = nullptr;
    bool m_showSeconds = false;
    std::unique_ptr<icu::DateFormat> m_date;
    std::unique_ptr<icu::SimpleDateFormat> m_time;
    QHash<qint64, QString> m_dates;
    std::vector<QString> m_times;
};

// "%.2f" of hundredths, with the locale's decimal separator (no grouping, as the rows).
QString hundredthsText(qint64 hundredths, const QLocale& locale)
{
    // The sign is taken off first because whole-number division would lose it for small values: -5
    // splits into 0 and 05 and reads -0.05 where the separator is a full stop.
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? quint64(-hundredths) : quint64(hundredths);
    return QStringLiteral("%1%2%3%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Rounded durations need both the sheet's flag and the user's choice. Rounded end times are
// decided separately in rowFields, so a line may hold a rounded end beside an unrounded duration.
bool usesRounding(const TimingsCsvOptions& options)
{
    return options.hasRoundedTimings && options.roundedDurations;
}

// Builds one row's fields in the order of columnTitles; the two must change together, as a value
// belongs to its title by position. A missing value still adds an empty field or a dash, so later
// columns do not shift.
QStringList rowFields(const TimingsCsvRow& row, const TimingsCsvDurations& durations, const TimingsCsvOptions& options,
                      const QLocale& locale, RowFormatter& formatter)
{
    QStringList fields;
    if (options.splitTask) {
        for (int tier = 0; tier < 3; ++tier)
            fields << row.taskNames.value(tier);
    } else {
        QString name = row.fullTaskName;
        if (name.isNull()) {
            QStringList tiers = row.taskNames;
            // Empty tiers at the end are dropped, except the first: Work, Design and an empty
            // third give "Work > Design". An empty tier in the middle stays.
            while (tiers.size() > 1 && tiers.last().isEmpty())
                tiers.removeLast();
            name = tiers.join(QStringLiteral(" > "));
        }
        fields << name;
    }
    const bool set = row.isTimingSet;
    ZoneOffsets& zone = set ? formatter.systemZone() : formatter.zoneOf(row.timezone);
    // A set has a day but no moment, so noon in the system zone stands for it; the same zone must
    // format it to get that day back.
    const Date setNoon = set ? DateAdditions::noonOfDayFromHVYearMonthDay(row.day, zone.calendar()) : Date();
    const Date end = options.hasRoundedTimings && options.roundedEndTimes ? row.roundedEnd : row.end;
    if (options.startDates)
        fields << formatter.date(set ? setNoon : row.start, zone);
    if (options.startTimes)
        fields << (set ? QStringLiteral("-") : formatter.time(row.start, zone));
    if (options.endDates)
        fields << formatter.date(set ? setNoon : end, zone);
    if (options.endTimes)
        fields << (set ? QStringLiteral("-") : formatter.time(end, zone));
    if (options.durations)
        fields << durationText(durationOf(durations, !set, options), options, locale);
    // The preview shows the notes and descriptions as the file holds them.
    if (options.notes) {
        // The note wins; the description stands in only for an empty note. With taskDescriptions
        // on as well, the same description can appear in both columns.
        if (!row.note.isEmpty())
            fields << row.note;
        else if (options.taskDescInNotes && row.taskDescription)
            fields << *row.taskDescription;
        else
            fields << QString();
    }
    if (options.taskDescriptions)
        fields << row.taskDescription.value_or(QString());
    return fields;
}

} // namespace

QString dateText(Date date, qint16 dateFormat, const TimingsCsvLocale& locale)
{
    TimingsCsvOptions options;
    options.dateFormat = dateFormat;
    RowFormatter formatter(options, locale);
    return formatter.date(date, formatter.systemZone());
}

// The index is cut to 16 unsigned bits before the range test, so a negative one falls outside the
// table: -1 becomes 65535 and gives a comma. fileExtension makes the same cut, which keeps the two
// in step.
QChar delimiter(qint64 storedIndex)
{
    static const QChar table[] = {u',', u';', u':', u'\t', u' '};
    const quint16 index = quint16(storedIndex);
    return index < 5 ? table[index] : QChar(u',');
}

QString fileExtension(qint64 storedIndex)
{
    const quint16 index = quint16(storedIndex);
    return index == 3 || index == 4 ? QStringLiteral("txt") : QStringLiteral("csv");
}

// forEachLine finds the total's column by searching these titles for the word Duration, so no
// title before the duration's own may contain it.
QStringList columnTitles(const TimingsCsvOptions& options)
{
    QStringList titles{QStringLiteral("Task Name")};
    if (options.splitTask)
        titles << QString() << QString();
    if (options.startDates)
        titles << QStringLiteral("Timing Start Date");
    if (options.startTimes)
        titles << QStringLiteral("Timing Start Time");
    if (options.endDates)
        titles << QStringLiteral("Timing End Date");
    if (options.endTimes)
        titles << QStringLiteral("Timing End Time");
    if (options.durations)
        titles << (options.durationFormat == 0 ? QStringLiteral("Timing Duration in Hours")
                                               : QStringLiteral("Timing Duration"));
    if (options.notes)
        titles << (options.taskDescInNotes ? QStringLiteral("Timing Notes / Task Description")
                                           : QStringLiteral("Timing Notes"));
    if (options.taskDescriptions)
        titles << QStringLiteral("Task Description");
    return titles;
}

// Picks one of three precomputed values; nothing is rounded here. isTiming is true for a single
// timing and false for a daily set. With rounding in use, a set takes withRoundingAfter if
// roundDurationsAfterCompact is on; otherwise withRounding applies.
double durationOf(const TimingsCsvDurations& durations, bool isTiming, const TimingsCsvOptions& options)
{
    if (!usesRounding(options))
        return durations.duration;
    if (!isTiming && options.roundDurationsAfterCompact)
        return durations.withRoundingAfter;
    return durations.withRounding;
}

// Format 0 ignores both showSeconds and rounding. In the others the rounding mode matters only
// while seconds are hidden, and a value other than 0 rounds down.
QString durationText(double seconds, const TimingsCsvOptions& options, const QLocale& locale)
{
    using namespace DateAdditions;
    const bool nearest = options.rounding == 0;
    switch (options.durationFormat) {
    case 0:
        return getStringOfDuration_decimalHours(seconds, locale);
    case 2:
        return options.showSeconds ? getStringOfDuration_hms(seconds)
               : nearest           ? getStringOfDuration_hm_roundNearest(seconds)
                                   : getStringOfDuration_hm_roundDown(seconds);
    case 3:
        return options.showSeconds ? getStringOfDuration_hoursMinutesSeconds(seconds)
               : nearest           ? getStringOfDuration_hoursMinutes_roundNearest(seconds)
                                   : getStringOfDuration_hoursMinutes_roundDown(seconds);
    case 1:
        return options.showSeconds ? getStringOfDuration_hhmmss(seconds)
               : nearest           ? getStringOfDuration_hmm_roundNearest(seconds)
                                   : getStringOfDuration_hmm_roundDown(seconds);
    default:
        return options.showSeconds ? getStringOfDuration_hhmmss(seconds)
               : nearest           ? getStringOfDuration_hhmm_roundNearest(seconds)
                                   : getStringOfDuration_hhmm_roundDown(seconds);
    }
}

QString totalLabel(const TimingsCsvOptions& options)
{
    return options.durationFormat == 0 ? QStringLiteral("Total Time in Hours:") : QStringLiteral("Total Time:");
}

// Rounds each row to the unit shown and then adds, instead of rounding the raw sum. Three rows of
// 0.33 hours give 0.99, though three times 20 minutes is a full hour.
QString totalText(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, const QLocale& locale)
{
    const qsizetype count = rows.count();
    const bool isTiming = !compact;
    if (options.durationFormat == 0) {
        // An exact sum of the rows' two-decimal hours, in hundredths.
        qint64 hundredths = 0;
        // llround removes the binary error of the product: 0.29 * 100.0 comes out just below 29,
        // and a plain cast would count 28.
        for (qsizetype i = 0; i < count; ++i)
            hundredths += std::llround(
                DateAdditions::getHoursOfDuration_decimalHours(durationOf(rows.durations(i), isTiming, options)) * 100.0);
        return hundredthsText(hundredths, locale);
    }
    quint64 sum = 0;
    if (options.showSeconds) {
        for (qsizetype i = 0; i < count; ++i) {
            const double seconds = durationOf(rows.durations(i), isTiming, options);
            // Zero and negative durations add nothing, as a negative value has no place in the
            // unsigned sum. Two rows of 1.5 s count as 2 + 2 = 4.
            sum += seconds > 0 ? quint64(std::llround(seconds)) : 0;
        }
        const double total = double(sum);
        switch (options.durationFormat) {
        case 3: return NumberAdditions::getStringRepresentationOfSeconds_hoursMinutesSeconds(total);
        case 2: return NumberAdditions::getStringRepresentationOfSeconds_hms(total);
        default: return NumberAdditions::getStringRepresentationOfSeconds_hmmss(total);
        }
    }
    const bool nearest = options.rounding == 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double seconds = durationOf(rows.durations(i), isTiming, options);
        sum += nearest ? DateAdditions::getMinutesOfDuration_roundNearest(seconds)
                       : DateAdditions::getMinutesOfDuration_roundDown(seconds);
    }
    const double minutes = double(sum);
    switch (options.durationFormat) {
    case 3: return NumberAdditions::getStringRepresentationOfMinutes_hoursMinutes(minutes);
    case 2: return NumberAdditions::getStringRepresentationOfMinutes_hm(minutes);
    case 1: return NumberAdditions::getStringRepresentationOfMinutes_hmm(minutes);
    default: return NumberAdditions::getStringRepresentationOfMinutes_hhmm(minutes);
    }
}

bool forEachLine(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, Mode mode,
                 const TimingsCsvLocale& locale, const std::function<bool(const QStringList&)>& line)
{
    const bool file = mode == Mode::File;
    const QStringList titles = columnTitles(options);
    if (options.columnTitles && !line(titles))
        return false;
    // One empty field makes a blank line before the rows. The file gets it even with the titles
    // switched off; the preview does not.
    if (file && !line(QStringList{QString()}))
        return false;

    RowFormatter formatter(options, locale);
    const qsizetype count = rows.count();
    TimingsCsvRow row;
    TimingsCsvDurations durations;
    // row and durations are reused from call to call, so a read() that fills them in place has to
    // set every field, or a value of the previous row would remain.
    const auto writeRow = [&](qsizetype index) {
        rows.read(index, row, durations);
        return line(rowFields(row, durations, options, locale.locale, formatter));
    };
    if (file) {
        for (qsizetype i = count - 1; i >= 0; --i)
            if (!writeRow(i))
                return false;
    } else if (count > 0) {
        // The preview: the first row, and a second one; with rounding, a row whose task
        // rounds when the first one's does not.
        const qsizetype first = count - 1;
        writeRow(first);
        if (!options.hasRoundedTimings) {
            if (first - 1 >= 0)
                writeRow(first - 1);
        } else if (rows.durations(first).taskRounds) {
            if (first - 1 >= 0)
                writeRow(first - 1);
        } else {
            // With five rows, index 4 has been shown and 3 down to 0 are tried until one rounds.
            // If none does, the preview shows a single row.
            for (qsizetype i = first - 1; i >= 0; --i)
                if (rows.durations(i).taskRounds) {
                    writeRow(i);
                    break;
                }
        }
    }
    if (!file && !line(QStringList{QStringLiteral("...")}))
        return false;

    if (options.totalTime) {
        if (file && !line(QStringList{QString()}))
            return false;
        QStringList total;
        if (options.durations) {
            qsizetype durationColumn = 0;
            // Puts the total in the duration column and the label just before it. With Task Name,
            // Start Date, Start Time, End Time and Duration, the search stops at 4, so three
            // blanks are followed by the label at 3 and the total at 4. Task Name is column 0, so
            // the label has a place even when the duration comes second.
            while (durationColumn < titles.size() && !titles[durationColumn].contains(QLatin1String("Duration")))
                ++durationColumn;
            for (qsizetype i = 0; i < durationColumn - 1; ++i)
                total << QString();
        }
        total << totalLabel(options) << totalText(rows, compact, options, locale.locale);
        if (!line(total))
            return false;
    }
    return true;
}

QList<QStringList> lines(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, Mode mode,
                         const TimingsCsvLocale& locale)
{
    QList<QStringList> out;
    // The collector never asks to stop, so the result of forEachLine needs no check.
    forEachLine(rows, compact, options, mode, locale, [&out](const QStringList& fields) {
        out << fields;
        return true;
    });
    return out;
}

} // namespace TimingsCsv
