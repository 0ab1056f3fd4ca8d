// What the pie chart and its operations share across threads: the refresh kinds asked for
// since the last result (0 fetch the values again, 3 only relabel), the label options, the
// newest fetched values, and how many of the chart's operations are alive.
//
// An operation takes the kinds as a snapshot (take): exactly the kinds it read leave the
// list, and kinds appended later stay for the next operation. An operation that stops
// before its result is applied puts its snapshot back in front (putBack), so no request is
// lost. Thread-safe; every call sees a whole list.
#pragma once

#include "charts/data/PieChartData.h"
#include "charts/data/PieChartLabels.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>

namespace PieRefreshKind {
inline constexpr int Refetch = 0;
inline constexpr int Relabel = 3;
} // namespace PieRefreshKind

struct PieRefreshSnapshot
{
    QList<int> kinds;
    PieLabelOptions options;
    // New values are needed when a kind other than Relabel is pending; new labels when
    // any kind is.
    bool needsValues() const;
    bool needsLabels() const { return !kinds.isEmpty(); }
};

class PieRefreshState
{
public:
    void append(int kind);
    QList<int> pendingKinds() const;
    // The kinds pending now (they leave the list) and the label options.
    PieRefreshSnapshot take();
    // Puts kinds taken earlier back in front of those appended since.
    void putBack(const QList<int>& kinds);

    PieLabelOptions options() const;
    void setOptions(PieLabelOptions options);

    // The newest fetched values (none before the first fetch).
    std::shared_ptr<const PieChartData> values() const;
    void setValues(std::shared_ptr<const PieChartData> values);

    // The operations alive; when the last one ends, `ended` is called on the main thread
    // (the chart sets it and clears it before it goes).
    int liveOperations() const;
    void operationStarted();
    void operationEnded();
    void setEndedCallback(std::function<void()> ended);
    void callEndedCallback();

private:
    mutable std::mutex m_mutex;
    QList<int> m_kinds;
    PieLabelOptions m_options;
    std::shared_ptr<const PieChartData> m_values;
    int m_live = 0;
    std::function<void()> m_ended;
};
