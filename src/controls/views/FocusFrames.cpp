/*
 * Rings the focused control with one shared QFocusFrame. Marking a control sets a dynamic property
 * on it and connects, once, to QApplication::focusChanged. Each later focus change then moves the
 * frame to the newly focused widget if it is marked, or detaches it.
 */
#include "controls/views/FocusFrames.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace {

const char* const kMarked = "hvFocusFrame";

// The one frame; it lives among the children of the focused control's parent and goes
// with them.
QPointer<QFocusFrame>& frame()
{
    // Becomes null when a parent deletes the frame with its children, so follow() makes a new one
    // for the next marked control.
    static QPointer<QFocusFrame> shown;
    return shown;
}

void follow(QWidget* focused)
{
    if (!focused || !FocusFrames::isMarked(focused) || !focused->parentWidget()) {
        if (frame())
            frame()->setWidget(nullptr);
        return;
    }
    if (!frame()) {
        frame() = new QFocusFrame(focused->parentWidget());
        frame()->setObjectName(QStringLiteral("focusFrame"));
    }
    QPalette palette = frame()->palette();
    palette.setColor(QPalette::WindowText, focused->palette().color(QPalette::Active, QPalette::Highlight));
    frame()->setPalette(palette);
    frame()->setWidget(focused);
}

void startFollowing()
{
    static bool following = false;
    // Without an application the flag stays false, so a later markControl() can still connect.
    if (following || !qApp)
        return;
    following = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { follow(now); });
}

} // namespace

namespace FocusFrames {

void markControl(QWidget* control)
{
    if (!control)
        return;
    control->setProperty(kMarked, true);
    startFollowing();
}

bool isMarked(const QWidget* widget)
{
    return widget && widget->property(kMarked).toBool();
}

QFocusFrame* shownFrame()
{
    QFocusFrame* shown = frame();
    return shown && shown->widget() && shown->isVisible() ? shown : nullptr;
}

} // namespace FocusFrames
