// Controls that lead to a view this version does not have yet (a popover, a sheet, a
// window): such a control is disabled, or refuses with the refusal sound when it is used,
// and the log says once per control and run which view is missing. Nothing a user can
// reach does nothing without a word. Main thread only.
#pragma once

#include <QString>

namespace MissingViews {

// Logs that `control` (its title, as the user sees it) leads to `view`, which is not built
// yet: the first time for `control` in the run, later calls log nothing. Returns false, so
// an availability test can end with it.
bool logOnce(const QString& control, const QString& view);
// `control` was used anyway (a key, a command, a click): the refusal sound, and logOnce.
void refuse(const QString& control, const QString& view);

// The controls logged so far (tests), and forgetting them.
bool wasLogged(const QString& control);
void forgetLogged();

// The views, as the log names them.
inline const QString TaskInfoPopover = QStringLiteral("the task info popover");
inline const QString AddTimingPopover = QStringLiteral("the add-timing popover");
inline const QString AddNotePanel = QStringLiteral("the add-note panel");
inline const QString ColorPicker = QStringLiteral("the colour picker");
inline const QString ExportSheet = QStringLiteral("the export sheet");
inline const QString PreferencesWindow = QStringLiteral("the preferences window");
inline const QString DateRangePicker = QStringLiteral("the date range picker");
inline const QString TimingsTable = QStringLiteral("the timings table");

} // namespace MissingViews
