// The start-at-login check box: read from the autostart entry, switching it, and after a
// failure the alert and the entry's state shown.
#include "settings/PreferencesTestSupport.h"

#include "platform/testing/ScopedAtomicFileFailure.h"
#include "platform/testing/ScriptedAlerts.h"
#include "preferences/GeneralPane.h"
#include "preferences/HVPreferenceController.h"
#include "preferences/settings/StartAtLogin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The check box of the General pane.
class StartAtLoginBoxTest : public PreferencesFixture
{
protected:
    // Prepares a launcher that exists and can be run, and puts the scripted alerts in place of the
    // shared ones, so a failure is recorded and no dialog waits for an answer.
    StartAtLoginBoxTest()
    {
        launcher = dir.filePath(QStringLiteral("horavant-launcher"));
        writeAll(launcher, "#!/bin/sh\n");
        // setPermissions() replaces the whole set, so read and write are listed together with
        // execute.
        QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Alerts::setShared(&alerts);
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is
    // withdrawn while alerts still exists.
    ~StartAtLoginBoxTest() override { Alerts::setShared(nullptr); }
    // The launcher path is a parameter so that a test can name a file that does not exist.
    std::unique_ptr<HVPreferenceController> make(const QString& launcherPath)
    {
        return std::make_unique<HVPreferenceController>(makeHost(), PreferencePanes{},
                                                        StartAtLogin(autostart(), launcherPath),
                                                        [] { return false; }, [] {});
    }
    QString autostart() const { return dir.filePath(QStringLiteral("autostart")); }
    // The tests write and look up the entry under this name, so it must match the file name
    // StartAtLogin uses.
    QString entryPath() const { return autostart() + QStringLiteral("/org.horavant.Horavant.Launcher.desktop"); }

    QTemporaryDir dir;
    QString launcher;
    ScriptedAlerts alerts;
};

TEST_F(StartAtLoginBoxTest, TheBoxIsReadFromTheEntryAndSwitchesIt)
{
    writeAll(entryPath(), StartAtLogin::desktopEntry(launcher));
    auto c = make(launcher);
    QCheckBox* box = c->generalPane()->startAtLogin();
    EXPECT_TRUE(box->isChecked());
    // click() acts as the user does and emits clicked. setChecked() would change the mark without
    // that signal.
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(QFile::exists(entryPath()));
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(StartAtLogin::readsAsEnabled(readAll(entryPath())));
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(StartAtLoginBoxTest, AFailedEnableAlertsAndTheBoxShowsTheEntrysState)
{
    auto c = make(launcher);
    QCheckBox* box = c->generalPane()->startAtLogin();
    {
        // The injected ENOSPC error applies only inside this block, so it affects the click and
        // nothing that follows.
        ScopedAtomicFileFailure failure(AtomicFile::Step::SyncFile, 1, ENOSPC);
        box->click();
    }
    EXPECT_FALSE(box->isChecked()) << "the box shows the entry, not the click";
    // An assertion, because lastRequest() below needs a recorded alert.
    ASSERT_EQ(alerts.requests().size(), 1);
    const AlertRequest alert = alerts.lastRequest();
    EXPECT_EQ(alert.title, QStringLiteral("Horavant"));
    EXPECT_EQ(alert.message, QStringLiteral("An error occurred"));
    EXPECT_TRUE(alert.informativeText.startsWith(
        QStringLiteral("Couldn't add Helper App to launch at login item list.")));
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("startup applications")));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(alert.detail.isEmpty());
}

TEST_F(StartAtLoginBoxTest, AMissingLauncherIsRefusedWithTheAlert)
{
    // Nothing creates "gone" in the temporary directory, so this launcher path leads nowhere.
    auto c = make(dir.filePath(QStringLiteral("gone")));
    QCheckBox* box = c->generalPane()->startAtLogin();
    box->click();
    EXPECT_FALSE(box->isChecked());
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_TRUE(alerts.lastRequest().detail.contains(QStringLiteral("missing")));
    // The refusal comes without leaving an entry behind.
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST(StartAtLoginAlertTest, DisablingHasItsOwnText)
{
    // Called without a controller or a window. The text is compared whole, so the reason "why"
    // must not appear in it.
    EXPECT_EQ(HVPreferenceController::startAtLoginAlert(false, QStringLiteral("why")).informativeText,
              QStringLiteral("Couldn't remove Helper App from launch at login item list."));
}

} // namespace
