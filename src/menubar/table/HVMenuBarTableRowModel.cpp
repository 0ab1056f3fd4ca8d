/*
 * Keeps one tier number per listed task and combines neighbouring numbers into the value that
 * describes a row's surroundings. Populating replaces the whole list, while the removal methods
 * shorten it in place, so later rows move up and get new neighbours.
 */
#include "menubar/table/HVMenuBarTableRowModel.h"

#include "app/tasklists/HVTasksArrayController.h"
#include "model/tasks/HVCDTask.h"

#include <algorithm>

namespace {

// The digit of "no row".
constexpr int kNoRow = 5;

} // namespace

void HVMenuBarTableRowModel::setTasksArrayController(HVTasksArrayController* controller)
{
    m_tasksArrayController = controller;
}

HVTasksArrayController* HVMenuBarTableRowModel::tasksArrayController() const
{
    return m_tasksArrayController;
}

void HVMenuBarTableRowModel::populateModelFromTasksArrayController()
{
    populate(m_tasksArrayController ? m_tasksArrayController->arrangedObjects() : QList<HVCDTask*>());
}

void HVMenuBarTableRowModel::populate(const QList<HVCDTask*>& arrangedTasks)
{
    m_allRows.clear();
    m_allRows.reserve(arrangedTasks.size());
    for (const HVCDTask* task : arrangedTasks)
        m_allRows.append(tierOfTask(task));
}

void HVMenuBarTableRowModel::removeRowsBelow(qint64 row, qint64 numberOfRows)
{
    const qint64 first = row + 1;
    if (first < 0 || first >= m_allRows.size() || numberOfRows <= 0)
        return;
    // The count is cut to what is left: with 4 codes, asking for 10 below row 1 removes the two at
    // 2 and 3.
    m_allRows.remove(first, std::min<qint64>(numberOfRows, m_allRows.size() - first));
}

void HVMenuBarTableRowModel::removeRows(const QList<qint64>& indexes)
{
    QList<qint64> sorted = indexes;
    // Going from the highest index down keeps the remaining indexes valid, and dropping duplicates
    // keeps a repeated index from removing a neighbour too.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (qint64 index : sorted)
        if (index >= 0 && index < m_allRows.size())
            m_allRows.removeAt(index);
}

int HVMenuBarTableRowModel::tierOfTask(const HVCDTask* task)
{
    return task ? task->numberOfAncestorTiers() + 1 : 1;
}

int HVMenuBarTableRowModel::displayStyleVector(const QList<int>& codes, qint64 row)
{
    const qint64 n = codes.size();
    if (n == 0 || row < 0 || row > n)
        return 0;
    auto code = [&codes](qint64 i) { return codes.at(i); };
    // A single row must be handled first, since the next case reads code(1). Codes 1, 2, 3 give
    // 512, 123 and 235 for the rows and 355 for the footer.
    if (row == 0 && n == 1)
        return kNoRow * 100 + code(0) * 10 + kNoRow;
    if (row == 0)
        return kNoRow * 100 + code(0) * 10 + code(1);
    if (row == n - 1)
        return code(row - 1) * 100 + code(row) * 10 + kNoRow;
    if (row == n)
        return code(row - 1) * 100 + kNoRow * 10 + kNoRow;
    return code(row - 1) * 100 + code(row) * 10 + code(row + 1);
}
