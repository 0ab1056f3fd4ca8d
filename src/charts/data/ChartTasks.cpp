#include "charts/data/ChartTasks.h"

#include "model/HVManagedObjectContext.h"

#include <QDebug>
#include <QSet>

#include <atomic>

ChartTasks::ChartTasks(HVManagedObjectContext* context, const ChartRequest& request)
    : m_context(context), m_request(request), m_rounded(request.roundsDurations())
{
}

QList<HVCDTask*> ChartTasks::candidates() const
{
    const QList<HVCDTask*> selected = HVCDTask::getSelectedCoreDataTasks2(m_context, m_request.queryState);
    QList<HVCDTask*> ordered = HVCDTask::sortArrayOfTasksByViewPosition2(selected, m_context);
    if (ordered.size() != selected.size()) {
        const QSet<HVCDTask*> reached(ordered.cbegin(), ordered.cend());
        for (HVCDTask* task : selected)
            if (!reached.contains(task))
                ordered.append(task);
    }
    return ordered;
}

bool ChartTasks::counts(const HVCDTask* task) const
{
    const HVChartQueryState& state = m_request.queryState;
    if (state.selectionState == HVSelectionState::AllTasks)
        return task->numberOfVisibleInDataSelectionChildren2(state) == 0 && task->isVisibleInDataSelection();
    return !task->hasASelectedDescendantTask2(m_context, state);
}

QList<HVCDTask*> ChartTasks::sources(const HVCDTask* task) const
{
    if (!task->hasChildren())
        return {const_cast<HVCDTask*>(task)};
    QList<HVCDTask*> result;
    for (HVCDTask* child : task->getChildTasksConsideringArchiveState2(m_request.queryState)) {
        if (child->hasChildren())
            result.append(child->getChildTasksConsideringArchiveState2(m_request.queryState));
        else
            result.append(child);
    }
    return result;
}

void ChartTasks::noteRounding(const HVCDTask* task)
{
    if (m_request.queryState.roundingEnabled && !m_hasRoundedTimes)
        m_hasRoundedTimes = task->thisTaskOrAnyDescendantRoundsTimes();
}

void ChartTasks::done(const char* chart) const
{
    static std::atomic<bool> logged{false};
    if (m_ignored > 0 && !logged.exchange(true))
        qWarning().noquote() << QStringLiteral("The %1 left out %2 timing set(s) whose duration is negative or not a "
                                               "number (further ones are not logged).")
                                    .arg(QLatin1String(chart))
                                    .arg(m_ignored);
}
