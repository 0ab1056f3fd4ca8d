// The row codes of the task tree and the display style vector of each row, from which the
// tree's row view chooses its whole background drawing.
//
// A row's code is its task's tier (1 without parent, 2 with a parent only, 3 with a
// grandparent), plus 10 when the row carries the selected mark; so 1, 2, 3, 11, 12 or 13.
// The mark falls on nothing under selection state 0; on the task selected alone and its
// ancestors under 1; on the flagged tasks and every ancestor of one under 2; on every row
// under 3; any other state gives every row 11.
//
// The vector of a row packs the codes of the row above (P), the row (C) and the row below
// (N) with two decimal digits each: P·10000 + C·100 + N, 50 standing for "no row" (above
// the first row, below the last task row, the footer's own place). The footer is the row
// after the last task. The row view relies on exactly this packing.
//
// The tree repopulates the model before every full reload; between reloads single flag
// changes go through setRowSelected / setRowDeselected, after which the vectors of the row
// and its two neighbours change. Main thread only.
#pragma once

#include "model/queries/HVModes.h"

#include <QList>
#include <QPointer>

class HVCDTask;
class HVTasksArrayController;

class HVDataSelectionTableRowModel
{
public:
    // The value of "no row" in a vector.
    static constexpr int kNoRow = 50;

    // The list's array controller, whose arranged tasks are the rows (not owned).
    void setTasksArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* tasksArrayController() const;
    // Rebuilds the codes from the array controller's arranged tasks (none without one).
    void populateModelFromTasksArrayController();
    // Rebuilds the codes from the listed tasks, in row order, under the current selection
    // state and show-tasks mode.
    void populate(const QList<HVCDTask*>& arrangedTasks);
    const QList<int>& allRows() const { return m_allRows; }

    // The vector of a row; 0 without rows and for a row beyond the footer.
    int getDisplayStyleVectorForRow(qint64 row) const { return displayStyleVector(m_allRows, row); }
    // The code of a task row. A row outside the codes is a caller's mistake: it asserts in
    // debug builds and answers 0 (the code operations change nothing for it).
    int getRowStyleVectorForRow(qint64 row) const;
    // A code of 9 or less gains the mark (+10); a marked code stays.
    void setRowSelected(qint64 row);
    // A code of 10 or more loses the mark (−10); an unmarked code stays.
    void setRowDeselected(qint64 row);

    // Removes `numberOfRows` codes from index row + 1 on; removeRows removes the codes at
    // those indexes. Indexes outside the codes are skipped.
    void removeRowsBelow(qint64 row, qint64 numberOfRows);
    void removeRows(const QList<qint64>& indexes);

    // What a row's code depends on besides the selection state.
    struct RowFacts
    {
        int tier = 1;
        // The task is the one selected alone ("HVSelectedTaskInDataSelection").
        bool isSelectedAlone = false;
        // hasASelectedDescendantTask under the current selection state and show-tasks mode.
        bool hasSelectedDescendant = false;
        // The task's own taskIsSelected flag.
        bool taskIsSelected = false;
    };
    static int rowCode(HVSelectionState selectionState, const RowFacts& facts);
    // The vector of `row` over `codes` (the footer is row codes.size()).
    static int displayStyleVector(const QList<int>& codes, qint64 row);

private:
    QPointer<HVTasksArrayController> m_tasksArrayController;
    bool isTaskRow(qint64 row) const;

    QList<int> m_allRows;
};
