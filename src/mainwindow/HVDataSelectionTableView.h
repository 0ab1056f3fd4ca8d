// The task tree's table: the shared table view with the operations the tree's controller,
// its delegate and its row controls use (rows are 26 points high, the footer 15, row r at
// y = 26 r). What the tree does with clicks, keys, the context menu and its highlights
// comes with the tree's full delegate; here the table keeps the selected task, the
// "just added a task" flag, the task info popover (none until the popovers exist) and
// puts a row's name into editing.
//
// Main thread only. The controller and the delegate are not owned.
#pragma once

#include "controls/RowTableView.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QPointer>

class HVCDTask;
class HVDataSelectionTableViewController;
class HVDataSelectionTableViewDelegate;
class TaskPopoverInterface;

class HVDataSelectionTableView : public RowTableView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 26;
    // How long a field put into editing by the table may take the focus.
    static constexpr double kEditingWindow = 0.2;

    explicit HVDataSelectionTableView(QWidget* parent = nullptr);
    ~HVDataSelectionTableView() override;

    // The task tree that holds `widget` (a row control), or nullptr.
    static HVDataSelectionTableView* enclosingTree(const QWidget* widget);

    HVDataSelectionTableViewController* tableViewController() const;
    void setTableViewController(HVDataSelectionTableViewController* controller);
    HVDataSelectionTableViewDelegate* dataSelectionDelegate() const { return m_dataSelectionDelegate; }
    // Sets the table's delegate too.
    void setDataSelectionDelegate(HVDataSelectionTableViewDelegate* delegate);

    bool justAddedTaskManually() const { return m_justAddedTaskManually; }
    void setJustAddedTaskManually(bool added) { m_justAddedTaskManually = added; }
    // The task of the selected row; nullptr when none (or deleted).
    HVCDTask* selectedTask() const;
    void setSelectedTask(HVCDTask* task);
    // The task info popover of the tree, nullptr until one exists.
    TaskPopoverInterface* taskGetInfoPopover() const { return m_infoPopover; }
    void setTaskGetInfoPopover(TaskPopoverInterface* popover) { m_infoPopover = popover; }

    // Reloads the cell of one row.
    void reloadDataForRowIndex(int row) { reloadRows({row}); }
    // Puts the name of a task row on screen into editing on the next turn (the name field
    // may take the focus for 0.2 s); any other row: the refusal sound.
    void makeTaskAtRowEditing(int row);
    // The name field of a row on screen, or nullptr.
    class HVTaskTextField* nameFieldOfRow(int row) const;

private:
    QPointer<HVDataSelectionTableViewController> m_controller;
    HVDataSelectionTableViewDelegate* m_dataSelectionDelegate = nullptr;
    TaskPopoverInterface* m_infoPopover = nullptr;
    WeakObjectHandle<ManagedObject> m_selectedTask;
    bool m_justAddedTaskManually = false;
};
