// Names the timer controller owns: its notification, the user-defaults keys it reads and
// the names of the undo actions it opens.
#pragma once

#include <QString>

namespace TimerNames {

// Posted on every tick of the timer and after an overtime split (object: the controller),
// and by the status item's seconds counter; views refresh their running times on it.
inline const QString kTimeUpdateNotification = QStringLiteral("HVTimeUpdate");

// Integer seconds without input after which a tick asks about the idle time; 0 (also when
// absent) switches idle detection off.
inline const QString kIdleTimeKey = QStringLiteral("HVIdleTime");
// Integer bit set of the add-note setting: bit 0 a note after a stop, bit 1 after a start.
inline const QString kShowAddNoteToTimingKey = QStringLiteral("HVShowAddNoteToTiming");
// The add-note setting in effect for a stored value: 0 to 3 as stored, any other value 0.
inline int showAddNoteToTimingFor(qint64 stored)
{
    return stored >= 0 && stored <= 3 ? int(stored) : 0;
}

inline const QString kStartTimerActionName = QStringLiteral("Start Timer");
inline const QString kStopTimerActionName = QStringLiteral("Stop Timer");
inline const QString kStopTimersActionName = QStringLiteral("Stop Timers");
inline const QString kStopAndStartTimerActionName = QStringLiteral("Stop and Start Timer");

} // namespace TimerNames
