// The notes of the timings table's rows folded for the notes search (case and diacritics
// dropped), kept between keystrokes: a row's note is folded again only when its text
// changed. Main thread only.
#pragma once

#include <QHash>
#include <QString>

class HVTimingSetOrTiming;
class ManagedObject;

class TimingsFoldedNotes
{
public:
    // The folded note of a row (a timing set: its combined note).
    const QString& folded(const ManagedObject* object, const HVTimingSetOrTiming* item);
    // Bytes held by the folded texts and their originals.
    qsizetype bytes() const;
    // How many notes were folded so far (a note folded again after its change counts again).
    qint64 foldCount() const { return m_folds; }

private:
    struct Entry
    {
        QString note;
        QString folded;
    };
    QHash<const ManagedObject*, Entry> m_entries;
    qint64 m_folds = 0;
};
