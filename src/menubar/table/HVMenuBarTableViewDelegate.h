// The rows of the menu-bar panel's task table (its RowTableDelegate): one row per task of
// the panel's row model, in the array controller's display order, then one footer row (none
// for an empty list). Task rows are 36 points high, the footer 15; during a drag the wide
// row is 48 (a task row) or 35 (the footer), except next to the dragged row.
//
// Each task row is an HVMenuBarTableRowView (its background from the row model's style
// vector) holding an HVMenuBarTableCellView whose state comes from PanelCell::state. The
// delegate also carries what the cells' buttons do (the timer toggle, the disclosure that
// shows and hides subtasks), the status item's recent-task picks, the popovers that follow
// the selected row (0.075 s after a selection, on the Scheduler), the two timing submenus
// of the table's context menu (filled from the status item's menu items when they open),
// and the refreshes after a change of the period, the description setting, the rounding or
// the day.
//
// Visibility changes (disclosure, hiding descendants) run with undo registration disabled
// on the main context and re-enabled on every path; the disclosure does not save.
//
// The row count comes from the row model (rebuilt by the panel's table controller before
// every full reload), so the table never shows more rows than the model has vectors for.
//
// Main thread only. The table, the array controller and the row model are held weakly (the
// model must outlive the delegate or be unset); delayed calls end with the delegate.
#pragma once

#include "app/tasklists/HVTasksArrayController.h"
#include "controls/scroll/HVScroller.h"
#include "controls/table/RowTableDelegate.h"
#include "controls/table/RowTableView.h"
#include "menubar/table/cells/HVStringForTaskDescriptionTextFieldTransformer.h"
#include "menubar/table/cells/PanelCellState.h"
#include "menubar/statusitem/menu/StatusItemMenus.h"
#include "platform/Date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class HVCDTask;
class HVDisclosureButton;
class HVMenuBarTableDragDrop;
class HVMenuBarTableCellView;
class HVMenuBarTableRowModel;
class ManagedObject;
class MenuBarTableServices;
class QMenu;
class StatusItemModel;
class TimerControllerInterface;
class UserDefaults;

class HVMenuBarTableViewDelegate : public QObject, public RowTableDelegate
{
    Q_OBJECT

public:
    static constexpr int kTaskRowHeight = 36;
    static constexpr int kFooterHeight = 15;
    static constexpr double kPopoverFollowDelay = 0.075;
    static constexpr qint64 kNoWideRow = -2;
    // The tags of the two timing submenus of the table's context menu.
    static constexpr int kSetTimerAheadSubmenuTag = 10;
    static constexpr int kStopTimerSubmenuTag = 11;
    enum Kind { TaskRow = 0, Footer = 1 };

    // `defaults`: the standard user defaults when nullptr. Observes the refresh
    // notifications and the recent-task picks.
    explicit HVMenuBarTableViewDelegate(AppDelegate& app, UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    ~HVMenuBarTableViewDelegate() override;

    // ---- Outlets -------------------------------------------------------------------------
    // Also makes this the table's delegate (nullptr: none).
    void setTableView(RowTableView* table);
    RowTableView* tableView() const { return m_table; }
    void setArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* arrayController() const { return m_arrayController; }
    void setTableRowModel(HVMenuBarTableRowModel* model) { m_rowModel = model; }
    // Where the status item's model is found: its menus give the context menu's timing
    // submenus their items. Unset, or answering nullptr: the submenus stay empty.
    void setStatusItem(std::function<StatusItemModel*()> statusItem) { m_statusItem = std::move(statusItem); }
    HVMenuBarTableRowModel* tableRowModel() const { return m_rowModel; }
    // The table's overlay scroller (flashed after a disclosure); may be nullptr.
    void setVerticalScroller(HVScroller* scroller) { m_scroller = scroller; }

    // ---- Rows ----------------------------------------------------------------------------
    // The number of task rows (the row model's count).
    int numberOfTaskRows() const;
    // The task of a task row; nullptr for the footer, beyond and for a deleted task.
    HVCDTask* taskAtRow(qint64 row) const;
    // What the cell of a task row shows now (counted to the rows' moment).
    PanelCellState cellStateOfRow(int row) const;
    // One "now" per refresh: the moment the rows' times count to. A full reload of the
    // table takes a new one, and so does the table controller for the tick and for a change
    // of running timers (and then reloads every running row on screen); a row filled in
    // between (scrolled into view, renamed, widened) counts to the moment of its
    // neighbours, so a parent never shows more than its children add up to.
    void takeNewMoment();
    Date rowsMoment() const;
    // The preferences the cells follow, as stored now.
    PanelCellSettings cellSettings() const;
    QString periodLabel() const { return m_periodLabel; }

    // ---- RowTableDelegate ----------------------------------------------------------------
    int numberOfRows(const RowTableView& table) const override;
    int heightOfRow(const RowTableView& table, int row) const override;
    int kindOfRow(const RowTableView& table, int row) const override;
    QWidget* makeRowWidget(RowTableView& table, int kind) override;
    QWidget* makeCellWidget(RowTableView& table, int kind) override;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override;
    void willReloadData(RowTableView& table) override;
    int dropGapOfRow(const RowTableView& table, int row) const override;
    bool shouldSelectRow(RowTableView& table, int row) override;
    // Drags and drops: HVMenuBarTableDragDrop decides and lays the feedback. Drops of every
    // source reach it; it refuses those not from this table.
    bool writeRows(RowTableView& table, const QList<int>& rows, QMimeData* data) override;
    void draggingSessionWillBegin(RowTableView& table, QPoint contentPoint, const QList<int>& rows) override;
    void draggingSessionEnded(RowTableView& table, DropOperation operation) override;
    bool acceptsDropsFromOtherSources(const RowTableView&) const override { return true; }
    DropOperation validateDrop(RowTableView& table, const QMimeData* data, DropProposal proposal) override;
    bool acceptDrop(RowTableView& table, const QMimeData* data, DropProposal proposal) override;
    void draggingExited(RowTableView& table) override;
    HVMenuBarTableDragDrop& dragDrop() const { return *m_dragDrop; }

    // ---- Timers ----------------------------------------------------------------------------
    // A row's timer button was clicked: toggles its task's timer and saves. A button outside
    // the task rows is ignored.
    void timerRadioButtonClicked(QWidget* sender);
    // A pick in the status item's recent-task menu: a task is toggled, a running timing
    // stopped; anything else is ignored.
    void recentTaskClicked(ManagedObject* object);

    // ---- Subtasks ----------------------------------------------------------------------------
    // The disclosure of a row was clicked (its state has advanced already): shows or hides
    // the task's children (with Alt, the grandchildren too) by their visibility flags in
    // the panel (during a search, the search's flags). A mixed state clicks once more.
    void toggleChildrenDisclosure(HVDisclosureButton* sender);
    // Clicks the disclosure of a row on screen; the refusal sound when the row has no cell
    // or no disclosure.
    void toggleChildrenDisclosureOfRow(qint64 row);
    // Hides the children and grandchildren of a row's task (a drag starts), when it shows
    // any, and rearranges the list.
    void hideDescendantsOfTaskAtRow(qint64 row);
    // Hides the children and grandchildren of `task` and saves.
    void hideChildrenOfTask(HVCDTask* task);

    // ---- Popovers ----------------------------------------------------------------------------
    void showTaskInfoPopoverForRow(qint64 row);
    // The shared add-timing popover beside a row (closed for a task with subtasks); nothing
    // while the application has none.
    void showAddTimingPopoverForRow(qint64 row);

    // ---- Timing submenus -------------------------------------------------------------------
    // The items of the submenu tagged 10 (move the start back) or 11 (stop earlier) for the
    // selected row's task: only when it has exactly one running timing of its own; without
    // a selected task the refusal sound. `runningTiming` receives the timing they act on.
    QList<StatusItemMenuItem> timingSubmenuItems(int tag, HVCDTiming** runningTiming = nullptr);
    // Fills `submenu` with those items each time it is about to show.
    void attachTimingSubmenu(QMenu* submenu, int tag);
    // The stop items a timing running `elapsedSeconds` keeps: those whose tag (seconds ago)
    // is below the whole elapsed seconds + 10, and "Delete timing", in ascending tag order.
    static QList<StatusItemMenuItem> stopItemsForElapsed(const QList<StatusItemMenuItem>& items,
                                                         double elapsedSeconds);

    // ---- Refreshes -----------------------------------------------------------------------------
    void reloadTable();
    void handleMenuBarCustomDurationChanged();
    void handleShowTaskDescriptionUnderTaskNameChanged();

    // ---- Drag state --------------------------------------------------------------------------
    bool drawTextBackground() const { return m_drawTextBackground; }
    void setDrawTextBackground(bool draw) { m_drawTextBackground = draw; }
    qint64 wideRow() const { return m_wideRow; }
    void setWideRow(qint64 row) { m_wideRow = row; }
    qint64 draggingRow() const { return m_draggingRow; }
    void setDraggingRow(qint64 row) { m_draggingRow = row; }
    int draggedTaskNumberOfTiers() const { return m_draggedTaskNumberOfTiers; }
    void setDraggedTaskNumberOfTiers(int tiers) { m_draggedTaskNumberOfTiers = tiers; }
    bool searchTermEntered() const { return m_searchTermEntered; }
    void setSearchTermEntered(bool entered) { m_searchTermEntered = entered; }
    // Ends the drag state of the table: no wide row, no dragged row; the rows take their
    // normal heights again.
    void cleanUpDragging();

private:
    MenuBarTableServices* services() const;
    TimerControllerInterface* timerController() const;
    StatusItemMenus* statusItemMenus() const;
    bool panelAttached() const;
    void setKeepRowSelection();
    void configureCell(HVMenuBarTableCellView* cell, int row) const;
    PanelCellState computeCell(int row, PanelCellFacts* factsOut) const;
    void flashScroller();

    AppDelegate& m_app;
    UserDefaults* m_defaults;
    QPointer<RowTableView> m_table;
    QPointer<HVTasksArrayController> m_arrayController;
    std::function<StatusItemModel*()> m_statusItem;
    HVMenuBarTableRowModel* m_rowModel = nullptr;
    QPointer<HVScroller> m_scroller;
    HVStringForTaskDescriptionTextFieldTransformer m_transformer;
    QString m_periodLabel;
    mutable std::optional<Date> m_moment;
    bool m_drawTextBackground = true;
    qint64 m_wideRow = kNoWideRow;
    qint64 m_draggingRow = -1;
    int m_draggedTaskNumberOfTiers = 0;
    bool m_searchTermEntered = false;
    std::unique_ptr<HVMenuBarTableDragDrop> m_dragDrop;
};
