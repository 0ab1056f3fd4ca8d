// The decisions of the preferences window's backup pane, without widgets: what its
// controls show and what each of them does. The pane's widget (BackupPane) asks it and
// calls it; tests drive it directly.
//
// The controls: automatic backups on or off; the number of backups kept (2, 4, 6, 8, 16
// or 32); the backup folder (open it, reveal it, choose another, go back to the default);
// "Back up now"; a manual backup to a file; a status line.
//
//   - Switching on stores the setting and starts an unforced automatic backup (so today's
//     backup is written unless it exists); switching off only stores it.
//   - The number kept is stored; nothing is deleted until the next backup is written.
//   - A chosen folder is stored first (and written to disk); only when that succeeded
//     does the pane show it and the backups move there from the former folder (when it
//     differs). A folder that cannot be stored stays unchosen, and the pane says so.
//   - Going back to the default folder forgets the choice (written to disk first) and,
//     when the folder changes, shows it and moves the backups there.
//   - "Back up now" writes a backup even when one of today exists, then rotates.
// The backups and moves run on the BackupController, which outlives the pane.
//
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class BackupController;
class FolderOpener;

class BackupPaneController : public QObject
{
    Q_OBJECT

public:
    // The counts offered (each item's tag is its count).
    static const QList<int> kCounts;

    BackupPaneController(BackupController& backups, FolderOpener& opener, QObject* parent = nullptr);

    // Fills the state from the settings (when the pane is made and each time it shows).
    void awakeFromNib();

    bool automaticBackups() const { return m_enabled; }
    int numberKept() const { return m_count; }
    // The folder the path control shows.
    QString folder() const { return m_folder; }
    QString statusText() const;
    bool statusIsFailure() const;
    bool busy() const;

    void toggleAutomaticBackup(bool on);
    void numberOfBackupsChanged(int count);
    // The user chose `folder` in the folder dialog.
    void chooseBackupFolder(const QString& folder);
    // The path control was clicked: the folder opens.
    void pathControlClicked();
    // Shows the backup folder selected in the file manager.
    void showInFinder();
    void resetToDefaultFolder();
    void backupNow();
    // The user chose `path` in the save dialog of the manual backup.
    void backupEverything(const QString& path);

signals:
    // Something the pane shows changed.
    void changed();

private:
    // The backup folder now; a fallback is told through the backup controller.
    QString currentFolder();
    void setNotice(const QString& notice);

    BackupController& m_backups;
    FolderOpener& m_opener;
    bool m_enabled = true;
    int m_count = 4;
    QString m_folder;
    QString m_notice; // the pane's own message, until the backups report again
};
