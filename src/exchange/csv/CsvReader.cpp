/*
 * Walks the text once with a single position and reports lines and fields to the delegate as it
 * meets them, keeping only the current field. Each field is read in two steps, an optional quoted
 * part and then whatever stands before the next delimiter or line break, and both add to the same
 * string. The second function runs the same walk with a delegate that gathers lists.
 */
#include "exchange/csv/CsvReader.h"

#include <QList>
#include <QStringList>

namespace CsvReader {

bool read(QStringView text, QChar delimiter, CsvReaderDelegate& delegate)
{
    delegate.didBeginDocument();
    const qsizetype n = text.size();
    qsizetype i = 0;
    qint64 line = 0;
    while (i < n) {
        // Counts records, not line breaks: one inside a quoted field does not raise it.
        ++line;
        const qint64 lineStart = line;
        delegate.didBeginLine(lineStart);
        qint64 index = 0;
        bool lineDone = false;
        while (!lineDone) {
            QString field;
            // Appends text[from, to) as one run.
            const auto take = [&](qsizetype from, qsizetype to) {
                if (to > from)
                    field += text.sliced(from, to - from);
            };
            // The position may already be at the end here: after the delimiter of "a," the loop
            // runs once more and reports an empty second field.
            if (i < n && text[i] == u'"') {
                // A quoted field: to the closing quote, doubled quotes stand for one.
                ++i;
                qsizetype run = i;
                bool closed = false;
                while (i < n) {
                    if (text[i] != u'"') {
                        ++i;
                        continue;
                    }
                    take(run, i);
                    // For "a""b"c the runs a and b are joined by one quote, and the rest step adds
                    // c, giving a"bc.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        run = i;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (!closed) {
                    delegate.didFail(lineStart, QStringLiteral("Unterminated quoted field starting on line %1.")
                                                    .arg(lineStart));
                    return false;
                }
            }
            // The rest of the field (or all of an unquoted one), as it stands.
            const qsizetype rest = i;
            while (i < n) {
                const QChar c = text[i];
                if (c == delimiter || c == u'\n' || c == u'\r')
                    break;
                ++i;
            }
            take(rest, i);
            delegate.didReadField(field, index++);
            if (i >= n) {
                lineDone = true;
            } else if (text[i] == delimiter) {
                ++i;
            } else {
                // A line break: CR LF, LF or CR.
                if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                ++i;
                lineDone = true;
            }
        }
        delegate.didEndLine(lineStart);
    }
    delegate.didEndDocument();
    return true;
}

namespace {
// Relies on the order of calls in read: a line is begun before its fields, so last() has a list to
// add to.
class LineCollector : public CsvReaderDelegate
{
public:
    QList<QStringList> lines;
    void didBeginLine(qint64) override { lines.append(QStringList()); }
    void didReadField(const QString& field, qint64) override { lines.last().append(field); }
};
} // namespace

QList<QStringList> lines(QStringView text, QChar delimiter, bool* ok)
{
    LineCollector collector;
    const bool done = read(text, delimiter, collector);
    if (ok)
        *ok = done;
    // The line that failed was begun but never ended, so its fields are incomplete.
    if (!done && !collector.lines.isEmpty())
        collector.lines.removeLast();
    return collector.lines;
}

} // namespace CsvReader
