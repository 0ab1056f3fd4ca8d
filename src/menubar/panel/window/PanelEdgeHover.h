// Resting the pointer 0.5 s on the left, right or bottom 7 points of a panel brings the
// application to the front (activateWindow, raise); passing over them does not
// (PanelFrameDrawing's hover edges). It watches the panel's mouse moves as an event filter.
// The delay runs on the Scheduler shared when the object was made; the destructor cancels
// it. Main thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class Scheduler;

class PanelEdgeHover : public QObject
{
    Q_OBJECT

public:
    // Watches `panel`; `activate` runs after 0.5 s on an edge (by default the panel's
    // activateWindow and raise).
    explicit PanelEdgeHover(QWidget* panel, std::function<void()> activate = {});
    ~PanelEdgeHover() override;

    // The pointer moved to `point` (the panel's coordinates), or left the panel.
    void pointerAt(QPointF point);
    void pointerLeft();
    bool isOnEdge() const { return m_onEdge; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_panel;
    std::function<void()> m_activate;
    Scheduler& m_scheduler;
    bool m_onEdge = false;
};
