// The backup pane: its decisions driven directly (switching, the number kept, choosing and
// resetting the folder with the moves, opening and revealing, backing up now and to a
// file), then the widget offscreen with real clicks and its two window-modal dialogs.
#include "BackupTestSupport.h"

#include "exchange/backup/BackupFolderLabel.h"
#include "exchange/backup/BackupPane.h"
#include "exchange/backup/BackupPaneController.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// An earlier moment of the day on which the fixture's backups are written: 1488700000 is 07:46:40
// UTC, whereas a new backup gets 1488715200, which is 12:00. The two names therefore never
// collide, and the new one is the later of the day.
const QString kToday = QStringLiteral("Horavant Backup 2017-03-05 (1488700000).xml");

// Drives the controller without any widget. The backups come from the base fixture and run
// asynchronously, so a test calls settle() before it looks at the files that a backup or a move
// leaves behind.
class BackupPaneControllerTest : public BackupFixture
{
public:
    // The content is no real backup. The name alone decides whether the program treats the file as
    // one, which is all that rotating and moving depend on here.
    void place(const QString& folder, const QString& name)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("backup");
    }
    // Declared before the controller, which is constructed with it; members are built in this
    // order and destroyed in reverse, so the opener outlives its user.
    RecordingFolderOpener opener;
    BackupPaneController pane{backups, opener};
};

} // namespace

TEST_F(BackupPaneControllerTest, ItShowsTheSettingsAndStoresEachChange)
{
    EXPECT_TRUE(pane.automaticBackups());
    EXPECT_EQ(pane.numberKept(), 4);
    EXPECT_EQ(pane.folder(), AppPaths::defaultBackupFolder());
    EXPECT_TRUE(QFileInfo(AppPaths::defaultBackupFolder()).isDir()) << "the default folder is made";

    pane.toggleAutomaticBackup(false);
    EXPECT_FALSE(HVUserDefaults2::autoBackupEnabled());
    EXPECT_FALSE(backups.isBusy()) << "switching off starts nothing";
    pane.numberOfBackupsChanged(16);
    EXPECT_EQ(HVUserDefaults2::autoBackupCount(), 16);
    // 5 is not among the offered counts, so the call is ignored and the 16 stored just before
    // remains.
    pane.numberOfBackupsChanged(5);
    EXPECT_EQ(pane.numberKept(), 16) << "only the offered counts";
    EXPECT_EQ(BackupPaneController::kCounts, (QList<int>{2, 4, 6, 8, 16, 32}));
}

TEST_F(BackupPaneControllerTest, SwitchingOnBacksUpUnlessTodaysExistsBackingUpNowAlways)
{
    const QString folder = AppPaths::defaultBackupFolder();
    place(folder, kToday);
    // Switched off first, so that the next call is a real change from off to on, the case that may
    // start a backup.
    pane.toggleAutomaticBackup(false);
    pane.toggleAutomaticBackup(true);
    EXPECT_TRUE(HVUserDefaults2::autoBackupEnabled());
    settle();
    EXPECT_EQ(filesIn(folder), QStringList{kToday}) << "nothing written, nothing deleted";

    pane.numberOfBackupsChanged(2);
    // Both numbers fall on 13 May 2014, so only the second is the last backup of its day. That
    // difference decides which one the rotation below removes.
    for (qint64 seconds : {1400000001, 1400000002})
        place(folder, QStringLiteral("Horavant Backup 2014-05-13 (%1).xml").arg(seconds));
    EXPECT_EQ(filesIn(folder).size(), 3) << "a lower count deletes nothing by itself";
    // Three files are present and two may remain including the new one, so two must go. kToday is
    // no longer the last of its day once the new backup exists, and 1400000001 is followed by
    // 1400000002 on the same day; these two are deleted although kToday has a larger number than
    // 1400000002.
    pane.backupNow();
    settle();
    EXPECT_EQ(filesIn(folder), (QStringList{QStringLiteral("Horavant Backup 2014-05-13 (1400000002).xml"),
                                            QStringLiteral("Horavant Backup 2017-03-05 (1488715200).xml")}))
        << "written although today's existed, then rotated down to two: today's earlier backup goes before the "
           "last backup of an earlier day";
    EXPECT_EQ(pane.statusText(), QStringLiteral("Backed up to “Horavant Backup 2017-03-05 (1488715200).xml”."));
}

// The taken name lies in both folders, so the move meets a file it must not overwrite. The other
// backup is still moved, and the conflict is reported as a failure instead of stopping the rest.
TEST_F(BackupPaneControllerTest, ChoosingAFolderStoresItThenMovesTheBackups)
{
    const QString former = AppPaths::defaultBackupFolder();
    const QString chosen = folder(QStringLiteral("chosen"));
    const QString taken = QStringLiteral("Horavant Backup 2017-03-02 (1488412800).xml");
    place(former, kToday);
    place(former, taken);
    place(former, QStringLiteral("notes.txt"));
    place(chosen, taken);

    // The slash at the end must be removed before the path is stored; otherwise choosing the same
    // folder without it, as done at the end, would look like a change.
    pane.chooseBackupFolder(chosen + QStringLiteral("/"));
    EXPECT_EQ(pane.folder(), chosen);
    EXPECT_EQ(HVUserDefaults::chosenAutoBackupLocation(), chosen);
    // A second UserDefaults reads the file itself, so this sees what was written and not a value
    // held in memory. It runs before settle(), while the move has not yet been waited for.
    EXPECT_EQ(UserDefaults(defaults().filePath()).stringForKey(HVUserDefaults::kAutoBackupLocationData), chosen)
        << "on disk before anything moves";
    settle();
    EXPECT_EQ(filesIn(chosen), (QStringList{taken, kToday}));
    EXPECT_EQ(filesIn(former), (QStringList{taken, QStringLiteral("notes.txt")}))
        << "a taken name and files that are not backups stay";
    EXPECT_TRUE(pane.statusIsFailure());

    // The same folder again moves nothing.
    pane.chooseBackupFolder(chosen);
    // Checked without settle(), because a move that had started would show as busy right after the
    // call.
    EXPECT_FALSE(backups.isBusy());
}

// Storing the choice comes before using it: when the write fails, the former folder stays in force
// and its backups stay where they are. Were the order reversed, the files could end up in a folder
// that the settings do not name.
TEST_F(BackupPaneControllerTest, AFolderThatCannotBeStoredIsNeitherShownNorUsed)
{
    const QString former = AppPaths::defaultBackupFolder();
    place(former, kToday);
    const QString chosen = folder(QStringLiteral("chosen"));
    {
        // The failure holds only inside this block, so the later choice of a missing folder is
        // refused for its own reason and not because the settings cannot be written.
        ScopedAtomicFileFailure failure(AtomicFile::Step::Open, 1, EROFS);
        pane.chooseBackupFolder(chosen);
    }
    EXPECT_EQ(pane.folder(), former);
    EXPECT_FALSE(defaults().hasKey(HVUserDefaults::kAutoBackupLocationData));
    EXPECT_FALSE(backups.isBusy()) << "nothing moves";
    EXPECT_TRUE(pane.statusIsFailure());
    EXPECT_TRUE(pane.statusText().contains(QStringLiteral("could not be saved"))) << pane.statusText().toStdString();
    EXPECT_EQ(filesIn(former), QStringList{kToday});

    // This path was never made. It is refused with a different message, so the user can tell a bad
    // folder from settings that could not be saved.
    pane.chooseBackupFolder(dir() + QStringLiteral("/no folder"));
    EXPECT_EQ(pane.folder(), former);
    EXPECT_TRUE(pane.statusText().contains(QStringLiteral("is not a folder")));
}

TEST_F(BackupPaneControllerTest, BackToTheDefaultFolderMovesOnlyWhenTheFolderChanges)
{
    const QString defaultFolder = AppPaths::defaultBackupFolder();
    pane.resetToDefaultFolder();
    EXPECT_FALSE(backups.isBusy()) << "already the default folder: nothing moves";
    EXPECT_EQ(pane.folder(), defaultFolder);

    const QString chosen = folder(QStringLiteral("chosen"));
    pane.chooseBackupFolder(chosen);
    // The move started by the choice must be over before a file is placed; otherwise the file
    // would appear while the folders are still being worked on.
    settle();
    place(chosen, kToday);
    pane.resetToDefaultFolder();
    EXPECT_EQ(pane.folder(), defaultFolder);
    // Going back removes the key instead of storing the default path, so "no key" is the state
    // that stands for the default folder.
    EXPECT_FALSE(defaults().hasKey(HVUserDefaults::kAutoBackupLocationData));
    settle();
    EXPECT_EQ(filesIn(defaultFolder), QStringList{kToday});
    EXPECT_TRUE(filesIn(chosen).isEmpty());
}

TEST_F(BackupPaneControllerTest, TheFolderOpensAndIsRevealedAndTheManualBackupGoesToTheFileChosen)
{
    pane.pathControlClicked();
    pane.showInFinder();
    EXPECT_EQ(opener.calls, (QStringList{QStringLiteral("open ") + AppPaths::defaultBackupFolder(),
                                         QStringLiteral("reveal ") + AppPaths::defaultBackupFolder()}));
    const QString path = dir() + QStringLiteral("/Untitled.xml");
    // The backup is written in the background, so the file is opened only after settle().
    pane.backupEverything(path);
    settle();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isProvenV3(file.readAll()));
}

namespace {

// The pane as a widget, a child of a real window. Qt's parent deletes the pane with the window,
// and members of this class are destroyed before those of the base, so the backups are still alive
// when the pane goes.
class BackupPaneWidgetTest : public BackupFixture
{
public:
    BackupPaneWidgetTest()
    {
        auto recording = std::make_unique<RecordingFolderOpener>();
        // The raw pointer is taken before ownership moves into the pane; afterwards the unique_ptr
        // is empty. The pointer is valid only as long as the pane keeps its opener.
        opener = recording.get();
        window.resize(640, 300);
        pane = new BackupPane(backups, std::move(recording), &window);
        pane->resize(window.size());
        window.show();
    }
    // Finds a control by the exact text the user sees, so a changed label fails here with its
    // name. The null pointer is returned after the failure is recorded.
    template <class T> T* control(const QString& text)
    {
        for (T* widget : pane->findChildren<T*>())
            if (widget->text() == text)
                return widget;
        ADD_FAILURE() << "no control " << text.toStdString();
        return nullptr;
    }
    // The label is found by its accessible name because its text is what changes during a test.
    QLabel* status() const
    {
        for (QLabel* label : pane->findChildren<QLabel*>())
            if (label->accessibleName() == QStringLiteral("Backup status"))
                return label;
        return nullptr;
    }

    QWidget window;
    BackupPane* pane = nullptr;
    RecordingFolderOpener* opener = nullptr;
};

} // namespace

TEST_F(BackupPaneWidgetTest, TheControlsShowTheSettingsAndClicksReachTheBackups)
{
    auto* toggle = control<QCheckBox>(QStringLiteral("Back up automatically once a day"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    auto* count = pane->findChild<QComboBox*>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->count(), 6);
    // The number is kept as the item's data, apart from its position in the list; findData below
    // relies on the same data.
    EXPECT_EQ(count->currentData().toInt(), 4);
    auto* folderLabel = pane->findChild<BackupFolderLabel*>();
    ASSERT_NE(folderLabel, nullptr);
    EXPECT_EQ(folderLabel->path(), AppPaths::defaultBackupFolder());
    EXPECT_EQ(folderLabel->accessibleName(), QStringLiteral("Backup folder"));

    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2)); // on its box
    EXPECT_FALSE(HVUserDefaults2::autoBackupEnabled());
    count->setCurrentIndex(count->findData(8));
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it by hand to reach the pane.
    emit count->activated(count->currentIndex());
    EXPECT_EQ(HVUserDefaults2::autoBackupCount(), 8);

    QTest::mouseClick(folderLabel, Qt::LeftButton);
    folderLabel->setFocus();
    QTest::keyClick(folderLabel, Qt::Key_Return);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Show in File Manager")), Qt::LeftButton);
    // Three ways lead to the opener: the click on the label, the Return key on the focused label
    // and the button.
    EXPECT_EQ(opener->calls.size(), 3);

    QTest::mouseClick(control<QPushButton>(QStringLiteral("Back up now")), Qt::LeftButton);
    // Read before the event loop has run again, so the pane must set this text during the click
    // itself and not when the backup reports back.
    EXPECT_EQ(status()->text(), QStringLiteral("Backing up…"));
    settle();
    EXPECT_EQ(filesIn(AppPaths::defaultBackupFolder()).size(), 1);
    EXPECT_EQ(status()->text(), QStringLiteral("Backed up to “Horavant Backup 2017-03-05 (1488715200).xml”."));
}

TEST_F(BackupPaneWidgetTest, TheDialogsAreWindowModalOnThePanesWindow)
{
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Choose…")), Qt::LeftButton);
    // The click has already returned while the dialog is open, so the pane shows it without
    // blocking in a nested event loop. That is what lets the test go on and work with the dialog.
    QFileDialog* dialog = pane->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Select"));
    const QString chosen = folder(QStringLiteral("chosen"));
    // Stands for the user's choice: the signal is emitted directly, so the test does not depend on
    // how the dialog lists files.
    emit dialog->fileSelected(chosen);
    dialog->close();
    // The label follows the stored folder at once; the move of the backups is waited for only
    // afterwards.
    EXPECT_EQ(pane->findChild<BackupFolderLabel*>()->path(), chosen);
    settle();

    QTest::mouseClick(control<QPushButton>(QStringLiteral("Back up to File…")), Qt::LeftButton);
    dialog = pane->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("xml"));
    const QString path = dir() + QStringLiteral("/by hand.xml");
    emit dialog->fileSelected(path);
    dialog->close();
    settle();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isProvenV3(file.readAll()));
    // The chosen folder is the automatic one by now and was empty after the move, as no backup had
    // been written before. A file here would mean that the manual backup had gone to both places.
    EXPECT_TRUE(filesIn(chosen).isEmpty()) << "the manual backup goes only where it was asked to";
}
