// Waiting in the real-X tests: for a condition (a window shown, a property set, a row
// drawn, a pixel), never for a fixed time. A wait returns as soon as its condition holds,
// so its limit is generous (kRealXPatienceMs): on a machine under load (make test-stress) an
// X server, a window manager and a sanitized program share the cores with other tests. A
// wait that runs out says what it waited for.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hvtest {

// How long a real-X wait waits before it fails.
constexpr int kRealXPatienceMs = 45000;

// Turns the event loop (and `step` between the looks, when given: a manual clock's move)
// until `done` holds or `timeoutMs` passed; a failure names `what`.
inline ::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& done,
                                          int timeoutMs = kRealXPatienceMs,
                                          const std::function<void()>& step = {})
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done() ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure()
                                << "waited " << timeoutMs / 1000.0 << " s for " << what << "; it did not happen";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
        if (step)
            step();
    }
    return ::testing::AssertionSuccess();
}

// The screen, grabbed until `ready` holds for the picture (a pixel drawn in its colour, the
// picture the same as the last one), or the last grab when the patience ran out: the
// checks that follow then fail with what shows.
inline QImage grabScreenWhen(const std::function<bool(const QImage&)>& ready, int timeoutMs = kRealXPatienceMs)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    QElapsedTimer timer;
    timer.start();
    QImage shot = screen->grabWindow(0).toImage();
    while (!ready(shot) && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        shot = screen->grabWindow(0).toImage();
    }
    return shot;
}

// The screen once it has settled: two grabs 50 ms apart show the same picture within
// `area` (the whole screen when empty), as when a window has drawn itself and any fade or
// slide has ended. For screenshots a person looks at and for checks that follow a condition
// already met: a picture that keeps changing (a pulsing dot) is taken as it is after
// `timeoutMs`.
inline QImage grabSettledScreen(const QRect& area = QRect(), int timeoutMs = 5000)
{
    QImage previous;
    return grabScreenWhen(
        [&](const QImage& shot) {
            const QRect part = area.isEmpty() ? shot.rect() : area & shot.rect();
            const QImage now = shot.copy(part);
            const bool same = !previous.isNull() && now == previous;
            previous = now;
            if (!same) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(50);
            }
            return same;
        },
        timeoutMs);
}

} // namespace hvtest
