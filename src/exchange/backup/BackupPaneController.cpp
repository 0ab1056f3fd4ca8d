/*
 * Holds the copy of the backup settings that the pane displays and turns each user action into a
 * settings write, a changed signal and, where needed, a call on the BackupController. Folder
 * changes read the folder in effect from the settings first, so that a move starts from there and
 * not from the displayed copy. A refused change leaves a notice, which hides the backups' own
 * status text until they next report a change of state.
 */
#include "exchange/backup/BackupPaneController.h"

#include "app/delegate/HVUserDefaults.h"
#include "exchange/backup/BackupController.h"
#include "exchange/backup/FolderOpener.h"
#include "model/records/HVUserDefaults2.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Canonical paths see through symbolic links, but they are empty for a folder that does not exist.
// Unless both exist, the cleaned spellings are compared: "/a/b/" and "/a/./b" both become "/a/b".
bool sameFolder(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

const QList<int> BackupPaneController::kCounts{2, 4, 6, 8, 16, 32};

BackupPaneController::BackupPaneController(BackupController& backups, FolderOpener& opener, QObject* parent)
    : QObject(parent), m_backups(backups), m_opener(opener)
{
    connect(&m_backups, &BackupController::stateChanged, this, [this] {
        m_notice.clear();
        emit changed();
    });
    awakeFromNib();
}

void BackupPaneController::awakeFromNib()
{
    m_enabled = HVUserDefaults2::autoBackupEnabled();
    m_count = int(HVUserDefaults2::autoBackupCount());
    m_folder = currentFolder();
    emit changed();
}

QString BackupPaneController::currentFolder()
{
    HVUserDefaults::FolderFallback fallback;
    const QString folder = HVUserDefaults::getAutoBackupLocation(&fallback);
    // A filled defaultFolder is the sign that the settings fell back to another folder.
    if (!fallback.defaultFolder.isEmpty())
        m_backups.reportFallback(fallback);
    return folder;
}

QString BackupPaneController::statusText() const
{
    return m_notice.isEmpty() ? m_backups.statusText() : m_notice;
}

bool BackupPaneController::statusIsFailure() const
{
    // A notice counts as a failure because setNotice is called only for changes that were refused
    // or could not be saved. A notice that tells of success would show as a failure too.
    return !m_notice.isEmpty() || m_backups.lastFailed();
}

bool BackupPaneController::busy() const
{
    return m_backups.isBusy();
}

void BackupPaneController::setNotice(const QString& notice)
{
    m_notice = notice;
    emit changed();
}

void BackupPaneController::toggleAutomaticBackup(bool on)
{
    m_enabled = on;
    HVUserDefaults2::setAutoBackupEnabled(on);
    emit changed();
    if (on)
        m_backups.backupForce(false, BackupController::Trigger::User);
}

void BackupPaneController::numberOfBackupsChanged(int count)
{
    // Counts that are not offered are dropped before they reach the settings, among them the 0
    // that toInt gives for an item without data.
    if (!kCounts.contains(count))
        return;
    m_count = count;
    HVUserDefaults2::setAutoBackupCount(count);
    emit changed();
}

void BackupPaneController::chooseBackupFolder(const QString& folder)
{
    const QString chosen = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QFileInfo(chosen).isDir()) {
        setNotice(tr("“%1” is not a folder; the backup folder stays “%2”.")
                      .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(m_folder)));
        return;
    }
    // Must be read before the new choice is stored, as afterwards the settings no longer tell
    // where the backups were.
    const QString former = currentFolder();
    if (!HVUserDefaults::setChosenAutoBackupLocation(chosen)) {
        m_folder = former;
        setNotice(tr("The choice of “%1” could not be saved (the settings cannot be written), so the backups stay "
                     "in “%2”.")
                      .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(former)));
        return;
    }
    m_folder = chosen;
    emit changed();
    // The same folder under another spelling, for example through a link, is stored and shown as
    // chosen, but nothing is moved.
    if (!sameFolder(former, chosen))
        m_backups.moveBackups(former, chosen);
}

void BackupPaneController::pathControlClicked()
{
    m_opener.openFolder(m_folder);
}

void BackupPaneController::showInFinder()
{
    // Asks the settings again, whereas a click on the path opens the folder as displayed.
    m_opener.revealFolder(currentFolder());
}

void BackupPaneController::resetToDefaultFolder()
{
    const QString former = currentFolder();
    if (!HVUserDefaults::removeChosenAutoBackupLocation()) {
        setNotice(tr("The default folder could not be chosen (the settings cannot be written), so the backups stay "
                     "in “%1”.")
                      .arg(QDir::toNativeSeparators(former)));
        return;
    }
    // With the choice removed, the same call now gives the default folder, to be compared with the
    // one read before.
    const QString defaultFolder = currentFolder();
    if (sameFolder(former, defaultFolder))
        return;
    m_folder = defaultFolder;
    emit changed();
    m_backups.moveBackups(former, defaultFolder);
}

void BackupPaneController::backupNow()
{
    m_backups.backupForce(true, BackupController::Trigger::User);
}

void BackupPaneController::backupEverything(const QString& path)
{
    if (!path.isEmpty())
        m_backups.backupEverything(path);
}
