// The field rules of a CSV import row, shared by the validation pass and the import pass:
// each mapped column's text is read with the chosen formats (dates and times by ICU in the
// user's locale, read as wall times of the working calendar; the AM/PM markers rewritten
// first; durations by HVDurationFormatter). The two passes differ by flags: the
// validation tests that dates lie in the accepted range and collects the row's texts.
//
// The date-time order (date first or time first) is decided on the first date-time text
// that parses either way, and kept for the rest of the run.
//
// What a column's texts read as is kept for the run (bounded): a file repeats its dates and
// times row after row, and ICU reads a text far more slowly than it is found again.
//
// One object serves one run on one thread.
#pragma once

#include "exchange/csvimport/CsvImportTokens.h"
#include "platform/Date.h"
#include "util/dates/Calendar.h"
#include "util/dates/HVDurationFormatter.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What a run reads with: the columns of the mapping and the formats.
struct CsvImportSettings
{
    CsvImportTokens::Columns columns;
    QString dateFormat;
    QString timeFormat;
    qint64 durationFormat = 0;
    QChar delimiter = QLatin1Char(',');

    static CsvImportSettings from(const QStringList& mapping, const CsvImportTokens::Formats& formats);
};

// A calendar day and a time of day as read from a file (wall times).
struct CsvDay
{
    qint64 year = 0;
    int month = 0;
    int day = 0;
};
struct CsvTimeOfDay
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    double fraction = 0.0;
};

struct CsvImportRow
{
    bool counts = true;
    std::optional<QString> tier1Task;
    std::optional<QString> tier2Task;
    std::optional<QString> tier3Task;
    std::optional<Date> startDateTime;
    std::optional<Date> endDateTime;
    std::optional<CsvDay> date;
    std::optional<CsvTimeOfDay> startTime;
    std::optional<CsvTimeOfDay> endTime;
    double duration = -1.0;
    QString notes;
};

class CsvRowRules
{
public:
    struct Options
    {
        // Dates before the lower bound or after the upper one fail their row.
        bool rangeTest = false;
        // The row's texts are kept (the skipped rows' listing).
        bool collectTexts = false;
    };
    // The earliest date accepted: 1980-01-01 11:00 UTC.
    static constexpr double kEarliestSince1970 = 315572400.0;
    // The latest date accepted: a year after `now`.
    static Date latestDate(Date now);

    CsvRowRules(const CsvImportSettings& settings, Options options, const QLocale& locale, const Calendar& calendar,
                Date now);
    ~CsvRowRules();
    CsvRowRules(const CsvRowRules&) = delete;
    CsvRowRules& operator=(const CsvRowRules&) = delete;

    void beginLine();
    void readField(const QString& text, qint64 index);
    // Ends the row: a level-2 subtask without a level-1 subtask fails it. Whether it counts.
    bool endLine();

    const CsvImportRow& row() const { return m_row; }
    const QStringList& texts() const { return m_texts; }

    // The row's start and end (start time or end time on the date's day; end from the
    // start and the duration), none when the row does not give them.
    std::optional<Date> start() const;
    std::optional<Date> end() const;

private:
    struct Formatter;
    // Texts already read, and what they gave; starts over when full.
    template <typename T>
    class Memo
    {
    public:
        static constexpr qsizetype kMostEntries = 4096;
        const T* find(const QString& text) const
        {
            const auto it = m_read.constFind(text);
            return it == m_read.constEnd() ? nullptr : &*it;
        }
        const T& insert(const QString& text, T value)
        {
            if (m_read.size() >= kMostEntries)
                m_read.clear();
            return *m_read.insert(text, std::move(value));
        }

    private:
        QHash<QString, T> m_read;
    };
    // A time or date-time text: the text with its AM/PM markers rewritten, and what it gave
    // (none when the row fails).
    struct ReadTime
    {
        QString kept;
        std::optional<CsvTimeOfDay> time;
    };
    struct ReadDateTime
    {
        QString kept;
        std::optional<Date> date;
    };
    std::optional<CsvDay> readDay(const QString& text) const;
    ReadTime readTime(const QString& text) const;
    ReadDateTime readDateTime(const QString& text);

    // A day and a time of day as a moment of the working calendar; what was worked out is
    // kept for the run (bounded): the rows of a file share their days and times of day, and
    // the zone's offsets are looked up three times for each.
    struct Wall
    {
        qint64 year;
        int month;
        int day;
        int hour;
        int minute;
        int second;
        double fraction;
        bool operator==(const Wall&) const = default;
    };
    friend size_t qHash(const Wall& w, size_t seed)
    {
        return qHashMulti(seed, w.year, w.month, w.day, w.hour, w.minute, w.second, w.fraction);
    }
    static constexpr qsizetype kMostMoments = 16384;

    std::optional<Date> parseDate(Formatter* formatter, const QString& text) const;
    std::optional<Date> parseDateTime(const QString& text);
    bool inRange(Date date) const;
    Date combine(const CsvDay& day, const CsvTimeOfDay& time) const;

    CsvImportSettings m_settings;
    Options m_options;
    QLocale m_locale;
    Calendar m_calendar;
    Date m_earliest;
    Date m_latest;
    std::unique_ptr<Formatter> m_date;
    std::unique_ptr<Formatter> m_time;
    std::unique_ptr<Formatter> m_dateTime;
    std::optional<HVDurationFormatter> m_duration;
    CsvImportRow m_row;
    QStringList m_texts;
    Memo<std::optional<CsvDay>> m_days;
    Memo<ReadTime> m_times;
    Memo<ReadDateTime> m_dateTimes;
    mutable QHash<Wall, Date> m_moments;
};
