/*
 * Splits a search text into words and tests a note against them by plain substring, so both sides
 * must have gone through the same folding.
 */
#include "timings/data/TimingsNotesSearch.h"

#include "platform/objectgraph/Predicate.h"

namespace {
qint64 g_folds = 0;
}

QStringList TimingsNotesSearch::words(const QString& text)
{
    QString collapsed = text;
    // One pass only halves a run, so four spaces become two and then one.
    while (collapsed.contains(QLatin1String("  ")))
        collapsed.replace(QLatin1String("  "), QLatin1String(" "));
    collapsed = collapsed.trimmed();
    if (collapsed.isEmpty())
        return {};
    return collapsed.split(u' ');
}

QString TimingsNotesSearch::fold(const QString& text)
{
    ++g_folds;
    return foldForComparison(text, StringCompare::CaseDiacriticInsensitive);
}

bool TimingsNotesSearch::matches(const QString& foldedNote, const QStringList& foldedWords)
{
    if (foldedNote.isEmpty())
        return false;
    // A word also matches inside a longer one; an empty list matches any note that has text.
    for (const QString& word : foldedWords)
        if (!foldedNote.contains(word))
            return false;
    return true;
}

qint64 TimingsNotesSearch::foldCount()
{
    return g_folds;
}
