/*
 * Gathers lines as text in m_line, encodes them into m_buffer once there is enough, and hands that
 * to the sink once it is large enough in turn. The caller must end with close, or whatever still
 * waits in the two buffers is lost. After a refused piece the writer stays failed and takes no
 * more.
 */
#include "exchange/csv/CsvWriter.h"

CsvWriter::CsvWriter(int encodingIndex, QChar delimiter, Sink sink)
    : m_encoder(encodingIndex), m_delimiter(delimiter), m_sink(std::move(sink))
{
}

bool CsvWriter::needsQuotes(QStringView field, QChar delimiter)
{
    for (const QChar c : field)
        if (c == delimiter || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

namespace {

void appendLine(QString& out, const QStringList& fields, QChar delimiter)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        const QString& field = fields[i];
        if (CsvWriter::needsQuotes(field, delimiter)) {
            out += u'"';
            for (const QChar c : field) {
                // Puts a second quote before each quote, so a"b is written as "a""b".
                if (c == u'"')
                    out += u'"';
                out += c;
            }
            out += u'"';
        } else {
            out += field;
        }
    }
    out += u'\n';
}

} // namespace

QString CsvWriter::lineText(const QStringList& fields, QChar delimiter)
{
    QString out;
    appendLine(out, fields, delimiter);
    return out;
}

bool CsvWriter::writeLine(const QStringList& fields)
{
    if (m_failed)
        return false;
    appendLine(m_line, fields, m_delimiter);
    // True here means only that the line was taken; a sink failure shows on a later call or at
    // close.
    if (m_line.size() < kTextSize)
        return true;
    m_encoder.encode(m_line, m_buffer);
    m_line.resize(0); // keeps its room for the next run
    if (m_buffer.size() >= kPieceSize)
        return flush();
    return true;
}

bool CsvWriter::flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty()) {
        // Without a sink the bytes are dropped and count as written. A refused piece is dropped
        // too, not tried again.
        if (m_sink && !m_sink(m_buffer))
            m_failed = true;
        m_buffer.resize(0); // keeps its room for the next piece, unless the sink kept it
    }
    return !m_failed;
}

bool CsvWriter::close()
{
    if (m_failed)
        return false;
    m_encoder.encode(m_line, m_buffer);
    m_line.clear();
    // Must follow the last encode, as it closes the encoding's state.
    m_encoder.finish(m_buffer);
    return flush();
}

QByteArray csvBytes(const QList<QStringList>& lines, int encodingIndex, QChar delimiter)
{
    QByteArray out;
    CsvWriter writer(encodingIndex, delimiter, [&out](const QByteArray& piece) {
        out += piece;
        return true;
    });
    for (const QStringList& line : lines)
        writer.writeLine(line);
    writer.close();
    return out;
}
