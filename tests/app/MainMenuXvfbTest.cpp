// The main menu, the calendar-lock alert and the updating-database window on a real X
// server (Xvfb, started here): the Task menu opened with a real click shows its validated
// items, a click on one runs its action, Ctrl+I reaches the item that holds it; pictures of
// the three are kept in test-artifacts/. Without an X server the test fails and says why.
#include "ScriptingTestSupport.h"

#include "support/XvfbSession.h" // Xvfb and a child run of this test on its display

#include "app/hotkeys/CalendarLockAlertWindow.h"
#include "app/launch/UpdatingDatabaseWindow.h"
#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenu.h"
#include "app/menu/MainMenuHost.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include "support/TestPaths.h"

namespace {

bool exposed(QWidget& widget)
{
    return pumpUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }, hvtest::kRealXPatienceMs);
}

QString artifact(const QString& name)
{
    return hvtest::artifactsDir() + QStringLiteral("/") + name;
}

// The main window's answers: one leaf task selected in a tree of two rows.
class OneTaskHost : public MainMenuHost
{
public:
    int selectionModeSegment() const override { return 1; }
    void selectSelectionModeSegment(int) override {}
    int rangeModeSegment() const override { return 2; }
    void selectRangeModeSegment(int) override {}
    bool isFullScreen() const override { return false; }
    bool hasAddTimingButton() const override { return true; }
    bool addTimingButtonEnabled() const override { return true; }
    bool timingsTableHasFocus() const override { return false; }
    int selectedTimingRows() const override { return 0; }
    int selectedTaskTreeRow() const override { return 0; }
    int taskTreeRowCount() const override { return 2; }
    HVCDTask* taskAtTaskTreeRow(int row) const override { return row == 0 ? task : nullptr; }
    int focusNumber() const override { return 1; }
    HVCDTask* task = nullptr;
};

} // namespace

TEST(MainMenuOnRealX, TheTaskMenuOpensWithItsItemsAndTheWindowsShow)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MainMenuOnRealXChild.DISABLED_Run")));
}

using MainMenuOnRealXChild = ScriptingFixture;

TEST_F(MainMenuOnRealXChild, DISABLED_Run)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installFakes();
    OneTaskHost host;
    host.task = makeTask(QStringLiteral("Write report"));
    save();
    HVMainMenuController controller(*delegate, &host);
    int infos = 0;
    controller.actions().setTrigger(QStringLiteral("taskGetInfo"), [&] { ++infos; });
    controller.actions().setTrigger(QStringLiteral("archiveTaskMenuItem"), [] {});
    controller.actions().setTrigger(QStringLiteral("addChildTaskMenuItem"), [] {});

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Horavant"));
    MainMenu* bar = MainMenu::create(controller, &window);
    window.setMenuBar(bar);
    auto* central = new QWidget(&window);
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x80, 0x20));
    central->setPalette(palette);
    window.setCentralWidget(central);
    window.setGeometry(20, 20, 640, 360);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(exposed(window));

    // A real click on the Task menu's title opens it, validated.
    QMenu* taskMenu = bar->menu(MainMenuId::Task);
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(taskMenu->menuAction()).center());
    ASSERT_TRUE(XvfbSession::clickAt(title)) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(pumpUntil([&] { return taskMenu->isVisible(); }, hvtest::kRealXPatienceMs));
    EXPECT_TRUE(bar->action(QStringLiteral("taskGetInfo"))->isEnabled());
    EXPECT_EQ(bar->action(QStringLiteral("addChildTaskMenuItem"))->text(), QStringLiteral("Add Subtask"));
    EXPECT_FALSE(bar->action(QStringLiteral("deleteTaskMenuMenuItem"))->isVisible());
    pumpUntil([] { return false; }, 200);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(shot.save(artifact(QStringLiteral("main-menu-task.png"))));
    // The open menu covers the green window below it.
    const QRect menuFrame = taskMenu->geometry();
    const QColor inMenu = shot.pixelColor(menuFrame.center());
    EXPECT_FALSE(inMenu.green() > inMenu.red() + 60) << "the menu is drawn over the window";
    EXPECT_EQ(shot.pixelColor(window.mapToGlobal(QPoint(600, 330))), QColor(0x20, 0x80, 0x20));

    // A click on Get Info runs the window's handler and closes the menu.
    QAction* info = bar->action(QStringLiteral("taskGetInfo"));
    ASSERT_TRUE(XvfbSession::clickAt(taskMenu->mapToGlobal(taskMenu->actionGeometry(info).center())));
    ASSERT_TRUE(pumpUntil([&] { return infos == 1; }, hvtest::kRealXPatienceMs));
    EXPECT_TRUE(pumpUntil([&] { return !taskMenu->isVisible(); }, hvtest::kRealXPatienceMs));

    // Ctrl+I with the menus closed reaches the item that holds it.
    window.activateWindow();
    pumpUntil([&] { return window.isActiveWindow(); }, hvtest::kRealXPatienceMs);
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+i")}));
    EXPECT_TRUE(pumpUntil([&] { return infos == 2; }, hvtest::kRealXPatienceMs));

    // The two small windows of the shell.
    CalendarLockAlertWindow alert;
    alert.show(QStringLiteral("Horavant will become fully functional after you switch to the Gregorian calendar in "
                              "the region settings of your desktop."));
    ASSERT_TRUE(exposed(alert));
    EXPECT_TRUE(alert.grab().save(artifact(QStringLiteral("calendar-lock-alert.png"))));
    UpdatingDatabaseWindow updating;
    updating.show(QStringLiteral("This is necessary only once after upgrading from Horavant v1.2.4 or lower to v1.3 "
                                 "or higher. Please be patient."));
    updating.setMaximum(10);
    updating.setIndeterminate(false);
    for (int i = 0; i < 4; ++i)
        updating.step();
    ASSERT_TRUE(exposed(updating));
    EXPECT_EQ(updating.progressBar()->value(), 4);
    EXPECT_TRUE(updating.grab().save(artifact(QStringLiteral("updating-database.png"))));
}
