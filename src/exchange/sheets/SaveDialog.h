// The save dialog of the export sheets: window-modal on the sheet, proposing a name, and
// allowing one extension (added to a name typed without it, or with another one); the steps
// around it that both sheets take: asking for the file on the sheet's behalf, and the alert
// of a file that could not be written.
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace SaveDialog {

// The path with `extension`: kept when it ends with it, else the extension added.
QString withExtension(const QString& path, const QString& extension);

// Opens the dialog on `sheet`; `chosen` runs with the path when the user saves, not at all
// when they cancel.
void choose(QWidget* sheet, const QString& proposedName, const QString& extension,
            std::function<void(const QString& path)> chosen);

// What asks for the file: `choose`, or a test's stand-in.
using Chooser = std::function<void(QWidget* sheet, const QString& proposedName, const QString& extension,
                                   std::function<void(const QString& path)> chosen)>;

// Asks `chooser` for the file on `sheet`; `chosen` runs with the path only while `owner`
// (the sheet's controller) still exists.
void chooseFor(QObject* owner, const Chooser& chooser, QWidget* sheet, const QString& proposedName,
               const QString& extension, std::function<void(const QString& path)> chosen);

// Tells the user the chosen file could not be written, and why.
void showWriteFailure(const QString& reason);

} // namespace SaveDialog
