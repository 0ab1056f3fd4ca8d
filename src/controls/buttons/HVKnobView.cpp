/*
 * Paints the sliding knob of a segmented control from a stored look. Activation, window state and
 * application state changes lead to changeMain, which picks the look and asks for a repaint;
 * painting then finds the segment from the knob's own position and has the control draw that
 * segment's image on top.
 */
#include "controls/buttons/HVKnobView.h"

#include "controls/buttons/HVSegmentedControl.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QColor white(double w) { return QColor::fromRgbF(float(w), float(w), float(w)); }
} // namespace

HVKnobView::Look HVKnobView::activeLook() { return {white(0.8756), white(0.732), 0.62, white(0.35)}; }
HVKnobView::Look HVKnobView::inactiveLook() { return {white(0.8878), white(0.7555), 0.25, white(0.6175)}; }

HVKnobView::HVKnobView(HVSegmentedControl* control) : QWidget(control), m_control(control)
{
    // A new knob: the active gradient and image fraction with a frame of white 0.37.
    m_look = activeLook();
    // This frame colour lasts until the first changeMain, which replaces the whole look.
    m_look.frameColor = white(0.37);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &HVKnobView::changeMain);
}

void HVKnobView::changeMain()
{
    const QWidget* w = window();
    const bool active = (w->isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive)
        || w->isFullScreen();
    m_look = active ? activeLook() : inactiveLook();
    update();
}

bool HVKnobView::event(QEvent* event)
{
    // The window's activation reaches its visible children as these two events.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate
        || event->type() == QEvent::WindowStateChange)
        changeMain();
    // The base class has handled the event first, so its result is returned whether or not the
    // look changed.
    return result;
}

void HVKnobView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, 3.0, 3.0);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, m_look.gradientTop);
    gradient.setColorAt(1, m_look.gradientBottom);
    painter.fillPath(shape, gradient);
    // A highlight line under the top edge.
    painter.fillRect(QRectF(0, 1, 31, 1), white(0.9248));
    painter.save();
    painter.setClipPath(shape);
    // The pen is centred on the outline, so the clip removes its outer half and leaves a frame
    // about 1 wide inside the shape.
    painter.strokePath(shape, QPen(m_look.frameColor, 2.0));
    painter.restore();
    // Rounds to the nearest segment, taking segments to be as wide as the knob: at width 30, x =
    // 40 gives 1 and x = 50 gives 2, so the image switches halfway through a slide.
    const int segment = width() > 0 ? int(std::lround(double(x()) / width())) : 0;
    m_control->drawSegmentImage(painter, segment, bounds, m_look.imageFraction);
}
