/*
 * Activates the panel once the pointer has rested on its hover edge for a set delay. An
 * application-wide event filter turns mouse moves into panel coordinates for pointerAt, which
 * starts or cancels one keyed scheduler call as the pointer enters or leaves the edge.
 */
#include "menubar/panel/window/PanelEdgeHover.h"

#include "menubar/panel/window/PanelFrameDrawing.h"

#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

namespace {
const QString kMakeFrontKey = QStringLiteral("makeFrontProcess");
} // namespace

PanelEdgeHover::PanelEdgeHover(QWidget* panel, std::function<void()> activate)
    : QObject(panel), m_panel(panel), m_activate(std::move(activate)), m_scheduler(Scheduler::shared())
{
    if (!m_activate)
        m_activate = [this] {
            if (m_panel) {
                m_panel->activateWindow();
                m_panel->raise();
            }
        };
    // The panel's children cover its edges: every mouse move in the panel's window counts.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

PanelEdgeHover::~PanelEdgeHover()
{
    // A pending call captures this, so it must not outlive the object.
    m_scheduler.cancelAll(this);
}

void PanelEdgeHover::pointerAt(QPointF point)
{
    const bool onEdge = m_panel && PanelFrameDrawing::isOnHoverEdge(point, QSizeF(m_panel->size()));
    // Only a change counts, so moving along the edge does not restart the delay.
    if (onEdge == m_onEdge)
        return;
    m_onEdge = onEdge;
    if (onEdge)
        m_scheduler.scheduleAfter(this, kMakeFrontKey, PanelFrameDrawing::kHoverDelay, [this] { m_activate(); });
    else
        m_scheduler.cancel(this, kMakeFrontKey);
}

void PanelEdgeHover::pointerLeft()
{
    // Cleared so that coming back onto the edge counts as a change and starts a new delay.
    m_onEdge = false;
    m_scheduler.cancel(this, kMakeFrontKey);
}

bool PanelEdgeHover::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_panel)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_panel)
            pointerAt(m_panel->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
    } else if (watched == m_panel && (event->type() == QEvent::Leave || event->type() == QEvent::Hide)) {
        pointerLeft();
    }
    // Events are observed and passed on, so the widgets still receive them.
    return QObject::eventFilter(watched, event);
}
