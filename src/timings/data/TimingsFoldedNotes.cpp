/*
 * Folds a row's note when its text differs from the one kept, and otherwise hands back the kept
 * result.
 */
#include "timings/data/TimingsFoldedNotes.h"

#include "model/HVTimingSetOrTiming.h"
#include "platform/objectgraph/Predicate.h"

const QString& TimingsFoldedNotes::folded(const ManagedObject* object, const HVTimingSetOrTiming* item)
{
    const QString note = item ? item->note() : QString();
    Entry& entry = m_entries[object];
    // A new entry starts with two empty texts, so a null item or an empty note costs no fold
    // there.
    if (entry.note != note || (entry.folded.isEmpty() && !note.isEmpty())) {
        entry.note = note;
        entry.folded = foldForComparison(note, StringCompare::CaseDiacriticInsensitive);
        ++m_folds;
    }
    return entry.folded;
}

qsizetype TimingsFoldedNotes::bytes() const
{
    qsizetype total = 0;
    for (const Entry& entry : m_entries)
        total += (entry.note.size() + entry.folded.size()) * qsizetype(sizeof(QChar));
    return total;
}
