// The notes search's text as a filter of the timings table's rows: runs of spaces become
// one, the ends are trimmed, the text splits at spaces into words, and a row matches when
// its note (a timing set: the combined note) contains every word, ignoring case and
// diacritics. A row without a note matches no word. A text of spaces only is no search.
// The rows keep their folded notes (TimingsRow::foldedNote), so a keystroke folds only the
// words.
#pragma once

#include <QStringList>

class TimingsNotesSearch
{
public:
    // The words of a search text; empty when the text holds none.
    static QStringList words(const QString& text);
    // A text with case and diacritics dropped, as notes and words are compared.
    static QString fold(const QString& text);
    // Whether a folded note holds every folded word (an empty note holds none).
    static bool matches(const QString& foldedNote, const QStringList& foldedWords);
    // How many texts fold() has folded in this process (main thread only).
    static qint64 foldCount();
};
