// The main window with its menu bar on a real X server (Xvfb, started by the test), driven
// by real input (xdotool): a task and its subtask, the subtask opened by a real click on the
// disclosure, the menus of the bar opened by clicks on their titles, a rename undone by a
// click on Edit > Undo and redone by Ctrl+Shift+Z (with no complaint of an ambiguous key),
// and Ctrl+W closing the window. Screenshots go to the build folder's test-artifacts/.
#include "MainWindowTestSupport.h"

#include "support/RealXWaits.h"
#include "support/XvfbSession.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"

#include "model/store/HVUndoManager.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include "support/TestPaths.h"

namespace {

TEST(MainMenuOnRealX, DisclosureMenusUndoRedoAndClose)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MainMenuOnRealXChild.DISABLED_Run"), {}, 120000));
}

QStringList& qtWarnings()
{
    static QStringList messages;
    return messages;
}

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings() << message;
    fprintf(stderr, "%s\n", qPrintable(message));
}

class MainMenuOnRealXChild : public MainMenuWindowFixture
{
protected:
    MainMenuOnRealXChild() { TextMeasurer::setShared(nullptr); }
    void SetUp() override
    {
        ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_previousHandler = qInstallMessageHandler(&recordWarning);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Turns the event loop and the manual scheduler until `done`, the clock going on by
    // 0.05 s each time (the tree's steps wait on it).
    bool pumpWithClock(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            clock().advance(0.05);
            scheduler().runDue();
            return done();
        });
    }
    int rowOf(HVCDTask* task) const { return int(tasks->arrangedObjects().indexOf(task)); }
    QPoint rowPoint(int row, int x) const
    {
        return table->viewport()->mapToGlobal(table->mapFromContent(QPoint(x, row * 26 + 13)));
    }
    bool saveScreen(const QString& name) const
    {
        const QString folder = hvtest::artifactsDir();
        return window->screen()->grabWindow(0).toImage().save(folder + QLatin1Char('/') + name);
    }
    // A real click on the title of `id` in the bar; true once its menu shows.
    bool openMenu(MainMenuId id)
    {
        QMenu* menu = bar->menu(id);
        const QPoint title = bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center());
        return XvfbSession::clickAt(title) && pumpUntil([&] { return menu->isVisible(); });
    }
    bool closeMenu(MainMenuId id)
    {
        QMenu* menu = bar->menu(id);
        return XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Escape")})
            && pumpUntil([&] { return !menu->isVisible(); });
    }

    HVMainWindowController* controller = nullptr;
    HVWindow* window = nullptr;
    HVTasksArrayController* tasks = nullptr;
    HVDataSelectionTableView* table = nullptr;
    MainMenu* bar = nullptr;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(MainMenuOnRealXChild, DISABLED_Run)
{
    // Alpha with its subtask Alpha 1 (closed), Beta.
    makeTree();
    ASSERT_FALSE(alpha1->isVisibleInDataSelection());
    controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    window = controller->window();
    tasks = controller->tasksArrayController();
    table = controller->dataSelectionTableView();
    bar = menuBarOf(controller);
    ASSERT_NE(bar, nullptr) << "the main window installs the menu bar";
    window->setGeometry(40, 40, 1100, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    window->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isActiveWindow(); }));
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(rowOf(alpha1), -1);

    // A real click on Alpha's disclosure opens the subtask.
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(table->viewAtRow(rowOf(alpha), true));
    ASSERT_NE(cell, nullptr);
    QToolButton* disclosure = cell->childrenDisclosure();
    ASSERT_TRUE(disclosure && disclosure->isVisible());
    ASSERT_TRUE(XvfbSession::clickAt(disclosure->mapToGlobal(disclosure->rect().center())))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(pumpWithClock([&] { return rowOf(alpha1) == rowOf(alpha) + 1; }));
    EXPECT_TRUE(alpha1->isVisibleInDataSelection());
    hvtest::grabSettledScreen();
    EXPECT_TRUE(saveScreen(QStringLiteral("mainmenu-realx-subtask.png")));

    // Beta selected by a real click; every menu of the bar opens on a click on its title.
    ASSERT_TRUE(XvfbSession::clickAt(rowPoint(rowOf(beta), 200)));
    ASSERT_TRUE(pumpUntil([&] { return table->selectedTask() == beta; }));
    for (const MainMenuEntry& entry : MainMenuModel::menus()) {
        ASSERT_TRUE(openMenu(entry.id)) << entry.title.toStdString();
        if (entry.id == MainMenuId::Task) {
            EXPECT_TRUE(bar->action(QStringLiteral("archiveTaskMenuItem"))->isEnabled());
            EXPECT_EQ(bar->action(QStringLiteral("addChildTaskMenuItem"))->text(), QStringLiteral("Add Subtask"));
            EXPECT_FALSE(bar->action(QStringLiteral("taskGetInfo"))->isEnabled()) << "no info popover yet";
            hvtest::grabSettledScreen();
            EXPECT_TRUE(saveScreen(QStringLiteral("mainmenu-realx-task.png")));
        }
        if (entry.id == MainMenuId::View) {
            EXPECT_TRUE(bar->action(QStringLiteral("showCurrentTasks"))->isChecked());
            hvtest::grabSettledScreen();
            EXPECT_TRUE(saveScreen(QStringLiteral("mainmenu-realx-view.png")));
        }
        ASSERT_TRUE(closeMenu(entry.id)) << entry.title.toStdString();
    }

    // Beta renamed in place with real keys.
    table->makeTaskAtRowEditing(rowOf(beta));
    turn();
    HVTaskTextField* field = table->nameFieldOfRow(rowOf(beta));
    ASSERT_TRUE(field && field->isEditing());
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == field->fieldEditor(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                      QStringLiteral("Gamma")}));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(pumpWithClock([&] { return beta->taskName() == QStringLiteral("Gamma"); }));
    turn();

    // Edit > Undo Rename Task, by real clicks.
    ASSERT_TRUE(openMenu(MainMenuId::Edit));
    QAction* undo = bar->action(QStringLiteral("undo"));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rename Task"));
    ASSERT_TRUE(undo->isEnabled());
    hvtest::grabSettledScreen();
    EXPECT_TRUE(saveScreen(QStringLiteral("mainmenu-realx-edit.png")));
    QMenu* edit = bar->menu(MainMenuId::Edit);
    ASSERT_TRUE(XvfbSession::clickAt(edit->mapToGlobal(edit->actionGeometry(undo).center())));
    ASSERT_TRUE(pumpWithClock([&] { return beta->taskName() == QStringLiteral("Beta"); }));

    // Ctrl+Shift+Z redoes, and nothing complains of an ambiguous key.
    qtWarnings().clear();
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")}));
    ASSERT_TRUE(pumpWithClock([&] { return beta->taskName() == QStringLiteral("Gamma"); }));
    for (const QString& warning : std::as_const(qtWarnings()))
        EXPECT_FALSE(warning.contains(QLatin1String("Ambiguous"))) << warning.toStdString();
    hvtest::grabSettledScreen();
    EXPECT_TRUE(saveScreen(QStringLiteral("mainmenu-realx-redone.png")));

    // Ctrl+W closes the window.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")}));
    EXPECT_TRUE(pumpWithClock([&] { return !delegate->mainWindowIsOpen(); }));
}

} // namespace
