// The main menu's controller (actions, notifications, links, the state it reads) and the
// menu bar built from the model, offscreen: items trigger their named actions, opening a
// menu applies its validation, key equivalents follow the focus, items without a handler
// are disabled; installed in a window, keys pressed with the menus closed.
#include "ScriptingTestSupport.h"

#include "app/menu/MainMenuModel.h"
#include "app/menu/NoteMenuItems.h"
#include "app/delegate/HVAboutWindowController.h"
#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenuNames.h"
#include "util/MainWindowKeys.h"
#include "app/menu/MainMenu.h"
#include "app/menu/MainMenuHost.h"
#include "app/delegate/MissingViews.h"
#include "model/store/HVUndoManager.h"
#include "model/records/HVUserDefaults2.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Answers the controller from plain public fields, so a test sets the window's state by
// assignment. The two segment setters also log to calls, which shows whether the controller
// reached the host at all.
class FakeMainMenuHost : public MainMenuHost
{
public:
    int selectionModeSegment() const override { return selectionSegment; }
    void selectSelectionModeSegment(int segment) override
    {
        // Logged even when the segment is already selected, so an empty calls list proves the
        // controller skipped the call.
        calls << QStringLiteral("selection %1").arg(segment);
        selectionSegment = segment;
    }
    int rangeModeSegment() const override { return rangeSegment; }
    void selectRangeModeSegment(int segment) override
    {
        calls << QStringLiteral("range %1").arg(segment);
        rangeSegment = segment;
    }
    bool isFullScreen() const override { return fullScreen; }
    bool hasAddTimingButton() const override { return addTimingButton; }
    bool addTimingButtonEnabled() const override { return addTimingButtonOn; }
    bool timingsTableHasFocus() const override { return timingsFocus; }
    int selectedTimingRows() const override { return timingRows; }
    int selectedTaskTreeRow() const override { return taskRow; }
    // Counts one row more than there are tasks, unless there are none: three tasks give 4, an
    // empty list gives 0. The extra last row has no task behind it.
    int taskTreeRowCount() const override { return int(tasks.size()) + (tasks.isEmpty() ? 0 : 1); }
    // Rows index tasks directly. The initial row of -1 and the extra last row, such as row 3 of
    // three tasks, both give nullptr.
    HVCDTask* taskAtTaskTreeRow(int row) const override { return row >= 0 && row < tasks.size() ? tasks[row] : nullptr; }
    int focusNumber() const override { return focus; }

    // ChoosingTheSelectedModeAgainDoesNothing passes this 3 and the range's 2 as the modes already
    // selected, so changing either initial value breaks it.
    int selectionSegment = 3;
    int rangeSegment = 2;
    bool fullScreen = false;
    bool addTimingButton = true;
    bool addTimingButtonOn = true;
    bool timingsFocus = false;
    int timingRows = 0;
    int taskRow = -1;
    QList<HVCDTask*> tasks;
    int focus = 0;
    QStringList calls;
};

// Both suites below are aliases of this fixture, so each test gets its own host, controller and
// list of opened links.
class MainMenuFixture : public ScriptingFixture
{
public:
    MainMenuFixture()
    {
        installFakes();
        // Links are recorded instead of opened, so no browser or mail program starts. The true
        // reports each one as opened.
        controller.setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // Runs the action and returns the names of the notifications heard meanwhile, in order and
    // with repeats. Comparing the result with a one-name list therefore also proves that the name
    // was posted just once and nothing else came with it.
    QStringList posted(const std::function<void()>& action)
    {
        QStringList names;
        const int id = NotificationCenter::defaultCenter().addObserver(nullptr, QString(), &controller,
                                                                      [&](const Notification& n) { names << n.name; });
        action();
        // Has to happen before the return: the callback writes into the local names, which is gone
        // after this call, while the notification center lives on.
        NotificationCenter::defaultCenter().removeObserver(id);
        return names;
    }
    // Declared before controller, whose initializer takes its address. Members are destroyed in
    // reverse order, so the controller also goes before the host it points to.
    FakeMainMenuHost host;
    HVMainMenuController controller{*delegate, &host};
    QList<QUrl> opened;
};

} // namespace

using MainMenuControllerTest = MainMenuFixture;

// A note view's focus: "Copy Special" while its text has time tags, Undo and Redo hidden while
// it can be edited, each put back when the focus goes; a view without a menu changes nothing.
TEST_F(MainMenuControllerTest, NoteViewsChangeTheEditItemsWhileFocused)
{
    struct Case
    {
        bool tags;
        bool editable;
        bool copySpecial;
        bool hidden;
    };
    // All four combinations of the two inputs. They are independent: copySpecial follows tags
    // alone and hidden follows editable alone, so {true, false} shows the copy item and leaves
    // Undo and Redo visible.
    const Case cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    const auto hidden = [this](int tag) { return controller.isSubmenuItemHidden(MainMenuModel::kEditMenuTag, tag); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tags " << c.tags << ", editable " << c.editable);
        // A fresh object for each case, but the controller is shared by the whole loop. Each case
        // must therefore put the menu back, or the next one starts from the wrong state.
        NoteMenuItems items;
        items.apply(&controller, true, c.tags, c.editable);
        EXPECT_EQ(controller.notesOnlyCopyVisible(), c.copySpecial);
        EXPECT_EQ(hidden(MainMenuModel::kUndoTag), c.hidden);
        EXPECT_EQ(hidden(MainMenuModel::kRedoTag), c.hidden);
        // Losing the focus restores the menu whatever the two flags say: they are passed
        // unchanged, and the three checks below are the same for every case.
        items.apply(&controller, false, c.tags, c.editable);
        EXPECT_FALSE(controller.notesOnlyCopyVisible());
        EXPECT_FALSE(hidden(MainMenuModel::kUndoTag));
        EXPECT_FALSE(hidden(MainMenuModel::kRedoTag));
    }
    NoteMenuItems withoutMenu;
    // The null controller must be accepted even with every flag set. The fixture's controller,
    // left restored by the loop, shows that nothing was changed by another route.
    withoutMenu.apply(nullptr, true, true, true);
    EXPECT_FALSE(controller.notesOnlyCopyVisible());
    EXPECT_FALSE(hidden(MainMenuModel::kUndoTag));
}

TEST_F(MainMenuControllerTest, ChoosingTheSelectedModeAgainDoesNothing)
{
    controller.setAllSelector(3);
    controller.setTimeIntervalDurationSelector(2);
    EXPECT_TRUE(host.calls.isEmpty());
    // Modes that differ from the host's 3 and 2 do get through, one host call each. The exact list
    // below also proves the two earlier calls added nothing.
    controller.setAllSelector(1);
    controller.setTimeIntervalDurationSelector(0);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("selection 1"), QStringLiteral("range 0")}));
}

TEST_F(MainMenuControllerTest, ADataDisplayChosenWhileHiddenIsStoredAndBroughtBack)
{
    // While the display is shown, choosing one only stores the number. No notification goes out.
    EXPECT_TRUE(posted([&] { controller.setDataDisplayView(2); }).isEmpty());
    EXPECT_EQ(defaults().integerForKey(MainWindowKeys::HVSelectedDataDisplay), 2);
    // With the hidden flag set, the same call stores 1 and also posts ToggleDataDisplay, which
    // asks for the display to be shown again.
    defaults().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    EXPECT_EQ(posted([&] { controller.setDataDisplayView(1); }), QStringList{QStringLiteral("ToggleDataDisplay")});
    EXPECT_EQ(defaults().integerForKey(MainWindowKeys::HVSelectedDataDisplay), 1);
}

TEST_F(MainMenuControllerTest, ActionsPostTheirNotificationsOnce)
{
    // Pairs an action's name with the notification it must post. The two often differ, as with
    // addTiming and HVAddTimingDataDisplay, so neither can be derived from the other.
    const QList<QPair<const char*, const char*>> cases = {{"toggleDataDisplay", "ToggleDataDisplay"},
                                                          {"notesOnlyCopy", "CopySpecial"},
                                                          {"timingGetInfo", "HVTimingGetInfo"},
                                                          {"deleteTiming", "HVDeleteTiming"},
                                                          {"addTiming", "HVAddTimingDataDisplay"}};
    for (const auto& [action, notification] : cases) {
        const QString name = QString::fromLatin1(action);
        EXPECT_EQ(posted([&] { controller.actions().trigger(name); }), QStringList{QString::fromLatin1(notification)})
            << action;
    }
    // Each call flips the stored flag: false to true here, and back to false with the second call.
    controller.toggleCompactTimings();
    EXPECT_TRUE(defaults().boolForKey(MainMenuDefaults::CompactTimings));
    controller.toggleCompactTimings();
    EXPECT_FALSE(defaults().boolForKey(MainMenuDefaults::CompactTimings));
}

TEST_F(MainMenuControllerTest, PreferencePanesAndHelpLinks)
{
    FakeViews views;
    // Set before any action is triggered, because the preference actions get their window from
    // these factories.
    delegate->setViewFactories(views.factories());
    for (const auto& [action, pane] : QList<QPair<const char*, int>>{
             {"launchPreferencePanel", 0}, {"synchronize", 3}, {"backup", 4}, {"import", 5}}) {
        // The same recorder serves all four actions, so an older entry must not satisfy a later
        // check.
        views.preferences.calls.clear();
        controller.actions().trigger(QString::fromLatin1(action));
        // Any of these records counts, because the call depends on whether the window is already
        // there. For synchronize, "first 3" or "pane 3 animated" passes. A bare "front" is enough
        // only for pane 0, since it names no pane.
        EXPECT_TRUE(views.preferences.calls.contains(QStringLiteral("first %1").arg(pane)) ||
                    views.preferences.calls.contains(QStringLiteral("pane %1 animated").arg(pane)) ||
                    (pane == 0 && views.preferences.calls.contains(QStringLiteral("front"))))
            << action << " " << views.preferences.calls.join(QLatin1Char(',')).toStdString();
    }
    // The order matters: the seven links are compared with the recorded list position by position.
    // As opened is never cleared, the comparison also shows that the preference actions above
    // opened no link.
    for (const char* action : {"horavantHelp", "horavantSupport", "whatsNew", "featureRequests", "bugReports", "emailUs",
                               "visitWebsite"})
        controller.actions().trigger(QString::fromLatin1(action));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://horavant.org/documentation/")),
                                   QUrl(QStringLiteral("https://support.horavant.org/")),
                                   QUrl(QStringLiteral("https://horavant.org/blog/")),
                                   QUrl(QStringLiteral("https://support.horavant.org/discussions/suggestions#new-discussion-form")),
                                   QUrl(QStringLiteral("https://horavant.org/documentation/known_issues/")),
                                   QUrl(QStringLiteral("mailto:feedback@horavant.org")),
                                   QUrl(QStringLiteral("https://horavant.org/"))}));
}

TEST_F(MainMenuControllerTest, TheLogoNotificationsSwitchTheExportItems)
{
    // The export items start disabled, before any logo notification. Hiding the logo enables them
    // and showing it disables them again, and both posts work with a null sender.
    EXPECT_FALSE(controller.exportItemEnabled());
    NotificationCenter::defaultCenter().post(QStringLiteral("HideLogo"), nullptr);
    EXPECT_TRUE(controller.exportItemEnabled());
    NotificationCenter::defaultCenter().post(QStringLiteral("ShowLogo"), nullptr);
    EXPECT_FALSE(controller.exportItemEnabled());
}

TEST_F(MainMenuControllerTest, TheStateComesFromTheWindowTheDefaultsAndTheSelectedTask)
{
    // A chain three levels deep: Detail lies under Call, which lies under Client. Detail therefore
    // has two ancestors, the number expected as ancestorTiers below.
    HVCDTask* top = makeTask(QStringLiteral("Client"));
    HVCDTask* child = makeTask(QStringLiteral("Call"), top);
    HVCDTask* third = makeTask(QStringLiteral("Detail"), child);
    save();
    host.tasks = {top, child, third};
    // Row 2 is the third entry of host.tasks, so Detail is the selected task.
    host.taskRow = 2;
    panel.visible = true;
    panel.attached = false;
    defaults().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    // A snapshot: the panel change further down does not reach it. menuNeedsUpdate is asked
    // afterwards and does see the change.
    const MainMenuState state = controller.currentState();
    EXPECT_FALSE(state.panelAttachedAndVisible) << "a detached panel leaves the menus alone";
    EXPECT_TRUE(state.dataDisplayHidden);
    // Three tasks and the host's one extra row.
    EXPECT_EQ(state.taskRowCount, 4);
    ASSERT_TRUE(state.selectedTask);
    EXPECT_EQ(state.selectedTask->ancestorTiers, 2);
    // A task with two ancestors may not get a child, so the item is disabled although a task is
    // selected.
    EXPECT_EQ(controller.menuNeedsUpdate(MainMenuId::Task).item(QStringLiteral("addChildTaskMenuItem")).enabled,
              std::optional<bool>(false));
    // The panel has been visible all along. Attaching it is the only change, and it alone turns
    // off the whole Help menu.
    panel.attached = true;
    EXPECT_EQ(controller.menuNeedsUpdate(MainMenuId::Help).allEnabled, std::optional<bool>(false));
}

using MainMenuBar = MainMenuFixture;

TEST_F(MainMenuBar, ItemsTriggerTheirActionsAndOpeningAppliesTheRules)
{
    // create hands the bar to the caller, so the test has to own it. A bar made with install
    // belongs to its window instead.
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    ASSERT_NE(bar->action(QStringLiteral("barChartView")), nullptr);
    bar->action(QStringLiteral("barChartView"))->trigger();
    EXPECT_EQ(defaults().integerForKey(MainWindowKeys::HVSelectedDataDisplay), 2);

    // Applies the rules an opening menu would apply. The check marks come from the stored display,
    // 2 since the trigger above, and from the host's selection segment, still 3.
    bar->update(MainMenuId::View);
    EXPECT_TRUE(bar->action(QStringLiteral("barChartView"))->isChecked());
    EXPECT_FALSE(bar->action(QStringLiteral("timingsView"))->isChecked());
    EXPECT_TRUE(bar->action(QStringLiteral("selectAllTasks"))->isChecked());
    EXPECT_EQ(bar->action(QStringLiteral("toggleFullScreen"))->text(), QStringLiteral("Enter Full Screen"));
    EXPECT_FALSE(bar->action(QStringLiteral("toggleFullScreen"))->isEnabled())
        << "full screen is the main window's action, which has no handler here";

    // The task menu with no task: only "Add Task", and only once the window handles it.
    bar->update(MainMenuId::Task);
    EXPECT_FALSE(bar->action(QStringLiteral("taskGetInfo"))->isEnabled());
    EXPECT_EQ(bar->action(QStringLiteral("addChildTaskMenuItem"))->text(), QStringLiteral("Add Task"));
    EXPECT_FALSE(bar->action(QStringLiteral("addChildTaskMenuItem"))->isEnabled());
    int adds = 0;
    controller.actions().setTrigger(QStringLiteral("addChildTaskMenuItem"), [&] { ++adds; });
    // The handler came after the last update, so the menu is validated again before the item is
    // checked.
    bar->update(MainMenuId::Task);
    EXPECT_TRUE(bar->action(QStringLiteral("addChildTaskMenuItem"))->isEnabled());
    bar->action(QStringLiteral("addChildTaskMenuItem"))->trigger();
    EXPECT_EQ(adds, 1);

    // An attached panel: every item of an opening menu is disabled.
    panel.visible = true;
    // Only visible was set, so this relies on the fixture's panel being attached from the start. A
    // detached one would leave the menus alone.
    bar->update(MainMenuId::Help);
    EXPECT_FALSE(bar->action(QStringLiteral("visitWebsite"))->isEnabled());
    panel.visible = false;
    bar->update(MainMenuId::Help);
    EXPECT_TRUE(bar->action(QStringLiteral("visitWebsite"))->isEnabled());
}

TEST_F(MainMenuBar, GetInfoAndDeleteKeysFollowTheFocus)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    host.tasks = {task};
    host.taskRow = 0;
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    const QKeySequence info(QStringLiteral("Ctrl+I"));
    const QKeySequence remove(QStringLiteral("Ctrl+Backspace"));
    // No update or refresh has run yet: the bar gives out these keys when it is created, from the
    // focus the host reports at that moment.
    EXPECT_EQ(bar->action(QStringLiteral("taskGetInfo"))->shortcut(), info);
    EXPECT_TRUE(bar->action(QStringLiteral("timingGetInfo"))->shortcut().isEmpty());
    EXPECT_EQ(bar->action(QStringLiteral("deleteTaskMenuItem"))->shortcut(), remove);

    host.timingsFocus = true;
    // Reads the focus again. Both keys move to the timing items and must leave the task items in
    // the same step, because a key on two enabled actions runs neither.
    bar->refresh();
    EXPECT_EQ(bar->action(QStringLiteral("timingGetInfo"))->shortcut(), info);
    EXPECT_TRUE(bar->action(QStringLiteral("taskGetInfo"))->shortcut().isEmpty());
    EXPECT_EQ(bar->action(QStringLiteral("deleteTiming"))->shortcuts(), MainMenuModel::deleteKeys());
    EXPECT_TRUE(bar->action(QStringLiteral("deleteTaskMenuItem"))->shortcut().isEmpty());
}

TEST_F(MainMenuBar, EditMenuUndoTitleSelectAllAndTheNotesOnlyCopy)
{
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    EXPECT_FALSE(bar->action(QStringLiteral("notesOnlyCopy"))->isVisible());
    // Reaches the existing bar at once, with no update in between. The same holds for the removal
    // below.
    controller.addCopySpecial();
    EXPECT_TRUE(bar->action(QStringLiteral("notesOnlyCopy"))->isVisible());
    controller.removeCopySpecial();
    EXPECT_FALSE(bar->action(QStringLiteral("notesOnlyCopy"))->isVisible());

    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    // Renaming through the scripting wrapper puts the "(Script)" suffix into the undo title
    // checked below.
    HVScriptTask(*application, task).setName(QStringLiteral("Rewrite"));
    // With focus number 1, Select All is titled for the visible tasks. With 4, further down, the
    // item is disabled.
    host.focus = 1;
    bar->update(MainMenuId::Edit);
    EXPECT_EQ(bar->action(QStringLiteral("undo"))->text(), QStringLiteral("Undo Rename Task (Script)"));
    EXPECT_TRUE(bar->action(QStringLiteral("undo"))->isEnabled());
    bar->action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(task->taskName(), QStringLiteral("Write"));
    // Still the title from the update made before the undo, since triggering an item does not need
    // another one.
    EXPECT_EQ(bar->action(QStringLiteral("selectAll"))->text(), QStringLiteral("Select All Visible Tasks"));
    host.focus = 4;
    bar->update(MainMenuId::Edit);
    EXPECT_FALSE(bar->action(QStringLiteral("selectAll"))->isEnabled()) << "the sidebar has nothing to select";
}

// The text editors hide the Edit menu's Undo and Redo (tags 1980 and 1981 of the menu
// tagged 1979) while they edit, so the keys reach them; a menu bar built later follows.
TEST_F(MainMenuBar, EditorsHideUndoAndRedoWhileTheyEdit)
{
    MainMenuControllerInterface& menu = controller;
    EXPECT_FALSE(menu.handlesUndoAndRedo()) << "no menu bar yet: the main window keeps its own";
    // Set while no bar exists, so the controller has to remember it. The bar created next starts
    // with Undo hidden and Redo visible.
    menu.setSubmenuItemHidden(1979, 1980, true);
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    EXPECT_TRUE(menu.handlesUndoAndRedo());
    EXPECT_FALSE(bar->action(QStringLiteral("undo"))->isVisible());
    EXPECT_TRUE(bar->action(QStringLiteral("redo"))->isVisible());
    // This time the bar exists and follows immediately, without an update.
    menu.setSubmenuItemHidden(1979, 1981, true);
    EXPECT_FALSE(bar->action(QStringLiteral("redo"))->isVisible());
    menu.setSubmenuItemHidden(1979, 1980, false);
    menu.setSubmenuItemHidden(1979, 1981, false);
    EXPECT_TRUE(bar->action(QStringLiteral("undo"))->isVisible());
    EXPECT_TRUE(bar->action(QStringLiteral("redo"))->isVisible());
    // Both tags must match: 1980 is Undo's tag, but menu 42 is not the Edit menu, so nothing is
    // hidden.
    menu.setSubmenuItemHidden(42, 1980, true);
    EXPECT_TRUE(bar->action(QStringLiteral("undo"))->isVisible()) << "another menu's tag";
    // Destroying the bar makes the controller report that it no longer handles Undo and Redo, so
    // the main window can use its own again.
    bar.reset();
    EXPECT_FALSE(menu.handlesUndoAndRedo());
}

// Installed in a window of any kind: at its top, as wide as a window that places its
// children itself.
TEST_F(MainMenuBar, InstalledAtTheTopOfTheWindow)
{
    // Has no layout, so the bar is an ordinary child that must position and size itself.
    QWidget plain;
    plain.resize(640, 400);
    MainMenu* bar = MainMenu::install(controller, &plain);
    EXPECT_EQ(bar->parentWidget(), &plain);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 640, bar->sizeHint().height()));
    // The bar has to follow the window's own resize, as no layout stretches it. The new width is
    // checked without waiting for events.
    plain.resize(800, 400);
    EXPECT_EQ(bar->width(), 800);

    QMainWindow main;
    MainMenu* mainsBar = MainMenu::install(controller, &main);
    EXPECT_EQ(main.menuBar(), mainsBar);
    // The third kind of window: with a layout present, the bar becomes the layout's menu bar,
    // which reserves the space at the top. A QMainWindow, above, takes it as its own menu bar.
    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    MainMenu* layoutsBar = MainMenu::install(controller, &laidOut);
    EXPECT_EQ(layout->menuBar(), layoutsBar);
}

// Keys pressed while every menu is closed act as the menus would show them now, and the
// window's own actions keep their keys: one key never names two enabled actions, which Qt
// would answer by running neither.
TEST_F(MainMenuBar, KeysActAsTheMenusWouldShowThemAndTheWindowKeepsItsOwn)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    QWidget window;
    window.resize(640, 400);
    int ownFullScreen = 0;
    int ownUndo = 0;
    auto* fullScreen = new QAction(&window);
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    QObject::connect(fullScreen, &QAction::triggered, [&] { ++ownFullScreen; });
    // A shortcut works only once its action is added to a widget, and removeAction later takes it
    // out of use again without deleting the action.
    window.addAction(fullScreen);
    auto* undo = new QAction(&window);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    QObject::connect(undo, &QAction::triggered, [&] { ++ownUndo; });
    window.addAction(undo);
    MainMenu* bar = MainMenu::install(controller, &window);
    window.show();
    window.activateWindow();
    // Shortcuts fire only in the active window, so none of the key presses below would mean
    // anything before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A handler given after the bar was built: Ctrl+I acts once the rules allow it,
    // without the task menu ever opening.
    int infos = 0;
    controller.actions().setTrigger(QStringLiteral("taskGetInfo"), [&] { ++infos; });
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(infos, 0) << "no task selected: the task menu disables Get Info";
    // The host changes without any call to update or refresh, so the bar has to read the state
    // anew by the time the key acts.
    host.tasks = {task};
    host.taskRow = 0;
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(infos, 1);
    host.taskRow = -1;
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(infos, 1) << "the selection is gone again";

    // The window's own F11 and Ctrl+Z keep their keys.
    int menuFullScreen = 0;
    controller.actions().setTrigger(QStringLiteral("toggleFullScreen"), [&] { ++menuFullScreen; });
    // The item gives up its real shortcut because the window's own action uses F11. keysOf still
    // reports the key that belongs to the item.
    EXPECT_TRUE(bar->action(QStringLiteral("toggleFullScreen"))->shortcuts().isEmpty());
    EXPECT_EQ(bar->keysOf(QStringLiteral("toggleFullScreen")), QList<QKeySequence>{QKeySequence(Qt::Key_F11)});
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_EQ(ownFullScreen, 1);
    EXPECT_EQ(menuFullScreen, 0);
    // Leaves a change that could be undone. If the menu's Undo ran beside the window's own, the
    // name would go back to "Write" and the check below would fail.
    HVScriptTask(*application, task).setName(QStringLiteral("Rewrite"));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ownUndo, 1);
    EXPECT_EQ(task->taskName(), QStringLiteral("Rewrite")) << "the menu's Undo did not run as well";

    // Once the window's own action is gone, the item takes its key back.
    window.removeAction(fullScreen);
    EXPECT_EQ(bar->action(QStringLiteral("toggleFullScreen"))->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::Key_F11)});
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_EQ(menuFullScreen, 1);
    EXPECT_EQ(ownFullScreen, 1);
    window.removeAction(undo);
    // The rename from above is still waiting to be undone, because the window's own action only
    // counted. Now the menu's Undo gets the key and reverses it.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ownUndo, 1);
    EXPECT_EQ(task->taskName(), QStringLiteral("Write")) << "the menu's Undo";
}

// Items that lead to a view this version does not have are disabled, and the log names
// each once: the preferences items without a preferences window, any item the window says
// its view is missing for, even with a handler.
TEST_F(MainMenuBar, ItemsOfViewsNotBuiltAreDisabledAndLoggedOnce)
{
    // Reports a missing view for taskGetInfo alone, so the other items keep their usual rules.
    class HostWithoutInfoPopover : public FakeMainMenuHost
    {
    public:
        QString missingViewOf(const QString& name) const override
        {
            return name == QLatin1String("taskGetInfo") ? MissingViews::TaskInfoPopover : QString();
        }
    } window;
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    window.tasks = {task};
    window.taskRow = 0;
    controller.setHost(&window);
    // With a selected task and a handler, Get Info would be enabled. The missing view is then the
    // only reason left for it to be disabled.
    controller.actions().setTrigger(QStringLiteral("taskGetInfo"), [] {});
    // The record of logged names is shared beyond this test, so it is cleared first. Otherwise an
    // entry from an earlier test could satisfy the wasLogged checks.
    MissingViews::forgetLogged();
    delegate->setViewFactories({});
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    bar->update(MainMenuId::Task);
    bar->update(MainMenuId::Application);
    EXPECT_FALSE(bar->action(QStringLiteral("taskGetInfo"))->isEnabled());
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Get Info")));
    for (const char* item : {"launchPreferencePanel", "synchronize", "backup", "import"})
        EXPECT_FALSE(bar->action(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Preferences…")));
    // The missing views disable only the items that lead to them, not the rest of the menu.
    EXPECT_TRUE(bar->action(QStringLiteral("aboutHoravant"))->isEnabled());

    // With a preferences window the four items act.
    FakeViews views;
    delegate->setViewFactories(views.factories());
    // The items were last validated without factories, so the menus are updated again before they
    // are checked.
    bar->update(MainMenuId::Application);
    bar->update(MainMenuId::File);
    EXPECT_TRUE(bar->action(QStringLiteral("launchPreferencePanel"))->isEnabled());
    EXPECT_TRUE(bar->action(QStringLiteral("import"))->isEnabled());
    // The local window is destroyed when this test ends, while the controller lives on in the
    // fixture, so its pointer has to go back to the fixture's host.
    controller.setHost(&host);
}

// Undo and Redo from the menu: the event's open group is closed first, so the change just
// made is undone; the items follow the undo manager, and asked with nothing to do (a key
// before the menu was validated) they refuse with the refusal sound.
TEST_F(MainMenuBar, UndoAndRedoCloseTheEventsGroupAndRefuseWithNothingToDo)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    std::unique_ptr<MainMenu> bar(MainMenu::create(controller));
    HVUndoManager* undo = delegate->undoManager();
    ASSERT_NE(undo, nullptr);
    // Creating and saving the task may have left something to undo. Both this list and the refusal
    // count must start empty.
    undo->removeAllActions();
    feedback.reset();
    bar->update(MainMenuId::Edit);
    EXPECT_FALSE(bar->action(QStringLiteral("undo"))->isEnabled());
    // Triggered through the controller's actions and not through the disabled menu item, which is
    // the path a key takes before any validation.
    controller.actions().trigger(QStringLiteral("undo"));
    EXPECT_EQ(feedback.refusalCount(), 1) << "nothing to undo";

    HVScriptTask(*application, task).setName(QStringLiteral("Rewrite"));
    bar->update(MainMenuId::Edit);
    // Follows the rename with no processPendingChanges between them, so the group is still open
    // here. The later steps do call it before they go on.
    bar->action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(task->taskName(), QStringLiteral("Write"));
    context()->processPendingChanges();
    bar->update(MainMenuId::Edit);
    bar->action(QStringLiteral("redo"))->trigger();
    EXPECT_EQ(task->taskName(), QStringLiteral("Rewrite"));
    context()->processPendingChanges();
    // The one undone change has been redone, so nothing is left. The count was not reset after the
    // first refusal, hence 2 in total.
    controller.actions().trigger(QStringLiteral("redo"));
    EXPECT_EQ(feedback.refusalCount(), 2) << "nothing to redo";
}

// Cut, Copy and Paste act on the widget with the focus: enabled only while it has them.
TEST_F(MainMenuBar, CutCopyAndPasteFollowTheFocus)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* plain = new QWidget(&window);
    plain->setFocusPolicy(Qt::StrongFocus);
    plain->move(0, 40);
    MainMenu* bar = MainMenu::install(controller, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Validates the Edit menu on each call, since the enabled state is worked out then and would
    // otherwise still describe the previous focus.
    const auto editItemsEnabled = [&] {
        bar->update(MainMenuId::Edit);
        QList<bool> enabled;
        for (const char* item : {"cut", "copy", "paste"})
            enabled << bar->action(QString::fromLatin1(item))->isEnabled();
        return enabled;
    };
    field->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    // The field is still empty with nothing selected, so the items depend on the kind of widget
    // focused and not on whether there is text to cut.
    EXPECT_EQ(editItemsEnabled(), (QList<bool>{true, true, true}));
    field->setText(QStringLiteral("Report"));
    field->selectAll();
    // Cut both empties the field and fills the clipboard. The paste below depends on that, so the
    // two cannot change places.
    bar->action(QStringLiteral("cut"))->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    bar->action(QStringLiteral("paste"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("Report"));
    plain->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return plain->hasFocus(); }));
    EXPECT_EQ(editItemsEnabled(), (QList<bool>{false, false, false})) << "a widget without them";
}

// The about window has no menu bar: Ctrl+W closes it, Ctrl+Q quits.
TEST(AboutWindowKeys, CtrlWClosesItAndCtrlQQuits)
{
    int quits = 0;
    HVAboutWindowController about(QStringLiteral("2.4"), [&] { ++quits; });
    about.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.window()));
    // Ctrl+Q comes first because Ctrl+W hides the window that receives the keys. The quit callback
    // only counts, so the window is still open for the second key.
    QTest::keyClick(about.window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    QTest::keyClick(about.window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(about.window()->isVisible());

    // Without a quit callback the window does not create the action at all, so there is no
    // disabled one to find.
    HVAboutWindowController withoutQuit(QStringLiteral("2.4"));
    EXPECT_EQ(withoutQuit.window()->findChild<QAction*>(QStringLiteral("terminate")), nullptr);
}
