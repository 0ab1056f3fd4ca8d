// The decisions of the toolbar-paned preferences window, apart from its widgets: the
// title of a pane, the window size for a pane (the
// top edge stays), the length of a pane change, the close key and the pane shown first.
// Pure functions; any thread.
#pragma once

#include <QKeySequence>
#include <QRect>
#include <QSize>
#include <QString>

namespace PrefsWindowLayout {

// A pane change animates this long, or kSlowDuration while Shift is held (when the window
// lets Shift slow it).
inline constexpr double kDuration = 0.25;
inline constexpr double kSlowDuration = 1.25;

// The window title of a pane from its toolbar label: trimmed of white space (the spacing
// characters some labels carry included), then mapped ("Menu Bar" → "Menu Bar Preferences",
// "General" → "General Preferences", "Backup" → "Backup & Restore", "Sync" → "Cloud Sync",
// "CSV" → "Import CSV"); any other label titles the window as it is.
QString windowTitleForLabel(const QString& label);

// Trims the white space the Unicode tables know (no-break, thin and hair spaces included).
QString trimmedLabel(const QString& label);

// The window's client rectangle for a pane of `paneSize`: as wide as the pane, as high as
// the pane plus `chromeHeight` (the toolbar), at the same left and top as `current`.
QRect frameForView(const QRect& current, int chromeHeight, QSize paneSize);

// Seconds of a pane change.
double animationDuration(bool shiftSlowsAnimation, bool shiftHeld);

// Whether a key press closes the window: Ctrl and W, without Shift or other modifiers
// (Ctrl+Shift+W is passed on).
bool closesWindow(int key, Qt::KeyboardModifiers modifiers);

// The pane shown first: `firstID` when it names one of `paneCount` panes, else 0.
int firstPane(int firstID, int paneCount);

} // namespace PrefsWindowLayout
