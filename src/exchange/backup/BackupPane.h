// The preferences window's backup pane: the widgets over BackupPaneController. It shows
// the controller's state and hands every action to it; the two dialogs (choosing a folder,
// the manual backup's file) are window-modal on the window the pane is in.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class BackupController;
class BackupFolderLabel;
class BackupPaneController;
class FolderOpener;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;

class BackupPane : public QWidget
{
    Q_OBJECT

public:
    BackupPane(BackupController& backups, std::unique_ptr<FolderOpener> opener, QWidget* parent = nullptr);
    ~BackupPane() override;

    // The pane of the program: the desktop's file manager, put into `window`.
    static std::unique_ptr<QWidget> make(BackupController& backups, QWidget* window);

    BackupPaneController& controller() { return *m_controller; }
    // The open dialog (tests answer it), or nullptr.
    QFileDialog* openDialog() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void chooseFolder();
    void saveBackupAs();
    QFileDialog* makeDialog(const QString& title);

    std::unique_ptr<FolderOpener> m_opener;
    BackupPaneController* m_controller;
    QCheckBox* m_toggle;
    QComboBox* m_count;
    BackupFolderLabel* m_folder;
    QPushButton* m_choose;
    QPushButton* m_reveal;
    QPushButton* m_default;
    QPushButton* m_backupNow;
    QPushButton* m_backupToFile;
    QLabel* m_status;
    QPointer<QFileDialog> m_dialog;
};
