// A real drag on the X server a test runs on, and what shows beside the pointer meanwhile.
//
// A drag runs its own event loop until the button is released. Its input therefore comes
// step by step from a timer, which runs inside that loop as in any other (RealDrag): each
// step once the X server has the pointer where the last step put it, and the release once
// the test has seen what it waits for (the pointer's label looked at, by DragLabelWatch),
// never after a fixed time. A journey, whose drag runs in the program, drives the same
// steps from a plain loop (RealDrag::run).
#pragma once

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "support/RealXWaits.h"
#include "support/TestPaths.h"

// A drag with button 1 from `from` onto `to`: the pointer to `from`, the press, a step of 12
// points towards `to` (past the drag distance), a step just beside `to`, then onto `to`,
// where the button is released once `mayRelease()` holds. Each step waits until the X server
// has the pointer where the step before put it; a step that waits longer than the real-X
// patience ends the drag (the button is released) and `error()` says what it waited for.
class RealDrag
{
public:
    RealDrag(QPoint from, QPoint to, std::function<bool()> mayRelease = [] { return true; })
        : m_mayRelease(std::move(mayRelease))
    {
        const int towards = to.y() >= from.y() ? 1 : -1;
        m_steps = {{move(from), from, "the pointer on the drag's start"},
                   {{QStringLiteral("mousedown"), QStringLiteral("1")}, from, "the press"},
                   {move(from + QPoint(4, 12 * towards)), from + QPoint(4, 12 * towards), "the pointer past the drag distance"},
                   {move(to + QPoint(2, -3 * towards)), to + QPoint(2, -3 * towards), "the pointer beside the target"},
                   {move(to), to, "the pointer on the target"}};
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
    }
    ~RealDrag() { release(); }

    // Starts the steps from a timer of this thread's event loop; false when xdotool is
    // missing.
    bool start()
    {
        if (!xdotool(m_steps.front().arguments))
            return false;
        m_clock.start();
        m_timer.start();
        return true;
    }
    // Runs every step here, looking every 20 ms (for a drag in another process: this thread's
    // event loop is not needed); whether the button was released after all the steps.
    bool run()
    {
        if (!start())
            return false;
        m_timer.stop();
        while (!finished()) {
            QThread::msleep(20);
            step();
        }
        return error().isEmpty();
    }

    bool finished() const { return m_released; }
    // What a step waited for in vain (empty when the drag went through all its steps).
    QString error() const { return m_error; }

private:
    struct Step
    {
        QStringList arguments;
        QPoint pointer;
        const char* what;
    };
    static QStringList move(QPoint at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }
    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        return process.waitForFinished(hvtest::kRealXPatienceMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    void step()
    {
        if (m_released)
            return;
        const Step& current = m_steps.at(m_index);
        const bool last = m_index + 1 == m_steps.size();
        if (QCursor::pos() == current.pointer && (!last || m_mayRelease())) {
            if (last) {
                release();
                return;
            }
            ++m_index;
            m_clock.restart();
            if (!xdotool(m_steps.at(m_index).arguments))
                fail(QStringLiteral("xdotool failed at ") + QString::fromLatin1(m_steps.at(m_index).what));
            return;
        }
        if (m_clock.elapsed() > hvtest::kRealXPatienceMs)
            fail(QStringLiteral("waited %1 s for %2%3; the pointer is at %4,%5")
                     .arg(hvtest::kRealXPatienceMs / 1000)
                     .arg(QString::fromLatin1(current.what))
                     .arg(last ? QStringLiteral(" and what the test looks at before the release") : QString())
                     .arg(QCursor::pos().x())
                     .arg(QCursor::pos().y()));
    }
    void fail(const QString& error)
    {
        if (m_error.isEmpty())
            m_error = error;
        release();
    }
    void release()
    {
        if (m_released || !m_clock.isValid())
            return;
        m_released = true;
        m_timer.stop();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    std::vector<Step> m_steps;
    std::function<bool()> m_mayRelease;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::size_t m_index = 0;
    bool m_released = false;
    QString m_error;
};

// Watches the pointer's label during a real drag: once `label()` shows, `ready()` holds (the
// pointer on the target, say) and the label has caught up with the pointer (`caughtUp`: the
// label's hot spot on the pointer), it keeps the label's text, where the pointer lies in it,
// and, once the picture around the label has settled, the screen's colour at a point of the
// label's box (left of its text, near its bottom: dark when the label lies above the drag's
// image of the row); it saves the screen around `area()` and the label under test-artifacts/
// as `file`. Until then `pointerInLabel` holds the last place seen, for a failure to tell.
class DragLabelWatch
{
public:
    DragLabelWatch(std::function<QWidget*()> label, std::function<QString()> text, std::function<QRect()> area,
                   QString file, std::function<bool()> ready, std::function<bool(QWidget*)> caughtUp)
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [=, this] {
            QWidget* shown = label();
            if (seen || m_looking || !shown || !shown->isVisible())
                return;
            pointerInLabel = QCursor::pos() - shown->mapToGlobal(QPoint(0, 0));
            if (!ready() || !caughtUp(shown))
                return;
            m_looking = true; // the timer fires again while the screen settles
            const QRect box = shown->frameGeometry();
            const QImage screen = hvtest::grabSettledScreen(box.adjusted(-6, -6, 6, 6));
            m_looking = false;
            shown = label();
            if (seen || !shown || !shown->isVisible() || shown->frameGeometry() != box)
                return;
            labelText = text();
            boxOnScreen = screen.pixelColor(shown->mapToGlobal(QPoint(24, shown->height() - 5)));
            const QString folder = hvtest::artifactsDir();
            const QRect around = area().united(box).adjusted(-6, -6, 6, 6) & screen.rect();
            seen = screen.copy(around).save(folder + QLatin1Char('/') + file);
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    bool seen = false;
    QString labelText;
    QPoint pointerInLabel;
    QColor boxOnScreen;

private:
    QTimer m_timer;
    bool m_looking = false;
};
