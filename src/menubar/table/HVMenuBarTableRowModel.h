// The tiers of the menu-bar panel's rows and the display style vector of each row, from
// which the panel row's background is drawn.
//
// A row's code is its task's tier: 1 without parent, 2 with a parent that has none, 3 with
// a grandparent. The tier comes from the task's ancestors only, never from which rows are
// listed (a child listed without its parent is still 2). The vector of a row packs the
// codes of the row above (p), the row (c) and the row below (n) as p·100 + c·10 + n, with
// 5 for "no row": above the first row, below the last task row, and the footer row (the
// row after the last task) itself.
//
// The panel rebuilds the model before every full reload of its table (populate), so the
// table never asks for vectors of another list than the one it shows. Main thread only.
#pragma once

#include <QList>
#include <QPointer>

class HVCDTask;
class HVTasksArrayController;

class HVMenuBarTableRowModel
{
public:
    // The list's array controller, whose arranged tasks are the rows (not owned).
    void setTasksArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* tasksArrayController() const;
    // Rebuilds the codes from the array controller's arranged tasks (none without one).
    void populateModelFromTasksArrayController();
    // Rebuilds the codes from the listed tasks, in row order.
    void populate(const QList<HVCDTask*>& arrangedTasks);
    // The codes of the last population (one per task row).
    const QList<int>& allRows() const { return m_allRows; }

    // The vector of a row: 0 without rows and for a row beyond the footer (negative rows
    // included); see displayStyleVector.
    int getDisplayStyleVectorForRow(qint64 row) const { return displayStyleVector(m_allRows, row); }

    // Removes `numberOfRows` codes from the one after `row` on; removeRows removes the codes
    // at those indexes. Indexes outside the codes are skipped.
    void removeRowsBelow(qint64 row, qint64 numberOfRows);
    void removeRows(const QList<qint64>& indexes);

    // 1, 2 or 3 by the task's ancestors (3 also for a task deeper than the third tier).
    static int tierOfTask(const HVCDTask* task);
    // The vector of `row` over `codes` (the footer is row codes.size()).
    static int displayStyleVector(const QList<int>& codes, qint64 row);

private:
    QPointer<HVTasksArrayController> m_tasksArrayController;
    QList<int> m_allRows;
};
