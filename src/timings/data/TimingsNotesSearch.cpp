#include "timings/data/TimingsNotesSearch.h"

#include "timings/data/TimingsFoldedNotes.h"

#include "model/HVTimingSetOrTiming.h"

QStringList TimingsNotesSearch::words(const QString& text)
{
    QString collapsed = text;
    while (collapsed.contains(QLatin1String("  ")))
        collapsed.replace(QLatin1String("  "), QLatin1String(" "));
    collapsed = collapsed.trimmed();
    if (collapsed.isEmpty())
        return {};
    return collapsed.split(u' ');
}

Predicate TimingsNotesSearch::filter(const QStringList& words, std::shared_ptr<TimingsFoldedNotes> notes)
{
    if (words.isEmpty() || !notes)
        return {};
    QStringList folded;
    for (const QString& word : words)
        folded.append(foldForComparison(word, StringCompare::CaseDiacriticInsensitive));
    return pred::where([folded, notes](const ManagedObject* object) {
        const QString& note = notes->folded(object, dynamic_cast<const HVTimingSetOrTiming*>(object));
        if (note.isEmpty())
            return false;
        for (const QString& word : folded)
            if (!note.contains(word))
                return false;
        return true;
    });
}
