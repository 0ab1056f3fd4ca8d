/*
 * Asks for an export file without blocking: choose opens a dialog and returns at once, and the
 * path arrives later through a callback. chooseFor wraps that callback in a check on its owner,
 * which may be gone by then. The extension is applied both to the proposed name and to the path
 * handed back.
 */
#include "exchange/sheets/SaveDialog.h"

#include "platform/Alerts.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace SaveDialog {

QString withExtension(const QString& path, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    // The dot is part of the test and case is not: with "csv", "Data.CSV" stays, while "datacsv"
    // becomes "datacsv.csv" and "data.txt" becomes "data.txt.csv".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

void choose(QWidget* sheet, const QString& proposedName, const QString& extension,
            std::function<void(const QString& path)> chosen)
{
    auto* dialog = new QFileDialog(sheet);
    dialog->setObjectName(QStringLiteral("exportSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Our own dialog: the same on every desktop, and driven by tests on a bare X server.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension));
    dialog->setDefaultSuffix(extension);
    // The documents folder, or home where there is none.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(QDir(documents).exists() ? documents : QDir::homePath());
    dialog->selectFile(withExtension(proposedName, extension));
    // The dialog is also the connection's context, so the stored callback goes away with it.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen), extension](const QString& file) {
        if (!file.isEmpty())
            chosen(withExtension(file, extension));
    });
    dialog->open();
}

void chooseFor(QObject* owner, const Chooser& chooser, QWidget* sheet, const QString& proposedName,
               const QString& extension, std::function<void(const QString& path)> chosen)
{
    // A QPointer turns null when its object is destroyed, whereas a raw pointer captured here
    // would dangle.
    QPointer<QObject> alive(owner);
    chooser(sheet, proposedName, extension, [alive, chosen = std::move(chosen)](const QString& path) {
        if (alive)
            chosen(path);
    });
}

void showWriteFailure(const QString& reason)
{
    AlertRequest request;
    request.message = QStringLiteral("The file could not be written.");
    request.informativeText = reason;
    Alerts::shared().runModal(request);
}

} // namespace SaveDialog
