// The column mapping of the CSV import: the eleven column tokens, the check that tells
// whether a mapping and its formats can read a file (and the status line when not), the
// tokens still allowed in the palette, the completion order of typed text, the stored
// formats and the column indexes a mapping gives. Pure functions.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace CsvImportTokens {

enum class Token {
    Task,
    Subtask1,
    Subtask2,
    Date,
    StartDateTime,
    EndDateTime,
    StartTime,
    EndTime,
    Duration,
    Notes,
    Ignore,
};
constexpr int kTokenCount = 11;

// The token texts in palette order ("Task (top level)" ... "Ignore").
const QStringList& allTokens();
QString textOf(Token token);
std::optional<Token> tokenOf(const QString& text);

// The stored mapping ("HVGenericCSVTokens") and back: the tokens joined by ",".
QStringList splitMapping(const QString& stored);
QString joinMapping(const QStringList& tokens);
// The mapping the pane starts with.
QString defaultMapping();

// The stored formats ("HVGenericCSVTokenFormats").
const QString kDateKey = QStringLiteral("Date");
const QString kTimeKey = QStringLiteral("Time");
const QString kDurationKey = QStringLiteral("Duration");
const QString kDelimiterKey = QStringLiteral("Delimiter");

struct Formats
{
    QString date;          // an LDML pattern of dateFormats(), or empty
    QString time;          // of timeFormats(), or empty
    qint64 duration = 0;   // a code of durationCodes(), or 0
    int delimiter = 0;     // 0 comma, 1 semicolon, 2 tab
    bool operator==(const Formats&) const = default;
};

// The choices of the popups, without "None selected".
const QStringList& dateFormats();
const QStringList& timeFormats();
const QList<qint64>& durationCodes();
QChar delimiterCharacter(int delimiter);

// The formats of a stored value: each value that is no choice of its popup is dropped
// (`dropped` names their keys, in key order); a value that is not a map gives no formats
// and `unreadable`.
struct StoredFormats
{
    Formats formats;
    QVariantMap map; // what to store again: the readable values only
    QStringList dropped;
    bool unreadable = false;
};
StoredFormats readFormats(const QVariant& stored);
QVariantMap mapOf(const Formats& formats);

// The mapping of a stored value: a string of tokens; a missing or empty value gives the
// default mapping (`missing`); a value that is no string, or holds a text that is no token,
// gives the empty mapping (`unreadable`).
struct StoredMapping
{
    QStringList tokens;
    bool missing = false;
    bool unreadable = false;
};
StoredMapping readMapping(const QVariant& stored);

// The token check.
struct Check
{
    bool complete = false; // a file may be selected
    QString status;        // the status line: empty when complete
    bool dateEnabled = false;
    bool timeEnabled = false;
    bool durationEnabled = false;
};
Check check(const QStringList& mapping, const Formats& formats);

// The palette: all tokens less those of the mapping other than "Ignore" (one per use);
// a mapped token equal to `typedText` (the text being typed, not a token yet) stays.
QStringList allowedTokens(const QStringList& mapping, const QString& typedText = QString());

// Every allowed token, by where `typed` occurs in it (case-insensitively), earliest first,
// those without it last; ties in string order.
QStringList completions(const QStringList& allowed, const QString& typed);

// The columns of a mapping: the index of each token's column, -1 when none (a later
// position wins); "Ignore" and texts that are no token name no column.
struct Columns
{
    qint64 date = -1;
    qint64 startTime = -1;
    qint64 endTime = -1;
    qint64 startDateTime = -1;
    qint64 endDateTime = -1;
    qint64 duration = -1;
    qint64 tier1Task = -1;
    qint64 tier2Task = -1;
    qint64 tier3Task = -1;
    qint64 notes = -1;
};
Columns columnsOf(const QStringList& mapping);

} // namespace CsvImportTokens
