// The main thread's animation timer, and calls that ride on its ticks.
//
// Qt steps every running animation (QVariantAnimation, QPropertyAnimation, ...) of a thread
// on one timer, a tick every 16 ms while any of them runs, and the repaints those steps ask
// for make one frame. A view that steps on a timer of its own (a spinner's 20-ms timer)
// makes frames of its own beside them. With a call at the next tick, such a view can hand
// its step to the tick while animations run: its repaint then joins the tick's frame.
//
// The driver installed here is Qt's default one again (a precise 16-ms timer that advances
// the animations), which also says when it runs and calls what waits for its next tick
// right after the animations' steps, in the same timer event. Main thread only.
#pragma once

#include <QObject>

#include <functional>

namespace AnimationTicks {

// Installs the driver for the main thread once (later calls, calls without an application
// and calls from another thread do nothing). Animations that run then go on at once.
void install();

// Whether the animation timer ticks now (some animation runs).
bool running();

// Calls `call` right after the animations' steps of the timer's next tick while `context`
// lives, or once the timer stops first. False, and nothing kept, when no animation runs
// (or the driver is not installed): the caller does its work on its own.
bool callAtNextTick(QObject* context, std::function<void()> call);

} // namespace AnimationTicks
