/*
 * Converts between the stored form of a column mapping, its token texts and the column indexes,
 * and judges whether a mapping can be used. Stored values pass through readMapping() and
 * readFormats(), which accept only known choices; check() then decides on the mapping and formats
 * together, and columnsOf() gives the positions to read from. The conversions all rest on
 * allTokens(), whose order is tied to the Token enum. Nothing here keeps state apart from constant
 * lists built on first use.
 */
#include "exchange/csvimport/CsvImportTokens.h"

#include <QMetaType>

#include <algorithm>
#include <array>
#include <limits>

namespace CsvImportTokens {

namespace {

// One counter per token, indexed by its enum value. Texts that are no token are passed over, so
// they neither help nor spoil a check.
std::array<int, kTokenCount> countsOf(const QStringList& mapping)
{
    std::array<int, kTokenCount> counts{};
    for (const QString& text : mapping)
        if (const std::optional<Token> token = tokenOf(text))
            ++counts[size_t(*token)];
    return counts;
}

} // namespace

// The position of each text is its Token value: textOf() and tokenOf() convert by a plain cast, so
// the order must follow the enum. The texts are also what a stored mapping holds, joined by
// commas, so none may contain a comma, and a changed text makes mappings stored with the old one
// unreadable.
const QStringList& allTokens()
{
    static const QStringList tokens{
        QStringLiteral("Task (top level)"),  QStringLiteral("Subtask (level 1)"), QStringLiteral("Subtask (level 2)"),
        QStringLiteral("Date"),              QStringLiteral("Start Date + Time"), QStringLiteral("End Date + Time"),
        QStringLiteral("Start Time"),        QStringLiteral("End Time"),          QStringLiteral("Duration"),
        QStringLiteral("Notes"),             QStringLiteral("Ignore"),
    };
    return tokens;
}

QString textOf(Token token)
{
    return allTokens().at(int(token));
}

std::optional<Token> tokenOf(const QString& text)
{
    // The match is exact: "date" or " Date" is no token.
    const qsizetype index = allTokens().indexOf(text);
    if (index < 0)
        return std::nullopt;
    return Token(index);
}

QStringList splitMapping(const QString& stored)
{
    // Splitting an empty string would give a list with one empty text, which would look like one
    // column with an unknown token.
    if (stored.isEmpty())
        return {};
    return stored.split(QLatin1Char(','));
}

QString joinMapping(const QStringList& tokens)
{
    return tokens.join(QLatin1Char(','));
}

// This mapping is readable but not complete: without tokens for a start and an end, check()
// doesn't accept it.
QString defaultMapping()
{
    return textOf(Token::Task);
}

// These patterns are also the stored values. readFormats() compares against them literally, so
// rewording one drops the choice of users who stored it.
const QStringList& dateFormats()
{
    static const QStringList formats{QStringLiteral("dd/MM/y"), QStringLiteral("M/d/yy"), QStringLiteral("y/M/d"),
                                     QStringLiteral("y-M-d"), QStringLiteral("d-MMM-yy")};
    return formats;
}

const QStringList& timeFormats()
{
    static const QStringList formats{QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss"), QStringLiteral("h:mm a"),
                                     QStringLiteral("h:mm:ss a")};
    return formats;
}

// A code must be above 0, since check() and mapOf() take 0 or less as nothing selected.
const QList<qint64>& durationCodes()
{
    static const QList<qint64> codes{1, 2, 10, 11, 20, 30, 31};
    return codes;
}

QChar delimiterCharacter(int delimiter)
{
    // Any value other than 1 and 2 falls back to the comma, so 0 needs no case of its own.
    switch (delimiter) {
    case 1:
        return QLatin1Char(';');
    case 2:
        return QLatin1Char('\t');
    default:
        return QLatin1Char(',');
    }
}

namespace {

// Goes by the stored type instead of converting freely: a string "2" is refused, though QVariant
// could turn it into a number. A double counts only when it has no fraction, so 2.0 gives 2 and
// 2.5 gives nothing.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Each key is judged alone, so one bad value doesn't cost the others. From Date "M/d/yy" and
// Duration 5, the date is kept, "Duration" is listed as dropped, and the duration stays 0. An
// invalid variant means that nothing was stored and gives the defaults without being called
// unreadable.
StoredFormats readFormats(const QVariant& stored)
{
    StoredFormats result;
    if (!stored.isValid())
        return result;
    if (stored.typeId() != QMetaType::QVariantMap) {
        result.unreadable = true;
        return result;
    }
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        bool kept = true;
        if (key == kDateKey || key == kTimeKey) {
            const QStringList& choices = key == kDateKey ? dateFormats() : timeFormats();
            kept = value.typeId() == QMetaType::QString && choices.contains(value.toString());
            if (kept)
                (key == kDateKey ? result.formats.date : result.formats.time) = value.toString();
        } else if (key == kDurationKey) {
            const std::optional<qint64> code = wholeNumber(value);
            kept = code && durationCodes().contains(*code);
            if (kept)
                result.formats.duration = *code;
        } else if (key == kDelimiterKey) {
            const std::optional<qint64> delimiter = wholeNumber(value);
            kept = delimiter && *delimiter >= 0 && *delimiter <= 2;
            if (kept)
                result.formats.delimiter = int(*delimiter);
        }
        // Keys of no popup are kept as they are.
        if (kept)
            result.map.insert(key, value);
        else
            result.dropped.append(key);
    }
    return result;
}

// Choices not made are left out, so that reading the map back gives the defaults for them. The
// delimiter is written each time because its 0 is a real choice, the comma.
QVariantMap mapOf(const Formats& formats)
{
    QVariantMap map;
    if (!formats.date.isEmpty())
        map.insert(kDateKey, formats.date);
    if (!formats.time.isEmpty())
        map.insert(kTimeKey, formats.time);
    if (formats.duration > 0)
        map.insert(kDurationKey, formats.duration);
    map.insert(kDelimiterKey, qint64(formats.delimiter));
    return map;
}

StoredMapping readMapping(const QVariant& stored)
{
    StoredMapping result;
    if (!stored.isValid() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())) {
        result.missing = true;
        result.tokens = splitMapping(defaultMapping());
        return result;
    }
    if (stored.typeId() != QMetaType::QString) {
        result.unreadable = true;
        return result;
    }
    const QStringList tokens = splitMapping(stored.toString());
    // One unknown text rejects the whole mapping. Leaving out just that text would move the later
    // tokens one column to the left and make them read the wrong fields.
    for (const QString& text : tokens)
        if (!tokenOf(text)) {
            result.unreadable = true;
            return result;
        }
    result.tokens = tokens;
    return result;
}

// Tasks, timing and notes are tested first by how often each token occurs. Only if all three hold
// are the formats looked at; otherwise the status names the first known conflict, or says that the
// selection is not sufficient. The order of the columns plays no part.
Check check(const QStringList& mapping, const Formats& formats)
{
    const std::array<int, kTokenCount> n = countsOf(mapping);
    auto count = [&n](Token t) { return n[size_t(t)]; };
    using enum Token;

    Check result;
    // The three flags depend only on the tokens present, so they are right for an incomplete
    // mapping too.
    result.dateEnabled = count(Date) > 0 || count(StartDateTime) > 0 || count(EndDateTime) > 0;
    result.timeEnabled = count(StartTime) > 0 || count(EndTime) > 0 || count(StartDateTime) > 0 || count(EndDateTime) > 0;
    result.durationEnabled = count(Duration) > 0;

    // The third tier needs the second: one Task with one Subtask2 but no Subtask1 gives 1 <= 0 and
    // fails.
    const bool tasksValid = count(Task) == 1 && count(Subtask1) <= 1 && count(Subtask2) <= count(Subtask1);
    // The five ways of giving a start and an end: present once each, the others absent.
    static const Token timingTokens[] = {Date, StartTime, EndTime, StartDateTime, EndDateTime, Duration};
    static const std::initializer_list<Token> combinations[] = {
        {Date, StartTime, EndTime},
        {Date, StartTime, EndDateTime},
        {Date, StartTime, Duration},
        {StartDateTime, Duration},
        {StartDateTime, EndDateTime},
    };
    bool timingValid = false;
    for (const std::initializer_list<Token>& present : combinations) {
        bool matches = true;
        for (Token t : timingTokens) {
            const bool wanted = std::find(present.begin(), present.end(), t) != present.end();
            // Counts must match exactly. Date, Start Time, End Time and Duration together fit no
            // combination, as the first wants no Duration and the third no End Time; a token used
            // twice fits none either.
            if (count(t) != (wanted ? 1 : 0))
                matches = false;
        }
        timingValid = timingValid || matches;
    }
    const bool notesValid = count(Notes) <= 1;

    if (tasksValid && timingValid && notesValid) {
        // An empty text and a text of one character both count as no format selected.
        auto hasFormat = [](const QString& f) { return f.size() > 1; };
        // The first format found missing decides the status, so with several missing the user is
        // led through them one at a time.
        if ((count(StartTime) > 0 || count(EndTime) > 0) && !hasFormat(formats.time))
            result.status = QStringLiteral("Select a format for the \"Time\" token.");
        else if (count(Date) > 0 && !hasFormat(formats.date))
            result.status = QStringLiteral("Select a format for the \"Date\" token.");
        else if ((count(StartDateTime) > 0 || count(EndDateTime) > 0)
                 && (!hasFormat(formats.date) || !hasFormat(formats.time)))
            result.status = QStringLiteral("Select a format for the \"Date + Time\" token.");
        else if (count(Duration) > 0 && formats.duration <= 0)
            result.status = QStringLiteral("Select a format for the \"Duration\" token.");
        result.complete = result.status.isEmpty();
        return result;
    }

    // The order matters, as the first match wins: conflicts between timing tokens are reported
    // before a wrong choice of task tokens. Task, Date, Start Time, End Time and Duration end
    // here, with the advice to remove "End Time" or "Duration".
    if (count(EndTime) == 1 && count(Duration) == 1)
        result.status = QStringLiteral("Too many tokens. Remove either \"End Time\" or \"Duration\".");
    else if (count(Duration) == 1 && count(EndDateTime) == 1)
        result.status = QStringLiteral("Too many tokens. Remove either \"End Date + Time\" or \"Duration\".");
    else if (count(EndDateTime) == 1 && count(StartDateTime) == 1 && count(Date) == 1)
        result.status = QStringLiteral("Too many tokens. Remove the \"Date\" token.");
    else if ((count(Task) == 1 && count(Subtask1) == 0 && count(Subtask2) == 1)
             || (count(Task) == 0 && (count(Subtask1) == 1 || count(Subtask2) == 1)))
        result.status = QStringLiteral("Invalid selection of task tokens.");
    else
        result.status = QStringLiteral("Selection of tokens not sufficient.");
    return result;
}

QStringList allowedTokens(const QStringList& mapping, const QString& typedText)
{
    // Works on a copy, because the shared list must stay whole. Each token is in it once, so a
    // repeated or unknown text in the mapping removes nothing further.
    QStringList allowed = allTokens();
    const QString ignore = textOf(Token::Ignore);
    for (const QString& text : mapping)
        if (text != ignore && text != typedText)
            allowed.removeOne(text);
    return allowed;
}

// For "ta" the list starts with "Task (top level)" (found at 0), then "Start Date + Time" and
// "Start Time" (at 1), then the two subtasks (at 3). Tokens without "ta" follow in string order.
QStringList completions(const QStringList& allowed, const QString& typed)
{
    const QString needle = typed.toLower();
    struct Entry
    {
        qsizetype position;
        QString token;
    };
    QList<Entry> entries;
    entries.reserve(allowed.size());
    for (const QString& token : allowed) {
        const qsizetype at = token.toLower().indexOf(needle);
        // The largest possible position puts tokens without the text behind all real matches. An
        // empty text is found at 0 in each token, which leaves plain string order.
        entries.append({at < 0 ? std::numeric_limits<qsizetype>::max() : at, token});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.position != b.position)
            return a.position < b.position;
        return a.token < b.token;
    });
    QStringList result;
    result.reserve(entries.size());
    for (const Entry& e : entries)
        result.append(e.token);
    return result;
}

// The index counts every entry of the mapping, including "Ignore" and unknown texts, because those
// columns still take a place in the file. Task, Ignore, Date gives tier1Task 0 and date 2.
Columns columnsOf(const QStringList& mapping)
{
    Columns c;
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        const std::optional<Token> token = tokenOf(mapping.at(i));
        if (!token)
            continue;
        switch (*token) {
        case Token::Task: c.tier1Task = i; break;
        case Token::Subtask1: c.tier2Task = i; break;
        case Token::Subtask2: c.tier3Task = i; break;
        case Token::Date: c.date = i; break;
        case Token::StartDateTime: c.startDateTime = i; break;
        case Token::EndDateTime: c.endDateTime = i; break;
        case Token::StartTime: c.startTime = i; break;
        case Token::EndTime: c.endTime = i; break;
        case Token::Duration: c.duration = i; break;
        case Token::Notes: c.notes = i; break;
        case Token::Ignore: break;
        }
    }
    return c;
}

} // namespace CsvImportTokens
