// Widgets of the panel's frame that replay PanelFrameDrawing:
//
//   HVMenuBarWelcomePanelView   the welcome panel's content, 330 × 210: our own welcome
//                               card clipped to corners of 14; a click on its button opens
//                               the welcome page, and every click then hides the panel
//   PanelEdgeHover              resting the pointer 0.5 s on the left, right or bottom 7
//                               points of a panel brings the application to the front
//                               (activateWindow, raise); passing over them does not. It
//                               watches the panel's mouse moves as an event filter.
//
// Delays run on the Scheduler shared when an object was made; destructors cancel them.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class Scheduler;

class HVMenuBarWelcomePanelView : public QWidget
{
    Q_OBJECT

public:
    // `openUrl` opens the welcome page; `hidePanel` hides the welcome panel.
    HVMenuBarWelcomePanelView(std::function<void(const QUrl&)> openUrl, std::function<void()> hidePanel,
                              QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(const QUrl&)> m_openUrl;
    std::function<void()> m_hidePanel;
};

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
