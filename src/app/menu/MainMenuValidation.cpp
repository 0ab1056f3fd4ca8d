/*
 * Turns a snapshot of the application's state into a list of changes for one menu. The entry point
 * picks the rules for the menu, and these record their decisions in a small builder whose result
 * is returned; nothing is kept between calls. The Task and Timings rules also change the keys of
 * each other's items, so a result can name items outside the menu that was asked for and has to be
 * applied to those too.
 */
#include "app/menu/MainMenuValidation.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainMenu", text);
}

// Collects the changes. The first mention of an item creates an entry with all its fields unset;
// later calls fill in single fields of that entry, and the last write to a field wins.
class Update
{
public:
    MainMenuItemState& operator[](const char* name) { return m_update.items[QString::fromLatin1(name)]; }
    void enable(const char* name, bool enabled) { (*this)[name].enabled = enabled; }
    void keys(const char* name, QList<QKeySequence> keys) { (*this)[name].shortcuts = std::move(keys); }
    // An empty list is a set value and takes the keys away, whereas an unset field leaves them as
    // they were.
    void noKeys(const char* name) { (*this)[name].shortcuts = QList<QKeySequence>(); }
    void show(const char* name, bool visible) { (*this)[name].visible = visible; }
    void title(const char* name, const QString& title) { (*this)[name].title = title; }
    void check(const char* name, bool checked) { (*this)[name].checked = checked; }
    void allEnabled(bool enabled) { m_update.allEnabled = enabled; }
    MainMenuUpdate result() const { return m_update; }

private:
    MainMenuUpdate m_update;
};

void timingsMenu(Update& u, const MainMenuState& s)
{
    // The Task items give up their keys in the same update that hands them to the Timings items;
    // otherwise one key would sit on two items.
    u.noKeys("taskGetInfo");
    u.keys("timingGetInfo", MainMenuModel::getInfoKeys());
    u.noKeys("deleteTaskMenuItem");
    u.noKeys("deleteTaskAndDescendants");
    u.keys("deleteTiming", MainMenuModel::deleteKeys());
    u.enable("compactTimings", s.hasAddTimingButton);
    u.enable("addTiming", s.hasAddTimingButton && s.addTimingButtonEnabled);
    // Without the focus the row count is ignored. The title goes back to the singular so that an
    // earlier "Delete Timings" does not linger.
    if (!s.timingsTableHasFocus) {
        u.enable("deleteTiming", false);
        u.enable("timingGetInfo", false);
        u.title("deleteTiming", tr("Delete Timing"));
        return;
    }
    if (s.selectedTimingRows == 1) {
        u.enable("timingGetInfo", true);
        u.enable("deleteTiming", true);
        u.title("deleteTiming", tr("Delete Timing"));
    } else if (s.selectedTimingRows >= 2) {
        u.title("deleteTiming", tr("Delete Timings"));
        u.enable("deleteTiming", true);
        u.enable("timingGetInfo", false);
    } else {
        u.enable("deleteTiming", false);
        u.enable("timingGetInfo", false);
    }
}

void taskMenu(Update& u, const MainMenuState& s)
{
    u.noKeys("timingGetInfo");
    u.keys("taskGetInfo", MainMenuModel::getInfoKeys());
    // The last row holds no task: with 5 rows only 0 to 3 count, and with 0 rows none does. The
    // check on selectedTask also guards the dereference below.
    const bool rowCounts = s.selectedTaskRow >= 0 && s.selectedTaskRow < s.taskRowCount - 1 && s.selectedTask;
    if (!rowCounts) {
        // Disables the whole menu first; the entry for adding a task may then override this. The
        // plain delete item is shown and holds the keys even while disabled, so they have one
        // defined owner.
        u.allEnabled(false);
        u.show("deleteTaskMenuMenuItem", false);
        u.show("deleteTaskMenuItem", true);
        u.noKeys("deleteTiming");
        u.noKeys("deleteTaskAndDescendants");
        u.keys("deleteTaskMenuItem", MainMenuModel::deleteKeys());
        u.title("addChildTaskMenuItem", tr("Add Task"));
        // The comparison relies on the numeric order of HVShowTasks.
        if (s.showTasks >= HVShowTasks::Current)
            u.enable("addChildTaskMenuItem", true);
        return;
    }
    // Everything starts enabled, and the rules below only take items away again.
    u.allEnabled(true);
    const MainMenuState::Task& task = *s.selectedTask;
    // A task without children gets the plain delete item, a parent gets the submenu. For a parent
    // the keys go to "Delete Task and Subtasks".
    if (task.descendantTiers < 1) {
        u.show("deleteTaskMenuMenuItem", false);
        u.show("deleteTaskMenuItem", true);
        u.noKeys("deleteTiming");
        u.noKeys("deleteTaskAndDescendants");
        u.keys("deleteTaskMenuItem", MainMenuModel::deleteKeys());
    } else {
        u.enable("addTimedEntryMenuItem", false);
        u.show("deleteTaskMenuItem", false);
        u.show("deleteTaskMenuMenuItem", true);
        u.noKeys("deleteTiming");
        u.noKeys("deleteTaskMenuItem");
        u.keys("deleteTaskAndDescendants", MainMenuModel::deleteKeys());
    }
    if (s.showTasks < HVShowTasks::Current) {
        u.title("addChildTaskMenuItem", tr("Add Task"));
        u.enable("addChildTaskMenuItem", false);
    } else {
        u.title("addChildTaskMenuItem", tr("Add Subtask"));
        // ancestorTiers 2 is the third tier, so subtasks stop there; a task with timing sets of
        // its own cannot take one either.
        if (task.ancestorTiers >= 2 || task.hasTimingSets)
            u.enable("addChildTaskMenuItem", false);
    }
    if (s.dataDisplayHidden)
        u.enable("addTimedEntryMenuItem", false);
    // Differs from descendantTiers: a parent whose children are all hidden by the show-tasks mode
    // gets the delete submenu but not this one.
    if (task.hasShownChildren) {
        u.show("selectionMenuItemSeparator", true);
        u.show("selectionMenuItem", true);
        // State 3 leaves only deselecting, 2 allows both, and 1 or 0 leaves only selecting.
        u.enable("selectAllDescendantTasksMenuItem", s.selectionState != 3);
        u.enable("deselectAllDescendantTasksMenuItem", s.selectionState >= 2);
    } else {
        u.show("selectionMenuItemSeparator", false);
        u.show("selectionMenuItem", false);
    }
    u.title("archiveTaskMenuItem", task.isArchived ? tr("Unarchive Task") : tr("Archive Task"));
}

// Checks the item of `selected` among `items` (their tags 0..n-1); a value outside changes nothing.
void checkOne(Update& u, const QList<const char*>& items, qint64 selected)
{
    if (selected < 0 || selected >= items.size())
        return;
    // Unchecks the others too, so an old mark goes: 1 of three gives false, true, false.
    for (qsizetype i = 0; i < items.size(); ++i)
        u.check(items[i], i == selected);
}

void viewMenu(Update& u, const MainMenuState& s)
{
    checkOne(u, {"deselectAllTasks", "selectOneTask", "selectSomeTasks", "selectAllTasks"}, s.selectionModeSegment);
    checkOne(u, {"selectLastDay", "customDateRange", "selectAllTime"}, s.rangeModeSegment);
    switch (s.showTasks) {
    case HVShowTasks::Archived:
        u.check("showArchivedTasks", true);
        u.check("showCurrentTasks", false);
        break;
    case HVShowTasks::Current:
        u.check("showArchivedTasks", false);
        u.check("showCurrentTasks", true);
        break;
    case HVShowTasks::All:
        u.check("showArchivedTasks", true);
        u.check("showCurrentTasks", true);
        break;
    default:
        u.check("showArchivedTasks", false);
        u.check("showCurrentTasks", false);
    }
    u.enable("toggleDataDisplay", !s.fullScreen);
    u.title("toggleFullScreen", s.fullScreen ? MainMenuValidation::exitFullScreenTitle()
                                             : MainMenuValidation::enterFullScreenTitle());
    const QList<const char*> displays = {"timingsView", "pieChartView", "barChartView", "lineChartView"};
    // With the display hidden no view may stay checked. checkOne() cannot clear a group, as it
    // ignores values outside the range, hence the loop.
    if (s.dataDisplayHidden) {
        u.enable("toggleFullScreen", false);
        u.title("toggleDataDisplay", MainMenuValidation::showExtendedViewTitle());
        for (const char* display : displays)
            u.check(display, false);
    } else {
        u.enable("toggleFullScreen", true);
        u.title("toggleDataDisplay", MainMenuValidation::hideExtendedViewTitle());
        // Uses the enum's value as an index, so its numbering must follow the order of the list
        // above.
        checkOne(u, displays, qint64(s.selectedDataDisplay));
    }
}

} // namespace

// The item's own setting beats allEnabled, which beats `before`. With no task selected and current
// tasks shown, allEnabled is false, yet "addChildTaskMenuItem" ends up enabled.
bool MainMenuUpdate::enabledAfter(const QString& name, bool before) const
{
    bool enabled = allEnabled.value_or(before);
    const auto it = items.constFind(name);
    // An entry may exist only for a title or keys, so its enabled field is tested as well.
    if (it != items.cend() && it->enabled)
        enabled = *it->enabled;
    return enabled;
}

QString MainMenuValidation::enterFullScreenTitle()
{
    return tr("Enter Full Screen");
}

QString MainMenuValidation::exitFullScreenTitle()
{
    return tr("Exit Full Screen");
}

QString MainMenuValidation::showExtendedViewTitle()
{
    return tr("Show Extended View");
}

QString MainMenuValidation::hideExtendedViewTitle()
{
    return tr("Hide Extended View");
}

MainMenuUpdate MainMenuValidation::validate(MainMenuId menu, const MainMenuState& state)
{
    Update u;
    if (state.panelAttachedAndVisible) {
        // Returns before any rules run, for whichever menu was asked for, so titles, check marks
        // and keys stay as they were.
        u.allEnabled(false);
        return u.result();
    }
    switch (menu) {
    case MainMenuId::Timings:
        timingsMenu(u, state);
        break;
    case MainMenuId::Task:
        taskMenu(u, state);
        break;
    case MainMenuId::View:
        viewMenu(u, state);
        break;
    default:
        break;
    }
    return u.result();
}
