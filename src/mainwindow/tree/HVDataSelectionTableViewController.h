// The controller of the task tree: which tasks the tree lists (the show-tasks mode,
// "HVShowTasks", made into the array controller's predicate and into the two hints), when
// the tree is rebuilt (a change of the arranged tasks or of a listed task's parent, an
// undo or redo that changed selections, a request of the menu-bar panel, a rounding
// change), and the tree's selection mode ("HVSelectionState") from the segmented control
// above it, the main menu and select-all.
//
// Its outlets may be set in any order; `awakeFromNib` starts it once they are (a request
// of the panel that arrives before they all are is retried every second). It observes
// "ReloadDataSelectionSpecial", "ReloadDataSelectionTableViewWithoutFading",
// "HVRoundingModified", the array controller's arrangement and the user defaults'
// "HVShowTasks". Delays (the 0.3-s fade-in start, the 0.1-s hint, the panel's 1.0-s retry
// and 0.3-s continuation, next-turn work) run on Scheduler::shared() and end with the
// controller.
//
// Main thread only. The application delegate, the user defaults and the outlets must
// outlive it (the outlets are held weakly and may go first).
#pragma once

#include "app/tasklists/HVTasksArrayController.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "model/queries/HVModes.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class HVAddTaskView;
class HVCDTask;
class HVDataSelectionTableRowModel;
class HVDataSelectionTableView;
class HVSegmentedControl;
class HVTasksArrayController;
class FadeEffect;
class QVariantAnimation;
class TaskInfoPopoverInterface;
class TaskPopoverInterface;
class UserDefaults;

class HVDataSelectionTableViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr double kFirstLoadDelay = 0.3;
    static constexpr int kFadeInMs = 700;
    static constexpr double kSpecialRetryDelay = 1.0;
    static constexpr double kSpecialContinueDelay = 0.3;
    static constexpr int kMakeEditingAttempts = 12;

    // `defaults`: the standard user defaults when nullptr.
    explicit HVDataSelectionTableViewController(AppDelegate& app, UserDefaults* defaults = nullptr,
                                                QObject* parent = nullptr);
    ~HVDataSelectionTableViewController() override;

    // ---- Outlets ---------------------------------------------------------------------------
    HVSegmentedControl* allSelector() const { return m_allSelector; }
    void setAllSelector(HVSegmentedControl* control);
    HVDataSelectionTableView* tableView() const { return m_tableView; }
    void setTableView(HVDataSelectionTableView* table);
    HVTasksArrayController* arrayController() const { return m_arrayController; }
    void setArrayController(HVTasksArrayController* controller);
    HVDataSelectionTableRowModel* tableRowModel() const { return m_rowModel; }
    void setTableRowModel(HVDataSelectionTableRowModel* model) { m_rowModel = model; }
    // The button that opens the advanced settings strip (hidden while no task rounds).
    void setShowAdvancedSettingsButton(QWidget* button) { m_showAdvancedSettingsButton = button; }

    // Starts the controller: applies the stored mode, hides the tree until its fade-in,
    // observes, schedules the first load.
    void awakeFromNib();

    // ---- Show-tasks mode -------------------------------------------------------------------
    void handleShowTasksChanged();
    // The View menu's "Show archived tasks" / "Show current tasks" and the header's toggles.
    void toggleArchivedTasks();
    void toggleCurrentTasks();
    qint64 previousShowTasks() const { return m_previousShowTasks; }

    // ---- Hints -----------------------------------------------------------------------------
    void showAddTaskView();
    void hideAddTaskView();
    void showSelectTasksView();
    void hideSelectTasksView();
    HVAddTaskView* addTaskView() const { return m_addTaskView; }
    HVAddTaskView* selectTasksView() const { return m_selectTasksView; }
    bool addTaskViewShown() const;
    bool selectTasksViewShown() const;

    // ---- Rebuilds --------------------------------------------------------------------------
    void loadTableForTheFirstTime();
    // The tree's opacity during its fade-in (1 once faded in).
    double treeAlpha() const;
    // Ends the fade-in at once (tests).
    void finishAnimations();
    void reloadAfterArrayControllerChange();
    void reloadDataSelectionSpecial();
    void continueReloadDataSelectionSpecial();
    void scrollRowOfSelectedTaskInDataSelectionToCenter();
    void roundingModified();
    void updatePopovers();
    // Where a popover of `task` follows to: its row's rectangle, or no rectangle when it
    // closes (no task, not listed, or — for the add-timing popover — a task with
    // subtasks).
    static std::optional<QRect> popoverRect(const HVCDTask* task, const QList<HVCDTask*>& arranged, int treeWidth,
                                            bool addTimingPopover);

    // ---- Selection mode --------------------------------------------------------------------
    // The segmented control's action (also sent by the main menu after setting its segment).
    void allSelection(HVSegmentedControl* sender);
    void selectAllTasks();

    // The rounding indicator of a row was clicked: the task info popover of that row opens
    // or closes (with the popovers).
    void roundingInfoClicked(QWidget* roundingView);

    // Attempts left to put a new task's name into editing.
    int makeEditingCounter = kMakeEditingAttempts;

private:
    bool outletsConnected() const;
    void observeArrangement();
    void applyAddTaskRule(bool showOnly);
    void rebuildRows();
    void placeHints();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppDelegate& m_app;
    std::unique_ptr<TaskInfoPopoverInterface> m_infoPopover;
    UserDefaults* m_defaults;
    QPointer<HVSegmentedControl> m_allSelector;
    QPointer<HVDataSelectionTableView> m_tableView;
    QPointer<HVTasksArrayController> m_arrayController;
    HVDataSelectionTableRowModel* m_rowModel = nullptr;
    QPointer<QWidget> m_showAdvancedSettingsButton;
    QPointer<HVAddTaskView> m_addTaskView;
    QPointer<HVAddTaskView> m_selectTasksView;
    QPointer<FadeEffect> m_fade;
    QPointer<QVariantAnimation> m_fadeAnimation;
    qint64 m_previousShowTasks = -2;
    bool m_awake = false;
};
