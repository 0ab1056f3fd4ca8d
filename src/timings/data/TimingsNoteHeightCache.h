// The measured heights of the notes under the timings table's rows, in points, by row
// object. The note view writes a height when it measures its text; the row heights read
// it. A missing entry or 0 means "not measured" (the estimate applies).
//
// Keys outlive a save: a timing is keyed by its uuid, a timing set (whose own uuid is a
// constant) by its task's uuid and its day number, not by its object id, which a save
// turns from temporary into permanent. Main thread only.
#pragma once

#include <QHash>
#include <QString>

class HVTimingSetOrTiming;

class TimingsNoteHeightCache
{
public:
    static QString keyFor(const HVTimingSetOrTiming* item);

    double heightFor(const HVTimingSetOrTiming* item) const;
    void setHeight(const HVTimingSetOrTiming* item, double height);
    void clear() { m_heights.clear(); }

private:
    QHash<QString, double> m_heights;
};
