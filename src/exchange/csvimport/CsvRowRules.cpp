/*
 * Turns the field texts of one CSV row into typed values and works out the row's start and end.
 * For each line a caller runs beginLine, readField per field and endLine, and may then ask for
 * start and end. A field that cannot be read clears the row's counts flag, which endLine returns.
 * Date and time texts pass through a Formatter to plain wall fields, which the calendar turns into
 * moments. Memos that outlive the row answer for texts already read.
 */
#include "exchange/csvimport/CsvRowRules.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/IcuSupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

CsvImportSettings CsvImportSettings::from(const QStringList& mapping, const CsvImportTokens::Formats& formats)
{
    CsvImportSettings settings;
    settings.columns = CsvImportTokens::columnsOf(mapping);
    settings.dateFormat = formats.date;
    settings.timeFormat = formats.time;
    settings.durationFormat = formats.duration;
    settings.delimiter = CsvImportTokens::delimiterCharacter(formats.delimiter);
    return settings;
}

// An ICU date format of one LDML pattern in the user's locale, strict, reading in GMT so
// that what it reads are the wall-time fields of the text.
struct CsvRowRules::Formatter
{
    std::unique_ptr<icu::SimpleDateFormat> format;

    // Gives null for an empty pattern or one ICU refuses. Callers treat a null formatter as a text
    // that cannot be read, so a column mapped without a usable format fails its rows.
    static std::unique_ptr<Formatter> make(const QString& pattern, const QLocale& locale)
    {
        if (pattern.isEmpty())
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(IcuSupport::toUnicodeString(pattern),
                                                              IcuSupport::icuLocale(locale), status);
        if (U_FAILURE(status))
            return nullptr;
        // Strict reading refuses a day such as 31/02 instead of rolling it over into March.
        format->setLenient(false);
        // The format takes ownership of the zone. GMT has no clock changes, so a time that a local
        // zone skips in spring is still read as written.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"GMT")));
        auto formatter = std::make_unique<Formatter>();
        formatter->format = std::move(format);
        return formatter;
    }

    // The wall time of the whole text, or none when the text does not fit the pattern.
    std::optional<QDateTime> read(const QString& text) const
    {
        if (text.isEmpty())
            return std::nullopt;
        const icu::UnicodeString source = IcuSupport::toUnicodeString(text);
        icu::ParsePosition position(0);
        const UDate millis = format->parse(source, position);
        // ICU stops at the first character it cannot use, so the end position must be checked too:
        // with dd/MM/yyyy, the text 24/10/2016x is refused.
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
            return std::nullopt;
        if (!std::isfinite(millis))
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(millis)), QTimeZone::utc());
    }
};

Date CsvRowRules::latestDate(Date now)
{
    return now.addingTimeInterval(365.0 * 86400.0);
}

CsvRowRules::CsvRowRules(const CsvImportSettings& settings, Options options, const QLocale& locale,
                         const Calendar& calendar, Date now)
    : m_settings(settings), m_options(options), m_locale(locale), m_calendar(calendar),
      m_earliest(Date::fromTimeIntervalSince1970(kEarliestSince1970)), m_latest(latestDate(now))
{
    m_date = Formatter::make(settings.dateFormat, locale);
    m_time = Formatter::make(settings.timeFormat, locale);
    if (settings.durationFormat != 0) {
        m_duration.emplace();
        m_duration->setDurationFormat(settings.durationFormat);
    }
}

// Defined here because the unique_ptr members need the complete Formatter to delete it.
CsvRowRules::~CsvRowRules() = default;

void CsvRowRules::beginLine()
{
    m_row = CsvImportRow();
    m_texts.clear();
}

bool CsvRowRules::inRange(Date date) const
{
    return !m_options.rangeTest || (!(date < m_earliest) && !(m_latest < date));
}

Date CsvRowRules::combine(const CsvDay& day, const CsvTimeOfDay& time) const
{
    const Wall wall{day.year, day.month, day.day, time.hour, time.minute, time.second, time.fraction};
    if (const auto it = m_moments.constFind(wall); it != m_moments.constEnd())
        return *it;
    // At 16384 entries the whole table is dropped and filled again, which bounds memory without
    // changing a result.
    if (m_moments.size() >= kMostMoments)
        m_moments.clear();
    const Date moment = m_calendar.dateFromComponents(day.year, day.month, day.day, time.hour, time.minute,
                                                      time.second, time.fraction);
    m_moments.insert(wall, moment);
    return moment;
}

std::optional<Date> CsvRowRules::parseDate(Formatter* formatter, const QString& text) const
{
    if (!formatter)
        return std::nullopt;
    const std::optional<QDateTime> wall = formatter->read(text);
    if (!wall)
        return std::nullopt;
    // The fields are handed to the working calendar as its own wall time, so 09:00 in the file is
    // 09:00 there; 250 ms becomes a fraction of 0.25.
    const QDate d = wall->date();
    const QTime t = wall->time();
    return m_calendar.dateFromComponents(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                                         t.msec() / 1000.0);
}

// Until a text has been read, both orders are tried on each one. Afterwards only the chosen
// formatter is used, so a text in the other order fails. The deciding text is parsed a second time
// at the end to get its moment.
std::optional<Date> CsvRowRules::parseDateTime(const QString& text)
{
    if (!m_dateTime) {
        // The first text that reads either way decides the order for the run.
        const QString dateFirst = m_settings.dateFormat + QLatin1Char(' ') + m_settings.timeFormat;
        const QString timeFirst = m_settings.timeFormat + QLatin1Char(' ') + m_settings.dateFormat;
        for (const QString& pattern : {dateFirst, timeFirst}) {
            std::unique_ptr<Formatter> candidate = Formatter::make(pattern, m_locale);
            if (candidate && candidate->read(text)) {
                m_dateTime = std::move(candidate);
                break;
            }
        }
        if (!m_dateTime)
            return std::nullopt;
    }
    return parseDate(m_dateTime.get(), text);
}

std::optional<CsvDay> CsvRowRules::readDay(const QString& text) const
{
    // The range is tested on the moment, not on the day. With a date-only format and a UTC
    // calendar the text gives midnight, so 1 January 1980 lies before the 11:00 bound and fails,
    // while 2 January passes.
    const std::optional<Date> date = parseDate(m_date.get(), text);
    if (!date || !inRange(*date))
        return std::nullopt;
    const DateComponents parts = m_calendar.components(*date);
    return CsvDay{parts.year, parts.month, parts.day};
}

CsvRowRules::ReadTime CsvRowRules::readTime(const QString& text) const
{
    ReadTime read{DateAdditions::convertDateTimeStringToAMPMFormatSetInSystemPrefs(text, m_locale), std::nullopt};
    if (const std::optional<QDateTime> wall = m_time ? m_time->read(read.kept) : std::nullopt) {
        const QTime t = wall->time();
        read.time = CsvTimeOfDay{t.hour(), t.minute(), t.second(), t.msec() / 1000.0};
    }
    return read;
}

CsvRowRules::ReadDateTime CsvRowRules::readDateTime(const QString& text)
{
    ReadDateTime read{DateAdditions::convertDateTimeStringToAMPMFormatSetInSystemPrefs(text, m_locale), std::nullopt};
    const std::optional<Date> date = parseDateTime(read.kept);
    if (date && inRange(*date))
        read.date = date;
    return read;
}

void CsvRowRules::readField(const QString& text, qint64 index)
{
    const CsvImportTokens::Columns& c = m_settings.columns;
    QString kept = text;
    // Once a field has failed the row, later ones are no longer read, but they are still collected
    // below in their raw form.
    if (m_row.counts && index >= 0) {
        if (index == c.date) {
            // A null pointer means the text was not met yet; an empty optional behind it means it
            // was read and refused, so bad dates are remembered too. The pointer must be used
            // before the next insert, which may move or clear the entries.
            const std::optional<CsvDay>* day = m_days.find(text);
            if (!day)
                day = &m_days.insert(text, readDay(text));
            if (!*day)
                m_row.counts = false;
            else
                m_row.date = **day;
        } else if (index == c.startTime || index == c.endTime) {
            const ReadTime* read = m_times.find(text);
            if (!read)
                read = &m_times.insert(text, readTime(text));
            kept = read->kept;
            if (!read->time)
                m_row.counts = false;
            else
                (index == c.startTime ? m_row.startTime : m_row.endTime) = read->time;
        } else if (index == c.startDateTime || index == c.endDateTime) {
            const ReadDateTime* read = m_dateTimes.find(text);
            ReadDateTime fresh;
            if (!read) {
                // Kept only once the date-time order is chosen: until then a text's result
                // may change with the order chosen by a later one.
                const bool ordered = m_dateTime != nullptr;
                // The flag above is taken before this call because the call may itself choose the
                // order. The deciding text is therefore not kept and is read again if it recurs.
                fresh = readDateTime(text);
                read = ordered ? &m_dateTimes.insert(text, std::move(fresh)) : &fresh;
            }
            kept = read->kept;
            if (!read->date)
                m_row.counts = false;
            else
                (index == c.startDateTime ? m_row.startDateTime : m_row.endDateTime) = read->date;
        } else if (index == c.notes) {
            m_row.notes = text;
        } else if (index == c.tier1Task) {
            const QString name = text.trimmed();
            if (name.isEmpty())
                m_row.counts = false;
            else
                m_row.tier1Task = name;
        } else if (index == c.tier2Task) {
            m_row.tier2Task = text.trimmed();
        } else if (index == c.tier3Task) {
            m_row.tier3Task = text.trimmed();
        } else if (index == c.duration) {
            const double seconds = m_duration ? m_duration->durationFromString(text) : -1.0;
            // The negated comparison makes NaN fail as well; a duration of 0 is accepted.
            if (!(seconds >= 0.0) || !std::isfinite(seconds))
                m_row.counts = false;
            else
                m_row.duration = seconds;
        }
    }
    if (m_options.collectTexts)
        m_texts.append(kept);
}

bool CsvRowRules::endLine()
{
    // This check waits for the end of the row because the subtask columns may come in either
    // order.
    if (m_row.counts && m_row.tier3Task && !m_row.tier3Task->isEmpty()
        && (!m_row.tier2Task || m_row.tier2Task->isEmpty()))
        m_row.counts = false;
    return m_row.counts;
}

std::optional<Date> CsvRowRules::start() const
{
    if (m_row.startDateTime)
        return m_row.startDateTime;
    if (m_row.date && m_row.startTime)
        return combine(*m_row.date, *m_row.startTime);
    return std::nullopt;
}

// Tries the end date-time, then the end time on the row's date, then the duration: a start of
// 09:00 and 5400 seconds give 10:30. A row without a duration holds -1, which the last test rules
// out.
std::optional<Date> CsvRowRules::end() const
{
    if (m_row.endDateTime)
        return m_row.endDateTime;
    if (m_row.date && m_row.endTime)
        return combine(*m_row.date, *m_row.endTime);
    if (const std::optional<Date> from = start(); from && m_row.duration >= 0.0)
        return from->addingTimeInterval(m_row.duration);
    return std::nullopt;
}
