// The notes search's text as a filter of the timings table's rows: runs of spaces become
// one, the ends are trimmed, the text splits at spaces into words, and a row matches when
// its note (a timing set: the combined note) contains every word, ignoring case and
// diacritics. A row without a note matches no word. A text of spaces only is no search.
#pragma once

#include "platform/objectgraph/Predicate.h"

#include <QStringList>

#include <memory>

class TimingsFoldedNotes;

class TimingsNotesSearch
{
public:
    // The words of a search text; empty when the text holds none.
    static QStringList words(const QString& text);
    // The filter of `words` (the empty predicate for none), reading the notes through `notes`.
    static Predicate filter(const QStringList& words, std::shared_ptr<TimingsFoldedNotes> notes);
};
