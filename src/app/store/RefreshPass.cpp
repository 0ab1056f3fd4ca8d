/*
 * Turns the changes collected in a ChangeState into calls on the controllers and notifications for
 * the views. updateUI_inContext() first brings rounding, preferences, running timings and the
 * considered tasks up to date, then lets calculateUpdates_inContext() derive the flags that depend
 * on what is shown, and finally reloads panel rows, posts and resets the flags it used. The order
 * matters, because the steps empty the task sets that earlier ones read.
 * updateEntireUI_inContext() needs no ChangeState and refreshes everything. Missing targets are
 * skipped.
 */
#include "app/store/RefreshPass.h"

#include "app/interfaces/ShellServices.h"
#include "app/store/AppNotifications.h"
#include "app/store/SaveAnalysis.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <algorithm>

namespace {

void post(const QString& name, QObject* object = nullptr)
{
    NotificationCenter::defaultCenter().post(name, object);
}

// May be null even with a controller, so callers test the result.
StatusItemViewInterface* statusItemView(const RefreshTargets& t)
{
    return t.menubarController ? t.menubarController->statusItemView() : nullptr;
}

QList<HVCDTiming*> runningTimingsByLastModified(HVManagedObjectContext* mainContext)
{
    if (!mainContext)
        return {};
    // A fetch without a result counts as no running timings, and the status item is then handed an
    // empty list.
    return HVCDTiming::getRunningTimingsSortedByLastModified_inContext(mainContext).value_or(QList<HVCDTiming*>());
}

void handOverRunningTimings(const RefreshTargets& t)
{
    if (StatusItemViewInterface* view = statusItemView(t))
        view->handleRunningTimingsChanged(runningTimingsByLastModified(t.mainContext));
}

// Starts or stops the tick by the running timings of the main context (the tick follows
// the application's timers, whichever context was saved).
void startOrStopTick(const RefreshTargets& t)
{
    if (!t.timerController || !t.mainContext)
        return;
    if (HVCDTiming::numberOfRunningTimings_inContext(t.mainContext) > 0)
        t.timerController->startTimer();
    else
        t.timerController->stopTimer();
}

bool anyTaskHasRounding(const RefreshTargets& t)
{
    // Without a main context the answer is false.
    return t.mainContext && HVCDTask::anyTaskHasRoundingEnabled_inContext(t.mainContext);
}

bool anyUnarchived(const QSet<HVCDTask*>& tasks)
{
    // Null entries are skipped, and an empty set gives false.
    return std::any_of(tasks.begin(), tasks.end(), [](HVCDTask* task) { return task && !task->isArchived(); });
}

// Is an entry considered by the data displays: its task, or with selection state 3 its
// root task, is among the considered tasks.
bool anyConsidered(const QSet<HVCDTask*>& tasks, const QList<HVCDTask*>& considered, HVSelectionState selectionState)
{
    for (HVCDTask* task : tasks) {
        if (!task)
            continue;
        if (considered.contains(task))
            return true;
        // Suppose only the root task A is considered and its subtask B changed: B counts with
        // AllTasks selected, and does not with any other selection state.
        if (selectionState == HVSelectionState::AllTasks && considered.contains(task->getRootTask()))
            return true;
    }
    return false;
}

// Sets two flags independently: updateStatusIconTime by the duration chosen for the icon, and
// updateMenuBarTotalTime by whether archived times are excluded. Flags are only ever raised here,
// so one that was set earlier stays set.
void decideStatusItem(ChangeState& s, const RefreshTargets& t)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The stored code as it is: any code above the named ones counts as an all-task total.
    const HVStatusIconDuration d = HVUserDefaults2::statusIconDuration();
    const bool x = defaults.boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    if (d >= HVStatusIconDuration::TaskToday && d <= HVStatusIconDuration::TaskAllTime) {
        // With a single-task duration the icon shows one task's time, so only a change of that
        // task's total matters. Without such a task nothing is raised.
        HVCDTask* shown = t.mainContext ? HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(t.mainContext) : nullptr;
        if (shown) {
            const QString uuid = shown->uuid();
            // The same task may be present as another object, hence the comparison by uuid. An
            // empty uuid matches nothing, otherwise two tasks without one would be taken for the
            // same.
            for (HVCDTask* task : s.tasksThatChangedTheirTotalTime)
                if (task == shown || (task && !uuid.isEmpty() && task->uuid() == uuid))
                    s.updateStatusIconTime = true;
        }
    } else if (d >= HVStatusIconDuration::AllTasksToday && !x) {
        if (!s.tasksThatChangedTheirTotalTime.isEmpty())
            s.updateStatusIconTime = true;
    } else if (d >= HVStatusIconDuration::AllTasksToday && x) {
        // Archiving a task moves its time out of the total, and unarchiving brings it back, so the
        // icon is due even when no task's own time changed.
        if (!s.tasksThatChangedTheirArchivedStatus.isEmpty())
            s.updateStatusIconTime = true;
        else if (!s.updateStatusIconTime && anyUnarchived(s.tasksThatChangedTheirTotalTime))
            s.updateStatusIconTime = true;
    }
    // With archived times excluded, a changed total in an archived task alone raises neither this
    // flag nor the icon's all-task one. With them included, the same change raises this flag.
    if (!x) {
        if (!s.tasksThatChangedTheirTotalTime.isEmpty())
            s.updateMenuBarTotalTime = true;
    } else if (anyUnarchived(s.tasksThatChangedTheirTotalTime) || !s.tasksThatChangedTheirArchivedStatus.isEmpty()) {
        s.updateMenuBarTotalTime = true;
    }
}

// Raises the redraw flags for the main window, from the date picker to the data display to the
// timing notes. Later decisions read flags raised by earlier ones, so the order must stay. With
// the window closed nothing is added, but flags already set remain and are still posted.
void decideMainWindow(ChangeState& s, const RefreshTargets& t)
{
    if (!t.mainWindowIsOpen)
        return;
    UserDefaults& defaults = UserDefaults::standard();
    const HVSelectionState selection = HVUserDefaults2::selectionState();
    // Without a considered-tasks object the list is empty, and considers() is false for every set.
    const QList<HVCDTask*> considered = t.consideredTasks ? t.consideredTasks->array() : QList<HVCDTask*>();
    const bool hidden = defaults.boolForKey(MainWindowKeys::HVDataDisplayHidden);
    const HVSelectedDataDisplay display = MainWindowKeys::selectedDataDisplay(defaults);
    const auto considers = [&](const QSet<HVCDTask*>& tasks) { return anyConsidered(tasks, considered, selection); };

    // Left out when the considered tasks themselves changed, which step 5 of updateUI_inContext()
    // has dealt with by now. The flag is still readable here because it is reset only at the end
    // of that pass.
    if (!s.tasksWithAddedOrDeletedTimingSets.isEmpty() && !s.consideredTasksDidChange
        && considers(s.tasksWithAddedOrDeletedTimingSets))
        s.redrawDatePicker = true;
    if (!s.tasksThatChangedTheirTaskColor.isEmpty()) {
        // With the data display hidden only the date picker is left to show colours, and its
        // redraw is already due.
        if (hidden && s.redrawDatePicker)
            return;
        if (considers(s.tasksThatChangedTheirTaskColor)) {
            s.redrawDatePicker = true;
            s.reloadColors = true;
        }
    }
    if (hidden)
        return;
    if (!s.tasksThatChangedTheirTotalTime.isEmpty() && considers(s.tasksThatChangedTheirTotalTime))
        s.redrawDataDisplay = true;
    if (display >= HVSelectedDataDisplay::PieChart) { // a chart (or a value of another build above it)
        // A chart is redrawn along with the date picker. When colours are being reloaded this rule
        // does not apply: the colour notification goes out instead, unless another reason asks for
        // the full redraw.
        if (s.redrawDatePicker && !s.reloadColors)
            s.redrawDataDisplay = true;
        if (!s.redrawDataDisplay && !s.tasksWithAddedOrDeletedTimings.isEmpty()
            && considers(s.tasksWithAddedOrDeletedTimings))
            s.redrawDataDisplay = true;
    }
    // Notes are reloaded on their own only for the timings table, and only when neither a redraw
    // nor a colour reload is due.
    if (s.reloadColors || s.redrawDataDisplay || display != HVSelectedDataDisplay::TimingsTable)
        return;
    if (considers(s.tasksWithTimingsThatChangedTheirNote))
        s.reloadTimingNotes = true;
}

// Translates changed totals into panel rows. A task's time also counts for the tasks above it, so
// its parent and grandparent are included. In a chain A > B > C > D, a change in D marks D, C and
// B, but not A.
void collectPanelRows(ChangeState& s, const RefreshTargets& t)
{
    QSet<HVCDTask*> rowsOf;
    rowsOf.reserve(2 * s.tasksThatChangedTheirTotalTime.size());
    for (HVCDTask* task : std::as_const(s.tasksThatChangedTheirTotalTime)) {
        if (!task)
            continue;
        rowsOf.insert(task);
        if (HVCDTask* parent = task->parentTask()) {
            rowsOf.insert(parent);
            if (HVCDTask* grandparent = parent->parentTask())
                rowsOf.insert(grandparent);
        }
    }
    // Emptied before the early return, so the set is used up even when there is no panel to
    // reload.
    s.tasksThatChangedTheirTotalTime.clear();
    if (rowsOf.isEmpty() || !t.panelController)
        return;
    for (const auto& [row, task] : t.panelController->visibleTaskRows())
        if (row >= 0 && rowsOf.contains(task))
            s.menubarTableRowsThatNeedReload.insert(row);
}

} // namespace

// Runs the decisions while the sets are still filled, then empties them. The changed totals are
// left for collectPanelRows(), which needs them once more and clears them itself, so it has to
// come last.
void RefreshPass::calculateUpdates_inContext(ChangeState& s, HVManagedObjectContext*, const RefreshTargets& t)
{
    decideStatusItem(s, t);
    decideMainWindow(s, t);
    s.tasksWithAddedOrDeletedTimingSets.clear();
    s.tasksWithAddedOrDeletedTimings.clear();
    s.tasksThatChangedTheirArchivedStatus.clear();
    s.tasksThatChangedTheirTaskColor.clear();
    s.tasksWithTimingsThatChangedTheirNote.clear();
    collectPanelRows(s, t);
}

void RefreshPass::updateUI_inContext(ChangeState& s, bool& roundingEnabled, HVManagedObjectContext* context,
                                     const RefreshTargets& t)
{
    // 1. Whether the add-note panel shows while running timings or totals changed.
    const bool addNotePanelNeedsUpdate =
        (!s.tasksWithChangedRunningTimings.isEmpty() || !s.tasksThatChangedTheirTotalTime.isEmpty())
        && t.panelController && t.panelController->addNotePanelIsVisible();

    // 2. Rounding.
    if (s.roundingAdded && !roundingEnabled)
        roundingEnabled = true;
    // Comes after the test for added rounding and overrides it: if one save removed rounding from
    // a task and another added it elsewhere, the tasks in the store decide.
    if (s.roundingDeleted)
        roundingEnabled = anyTaskHasRounding(t);

    // 3. Preferences window.
    if (t.preferenceController && s.preferencesUpdated)
        t.preferenceController->reloadCoreDataPreferences();

    // 4. Running timings.
    if (s.runningTimingsChanged || s.durationOfRunningTimingChanged) {
        handOverRunningTimings(t);
        if (t.panelController)
            t.panelController->runningTimingsChanged(s.tasksWithChangedRunningTimings);
        // Reads the running timings afresh, so stopping one of two timers keeps the tick going and
        // stopping the last one ends it.
        startOrStopTick(t);
        // Raised without looking at the main window. A change of duration alone does not raise it;
        // that goes through the changed totals in step 6.
        if (s.runningTimingsChanged)
            s.redrawDataDisplay = true;
        s.tasksWithChangedRunningTimings.clear();
        s.runningTimingsChanged = false;
        s.durationOfRunningTimingChanged = false;
    } else if (s.taskDeleted || s.taskAdded || !s.tasksThatChangedTheirArchivedStatus.isEmpty()) {
        // Adding, deleting or archiving tasks hands the running timings to the status item again,
        // but leaves the tick and the panel alone. The archived set can be tested here because
        // step 6 has not emptied it yet.
        handOverRunningTimings(t);
        s.taskDeleted = false;
        s.taskAdded = false;
    }

    // 5. Considered tasks.
    if (t.mainWindowIsOpen && t.consideredTasks) {
        if (s.updateConsideredTasks) {
            // The fetch runs before step 6, which reads the task list it renews.
            // ConsideredTasksChanged is posted from here only when fetch() returns false and a
            // change was recorded.
            if (!t.consideredTasks->fetch() && s.consideredTasksDidChange)
                post(AppNotifications::ConsideredTasksChanged, t.consideredTasks->notificationObject());
        } else if (s.consideredTasksDidChange) {
            post(AppNotifications::ConsideredTasksChanged, t.consideredTasks->notificationObject());
        }
    }

    // 6. The flags that depend on the views.
    calculateUpdates_inContext(s, context, t);

    // 7. Panel rows.
    if (!s.menubarTableRowsThatNeedReload.isEmpty()) {
        if (t.panelController) {
            // A set has no order, so the rows are sorted before they are handed over in ascending
            // order.
            QList<int> rows(s.menubarTableRowsThatNeedReload.begin(), s.menubarTableRowsThatNeedReload.end());
            std::sort(rows.begin(), rows.end());
            t.panelController->reloadTaskRows(rows);
        }
        s.menubarTableRowsThatNeedReload.clear();
    }

    // 8. Notifications, in this order.
    if (s.reloadTaskNames)
        post(AppNotifications::HVTaskNameDidChange);
    if (s.updateStatusIconTime)
        if (StatusItemViewInterface* view = statusItemView(t))
            view->recalculateTime();
    if (s.updateMenuBarTotalTime)
        post(AppNotifications::MenuBarNeedsToReloadTotalTime);
    if (s.redrawDatePicker)
        post(AppNotifications::HVRedrawDatePicker);
    // A rounding change redraws the data display whatever the view-dependent flags say. The result
    // is kept because it also suppresses the colour notification below, which the full redraw
    // makes unnecessary.
    const bool redrawDataDisplay = s.redrawDataDisplay || s.anyRoundingChange();
    if (redrawDataDisplay)
        post(AppNotifications::HVRedrawDataDisplay);
    if (s.reloadColors && !redrawDataDisplay)
        post(AppNotifications::HVTaskColorChangedNotification);
    if (s.reloadTimingNotes)
        post(AppNotifications::HVReloadTimingNotes);
    if (s.rearrangeTaskArrays)
        post(AppNotifications::HVRearrangeTaskArrays);
    if (s.timingDeleted)
        post(AppNotifications::HVTimingDeleted);
    if (s.anyRoundingChange())
        post(AppNotifications::HVRoundingModified);
    // Uses the answer from step 1, since by now steps 4 and 6 may have emptied the two sets it was
    // based on.
    if (addNotePanelNeedsUpdate)
        post(AppNotifications::HVUpdateAddNotePanelPopupButton);

    // 9. Clear what this pass consumed.
    for (bool* flag : {&s.updateConsideredTasks, &s.consideredTasksDidChange, &s.updateStatusIconTime,
                       &s.updateMenuBarTotalTime, &s.redrawDatePicker, &s.redrawDataDisplay, &s.reloadColors,
                       &s.reloadTaskNames, &s.reloadTimingNotes, &s.rearrangeTaskArrays, &s.timingDeleted,
                       &s.roundingChanged, &s.roundingDeleted, &s.roundingAdded, &s.preferencesUpdated})
        *flag = false;
}

// Refreshes everything without asking what changed. Rounding is read from the store, the tick is
// set by the timings now running, and the notifications go out unconditionally. Only the
// considered tasks depend on an open main window.
void RefreshPass::updateEntireUI_inContext(bool& roundingEnabled, const RefreshTargets& t)
{
    roundingEnabled = anyTaskHasRounding(t);
    // Unlike in updateUI_inContext(), a fetch that returns false is enough for the notification;
    // no recorded change is needed.
    if (t.mainWindowIsOpen && t.consideredTasks && !t.consideredTasks->fetch())
        post(AppNotifications::ConsideredTasksChanged, t.consideredTasks->notificationObject());
    if (t.preferenceController)
        t.preferenceController->reloadCoreDataPreferences();
    handOverRunningTimings(t);
    startOrStopTick(t);
    post(AppNotifications::HVTaskNameDidChange);
    post(AppNotifications::HVTimedEntriesArrayControllerRearrange);
    if (StatusItemViewInterface* view = statusItemView(t))
        view->recalculateTime();
    // The colour notification is absent here, as in a normal pass whenever the data display is
    // redrawn.
    for (const QString& name :
         {AppNotifications::MenuBarNeedsToReloadTotalTime, AppNotifications::HVRedrawDatePicker,
          AppNotifications::HVRedrawDataDisplay, AppNotifications::HVReloadTimingNotes,
          AppNotifications::HVRearrangeTaskArrays, AppNotifications::HVTimingDeleted,
          AppNotifications::HVRoundingModified, AppNotifications::HVUpdateAddNotePanelPopupButton})
        post(name);
}
