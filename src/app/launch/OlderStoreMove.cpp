/*
 * Finds the numbered store file in one folder and renames it, with its companions, into another,
 * undoing the finished renames when one fails. run() drives this: two early checks leave the
 * result at Skipped, storeName() picks the file from the names that filesBelow() lists, newName()
 * gives each target name and the Mover does the renaming. The list of finished renames serves both
 * the way back and the reported new paths. failureAlert() only builds text from a failed Result,
 * so it needs the same two folders that run() got.
 */
#include "app/launch/OlderStoreMove.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// OlderStoreMove is no QObject and has no tr() of its own; translations of these texts are looked
// up under the fixed context "OlderStoreMove".
QString tr(const char* text)
{
    return QCoreApplication::translate("OlderStoreMove", text);
}

// Every file below `folder` (subfolders included), shallowest first, then by name.
QList<QFileInfo> filesBelow(const QString& folder)
{
    QList<QFileInfo> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.append(it.fileInfo());
    }
    // All paths begin with the same folder, so counting slashes compares depth:
    // "/old/Horavant2.sqlite" (2) comes before "/old/a/Horavant2.sqlite" (3). run() takes the
    // first match and relies on this order.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const qsizetype da = a.filePath().count(QLatin1Char('/'));
        const qsizetype db = b.filePath().count(QLatin1Char('/'));
        return da != db ? da < db : a.filePath() < b.filePath();
    });
    return files;
}

// Folders count as well as files, and `part` may stand anywhere in the name, so a lone
// "HoravantDB.sqlite-wal" is enough for true. A folder that does not exist has no entries and
// gives false.
bool anyNameContains(const QString& folder, const QString& part)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().contains(part))
            return true;
    }
    return false;
}

// QFile::rename refuses an existing target, so a move cannot overwrite a file in the current
// folder.
bool renameFile(const QString& from, const QString& to, QString* error)
{
    QFile file(from);
    if (file.rename(to))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace

QString OlderStoreMove::storeName(const QStringList& names)
{
    static const QRegularExpression numbered(QStringLiteral("^Horavant([0-9]+)\\.sqlite$"));
    qint64 n = 0;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (!match.hasMatch())
            continue;
        // Digits too large for a qint64 leave `ok` false, and that name is passed over.
        bool ok = false;
        const qint64 value = match.captured(1).toLongLong(&ok);
        if (ok)
            n = std::max(n, value);
    }
    // The numbers are compared as values, not as text: "Horavant2.sqlite" and "Horavant10.sqlite"
    // give 10. The plain name is returned without checking that it is in `names`; run() finds that
    // out when it searches for the file.
    return n > 0 ? QStringLiteral("Horavant%1.sqlite").arg(n) : QStringLiteral("Horavant.sqlite");
}

QString OlderStoreMove::newName(const QString& oldName)
{
    // "Horavant12.sqlite-shm" first becomes "Horavant.sqlite-shm", then "DB" goes in at the dot,
    // index 8. Main file and companions end up with the same base name, which SQLite needs to find
    // the "-wal" file of a database.
    QString name;
    for (const QChar c : oldName)
        if (!c.isDigit())
            name.append(c);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    name.insert(dot < 0 ? name.size() : dot, QStringLiteral("DB"));
    return name;
}

OlderStoreMove::Result OlderStoreMove::run(const QString& currentFolder, const QString& oldFolder,
                                           const Mover& mover)
{
    const Mover move = mover ? mover : Mover(renameFile);
    Result result;
    if (anyNameContains(currentFolder, QStringLiteral("HoravantDB")))
        return result;
    QDir().mkpath(currentFolder); // a failure shows in the moves
    if (QFileInfo::exists(QDir(oldFolder).filePath(kMarkerName)))
        return result;

    const QList<QFileInfo> files = filesBelow(oldFolder);
    QStringList names;
    for (const QFileInfo& file : files)
        names.append(file.fileName());
    const QString store = storeName(names);
    const auto main = std::find_if(files.cbegin(), files.cend(),
                                   [&](const QFileInfo& file) { return file.fileName() == store; });
    if (main == files.cend()) {
        result.outcome = Outcome::NothingFound;
        return result;
    }
    // The main file first: a failure then leaves the new folder as it was.
    QList<QFileInfo> group{*main};
    // The dash keeps the main file itself out of this match, so it is not in the group twice.
    // Companions must share its folder, because a namesake from a subfolder would get the same
    // target name.
    const QString companionPrefix = store + QLatin1Char('-');
    for (const QFileInfo& file : files)
        if (file.absolutePath() == main->absolutePath() && file.fileName().startsWith(companionPrefix))
            group.append(file);

    QList<QPair<QString, QString>> done; // from, to
    for (const QFileInfo& file : group) {
        const QString to = QDir(currentFolder).filePath(newName(file.fileName()));
        QString error;
        if (move(file.filePath(), to, &error)) {
            done.append({file.filePath(), to});
            continue;
        }
        qWarning().noquote() << "There was a problem updating:" << file.filePath() << "->" << to << error;
        result.outcome = Outcome::Failed;
        result.failedItem = file.filePath();
        result.error = error;
        // The newest move is undone first, so the main file returns last. A step back that fails
        // is recorded and the loop goes on, giving the remaining files their chance. When the main
        // file's own move failed, `done` is empty and nothing is undone.
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            QString backError;
            if (!move(it->second, it->first, &backError)) {
                qWarning().noquote() << "Could not move back:" << it->second << "->" << it->first << backError;
                result.notMovedBack.append(it->second);
            }
        }
        return result;
    }
    result.outcome = Outcome::Moved;
    for (const auto& [from, to] : done)
        result.movedTo.append(to);
    // The marker is written whole and synced; without it the next start still finds the
    // moved store in the current folder and moves nothing.
    if (const std::optional<AtomicFile::Error> error =
            AtomicFile::writeFile(QDir(oldFolder).filePath(kMarkerName), QByteArray()))
        qWarning().noquote() << "Could not write the marker of the moved store:" << error->toString();
    return result;
}

AlertRequest OlderStoreMove::failureAlert(const Result& result, const QString& currentFolder,
                                          const QString& oldFolder)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("Your data could not be moved to its new folder.");
    // One arg() call fills all four places, so a folder name that itself contains "%2" is not
    // taken for a placeholder.
    QString text = tr("Horavant keeps its data in the folder\n%1\nbut could not move the data file\n%2\nthere "
                      "from the folder\n%3\n(%4).")
                       .arg(QDir::toNativeSeparators(currentFolder), QFileInfo(result.failedItem).fileName(),
                            QDir::toNativeSeparators(oldFolder), result.error);
    // An empty list means each finished rename was undone; only then may the text say that the
    // data is still in the old folder.
    if (result.notMovedBack.isEmpty()) {
        text += QStringLiteral("\n\n") +
                tr("Nothing was changed: your data is still in the old folder. Make both folders writable, or move "
                   "the data files yourself, then start Horavant again.");
    } else {
        text += QStringLiteral("\n\n") + tr("These files could not be moved back and are in the new folder:\n") +
                result.notMovedBack.join(QLatin1Char('\n'));
    }
    request.informativeText = text;
    request.buttons = {tr("Quit")};
    return request;
}
