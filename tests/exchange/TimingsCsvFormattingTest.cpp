// The export's dates, times and bytes against plain, field-by-field references: each date
// and time formatted on its own by a fresh ICU formatter in the row's zone (the export
// reuses texts per day and per minute and keeps zone offsets between transitions), and
// the file's bytes against its whole text encoded at once (the writer encodes in runs and
// searches for lost fields while it writes). Moments sit on offset changes, midnights,
// fractions of seconds and far from 1970, in zones with odd offsets.
#include "exchange/csv/CsvEncodings.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/TimingsCsv.h"
#include "exchange/csv/TimingsCsvExport.h"

#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/IcuSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace {

Date at(const char* isoUtc, double extraSeconds = 0)
{
    return Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate))
        .addingTimeInterval(extraSeconds);
}

// The row zones: offsets with daylight saving both ways, half and quarter hours, a zone
// that skipped a whole day, names of fixed offsets, a name no zone has (the system zone
// then) and none (the system zone).
const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                              "Pacific/Apia",  "GMT+0130",         "UTC-05:00",           "Not/AZone",
                              ""};

// Moments around the zones' changes and midnights, before 1970 and past the zones' tables.
std::vector<Date> moments()
{
    std::vector<Date> out;
    for (const char* iso : {"2017-03-26T00:59:59Z", "2017-03-26T01:00:00Z", "2017-10-29T00:59:59Z",
                            "2017-10-29T01:00:00Z", "2017-03-12T06:59:59Z", "2017-03-12T07:00:00Z",
                            "2017-11-05T05:59:59Z", "2017-11-05T06:00:00Z", "2017-04-01T14:59:59Z",
                            "2017-04-01T15:00:00Z", "2017-09-30T15:30:00Z", "2011-12-30T09:59:59Z",
                            "2011-12-30T10:00:00Z", "2016-12-31T22:59:59Z", "2016-12-31T23:00:00Z",
                            "2017-01-01T04:59:59Z", "1969-12-31T23:59:59Z", "1950-06-15T12:34:56Z",
                            "1890-01-01T00:00:00Z", "2100-07-01T21:45:00Z", "2038-01-19T03:14:08Z"})
        for (double fraction : {0.0, 0.5, 0.999, 0.9999999})
            out.push_back(at(iso, fraction));
    return out;
}

bool knownZone(const QString& name)
{
    return QTimeZone(name.toUtf8()).isValid() || name.startsWith(QLatin1String("GMT")) ||
           name.startsWith(QLatin1String("UTC"));
}

// The text of one date or time as one fresh formatter gives it.
struct Reference
{
    std::unique_ptr<icu::DateFormat> date;
    std::unique_ptr<icu::SimpleDateFormat> time;
    QTimeZone system;

    Reference(const TimingsCsvOptions& options, const TimingsCsvLocale& locale) : system(locale.systemZone)
    {
        const icu::Locale icuLocale = IcuSupport::icuLocale(locale.locale);
        const icu::DateFormat::EStyle styles[] = {icu::DateFormat::kShort, icu::DateFormat::kMedium,
                                                  icu::DateFormat::kLong, icu::DateFormat::kFull};
        date.reset(icu::DateFormat::createDateInstance(styles[options.dateFormat], icuLocale));
        UErrorCode status = U_ZERO_ERROR;
        time = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(options.showSeconds ? u"HH:mm:ss" : u"HH:mm"), icuLocale, status);
    }
    Calendar calendar(const QString& zone) const
    {
        return !zone.isEmpty() && knownZone(zone) ? Calendar(Calendar::timeZoneWithName(zone)) : Calendar(system);
    }
    QString dateText(Date moment, const QString& zone) { return IcuSupport::format(*date, calendar(zone), moment); }
    QString timeText(Date moment, const QString& zone) { return IcuSupport::format(*time, calendar(zone), moment); }
};

TEST(TimingsCsvFormattingTest, DatesAndTimesMatchAFreshFormatterForEveryZoneAndMoment)
{
    // Rows go back and forth between zones and moments, as an export of several zones does.
    TimingsCsvRowList rows;
    const std::vector<Date> starts = moments();
    const double lengths[] = {1, 59.5, 3600, 86399.999};
    for (size_t m = 0; m < starts.size(); ++m)
        for (const char* zone : kZones) {
            TimingsCsvRow row;
            row.taskNames = {"Work", "", ""};
            row.timezone = QString::fromLatin1(zone);
            row.start = starts[m];
            row.end = starts[m].addingTimeInterval(lengths[m % 4]);
            row.roundedEnd = row.end;
            rows.items.push_back({row, {lengths[m % 4], lengths[m % 4], lengths[m % 4], false}});
        }

    struct Setting
    {
        const char* locale;
        const char* system;
    };
    const Setting settings[] = {{"en_US", "UTC"}, {"de_DE", "Europe/Berlin"}, {"ar_EG", "Africa/Cairo"},
                                {"ja_JP", "Asia/Tokyo"}, {"en_GB", "America/St_Johns"}};
    for (const Setting& setting : settings)
        for (qint16 style = 0; style < 4; ++style)
            for (bool seconds : {false, true}) {
                TimingsCsvOptions options;
                options.columnTitles = false;
                options.startDates = options.startTimes = options.endDates = options.endTimes = true;
                options.durations = options.notes = false;
                options.dateFormat = style;
                options.showSeconds = seconds;
                const TimingsCsvLocale locale{QLocale(QString::fromLatin1(setting.locale)),
                                              QTimeZone(QByteArray(setting.system))};
                Reference reference(options, locale);
                const QList<QStringList> lines =
                    TimingsCsv::lines(rows, false, options, TimingsCsv::Mode::File, locale);
                ASSERT_EQ(lines.size(), qsizetype(rows.items.size()) + 1);
                // Written oldest (last) first.
                for (size_t i = 0; i < rows.items.size(); ++i) {
                    const TimingsCsvRow& row = rows.items[rows.items.size() - 1 - i].row;
                    const QStringList& fields = lines[qsizetype(i) + 1];
                    const QStringList expected{"Work",
                                               reference.dateText(row.start, row.timezone),
                                               reference.timeText(row.start, row.timezone),
                                               reference.dateText(row.end, row.timezone),
                                               reference.timeText(row.end, row.timezone)};
                    ASSERT_EQ(fields, expected)
                        << setting.locale << " in " << setting.system << ", style " << style << ", seconds "
                        << seconds << ", zone \"" << row.timezone.toStdString() << "\", start "
                        << QString::number(row.start.timeIntervalSince1970(), 'f', 7).toStdString();
                }
            }
}

TEST(TimingsCsvFormattingTest, DailyTimingSetsShowTheirDayAtNoonInTheSystemZone)
{
    TimingsCsvRowList rows;
    for (qint32 day : {20170326, 20171029, 20111230, 20111231, 19691231, 21000101}) {
        TimingsCsvRow row;
        row.isTimingSet = true;
        row.taskNames = {"Work", "", ""};
        row.day = day;
        rows.items.push_back({row, {60, 60, 60, false}});
    }
    TimingsCsvOptions options;
    options.columnTitles = false;
    options.startDates = options.endDates = true;
    options.startTimes = options.endTimes = options.durations = options.notes = false;
    options.dateFormat = 1;
    for (const char* system : {"UTC", "Pacific/Apia", "America/New_York"}) {
        const TimingsCsvLocale locale{QLocale(QStringLiteral("en_US")), QTimeZone(QByteArray(system))};
        Reference reference(options, locale);
        const QList<QStringList> lines = TimingsCsv::lines(rows, true, options, TimingsCsv::Mode::File, locale);
        ASSERT_EQ(lines.size(), 7) << system;
        for (size_t i = 0; i < rows.items.size(); ++i) {
            const qint32 day = rows.items[rows.items.size() - 1 - i].row.day;
            const Date noon = DateAdditions::noonOfDayFromHVYearMonthDay(day, reference.calendar(QString()));
            const QString text = reference.dateText(noon, QString());
            EXPECT_EQ(lines[qsizetype(i) + 1], (QStringList{"Work", text, text})) << system << " " << day;
        }
    }
}

// Rows whose names need quotes, carry characters far from ASCII, a pair of surrogates and a
// lone one, over enough lines that the writer encodes in several runs.
TimingsCsvRowList namedRows()
{
    const QString names[] = {QStringLiteral("Plain"),
                             QStringLiteral("Comma, \"quoted\""),
                             QString::fromUtf8("Zoë café"),
                             QString::fromUtf8("日本語の作業"),
                             QString::fromUtf8("Emoji 😀 pair"),
                             QStringLiteral("Lone ") + QChar(0xD800) + QStringLiteral(" half"),
                             QStringLiteral("Line\nbreak")};
    TimingsCsvRowList rows;
    for (int i = 0; i < 3000; ++i) {
        TimingsCsvRow row;
        row.taskNames = {names[i % 7], names[(i / 7) % 7], ""};
        row.timezone = QStringLiteral("Europe/Berlin");
        row.start = at("2017-03-25T20:00:00Z", i * 97.0);
        row.end = row.start.addingTimeInterval(3000 + i);
        row.roundedEnd = row.end;
        row.note = i % 5 == 0 ? names[i % 7] : QString();
        rows.items.push_back({row, {3000.0 + i, 3000.0 + i, 3000.0 + i, false}});
    }
    return rows;
}

TEST(TimingsCsvFormattingTest, TheEncodedFileIsItsWholeTextEncodedAtOnceWithItsLostFieldsCounted)
{
    const TimingsCsvRowList rows = namedRows();
    const TimingsCsvLocale locale{QLocale(QStringLiteral("de_DE")), QTimeZone("Europe/Berlin")};
    struct Case
    {
        const char* title;
        qint16 encoding;
        qint16 delimiter;
    };
    const Case cases[] = {{"Unicode (UTF-8)", 0, 0},          {"Unicode (UTF-16)", 1, 1},
                          {"Western (Windows Latin 1)", 3, 0}, {"Japanese (ISO 2022-JP)", 57, 3},
                          {"Western (ASCII)", 98, 4},          {"Non-lossy ASCII", 66, 0},
                          {"Unicode (UTF-32)", 94, 2}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const char* name = c.title;
        ASSERT_STREQ(CsvEncodings::entry(c.encoding).title, c.title);
        TimingsCsvOptions options;
        options.endDates = true;
        options.splitTask = true;
        options.totalTime = true;
        options.durationFormat = 0;
        options.encoding = c.encoding;
        options.delimiter = c.delimiter;
        const QList<QStringList> lines = TimingsCsv::lines(rows, false, options, TimingsCsv::Mode::File, locale);

        // The reference: every line's text, encoded in one call, and each field searched.
        const int index = CsvEncodings::resolve(c.encoding).index;
        QString text;
        for (const QStringList& line : lines)
            text += CsvWriter::lineText(line, TimingsCsv::delimiter(c.delimiter));
        ASSERT_GT(text.size(), 3 * CsvWriter::kTextSize) << name;
        QByteArray expected;
        CsvTextEncoder encoder(index);
        encoder.encode(text, expected);
        encoder.finish(expected);
        CsvTextEncoder probe(index);
        qsizetype lost = 0;
        QString first;
        for (const QStringList& line : lines)
            for (const QString& field : line)
                if (!probe.canEncode(field)) {
                    if (lost == 0)
                        first = field;
                    ++lost;
                }

        const TimingsCsvExport::Encoded encoded = TimingsCsvExport::encode(rows, false, options, locale);
        EXPECT_TRUE(encoded.bytes == expected) << name;
        EXPECT_EQ(encoded.lost.count, lost) << name;
        EXPECT_EQ(encoded.lost.first, first) << name;
        const TimingsCsvExport::LostFields searched = TimingsCsvExport::lostFields(rows, false, options, locale);
        EXPECT_EQ(searched.count, lost) << name;
        EXPECT_EQ(searched.first, first) << name;

        // Written in pieces, byte for byte; the streaming writer gives the same file.
        const QString path = dir.filePath(QStringLiteral("bytes.csv"));
        ASSERT_FALSE(TimingsCsvExport::writeBytes(path, encoded.bytes).has_value()) << name;
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == expected) << name;
        const QString streamed = dir.filePath(QStringLiteral("streamed.csv"));
        ASSERT_FALSE(TimingsCsvExport::writeFile(streamed, rows, false, options, locale).has_value()) << name;
        QFile other(streamed);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_TRUE(other.readAll() == expected) << name;

        // Encoded straight into the file's pieces, the same lost fields are found; the file
        // is not there before its commit, a discarded one leaves nothing behind, and a
        // committed one holds the same bytes.
        const QString into = dir.filePath(QStringLiteral("into.csv"));
        const auto leftovers = [&] {
            return QDir(dir.path()).entryList(QStringList{QStringLiteral("*into.csv*")}, QDir::Files | QDir::Hidden);
        };
        {
            AtomicFile file(into);
            const TimingsCsvExport::Written kept = TimingsCsvExport::encodeInto(file, rows, false, options, locale);
            ASSERT_FALSE(kept.error.has_value()) << name;
            EXPECT_EQ(kept.lost.count, lost) << name;
            EXPECT_EQ(kept.lost.first, first) << name;
            EXPECT_FALSE(QFile::exists(into)) << name;
            file.discard();
        }
        EXPECT_TRUE(leftovers().isEmpty()) << name;
        AtomicFile file(into);
        ASSERT_FALSE(TimingsCsvExport::encodeInto(file, rows, false, options, locale).error.has_value()) << name;
        ASSERT_FALSE(file.commit().has_value()) << name;
        QFile committed(into);
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
        EXPECT_TRUE(committed.readAll() == expected) << name;
        EXPECT_EQ(leftovers(), QStringList{QStringLiteral("into.csv")}) << name;
        QFile::remove(into);
    }
}

} // namespace
