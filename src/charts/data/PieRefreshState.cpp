/*
 * Keeps the shared refresh state behind one mutex. The getters return copies, so no caller holds a
 * reference into guarded data. Ending an operation takes two calls: operationEnded lowers the
 * count, and callEndedCallback afterwards does nothing while another operation is still alive.
 */
#include "charts/data/PieRefreshState.h"

#include <algorithm>

bool PieRefreshSnapshot::needsValues() const
{
    return std::any_of(kinds.begin(), kinds.end(), [](int kind) { return kind != PieRefreshKind::Relabel; });
}

void PieRefreshState::append(int kind)
{
    const std::lock_guard lock(m_mutex);
    m_kinds.append(kind);
}

QList<int> PieRefreshState::pendingKinds() const
{
    const std::lock_guard lock(m_mutex);
    return m_kinds;
}

PieRefreshSnapshot PieRefreshState::take()
{
    // Copying and clearing under one lock means a kind appended by another thread lands either in
    // this snapshot or in the emptied list, and is not lost between the two.
    const std::lock_guard lock(m_mutex);
    PieRefreshSnapshot snapshot{m_kinds, m_options};
    m_kinds.clear();
    return snapshot;
}

void PieRefreshState::putBack(const QList<int>& kinds)
{
    if (kinds.isEmpty())
        return;
    const std::lock_guard lock(m_mutex);
    // Older requests come first: {0} put back before a newer {3} gives {0, 3}.
    m_kinds = kinds + m_kinds;
}

PieLabelOptions PieRefreshState::options() const
{
    const std::lock_guard lock(m_mutex);
    return m_options;
}

void PieRefreshState::setOptions(PieLabelOptions options)
{
    const std::lock_guard lock(m_mutex);
    m_options = options;
}

std::shared_ptr<const PieChartData> PieRefreshState::values() const
{
    const std::lock_guard lock(m_mutex);
    return m_values;
}

void PieRefreshState::setValues(std::shared_ptr<const PieChartData> values)
{
    // Declared before the lock and so destroyed after it: if this was the last reference, the old
    // values are freed with the mutex already released.
    std::shared_ptr<const PieChartData> old;
    const std::lock_guard lock(m_mutex);
    old.swap(m_values);
    m_values = std::move(values);
}

int PieRefreshState::liveOperations() const
{
    const std::lock_guard lock(m_mutex);
    return m_live;
}

void PieRefreshState::operationStarted()
{
    const std::lock_guard lock(m_mutex);
    ++m_live;
}

void PieRefreshState::operationEnded()
{
    const std::lock_guard lock(m_mutex);
    m_live = std::max(0, m_live - 1);
}

void PieRefreshState::setEndedCallback(std::function<void()> ended)
{
    const std::lock_guard lock(m_mutex);
    m_ended = std::move(ended);
}

void PieRefreshState::callEndedCallback()
{
    // Copied under the lock but called after its release, because the callback may use this object
    // again and std::mutex is not recursive.
    std::function<void()> ended;
    {
        const std::lock_guard lock(m_mutex);
        if (m_live > 0)
            return;
        ended = m_ended;
    }
    if (ended)
        ended();
}
