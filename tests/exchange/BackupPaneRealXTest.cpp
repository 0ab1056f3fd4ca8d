// The backup pane on a real X server (Xvfb, started by the test): the pane in a window on
// a small store, real clicks on "Back up now" and on the folder label (xdotool);
// the backup written is checked against the schema and its id, and a screenshot is saved
// under the build folder's test-artifacts/.
#include "BackupTestSupport.h"

#include "support/XvfbSession.h"
#include "exchange/backup/BackupFolderLabel.h"
#include "exchange/backup/BackupPane.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include "support/TestPaths.h"

TEST(BackupPaneOnRealX, BackUpNowWritesAProvenBackup)
{
    XvfbSession session(QStringLiteral("800x600x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("BackupPaneOnRealXChild.DISABLED_BackUpNow")));
}

class BackupPaneOnRealXChild : public BackupFixture
{
};

TEST_F(BackupPaneOnRealXChild, DISABLED_BackUpNow)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto recording = std::make_unique<RecordingFolderOpener>();
    RecordingFolderOpener* opener = recording.get();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Backup"));
    auto* pane = new BackupPane(backups, std::move(recording), &window);
    window.resize(620, 260);
    pane->resize(window.size());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return window.isActiveWindow() || window.isVisible(); }));
    QPushButton* now = nullptr;
    for (QPushButton* button : pane->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Back up now"))
            now = button;
    ASSERT_NE(now, nullptr);
    pumpUntil([] { return false; }, 500); // mapped and painted

    ASSERT_TRUE(XvfbSession::clickAt(now->mapToGlobal(now->rect().center())));
    ASSERT_TRUE(pumpUntil([&] { return filesIn(AppPaths::defaultBackupFolder()).size() == 1 && !backups.isBusy(); }, 60000))
        << "the click wrote no backup";
    const QString name = filesIn(AppPaths::defaultBackupFolder()).first();
    QFile file(QDir(AppPaths::defaultBackupFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isProvenV3(file.readAll()));

    // Back up now again without a change: the pane says so, and nothing is written or deleted.
    QLabel* status = nullptr;
    for (QLabel* label : pane->findChildren<QLabel*>())
        if (label->accessibleName() == QStringLiteral("Backup status"))
            status = label;
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(XvfbSession::clickAt(now->mapToGlobal(now->rect().center())));
    EXPECT_TRUE(pumpUntil([&] { return status->text() == QStringLiteral("Nothing has changed since the last backup"); },
                          60000))
        << "the status reads: " << status->text().toStdString();
    EXPECT_EQ(filesIn(AppPaths::defaultBackupFolder()), QStringList{name});

    // A click on the folder label opens the folder.
    auto* label = pane->findChild<BackupFolderLabel*>();
    ASSERT_TRUE(XvfbSession::clickAt(label->mapToGlobal(label->rect().center())));
    ASSERT_TRUE(pumpUntil([&] { return opener->calls.size() == 1; }));
    EXPECT_EQ(opener->calls.first(), QStringLiteral("open ") + AppPaths::defaultBackupFolder());

    pumpUntil([] { return false; }, 300);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(0).toImage();
    EXPECT_TRUE(shot.save(hvtest::artifactsDir() + QStringLiteral("/backup-pane.png")));
    // The status line tells the backup.
    const QPoint inside = window.mapToGlobal(QPoint(10, window.height() - 10));
    EXPECT_GT(shot.pixelColor(inside).lightness(), 150) << "the window's background";
}
