// A real drag on the X server a test runs on, and what shows beside the pointer meanwhile.
//
// The drag runs its own event loop until the button is released, so the input comes from an
// xdotool process started alongside (realDrag), and the pointer's label is looked at by a
// timer inside that loop (DragLabelWatch).
#pragma once

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include "support/TestPaths.h"

// Starts a slow drag with button 1 from `from` onto `to`: a press, a first step of 12 points
// towards `to` (past the drag distance), a step just beside `to`, then onto it, where the
// button is released after 1.5 s. False when xdotool does not start.
inline bool startRealDrag(QProcess& input, QPoint from, QPoint to)
{
    const int towards = to.y() >= from.y() ? 1 : -1;
    auto n = [](int value) { return QString::number(value); };
    const QString sleep = QStringLiteral("sleep");
    const QString move = QStringLiteral("mousemove");
    input.start(QStringLiteral("xdotool"),
                {move, n(from.x()), n(from.y()), sleep, QStringLiteral("0.3"), QStringLiteral("mousedown"),
                 QStringLiteral("1"), sleep, QStringLiteral("0.2"), move, n(from.x() + 4), n(from.y() + 12 * towards),
                 sleep, QStringLiteral("0.3"), move, n(to.x() + 2), n(to.y() - 3 * towards), sleep,
                 QStringLiteral("0.3"), move, n(to.x()), n(to.y()), sleep, QStringLiteral("1.5"),
                 QStringLiteral("mouseup"), QStringLiteral("1")});
    return input.waitForStarted(5000);
}

// Watches the pointer's label during a real drag: the first time `label()` shows while
// `ready()` holds, it keeps the label's text, where the pointer lies in it, and the screen's
// colour at a point of the label's box (left of its text, near its bottom: dark when the
// label lies above the drag's image of the row), and saves the screen around `area()` and
// the label under test-artifacts/ as `file`.
class DragLabelWatch
{
public:
    DragLabelWatch(std::function<QWidget*()> label, std::function<QString()> text, std::function<QRect()> area,
                   QString file, std::function<bool()> ready = [] { return true; })
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [=, this] {
            QWidget* shown = label();
            if (seen || m_waiting || !shown || !shown->isVisible() || !ready())
                return;
            // The X server's pointer may be a motion event ahead of the label: let the
            // label take the pointer's last move (and paint with the drop target) first.
            m_waiting = true;
            QTest::qWait(150);
            m_waiting = false;
            shown = label();
            if (seen || !shown || !shown->isVisible())
                return;
            labelText = text();
            pointerInLabel = QCursor::pos() - shown->mapToGlobal(QPoint(0, 0));
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            boxOnScreen = screen.pixelColor(shown->mapToGlobal(QPoint(24, shown->height() - 5)));
            const QString folder = hvtest::artifactsDir();
            const QRect around = area().united(shown->frameGeometry()).adjusted(-6, -6, 6, 6) & screen.rect();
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
    bool m_waiting = false; // the timer fires again while a look waits
};
