/*
 * Carries the lines of TimingsCsv into bytes in the chosen encoding and delimiter, for the
 * preview, for memory or for a file. The preview encodes its lines and reads them back, so it
 * shows what the encoding did to the text. The full export streams lines through encodeLines,
 * which feeds a sink and counts the fields the encoding cannot carry. File output goes into an
 * AtomicFile that must be opened, written and then committed, and an error before the commit ends
 * the attempt.
 */
#include "exchange/csv/TimingsCsvExport.h"

#include "exchange/csv/CsvEncodings.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvWriter.h"

namespace TimingsCsvExport {

Preview preview(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                const TimingsCsvLocale& locale)
{
    const QChar delimiter = TimingsCsv::delimiter(options.delimiter);
    const int encoding = CsvEncodings::resolve(options.encoding).index;
    const QList<QStringList> written =
        TimingsCsv::lines(rows, compact, options, TimingsCsv::Mode::Preview, locale);
    const QString decoded = CsvEncodings::decode(encoding, csvBytes(written, encoding, delimiter));
    Preview out;
    if (decoded.isNull()) {
        out.undecodable = true;
        return out;
    }
    const QList<QStringList> read = CsvReader::lines(decoded, delimiter);
    // Lines are matched with the written ones by index, to tell which fields changed on the way.
    // Lines of one field, such as the dots, add text but no coloured run.
    for (qsizetype l = 0; l < read.size(); ++l) {
        const QStringList& fields = read[l];
        if (fields.size() == 1) {
            out.text += fields.front();
        } else {
            const QStringList original = written.value(l);
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QString& field = fields[i];
                if (!field.isEmpty()) {
                    PreviewRun::Kind kind = i % 2 == 0 ? PreviewRun::Red : PreviewRun::Green;
                    if (i < original.size() && original[i] != field)
                        kind = PreviewRun::Lost;
                    // The run is added before the field's text, so the current size is its start.
                    // For Work and a dash with a comma between, the runs are 0 with length 4 and 5
                    // with length 1.
                    out.runs.append({out.text.size(), field.size(), kind});
                }
                out.text += field;
                if (i + 1 < fields.size())
                    out.text += delimiter;
            }
        }
        if (l + 1 < read.size())
            out.text += u'\n';
    }
    return out;
}

// Walks the whole file without writing it. Titles and the total line are checked like the rows,
// and a field counts once however many of its characters are lost.
LostFields lostFields(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                      const TimingsCsvLocale& locale)
{
    LostFields lost;
    CsvTextEncoder encoder(CsvEncodings::resolve(options.encoding).index);
    TimingsCsv::forEachLine(rows, compact, options, TimingsCsv::Mode::File, locale, [&](const QStringList& fields) {
        for (const QString& field : fields)
            if (!encoder.canEncode(field)) {
                if (lost.count == 0)
                    lost.first = field;
                ++lost.count;
            }
        return true;
    });
    return lost;
}

namespace {

// Writes the lines to `sink` while counting the fields `options`' encoding cannot carry.
LostFields encodeLines(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                       const TimingsCsvLocale& locale, CsvWriter::Sink sink)
{
    LostFields lost;
    const int encoding = CsvEncodings::resolve(options.encoding).index;
    CsvTextEncoder probe(encoding);
    CsvWriter writer(encoding, TimingsCsv::delimiter(options.delimiter), std::move(sink));
    TimingsCsv::forEachLine(rows, compact, options, TimingsCsv::Mode::File, locale, [&](const QStringList& fields) {
        for (const QString& field : fields)
            if (!probe.canEncode(field)) {
                if (lost.count == 0)
                    lost.first = field;
                ++lost.count;
            }
        // A false from the writer ends the walk, so after a failed write the count covers only the
        // lines reached.
        return writer.writeLine(fields);
    });
    writer.close();
    return lost;
}

} // namespace

Encoded encode(const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
               const TimingsCsvLocale& locale)
{
    Encoded out;
    out.lost = encodeLines(rows, compact, options, locale, [&out](const QByteArray& piece) {
        out.bytes += piece;
        return true;
    });
    return out;
}

// Leaves the file uncommitted, so the caller can look at the lost fields first and must then call
// commit() itself.
Written encodeInto(AtomicFile& file, const TimingsCsvRows& rows, bool compact, const TimingsCsvOptions& options,
                   const TimingsCsvLocale& locale)
{
    Written out;
    if ((out.error = file.open()))
        return out;
    // The sink returns true to go on, while write() gives a value that tests true on failure,
    // hence the negation. encodeLines does not pass the error on, so it is fetched from the file
    // afterwards.
    out.lost = encodeLines(rows, compact, options, locale,
                           [&file](const QByteArray& piece) { return !file.write(piece); });
    out.error = file.error();
    return out;
}

std::optional<AtomicFile::Error> writeBytes(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path);
    if (auto error = file.open())
        return error;
    // Stops at the first failed piece; the last piece may be shorter. Empty input skips the loop
    // and still commits an empty file.
    for (qsizetype at = 0; at < bytes.size() && !file.error(); at += CsvWriter::kPieceSize)
        file.write(QByteArrayView(bytes.constData() + at, qMin(CsvWriter::kPieceSize, bytes.size() - at)));
    if (file.error())
        return file.error();
    return file.commit();
}

// Drops the count of lost fields; a caller that needs it has to use lostFields or encodeInto.
std::optional<AtomicFile::Error> writeFile(const QString& path, const TimingsCsvRows& rows, bool compact,
                                           const TimingsCsvOptions& options, const TimingsCsvLocale& locale)
{
    AtomicFile file(path);
    if (const Written written = encodeInto(file, rows, compact, options, locale); written.error)
        return written.error;
    return file.commit();
}

} // namespace TimingsCsvExport
