// The task tree's selection toggle: what a click on a row's selection box (or Space on the
// selected row) does to the tasks' selection flags under the four selection states.
//
// State 0 (no task): every task is deselected, the state becomes 2 with the clicked task
// the one selected. State 1 (one task): the clicked task becomes the one selected; a click
// on the task already selected is refused (the refusal sound, nothing saved). State 2
// (some tasks): a click with exactly one modifier key (Shift, Ctrl, Alt or Meta) on an
// unselected task extends the selection to the visible tasks between it and the nearest
// selected one (the one after when there is none before); any other click toggles the
// task, clears the own flags of its parent and grandparent when it becomes selected, and
// clears all its selected descendants when it was shown mixed. State 3 (all visible
// tasks): the implicit selection becomes explicit flags without the clicked task and its
// descendants, and the state becomes 2.
//
// The flags change outside the undo history: registration is disabled after the pending
// changes are processed and enabled again on every path, after the save. The tree's row
// codes follow each single change (the row, then its neighbours, are restyled); a change
// of many rows repopulates the codes and reloads the tree.
//
// Main thread only. The delegate, the row model and the rows must outlive it.
#pragma once

#include <QList>

class HVCDTask;
class HVDataSelectionTableRowModel;
class HVDelegate;

class HVDataSelectionToggle
{
public:
    // What the toggle asks of the tree.
    class Rows
    {
    public:
        virtual ~Rows() = default;
        // Gives the row and its two neighbours (those on screen) their new vectors.
        virtual void restyleRow(int row) = 0;
        // Fills the row's cell again.
        virtual void reloadRow(int row) = 0;
        // Repopulates the row codes and reloads the whole tree.
        virtual void reloadAllRows() = 0;
        // The selection-mode control shows this segment.
        virtual void showSelectionSegment(int segment) = 0;
    };

    enum class Result { NotATaskRow, Refused, Toggled, Extended, Unchanged };

    HVDataSelectionToggle(HVDelegate& app, HVDataSelectionTableRowModel& model, Rows& rows);

    // `arranged`: the tree's tasks in row order. `singleModifier`: the click carried
    // exactly one of Shift, Ctrl, Alt or Meta and nothing else.
    Result toggleSelectionOfTaskAtRowIndex(int row, const QList<HVCDTask*>& arranged, bool singleModifier);

private:
    void markRow(HVCDTask* task, bool selected);
    void reloadTask(HVCDTask* task);
    void ancestorAfterFirstSelection(HVCDTask* task, HVCDTask* ancestor);
    void ancestorAfterToggle(HVCDTask* task, HVCDTask* ancestor);
    void toggleInStateTwo(HVCDTask* task);
    void extendSelectionTo(HVCDTask* task);
    void selectAllInStateThreeBut(HVCDTask* task);
    int rowOf(const HVCDTask* task) const;

    HVDelegate& m_app;
    HVDataSelectionTableRowModel& m_model;
    Rows& m_rows;
    QList<HVCDTask*> m_arranged;
};
