// The save dialog of the export sheets: window-modal on the sheet, proposing a name, and
// allowing one extension (added to a name typed without it, or with another one).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace SaveDialog {

// The path with `extension`: kept when it ends with it, else the extension added.
QString withExtension(const QString& path, const QString& extension);

// Opens the dialog on `sheet`; `chosen` runs with the path when the user saves, not at all
// when they cancel.
void choose(QWidget* sheet, const QString& proposedName, const QString& extension,
            std::function<void(const QString& path)> chosen);

} // namespace SaveDialog
