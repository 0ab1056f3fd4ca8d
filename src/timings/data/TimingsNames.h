// The names the timings table owns: its user defaults and its undo action names.
#pragma once

#include <QString>

namespace TimingsDefaults {
// Integer: how often the edit hint was shown (shown while below 3).
inline const QString EditTimingsShown = QStringLiteral("HVEditTimingsShown");
// Booleans, off when absent.
inline const QString ShowNotes = QStringLiteral("HVTimingsShowNotes");
inline const QString ShowRoundedDurations = QStringLiteral("HVTimingsShowRoundedDurations");
inline const QString RoundDurationsAfterCompact = QStringLiteral("HVTimingsRoundDurationsAfterCompact");
} // namespace TimingsDefaults

namespace TimingsUndoNames {
inline const QString DeleteTiming = QStringLiteral("Delete Timing");
inline const QString DeleteTimings = QStringLiteral("Delete Timings");
} // namespace TimingsUndoNames
