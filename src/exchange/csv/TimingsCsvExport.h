// What the timings export sheet does with the CSV text: the preview (the first lines,
// written in the chosen encoding, read back and coloured field by field), the search for
// fields the encoding cannot carry, and the file, written in pieces through AtomicFile.
// The rows are formatted once for the search and the file together: encodeInto writes the
// file's pieces while it searches and leaves the file uncommitted, so the sheet can still
// ask about the lost fields and then commit or discard it (encode and writeBytes do the
// same through memory).
#pragma once

#include "exchange/csv/TimingsCsv.h"

#include "platform/AtomicFile.h"

#include <QList>
#include <QString>

#include <optional>

namespace TimingsCsvExport {

// A coloured stretch of the preview's text: red fields at even places, green at odd
// ones; a field the encoding could not carry is marked as lost (shown with '?').
struct PreviewRun
{
    enum Kind { Red, Green, Lost };
    qsizetype start = 0;
    qsizetype length = 0;
    Kind kind = Red;
};

struct Preview
{
    QString text;
    QList<PreviewRun> runs;
    // The bytes could not be read back: the preview stays empty.
    bool undecodable = false;
};

Preview preview(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                const TimingsCsvLocale& locale);

// The fields of the file that the encoding of `options` cannot carry: their number and
// the first of them.
struct LostFields
{
    qsizetype count = 0;
    QString first;
};
LostFields lostFields(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                      const TimingsCsvLocale& locale);

// The file's bytes (lost characters as '?') and the fields among them that the encoding
// cannot carry, from one pass over the rows: what the sheet asks about and then writes.
struct Encoded
{
    QByteArray bytes;
    LostFields lost;
};
Encoded encode(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
               const TimingsCsvLocale& locale);

// Opens `file` and writes the file's bytes (lost characters as '?') into it as they are
// encoded, counting the fields the encoding cannot carry; leaves it uncommitted (commit, or
// discard). `error`: what failed (the file is then discarded).
struct Written
{
    LostFields lost;
    std::optional<AtomicFile::Error> error;
};
Written encodeInto(AtomicFile& file, const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                   const TimingsCsvLocale& locale);

// Writes bytes made by encode in pieces through AtomicFile, synced; nothing when done,
// else what failed (the file that was there stays as it was).
std::optional<AtomicFile::Error> writeBytes(const QString& path, const QByteArray& bytes);

// Writes the file (lost characters as '?'); nothing when done, else what failed (the file
// that was there stays as it was).
std::optional<AtomicFile::Error> writeFile(const QString& path, const TimingsCsvRows& rows, bool compact,
                                           const TimingsCsvOptions& options, const TimingsCsvLocale& locale);

} // namespace TimingsCsvExport
