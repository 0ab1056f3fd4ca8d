#include "platform/AnimationTicks.h"

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

#include <utility>
#include <vector>

namespace {

// Qt's own default: its animation timer's interval, a precise timer.
constexpr int kTickIntervalMs = 16;

class TickDriver : public QAnimationDriver
{
public:
    using QAnimationDriver::QAnimationDriver;

    bool callAtNextTick(QObject* context, std::function<void()> call)
    {
        if (!isRunning())
            return false;
        m_waiting.emplace_back(QPointer<QObject>(context), std::move(call));
        return true;
    }

protected:
    void start() override
    {
        QAnimationDriver::start();
        m_timer.start(kTickIntervalMs, Qt::PreciseTimer, this);
    }

    void stop() override
    {
        m_timer.stop();
        QAnimationDriver::stop();
        // No tick comes: what waited for one runs now (running() is false by then, so it
        // does its work on its own from here on).
        runWaiting();
    }

    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_timer.timerId()) {
            QAnimationDriver::timerEvent(event);
            return;
        }
        advance();
        runWaiting();
    }

private:
    void runWaiting()
    {
        // Calls made from these calls wait for the next tick.
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> due;
        due.swap(m_waiting);
        for (auto& [context, call] : due) {
            if (context)
                call();
        }
    }

    QBasicTimer m_timer;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
};

QPointer<TickDriver>& driver()
{
    static QPointer<TickDriver> installed;
    return installed;
}

} // namespace

namespace AnimationTicks {

void install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (driver() || !app || QThread::currentThread() != app->thread())
        return;
    // Owned by the application, uninstalled as it goes.
    auto* made = new TickDriver(app);
    made->install();
    driver() = made;
}

bool running()
{
    const TickDriver* d = driver();
    return d && d->isRunning();
}

bool callAtNextTick(QObject* context, std::function<void()> call)
{
    TickDriver* d = driver();
    if (!d || !context || QThread::currentThread() != d->thread())
        return false;
    return d->callAtNextTick(context, std::move(call));
}

} // namespace AnimationTicks
