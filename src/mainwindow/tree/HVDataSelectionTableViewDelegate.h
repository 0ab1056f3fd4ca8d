// The rows of the task tree and what the user does to them: one row per arranged task of
// the tree's array controller, in display order, then one footer row (none for an empty
// list). Task rows are 26 points high, the footer 15; during a drag the widened row is 38
// (the footer 25) unless it is the dragged row or the one after it.
//
// Every visible row has a row view (HVDataSelectionTableRowView) with its display style
// vector from the row model and the `aboveWideRow` flag, and a task row a cell
// (HVDataSelectionTableCellView) whose look follows HVDataSelectionCellLook: name colours,
// the name's tier-coloured background, the colour button, the selection box, the rounding
// column (hidden by "HVDataSelectionHideRounding") and the disclosure of the subtasks.
//
// A click on a selection box toggles the task's selection (HVDataSelectionToggle); the
// row, the row before and the row after then get their new vectors and repaint. The
// disclosure opens and closes the task's subtasks (Alt opens the grandchildren too) outside
// the undo history. The colour button opens the colour picker (retrying while an open one
// closes), and "HVChangeTaskColorToNotification" stores a colour as one undo step
// "Change Task Color". The advanced settings strip opens to 65 points and closes to 37 in
// 0.15 s (ease-out); the tree's bottom inset follows at once.
//
// The rows follow the tasks: when the main context reports changed tasks, the rows of
// those on screen are filled again (a rename, an undone rename).
//
// Main thread only (a toggle or a colour from another thread is sent to the main thread);
// the table, the array controller, the row model, the picker and the strip must outlive it
// or be unset. Delayed work (popover moves, colour-button retries) ends with it.
#pragma once

#include "app/tasklists/HVTasksArrayController.h"
#include "app/tasklists/TaskAtScreenPoint.h"
#include "controls/drag/HVDragPointerLabel.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/table/RowTableDelegate.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetTitlebarView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"
#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/commands/HVDataSelectionToggle.h"
#include "mainwindow/tree/rowdrawing/DraggedTaskTiersSource.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

class AppDelegate;
class HVCDTask;
class HVDataSelectionSettingsView;
class HVDataSelectionTableCellView;
class HVDataSelectionTableRowModel;
class HVDataSelectionTableView;
class HVSegmentedControl;
class HVTasksArrayController;
class QAbstractButton;
class QToolButton;
class QVariantAnimation;
class TaskColorPickerInterface;
class TaskPopoverInterface;
class UserDefaults;
struct Notification;

class HVDataSelectionTableViewDelegate : public QObject,
                                         public RowTableDelegate,
                                         public DraggedTaskTiersSource,
                                         private HVDataSelectionToggle::Rows
{
    Q_OBJECT

public:
    static constexpr int kTaskRowHeight = 26;
    static constexpr int kFooterHeight = 15;
    static constexpr int kWideTaskRowHeight = 38;
    static constexpr int kWideFooterHeight = 25;
    static constexpr double kPopoverFollowDelay = 0.075;
    static constexpr double kColorButtonRetryDelay = 0.2;
    static constexpr int kColorButtonAttempts = 10;
    static constexpr int kSettingsAnimationMs = 150;
    static inline const QString kChangeTaskColorActionName = QStringLiteral("Change Task Color");
    enum Kind { TaskRow = 0, Footer = 1 };

    // `defaults`: the standard user defaults when nullptr.
    explicit HVDataSelectionTableViewDelegate(AppDelegate& app, UserDefaults* defaults = nullptr,
                                              QObject* parent = nullptr);
    ~HVDataSelectionTableViewDelegate() override;

    // ---- Outlets ---------------------------------------------------------------------------
    void setTableView(HVDataSelectionTableView* table);
    HVDataSelectionTableView* tableView() const { return m_table; }
    void setArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* arrayController() const { return m_arrayController; }
    void setTableRowModel(HVDataSelectionTableRowModel* model) { m_rowModel = model; }
    HVDataSelectionTableRowModel* tableRowModel() const { return m_rowModel; }
    void setAllSelector(HVSegmentedControl* control) { m_allSelector = control; }
    void setColorPicker(TaskColorPickerInterface* picker) { m_colorPicker = picker; }
    TaskColorPickerInterface* colorPicker() const { return m_colorPicker; }
    void setAdvancedSettingsView(HVDataSelectionSettingsView* strip) { m_settingsView = strip; }
    void setShowAdvancedSettingsButton(QAbstractButton* button) { m_showAdvancedSettingsButton = button; }

    // The application's add-timing popover, nullptr while none exists.
    TaskPopoverInterface* addTimingPopover() const;

    int numberOfTaskRows() const;
    // The task of a task row; nullptr for the footer and beyond.
    HVCDTask* taskAtRow(int row) const;

    // ---- Drawing state ---------------------------------------------------------------------
    // false while the tree renders a drag image: names get a clear background.
    bool drawTextBackground() const { return m_drawTextBackground; }
    void setDrawTextBackground(bool draw) { m_drawTextBackground = draw; }
    // The row widened as drop gap (any negative value: none) and the dragged row.
    qint64 wideRow() const { return m_wideRow; }
    void setWideRow(qint64 row, qint64 draggingRow);
    int draggedTaskNumberOfTiers() const override { return m_draggedTaskNumberOfTiers; }
    void setDraggedTaskNumberOfTiers(int tiers) { m_draggedTaskNumberOfTiers = tiers; }

    // ---- Selection -------------------------------------------------------------------------
    // The selection box of a row was clicked (or Space pressed on it), with the modifiers
    // of the event that did it (the current keyboard modifiers when none are given).
    virtual void toggleSelectionOfTaskAtRowIndex(int row);
    void toggleSelectionOfTaskAtRowIndex(int row, Qt::KeyboardModifiers modifiers);
    // Exactly one of Shift, Ctrl, Alt and Meta.
    static bool isSingleModifier(Qt::KeyboardModifiers modifiers);
    // Sets the row's and its neighbours' row views (those on screen) to their vectors.
    void restyleRow(int row) override;

    // ---- Disclosure ------------------------------------------------------------------------
    // The disclosure button of a row was clicked (its state has already changed); `alt`:
    // the grandchildren open too.
    void toggleChildrenDisclosure(QToolButton* button, bool alt);
    // The disclosure of a row's cell on screen is clicked; none (or hidden): refusal sound.
    void toggleChildrenDisclosureOfRow(int row);
    // A drag starts: the row's subtasks close (not saved, not in the undo history).
    void hideDescendantsOfTaskAtRow(int row);

    // ---- Popovers that follow the selected row -----------------------------------------------
    void showTaskInfoPopoverForRow(int row);
    void showAddTimingPopoverForRow(int row);

    // ---- Settings strip --------------------------------------------------------------------
    void toggleAdvancedSettings(bool open);
    // Ends the strip's animation at once (tests).
    void finishAnimations();
    // The settings strip's check box: stores whether the rounding column hides, reloads.
    void toggleShowRounding(bool shown);
    void updateVisibilityOfShowAdvancedSettingsButton();

    // ---- Colour ----------------------------------------------------------------------------
    void colorButtonClicked(QWidget* sender);
    void handleChangeTaskColorTo(const Notification& notification);
    // The task row at a screen point, for a colour drag's end: a hit on the tree itself is
    // tried again 50 points to the left; only a row's colour button or name field counts.
    std::optional<TaskAtScreenPoint> taskAtScreenPoint(QPoint screenPoint) const;
    QString taskUUIDOfClickedColorButton() const { return m_taskUUIDOfClickedColorButton; }
    int colorButtonAttemptsLeft() const { return m_count; }

    // ---- RowTableDelegate ----------------------------------------------------------------
    int numberOfRows(const RowTableView& table) const override;
    int heightOfRow(const RowTableView& table, int row) const override;
    int kindOfRow(const RowTableView& table, int row) const override;
    QWidget* makeRowWidget(RowTableView& table, int kind) override;
    QWidget* makeCellWidget(RowTableView& table, int kind) override;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override;
    bool shouldSelectRow(RowTableView& table, int row) override;

    // ---- Drag and drop (HVDataSelectionTableViewDelegateDrag.cpp) ---------------------------
    // A row dragged: its subtasks close, the drag carries the row (DataSelectionDropType)
    // and, for a leaf, the task's uuid as plain text. At each move the rules shared with the
    // panel (TaskListRules, the tree's policy) answer, and the tree opens the gap, lays the
    // drop target (with its title-bar part for row 0) and shows the label beside the
    // pointer. A drop that changes nothing answers false, so the drag's clean-up runs.
    bool writeRows(RowTableView& table, const QList<int>& rows, QMimeData* data) override;
    void draggingSessionWillBegin(RowTableView& table, QPoint contentPoint, const QList<int>& rows) override;
    void draggingSessionEnded(RowTableView& table, DropOperation operation) override;
    DropOperation validateDrop(RowTableView& table, const QMimeData* data, DropProposal proposal) override;
    bool acceptDrop(RowTableView& table, const QMimeData* data, DropProposal proposal) override;
    void draggingExited(RowTableView& table) override;
    int dropGapOfRow(const RowTableView& table, int row) const override;
    void cleanUpDragging();
    // The modifiers and viewport point of the drag event being handled (the tree records
    // them before each move and the drop).
    void setDragEventState(Qt::KeyboardModifiers modifiers, QPoint viewportPoint);
    qint64 draggingRow() const { return m_draggingRow; }
    HVDataSelectionRowDropTargetView* rowDropTargetView() const { return m_rowDropTargetView; }
    HVDataSelectionRowDropTargetTitlebarView* rowDropTargetTitlebarView() const
    {
        return m_rowDropTargetTitlebarView;
    }
    // The label beside the pointer while a drop on a row is offered ("" when none shows).
    QString dragLabelText() const;
    QWidget* dragLabel() const { return m_dragLabel.window(); }

private:
    void configureCell(HVDataSelectionTableCellView* cell, HVCDTask* task);
    void tasksChanged(const QList<HVCDTask*>& tasks);
    // HVDataSelectionToggle::Rows
    void reloadRow(int row) override;
    void reloadAllRows() override;
    void showSelectionSegment(int segment) override;
    void setSettingsHeight(int height);
    void closeDropGap();
    void removeDropTargets();
    void showDragLabel(const QString& text, QSize size);
    void hideDragLabel();

    AppDelegate& m_app;
    UserDefaults* m_defaults;
    QPointer<HVDataSelectionTableView> m_table;
    QPointer<HVTasksArrayController> m_arrayController;
    HVDataSelectionTableRowModel* m_rowModel = nullptr;
    QPointer<HVSegmentedControl> m_allSelector;
    TaskColorPickerInterface* m_colorPicker = nullptr;
    QPointer<HVDataSelectionSettingsView> m_settingsView;
    QPointer<QAbstractButton> m_showAdvancedSettingsButton;
    QPointer<QVariantAnimation> m_settingsAnimation;
    QPointer<QWidget> m_previousColorButtonClickedSender;
    QString m_taskUUIDOfClickedColorButton;
    int m_count = kColorButtonAttempts;
    bool m_drawTextBackground = true;
    qint64 m_wideRow = -2;
    qint64 m_draggingRow = -1;
    int m_draggedTaskNumberOfTiers = 0;
    QPointer<HVDataSelectionRowDropTargetView> m_rowDropTargetView;
    QPointer<HVDataSelectionRowDropTargetTitlebarView> m_rowDropTargetTitlebarView;
    HVDragPointerLabel m_dragLabel;
    Qt::KeyboardModifiers m_dragModifiers;
    QPoint m_dragPoint;
};
