// The main menu's validation as tables: each case is a state and what the rules set for the
// items it names (items a case does not name are not checked).
#include "app/menu/HVSelectAllTitleTransformer.h"
#include "app/menu/MainMenuValidation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using State = MainMenuState;
using Item = MainMenuItemState;

// Runs tables of cases through MainMenuValidation::validate and compares the returned update with
// what each case expects. A case names a menu and edits a default State through its change
// function; expectCase makes the call, checks the menu-wide allEnabled value and then the named
// items. The small builders below fill in parts of an expected item, and expectCase skips the
// fields left unset, so a table row states only what it is about. Each case gets a State of its
// own, so the order of the rows does not matter. The last test checks the Select All titles
// directly, without cases.
struct Case
{
    // Goes into the trace of expectCase, so a failure names the table row and not just the shared
    // check.
    const char* label;
    MainMenuId menu;
    // May be empty, and then the default State is validated. It gets the State by reference and
    // may replace it whole, as the rows using taskSelected do.
    std::function<void(State&)> change;
    // Compared in every case, unlike the item fields: std::nullopt demands that the update leaves
    // the menu-wide value unset, it does not mean "not checked".
    std::optional<bool> allEnabled;
    // A list of pairs and not a map, because a name may come twice: the leaf case checks the
    // visibility of deleteTaskMenuItem in one pair and its keys in another. An empty list leaves
    // allEnabled as the only check.
    QList<QPair<QString, Item>> items;
};

Item enabled(bool on)
{
    Item i;
    i.enabled = on;
    return i;
}
Item checked(bool on)
{
    Item i;
    i.checked = on;
    return i;
}
Item visible(bool on)
{
    Item i;
    i.visible = on;
    return i;
}
// Without the second argument enabled stays unset and only the title is compared.
Item titled(const QString& title, std::optional<bool> on = std::nullopt)
{
    Item i;
    i.title = title;
    i.enabled = on;
    return i;
}
// An empty list is still a set value: keys(kNone) demands an update that takes the shortcuts away,
// and an update that does not mention them fails.
Item keys(QList<QKeySequence> k)
{
    Item i;
    i.shortcuts = std::move(k);
    return i;
}
// Taken from the model, so the tables check which item holds the keys and not which keys they are.
const QList<QKeySequence> kDelete = MainMenuModel::deleteKeys();
const QList<QKeySequence> kInfo = MainMenuModel::getInfoKeys();
const QList<QKeySequence> kNone;

// A leaf task on the first tier, selected in the task tree of four rows.
State taskSelected(std::function<void(MainMenuState::Task&)> change = {})
{
    State s;
    // Row 1 of 4 is deliberately not the last row, since the last one counts as empty in the Task
    // menu's rules.
    s.selectedTaskRow = 1;
    s.taskRowCount = 4;
    MainMenuState::Task task;
    if (change)
        change(task);
    // Has to follow the call of change: the state gets the task's value here, and later edits of
    // the local would not reach it.
    s.selectedTask = task;
    return s;
}

void expectCase(const Case& c)
{
    SCOPED_TRACE(c.label);
    State state;
    if (c.change)
        c.change(state);
    const MainMenuUpdate update = MainMenuValidation::validate(c.menu, state);
    EXPECT_EQ(update.allEnabled, c.allEnabled);
    for (const auto& [name, expected] : c.items) {
        SCOPED_TRACE(name.toStdString());
        const Item actual = update.item(name);
        if (expected.enabled) {
            // The opposite of the expected value goes in as the earlier state, so an answer that
            // only hands it back fails. For enabled(true) the call gets false and must return
            // true.
            EXPECT_EQ(update.enabledAfter(name, !*expected.enabled), *expected.enabled);
        }
        if (expected.checked) {
            // Both sides are optionals, so checked(false) needs an explicit false; an update that
            // leaves the mark unset fails. The same holds for the fields below.
            EXPECT_EQ(actual.checked, expected.checked);
        }
        if (expected.visible) {
            EXPECT_EQ(actual.visible, expected.visible);
        }
        if (expected.title) {
            EXPECT_EQ(actual.title, expected.title);
        }
        if (expected.shortcuts) {
            EXPECT_EQ(actual.shortcuts, expected.shortcuts);
        }
    }
}

} // namespace

TEST(MainMenuValidationTable, AnAttachedPanelDisablesEveryMenu)
{
    for (MainMenuId menu : {MainMenuId::Application, MainMenuId::Edit, MainMenuId::View, MainMenuId::Task,
                            MainMenuId::Timings, MainMenuId::Help})
        expectCase({"panel attached", menu, [](State& s) { s.panelAttachedAndVisible = true; }, false, {}});
    // The counterpart to the loop: with a default state the Edit menu gets no menu-wide value, so
    // the false expected for it above comes from the panel alone.
    expectCase({"only the view, task and timings menus have rules", MainMenuId::Edit, {}, std::nullopt, {}});
}

TEST(MainMenuValidationTable, TimingsMenu)
{
    // Qt treats a key sequence held by two active actions as ambiguous and triggers neither, so
    // the first row also checks that the task items give up the keys the timing items take.
    const QList<Case> cases = {
        {"Ctrl+I and Ctrl+Backspace come to the timings", MainMenuId::Timings, {}, std::nullopt,
         {{"timingGetInfo", keys(kInfo)}, {"taskGetInfo", keys(kNone)}, {"deleteTiming", keys(kDelete)},
          {"deleteTaskMenuItem", keys(kNone)}, {"deleteTaskAndDescendants", keys(kNone)}}},
        {"no add-timing button", MainMenuId::Timings, {}, std::nullopt,
         {{"compactTimings", enabled(false)}, {"addTiming", enabled(false)}}},
        {"an enabled add-timing button", MainMenuId::Timings,
         [](State& s) {
             // The two flags act separately: the button's presence alone enables compactTimings,
             // while addTiming also needs the button to be enabled, as the next row shows.
             s.hasAddTimingButton = true;
             s.addTimingButtonEnabled = true;
         },
         std::nullopt, {{"compactTimings", enabled(true)}, {"addTiming", enabled(true)}}},
        {"a disabled add-timing button", MainMenuId::Timings, [](State& s) { s.hasAddTimingButton = true; },
         std::nullopt, {{"compactTimings", enabled(true)}, {"addTiming", enabled(false)}}},
        {"focus outside the table", MainMenuId::Timings, [](State& s) { s.selectedTimingRows = 2; }, std::nullopt,
         {{"deleteTiming", titled("Delete Timing", false)}, {"timingGetInfo", enabled(false)}}},
        {"one timing selected", MainMenuId::Timings,
         [](State& s) {
             // Focus is needed besides the count: the row above has two timings selected without
             // focus and expects a disabled item with the singular title.
             s.timingsTableHasFocus = true;
             s.selectedTimingRows = 1;
         },
         std::nullopt, {{"deleteTiming", titled("Delete Timing", true)}, {"timingGetInfo", enabled(true)}}},
        {"two timings selected", MainMenuId::Timings,
         [](State& s) {
             s.timingsTableHasFocus = true;
             // Deleting takes one or more rows, Get Info exactly one. So 0 rows disable both, 1
             // enables both, and 2 leave only the deletion, with the plural title.
             s.selectedTimingRows = 2;
         },
         std::nullopt, {{"deleteTiming", titled("Delete Timings", true)}, {"timingGetInfo", enabled(false)}}},
        {"none selected", MainMenuId::Timings, [](State& s) { s.timingsTableHasFocus = true; }, std::nullopt,
         {{"deleteTiming", enabled(false)}, {"timingGetInfo", enabled(false)}}},
    };
    for (const Case& c : cases)
        expectCase(c);
}

TEST(MainMenuValidationTable, TaskMenu)
{
    // allEnabled is the base here and the items are exceptions to it: false without a task, yet
    // Add Task stays enabled; true with a task, yet a third-tier task (two ancestor tiers) or a
    // leaf with timings cannot get a subtask.
    const QList<Case> cases = {
        {"no task selected: only Add Task, while current tasks show", MainMenuId::Task, {}, false,
         {{"addChildTaskMenuItem", titled("Add Task", true)}, {"deleteTaskMenuMenuItem", visible(false)},
          {"deleteTaskMenuItem", visible(true)}, {"deleteTaskMenuItem", keys(kDelete)},
          {"deleteTiming", keys(kNone)}, {"deleteTaskAndDescendants", keys(kNone)}, {"taskGetInfo", keys(kInfo)},
          {"timingGetInfo", keys(kNone)}}},
        {"no task, archived tasks shown", MainMenuId::Task, [](State& s) { s.showTasks = HVShowTasks::Archived; }, false,
         {{"addChildTaskMenuItem", titled("Add Task", false)}}},
        {"the empty last row", MainMenuId::Task,
         [](State& s) {
             // Replaces the whole state, so it must come before the other assignments or it would
             // undo them.
             s = taskSelected();
             // Rows count from 0, so 3 is the last of 4. selectedTask is still set, which shows
             // that the row decides: the menu is treated as if no task were selected.
             s.selectedTaskRow = 3;
         },
         false, {{"addChildTaskMenuItem", enabled(true)}}},
        {"a leaf", MainMenuId::Task, [](State& s) { s = taskSelected(); }, true,
         {{"addChildTaskMenuItem", titled("Add Subtask", true)}, {"addTimedEntryMenuItem", enabled(true)},
          {"deleteTaskMenuItem", visible(true)}, {"deleteTaskMenuMenuItem", visible(false)},
          {"deleteTaskMenuItem", keys(kDelete)}, {"archiveTaskMenuItem", titled("Archive Task")},
          {"selectionMenuItem", visible(false)}, {"selectionMenuItemSeparator", visible(false)}}},
        {"a leaf with timings", MainMenuId::Task,
         [](State& s) { s = taskSelected([](auto& t) { t.hasTimingSets = true; }); }, true,
         {{"addChildTaskMenuItem", titled("Add Subtask", false)}}},
        {"a third-tier task", MainMenuId::Task,
         [](State& s) { s = taskSelected([](auto& t) { t.ancestorTiers = 2; }); }, true,
         {{"addChildTaskMenuItem", enabled(false)}}},
        {"a parent", MainMenuId::Task,
         [](State& s) {
             s = taskSelected([](auto& t) {
                 // With descendants the plain delete item gives way to the submenu, and the delete
                 // keys move to deleteTaskAndDescendants, so a hidden item does not keep them.
                 t.descendantTiers = 1;
                 t.hasShownChildren = true;
             });
         },
         true,
         {{"addTimedEntryMenuItem", enabled(false)}, {"deleteTaskMenuItem", visible(false)},
          {"deleteTaskMenuMenuItem", visible(true)}, {"deleteTaskAndDescendants", keys(kDelete)},
          {"deleteTaskMenuItem", keys(kNone)}, {"selectionMenuItem", visible(true)},
          {"selectionMenuItemSeparator", visible(true)}, {"selectAllDescendantTasksMenuItem", enabled(false)},
          {"deselectAllDescendantTasksMenuItem", enabled(true)}}},
        {"a parent under selection state 1", MainMenuId::Task,
         [](State& s) {
             s = taskSelected([](auto& t) { t.hasShownChildren = true; });
             // Reverses the pair of the row above: under the default selection state only
             // deselecting is enabled, under 1 only selecting.
             s.selectionState = 1;
         },
         true,
         {{"selectAllDescendantTasksMenuItem", enabled(true)}, {"deselectAllDescendantTasksMenuItem", enabled(false)}}},
        {"archived tasks shown", MainMenuId::Task,
         [](State& s) {
             // The selected task changes the archive title, while the shown list governs adding:
             // the item reads Add Task and is disabled, although a leaf among current tasks gets
             // Add Subtask.
             s = taskSelected([](auto& t) { t.isArchived = true; });
             s.showTasks = HVShowTasks::Archived;
         },
         true, {{"addChildTaskMenuItem", titled("Add Task", false)}, {"archiveTaskMenuItem", titled("Unarchive Task")}}},
        {"the data display hidden", MainMenuId::Task,
         [](State& s) {
             s = taskSelected();
             s.dataDisplayHidden = true;
         },
         true, {{"addTimedEntryMenuItem", enabled(false)}}},
    };
    for (const Case& c : cases)
        expectCase(c);
}

TEST(MainMenuValidationTable, ViewMenu)
{
    // Segments count from 0 in the order of the items listed, and the other items of the group
    // must be unchecked explicitly: selection mode 2 checks the third of four, range mode 1 the
    // second of three.
    const QList<Case> cases = {
        {"selection mode 2", MainMenuId::View, [](State& s) { s.selectionModeSegment = 2; }, std::nullopt,
         {{"deselectAllTasks", checked(false)}, {"selectOneTask", checked(false)}, {"selectSomeTasks", checked(true)},
          {"selectAllTasks", checked(false)}}},
        {"selection mode out of range: no change", MainMenuId::View, [](State& s) { s.selectionModeSegment = 7; },
         std::nullopt, {}},
        {"range mode 1", MainMenuId::View, [](State& s) { s.rangeModeSegment = 1; }, std::nullopt,
         {{"selectLastDay", checked(false)}, {"customDateRange", checked(true)}, {"selectAllTime", checked(false)}}},
        {"archived shown", MainMenuId::View, [](State& s) { s.showTasks = HVShowTasks::Archived; }, std::nullopt,
         {{"showArchivedTasks", checked(true)}, {"showCurrentTasks", checked(false)}}},
        {"both shown", MainMenuId::View, [](State& s) { s.showTasks = HVShowTasks::All; }, std::nullopt,
         {{"showArchivedTasks", checked(true)}, {"showCurrentTasks", checked(true)}}},
        {"none shown", MainMenuId::View, [](State& s) { s.showTasks = HVShowTasks::None; }, std::nullopt,
         {{"showArchivedTasks", checked(false)}, {"showCurrentTasks", checked(false)}}},
        {"in a window", MainMenuId::View, [](State& s) { s.selectedDataDisplay = HVSelectedDataDisplay::BarChart; }, std::nullopt,
         {{"toggleDataDisplay", titled("Hide Extended View", true)}, {"toggleFullScreen", titled("Enter Full Screen", true)},
          {"barChartView", checked(true)}, {"timingsView", checked(false)}, {"pieChartView", checked(false)},
          {"lineChartView", checked(false)}}},
        {"full screen", MainMenuId::View, [](State& s) { s.fullScreen = true; }, std::nullopt,
         {{"toggleDataDisplay", enabled(false)}, {"toggleFullScreen", titled("Exit Full Screen", true)}}},
        {"data display hidden", MainMenuId::View,
         [](State& s) {
             s.dataDisplayHidden = true;
             // A chart is selected on purpose: pieChartView must still be unchecked, so hiding the
             // display outweighs the selection.
             s.selectedDataDisplay = HVSelectedDataDisplay::PieChart;
         },
         std::nullopt,
         {{"toggleFullScreen", enabled(false)}, {"toggleDataDisplay", titled("Show Extended View")},
          {"pieChartView", checked(false)}, {"timingsView", checked(false)}}},
    };
    for (const Case& c : cases)
        expectCase(c);
    // A data display out of range changes none of the four.
    State s;
    s.selectedDataDisplay = HVSelectedDataDisplay(9);
    // checked is an optional, so this tests that no value is set. An explicit "unchecked" would
    // count as true here and fail.
    EXPECT_FALSE(MainMenuValidation::validate(MainMenuId::View, s).item(QStringLiteral("timingsView")).checked);
}

TEST(MainMenuValidationTable, SelectAllTitleByFocusNumber)
{
    // The focus number picks the title, and for focus 3 the display matters too: display 0 gives
    // Select All Timings, display 1 the plain Select All. Focus 0 and 4 get the plain title as
    // well.
    const QList<std::tuple<int, qint64, const char*>> cases = {
        {1, 0, "Select All Visible Tasks"}, {2, 3, "Select All Time"}, {3, 0, "Select All Timings"},
        {3, 1, "Select All"},               {4, 0, "Select All"},      {0, 0, "Select All"},
    };
    for (const auto& [focus, display, title] : cases)
        EXPECT_EQ(HVSelectAllTitleTransformer::transformedValue(focus, HVSelectedDataDisplay(display)),
                  QString::fromUtf8(title))
            << focus << " " << display;
}
