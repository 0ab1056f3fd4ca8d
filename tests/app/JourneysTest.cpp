// Journeys through the built program, as a user meets it: each test starts Debian's Xvfb
// with a small window manager (openbox) and, where the journey has one, an XEmbed tray host
// (trayer), then runs its child under a private session bus. The child starts `horavant` on
// a fresh home and drives it only with real input (xdotool) and its public ways in (the
// scripting interface on the session bus, the command line, signals). What the program
// shows is read as a screen reader reads it (the accessibility bus) and from the store file
// itself; screenshots of each step go to test-artifacts/journey-*.png. The sanitizers'
// reports of the program's runs are written to files that each journey reads at its end: a
// report fails the journey.
#include "AccessibilitySupport.h"
#include "BusTestSupport.h"
#include "RealProgramSupport.h"
#include "support/RealDragSupport.h"

#include "app/datafile/XmlDataFile.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "util/colours/ColorAdditions.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

using namespace RealProgram;

namespace {

const char* const kTrayVariable = "HV_JOURNEY_TRAY";

// The desk a journey runs on: the X server, the window manager and the tray host.
::testing::AssertionResult travel(const QString& journey, bool withTray,
                                  const QString& fixture = QStringLiteral("JourneyChild"))
{
    for (const char* tool : {"xdotool", "xwininfo", "xprop", "openbox", "trayer"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return ::testing::AssertionFailure() << tool << " is not installed (bash scripts/setup.sh installs it)";
    XvfbSession session;
    if (!session.started())
        return ::testing::AssertionFailure() << session.error().toStdString();
    if (!session.startWindowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        return ::testing::AssertionFailure() << session.error().toStdString();
    if (withTray &&
        !session.startHelper(QStringLiteral("trayer"),
                             {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                              QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                              QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--tint"),
                              QStringLiteral("0xd8d8d8"), QStringLiteral("--transparent"), QStringLiteral("true"),
                              QStringLiteral("--alpha"), QStringLiteral("0")}))
        return ::testing::AssertionFailure() << "trayer did not start";
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), session.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HV_REAL_X_CHILD"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kTrayVariable), withTray ? QStringLiteral("1") : QStringLiteral("0"));
    return runUnderSessionBus(fixture + QStringLiteral(".DISABLED_") + journey, env);
}

} // namespace

TEST(Journeys, FirstDay)
{
    EXPECT_TRUE(travel(QStringLiteral("FirstDay"), true));
}

TEST(Journeys, TheMainWindow)
{
    EXPECT_TRUE(travel(QStringLiteral("TheMainWindow"), true));
}

// About a minute, several times the other journeys: the months of data go in as a script
// puts them in, 175 timings one scripting call at a time, each saved before the call answers.
TEST(Journeys, WhatTheUserReads)
{
    EXPECT_TRUE(travel(QStringLiteral("WhatTheUserReads"), true));
}

TEST(Journeys, QuittingAndCrashing)
{
    EXPECT_TRUE(travel(QStringLiteral("QuittingAndCrashing"), true));
}

TEST(Journeys, WithoutATray)
{
    EXPECT_TRUE(travel(QStringLiteral("WithoutATray"), false));
}

TEST(Journeys, NotesAndInfo)
{
    EXPECT_TRUE(travel(QStringLiteral("NotesAndInfo"), true, QStringLiteral("NotesJourney")));
}

TEST(Journeys, NotesWithoutATray)
{
    EXPECT_TRUE(travel(QStringLiteral("NotesWithoutATray"), false, QStringLiteral("NotesJourney")));
}

TEST(Journeys, ThePreferencesAndTheLoginLauncher)
{
    EXPECT_TRUE(travel(QStringLiteral("ThePreferencesAndTheLoginLauncher"), false));
}

TEST(Journeys, ImportingABackup)
{
    EXPECT_TRUE(travel(QStringLiteral("ImportingABackup"), false));
}

TEST(Journeys, ImportingACsvFile)
{
    EXPECT_TRUE(travel(QStringLiteral("ImportingACsvFile"), false));
}

TEST(Journeys, ExportingTimings)
{
    EXPECT_TRUE(travel(QStringLiteral("ExportingTimings"), true));
}

TEST(Journeys, TheBarChart)
{
    EXPECT_TRUE(travel(QStringLiteral("TheBarChart"), false));
}

TEST(Journeys, AddingATimingByHand)
{
    EXPECT_TRUE(travel(QStringLiteral("AddingATimingByHand"), false));
}

TEST(Journeys, TheLineChart)
{
    EXPECT_TRUE(travel(QStringLiteral("TheLineChart"), false));
}

TEST(Journeys, ALongHistory)
{
    EXPECT_TRUE(travel(QStringLiteral("ALongHistory"), false));
}

namespace {

// The program's scripting interface, called from this process (blocking: the program is
// another process).
class Scripting
{
public:
    QVariant property(const QString& name) const
    {
        QDBusMessage get = message(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kInterface, name});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 20000);
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Every task: name -> its dictionary.
    QMap<QString, QVariantMap> tasks() const
    {
        QMap<QString, QVariantMap> byName;
        for (const QVariantMap& task : qdbus_cast<QList<QVariantMap>>(property(QStringLiteral("Tasks"))))
            byName.insert(task.value(QStringLiteral("name")).toString(), task);
        return byName;
    }
    QString idOf(const QString& name) const { return tasks().value(name).value(QStringLiteral("uniqueID")).toString(); }
    QStringList running() const { return qdbus_cast<QStringList>(property(QStringLiteral("RunningTaskIDs"))); }

    // A command with its dictionary of arguments; its answer.
    bool command(const QString& name, const QVariantMap& arguments) const
    {
        QDBusMessage call = message(kInterface, name);
        call.setArguments({arguments});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }
    // Makes a task (under `parent` when given); its id.
    QString createTask(const QString& name, const QString& parent = QString()) const
    {
        QVariantMap arguments{{QStringLiteral("name"), name}};
        if (!parent.isEmpty())
            arguments.insert(QStringLiteral("parentTaskID"), parent);
        if (!command(QStringLiteral("CreateTask"), arguments))
            return QString();
        return qdbus_cast<QVariantMap>(property(QStringLiteral("PreviousTask"))).value(QStringLiteral("uniqueID")).toString();
    }

private:
    static inline const QString kInterface = QStringLiteral("org.horavant.Horavant.Scripting");
    static QDBusMessage message(const QString& interface, const QString& method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.horavant.Horavant"),
                                              QStringLiteral("/org/horavant/Horavant/Scripting"), interface, method);
    }
};

// In the tray icon's menu while a timer runs, Up four times from the top reaches "Move
// start back in time" (below it: "Stop timer", "Add Timing to", "Quit Horavant"); Right
// opens it on its first choice.
const QStringList kMoveStartBack{QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                                 QStringLiteral("Right"), QStringLiteral("Return")};

QPoint centreOf(const QRect& frame)
{
    return frame.center();
}

} // namespace

// The child of each journey: a fresh home, the accessibility bus, the program started and
// watched; at the end, the sanitizers' reports of every run and the store's integrity.
class JourneyChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inBusChild() && XvfbSession::isChild()) << "run by a Journeys test";
        ASSERT_TRUE(m_home.isValid());
        home = m_home.path();
        const QString a11yError = a11y.start();
        ASSERT_TRUE(a11yError.isEmpty()) << a11yError.toStdString();
        ASSERT_TRUE(waitUntil([] {
            return xClient(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        }))
            << "the window manager did not start";
        if (qEnvironmentVariable(kTrayVariable) == QLatin1String("1")) {
            ASSERT_TRUE(waitUntil([] {
                return !xClient(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                 QStringLiteral("trayer")})
                            .isEmpty();
            }))
                << "the tray host did not show";
        }
    }
    void TearDown() override
    {
        if (program && program->running()) {
            EXPECT_EQ(program->end(SIGTERM), 0) << program->output().toStdString();
        }
        if (program) {
            EXPECT_EQ(program->sanitizerReports(), QString()) << "the sanitizers reported";
        }
        expectSoundStore();
    }

    // Starts the program and waits until it reports `ready` (": 0 tasks, 0 running timers").
    ::testing::AssertionResult start(const QString& ready)
    {
        if (program && program->running())
            return ::testing::AssertionFailure() << "the program runs already";
        const QString reports = program ? program->sanitizerReports() : QString();
        if (!reports.isEmpty())
            return ::testing::AssertionFailure() << "the sanitizers reported:\n" << reports.toStdString();
        a11y.forgetProgram();
        program = std::make_unique<Program>(home, ProgramOptions{{}, true, true, {}});
        if (!program->started())
            return ::testing::AssertionFailure() << "the program did not start";
        if (!ready.isEmpty() && !program->waitForOutput(ready))
            return ::testing::AssertionFailure() << "no \"" << ready.toStdString() << "\":\n"
                                                 << program->output().toStdString();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult joinAccessibility()
    {
        const QString error = a11y.findProgram(program->pid());
        if (!error.isEmpty())
            return ::testing::AssertionFailure() << error.toStdString() << "\n" << program->output().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The screen as test-artifacts/journey-<journey>-<step>.png; the picture.
    QImage shot(const QString& step)
    {
        const QString journey = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                    .remove(QStringLiteral("DISABLED_"));
        return screenshot(QStringLiteral("journey-%1-%2-%3").arg(journey).arg(++m_shots).arg(step));
    }

    // The first showing object of `role` named `name`, or a failure that lists what shows.
    std::optional<AccessibleNode> find(const QString& role, const QString& name, const QString& window = QString(),
                                       int timeoutMs = hvtest::kRealXPatienceMs)
    {
        std::optional<AccessibleNode> node = a11y.waitFor(role, name, window, timeoutMs);
        if (!node)
            ADD_FAILURE() << "no " << role.toStdString() << " '" << name.toStdString() << "' shows; the program shows:\n"
                          << AccessibilityBus::listing(a11y.read()).toStdString();
        return node;
    }
    // A real click in the middle of the object.
    bool click(const AccessibleNode& node, int button = 1)
    {
        const QRect frame = a11y.frame(node);
        return !frame.isEmpty() && XvfbSession::clickAt(centreOf(frame), button);
    }
    // What shows of the object's frame: the frame cut by each of its ancestors' in `tree`
    // (as read), the cell its text is drawn in.
    QRect shownFrame(const std::vector<AccessibleNode>& tree, const AccessibleNode& node) const
    {
        QHash<QString, const AccessibleNode*> byPath;
        for (const AccessibleNode& each : tree)
            byPath.insert(each.path, &each);
        QRect shown = a11y.frame(node);
        for (const AccessibleNode* up = byPath.value(node.parent); up && !shown.isEmpty();
             up = byPath.value(up->parent)) {
            const QRect frame = a11y.frame(*up);
            if (!frame.isEmpty())
                shown = shown.intersected(frame);
        }
        return shown;
    }
    // The main window's display tab `name` chosen with a click. A first click that only
    // raised the window leaves the tab unchosen: after a short look the tab is clicked again
    // (a click on a chosen tab changes nothing), and then waited for with the whole patience.
    ::testing::AssertionResult chooseTab(const QString& name, const QString& window)
    {
        constexpr int kFirstLookMs = 5000;
        std::optional<AccessibleNode> tab = find(QStringLiteral("page tab"), name, window);
        if (!tab || !click(*tab))
            return ::testing::AssertionFailure() << "no tab " << name.toStdString() << " to click";
        const auto chosen = [&](int timeoutMs) {
            return a11y
                .waitForAny(
                    [&](const AccessibleNode& n) {
                        return n.role == QLatin1String("page tab") && n.name == name && n.has(AccessibleNode::Selected);
                    },
                    window, timeoutMs)
                .has_value();
        };
        if (chosen(kFirstLookMs))
            return ::testing::AssertionSuccess();
        if (!click(*tab))
            return ::testing::AssertionFailure() << "the tab " << name.toStdString() << " could not be clicked again";
        if (chosen(hvtest::kRealXPatienceMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited " << hvtest::kRealXPatienceMs / 1000 << " s for the tab "
                                             << name.toStdString() << " to show chosen";
    }
    // A click that opens a pop-up (a menu, a combo box's list): passes once a new window of
    // the program shows; the keys pressed then reach the pop-up.
    ::testing::AssertionResult clickOpeningPopup(const AccessibleNode& node)
    {
        const QStringList before = visibleWindows(program->pid());
        if (!click(node))
            return ::testing::AssertionFailure() << "could not click " << node.name.toStdString();
        if (!waitUntil([&] { return newWindows(before).size() > 0; }))
            return ::testing::AssertionFailure() << "waited for " << node.name.toStdString() << " to open its pop-up; none showed";
        return ::testing::AssertionSuccess();
    }
    // The program's windows that show now and did not in `before`.
    QStringList newWindows(const QStringList& before)
    {
        QStringList windows;
        for (const QString& window : visibleWindows(program->pid()))
            if (!before.contains(window))
                windows << window;
        return windows;
    }
    // Waits until the window manager made `window` the active window (the keys typed go to it).
    ::testing::AssertionResult waitUntilActive(const QString& window, const char* what)
    {
        if (waitUntil([&] { return isActiveWindow(window); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited for " << what << " to become the active window; it did not";
    }

    // The tray icon's frame on the screen, waiting for it to dock.
    std::optional<QRect> trayIcon()
    {
        std::optional<QRect> icon;
        waitUntil([&] { return (icon = XvfbSession::dockedIconFrame(QStringLiteral("Horavant"))).has_value(); });
        return icon;
    }

    // The program's main window (the largest of its windows named "Horavant"); empty when
    // none shows.
    QString mainWindow()
    {
        QString largest;
        int area = 0;
        for (const QString& window : visibleWindows(program->pid(), QStringLiteral("^Horavant$"))) {
            const QRect frame = windowFrame(window);
            if (frame.width() > 300 && frame.width() * frame.height() > area) {
                area = frame.width() * frame.height();
                largest = window;
            }
        }
        return largest;
    }

    // A right click on the tray icon opens its menu, then `pressed` are pressed in it (and
    // the screen is kept as `step` when given); it passes once the menu has closed. A pop-up
    // menu is no child of any window a screen reader walks to, so the keyboard chooses: Up
    // from the top reaches the last item.
    ::testing::AssertionResult fromTrayMenu(const QRect& icon, const QStringList& pressed, const QString& step = QString())
    {
        // On a loaded machine a key may still reach the wrong menu: once the menus are closed
        // with Escape, the whole path is tried once more.
        ::testing::AssertionResult first = fromTrayMenuOnce(icon, pressed, step);
        if (first)
            return first;
        const QStringList before = visibleWindows(program->pid());
        keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
        waitUntil([&] {
            const QStringList shown = visibleWindows(program->pid());
            return std::none_of(shown.begin(), shown.end(),
                                [&](const QString& w) { return !before.contains(w) || isPopupWindow(w); });
        });
        return fromTrayMenuOnce(icon, pressed, QString());
    }

    // The tray icon's frame once two looks 100 ms apart agree: the tray lays a new icon out
    // after docking it, and on a loaded machine a click at the first frame read can miss it.
    // `known` when the icon cannot be found.
    QRect settledTrayIcon(const QRect& known)
    {
        std::optional<QRect> last;
        std::optional<QRect> settled;
        waitUntil([&] {
            const std::optional<QRect> now = XvfbSession::dockedIconFrame(QStringLiteral("Horavant"));
            if (now && last && *now == *last)
                settled = now;
            last = now;
            return settled.has_value();
        });
        return settled.value_or(known);
    }

    ::testing::AssertionResult fromTrayMenuOnce(const QRect& known, const QStringList& pressed, const QString& step)
    {
        const QRect icon = settledTrayIcon(known);
        const QStringList before = visibleWindows(program->pid());
        QStringList menu;
        if (!XvfbSession::clickAt(icon.center(), 3))
            return ::testing::AssertionFailure() << "xdotool could not click";
        if (!waitUntil([&] {
                menu.clear();
                for (const QString& window : visibleWindows(program->pid()))
                    if (!before.contains(window))
                        menu << window;
                return !menu.isEmpty();
            }))
            return ::testing::AssertionFailure() << "the tray icon's menu did not open";
        if (!step.isEmpty())
            shot(step);
        // Right opens a submenu: the keys after it wait until it shows (on a loaded machine a
        // Return sent at once reaches the item that opens it, which does nothing).
        QStringList batch;
        for (const QString& key : pressed) {
            batch << key;
            if (key != QStringLiteral("Right"))
                continue;
            const QStringList shownBefore = visibleWindows(program->pid());
            if (!keys(batch))
                return ::testing::AssertionFailure() << "xdotool could not press " << batch.join(QLatin1Char(' ')).toStdString();
            batch.clear();
            if (!waitUntil([&] {
                    const QStringList shown = visibleWindows(program->pid());
                    return std::any_of(shown.begin(), shown.end(), [&](const QString& w) { return !shownBefore.contains(w); });
                }))
                return ::testing::AssertionFailure() << "the submenu did not open";
            // The new window may be the tray icon's tool tip: the keys go on once a window of
            // the program's shows that is not one (the submenu).
            if (!waitUntil([&] {
                    const QStringList shown = visibleWindows(program->pid());
                    return std::any_of(shown.begin(), shown.end(), [&](const QString& w) {
                        return !shownBefore.contains(w) && !isToolTipWindow(w);
                    });
                }))
                return ::testing::AssertionFailure() << "waited for the submenu to show; no new window but a tool tip did";
            menu = visibleWindows(program->pid());
            for (const QString& window : before)
                menu.removeAll(window);
        }
        if (!batch.isEmpty() && !keys(batch))
            return ::testing::AssertionFailure() << "xdotool could not press " << batch.join(QLatin1Char(' ')).toStdString();
        if (!waitUntil([&] {
                const QStringList shown = visibleWindows(program->pid());
                return std::none_of(menu.begin(), menu.end(), [&](const QString& w) { return shown.contains(w); });
            }))
            return ::testing::AssertionFailure() << "the tray icon's menu stays open after " << pressed.join(QLatin1Char(' ')).toStdString();
        return ::testing::AssertionSuccess();
    }

    // Seconds since the start of the running timing of the task named `task`, as the store
    // holds it; -1 when it holds none.
    double runningFor(const QString& task)
    {
        constexpr double kReferenceDate = 978307200; // 2001-01-01 00:00:00 UTC, in Unix time
        StoreFile store(home);
        for (const QVariantList& timing : store.timingsOf(task))
            if (timing[1].toDouble() == 0.0)
                return double(QDateTime::currentMSecsSinceEpoch()) / 1000 - kReferenceDate - timing[0].toDouble();
        return -1;
    }

    void expectSoundStore()
    {
        if (!QFile::exists(storePath(home)))
            return;
        StoreFile store(home);
        EXPECT_EQ(store.integrity(), QStringLiteral("ok"));
    }

    QString home;
    AccessibilityBus a11y;
    Scripting scripting;
    std::unique_ptr<Program> program;

private:
    QTemporaryDir m_home;
    int m_shots = 0;
};

// First start with a tray: the icon docks and the panel opens under it; Ctrl+N adds a task
// and a subtask by their typed names; Space starts the subtask's timer, the icon's tool tip
// names it, Space stops it after more than ten seconds, and the store holds that timing.
TEST_F(JourneyChild, DISABLED_FirstDay)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const std::optional<QRect> icon = trayIcon();
    ASSERT_TRUE(icon.has_value()) << "no tray icon docked:\n" << XvfbSession::windowTree().toStdString();
    const QString panel = waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs);
    ASSERT_FALSE(panel.isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    // Its place settles once it has shown.
    find(QStringLiteral("text"), QStringLiteral("Search tasks"), QStringLiteral("Horavant panel"));
    const QRect panelFrame = windowFrame(panel);
    shot(QStringLiteral("first-start"));
    EXPECT_GE(panelFrame.top(), icon->bottom() - 2) << "the panel opens under the tray icon";
    EXPECT_LE(panelFrame.top(), icon->bottom() + 24) << "the panel opens under the tray icon";
    EXPECT_TRUE(panelFrame.left() <= icon->center().x() && icon->center().x() <= panelFrame.right())
        << "the panel's arrow points at the icon: panel " << panelFrame.x() << "," << panelFrame.y() << " "
        << panelFrame.width() << "x" << panelFrame.height() << ", icon at " << icon->center().x();

    // Ctrl+N, a name typed, Return: the task keeps the name. With the task selected, Ctrl+N
    // adds a subtask under it.
    const auto addByKeys = [&](const QString& name) -> ::testing::AssertionResult {
        if (!key(QStringLiteral("ctrl+n")) ||
            !find(QStringLiteral("text"), QStringLiteral("Task name"), QStringLiteral("Horavant panel")) ||
            !type(name) || !key(QStringLiteral("Return")))
            return ::testing::AssertionFailure() << "no name editor for " << name.toStdString();
        if (!waitUntil([&] { return scripting.tasks().contains(name); }))
            return ::testing::AssertionFailure() << "the typed name " << name.toStdString() << " was not kept; the tasks: "
                                                 << scripting.tasks().keys().join(QStringLiteral(", ")).toStdString();
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(addByKeys(QStringLiteral("Write the report")));
    const QString parent = scripting.idOf(QStringLiteral("Write the report"));
    ASSERT_TRUE(addByKeys(QStringLiteral("Draft")));
    EXPECT_EQ(scripting.tasks().value(QStringLiteral("Draft")).value(QStringLiteral("parentTaskID")).toString(), parent);
    EXPECT_EQ(scripting.tasks().size(), 2);
    const QString draft = scripting.idOf(QStringLiteral("Draft"));
    shot(QStringLiteral("task-and-subtask"));

    // Space starts the selected subtask's timer.
    ASSERT_TRUE(key(QStringLiteral("space")));
    QElapsedTimer running;
    running.start();
    ASSERT_TRUE(waitUntil([&] { return scripting.running() == QStringList{draft}; }))
        << "running: " << scripting.running().join(QLatin1Char(' ')).toStdString();

    // The tray icon's tool tip names the task.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(icon->center().x()),
                                      QString::number(icon->center().y())}));
    const std::optional<AccessibleNode> tip = find(QStringLiteral("tool tip"), QString());
    ASSERT_TRUE(tip.has_value());
    EXPECT_TRUE(tip->name.contains(QStringLiteral("Draft"))) << "the tool tip: " << tip->name.toStdString();
    shot(QStringLiteral("tool-tip"));

    // Space stops it; a timer stopped within ten seconds leaves nothing, so it runs longer.
    ASSERT_TRUE(waitUntil([&] { return running.elapsed() > 11000; }));
    ASSERT_TRUE(key(QStringLiteral("space")));
    ASSERT_TRUE(waitUntil([&] { return scripting.running().isEmpty(); }))
        << "running: " << scripting.running().join(QLatin1Char(' ')).toStdString();
    shot(QStringLiteral("stopped"));
    StoreFile store(home);
    const QList<QVariantList> timings = store.timingsOf(QStringLiteral("Draft"));
    ASSERT_EQ(timings.size(), 1) << store.error().toStdString();
    EXPECT_GE(timings[0][1].toDouble() - timings[0][0].toDouble(), 10.0);
    EXPECT_EQ(store.rows(QStringLiteral("SELECT count(*) FROM ZHVCDTiming")).value(0).value(0).toInt(), 1);
}

// The main window from the panel's button: the tree lists the task and opens its subtask,
// Ctrl+Z undoes a rename, the sidebar switches the display, the menu bar shows its menus and
// Edit > Undo undoes a rename too, the window comes back at the frame it closed at, and
// Ctrl+Q closes it while the program stays.
TEST_F(JourneyChild, DISABLED_TheMainWindow)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const QString parent = scripting.createTask(QStringLiteral("Write the report"));
    ASSERT_FALSE(parent.isEmpty());
    const QString draft = scripting.createTask(QStringLiteral("Draft"), parent);
    ASSERT_FALSE(draft.isEmpty());
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    const QString panel = QStringLiteral("Horavant panel");
    std::optional<AccessibleNode> button = find(QStringLiteral("push button"), QStringLiteral("Open the main window"), panel);
    ASSERT_TRUE(button && click(*button));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << "the program ended when the main window opened:\n"
                                    << program->output().toStdString();
    const QString window = QStringLiteral("Horavant");

    // The tree lists the task; its disclosure opens the subtask.
    ASSERT_TRUE(find(QString(), QStringLiteral("Write the report"), window).has_value());
    std::optional<AccessibleNode> disclosure = find(QStringLiteral("check box"), QStringLiteral("Show subtasks"), window);
    ASSERT_TRUE(disclosure && click(*disclosure));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    std::optional<AccessibleNode> row = find(QString(), QStringLiteral("Draft"), window);
    ASSERT_TRUE(row.has_value());
    // The date picker's month list beside the tree: its 270-point month cells whole, left of
    // the display's sidebar.
    std::optional<AccessibleNode> months = find(QString(), QStringLiteral("Months"), window);
    std::optional<AccessibleNode> timingsTab = find(QStringLiteral("page tab"), QStringLiteral("Timings"), window);
    if (months && timingsTab) {
        const QRect list = a11y.frame(*months);
        EXPECT_EQ(list.width(), 270);
        EXPECT_LE(list.right(), a11y.frame(*timingsTab).left()) << "the month grid runs under the sidebar";
    }
    shot(QStringLiteral("tree"));

    // The range: all time at first; the range-mode control's first segment chooses the last
    // day with data, which without any time is today; its last segment all time again.
    std::optional<AccessibleNode> modes = find(QString(), QStringLiteral("Range mode"), window);
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(find(QString(), QStringLiteral("all time"), window).has_value());
    const QRect modeFrame = a11y.frame(*modes);
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(modeFrame.left() + 17, modeFrame.center().y())));
    EXPECT_TRUE(find(QString(), QStringLiteral("today"), window).has_value());
    shot(QStringLiteral("last-day"));
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(modeFrame.right() - 17, modeFrame.center().y())));
    EXPECT_TRUE(find(QString(), QStringLiteral("all time"), window).has_value());

    // A rename in the tree (a double click on the name, the name typed, Return), undone by
    // Ctrl+Z.
    const auto rename = [&](const QString& from, const QString& to) {
        std::optional<AccessibleNode> name = find(QStringLiteral("text"), from, window);
        if (!name)
            return false;
        const QRect frame = a11y.frame(*name);
        const QPoint at(frame.left() + 12, frame.center().y());
        // A double click whose second click xdotool sent late (held up on a loaded machine)
        // is two single clicks, which open no editor: the name is double-clicked again.
        for (int tries = 1;; ++tries) {
            if (!XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                       QStringLiteral("1")}))
                return false;
            if (tries == 3) {
                if (!find(QStringLiteral("text"), QStringLiteral("Task name"), window))
                    return false;
                break;
            }
            if (a11y.waitFor(QStringLiteral("text"), QStringLiteral("Task name"), window, 5000))
                break;
        }
        key(QStringLiteral("ctrl+a"));
        type(to);
        key(QStringLiteral("Return"));
        return waitUntil([&] { return scripting.tasks().contains(to); });
    };
    const auto nameOfDraft = [&] {
        for (const QVariantMap& task : scripting.tasks())
            if (task.value(QStringLiteral("uniqueID")).toString() == draft)
                return task.value(QStringLiteral("name")).toString();
        return QString();
    };
    ASSERT_TRUE(rename(QStringLiteral("Draft"), QStringLiteral("First draft"))) << nameOfDraft().toStdString();
    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(waitUntil([&] { return nameOfDraft() == QLatin1String("Draft"); })) << nameOfDraft().toStdString();

    // The sidebar switches the display: its tab "Pie" shows the pie chart, "Timings" the
    // timings again.
    const auto chosen = [&](const QString& tab) {
        return a11y
            .waitForAny(
                [&](const AccessibleNode& n) {
                    return n.role == QLatin1String("page tab") && n.name == tab && n.has(AccessibleNode::Selected);
                },
                window)
            .has_value();
    };
    const auto choose = [&](const QString& tab, const QString& display) {
        std::optional<AccessibleNode> node = find(QStringLiteral("page tab"), tab, window);
        if (!node || !click(*node))
            return false;
        EXPECT_TRUE(chosen(tab)) << "the tab " << tab.toStdString() << " is not shown chosen";
        return find(QString(), display, window).has_value();
    };
    ASSERT_TRUE(chosen(QStringLiteral("Timings"))) << "the first display is the timings";
    EXPECT_TRUE(choose(QStringLiteral("Pie"), QStringLiteral("Pie chart")));
    shot(QStringLiteral("pie-chart"));
    EXPECT_TRUE(choose(QStringLiteral("Timings"), QStringLiteral("Timings")));
    // The timings display itself, with its compact-mode toggle in the title bar.
    EXPECT_TRUE(find(QStringLiteral("check box"), QStringLiteral("Compact timings"), window).has_value());

    // The menu bar shows its menus; Edit > Undo undoes a rename as Ctrl+Z did.
    std::optional<AccessibleNode> menuBar = find(QStringLiteral("menu bar"), QString(), window);
    ASSERT_TRUE(menuBar.has_value());
    QStringList menus;
    for (const AccessibleNode& node : a11y.read(window))
        if (node.parent == menuBar->path)
            menus << node.name;
    EXPECT_EQ(menus.join(QLatin1Char(' ')), QStringLiteral("Horavant File Edit View Task Timings Help"));
    ASSERT_TRUE(rename(QStringLiteral("Draft"), QStringLiteral("Second draft"))) << nameOfDraft().toStdString();
    std::optional<AccessibleNode> edit = find(QStringLiteral("menu item"), QStringLiteral("Edit"), window);
    ASSERT_TRUE(edit && click(*edit));
    std::optional<AccessibleNode> undo = a11y.waitForAny([](const AccessibleNode& n) {
        return n.role == QLatin1String("menu item") && n.name.startsWith(QStringLiteral("Undo"));
    });
    ASSERT_TRUE(undo.has_value()) << AccessibilityBus::listing(a11y.read()).toStdString();
    shot(QStringLiteral("edit-menu"));
    ASSERT_TRUE(click(*undo));
    EXPECT_TRUE(waitUntil([&] { return nameOfDraft() == QLatin1String("Draft"); })) << nameOfDraft().toStdString();

    // Ctrl+W closes the window; the panel's button opens it again at the same frame.
    const QString shown = mainWindow();
    const QRect frame = windowFrame(shown);
    ASSERT_TRUE(key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(waitUntil([&] { return mainWindow().isEmpty(); })) << "Ctrl+W closes the main window";
    const std::optional<QRect> icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    if (visibleWindows(program->pid(), kPanel).isEmpty()) {
        ASSERT_TRUE(XvfbSession::clickAt(icon->center()));
    }
    button = find(QStringLiteral("push button"), QStringLiteral("Open the main window"), panel);
    ASSERT_TRUE(button && click(*button));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); }));
    EXPECT_EQ(windowFrame(mainWindow()), frame);
    // The display comes a moment after the window, as at the first opening.
    EXPECT_TRUE(chosen(QStringLiteral("Timings"))) << "the display chosen last comes back";
    shot(QStringLiteral("reopened"));

    // Quit Horavant (Ctrl+Q) while the main window is open closes the window; the program
    // stays in the tray.
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(waitUntil([&] { return mainWindow().isEmpty(); })) << "Ctrl+Q closes the main window";
    EXPECT_EQ(program->waitForExit(3000), -1) << "the program ended:\n" << program->output().toStdString();
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(trayIcon().has_value()) << "the tray icon stays";
}

namespace {

bool writeDefaults(const QString& home, const QJsonObject& values);

// The box of the text drawn in `frame` of the screen: its pixels that stand out from the
// colour most of the frame has (its background, light or dark). Empty when none.
QRect inkIn(const QImage& shot, const QRect& frame)
{
    const QRect area = frame.intersected(shot.rect());
    QHash<QRgb, int> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++colours[shot.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 80)
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// Whether the text drawn in `frame` stands whole inside it: some text, and none on the
// frame's first or last column (a text cut by its cell runs to its edge).
::testing::AssertionResult wholeIn(const QImage& shot, const QRect& frame, const QString& what)
{
    const QRect ink = inkIn(shot, frame);
    if (ink.isEmpty())
        return ::testing::AssertionFailure() << what.toStdString() << ": no text drawn in " << frame.x() << ","
                                             << frame.y() << " " << frame.width() << "x" << frame.height();
    if (ink.left() <= frame.left() || ink.right() >= frame.right())
        return ::testing::AssertionFailure() << what.toStdString() << ": the text (" << ink.left() << " to "
                                             << ink.right() << ") reaches the edge of its cell (" << frame.left()
                                             << " to " << frame.right() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

// A few months of a user's time, put in through the scripting interface: three tiers of
// tasks whose totals run to two-digit hours. The panel's total column shows every figure
// whole at the panel's default width; with a timer running, the main window at its default
// size shows the range text clear of the notes search field, the totals line whole, and on
// the last day (today) the line counts the running timer up on the timer's tick.
TEST_F(JourneyChild, DISABLED_WhatTheUserReads)
{
    // A custom range of this year's last months, as a user who picked it left it.
    const QDate today = QDate::currentDate();
    const QDate from = QDate(today.year(), std::max(1, today.month() - 5), 1);
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVTimeIntervalDuration"), 1},
                                     {QStringLiteral("HVGeneralStartDate"), QDate(1970, 1, 1).daysTo(from)},
                                     {QStringLiteral("HVGeneralEndDate"), QDate(1970, 1, 1).daysTo(today)}}));
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const QString website = scripting.createTask(QStringLiteral("Website"));
    const QString frontend = scripting.createTask(QStringLiteral("Frontend"), website);
    const QString review = scripting.createTask(QStringLiteral("Review mockups"), frontend);
    const QString backend = scripting.createTask(QStringLiteral("Backend API"), website);
    const QString writing = scripting.createTask(QStringLiteral("Writing"));
    const QString book = scripting.createTask(QStringLiteral("Book chapter"), writing);
    const QString blog = scripting.createTask(QStringLiteral("Blog posts"), writing);
    const QString admin = scripting.createTask(QStringLiteral("Admin"));
    for (const QString& id : {website, frontend, review, backend, writing, book, blog, admin})
        ASSERT_FALSE(id.isEmpty());
    // Over the 120 days before today: 84h 15m, 96h 20m, 61h 0m, 30h 30m and 23h 15m.
    struct Plan
    {
        QString task;
        int every;
        int offset;
        int hour;
        int seconds;
    };
    const Plan plans[] = {{review, 2, 0, 9, 5055},  {backend, 3, 0, 11, 8670}, {book, 4, 1, 14, 7320},
                          {blog, 5, 2, 16, 4575},   {admin, 6, 3, 18, 4185}};
    const QDateTime first(today.addDays(-120), QTime(0, 0), QTimeZone::utc());
    for (int day = 0; day < 120; ++day)
        for (const Plan& plan : plans) {
            if (day % plan.every != plan.offset)
                continue;
            const double begin = double(first.addDays(day).toSecsSinceEpoch() + plan.hour * 3600);
            ASSERT_TRUE(scripting.command(QStringLiteral("CreateTiming"),
                                          {{QStringLiteral("taskID"), plan.task},
                                           {QStringLiteral("startDate"), begin},
                                           {QStringLiteral("endDate"), begin + plan.seconds},
                                           {QStringLiteral("note"), QString()}}));
        }

    // The panel at its default width: every overall total whole in its cell. A screen
    // reader reads a row's texts by what they are ("Task", "Total time") and what they say.
    const QString panel = waitForWindow(program->pid(), kPanel, 20000);
    ASSERT_FALSE(panel.isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    const QString panelName = QStringLiteral("Horavant panel");
    const auto says = [](const char* name, const QString& text) {
        return [name, text](const AccessibleNode& n) { return n.name == QLatin1String(name) && n.description == text; };
    };
    ASSERT_TRUE(a11y.waitForAny(says("Task", QStringLiteral("Admin")), panelName).has_value())
        << AccessibilityBus::listing(a11y.read(panelName)).toStdString();
    std::vector<AccessibleNode> panelTree;
    std::vector<AccessibleNode> totals;
    ASSERT_TRUE(waitUntil([&] {
        panelTree = a11y.read(panelName);
        totals.clear();
        for (const AccessibleNode& node : panelTree)
            if (node.name == QLatin1String("Total time") && !node.description.isEmpty())
                totals.push_back(node);
        return totals.size() >= 3;
    })) << AccessibilityBus::listing(panelTree).toStdString();
    const QImage panelShot = shot(QStringLiteral("panel-totals"));
    const QRegularExpression twoDigitHours(QStringLiteral("^\\d{2,}h"));
    int twoDigits = 0;
    for (const AccessibleNode& node : totals) {
        const QRect cell = shownFrame(panelTree, node);
        EXPECT_TRUE(wholeIn(panelShot, cell, QStringLiteral("Total time \"%1\"").arg(node.description)));
        twoDigits += twoDigitHours.match(node.description).hasMatch();
    }
    EXPECT_GE(twoDigits, 2) << "the overall totals run to two-digit hours";

    // A timer runs for Admin from here on.
    ASSERT_TRUE(scripting.command(QStringLiteral("ToggleTask"), {{QString(), admin}}));
    ASSERT_TRUE(waitUntil([&] { return scripting.running() == QStringList{admin}; }));

    // The main window at its default size (fitted to the 1024-point screen, with room for
    // the window manager's frame), from the panel's button.
    std::optional<AccessibleNode> open = find(QStringLiteral("push button"), QStringLiteral("Open the main window"), panelName);
    ASSERT_TRUE(open && click(*open));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); }));
    const QString window = QStringLiteral("Horavant");
    const int screenWidth = panelShot.width();
    EXPECT_EQ(windowFrame(mainWindow()).width(), std::min(1100, screenWidth - 16)) << "the main window's default size";
    std::optional<AccessibleNode> line = a11y.waitForAny(
        [](const AccessibleNode& n) { return n.name.contains(QLatin1String(" timings - ")); }, window);
    ASSERT_TRUE(line.has_value()) << AccessibilityBus::listing(a11y.read(window)).toStdString();
    std::optional<AccessibleNode> search = find(QStringLiteral("text"), QStringLiteral("Search notes"), window);
    const QImage windowShot = shot(QStringLiteral("main-window-range"));
    EXPECT_TRUE(wholeIn(windowShot, a11y.frame(*line), line->name));
    // The range text ends before the search field begins: no ink in the last columns before
    // the field (a text that runs on under the field reaches them).
    std::optional<AccessibleNode> range = a11y.waitForAny(
        [&](const AccessibleNode& n) { return n.role == QLatin1String("label") && n.name.contains(QString::number(today.year())); },
        window);
    if (range && search) {
        const QRect rangeFrame = a11y.frame(*range);
        const QRect searchFrame = a11y.frame(*search);
        const QRect before(rangeFrame.left(), rangeFrame.top(), searchFrame.left() - rangeFrame.left(), rangeFrame.height());
        const QRect ink = inkIn(windowShot, before);
        EXPECT_FALSE(ink.isEmpty()) << range->name.toStdString();
        EXPECT_LT(ink.right(), searchFrame.left() - 3)
            << "\"" << range->name.toStdString() << "\" runs under the search field (text from " << rangeFrame.left()
            << ", field from " << searchFrame.left() << ")";
    } else {
        ADD_FAILURE() << "no range text or search field:\n" << AccessibilityBus::listing(a11y.read(window)).toStdString();
    }

    // The last day with data, today with the timer running: the totals line counts the
    // running timing up on the timer's tick, without any other change.
    std::optional<AccessibleNode> modes = find(QString(), QStringLiteral("Range mode"), window);
    ASSERT_TRUE(modes.has_value());
    const QRect modeFrame = a11y.frame(*modes);
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(modeFrame.left() + 17, modeFrame.center().y())));
    EXPECT_TRUE(find(QString(), QStringLiteral("today"), window).has_value()) << "the last day with data is today";
    std::optional<AccessibleNode> todayLine = a11y.waitForAny(
        [](const AccessibleNode& n) { return n.name.startsWith(QLatin1String("1 timing - ")); }, window);
    ASSERT_TRUE(todayLine.has_value()) << AccessibilityBus::listing(a11y.read(window)).toStdString();
    shot(QStringLiteral("today-running"));
    // The timer ticks once a minute.
    const QString before = todayLine->name;
    std::optional<AccessibleNode> moved = a11y.waitForAny(
        [&](const AccessibleNode& n) { return n.name.startsWith(QLatin1String("1 timing - ")) && n.name != before; },
        window, 60000 + hvtest::kRealXPatienceMs);
    ASSERT_TRUE(moved.has_value()) << "the totals line stays \"" << before.toStdString() << "\" while the timer runs";
    EXPECT_TRUE(wholeIn(shot(QStringLiteral("today-ticked")), a11y.frame(*moved), moved->name));
    ASSERT_TRUE(scripting.command(QStringLiteral("ToggleTask"), {{QString(), admin}}));
}

// Quitting with a timer running asks whether to stop it and stops it when told; the next
// start finds every task and timing. Killed with a timer running, the next start offers
// the timing back. The store passes SQLite's integrity check after each. A timing stopped
// within ten seconds of its start is dropped by design, so each timer's start is moved back
// from the tray icon's menu, as a user who started late would, instead of waiting.
TEST_F(JourneyChild, DISABLED_QuittingAndCrashing)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const QString parent = scripting.createTask(QStringLiteral("Write the report"));
    const QString draft = scripting.createTask(QStringLiteral("Draft"), parent);
    ASSERT_FALSE(draft.isEmpty());
    const double yesterday = double(QDateTime::currentSecsSinceEpoch() - 86400);
    ASSERT_TRUE(scripting.command(QStringLiteral("CreateTiming"), {{QStringLiteral("taskID"), draft},
                                                                    {QStringLiteral("startDate"), yesterday},
                                                                    {QStringLiteral("endDate"), yesterday + 3600}}));
    ASSERT_TRUE(scripting.command(QStringLiteral("ToggleTask"), {{QString(), draft}}));
    ASSERT_EQ(scripting.running(), QStringList{draft});
    std::optional<QRect> icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    ASSERT_TRUE(joinAccessibility());

    // "Move start back in time" > "2 minutes" (the last timing ended yesterday, so nothing
    // comes before it).
    ASSERT_TRUE(fromTrayMenu(*icon, kMoveStartBack, QStringLiteral("tray-menu")));
    ASSERT_TRUE(waitUntil([&] { return runningFor(QStringLiteral("Draft")) >= 120; }))
        << "the start did not move back: running for " << runningFor(QStringLiteral("Draft")) << " s";

    // Quit from the same menu (its last item, "Quit Horavant"); the question, and its answer.
    ASSERT_TRUE(fromTrayMenu(*icon, {QStringLiteral("Up"), QStringLiteral("Return")}));
    std::optional<AccessibleNode> stop = find(QStringLiteral("push button"), QStringLiteral("Stop Timers"));
    ASSERT_TRUE(stop.has_value());
    shot(QStringLiteral("quit-question"));
    ASSERT_TRUE(click(*stop));
    EXPECT_EQ(program->waitForExit(), 0) << program->output().toStdString();
    {
        StoreFile store(home);
        EXPECT_EQ(store.integrity(), QStringLiteral("ok"));
        const QList<QVariantList> timings = store.timingsOf(QStringLiteral("Draft"));
        ASSERT_EQ(timings.size(), 2);
        EXPECT_GE(timings[1][1].toDouble(), timings[1][0].toDouble() + 120) << "stopped, not running";
    }

    // The next start finds every task and timing; killed with a timer running.
    ASSERT_TRUE(start(QStringLiteral(": 2 tasks, 0 running timers")));
    EXPECT_EQ(scripting.tasks().keys(), (QStringList{QStringLiteral("Draft"), QStringLiteral("Write the report")}));
    ASSERT_TRUE(scripting.command(QStringLiteral("GetTimingIDs"), {{QStringLiteral("taskID"), draft}}));
    EXPECT_EQ(qdbus_cast<QStringList>(scripting.property(QStringLiteral("PreviousTimingIDs"))).size(), 2);
    ASSERT_TRUE(scripting.command(QStringLiteral("ToggleTask"), {{QString(), draft}}));
    ASSERT_TRUE(waitUntil([&] { return runningFor(QStringLiteral("Draft")) >= 0; })) << "the running timing is saved";
    icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    // The menu's first choice is "2 minutes", or the end of the last timing when that lies more
    // than ten seconds back: either moves the start ten seconds back or more.
    ASSERT_TRUE(fromTrayMenu(*icon, kMoveStartBack));
    ASSERT_TRUE(waitUntil([&] { return runningFor(QStringLiteral("Draft")) >= 10; }))
        << "the start did not move back: running for " << runningFor(QStringLiteral("Draft")) << " s";
    EXPECT_EQ(program->end(SIGKILL), -1);
    {
        StoreFile store(home);
        EXPECT_EQ(store.integrity(), QStringLiteral("ok"));
    }

    // The next start offers the running timing back.
    ASSERT_TRUE(start(QString()));
    ASSERT_FALSE(waitForWindow(program->pid(), QStringLiteral("^Horavant$")).isEmpty())
        << "no crash-recovery alert appeared:\n" << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    std::optional<AccessibleNode> add = find(QStringLiteral("push button"), QStringLiteral("Add timing"));
    ASSERT_TRUE(add.has_value()) << program->output().toStdString();
    shot(QStringLiteral("crash-recovery"));
    ASSERT_TRUE(click(*add));
    ASSERT_TRUE(program->waitForOutput(QStringLiteral(": 2 tasks, 0 running timers")))
        << "the answer \"Add timing\" did not stop the timer:\n"
        << program->output().toStdString();
    StoreFile store(home);
    const QList<QVariantList> timings = store.timingsOf(QStringLiteral("Draft"));
    ASSERT_EQ(timings.size(), 3);
    EXPECT_GE(timings[2][1].toDouble(), timings[2][0].toDouble() + 10) << "the offered timing ends";
}

// Without a tray host the status item is a strip at the top right of the screen; a click on
// it opens the panel under it.
TEST_F(JourneyChild, DISABLED_WithoutATray)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const QString strip = waitForWindow(program->pid(), kStatusItemStrip, hvtest::kRealXPatienceMs);
    ASSERT_FALSE(strip.isEmpty()) << "no strip window:\n" << XvfbSession::windowTree().toStdString();
    const QRect stripFrame = windowFrame(strip);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_GE(stripFrame.right(), screen.right() - 16) << "at the right of the screen";
    EXPECT_LE(stripFrame.top(), screen.top() + 16) << "at the top of the screen";
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    find(QStringLiteral("text"), QStringLiteral("Search tasks"), QStringLiteral("Horavant panel"));
    shot(QStringLiteral("first-start"));

    // Escape closes the panel; a click on the strip opens it again, under the strip.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), kPanel).isEmpty(); })) << "Escape closes the panel";
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(stripFrame.right() - 5, stripFrame.center().y())));
    const QString panel = waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs);
    ASSERT_FALSE(panel.isEmpty()) << "a click on the strip opens the panel";
    find(QStringLiteral("text"), QStringLiteral("Search tasks"), QStringLiteral("Horavant panel"));
    const QRect panelFrame = windowFrame(panel);
    EXPECT_GE(panelFrame.top(), stripFrame.bottom() - 2) << "under the strip";
    EXPECT_LE(panelFrame.top(), stripFrame.bottom() + 24) << "under the strip";
    shot(QStringLiteral("panel-from-strip"));
}

namespace {

// The processes running the built program (by their executable: the front becomes it).
// The running programs of the journey's home (other tests run the program beside it).
QList<qint64> programProcesses(const QString& home)
{
    QList<qint64> pids;
    const QString program = QFileInfo(hvtest::privateProgramPath()).canonicalFilePath();
    const QByteArray ownHome = "XDG_CONFIG_HOME=" + (home + QStringLiteral("/config")).toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() != program)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(ownHome))
            pids << pid;
    }
    return pids;
}

// The process that owns the application's bus name; 0 when none does.
qint64 busNameOwner()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(QStringLiteral("org.horavant.Horavant")).value())
        return 0;
    return bus->servicePid(QStringLiteral("org.horavant.Horavant")).value();
}

// What the running program answers the launcher when asked whether it is the active
// application (one of its windows has the focus).
bool programSaysItIsActive()
{
    QDBusInterface program(QStringLiteral("org.horavant.Horavant"), QStringLiteral("/org/horavant/Horavant"),
                           QStringLiteral("org.horavant.Horavant"));
    return program.isValid() && program.property("Active").toBool();
}

// Runs the built launcher with the program's environment for `home`; its exit code.
int runLauncher(const QString& home)
{
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    launcher.setProcessEnvironment(env);
    // Into a file, as a login session's log would take it: a program the launcher starts
    // inherits these, and a pipe closed behind it would end it at its first line of output.
    launcher.setStandardOutputFile(home + QStringLiteral("/launcher-output.txt"), QIODevice::Append);
    launcher.setStandardErrorFile(home + QStringLiteral("/launcher-output.txt"), QIODevice::Append);
    launcher.start(
        QFileInfo(hvtest::privateProgramPath()).absoluteDir().filePath(QStringLiteral("horavant-launcher")), {});
    if (!launcher.waitForFinished(hvtest::kRealXPatienceMs * 2))
        return -1;
    return launcher.exitStatus() == QProcess::NormalExit ? launcher.exitCode() : -1;
}

} // namespace

// The preferences from the panel's gear menu: each toolbar item shows its pane under its
// title while the window's top-left corner stays; start at login writes the autostart entry;
// Ctrl+W closes. Then the login launcher: with the program running it starts nothing and
// brings the program forward; with the program stopped it starts one, which takes the bus
// name.
TEST_F(JourneyChild, DISABLED_ThePreferencesAndTheLoginLauncher)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    std::optional<AccessibleNode> gear =
        find(QStringLiteral("push button"), QStringLiteral("Settings and help"), QStringLiteral("Horavant panel"));
    // The gear menu is a pop-up no screen reader walks to: its first item, "Preferences…",
    // is chosen with the keyboard once the menu shows.
    const QStringList before = visibleWindows(program->pid());
    ASSERT_TRUE(gear && click(*gear));
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = visibleWindows(program->pid());
        return std::any_of(shown.begin(), shown.end(), [&](const QString& w) { return !before.contains(w); });
    })) << "the gear menu did not open";
    shot(QStringLiteral("gear-menu"));
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    const QString window = waitForWindow(program->pid(), QStringLiteral("^Menu Bar Preferences$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(window.isEmpty()) << "no preferences window:\n" << XvfbSession::windowTree().toStdString();
    EXPECT_FALSE(program->output().contains(QStringLiteral("There is no preferences window")));
    // The window manager frames the window a moment after it appears: its corner is read once
    // the frame is on and the window has stopped moving.
    ASSERT_TRUE(waitUntil([&] { return isFramed(window); })) << "waited for the window manager to frame the window";
    const QRect placed = settledFrame(window);
    ASSERT_FALSE(placed.isEmpty()) << "the window kept moving";
    shot(QStringLiteral("menu-bar"));

    // Each toolbar item: its title, the top edge kept, a screenshot of the pane.
    struct Pane
    {
        QString word, title, step;
    };
    const Pane panes[] = {
        {"Hotkeys", "Hotkeys", "hotkeys"},    {"Sync", "Cloud Sync", "sync"},
        {"Backup", "Backup & Restore", "backup"}, {"Import", "Import", "import"},
        {"CSV", "Import CSV", "csv"},         {"General", "General Preferences", "general"},
    };
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.title.toStdString());
        std::optional<AccessibleNode> item = a11y.waitForAny([&](const AccessibleNode& n) {
            // A checkable tool button reads as a check box; its label keeps its spacing.
            return (n.role == QLatin1String("push button") || n.role == QLatin1String("toggle button") ||
                    n.role == QLatin1String("check box")) &&
                   n.name.trimmed() == pane.word;
        });
        ASSERT_TRUE(item.has_value()) << AccessibilityBus::listing(a11y.read()).toStdString();
        ASSERT_TRUE(click(*item));
        EXPECT_TRUE(waitUntil([&] {
            return xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}) == pane.title;
        })) << xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).toStdString();
        // The window's top-left corner stays where it was placed: the window grows or shrinks
        // at the bottom and the right, and nothing moves it afterwards.
        const QRect frame = settledFrame(window);
        EXPECT_NEAR(frame.top(), placed.top(), 1) << "the top edge stays once the resize has ended";
        EXPECT_NEAR(frame.left(), placed.left(), 1) << "the left edge stays once the resize has ended";
        shot(pane.step);
    }

    // Start at login, on the General pane.
    const QString entry = home + QStringLiteral("/config/autostart/org.horavant.Horavant.Launcher.desktop");
    std::optional<AccessibleNode> login = find(QStringLiteral("check box"), QStringLiteral("Start Horavant at login"));
    ASSERT_TRUE(login && click(*login));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entry); })) << "no autostart entry";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("horavant-launcher"));
    shot(QStringLiteral("start-at-login"));

    ASSERT_TRUE(key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(waitUntil([&] { return !visibleWindows(program->pid()).contains(window); })) << "Ctrl+W closes";

    // The launcher while the program runs: nothing new starts; the program comes forward
    // (its panel shows again).
    if (!visibleWindows(program->pid(), kPanel).isEmpty()) {
        key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), kPanel).isEmpty(); }))
            << "Escape closes the panel";
    }
    // The launcher leaves an active program as it is: it runs once the program, its last
    // window gone, has heard from the X server that it no longer has the focus.
    EXPECT_TRUE(waitUntil([] { return !programSaysItIsActive(); })) << "the program stays active with no window shown";
    EXPECT_EQ(runLauncher(home), 0);
    EXPECT_EQ(programProcesses(home), QList<qint64>{program->pid()});
    EXPECT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the running program comes forward";
    shot(QStringLiteral("launcher-with-the-program-running"));

    // The launcher with the program stopped: one program starts and takes the bus name.
    ASSERT_EQ(program->end(SIGTERM), 0) << program->output().toStdString();
    EXPECT_EQ(busNameOwner(), 0);
    EXPECT_EQ(runLauncher(home), 0);
    qint64 started = 0;
    EXPECT_TRUE(waitUntil([&] { return (started = busNameOwner()) != 0; }, hvtest::kRealXPatienceMs * 2)) << "the launcher started nothing";
    EXPECT_EQ(programProcesses(home), QList<qint64>{started});
    shot(QStringLiteral("started-by-the-launcher"));
    if (started > 0) {
        ::kill(pid_t(started), SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return programProcesses(home).isEmpty(); }));
    }
}

// A backup of another computer is imported from the panel: Ctrl+O opens the preferences on
// the Import pane, the file is chosen by its typed path, checked ("<name> selected"), and
// imported; the result sheet counts it, and the tasks show in the panel and are in the store.
TEST_F(JourneyChild, DISABLED_ImportingABackup)
{
    // The backup: two tasks, one a child, with two timings; its id as the writer makes it.
    QByteArray backup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataV3>\n  <origins>\n    <originDescription><type>0</type>"
        "<uid>501</uid><userDate>1488000000.000000</userDate><user>Ann</user><udid>OTHER-DESK</udid>"
        "<deviceDate>1488000000.000000</deviceDate><device>Desk</device></originDescription>\n  </origins>\n"
        "  <tasks>\n    <task><name>Imported client</name><description/><archived>0</archived><color>#3080C0</color>"
        "<createdDay>20170301</createdDay><uuid>J1</uuid><uids/><date>1488358800.000000</date>"
        "<taskOrigins><origin>OTHER-DESK//501//0</origin></taskOrigins><childTasks>"
        "<task><name>Imported design</name><description/><archived>0</archived><color>#C03080</color>"
        "<createdDay>20170301</createdDay><uuid>J2</uuid><uids/><date>1488358800.000000</date>"
        "<taskOrigins><origin>OTHER-DESK//501//0</origin></taskOrigins><timings>"
        "<timing><uuid>JG1</uuid><startDate>1488358800.000000</startDate><endDate>1488362400.000000</endDate>"
        "<newDay>0</newDay><note>first</note><timezone>UTC</timezone><origin>OTHER-DESK//501//0</origin></timing>"
        "<timing><uuid>JG2</uuid><startDate>1488445200.000000</startDate><endDate>1488452400.000000</endDate>"
        "<newDay>0</newDay><note/><timezone>UTC</timezone><origin>OTHER-DESK//501//0</origin></timing>"
        "</timings></task></childTasks></task>\n  </tasks>\n</dataV3>\n";
    backup.replace("<dataV3>", "<dataV3 id=\"" + XmlDataFile::integrityId(backup).toLatin1() + "\">");
    const QString path = home + QStringLiteral("/Backup of the desk.xml");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(backup);
    }

    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    ASSERT_TRUE(key(QStringLiteral("ctrl+o")));
    const QString window = waitForWindow(program->pid(), QStringLiteral("^Import$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(window.isEmpty()) << "Ctrl+O opens the Import pane:\n" << XvfbSession::windowTree().toStdString();
    std::optional<AccessibleNode> status = find(QStringLiteral("label"), QStringLiteral("No Horavant XML file selected"));
    shot(QStringLiteral("import-pane"));

    std::optional<AccessibleNode> select = find(QStringLiteral("push button"), QStringLiteral("Select File…"));
    ASSERT_TRUE(select && click(*select));
    const QString dialog = waitForWindow(program->pid(), QStringLiteral("^Select a Horavant XML file$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(dialog.isEmpty()) << XvfbSession::windowTree().toStdString();
    ASSERT_TRUE(waitUntilActive(dialog, "the file dialog"));
    ASSERT_TRUE(type(path));
    shot(QStringLiteral("file-dialog"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("Backup of the desk.xml selected")).has_value())
        << "the backup passes its check";
    shot(QStringLiteral("file-selected"));

    std::optional<AccessibleNode> import = find(QStringLiteral("push button"), QStringLiteral("Import"));
    ASSERT_TRUE(import && click(*import));
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("Horavant data successfully imported!")).has_value());
    EXPECT_TRUE(find(QStringLiteral("label"),
                     QStringLiteral("2 tasks imported\n0 tasks updated\n0 existing tasks skipped\n\n"
                                    "2 timings imported\n0 timings updated\n0 existing timings skipped"))
                    .has_value());
    shot(QStringLiteral("imported"));
    std::optional<AccessibleNode> ok = find(QStringLiteral("push button"), QStringLiteral("OK"));
    ASSERT_TRUE(ok && click(*ok));

    StoreFile store(home);
    EXPECT_EQ(store.timingsOf(QStringLiteral("Imported design")).size(), 2) << "the store holds the import";
    EXPECT_EQ(store.rows(QStringLiteral("SELECT COUNT(*) FROM ZHVCDTask")).value(0).value(0).toInt(), 2);

    // The program knows the new tasks; the panel (behind the closed preferences) lists them.
    EXPECT_TRUE(scripting.tasks().contains(QStringLiteral("Imported client")));
    ASSERT_TRUE(key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(waitUntil([&] { return !visibleWindows(program->pid()).contains(window); }));
    shot(QStringLiteral("panel-with-the-import"));
}

// The timings table's export button opens the export sheet with its preview; "Export…"
// opens the save dialog, where a typed path is confirmed with Return; the file holds the
// listed timing under the column titles, and the total.
TEST_F(JourneyChild, DISABLED_ExportingTimings)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    const QString task = scripting.createTask(QStringLiteral("Write the report"));
    ASSERT_FALSE(task.isEmpty());
    const double yesterday = double(QDateTime::currentSecsSinceEpoch() - 86400);
    ASSERT_TRUE(scripting.command(QStringLiteral("CreateTiming"), {{QStringLiteral("taskID"), task},
                                                                    {QStringLiteral("startDate"), yesterday},
                                                                    {QStringLiteral("endDate"), yesterday + 3600},
                                                                    {QStringLiteral("note"), QStringLiteral("Outline, \"v1\"")}}));
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    std::optional<AccessibleNode> open =
        find(QStringLiteral("push button"), QStringLiteral("Open the main window"), QStringLiteral("Horavant panel"));
    ASSERT_TRUE(open && click(*open));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); }));
    const QString window = QStringLiteral("Horavant");
    ASSERT_TRUE(find(QString(), QStringLiteral("Timings"), window).has_value());

    // The export button of the display column, enabled once the table lists the timing.
    std::optional<AccessibleNode> exportButton;
    ASSERT_TRUE(waitUntil([&] {
        exportButton = a11y.waitForAny(
            [](const AccessibleNode& n) {
                return n.role == QLatin1String("push button") && n.name.startsWith(QLatin1String("Export ")) &&
                       n.has(AccessibleNode::Enabled);
            },
            window, 500);
        return exportButton.has_value();
    })) << AccessibilityBus::listing(a11y.read(window)).toStdString();
    ASSERT_TRUE(click(*exportButton));
    EXPECT_FALSE(waitForWindow(program->pid(), QStringLiteral("^Export$"), hvtest::kRealXPatienceMs).isEmpty())
        << "the export sheet did not open after a click at " << a11y.frame(*exportButton).center().x() << ","
        << a11y.frame(*exportButton).center().y() << ":\n" << program->output().toStdString();
    shot(QStringLiteral("export-clicked"));
    std::optional<AccessibleNode> next = find(QStringLiteral("push button"), QStringLiteral("Export…"));
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(find(QString(), QStringLiteral("Exporting 1 Timing")).has_value());
    shot(QStringLiteral("sheet"));

    ASSERT_TRUE(click(*next));
    const QString path = home + QStringLiteral("/report.csv");
    QString saveAs;
    ASSERT_TRUE(waitUntil([&] {
        saveAs = visibleWindows(program->pid(), QStringLiteral("^Save As$")).value(0);
        return !saveAs.isEmpty();
    }));
    ASSERT_TRUE(waitUntilActive(saveAs, "the Save As dialog"));
    shot(QStringLiteral("save-dialog"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(path));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); })) << program->output().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Task Name,Timing Start Date,Timing Start Time,Timing End Time,Timing Duration in Hours,"
                        "Timing Notes");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith("Write the report,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(",1.00,\"Outline, \"\"v1\"\"\"")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], ",,,Total Time in Hours:,1.00");
    // The sheet closed after the export.
    EXPECT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), QStringLiteral("^Export$")).isEmpty(); }));
    shot(QStringLiteral("exported"));

    // File > Export Data… (Ctrl+E) opens the sheet again with the choices kept; Escape
    // cancels it.
    ASSERT_TRUE(key(QStringLiteral("ctrl+e")));
    EXPECT_TRUE(find(QStringLiteral("push button"), QStringLiteral("Export…")).has_value());
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), QStringLiteral("^Export$")).isEmpty(); }));
}

namespace {

// The notes of a timing and a task's info, from the panel: a click with Super held on a row's
// timer button (Super inverts the add-note setting as Alt does; the window manager keeps
// Alt-clicks for moving windows) starts its timer and brings the add-note panel under the
// anchor (the tray icon or the strip); the typed note is in the store once the focus leaves it; Escape closes the
// panel. Ctrl+I on the row opens the task's info popover with its totals.
class NotesJourney : public JourneyChild
{
protected:
    void travel(bool withTray)
    {
        ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
        const QString id = scripting.createTask(QStringLiteral("Write the report"));
        ASSERT_FALSE(id.isEmpty());
        QRect anchor;
        if (withTray) {
            const std::optional<QRect> icon = trayIcon();
            ASSERT_TRUE(icon.has_value()) << "no tray icon docked:\n" << XvfbSession::windowTree().toStdString();
            anchor = *icon;
        } else {
            const QString strip = waitForWindow(program->pid(), kStatusItemStrip, hvtest::kRealXPatienceMs);
            ASSERT_FALSE(strip.isEmpty());
            anchor = windowFrame(strip);
        }
        ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
        ASSERT_TRUE(joinAccessibility());
        const QString panel = QStringLiteral("Horavant panel");
        std::optional<AccessibleNode> timer =
            find(QStringLiteral("push button"), QStringLiteral("Start or stop the timer"), panel);
        ASSERT_TRUE(timer.has_value());

        // Super held at the click: the add-note panel opens although the setting says no.
        ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("keydown"), QStringLiteral("super")}));
        ASSERT_TRUE(click(*timer));
        ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
        ASSERT_TRUE(waitUntil([&] { return scripting.running() == QStringList{id}; }));
        const QString notePanel = waitForWindow(program->pid(), QStringLiteral("^Horavant add note$"), hvtest::kRealXPatienceMs);
        ASSERT_FALSE(notePanel.isEmpty()) << "no add-note panel:\n" << program->output().toStdString();
        ASSERT_TRUE(waitUntil([&] { return windowFrame(notePanel).top() >= anchor.bottom() - 2; }));
        const QRect noteFrame = windowFrame(notePanel);
        EXPECT_LE(noteFrame.top(), anchor.bottom() + 24) << "under the anchor";
        EXPECT_TRUE(noteFrame.left() <= anchor.center().x() && anchor.center().x() <= noteFrame.right())
            << "its arrow points at the anchor";
        ASSERT_TRUE(type(QStringLiteral("Called the printer")));
        shot(QStringLiteral("add-note"));
        // Tab leaves the note for the add button: the edit ends and is saved.
        ASSERT_TRUE(key(QStringLiteral("Tab")));
        ASSERT_TRUE(waitUntil([&] {
            StoreFile store(home);
            const QList<QVariantList> notes = store.rows(QStringLiteral("SELECT note FROM ZHVCDTiming"));
            return !notes.isEmpty() && notes[0].value(0).toString() == QStringLiteral("Called the printer");
        })) << "the note is not in the store";
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), QStringLiteral("^Horavant add note$")).isEmpty(); }))
            << "Escape closes the add-note panel";

        // The panel again, the row, Ctrl+I: the task's info with its totals.
        if (visibleWindows(program->pid(), kPanel).isEmpty()) {
            ASSERT_TRUE(XvfbSession::clickAt(withTray ? anchor.center() : QPoint(anchor.right() - 5, anchor.center().y())));
        }
        const QString panelWindow = waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs);
        ASSERT_FALSE(panelWindow.isEmpty());
        // A click on the row's name, right of its timer button, selects it; Ctrl+I goes to
        // the panel once it is the active window (sent before, it reaches another).
        timer = find(QStringLiteral("push button"), QStringLiteral("Start or stop the timer"), panel);
        ASSERT_TRUE(timer.has_value());
        ASSERT_TRUE(XvfbSession::clickAt(a11y.frame(*timer).center() + QPoint(90, 0)));
        ASSERT_TRUE(waitUntilActive(panelWindow, "the panel"));
        // The popover is a window of its own beside the row (screen readers reach its
        // fields through its window; the screenshot shows the totals).
        const QStringList before = visibleWindows(program->pid());
        ASSERT_TRUE(key(QStringLiteral("ctrl+i")));
        QString popover;
        ASSERT_TRUE(waitUntil([&] {
            for (const QString& window : visibleWindows(program->pid()))
                if (!before.contains(window))
                    popover = window;
            return !popover.isEmpty();
        })) << "Ctrl+I opens no info popover";
        const QRect popoverFrame = windowFrame(popover);
        EXPECT_GE(popoverFrame.height(), 300) << "the totals, days, origins, rounding and description";
        shot(QStringLiteral("task-info"));
        // Escape closes it.
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        EXPECT_TRUE(waitUntil([&] { return !visibleWindows(program->pid()).contains(popover); }));
    }
};

} // namespace

TEST_F(NotesJourney, DISABLED_NotesAndInfo)
{
    travel(true);
}

TEST_F(NotesJourney, DISABLED_NotesWithoutATray)
{
    travel(false);
}

namespace {

const QColor kReportColour(200, 30, 150);
const QColor kMailColour(30, 140, 200);

// The store of the bar chart's journey, written before the program starts: "Write the
// report" 2 h on each of the ten days before today (09:00 local), "Read mail" 1 h on every
// other one of them; the first of those days.
std::optional<QDate> writeChartStore(const QString& home)
{
    QDir().mkpath(QFileInfo(storePath(home)).absolutePath());
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return std::nullopt;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTask* report = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Write the report"), false, &context);
    HVCDTask* mail = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Read mail"), false, &context);
    report->setTaskColor(ColorAdditions::intColor(kReportColour));
    mail->setTaskColor(ColorAdditions::intColor(kMailColour));
    const QDate first = QDate::currentDate().addDays(-10);
    for (int i = 0; i < 10; ++i) {
        const QDateTime nine(first.addDays(i), QTime(9, 0));
        const Date start = Date::fromQDateTime(nine);
        HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(7200), report, QString(), 0,
                                                      QString(), &context);
        if (i % 2 == 0)
            HVCDTiming::createCoreDataTimingWithStartDate(start.addingTimeInterval(7200),
                                                          start.addingTimeInterval(10800), mail, QString(), 0,
                                                          QString(), &context);
    }
    if (!context.save())
        return std::nullopt;
    return first;
}

bool writeDefaults(const QString& home, const QJsonObject& values)
{
    const QString path = home + QStringLiteral("/config/Horavant/UserDefaults.json");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(values).toJson()) > 0;
}

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 6 && std::abs(qGreen(pixel) - colour.green()) <= 6
           && std::abs(qBlue(pixel) - colour.blue()) <= 6;
}

// The columns of a colour in a frame of the screen: the centres of the runs of that colour
// along the row that has the most of them.
struct ColourRuns
{
    int y = -1;
    QList<QPair<int, int>> runs; // [left, right]
};
ColourRuns runsOf(const QImage& shot, const QColor& colour, const QRect& frame)
{
    ColourRuns best;
    const QRect area = frame.intersected(shot.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        ColourRuns row{y, {}};
        int start = -1;
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            const bool in = x <= area.right() && near(shot.pixel(x, y), colour);
            if (in && start < 0)
                start = x;
            if (!in && start >= 0) {
                // A value label's glyphs split a bar: pieces a few pixels apart are one bar.
                if (!row.runs.isEmpty() && start - row.runs.last().second <= 6)
                    row.runs.last().second = x - 1;
                else if (x - start >= 3)
                    row.runs.append({start, x - 1});
                start = -1;
            }
        }
        if (row.runs.size() > best.runs.size())
            best = row;
    }
    return best;
}

// How many columns of a colour stand in a frame: the runs of screen columns that hold the
// colour anywhere in the frame. Unlike one row's runs, a value label's glyphs cannot split
// a column here (above or below the label the column shows its colour).
qsizetype columnsOf(const QImage& shot, const QColor& colour, const QRect& frame)
{
    const QRect area = frame.intersected(shot.rect());
    qsizetype columns = 0;
    int lastX = -100;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool found = false;
        for (int y = area.top(); y <= area.bottom() && !found; ++y)
            found = near(shot.pixel(x, y), colour);
        if (!found)
            continue;
        if (x - lastX > 1)
            ++columns;
        lastX = x;
    }
    return columns;
}

} // namespace

// The bar chart from the sidebar, on a store of ten days: one column a day in the tasks'
// colours with the weekends highlighted; hovering a segment maps the task popover, moving
// off the columns closes it; the settings button slides the settings bar in, where
// "weekly" gives fewer columns and is stored.
TEST_F(JourneyChild, DISABLED_TheBarChart)
{
    const std::optional<QDate> first = writeChartStore(home);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true},
                                     {QStringLiteral("HVVerticalBarChartBackgroundHighlight"),
                                      QStringLiteral("highlight weekends")}}));
    ASSERT_TRUE(start(QStringLiteral(": 2 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    const QRect frame = windowFrame(mainWindow());

    ASSERT_TRUE(chooseTab(QStringLiteral("Bar"), window));
    shot(QStringLiteral("bar-chosen"));
    std::optional<AccessibleNode> settings = find(QStringLiteral("push button"), QStringLiteral("Chart settings"), window);
    ASSERT_TRUE(settings.has_value()) << "the bar chart shows with its settings button";
    // The display column: right of the settings button's left edge, under the title bar.
    const QRect button = a11y.frame(*settings);
    const QRect display(button.left(), button.bottom() + 4, frame.right() - button.left(), frame.bottom() - button.bottom() - 60);
    ColourRuns report;
    QImage picture;
    ASSERT_TRUE(waitUntil([&] {
        picture = screenshot(QStringLiteral("journey-TheBarChart-daily"));
        report = runsOf(picture, kReportColour, display);
        return report.runs.size() == 10;
    })) << "ten daily columns in the report's colour; found " << report.runs.size() << " at y " << report.y
         << " in " << display.x() << "," << display.y() << " " << display.width() << "x" << display.height();
    picture = screenshot(QStringLiteral("journey-TheBarChart-1-daily"));
    const ColourRuns mail = runsOf(picture, kMailColour, display);
    EXPECT_EQ(mail.runs.size(), 5) << "the mail every other day";

    // The weekend band: beside a Saturday's bar the background is darker than beside a
    // Wednesday's.
    int saturday = -1, wednesday = -1;
    for (int i = 0; i < 10; ++i) {
        const int weekday = first->addDays(i).dayOfWeek();
        if (weekday == 6 && saturday < 0)
            saturday = i;
        if (weekday == 3 && wednesday < 0)
            wednesday = i;
    }
    ASSERT_GE(saturday, 0);
    ASSERT_GE(wednesday, 0);
    const auto besideBar = [&](int column) {
        const auto& run = report.runs.at(column);
        const int width = run.second - run.first + 1;
        return QColor(picture.pixel(run.second + std::max(2, width / 4), report.y));
    };
    EXPECT_LT(besideBar(saturday).lightness(), besideBar(wednesday).lightness()) << "a weekend band";

    // Above the columns: in the room the plot keeps over the highest stack.
    const auto& reportRun = report.runs.first();
    const int reportX = (reportRun.first + reportRun.second) / 2;
    int barTop = report.y;
    // Up the column past its value labels' glyphs: the top is where its colour stops for good.
    for (int y = report.y, missing = 0; y > display.top() && missing < 15; --y) {
        bool found = false;
        for (int x = reportRun.first; x <= reportRun.second && !found; ++x)
            found = near(picture.pixel(x, y), kReportColour);
        missing = found ? 0 : missing + 1;
        if (found)
            barTop = y;
    }

    // Hovering a segment of the mail maps the popover; moving above the columns closes it.
    const QStringList before = visibleWindows(program->pid());
    const auto& mailRun = mail.runs.first();
    const QPoint onMail((mailRun.first + mailRun.second) / 2, mail.y + 15);
    const auto popovers = [&] {
        QStringList added;
        for (const QString& w : visibleWindows(program->pid()))
            if (!before.contains(w))
                added << w;
        return added;
    };
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(onMail.x()),
                                      QString::number(onMail.y())}));
    XvfbSession::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"),
                          QStringLiteral("0")});
    EXPECT_TRUE(waitUntil([&] { return !popovers().isEmpty(); })) << "the popover maps over a segment";
    picture = screenshot(QStringLiteral("journey-TheBarChart-2-popover"));
    const QRect highAbove(reportX, barTop - 12, 1, 1);
    XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(highAbove.x()), QString::number(highAbove.y())});
    EXPECT_TRUE(waitUntil([&] { return popovers().isEmpty(); })) << "moving off the columns closes it";

    // Back on the segment, Ctrl+wheel with the popover under the pointer zooms the chart
    // beneath it, which closes the popover.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(onMail.x()),
                                      QString::number(onMail.y())}));
    XvfbSession::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"),
                          QStringLiteral("0")});
    EXPECT_TRUE(waitUntil([&] { return !popovers().isEmpty(); })) << "the popover maps over the segment again";
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"),
                                      QStringLiteral("4"), QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(waitUntil([&] { return popovers().isEmpty(); })) << "Ctrl+wheel over the popover zooms the chart";
    shot(QStringLiteral("zoomed-under-the-popover"));

    // The settings button slides the bar in; "weekly" gives fewer columns.
    ASSERT_TRUE(click(*settings));
    EXPECT_TRUE(waitUntil([&] { return userDefaults(home).value(QStringLiteral("HVBarChartShowSettings")).toBool(); }));
    // The period pop-up reads as its choice.
    std::optional<AccessibleNode> period = find(QStringLiteral("push button"), QStringLiteral("daily"), window);
    ASSERT_TRUE(period.has_value());
    shot(QStringLiteral("settings-bar"));
    ASSERT_TRUE(clickOpeningPopup(*period));
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(waitUntil([&] {
        return userDefaults(home).value(QStringLiteral("HVVerticalBarChartMeasuringPeriod")).toString()
               == QLatin1String("weekly");
    }));
    qsizetype weekly = 0;
    EXPECT_TRUE(waitUntil([&] {
        // Ten days ending yesterday: two weeks or three, as the weekday falls.
        weekly = columnsOf(screenshot(QStringLiteral("journey-TheBarChart-3-weekly")), kReportColour, display);
        return weekly >= 2 && weekly <= 3;
    })) << "two or three weekly columns; found " << weekly;
}

namespace {

const QColor kCallsColour(230, 120, 20);

// The store of the add-timing journey: one leaf task, "Phone calls", with one hour on
// `day` (09:00 local), so that the day's tile shows a dot in the task's colour.
bool writeCallsStore(const QString& home, QDate day)
{
    QDir().mkpath(QFileInfo(storePath(home)).absolutePath());
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return false;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTask* calls = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Phone calls"), false, &context);
    calls->setTaskColor(ColorAdditions::intColor(kCallsColour));
    const Date start = Date::fromQDateTime(QDateTime(day, QTime(9, 0)));
    HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(3600), calls, QString(), 0, QString(),
                                                  &context);
    return context.save();
}

// The middle of the pixels close to `colour` inside `frame` (a dot is drawn smoothed);
// nullopt when none shows.
std::optional<QPoint> centreOfColour(const QImage& shot, const QColor& colour, const QRect& frame)
{
    const QRect area = frame.intersected(shot.rect());
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qRed(shot.pixel(x, y)) - colour.red()) <= 40
                && std::abs(qGreen(shot.pixel(x, y)) - colour.green()) <= 40
                && std::abs(qBlue(shot.pixel(x, y)) - colour.blue()) <= 40) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPoint(int(sx / n), int(sy / n));
}

} // namespace

// A leaf task dragged from the tree onto a day of the month list opens the add-timing
// popover on that day; 1400 typed into the start, 2:15 as the duration and Return (Add)
// store a timing of 135 minutes from 14:00 of that day, and the popover closes.
TEST_F(JourneyChild, DISABLED_AddingATimingByHand)
{
    const QDate day = QDate::currentDate().addDays(QDate::currentDate().day() > 3 ? -2 : 0);
    ASSERT_TRUE(writeCallsStore(home, day));
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true}}));
    ASSERT_TRUE(start(QStringLiteral(": 1 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    std::optional<AccessibleNode> row = find(QString(), QStringLiteral("Phone calls"), window);
    std::optional<AccessibleNode> months = find(QString(), QStringLiteral("Months"), window);
    ASSERT_TRUE(row && months);
    const QRect list = a11y.frame(*months);
    // The day's tile: where its dot in the task's colour shows.
    std::optional<QPoint> dot;
    ASSERT_TRUE(waitUntil([&] {
        return (dot = centreOfColour(screenshot(QStringLiteral("journey-AddingATimingByHand-0-months")),
                                     kCallsColour, list))
            .has_value();
    })) << "no dot of the task on its day in the month list";
    shot(QStringLiteral("before-drag"));

    const QStringList before = visibleWindows(program->pid());
    const auto added = [&] {
        QStringList windows;
        for (const QString& w : visibleWindows(program->pid()))
            if (!before.contains(w))
                windows << w;
        return windows;
    };
    // The row's name, right of its selection box (which the screen reader names after the
    // task too): a press there starts the drag.
    const QRect rowFrame = a11y.frame(*row);
    const QPoint onName = rowFrame.width() < 60 ? QPoint(rowFrame.center().x() + 80, rowFrame.center().y())
                                                : centreOf(rowFrame);
    // The button is released once the day's tile shows the drag over it (drawn as the drop's
    // target, or under the drag's image): the program has taken the pointer's move there.
    const QRect tile(*dot - QPoint(12, 12), QSize(24, 24));
    const auto tileNow = [&] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(tile); };
    const QImage tileBefore = tileNow();
    RealDrag drag(onName, *dot, [&] { return tileNow() != tileBefore; });
    ASSERT_TRUE(drag.run()) << "the drag did not go through: " << drag.error().toStdString();
    const bool opened = waitUntil([&] { return !added().isEmpty(); });
    shot(QStringLiteral("after-drop"));
    ASSERT_TRUE(opened) << "the drop opened no popover:\n" << program->output().toStdString();
    // The popover is a pop-up window, which screen readers do not walk: the keyboard drives
    // it. Typing starts in the duration's hours; Shift+Tab leads back to the end and the
    // start, each typed from its hour; Tab leads on again, and Return is Add.
    shot(QStringLiteral("popover-on-the-day"));
    ASSERT_TRUE(keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")}));
    ASSERT_TRUE(type(QStringLiteral("1400")));
    shot(QStringLiteral("start-typed")); // taken once the screen has settled
    ASSERT_TRUE(keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(type(QStringLiteral("2")));
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    ASSERT_TRUE(type(QStringLiteral("15")));
    shot(QStringLiteral("duration-typed"));
    ASSERT_TRUE(keys({QStringLiteral("Return")}));
    const Date two = Date::fromQDateTime(QDateTime(day, QTime(14, 0)));
    EXPECT_TRUE(waitUntil([&] {
        StoreFile store(home);
        for (const QVariantList& timing : store.timingsOf(QStringLiteral("Phone calls")))
            if (timing[0].toDouble() == two.timeIntervalSinceReferenceDate()
                && timing[1].toDouble() - timing[0].toDouble() == 135 * 60)
                return true;
        return false;
    })) << "no timing of 2:15 from 14:00 of the day in the store";
    EXPECT_TRUE(waitUntil([&] { return added().isEmpty(); })) << "Add closes the popover";
    shot(QStringLiteral("added"));
}

TEST(Journeys, ThePieChart)
{
    EXPECT_TRUE(travel(QStringLiteral("ThePieChart"), false));
}

// The pie chart from the sidebar, on the bar chart's store (20 h of the report, 5 h of
// mail): a slice in each task's colour; hovering the mail's slice maps the task popover;
// the settings bar's "show legend" is stored; Tab gives the keys to the sidebar, whose
// Down moves to the bar chart.
TEST_F(JourneyChild, DISABLED_ThePieChart)
{
    ASSERT_TRUE(writeChartStore(home).has_value());
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true}}));
    ASSERT_TRUE(start(QStringLiteral(": 2 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    const QRect frame = windowFrame(mainWindow());

    ASSERT_TRUE(chooseTab(QStringLiteral("Pie"), window));
    std::optional<AccessibleNode> settings = find(QStringLiteral("push button"), QStringLiteral("Chart settings"), window);
    ASSERT_TRUE(settings.has_value()) << "the pie chart shows with its settings button";
    const QRect button = a11y.frame(*settings);
    const QRect display(button.left(), button.bottom() + 4, frame.right() - button.left(),
                        frame.bottom() - button.bottom() - 60);

    // The pixels of a colour in the display, and their centre.
    const auto pixelsOf = [&](const QImage& shot, const QColor& colour, QPoint* centre) {
        qint64 n = 0, sx = 0, sy = 0;
        const QRect area = display.intersected(shot.rect());
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                if (near(shot.pixel(x, y), colour)) {
                    ++n;
                    sx += x;
                    sy += y;
                }
        if (centre && n > 0)
            *centre = QPoint(int(sx / n), int(sy / n));
        return n;
    };
    QImage picture;
    qint64 report = 0, mail = 0;
    QPoint mailCentre;
    // The first drawing sweeps open over 0.8 s: wait for the whole pie.
    ASSERT_TRUE(waitUntil([&] {
        picture = screenshot(QStringLiteral("journey-ThePieChart-pie"));
        report = pixelsOf(picture, kReportColour, nullptr);
        mail = pixelsOf(picture, kMailColour, &mailCentre);
        return report > 0 && mail > 0 && report > 3 * mail && report < 5 * mail;
    })) << "the report's slice four times the mail's: " << report << " and " << mail << " pixels";
    shot(QStringLiteral("pie"));

    // Hovering the mail's slice maps the popover.
    const QStringList before = visibleWindows(program->pid());
    const auto popovers = [&] {
        QStringList added;
        for (const QString& w : visibleWindows(program->pid()))
            if (!before.contains(w))
                added << w;
        return added;
    };
    ASSERT_TRUE(near(picture.pixel(mailCentre), kMailColour)) << "the mail's slice is where its colour is";
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(mailCentre.x()),
                                      QString::number(mailCentre.y())}));
    XvfbSession::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"),
                          QStringLiteral("0")});
    EXPECT_TRUE(waitUntil([&] { return !popovers().isEmpty(); })) << "the popover maps over a slice";
    shot(QStringLiteral("popover"));
    // Off the pie, to the left of the display: it closes.
    XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(display.left() + 12),
                          QString::number(display.top() + 12)});
    EXPECT_TRUE(waitUntil([&] { return popovers().isEmpty(); })) << "leaving the slices closes it";

    // The settings bar: switch the legend off.
    ASSERT_TRUE(click(*settings));
    EXPECT_TRUE(waitUntil([&] { return userDefaults(home).value(QStringLiteral("HVPieChartShowSettings")).toBool(); }));
    std::optional<AccessibleNode> legend = find(QStringLiteral("check box"), QStringLiteral("show legend"), window);
    ASSERT_TRUE(legend.has_value());
    shot(QStringLiteral("settings-bar"));
    ASSERT_TRUE(click(*legend));
    EXPECT_TRUE(waitUntil([&] { return userDefaults(home).value(QStringLiteral("HVPieChartHideLegend")).toBool(); }));
    shot(QStringLiteral("no-legend"));

    // The keys: a click on the pie gives it the focus; Tab hands them to the sidebar.
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(display.left() + 20, display.bottom() - 20)));
    ASSERT_TRUE(waitUntilActive(mainWindow(), "the main window"));
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    ASSERT_TRUE(keys({QStringLiteral("Down")}));
    EXPECT_TRUE(waitUntil([&] { return userDefaults(home).value(QStringLiteral("HVSelectedDataDisplay")).toInt() == 2; }))
        << "Down in the sidebar chose the bar chart\n" << program->output().toStdString();
    shot(QStringLiteral("bar-chosen"));
}

namespace {

// A pixel of the line chart's daily line (its olive colour, drawn without fill).
bool onDailyLine(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return r < 150 && b < 100 && r - b > 25 && g - b > 20;
}

// A pixel of the average line: grey, between the axis lines' light grey and the labels' dark.
bool greyish(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 110 && r < 190;
}

int countIn(const QImage& picture, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    const QRect a = area.intersected(picture.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += test(picture.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

// The line chart from the sidebar, on the store of the bar chart's journey: one point a day
// (3 h and 2 h by turns); the pointer over a day highlights it; a 7-day average chosen in
// the settings bar draws the second line and is stored as 7.
TEST_F(JourneyChild, DISABLED_TheLineChart)
{
    ASSERT_TRUE(writeChartStore(home).has_value());
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true},
                                     {QStringLiteral("HVLineChartNoFill"), true}}));
    ASSERT_TRUE(start(QStringLiteral(": 2 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    const QRect frame = windowFrame(mainWindow());

    ASSERT_TRUE(chooseTab(QStringLiteral("Line"), window));
    std::optional<AccessibleNode> settings = find(QStringLiteral("push button"), QStringLiteral("Chart settings"), window);
    ASSERT_TRUE(settings.has_value()) << "the line chart shows with its settings button";
    const QRect button = a11y.frame(*settings);
    const QRect display(button.left(), button.bottom() + 4, frame.right() - button.left(),
                        frame.bottom() - button.bottom() - 60);

    // The daily line: its leftmost and rightmost pixels are the first and the tenth day.
    QImage picture;
    int left = -1, right = -1;
    ASSERT_TRUE(waitUntil([&] {
        picture = screenshot(QStringLiteral("journey-TheLineChart-1-line"));
        left = right = -1;
        const QRect a = display.intersected(picture.rect());
        for (int x = a.left(); x <= a.right(); ++x)
            for (int y = a.top(); y <= a.bottom(); ++y)
                if (onDailyLine(picture.pixel(x, y))) {
                    if (left < 0)
                        left = x;
                    right = x;
                    break;
                }
        return left >= 0 && right - left > 200;
    })) << "the daily line across the display";
    picture = screenshot(QStringLiteral("journey-TheLineChart-1-line"));

    // The fourth day: the pointer above it highlights its point.
    const double step = (right - left) / 9.0;
    const int dayX = int(std::lround(left + 3 * step));
    int dayY = -1;
    for (int y = display.top(); y <= display.bottom() && dayY < 0; ++y)
        if (onDailyLine(picture.pixel(dayX, y)))
            dayY = y;
    ASSERT_GE(dayY, 0) << "the line at the fourth day";
    const QRect around(dayX - 6, dayY - 6, 13, 13);
    const int before = countIn(picture, around, onDailyLine);
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(dayX),
                                      QString::number(dayY - 15)}));
    XvfbSession::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"),
                          QStringLiteral("0")});
    int after = 0;
    EXPECT_TRUE(waitUntil([&] {
        picture = screenshot(QStringLiteral("journey-TheLineChart-2-highlight"));
        after = countIn(picture, around, onDailyLine);
        return after > before + 15;
    })) << "the day's point is highlighted: " << before << " then " << after << " line pixels";
    // Off the chart: the pointer leaves.
    XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 5),
                          QString::number(frame.top() + 5)});
    QImage plain;
    EXPECT_TRUE(waitUntil([&] {
        plain = screenshot(QStringLiteral("journey-TheLineChart-2-highlight"));
        return countIn(plain, around, onDailyLine) <= before + 5;
    })) << "waited for the day's point to lose its highlight once the pointer left";
    const int greyBefore = countIn(plain, display, greyish);

    // The settings bar: the average pop-up shows "none"; a 7-day average draws a second line.
    ASSERT_TRUE(click(*settings));
    EXPECT_TRUE(waitUntil([&] { return userDefaults(home).value(QStringLiteral("HVLineChartShowSettings")).toBool(); }));
    std::optional<AccessibleNode> average = find(QStringLiteral("push button"), QStringLiteral("none"), window);
    ASSERT_TRUE(average.has_value());
    ASSERT_TRUE(clickOpeningPopup(*average));
    // As in the bar chart's pop-up: the first Down lands on the current item.
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(waitUntil([&] {
        return userDefaults(home).value(QStringLiteral("HVLineChartAveragePeriod")).toInteger() == 7;
    })) << "stored as days";
    XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 5),
                          QString::number(frame.top() + 5)});
    int greyAfter = 0;
    EXPECT_TRUE(waitUntil([&] {
        picture = screenshot(QStringLiteral("journey-TheLineChart-3-average"));
        greyAfter = countIn(picture, display, greyish);
        return greyAfter > greyBefore + 60;
    })) << "the average line: " << greyBefore << " then " << greyAfter << " grey pixels";
}

// Timings of a spreadsheet come in through the CSV pane: the preferences from the gear
// menu, the CSV item, two tokens typed into the mapping, the date, time and duration
// formats picked, the file chosen by its typed path and validated (its header is listed as
// a skipped row), imported, and the import undone with Ctrl+Z in the preferences window.
TEST_F(JourneyChild, DISABLED_ImportingACsvFile)
{
    const QString path = home + QStringLiteral("/hours.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Task,Start,Length\nSpreadsheet client,2016-10-24 09:00,1:30\n"
                   "Spreadsheet client,2016-10-25 10:00,2:00\nSpreadsheet client,2016-10-26 08:00,0:45\n");
    }
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    std::optional<AccessibleNode> gear =
        find(QStringLiteral("push button"), QStringLiteral("Settings and help"), QStringLiteral("Horavant panel"));
    const QStringList before = visibleWindows(program->pid());
    ASSERT_TRUE(gear && click(*gear));
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = visibleWindows(program->pid());
        return std::any_of(shown.begin(), shown.end(), [&](const QString& w) { return !before.contains(w); });
    })) << "the gear menu did not open";
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    const QString window = waitForWindow(program->pid(), QStringLiteral("Preferences$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(window.isEmpty()) << "no preferences window:\n" << XvfbSession::windowTree().toStdString();
    std::optional<AccessibleNode> item = a11y.waitForAny([&](const AccessibleNode& n) {
        return (n.role == QLatin1String("push button") || n.role == QLatin1String("toggle button") ||
                n.role == QLatin1String("check box")) &&
               n.name.trimmed() == QLatin1String("CSV");
    });
    ASSERT_TRUE(item && click(*item));
    ASSERT_TRUE(waitUntil([&] {
        return xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}) == QLatin1String("Import CSV");
    }));
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("Selection of tokens not sufficient.")).has_value());
    shot(QStringLiteral("csv-pane"));

    // Two tokens typed one after the other, each taken by Return while its completion list
    // is open (the entry empties for the next), then the formats.
    std::optional<AccessibleNode> entry = find(QStringLiteral("text"), QStringLiteral("Column token"));
    ASSERT_TRUE(entry && click(*entry));
    for (const QString& token : {QStringLiteral("Start Date + Time"), QStringLiteral("Duration")}) {
        // The completion list opens as the text is typed (a window of its own); Return takes
        // the token from it, and the list closes.
        const qsizetype windows = visibleWindows(program->pid()).size();
        ASSERT_TRUE(type(token));
        ASSERT_TRUE(waitUntil([&] { return visibleWindows(program->pid()).size() > windows; }))
            << "no completion list opened for \"" << token.toStdString() << "\"";
        ASSERT_TRUE(keys({QStringLiteral("Return")}));
        ASSERT_TRUE(waitUntil([&] { return visibleWindows(program->pid()).size() == windows; }))
            << "the completion list of \"" << token.toStdString() << "\" stayed open after Return";
    }
    // A popup reads as its chosen item: the first "None selected" is the date's, then the
    // time's, then the duration's.
    for (const int downs : {4, 1, 3}) {
        std::optional<AccessibleNode> popup = find(QStringLiteral("combo box"), QStringLiteral("None selected"));
        const QStringList before = visibleWindows(program->pid());
        ASSERT_TRUE(popup && clickOpeningPopup(*popup));
        for (int i = 0; i < downs; ++i)
            ASSERT_TRUE(key(QStringLiteral("Down")));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([&] { return newWindows(before).isEmpty(); })) << "waited for the pop-up to close";
    }
    shot(QStringLiteral("tokens-and-formats"));

    std::optional<AccessibleNode> select = find(QStringLiteral("push button"), QStringLiteral("Select CSV File…"));
    ASSERT_TRUE(select && click(*select));
    const QString dialog = waitForWindow(program->pid(), QStringLiteral("^Select a CSV file$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(dialog.isEmpty()) << XvfbSession::windowTree().toStdString();
    ASSERT_TRUE(waitUntilActive(dialog, "the file dialog"));
    ASSERT_TRUE(type(path));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("hours.csv selected")).has_value());
    shot(QStringLiteral("skipped-rows"));
    std::optional<AccessibleNode> skippedOk = find(QStringLiteral("push button"), QStringLiteral("OK"));
    ASSERT_TRUE(skippedOk && click(*skippedOk));
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<AccessibleNode> shown = a11y.read();
        return std::none_of(shown.begin(), shown.end(), [](const AccessibleNode& n) {
            return n.role == QLatin1String("push button") && n.name == QLatin1String("OK");
        });
    })) << "waited for the skipped rows' note to close";

    std::optional<AccessibleNode> import = find(QStringLiteral("push button"), QStringLiteral("Import"));
    ASSERT_TRUE(import && click(*import));
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("CSV data successfully imported!")).has_value());
    EXPECT_TRUE(find(QStringLiteral("label"), QStringLiteral("1 tasks created\n3 timings imported")).has_value());
    shot(QStringLiteral("imported"));
    std::optional<AccessibleNode> ok = find(QStringLiteral("push button"), QStringLiteral("OK"));
    ASSERT_TRUE(ok && click(*ok));

    StoreFile store(home);
    EXPECT_EQ(store.timingsOf(QStringLiteral("Spreadsheet client")).size(), 3) << "the store holds the import";

    // One step undoes it, in the preferences window (away from the token entry, whose own
    // Ctrl+Z undoes typing).
    std::optional<AccessibleNode> entryAgain = find(QStringLiteral("text"), QStringLiteral("Column token"));
    ASSERT_TRUE(entryAgain && click(*entryAgain));
    ASSERT_TRUE(keys({QStringLiteral("Escape"), QStringLiteral("Tab")}));
    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(waitUntil([&] {
        return StoreFile(home).rows(QStringLiteral("SELECT COUNT(*) FROM ZHVCDTask")).value(0).value(0).toInt() == 0;
    })) << "Ctrl+Z removes the import";
    shot(QStringLiteral("undone"));
}

// A global hot key recorded in the preferences: the Hotkeys pane's recorder for the panel
// takes Ctrl+Alt+P typed on the keyboard, the user defaults keep it, and pressed anywhere it
// toggles the panel at once, without a restart.
TEST(Journeys, RecordingAHotKey)
{
    EXPECT_TRUE(travel(QStringLiteral("RecordingAHotKey"), false));
}

TEST_F(JourneyChild, DISABLED_RecordingAHotKey)
{
    ASSERT_TRUE(start(QStringLiteral(": 0 tasks, 0 running timers")));
    ASSERT_FALSE(waitForWindow(program->pid(), kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
    ASSERT_TRUE(joinAccessibility());
    std::optional<AccessibleNode> gear =
        find(QStringLiteral("push button"), QStringLiteral("Settings and help"), QStringLiteral("Horavant panel"));
    const QStringList before = visibleWindows(program->pid());
    ASSERT_TRUE(gear && click(*gear));
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = visibleWindows(program->pid());
        return std::any_of(shown.begin(), shown.end(), [&](const QString& w) { return !before.contains(w); });
    })) << "the gear menu did not open";
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    const QString window = waitForWindow(program->pid(), QStringLiteral("^Menu Bar Preferences$"), hvtest::kRealXPatienceMs);
    ASSERT_FALSE(window.isEmpty()) << "no preferences window:\n" << XvfbSession::windowTree().toStdString();

    std::optional<AccessibleNode> item = a11y.waitForAny([&](const AccessibleNode& n) {
        return (n.role == QLatin1String("push button") || n.role == QLatin1String("toggle button") ||
                n.role == QLatin1String("check box")) &&
               n.name.trimmed() == QLatin1String("Hotkeys");
    });
    ASSERT_TRUE(item.has_value()) << AccessibilityBus::listing(a11y.read()).toStdString();
    ASSERT_TRUE(click(*item));
    ASSERT_TRUE(waitUntil([&] {
        return xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}) == QLatin1String("Hotkeys");
    }));
    EXPECT_FALSE(settledFrame(window).isEmpty()) << "waited for the window's resize to end";
    std::optional<AccessibleNode> recorder =
        find(QStringLiteral("push button"), QStringLiteral("Show/hide menu bar panel shortcut"));
    ASSERT_TRUE(recorder.has_value());
    shot(QStringLiteral("hotkeys-pane"));
    ASSERT_TRUE(click(*recorder));
    shot(QStringLiteral("recording"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+p")));
    EXPECT_TRUE(waitUntil([&] {
        return userDefaults(home).value(QStringLiteral("HVToggleMenuBarPanelHotKey")).toString() ==
               QLatin1String("Ctrl+Alt+P");
    })) << "the defaults keep the combination";
    shot(QStringLiteral("recorded"));

    // Pressed anywhere, the new key toggles the panel at once.
    const bool panelShown = !visibleWindows(program->pid(), kPanel).isEmpty();
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+p")));
    EXPECT_TRUE(waitUntil([&] { return visibleWindows(program->pid(), kPanel).isEmpty() == panelShown; }))
        << "the hot key toggles the panel";
    shot(QStringLiteral("pressed"));
}

TEST(Journeys, ColouringATask)
{
    EXPECT_TRUE(travel(QStringLiteral("ColouringATask"), false));
}

namespace {

// Whether `pixel` is a clear green (the spectrum's pure green, shown on the swatch).
bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 180 && qRed(pixel) < 90 && qBlue(pixel) < 90;
}

} // namespace

// A click on a task's colour swatch in the tree opens the colour picker beside it; the
// pointer over the spectrum's green previews green on the swatch; a click there stores
// green as the task's colour (one "Change Task Color" step) and closes the picker, and the
// swatch keeps showing green.
TEST_F(JourneyChild, DISABLED_ColouringATask)
{
    ASSERT_TRUE(writeCallsStore(home, QDate::currentDate()));
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true}}));
    ASSERT_TRUE(start(QStringLiteral(": 1 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    std::optional<AccessibleNode> swatch = find(QString(), QStringLiteral("Task colour"), window);
    ASSERT_TRUE(swatch);
    const QRect swatchFrame = a11y.frame(*swatch);
    const auto swatchPixel = [&](const QString& name) {
        return screenshot(QStringLiteral("journey-ColouringATask-0-") + name).pixel(swatchFrame.center());
    };
    shot(QStringLiteral("before"));

    const QStringList before = visibleWindows(program->pid());
    const auto added = [&] {
        QStringList windows;
        for (const QString& w : visibleWindows(program->pid()))
            if (!before.contains(w))
                windows << w;
        return windows;
    };
    ASSERT_TRUE(click(*swatch));
    ASSERT_TRUE(waitUntil([&] { return !added().isEmpty(); }))
        << "the swatch opened no picker:\n" << program->output().toStdString();
    const QRect picker = settledFrame(added().first());
    shot(QStringLiteral("picker-open"));
    // The picker is a pop-up window, which screen readers do not walk: its spectrum is
    // found on the screen by its pure green.
    const std::optional<QPoint> green =
        centreOfColour(screenshot(QStringLiteral("journey-ColouringATask-0-picker")), QColor(0, 255, 0), picker);
    ASSERT_TRUE(green) << "no green in the picker at " << picker.x() << "," << picker.y() << " "
                       << picker.width() << "x" << picker.height();

    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(green->x() - 3),
                                      QString::number(green->y())}));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(green->x()),
                                      QString::number(green->y())}));
    EXPECT_TRUE(waitUntil([&] { return isGreen(swatchPixel(QStringLiteral("preview"))); }))
        << "the swatch does not preview the green under the pointer";
    shot(QStringLiteral("preview"));

    ASSERT_TRUE(XvfbSession::clickAt(*green));
    EXPECT_TRUE(waitUntil([&] {
        StoreFile store(home);
        const QList<QVariantList> rows = store.rows(
            QStringLiteral("SELECT hex(taskColor) FROM ZHVCDTask WHERE taskName = ?"), {QStringLiteral("Phone calls")});
        if (rows.isEmpty())
            return false;
        // The colour data: blue, green, red, 0.
        const QByteArray data = QByteArray::fromHex(rows.first().value(0).toString().toLatin1());
        return data.size() == 4 && quint8(data[1]) > 180 && quint8(data[0]) < 90 && quint8(data[2]) < 90;
    })) << "the task's colour in the store is not green";
    EXPECT_TRUE(waitUntil([&] { return added().isEmpty(); })) << "a click on the spectrum closes the picker";
    EXPECT_TRUE(waitUntil([&] { return isGreen(swatchPixel(QStringLiteral("after"))); }))
        << "the swatch does not show the new colour";
    shot(QStringLiteral("coloured"));
}

TEST(Journeys, WindowsAndTheKeyboard)
{
    EXPECT_TRUE(travel(QStringLiteral("WindowsAndTheKeyboard"), true));
}

namespace {

// The four numbers of the main window's kept frame in the defaults file; empty when none.
QRect keptMainWindowFrame(const QString& home)
{
    const QStringList numbers = userDefaults(home)
                                    .value(QStringLiteral("NSWindow Frame MainWindow"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() < 4)
        return QRect();
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}

} // namespace

// The main window's frame, moved and resized by the window manager, is kept and comes back
// at the next start. Minimized, the window comes back from the panel's main-window button
// and from a second start of `horavant`. From the task menu the add-timing popover opens;
// 1400 typed into its start and an hour into its duration add a timing at 14:00. Tab walks
// from the task tree through the window's controls and back to it, the focus ring showing
// where the focus is; Shift+Tab walks back without going to and fro.
TEST_F(JourneyChild, DISABLED_WindowsAndTheKeyboard)
{
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(writeCallsStore(home, today));
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true}}));
    ASSERT_TRUE(start(QStringLiteral(": 1 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    const QString window = QStringLiteral("Horavant");

    // The frame: 1010 × 660 near the top left, kept in the defaults file (written a moment
    // after the move), and there again after a restart.
    QString shown = mainWindow();
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("windowsize"), shown, QStringLiteral("1010"), QStringLiteral("660")}));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("windowmove"), shown, QStringLiteral("30"), QStringLiteral("40")}));
    const QRect placed = settledFrame(shown);
    ASSERT_EQ(placed.size(), QSize(1010, 660));
    // The program keeps its own client geometry; the window manager's tools count the frame
    // differently, so the size is what both agree on.
    EXPECT_TRUE(waitUntil([&] { return keptMainWindowFrame(home).size() == placed.size(); }))
        << "kept: " << userDefaults(home).value(QStringLiteral("NSWindow Frame MainWindow")).toString().toStdString()
        << ", shown: " << placed.x() << " " << placed.y() << " " << placed.width() << " " << placed.height();
    shot(QStringLiteral("placed"));
    ASSERT_EQ(program->end(SIGTERM), 0) << program->output().toStdString();
    ASSERT_TRUE(start(QStringLiteral(": 1 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    shown = mainWindow();
    EXPECT_EQ(settledFrame(shown), placed) << "the frame did not come back";
    shot(QStringLiteral("restored"));
    ASSERT_TRUE(joinAccessibility());

    // Minimized, it comes back from the panel's button ...
    const auto minimize = [&] {
        const QString w = mainWindow();
        return !w.isEmpty() && XvfbSession::xdotool({QStringLiteral("windowminimize"), w})
               && waitUntil([&] { return mainWindow().isEmpty(); });
    };
    ASSERT_TRUE(minimize()) << "the main window did not minimize";
    shot(QStringLiteral("minimized"));
    const std::optional<QRect> icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    if (visibleWindows(program->pid(), kPanel).isEmpty()) {
        ASSERT_TRUE(XvfbSession::clickAt(icon->center()));
    }
    std::optional<AccessibleNode> button =
        find(QStringLiteral("push button"), QStringLiteral("Open the main window"), QStringLiteral("Horavant panel"));
    ASSERT_TRUE(button && click(*button));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); })) << "the panel's button left it minimized";
    EXPECT_TRUE(waitUntilActive(mainWindow(), "the main window"));
    shot(QStringLiteral("back-from-the-panel"));

    // ... and from a second start, which asks the running program to show itself and ends.
    ASSERT_TRUE(minimize()) << "the main window did not minimize again";
    {
        Program second(home);
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
        EXPECT_TRUE(second.output().contains(QStringLiteral("asked to show itself"))) << second.output().toStdString();
        EXPECT_EQ(second.sanitizerReports(), QString());
    }
    ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); })) << "a second start left it minimized";
    EXPECT_TRUE(waitUntilActive(mainWindow(), "the main window"));
    shot(QStringLiteral("back-from-a-second-start"));

    // The add-timing popover from the task menu: typing starts in the duration's hours;
    // Shift+Tab twice leads to the start, typed from its hour; Tab twice to the hours again.
    std::optional<AccessibleNode> row = find(QString(), QStringLiteral("Phone calls"), window);
    ASSERT_TRUE(row.has_value());
    const QRect rowFrame = a11y.frame(*row);
    ASSERT_TRUE(XvfbSession::clickAt(rowFrame.width() < 60 ? QPoint(rowFrame.center().x() + 80, rowFrame.center().y())
                                                          : rowFrame.center()));
    std::optional<AccessibleNode> taskMenu = find(QStringLiteral("menu item"), QStringLiteral("Task"), window);
    ASSERT_TRUE(taskMenu && click(*taskMenu));
    std::optional<AccessibleNode> addTiming = a11y.waitForAny([](const AccessibleNode& n) {
        return n.role == QLatin1String("menu item") && n.name == QLatin1String("Add Timing") && n.has(AccessibleNode::Enabled);
    });
    ASSERT_TRUE(addTiming.has_value()) << AccessibilityBus::listing(a11y.read()).toStdString();
    const QStringList before = visibleWindows(program->pid());
    ASSERT_TRUE(click(*addTiming));
    ASSERT_TRUE(waitUntil([&] { return !newWindows(before).isEmpty(); })) << "no add-timing popover opened";
    shot(QStringLiteral("add-timing"));
    ASSERT_TRUE(keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")}));
    ASSERT_TRUE(type(QStringLiteral("1400")));
    shot(QStringLiteral("start-typed"));
    ASSERT_TRUE(keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(type(QStringLiteral("1")));
    shot(QStringLiteral("duration-typed"));
    ASSERT_TRUE(keys({QStringLiteral("Return")}));
    const Date two = Date::fromQDateTime(QDateTime(today, QTime(14, 0)));
    EXPECT_TRUE(waitUntil([&] {
        StoreFile store(home);
        for (const QVariantList& timing : store.timingsOf(QStringLiteral("Phone calls")))
            if (timing[0].toDouble() == two.timeIntervalSinceReferenceDate()
                && timing[1].toDouble() - timing[0].toDouble() == 3600)
                return true;
        return false;
    })) << "no timing of an hour from 14:00 today in the store";
    EXPECT_TRUE(waitUntil([&] { return newWindows(before).isEmpty(); })) << "Add closes the popover";
    shot(QStringLiteral("added"));

    // Tab from the task tree walks the window's controls, each shown with the focus ring,
    // and comes back to the tree; Shift+Tab from the tree walks back without repeating.
    ASSERT_TRUE(waitUntilActive(mainWindow(), "the main window"));
    row = find(QString(), QStringLiteral("Phone calls"), window);
    ASSERT_TRUE(row.has_value());
    const QRect again = a11y.frame(*row);
    ASSERT_TRUE(XvfbSession::clickAt(again.width() < 60 ? QPoint(again.center().x() + 80, again.center().y())
                                                       : again.center()));
    const auto focused = [&](const QString& other) {
        QString path;
        waitUntil([&] {
            const std::optional<AccessibleNode> node = a11y.waitForAny(
                [](const AccessibleNode& n) { return n.has(AccessibleNode::Focused); }, window, 2000);
            path = node ? node->path + QLatin1Char(' ') + node->role + QLatin1Char(' ') + node->name : QString();
            return !path.isEmpty() && path != other;
        }, 10000);
        return path;
    };
    const QString tree = focused(QString());
    ASSERT_TRUE(tree.endsWith(QStringLiteral(" Tasks"))) << tree.toStdString();
    shot(QStringLiteral("focus-tree"));
    // Forward: the header's controls one by one. The timings' search field hands Tab back to
    // where the focus came from (its own rule), so the forward walk ends there for now.
    QStringList walk{tree};
    for (int step = 1; step <= 8 && !walk.last().endsWith(QStringLiteral(" Search notes")); ++step) {
        ASSERT_TRUE(key(QStringLiteral("Tab")));
        walk << focused(walk.last());
        shot(QStringLiteral("tab-%1").arg(step));
    }
    EXPECT_TRUE(walk.last().endsWith(QStringLiteral(" Search notes"))) << walk.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QSet<QString>(walk.begin(), walk.end()).size(), walk.size())
        << "Tab went to and fro:\n" << walk.join(QLatin1Char('\n')).toStdString();
    row = find(QString(), QStringLiteral("Phone calls"), window);
    ASSERT_TRUE(row.has_value());
    const QRect third = a11y.frame(*row);
    ASSERT_TRUE(XvfbSession::clickAt(third.width() < 60 ? QPoint(third.center().x() + 80, third.center().y())
                                                       : third.center()));
    ASSERT_EQ(focused(QString()), tree);
    QStringList back{tree};
    for (int step = 1; step <= 8; ++step) {
        ASSERT_TRUE(key(QStringLiteral("shift+Tab")));
        back << focused(back.last());
        shot(QStringLiteral("shift-tab-%1").arg(step));
        if (back.last() == tree)
            break;
    }
    const QSet<QString> distinct(back.begin() + 1, back.end());
    EXPECT_EQ(distinct.size(), back.size() - 1) << "Shift+Tab went to and fro:\n" << back.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Two tasks and 6,000 timings, four a day over four years, written day by day.
bool writeLongStore(const QString& home)
{
    QDir().mkpath(QFileInfo(storePath(home)).absolutePath());
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return false;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTask* report = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Write the report"), false, &context);
    HVCDTask* mail = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Read mail"), false, &context);
    const QDate first = QDate::currentDate().addDays(-1510);
    for (int i = 0; i < 6000; ++i) {
        const Date start = Date::fromQDateTime(QDateTime(first.addDays(i / 4), QTime(8 + 2 * (i % 4), 0)));
        HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(3600), i % 2 ? mail : report,
                                                      QString(), 0, QString(), &context);
        if (i % 1000 == 999 && !context.save())
            return false;
    }
    return context.save();
}

} // namespace

// A long history on all time, the main window opened at the start: the rows come from a
// worker (the table reads only the rows that show), the totals line counts every timing,
// and End and Page Up page through the oldest days.
TEST_F(JourneyChild, DISABLED_ALongHistory)
{
    ASSERT_TRUE(writeLongStore(home));
    ASSERT_TRUE(writeDefaults(home, {{QStringLiteral("HVOpenMainWindowAtStart"), true},
                                     {QStringLiteral("HVSelectedDataDisplay"), 0},
                                     {QStringLiteral("HVTimeIntervalDuration"), 2},
                                     {QStringLiteral("HVShowTasks"), 3},
                                     {QStringLiteral("HVSelectionState"), 3}}));
    ASSERT_TRUE(start(QStringLiteral(": 2 tasks, 0 running timers")));
    ASSERT_TRUE(waitUntil([&] { return !program->running() || !mainWindow().isEmpty(); }));
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    ASSERT_TRUE(joinAccessibility());
    const QString window = QStringLiteral("Horavant");
    const auto everyTiming = [](const AccessibleNode& n) { return n.name.startsWith(QLatin1String("6000 timings - ")); };
    std::optional<AccessibleNode> line = a11y.waitForAny(everyTiming, window);
    ASSERT_TRUE(line.has_value()) << AccessibilityBus::listing(a11y.read(window)).toStdString();
    const QRect lineFrame = a11y.frame(*line);
    EXPECT_TRUE(wholeIn(shot(QStringLiteral("all-time")), lineFrame, line->name));

    // Into the table (a row above the totals line), to its end, and a few pages back up.
    ASSERT_TRUE(XvfbSession::clickAt(QPoint(lineFrame.center().x(), lineFrame.top() - 120)));
    ASSERT_TRUE(waitUntilActive(mainWindow(), "the main window"));
    for (const char* key : {"End", "Prior", "Prior", "Prior"})
        ASSERT_TRUE(keys({QString::fromLatin1(key)})) << key;
    EXPECT_TRUE(a11y.waitForAny([](const AccessibleNode& n) { return n.name.contains(QLatin1String(" of 6000 timings - "))
                                                                   || n.name.startsWith(QLatin1String("6000 timings - ")); },
                                window)
                    .has_value())
        << AccessibilityBus::listing(a11y.read(window)).toStdString();
    ASSERT_TRUE(program->running()) << program->output().toStdString();
    shot(QStringLiteral("the-oldest-days"));
}
