// Start at login without widgets: the autostart entry read and written, its Exec argument
// quoted for any path, failures that keep the old entry, a missing launcher refused.
#include "PreferencesTestSupport.h"

#include "platform/testing/ScopedAtomicFileFailure.h"
#include "preferences/settings/StartAtLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives a test its own temporary directory with a launcher file in it. The autostart folder is not
// created here, so the first successful enable has to make it along with the entry.
class StartAtLoginTest : public ::testing::Test
{
protected:
    StartAtLoginTest()
    {
        // The space in "bin dir" makes the Exec argument need quotes, which the enabling test then
        // looks for in the written file.
        launcher = dir.filePath(QStringLiteral("bin dir/horavant-launcher"));
        writeAll(launcher, "#!/bin/sh\n");
        // A file made by writeAll has no execute bit, so the owner's is set here to make it a
        // program that can be started.
        QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    StartAtLogin entry() { return StartAtLogin(dir.filePath(QStringLiteral("config/autostart")), launcher); }

    QTemporaryDir dir;
    QString launcher;
};

TEST(StartAtLoginEntryTest, AnEntryReadsAsOnOnlyWhenTheDesktopWouldStartIt)
{
    struct Case
    {
        const char* what;
        QByteArray contents;
        bool enabled;
    };
    // Hidden=true or the GNOME key set to false turns an entry off, but only inside [Desktop
    // Entry]: the same Hidden=true under [Desktop Action a] is ignored. An Exec line counts only
    // under that group, while Type may be absent. The binary row passes its length because a plain
    // C string would end at the leading zero byte and repeat the empty row.
    const Case cases[] = {
        {"ours", StartAtLogin::desktopEntry(QStringLiteral("/opt/h/horavant-launcher")), true},
        {"minimal", "[Desktop Entry]\nType=Application\nExec=/x\n", true},
        {"hidden", "[Desktop Entry]\nExec=/x\nHidden=true\n", false},
        {"switched off", "[Desktop Entry]\nExec=/x\nX-GNOME-Autostart-enabled=false\n", false},
        {"switched on", "[Desktop Entry]\nExec=/x\nX-GNOME-Autostart-enabled=true\n", true},
        {"keys of another group", "[Desktop Entry]\nExec=/x\n[Desktop Action a]\nHidden=true\n", true},
        {"no group", "Exec=/x\n", false},
        {"no Exec", "[Desktop Entry]\nType=Application\n", false},
        {"empty", "", false},
        {"binary", QByteArray("\x00\xff\xfe[Desktop", 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartAtLogin::readsAsEnabled(c.contents), c.enabled) << c.what;
}

TEST(StartAtLoginEntryTest, TheLaunchersPathIsOneExecArgumentWhateverItHolds)
{
    struct Case
    {
        QString path;
        QString exec;
    };
    // Two layers of escaping add up here. Quoting the argument turns $ into \$, and the string
    // value of a desktop file then doubles that backslash, so $HOME is stored as \\$HOME and one
    // backslash in a path becomes four. A percent sign is doubled because a single one starts a
    // field code, and that alone needs no quotes.
    const Case cases[] = {
        {"/opt/h/horavant-launcher", "/opt/h/horavant-launcher"},
        {"/home/a b/horavant-launcher", "\"/home/a b/horavant-launcher\""},
        {"/x/it's/l", "\"/x/it's/l\""},
        {"/x/\"q\"/l", "\"/x/\\\\\"q\\\\\"/l\""},
        {"/x/$HOME/l", "\"/x/\\\\$HOME/l\""},
        {"/x/back\\slash/l", "\"/x/back\\\\\\\\slash/l\""},
        {"/x/100%/l", "/x/100%%/l"},
        {"/x/a`b`/l", "\"/x/a\\\\`b\\\\`/l\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartAtLogin::execArgument(c.path), c.exec) << c.path.toStdString();
    // The newlines on both sides show that the quoted argument is the whole value of its line.
    EXPECT_TRUE(StartAtLogin::desktopEntry(QStringLiteral("/a b/l")).contains("\nExec=\"/a b/l\"\n"));
}

TEST_F(StartAtLoginTest, EnablingWritesTheEntryAndDisablingRemovesIt)
{
    StartAtLogin login = entry();
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(login.setEnabled(true), std::nullopt);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_TRUE(login.entryPath().endsWith(QStringLiteral("/autostart/org.horavant.Horavant.Launcher.desktop")));
    EXPECT_TRUE(readAll(login.entryPath()).contains("Exec=\"" + launcher.toUtf8() + "\"\n"));
    EXPECT_EQ(login.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(login.entryPath()));
    EXPECT_EQ(login.setEnabled(false), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(StartAtLoginTest, ABrokenEntryReadsAsOffAndIsReplacedByTheNextEnable)
{
    StartAtLogin login = entry();
    // The explicit length keeps the zero byte and the byte after it in the file.
    writeAll(login.entryPath(), QByteArray("garbage\0\x01", 9));
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(login.setEnabled(true), std::nullopt);
    EXPECT_TRUE(login.isEnabled());
}

TEST_F(StartAtLoginTest, AFailedWriteKeepsTheOldEntry)
{
    StartAtLogin login = entry();
    // The old entry is a hidden one, so it reads as off. Had it been on, isEnabled() could not
    // tell a kept entry from a replaced one.
    const QByteArray old = "[Desktop Entry]\nExec=/x\nHidden=true\n";
    writeAll(login.entryPath(), old);
    for (AtomicFile::Step step : {AtomicFile::Step::Open, AtomicFile::Step::Write, AtomicFile::Step::SyncFile,
                                  AtomicFile::Step::Rename}) {
        // The failure lives for one pass of the loop, so the steps are tested one at a time
        // against the same old file.
        ScopedAtomicFileFailure failure(step, 1, ENOSPC);
        const std::optional<QString> error = login.setEnabled(true);
        // An error alone could come from an earlier check, such as the one for the launcher; this
        // shows that the write got as far as the chosen step.
        EXPECT_TRUE(failure.fired());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(readAll(login.entryPath()), old);
        EXPECT_FALSE(login.isEnabled());
    }
}

TEST_F(StartAtLoginTest, EnablingIsRefusedWhileTheLauncherIsMissing)
{
    // Built by hand instead of through entry(), since the fixture's launcher exists and this path
    // must not.
    StartAtLogin login(dir.filePath(QStringLiteral("config/autostart")), dir.filePath(QStringLiteral("nothing")));
    const std::optional<QString> error = login.setEnabled(true);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("missing")));
    EXPECT_FALSE(QFile::exists(login.entryPath()));
}

} // namespace
