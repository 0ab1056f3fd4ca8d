/*
 * Keeps one callback back until the shown windows have been exposed, with the Scheduler supplying
 * turns and time limits and an event filter reporting expose events. The constructor queues the
 * first look(); each look() then re-arms itself, starts watching the windows in the way, or takes
 * the callback out and runs it. An empty m_call marks the object as finished, whether the callback
 * ran or was cancelled.
 */
#include "app/launch/AfterFirstFrame.h"

#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <utility>

namespace {
const QString kLookKey = QStringLiteral("look");
const QString kFrameWaitKey = QStringLiteral("longestFrameWait");
} // namespace

AfterFirstFrame::AfterFirstFrame(std::function<void()> call, std::function<bool()> held)
    : m_call(std::move(call)), m_held(std::move(held))
{
    lookNextTurn();
}

AfterFirstFrame::~AfterFirstFrame()
{
    cancel();
}

void AfterFirstFrame::cancel()
{
    m_call = nullptr;
    stopWatching();
    Scheduler::shared().cancelAll(this);
}

void AfterFirstFrame::lookNextTurn()
{
    Scheduler& scheduler = Scheduler::shared();
    // Several windows can be exposed in one turn, and one look answers for them all. A pending
    // held recheck uses the same key and is left to run at its own time.
    if (!scheduler.isScheduled(this, kLookKey))
        scheduler.scheduleAfter(this, kLookKey, 0, [this] { look(); });
}

QList<QWindow*> AfterFirstFrame::windowsAwaitingTheirFrame()
{
    QList<QWindow*> waiting;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return waiting;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && !window->isExposed())
            waiting.append(window);
    return waiting;
}

void AfterFirstFrame::look()
{
    if (!m_call)
        return;
    if (m_held && m_held()) {
        Scheduler::shared().scheduleAfter(this, kLookKey, kHeldRecheck, [this] { look(); });
        return;
    }
    if (!m_frameWaitOver) {
        const QList<QWindow*> waiting = windowsAwaitingTheirFrame();
        if (!waiting.isEmpty()) {
            for (QWindow* window : waiting) {
                if (!m_watched.contains(window)) {
                    window->installEventFilter(this);
                    m_watched.append(window);
                }
            }
            // The limit counts from the first wait; later looks do not restart it.
            if (!m_frameWaitStarted) {
                m_frameWaitStarted = true;
                Scheduler::shared().scheduleAfter(this, kFrameWaitKey, kLongestFrameWait, [this] {
                    m_frameWaitOver = true;
                    look();
                });
            }
            return;
        }
    }
    stopWatching();
    Scheduler::shared().cancelAll(this);
    // Emptied before the call, so isPending() is already false inside it; the local copy keeps the
    // callable alive if it calls cancel().
    const std::function<void()> call = std::exchange(m_call, nullptr);
    call();
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The expose is handled (and the window painted) after the filters: look on the next turn.
    if (event->type() == QEvent::Expose && m_call)
        lookNextTurn();
    return QObject::eventFilter(watched, event);
}

void AfterFirstFrame::stopWatching()
{
    for (const QPointer<QWindow>& window : std::as_const(m_watched))
        if (window)
            window->removeEventFilter(this);
    m_watched.clear();
}
