// The CSV text of the timings export, as a plain function of the rows, the options, the
// locale and the system zone: the column titles, each row's fields, the total over all
// rows, and the preview's cut (its first rows as the file holds them, then "..."). The
// export sheet writes the lines through CsvWriter; the preview reads them back
// and colours them (TimingsCsvPreview).
//
// Rows come in the order the timings table lists them (newest first) and are written in
// reverse, oldest first. A running timing reaches here with now as its end (see
// TimingsCsvModelRows), so its durations and end columns are those of a timing stopped now.
//
// TimingsCsvRow, TimingsCsvDurations, TimingsCsvRows, TimingsCsvOptions and
// TimingsCsvLocale are plain data of this function and stay with it.
#pragma once

#include "platform/Date.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

class HVCDExportPreferences;

// What the writer reads of one row.
struct TimingsCsvRow
{
    bool isTimingSet = false;
    // The task's names from the top tier down (one to three), and the whole name as one
    // text ("Top > Middle > Task"; null: the names joined so).
    QStringList taskNames;
    QString fullTaskName;
    std::optional<QString> taskDescription;
    // A timing: start, end and the end with its rounded duration, and its zone's name.
    Date start;
    Date end;
    Date roundedEnd;
    QString timezone;
    // A daily timing set: its day as year*10000 + month*100 + day.
    qint32 day = 0;
    QString note;
};

// The durations of one row (seconds) and whether its task rounds; all the total needs.
struct TimingsCsvDurations
{
    double duration = 0;
    double withRounding = 0;
    double withRoundingAfter = 0;
    bool taskRounds = false;
};

// The rows, in the table's order.
class TimingsCsvRows
{
public:
    virtual ~TimingsCsvRows() = default;
    virtual qsizetype count() const = 0;
    virtual TimingsCsvRow row(qsizetype index) const = 0;
    virtual TimingsCsvDurations durations(qsizetype index) const = 0;
    // Both at once (a source that reads its objects gives them in one read).
    virtual void read(qsizetype index, TimingsCsvRow& row, TimingsCsvDurations& durations) const
    {
        row = this->row(index);
        durations = this->durations(index);
    }
};

// Rows held in memory (tests, benchmarks).
class TimingsCsvRowList : public TimingsCsvRows
{
public:
    struct Item
    {
        TimingsCsvRow row;
        TimingsCsvDurations durations;
    };
    std::vector<Item> items;

    qsizetype count() const override { return qsizetype(items.size()); }
    TimingsCsvRow row(qsizetype index) const override { return items[size_t(index)].row; }
    TimingsCsvDurations durations(qsizetype index) const override { return items[size_t(index)].durations; }
};

struct TimingsCsvOptions
{
    bool columnTitles = true;
    bool notes = true;
    bool startDates = true;
    bool startTimes = true;
    bool endDates = false;
    bool endTimes = true;
    qint16 dateFormat = 0;
    bool durations = true;
    bool totalTime = false;
    bool showSeconds = false;
    qint16 durationFormat = 0;
    bool taskDescriptions = false;
    bool taskDescInNotes = false;
    bool roundedDurations = false;
    bool roundedEndTimes = false;
    qint16 encoding = 0;
    qint16 delimiter = 0;
    qint16 rounding = 0;
    bool splitTask = false;
    // Of the sheet, not stored: some row's task rounds and rounding is on in the
    // application; daily timing sets round their day's total once.
    bool hasRoundedTimings = false;
    bool roundDurationsAfterCompact = false;

    static TimingsCsvOptions fromPreferences(const HVCDExportPreferences& prefs);
};

struct TimingsCsvLocale
{
    QLocale locale;
    // The zone of daily timing sets and of timings without a known zone name.
    QTimeZone systemZone;
};

namespace TimingsCsv {

enum class Mode { File, Preview };

// The delimiter of a stored index (comma for anything outside the table).
QChar delimiter(qint64 storedIndex);
// The file extension the save dialog allows: "csv" for comma, semicolon and colon.
QString fileExtension(qint64 storedIndex);
QStringList columnTitles(const TimingsCsvOptions& options);
// The seconds a row shows under the chosen duration key.
double durationOf(const TimingsCsvDurations& durations, bool isTimingSet, const TimingsCsvOptions& options);
QString durationText(double seconds, const TimingsCsvOptions& options, const QLocale& locale);
// The total line's two texts: label and total.
QString totalLabel(const TimingsCsvOptions& options);
QString totalText(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, const QLocale& locale);

// A date in the chosen style (0 short, 1 medium, 2 long, 3 full) in the system zone: the
// date popup's items.
QString dateText(Date date, qint16 dateFormat, const TimingsCsvLocale& locale);

// Every line of the file or the preview, in order. `compact`: the rows are daily timing
// sets.
QList<QStringList> lines(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, Mode mode,
                         const TimingsCsvLocale& locale);

// Calls `line` for each line, in order (the file's use: no list of every line in memory).
// Stops when `line` returns false; returns false then.
bool forEachLine(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options, Mode mode,
                 const TimingsCsvLocale& locale, const std::function<bool(const QStringList&)>& line);

} // namespace TimingsCsv
