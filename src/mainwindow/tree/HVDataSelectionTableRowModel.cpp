/*
 * Turns tasks into one small number per row and packs neighbouring numbers into the value a row is
 * drawn from. populate reads the selection state once, collects the facts of each task and has
 * rowCode turn them into a code. Later edits work on the stored codes alone, without asking the
 * tasks again. Vectors are computed from the codes at each call, so a changed code also shows in
 * the vectors of the rows beside it.
 */
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"

#include "app/tasklists/HVTasksArrayController.h"
#include "model/queries/HVTaskQueryState.h"
#include "model/tasks/HVCDTask.h"

#include <algorithm>

namespace {

// The selected mark of a code.
constexpr int kMark = 10;

} // namespace

void HVDataSelectionTableRowModel::setTasksArrayController(HVTasksArrayController* controller)
{
    m_tasksArrayController = controller;
}

HVTasksArrayController* HVDataSelectionTableRowModel::tasksArrayController() const
{
    return m_tasksArrayController;
}

void HVDataSelectionTableRowModel::populateModelFromTasksArrayController()
{
    // The QPointer becomes null when the controller is destroyed, and the model then ends up
    // without rows.
    populate(m_tasksArrayController ? m_tasksArrayController->arrangedObjects() : QList<HVCDTask*>());
}

void HVDataSelectionTableRowModel::populate(const QList<HVCDTask*>& arrangedTasks)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    m_allRows.clear();
    m_allRows.reserve(arrangedTasks.size());
    for (const HVCDTask* task : arrangedTasks) {
        RowFacts facts;
        facts.tier = task->numberOfAncestorTiers() + 1;
        if (state.selectionState == HVSelectionState::OneTask) {
            facts.isSelectedAlone = !state.selectedTaskUUID.isEmpty() && task->uuid() == state.selectedTaskUUID;
            // A task selected alone already earns the mark, so its descendants are not searched;
            // rowCode needs just one of the two facts.
            facts.hasSelectedDescendant = !facts.isSelectedAlone && task->hasASelectedDescendantTask(state);
        } else if (state.selectionState == HVSelectionState::SomeTasks) {
            facts.hasSelectedDescendant = task->hasASelectedDescendantTask(state);
            facts.taskIsSelected = !facts.hasSelectedDescendant && task->taskIsSelected();
        }
        m_allRows.append(rowCode(state.selectionState, facts));
    }
}

int HVDataSelectionTableRowModel::rowCode(HVSelectionState selectionState, const RowFacts& facts)
{
    switch (selectionState) {
    case HVSelectionState::NoTask:
        return facts.tier;
    case HVSelectionState::OneTask:
        return facts.isSelectedAlone || facts.hasSelectedDescendant ? facts.tier + kMark : facts.tier;
    case HVSelectionState::SomeTasks:
        return facts.hasSelectedDescendant || facts.taskIsSelected ? facts.tier + kMark : facts.tier;
    case HVSelectionState::AllTasks:
        return facts.tier + kMark;
    }
    // Any other stored state.
    return 1 + kMark;
}

int HVDataSelectionTableRowModel::displayStyleVector(const QList<int>& codes, qint64 row)
{
    const qint64 n = codes.size();
    if (n == 0 || row < 0 || row > n)
        return 0;
    // Codes 1, 12, 3 give row 0 the vector 500112, row 1 the vector 11203 and the footer, row 3,
    // the vector 35050. The packing can be undone only while codes stay below 100.
    const int above = row >= 1 ? codes.at(row - 1) : kNoRow;
    const int own = row < n ? codes.at(row) : kNoRow;
    const int below = row + 1 < n ? codes.at(row + 1) : kNoRow;
    return above * 10000 + own * 100 + below;
}

bool HVDataSelectionTableRowModel::isTaskRow(qint64 row) const
{
    const bool inside = row >= 0 && row < m_allRows.size();
    Q_ASSERT_X(inside, "HVDataSelectionTableRowModel", "row outside the row codes");
    return inside;
}

int HVDataSelectionTableRowModel::getRowStyleVectorForRow(qint64 row) const
{
    return isTaskRow(row) ? m_allRows.at(row) : 0;
}

void HVDataSelectionTableRowModel::setRowSelected(qint64 row)
{
    // The test keeps the mark from being added twice: 2 becomes 12, and a second call leaves 12.
    if (isTaskRow(row) && m_allRows.at(row) < kMark)
        m_allRows[row] += kMark;
}

void HVDataSelectionTableRowModel::setRowDeselected(qint64 row)
{
    if (isTaskRow(row) && m_allRows.at(row) >= kMark)
        m_allRows[row] -= kMark;
}

void HVDataSelectionTableRowModel::removeRowsBelow(qint64 row, qint64 numberOfRows)
{
    const qint64 first = row + 1;
    if (first < 0 || first >= m_allRows.size() || numberOfRows <= 0)
        return;
    // With 5 codes, row 2 and 10 rows asked for, first is 3 and just the 2 remaining codes go. Row
    // -1 starts at the first code.
    m_allRows.remove(first, std::min<qint64>(numberOfRows, m_allRows.size() - first));
}

void HVDataSelectionTableRowModel::removeRows(const QList<qint64>& indexes)
{
    QList<qint64> sorted = indexes;
    // Going from the highest index down keeps the indexes still to come valid. Duplicates are
    // dropped because a repeated 3 would also remove the code that had moved into place 3.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (qint64 index : sorted)
        if (index >= 0 && index < m_allRows.size())
            m_allRows.removeAt(index);
}
