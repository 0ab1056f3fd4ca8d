#include "platform/Scheduler.h"

#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <atomic>

namespace {
std::atomic<Scheduler*> g_shared{nullptr};
QMutex g_defaultMutex;
QtScheduler* g_default = nullptr; // guarded by g_defaultMutex

// The process-wide Qt scheduler, made on first use and living on the main thread. It is
// a child of the application object, so it goes with it; a later use makes a new one.
Scheduler& defaultScheduler()
{
    QMutexLocker lock(&g_defaultMutex);
    if (!g_default) {
        auto* scheduler = new QtScheduler;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            if (scheduler->thread() != app->thread())
                scheduler->moveToThread(app->thread());
            scheduler->setParent(app);
        }
        QObject::connect(scheduler, &QObject::destroyed, [] {
            QMutexLocker inner(&g_defaultMutex);
            g_default = nullptr;
        });
        g_default = scheduler;
    }
    return *g_default;
}
} // namespace

Scheduler& Scheduler::shared()
{
    Scheduler* s = g_shared.load(std::memory_order_acquire);
    return s ? *s : defaultScheduler();
}

void Scheduler::setShared(Scheduler* scheduler)
{
    {
        QMutexLocker lock(&g_defaultMutex);
        if (scheduler == g_default)
            scheduler = nullptr;
    }
    g_shared.store(scheduler, std::memory_order_release);
}
