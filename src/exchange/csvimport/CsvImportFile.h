// Reading a file for the CSV import, bounded: a file over 512 MiB, a line over 1 MiB, a
// line of more than 10,000 fields, a NUL character or text that is neither UTF-8 (a
// byte-order mark skipped) nor UTF-16 or UTF-32 with a byte-order mark is refused before
// the file is held whole; UTF-8 is checked as it streams in, so a long line is refused
// without being held.
#pragma once

#include <QByteArray>
#include <QString>

namespace CsvImportFile {

constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;
constexpr qint64 kMaxLineCharacters = 1024 * 1024;
constexpr qint64 kMaxFieldsPerLine = 10000;

struct Loaded
{
    bool ok = false;
    QString text;
    QString detail; // why it was refused, for the log
};

// Reads and decodes the file at `path`; `delimiter` counts the fields of a line.
Loaded load(const QString& path, QChar delimiter);
// Decodes and checks bytes held already (tests, fuzzing).
Loaded decode(const QByteArray& bytes, QChar delimiter);

} // namespace CsvImportFile
