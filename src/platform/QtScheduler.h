// The scheduler of the running application: one QTimer per call, on the thread the
// scheduler lives in (the main thread). Calls may be scheduled and cancelled from any
// thread; a call cancelled before its timer fires never runs.
#pragma once

#include "platform/Scheduler.h"

#include <QMutex>
#include <QObject>

#include <map>
#include <memory>

class QTimer;

class QtScheduler final : public QObject, public Scheduler
{
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    void scheduleAfter(const void* target, const QString& key, double delaySeconds,
                       std::function<void()> fn) override;
    void scheduleRepeating(const void* target, const QString& key, double intervalSeconds,
                           std::function<void()> fn) override;
    void cancel(const void* target, const QString& key) override;
    void cancelAll(const void* target) override;
    bool isScheduled(const void* target, const QString& key) const override;

    // Calls waiting to run (repeating calls count until cancelled).
    int pendingCount() const;

private:
    struct Call
    {
        const void* target;
        QString key;
        int intervalMs;
        bool repeating;
        std::shared_ptr<std::function<void()>> fn;
        QTimer* timer = nullptr;
    };
    void add(const void* target, const QString& key, double seconds, bool repeating,
             std::function<void()> fn);
    void startTimer(quint64 id);
    void fire(quint64 id);
    template<class Pred> void removeIf(Pred pred);

    mutable QMutex m_mutex;
    std::map<quint64, Call> m_calls;
    quint64 m_nextId = 1;
};
