// Reads CSV text and reports what it finds to a delegate: the document begins; for every
// line, the line begins (numbered from 1), each field with its index (from 0 within the
// line), the line ends; then the document ends, or a failure is reported instead.
//
// Rules: one chosen delimiter character; a line ends at LF, CR LF or a lone CR; a field
// that starts with a double quote runs to the closing quote, may hold delimiters and line
// breaks, and a doubled quote inside stands for one. Fields are sanitised: the enclosing
// quotes are removed and doubled quotes made single. A quote inside an unquoted field, and
// text after a closing quote, are kept as they stand. A blank line is one empty field. A
// text that ends with a line break has no further (empty) line. A quoted field that never
// closes is a failure on the line where it began; the lines before it were reported.
//
// Pure and synchronous; no limits beyond the text it is given.
#pragma once

#include <QString>
#include <QStringView>

class CsvReaderDelegate
{
public:
    virtual ~CsvReaderDelegate() = default;
    virtual void didBeginDocument() {}
    virtual void didBeginLine(qint64 lineNumber) { (void)lineNumber; }
    virtual void didReadField(const QString& field, qint64 index) { (void)field, (void)index; }
    virtual void didEndLine(qint64 lineNumber) { (void)lineNumber; }
    virtual void didEndDocument() {}
    virtual void didFail(qint64 lineNumber, const QString& message) { (void)lineNumber, (void)message; }
};

namespace CsvReader {

// Reads `text` with `delimiter`; returns false when a failure was reported.
bool read(QStringView text, QChar delimiter, CsvReaderDelegate& delegate);

// The lines of `text` as lists of fields (the preview's use); on a failure, the lines read
// before it.
QList<QStringList> lines(QStringView text, QChar delimiter, bool* ok = nullptr);

} // namespace CsvReader
