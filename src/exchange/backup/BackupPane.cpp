/*
 * Builds the pane's widgets and wires them both ways. A user action goes to the controller,
 * directly or by way of a dialog that supplies a folder or a file path, and the controller's
 * changed signal leads to refresh, which copies its state back into the widgets. The controller's
 * state is the one that counts, so refresh overwrites whatever a widget shows. Each showing of the
 * pane has the settings read again, which ends in the same refresh.
 */
#include "exchange/backup/BackupPane.h"

#include "exchange/backup/BackupFolderLabel.h"
#include "exchange/backup/BackupPaneController.h"
#include "exchange/backup/DesktopFolderOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The opener must not be null, because it is dereferenced to build the controller. m_opener is
// declared before m_controller in the class, so it is already filled when the controller takes its
// reference.
BackupPane::BackupPane(BackupController& backups, std::unique_ptr<FolderOpener> opener, QWidget* parent)
    : QWidget(parent),
      m_opener(std::move(opener)),
      m_controller(new BackupPaneController(backups, *m_opener, this)),
      m_toggle(new QCheckBox(tr("Back up automatically once a day"), this)),
      m_count(new QComboBox(this)),
      m_folder(new BackupFolderLabel(this)),
      m_choose(new QPushButton(tr("Choose…"), this)),
      m_reveal(new QPushButton(tr("Show in File Manager"), this)),
      m_default(new QPushButton(tr("Use Default Folder"), this)),
      m_backupNow(new QPushButton(tr("Back up now"), this)),
      m_backupToFile(new QPushButton(tr("Back up to File…"), this)),
      m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("BackupPane"));
    // Each item carries its count as data, so the handlers work with counts and not with
    // positions: index 3 reads "8 backups" and holds 8.
    for (int count : BackupPaneController::kCounts)
        m_count->addItem(tr("%1 backups").arg(count), count);
    m_count->setAccessibleName(tr("Backups kept"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAccessibleName(tr("Backup status"));

    auto* keep = new QLabel(tr("Backups kept:"), this);
    keep->setBuddy(m_count);
    auto* folderTitle = new QLabel(tr("Backup folder:"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_toggle, 0, 0, 1, 2);
    grid->addWidget(keep, 1, 0, Qt::AlignRight);
    grid->addWidget(m_count, 1, 1, Qt::AlignLeft);
    grid->addWidget(folderTitle, 2, 0, Qt::AlignRight);
    grid->addWidget(m_folder, 2, 1);
    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(m_choose);
    folderButtons->addWidget(m_reveal);
    folderButtons->addWidget(m_default);
    folderButtons->addStretch();
    grid->addLayout(folderButtons, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_backupNow);
    actions->addWidget(m_backupToFile);
    actions->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(actions);
    layout->addWidget(m_status);
    layout->addStretch();

    // clicked and, below, activated are sent for user actions only. The setChecked and
    // setCurrentIndex calls in refresh therefore do not come back as new settings or start a
    // backup.
    connect(m_toggle, &QCheckBox::clicked, m_controller, &BackupPaneController::toggleAutomaticBackup);
    connect(m_count, &QComboBox::activated, this,
            [this](int index) { m_controller->numberOfBackupsChanged(m_count->itemData(index).toInt()); });
    connect(m_folder, &BackupFolderLabel::clicked, m_controller, &BackupPaneController::pathControlClicked);
    connect(m_choose, &QPushButton::clicked, this, &BackupPane::chooseFolder);
    connect(m_reveal, &QPushButton::clicked, m_controller, &BackupPaneController::showInFinder);
    connect(m_default, &QPushButton::clicked, m_controller, &BackupPaneController::resetToDefaultFolder);
    connect(m_backupNow, &QPushButton::clicked, m_controller, &BackupPaneController::backupNow);
    connect(m_backupToFile, &QPushButton::clicked, this, &BackupPane::saveBackupAs);
    connect(m_controller, &BackupPaneController::changed, this, &BackupPane::refresh);
    // The controller sent its first changed from its own constructor, before the connection above
    // existed, so the first fill is done by hand.
    refresh();
}

BackupPane::~BackupPane()
{
    // Left to the parent, the controller would be deleted in the base class destructor, when
    // m_opener is already gone. Deleting it here also takes it off the list of children, so it is
    // not deleted twice.
    delete m_controller; // before the opener it uses
}

std::unique_ptr<QWidget> BackupPane::make(BackupController& backups, QWidget* window)
{
    return std::make_unique<BackupPane>(backups, std::make_unique<DesktopFolderOpener>(), window);
}

QFileDialog* BackupPane::openDialog() const
{
    // The QPointer turns null by itself when the dialog is destroyed.
    return m_dialog.data();
}

void BackupPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->awakeFromNib();
}

void BackupPane::refresh()
{
    m_toggle->setChecked(m_controller->automaticBackups());
    // A stored count that is not offered, such as 5, makes findData return -1, and the box then
    // shows no selection.
    m_count->setCurrentIndex(m_count->findData(m_controller->numberKept()));
    m_folder->setPath(m_controller->folder());
    m_status->setText(m_controller->statusText());
    QPalette palette = m_status->palette();
    // The normal colour comes from the pane's palette, since the label's own may still hold the
    // dark red of an earlier failure.
    palette.setColor(QPalette::WindowText, m_controller->statusIsFailure()
                                               ? QColor(Qt::darkRed)
                                               : this->palette().color(QPalette::WindowText));
    m_status->setPalette(palette);
}

QFileDialog* BackupPane::makeDialog(const QString& title)
{
    // One dialog at a time: an earlier one is closed, and so deleted, before m_dialog is pointed
    // at the new one.
    if (m_dialog)
        m_dialog->close();
    auto* dialog = new QFileDialog(window(), title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_dialog = dialog;
    return dialog;
}

void BackupPane::chooseFolder()
{
    QFileDialog* dialog = makeDialog(tr("Choose the Backup Folder"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, tr("Select"));
    dialog->setDirectory(m_controller->folder());
    connect(dialog, &QFileDialog::fileSelected, m_controller, &BackupPaneController::chooseBackupFolder);
    // open returns at once. The choice arrives later through fileSelected, which a cancelled
    // dialog does not send, so cancelling changes nothing.
    dialog->open();
}

void BackupPane::saveBackupAs()
{
    QFileDialog* dialog = makeDialog(tr("Back up to File"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(tr("XML files (*.xml)"));
    // A name typed without a suffix gets this one: "plan" is saved as "plan.xml".
    dialog->setDefaultSuffix(QStringLiteral("xml"));
    dialog->selectFile(QStringLiteral("Untitled.xml"));
    connect(dialog, &QFileDialog::fileSelected, m_controller, &BackupPaneController::backupEverything);
    dialog->open();
}
