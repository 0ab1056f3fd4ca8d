// Writes lines of fields as CSV text in a chosen encoding, in pieces, to a sink (a file
// being written atomically, or memory). Fields are joined by a one-character delimiter and
// every line ends with a line feed; a field that holds a line break (LF or CR), the
// delimiter or a double quote is enclosed in double quotes, each quote inside doubled. An
// encoding with a byte-order mark puts it once, before the first line. Characters the
// encoding cannot carry are written as '?'.
//
// Text goes to the sink in pieces of about 1 MiB (and the rest at close); a sink that
// fails stops the writing, and every later call reports the failure.
#pragma once

#include "exchange/csv/CsvEncodings.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

class CsvWriter
{
public:
    // Takes each piece; false stops the writing.
    using Sink = std::function<bool(const QByteArray& piece)>;

    static constexpr qsizetype kPieceSize = 1 << 20;
    // Lines are gathered as text and encoded in runs of about this many characters.
    static constexpr qsizetype kTextSize = 1 << 15;

    CsvWriter(int encodingIndex, QChar delimiter, Sink sink);

    // The text of one line, with its line feed.
    static QString lineText(const QStringList& fields, QChar delimiter);
    // Whether a field must be enclosed in quotes.
    static bool needsQuotes(QStringView field, QChar delimiter);

    bool writeLine(const QStringList& fields);
    // Hands the rest to the sink; false when any piece failed.
    bool close();
    bool failed() const { return m_failed; }

private:
    bool flush();

    CsvTextEncoder m_encoder;
    QChar m_delimiter;
    Sink m_sink;
    QByteArray m_buffer;
    QString m_line;
    bool m_failed = false;
};

// Writes everything to memory: the preview's and the tests' use.
QByteArray csvBytes(const QList<QStringList>& lines, int encodingIndex, QChar delimiter);
