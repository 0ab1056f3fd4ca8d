/*
 * Keeps heights under text keys derived from the item, so reads and writes must both go through
 * keyFor().
 */
#include "timings/data/TimingsNoteHeightCache.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"

QString TimingsNoteHeightCache::keyFor(const HVTimingSetOrTiming* item)
{
    if (!item)
        return {};
    // Tested before the plain uuid, which sets share; a set without a task on day 5 gets the key
    // "/5".
    if (const auto* set = dynamic_cast<const HVCDTimingSet*>(item)) {
        const HVCDTask* task = set->task();
        return QStringLiteral("%1/%2").arg(task ? task->uuid() : QString()).arg(set->absDay());
    }
    return item->uuid();
}

double TimingsNoteHeightCache::heightFor(const HVTimingSetOrTiming* item) const
{
    if (m_heights.isEmpty())
        return 0;
    return m_heights.value(keyFor(item), 0);
}

void TimingsNoteHeightCache::setHeight(const HVTimingSetOrTiming* item, double height)
{
    const QString key = keyFor(item);
    // A null item or an empty uuid gives an empty key; storing it would make such items share one
    // height.
    if (!key.isEmpty())
        m_heights.insert(key, height);
}
