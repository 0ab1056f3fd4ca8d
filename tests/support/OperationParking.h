// Tests of background operations with checkpoints (the charts' computations, the date
// picker's refetch): parks an operation at one checkpoint until released, and records the
// points it reached. Park only at checkpoints of the worker thread.
#pragma once

#include <QSemaphore>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

template <class Checkpoint>
class OperationParking
{
public:
    explicit OperationParking(std::optional<Checkpoint> at) : m_at(at) {}
    std::function<void(Checkpoint)> hook()
    {
        return [this](Checkpoint point) {
            {
                std::lock_guard lock(m_mutex);
                m_reached.push_back(point);
            }
            if (m_at && point == *m_at) {
                m_parked.release();
                m_resume.acquire();
            }
        };
    }
    bool waitUntilParked() { return m_parked.tryAcquire(1, 20000); }
    void release() { m_resume.release(); }
    std::vector<Checkpoint> reached()
    {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }

private:
    std::optional<Checkpoint> m_at;
    QSemaphore m_parked;
    QSemaphore m_resume;
    std::mutex m_mutex;
    std::vector<Checkpoint> m_reached;
};
