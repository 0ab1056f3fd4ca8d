// Row heights of the timings table, from the rows' days and notes alone: a row that opens a
// day carries the day heading (46 points), any other row 23; a shown note adds its height,
// the measured one from the note-height cache or, while it is unmeasured, an estimate of
// 23 points a line plus 39; the join of row and note overlaps by one point. Never text
// layout, so every row's height is cheap. Pure; any thread.
#pragma once

#include <QString>

class TimingsRowHeights
{
public:
    TimingsRowHeights() = delete;

    static constexpr double kRowHeight = 23.0;
    static constexpr double kDayRowHeight = 46.0;
    static constexpr double kNoteLineHeight = 23.0;
    static constexpr double kNoteExtra = 39.0;

    // The lines of a text as line ranges count them: LF, CR, CR LF, NEL, LINE SEPARATOR and
    // PARAGRAPH SEPARATOR end a line; a terminator at the very end opens no further line.
    // An empty text has no line.
    static int lineCount(const QString& text);

    // The height of a shown note: `measured` when above 0, else the estimate.
    static double noteHeight(const QString& note, double measured);

    // The height of a row. `notesCount` says whether notes show (shown, or a notes search
    // is active); an empty note adds nothing.
    static double heightOfRow(bool firstOfDay, bool notesCount, const QString& note, double measured);
};
