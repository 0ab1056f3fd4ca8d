/*
 * Computes row heights by arithmetic alone, counting the note's lines when no measured height is
 * given.
 */
#include "timings/data/TimingsRowHeights.h"

namespace {

bool endsLine(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

} // namespace

int TimingsRowHeights::lineCount(const QString& text)
{
    int lines = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        ++lines;
        while (i < n && !endsLine(text.at(i)))
            ++i;
        if (i < n) {
            // CR LF is taken as one terminator, so the text a, CR LF, b, LF has two lines, not
            // three.
            const bool crlf = text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n';
            i += crlf ? 2 : 1;
        }
    }
    return lines;
}

double TimingsRowHeights::noteHeight(const QString& note, double measured)
{
    if (measured > 0)
        return measured;
    return lineCount(note) * kNoteLineHeight + kNoteExtra;
}

double TimingsRowHeights::heightOfRow(bool firstOfDay, bool notesCount, const QString& note, double measured)
{
    const double base = firstOfDay ? kDayRowHeight : kRowHeight;
    if (!notesCount || note.isEmpty())
        return base;
    // A row that opens no day, with an unmeasured note of one line, gets 23 + (23 + 39) - 1 = 84
    // points.
    return base + noteHeight(note, measured) - 1.0;
}
