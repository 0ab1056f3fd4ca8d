// The main window with the application's main menu, offscreen: the bar across the window's
// top with the content below it, what the menus read of the window, the task menu's items
// acting on the tree, one owner per key (Undo, Redo, F11), Close, the items of views not
// built yet disabled and logged, and the window's own keys when there is no menu bar. Also
// the other ways in to those views (the tree's keys, the colour swatch, the export button).
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/sidebar/HVSidebarController.h"

#include "app/interfaces/DatePickerViewInterface.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "app/interfaces/ViewFactories.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"

#include <QAction>
#include <QMenu>

namespace {

// Collects Qt's warnings about shortcuts while it lives.
class ShortcutWarnings
{
public:
    ShortcutWarnings() { s_previous = qInstallMessageHandler(&ShortcutWarnings::handle); }
    ~ShortcutWarnings() { qInstallMessageHandler(s_previous); }
    static QStringList& seen()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("shortcut"), Qt::CaseInsensitive))
            seen() << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// The shortcuts of every action that acts in `window` (its own and those of its menu bar's
// menus), with how often each key is carried.
QMap<QString, int> keysOfWindow(QWidget* window)
{
    QMap<QString, int> count;
    QList<QAction*> actions = window->actions();
    for (QMenu* menu : window->findChildren<QMenu*>())
        actions << menu->actions();
    for (const QAction* action : std::as_const(actions))
        for (const QKeySequence& key : action->shortcuts())
            ++count[key.toString()];
    return count;
}

// `task` renamed as a user does it: in place in the main window's tree, typed, Return.
// `turn` turns the event loop and the scheduler.
void renameInTree(HVMainWindowController* controller, HVCDTask* task, const QString& name,
                  const std::function<void()>& turn)
{
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    const int row = int(controller->tasksArrayController()->arrangedObjects().indexOf(task));
    table->makeTaskAtRowEditing(row);
    turn();
    HVTaskTextField* field = table->nameFieldOfRow(row);
    ASSERT_TRUE(field && field->isEditing());
    field->fieldEditor()->setText(name);
    QTest::keyClick(field->fieldEditor(), Qt::Key_Return);
    turn();
    ASSERT_EQ(task->taskName(), name);
}

class MainWindowMenuTest : public MainMenuWindowFixture
{
protected:
    // The tree of makeTree in the main window, shown and active.
    ::testing::AssertionResult open()
    {
        makeTree();
        controller = openMainWindow();
        if (!controller)
            return ::testing::AssertionFailure() << "no main window";
        window = controller->window();
        table = controller->dataSelectionTableView();
        bar = menuBarOf(controller);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return ::testing::AssertionFailure() << "the main window never became active";
        if (!bar)
            return ::testing::AssertionFailure() << "no menu bar";
        return ::testing::AssertionSuccess();
    }
    int rowOf(HVCDTask* task) const { return int(controller->tasksArrayController()->arrangedObjects().indexOf(task)); }
    void select(HVCDTask* task)
    {
        table->selectRowIndexes({rowOf(task)}, false);
        turn();
    }
    HVMainWindowController* controller = nullptr;
    HVWindow* window = nullptr;
    HVDataSelectionTableView* table = nullptr;
    MainMenu* bar = nullptr;
};

} // namespace

TEST_F(MainWindowMenuTest, TheBarSitsAcrossTheTopAndTheWindowIsItsHost)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(bar->parentWidget(), window);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, window->width(), bar->sizeHint().height()));
    EXPECT_EQ(window->titleBarContainer()->mapTo(window, QPoint(0, 0)).y(), bar->height())
        << "the header strip starts below the bar";
    EXPECT_EQ(window->contentSize(), QSize(window->width(), window->height() - bar->height()));
    EXPECT_EQ(window->minimumHeight(), MainWindowSizeLimits::widgetSize(MainWindowSizeLimits::kResourceMinimum).height()
                                           + bar->height());
    QStringList titles;
    for (QAction* menu : bar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"Horavant", "File", "Edit", "View", "Task", "Timings", "Help"}));

    // What the menus read.
    EXPECT_EQ(menuController->host(), controller->mainMenu());
    select(alpha);
    const MainMenuState state = menuController->currentState();
    EXPECT_EQ(state.selectedTaskRow, rowOf(alpha));
    EXPECT_EQ(state.taskRowCount, int(controller->tasksArrayController()->arrangedObjects().size()) + 1);
    ASSERT_TRUE(state.selectedTask);
    EXPECT_EQ(state.selectedTask->descendantTiers, 1);
    EXPECT_EQ(state.selectionModeSegment, controller->selectionModeControl()->selectedSegment());
    table->setFocus();
    turn();
    EXPECT_EQ(controller->mainMenu()->focusNumber(), 1);

    // Closed, the window takes its bar and its handlers back.
    delegate->closeMainWindow();
    EXPECT_EQ(menuController->host(), nullptr);
    EXPECT_FALSE(menuController->handlesUndoAndRedo());
    EXPECT_FALSE(menuController->actions().isAvailable(QStringLiteral("archiveTaskMenuItem")));
    EXPECT_FALSE(menuController->actions().isAvailable(QStringLiteral("toggleFullScreen")));
}

// Each key belongs to one action of the window: the menu's. The window's own F11 leaves it,
// and it makes no Undo and Redo of its own.
TEST_F(MainWindowMenuTest, EveryKeyHasOneOwner)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(controller->undoAction(), nullptr);
    EXPECT_EQ(controller->redoAction(), nullptr);
    EXPECT_FALSE(window->actions().contains(window->fullScreenAction()));
    EXPECT_EQ(bar->action(QStringLiteral("toggleFullScreen"))->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F11)});
    EXPECT_EQ(bar->action(QStringLiteral("undo"))->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(bar->action(QStringLiteral("redo"))->shortcuts(),
              QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    const QMap<QString, int> keys = keysOfWindow(window);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " is carried by more than one action";
}

// Without the application's main menu (a fake) the window carries its own Undo and Redo,
// each key once: Ctrl+Shift+Z redoes.
TEST_F(MainWindowFixture, WithoutAMenuBarTheWindowsOwnRedoHasEachKeyOnce)
{
    makeTree();
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->redoAction(), nullptr);
    QList<QKeySequence> keys = controller->redoAction()->shortcuts();
    EXPECT_TRUE(keys.contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    for (const QKeySequence& key : keys)
        EXPECT_EQ(keys.count(key), 1) << key.toString().toStdString();
    EXPECT_TRUE(controller->window()->actions().contains(controller->window()->fullScreenAction()));

    ShortcutWarnings warnings;
    ShortcutWarnings::seen().clear();
    controller->window()->show();
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    renameInTree(controller, beta, QStringLiteral("Gamma"), [this] { turn(); });
    QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier);
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Beta"));
    QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Gamma"));
    EXPECT_TRUE(ShortcutWarnings::seen().isEmpty()) << ShortcutWarnings::seen().join(QLatin1Char('\n')).toStdString();
}

// A rename in the tree, undone by the Edit menu's item and by Ctrl+Z, redone by
// Ctrl+Shift+Z, with no complaint of an ambiguous key.
TEST_F(MainWindowMenuTest, UndoAndRedoARenameFromTheMenuAndTheKeys)
{
    ASSERT_TRUE(open());
    ShortcutWarnings warnings;
    ShortcutWarnings::seen().clear();
    renameInTree(controller, beta, QStringLiteral("Gamma"), [this] { turn(); });
    bar->update(MainMenuId::Edit);
    QAction* undo = bar->action(QStringLiteral("undo"));
    EXPECT_TRUE(undo->isVisible()) << "the editor gave Undo back when it ended";
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rename Task"));
    undo->trigger();
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Beta"));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Gamma")) << "Ctrl+Shift+Z redoes";
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Beta")) << "Ctrl+Z undoes";
    EXPECT_TRUE(ShortcutWarnings::seen().isEmpty()) << ShortcutWarnings::seen().join(QLatin1Char('\n')).toStdString();
}

// The task menu's items send the tree's commands for the selected row; the view menu's
// show the archived tasks and choose the selection mode; Close closes the window.
TEST_F(MainWindowMenuTest, TaskAndViewItemsActOnTheTreeAndCloseClosesTheWindow)
{
    ASSERT_TRUE(open());
    select(beta);
    bar->update(MainMenuId::Task);
    QAction* archive = bar->action(QStringLiteral("archiveTaskMenuItem"));
    ASSERT_TRUE(archive->isEnabled());
    archive->trigger();
    turn();
    EXPECT_TRUE(beta->isArchived());

    bar->update(MainMenuId::View);
    bar->action(QStringLiteral("showArchivedTasks"))->trigger();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::All);
    bar->action(QStringLiteral("selectOneTask"))->trigger();
    scheduler().runDue();
    EXPECT_EQ(controller->selectionModeControl()->selectedSegment(), 1);
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::OneTask);

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    turn();
    EXPECT_FALSE(delegate->mainWindowIsOpen());
}

// Items whose view is not built are disabled and the log names each once; with the view
// there the same item acts.
TEST_F(MainWindowMenuTest, ItemsOfViewsNotBuiltAreDisabledAndLogged)
{
    ASSERT_TRUE(open());
    select(beta);
    for (MainMenuId menu : {MainMenuId::Application, MainMenuId::File, MainMenuId::View, MainMenuId::Task})
        bar->update(menu);
    const struct
    {
        const char* item;
        const char* logged;
    } missing[] = {
        {"taskGetInfo", "Get Info"},         {"addTimedEntryMenuItem", "Add Timing"},
        {"launchPreferencePanel", "Preferences…"}, {"selectLastDay", "Last Day"},
        {"customDateRange", "Custom Date Range"},
    };
    for (const auto& c : missing) {
        EXPECT_FALSE(bar->action(QString::fromLatin1(c.item))->isEnabled()) << c.item;
        EXPECT_TRUE(MissingViews::wasLogged(QString::fromUtf8(c.logged))) << c.logged;
    }
    EXPECT_TRUE(bar->action(QStringLiteral("archiveTaskMenuItem"))->isEnabled());

    // The tree's Ctrl+I (the menu's item is disabled, so the key reaches the tree) refuses.
    feedback.reset();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(feedback.refusalCount(), 1);

    // With an info popover Get Info acts, by the menu and by Ctrl+I.
    FakeTaskPopover info;
    info.shown = false;
    table->setTaskGetInfoPopover(&info);
    bar->update(MainMenuId::Task);
    EXPECT_TRUE(bar->action(QStringLiteral("taskGetInfo"))->isEnabled());
    QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(info.rects.size(), 1);
    table->setTaskGetInfoPopover(nullptr);
}

// The other ways to the popovers and sheets not built yet: the colour swatch and the add
// time command refuse, the export button stays disabled and refuses a click.
TEST_F(MainWindowMenuTest, TheSwatchAddTimeAndExportSayTheirViewIsMissing)
{
    ASSERT_TRUE(open());
    select(beta);
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(table->viewAtRow(rowOf(beta), true));
    ASSERT_NE(cell, nullptr);
    feedback.reset();
    controller->dataSelectionDelegate()->colorButtonClicked(cell->taskColorButton());
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Task colour")));
    controller->dataSelectionDelegate()->showAddTimingPopoverForRow(rowOf(beta));
    EXPECT_EQ(feedback.refusalCount(), 2);

    HVStatusbarButton* exportButton = controller->sidebarController()->exportButton();
    EXPECT_FALSE(exportButton->isEnabled()) << "nothing to export before a display has data";
    NotificationCenter::defaultCenter().post(MainWindowNotifications::HideLogo, this);
    EXPECT_FALSE(exportButton->isEnabled()) << "the shown display cannot export";
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Export")));
    exportButton->click();
    EXPECT_EQ(feedback.refusalCount(), 2) << "a disabled button takes no click";
}

namespace {

// A picker that takes ranges: the View menu's range items read and choose its segment.
class RangePickerFake : public DatePickerViewInterface
{
public:
    void reloadData() override {}
    void reloadVisibleTileViews() override {}
    int rangeModeSegment() const override { return segment; }
    void selectRangeModeSegment(int s) override
    {
        segment = s;
        chosen.append(s);
    }
    int segment = 2;
    QList<int> chosen;
};

} // namespace

TEST_F(MainWindowMenuTest, RangeItemsAskThePickersRangeMode)
{
    RangePickerFake* picker = nullptr;
    ViewFactories factories = delegate->viewFactories();
    factories.datePickerView = [&picker](AppDelegate&, const DatePickerHost&) {
        auto fake = std::make_unique<RangePickerFake>();
        picker = fake.get();
        return std::unique_ptr<DatePickerViewInterface>(std::move(fake));
    };
    delegate->setViewFactories(factories);
    ASSERT_TRUE(open());
    ASSERT_TRUE(picker);
    bar->update(MainMenuId::View);
    QAction* lastDay = bar->action(QStringLiteral("selectLastDay"));
    QAction* allTime = bar->action(QStringLiteral("selectAllTime"));
    ASSERT_TRUE(lastDay->isEnabled());
    EXPECT_TRUE(allTime->isChecked());
    lastDay->trigger();
    allTime->trigger();
    EXPECT_EQ(picker->chosen, (QList<int>{0, 2}));
    // The segment already selected is not chosen again.
    allTime->trigger();
    EXPECT_EQ(picker->chosen, (QList<int>{0, 2}));
}
