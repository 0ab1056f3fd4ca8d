// The user script: which files are run, what a run receives (two plain arguments, never a
// shell), its order after timer starts and stops, and the alert for every way a run fails.
#include "ScriptingTestSupport.h"
#include "platform/ScopedScheduler.h"

#include "app/scripting/UserScriptHook.h"
#include "platform/QtScheduler.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes an executable script (mode 0700 unless told) and returns its path.
QString writeScript(const QString& path, const QByteArray& body, mode_t mode = 0700)
{
    // QFile::open creates a file but not its parent folders, so the folder must be made first.
    // mkpath also succeeds when the folder is already there, which lets a test write the same
    // script again.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body);
    file.close();
    // The mode is set after the write and with chmod, because the bits of a newly created file are
    // cut by the umask. Tests that ask for 0775 or 0757 get exactly those bits.
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
}

// A file that is missing or cannot be opened gives a null string, which compares equal to an empty
// one. A test that expects log lines therefore fails on its comparison rather than here.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The scripts run as separate processes, so a test learns what a run received only through the log
// file they write. waitForRuns is also true when no run was ever started, so tests pair it with a
// look at the log, the alerts or the finished signal.
class UserScript : public ScriptingFixture
{
public:
    QString scriptPath() const { return UserScriptHook::defaultScriptPath(); }
    QString logPath() const { return dir() + QStringLiteral("/calls.log"); }
    // A script that appends its arguments, one line per run, to the log.
    QString writeLoggingScript()
    {
        // Only %1 is filled in by arg; the %s marks stay for the shell's printf. "$1" and "$2" are
        // quoted so that spaces inside an argument survive. The arguments timerstartedfortiming
        // and x become the line "timerstartedfortiming|x".
        return writeScript(scriptPath(), QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> '%1'\n")
                                             .arg(logPath())
                                             .toUtf8());
    }
    // Waits until the hook has no run going.
    bool waitForRuns(UserScriptHook& hook) { return pumpUntil([&] { return hook.runningCount() == 0; }); }
};

} // namespace

// The files, folders and links are built first, then each path is paired with the one result it
// must give. Most rows differ from a usable script in a single property, so a wrong result points
// at the rule concerned. Giving files to another user needs root.
TEST_F(UserScript, OnlyARegularExecutableFileOfTheUserThatOthersCannotWriteIsRun)
{
    const QString folder = dir() + QStringLiteral("/checks/");
    QDir().mkpath(folder);
    // Mode 0755 lets everybody read and run the file but only the owner write it. Reading and
    // running by others must not count against a script.
    const QString usable = writeScript(folder + QStringLiteral("usable"), "#!/bin/sh\n", 0755);
    const QString link = folder + QStringLiteral("link");
    ASSERT_TRUE(QFile::link(usable, link));
    const QString dangling = folder + QStringLiteral("dangling");
    // The target is never created. The link itself exists, so the expected result is
    // NotRegularFile, while a name with nothing behind it at all gives Missing.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("gone"), dangling));
    const QString otherOwner = writeScript(folder + QStringLiteral("other"), "#!/bin/sh\n", 0755);
    // The mode stays 0755, so the owner is the only difference from the usable script. The
    // assertion ends the test here when the process may not change owners.
    ASSERT_EQ(::chown(QFile::encodeName(otherOwner).constData(), 65534, 65534), 0) << "tests run as root";
    // Folders through which others could replace a script.
    const auto scriptIn = [&](const QString& name, mode_t folderMode) {
        // The script lies two levels down, as in "open/Scripts/script". folderMode goes to Scripts
        // only, so a test can change the folder above it separately. The script's own mode 0700
        // raises no objection.
        const QString path = writeScript(folder + name + QStringLiteral("/Scripts/script"), "#!/bin/sh\n", 0700);
        EXPECT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), folderMode), 0);
        return path;
    };
    const QString inOthersFolder = scriptIn(QStringLiteral("owned"), 0755);
    // The folder changes hands and the script in it does not. With mode 0755 nobody but the
    // folder's owner can write there, yet that owner could swap the script, so the folder alone
    // must cause the refusal.
    ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(inOthersFolder).absolutePath()).constData(), 65534, 65534), 0);
    const QString underOpenFolder = scriptIn(QStringLiteral("open"), 0755);
    // Scripts itself stays at 0755, but whoever may write to its parent can rename Scripts and put
    // another folder in its place. The check therefore has to look further up than the script's
    // own folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + QStringLiteral("open")).constData(), 0777), 0);
    const QString underStickyFolder = scriptIn(QStringLiteral("sticky"), 0700);
    // In a sticky folder an entry can be renamed or removed only by its owner, the folder's owner
    // or root. Others can add names beside Scripts but cannot replace it, so this path stays
    // usable, unlike the row whose own folder is the sticky one.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + QStringLiteral("sticky")).constData(), 01777), 0);
    const QString linkIntoOpenFolder = folder + QStringLiteral("link-into-open");
    // The link lies beside the link to the usable file, which passes. What differs is the folder
    // of the target, so the check must judge the place the link leads to.
    ASSERT_TRUE(QFile::link(scriptIn(QStringLiteral("target"), 0777), linkIntoOpenFolder));
    struct Case
    {
        const char* label;
        QString path;
        UserScriptHook::Check expected;
    };
    // Rows that call writeScript or scriptIn create their files while the list is being built,
    // before the first check. Modes 0775 and 0757 each add one write bit to the usable 0755: 020
    // for the group, 002 for others.
    const QList<Case> cases = {
        {"usable", usable, UserScriptHook::Check::Usable},
        {"a link to a usable file", link, UserScriptHook::Check::Usable},
        {"missing", folder + QStringLiteral("none"), UserScriptHook::Check::Missing},
        {"a folder", folder, UserScriptHook::Check::NotRegularFile},
        {"a dangling link", dangling, UserScriptHook::Check::NotRegularFile},
        {"not executable", writeScript(folder + QStringLiteral("plain"), "#!/bin/sh\n", 0644),
         UserScriptHook::Check::NotExecutable},
        {"another user's", otherOwner, UserScriptHook::Check::NotOwnedByUser},
        {"writable by the group", writeScript(folder + QStringLiteral("group"), "#!/bin/sh\n", 0775),
         UserScriptHook::Check::WritableByOthers},
        {"writable by others", writeScript(folder + QStringLiteral("others"), "#!/bin/sh\n", 0757),
         UserScriptHook::Check::WritableByOthers},
        {"in a folder others may write", scriptIn(QStringLiteral("all"), 0777), UserScriptHook::Check::FolderNotSafe},
        {"in a folder the group may write", scriptIn(QStringLiteral("group-folder"), 0770),
         UserScriptHook::Check::FolderNotSafe},
        {"in a sticky folder others may write", scriptIn(QStringLiteral("sticky-own"), 01777),
         UserScriptHook::Check::FolderNotSafe},
        {"in another user's folder", inOthersFolder, UserScriptHook::Check::FolderNotSafe},
        {"below a folder others may write", underOpenFolder, UserScriptHook::Check::FolderNotSafe},
        {"below a sticky folder others may write", underStickyFolder, UserScriptHook::Check::Usable},
        {"a link to a file in a folder others may write", linkIntoOpenFolder, UserScriptHook::Check::FolderNotSafe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UserScriptHook::check(c.path), c.expected);
        // A hook built on the path must agree with the static check: userScriptFound is true for
        // Usable and false for every other result, so a caller of the hook needs no knowledge of
        // the reasons.
        EXPECT_EQ(UserScriptHook(c.path).userScriptFound(), c.expected == UserScriptHook::Check::Usable);
    }
}

// The log says which folder let others in.
TEST_F(UserScript, AScriptInAFolderOthersMayWriteIsRefusedAndTheLogSaysWhy)
{
    writeLoggingScript();
    const QString scripts = QFileInfo(scriptPath()).absolutePath();
    // The script keeps its mode 0700, so its folder is the only ground for refusing it. This has
    // to come before loadUserScript, which is where the check happens.
    ASSERT_EQ(::chmod(QFile::encodeName(scripts).constData(), 0777), 0);
    const QString line = UserScriptHook::describe(UserScriptHook::Check::FolderNotSafe, scriptPath());
    EXPECT_TRUE(line.contains(scriptPath()) && line.contains(QStringLiteral("through the folder ") + scripts))
        << line.toStdString();

    // Loading and a later command are captured together. The list must hold exactly one line, so
    // the refusal is logged once and the command adds no second warning.
    const QStringList warnings = capturedWarnings([&] {
        application->loadUserScript(scriptPath());
        application->executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("x"));
    });
    EXPECT_FALSE(application->userScriptFound());
    EXPECT_EQ(warnings, QStringList{line});
    EXPECT_EQ(application->userScript()->runningCount(), 0);
    EXPECT_FALSE(QFile::exists(logPath()));
}

// The hook runs 0.2 s after a start and after a stop that keeps its timing, with the lower-
// case event and the uuid; a timing stopped within 10 s is deleted and calls nothing.
TEST_F(UserScript, RunsAfterAStartAndAKeptStopInThatOrder)
{
    // The script has to exist before loadUserScript, because one that appears later is not taken
    // up.
    writeLoggingScript();
    application->loadUserScript(scriptPath());
    ASSERT_TRUE(application->userScriptFound());
    ASSERT_TRUE(delegate->userScriptFound());
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    UserScriptHook& hook = *application->userScript();

    ASSERT_TRUE(application->toggleTask(task));
    // The uuid is read while the timing still runs, since it is looked up among the running
    // timings. Both log lines must carry this same uuid.
    const QString started = task->getRunningTimings().value(0)->uuid();
    // The clock is moved by hand in two halves of 0.1 s. After the first nothing may have started;
    // the second reaches 0.2 s and starts the run. The process itself then needs real time, hence
    // the wait that follows.
    clock().advance(0.1);
    EXPECT_EQ(hook.runningCount(), 0) << "not before 0.2 s";
    clock().advance(0.1);
    ASSERT_TRUE(waitForRuns(hook));
    // 60 s is well past the 10 s limit, so the stop keeps the timing and a second call follows.
    clock().advance(60);
    ASSERT_TRUE(application->toggleTask(task));
    clock().advance(0.2);
    ASSERT_TRUE(waitForRuns(hook));
    // arg fills in both %1 marks with the one uuid. Comparing the whole log shows the order of the
    // two calls and also that there was no third.
    EXPECT_EQ(readFile(logPath()), QStringLiteral("timerstartedfortiming|%1\ntimerstoppedfortiming|%1\n").arg(started));

    // A short run is deleted: a start call, no stop call.
    ASSERT_TRUE(application->toggleTask(task));
    const QString shortOne = task->getRunningTimings().value(0)->uuid();
    // The start call comes due 0.2 s into these 5 s, and the stop still falls inside the 10 s
    // within which a timing is deleted.
    clock().advance(5);
    ASSERT_TRUE(application->toggleTask(task));
    // One second is more than the 0.2 s delay, so a stop call would have been due by now. It would
    // then stand as the last line of the log.
    clock().advance(1);
    ASSERT_TRUE(waitForRuns(hook));
    EXPECT_TRUE(readFile(logPath()).endsWith(QStringLiteral("timerstartedfortiming|%1\n").arg(shortOne)));
    EXPECT_TRUE(alerts.requests().isEmpty());
}

// Whether there is a script is settled when loadUserScript runs and is not asked again by later
// starts or commands. Both routes are tried: the delayed call after toggleTask and a direct
// command.
TEST_F(UserScript, AScriptMissingAtStartIsNeverRunEvenWhenAddedLater)
{
    application->loadUserScript(scriptPath());
    EXPECT_FALSE(application->userScriptFound());
    writeLoggingScript();
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    ASSERT_TRUE(application->toggleTask(task));
    clock().advance(1);
    application->executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("x"));
    // Work already posted to the event loop gets its turn before the test concludes that nothing
    // was started.
    QCoreApplication::processEvents();
    EXPECT_EQ(application->userScript()->runningCount(), 0);
    EXPECT_FALSE(QFile::exists(logPath()));
}

// A script that passed when the hook was built is checked again at each command. Call "a" meets a
// file that others may write, call "b" meets no file, and neither may start a process.
TEST_F(UserScript, AScriptGoneOrUnsafeSinceTheStartRunsNothingAndShowsNothing)
{
    writeLoggingScript();
    UserScriptHook hook(scriptPath());
    ASSERT_TRUE(hook.userScriptFound());
    ASSERT_EQ(::chmod(QFile::encodeName(scriptPath()).constData(), 0777), 0);
    hook.executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("a"));
    ASSERT_TRUE(QFile::remove(scriptPath()));
    hook.executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("b"));
    EXPECT_EQ(hook.runningCount(), 0);
    // Alerts for failed runs are shown from the scheduler, so an empty list proves nothing until
    // the work that is due has been run.
    scheduler().runDue();
    EXPECT_TRUE(alerts.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(logPath()));
}

// The parameter reaches the script as one argument, never read by a shell.
TEST_F(UserScript, TheParameterIsOnePlainArgument)
{
    writeLoggingScript();
    UserScriptHook hook(scriptPath());
    const QString marker = dir() + QStringLiteral("/injected");
    // The text mixes both forms of command substitution, both kinds of quotes, a wildcard and a
    // backslash followed by n. If a shell evaluated it, touch would create the marker file; as a
    // plain argument it must reach the log character for character.
    const QString param = QStringLiteral("$(touch %1); `touch %1` \"quoted\" 'single' * \\n").arg(marker);
    // Called directly, the hook starts the run at once. The 0.2 s delay belongs to the calls made
    // after timer starts and stops, so the clock is not moved here.
    hook.executeScriptForCommand(QStringLiteral("timerStoppedForTiming"), param);
    ASSERT_TRUE(waitForRuns(hook));
    EXPECT_EQ(readFile(logPath()), QStringLiteral("timerstoppedfortiming|") + param + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(marker));
}

// Every failed run shows "AppleScript Error" from the event loop, with the script's error
// output as the detail.
TEST_F(UserScript, FailedRunsShowTheAlertWithTheErrorOutput)
{
    // reason only has to occur in the alert's text, but errorOutput is compared with the whole
    // detail. echo ends its line with a newline and the rows have none, so the detail must come
    // without it.
    struct Case
    {
        const char* label;
        QByteArray body;
        QString reason;
        QString errorOutput;
        double advance; // seconds of the manual clock after the start (the timeout)
    };
    // The script that cannot start is an executable file and passes the check; only launching it
    // fails, as its interpreter does not exist. In the slow one, exec replaces the shell by sleep,
    // so ending the run leaves no child behind that holds the error output open.
    const QList<Case> cases = {
        {"a status other than 0", "#!/bin/sh\necho 'no such task' >&2\nexit 3\n", QStringLiteral("ended with status 3"),
         QStringLiteral("no such task"), 0},
        {"a crash", "#!/bin/sh\necho dying >&2\nkill -SEGV $$\n", QStringLiteral("crashed"), QStringLiteral("dying"), 0},
        {"cannot start", "#!/nonexistent/interpreter\n", QStringLiteral("could not be started"), QString(), 0},
        {"too slow", "#!/bin/sh\necho waiting >&2\nexec sleep 30\n", QStringLiteral("did not finish within 60 seconds"),
         QStringLiteral("waiting"), UserScriptHook::kTimeoutSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        alerts.clear();
        // Each case overwrites the same path. The hook is built after that, because it checks the
        // file on construction.
        writeScript(scriptPath(), c.body);
        UserScriptHook hook(scriptPath());
        // It starts as true so that only a runFinished signal carrying false can satisfy the
        // expectation below; a missing signal fails the test.
        bool succeeded = true;
        QObject::connect(&hook, &UserScriptHook::runFinished, [&](const QStringList&, bool ok) { succeeded = ok; });
        hook.executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("uuid"));
        if (c.advance > 0) {
            ASSERT_TRUE(pumpUntil([&] { return QFile::exists(scriptPath()) && hook.runningCount() == 1; }));
            QThread::msleep(300); // the script is up and has written its line
            // Moving the manual clock by the timeout ends the run, so the test waits neither 60
            // real seconds nor for sleep to return.
            clock().advance(c.advance);
        }
        ASSERT_TRUE(waitForRuns(hook));
        EXPECT_FALSE(succeeded);
        EXPECT_TRUE(alerts.requests().isEmpty()) << "not inside the process's signal";
        scheduler().runDue();
        // An assertion is used because the lines after it read the last request and need one to be
        // there.
        ASSERT_EQ(alerts.requests().size(), 1);
        const AlertRequest alert = alerts.lastRequest();
        EXPECT_EQ(alert.title, QStringLiteral("Horavant"));
        EXPECT_EQ(alert.message, QStringLiteral("AppleScript Error"));
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("Ok")});
        EXPECT_TRUE(alert.informativeText.contains(c.reason)) << alert.informativeText.toStdString();
        EXPECT_EQ(alert.detail, c.errorOutput);
    }
}

// The exit status decides and not the error output: a run that writes to standard error and ends
// with 0 is a success.
TEST_F(UserScript, ASuccessfulRunShowsNothing)
{
    writeScript(scriptPath(), "#!/bin/sh\necho 'fine' >&2\nexit 0\n");
    UserScriptHook hook(scriptPath());
    hook.executeScriptForCommand(QStringLiteral("timerStartedForTiming"), QStringLiteral("uuid"));
    ASSERT_TRUE(waitForRuns(hook));
    scheduler().runDue();
    EXPECT_TRUE(alerts.requests().isEmpty());
}

namespace {
// Alerts that stay up while `whileShown` runs (as the event loop turns under a real one),
// counting how many stand at once.
class WaitingAlerts final : public Alerts
{
public:
    // The callback runs before the count goes down again, so an alert opened from inside it would
    // raise standing to 2 and leave that in mostAtOnce.
    int runModal(const AlertRequest& request) override
    {
        shown << request;
        mostAtOnce = std::max(mostAtOnce, ++standing);
        // The callback is moved out of the member before it is called. Only the first alert runs
        // it; later or nested ones find it empty and return straight away.
        if (whileShown)
            std::exchange(whileShown, {})();
        --standing;
        return 0;
    }
    QList<AlertRequest> shown;
    int standing = 0;
    int mostAtOnce = 0;
    std::function<void()> whileShown;
};
} // namespace

// Runs that fail while an alert is up never put an alert over it: they are told together,
// every reason in one alert, once the first has closed. The real scheduler fires inside the
// alert, as it does under a modal message box.
TEST_F(UserScript, FailuresWhileAnAlertIsUpAreFoldedIntoOneAlertAfterIt)
{
    QtScheduler realTimers;
    ScopedScheduler useRealTimers(realTimers);
    WaitingAlerts waiting;
    // The shared pointer now refers to a local object, so it has to be set back before this
    // function returns.
    Alerts::setShared(&waiting);
    // The script writes its second argument into its error output, so each failure can be told
    // apart by its detail, such as "failed one".
    writeScript(scriptPath(), "#!/bin/sh\necho \"failed $2\" >&2\nexit 1\n");
    UserScriptHook hook(scriptPath());
    // It returns when the process has ended, which is not yet the moment its alert is shown. That
    // lets two failures pile up behind the open alert.
    const auto failRun = [&](const QString& id) {
        hook.executeScriptForCommand(QStringLiteral("timerStartedForTiming"), id);
        EXPECT_TRUE(waitForRuns(hook));
    };
    // This runs inside the first alert. After both failures the predicate that is never true keeps
    // events turning for 300 ms, which gives the real timers their chance to open a second alert
    // too early.
    waiting.whileShown = [&] {
        failRun(QStringLiteral("two"));
        failRun(QStringLiteral("three"));
        pumpUntil([] { return false; }, 300);
    };
    failRun(QStringLiteral("one"));
    EXPECT_TRUE(pumpUntil([&] { return waiting.shown.size() >= 2; }, 10000));
    // Another 300 ms leaves time for a surplus third alert, so the count of two below is a final
    // one.
    pumpUntil([] { return false; }, 300);
    Alerts::setShared(&alerts);

    EXPECT_EQ(waiting.mostAtOnce, 1) << "never an alert over an alert";
    ASSERT_EQ(waiting.shown.size(), 2);
    EXPECT_EQ(waiting.shown[0].detail, QStringLiteral("failed one"));
    const AlertRequest folded = waiting.shown[1];
    EXPECT_EQ(folded.message, QStringLiteral("AppleScript Error"));
    // The first failure was already told in its own alert, so the folded one counts 2 runs and not
    // 3. Their details follow in the order of failure with an empty line between.
    EXPECT_TRUE(folded.informativeText.startsWith(QStringLiteral("2 runs of the user script failed:")))
        << folded.informativeText.toStdString();
    EXPECT_EQ(folded.informativeText.count(QStringLiteral("ended with status 1")), 2);
    EXPECT_EQ(folded.detail, QStringLiteral("failed two\n\nfailed three"));
}
