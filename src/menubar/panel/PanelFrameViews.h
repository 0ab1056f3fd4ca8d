// Widgets of the panel's frame that replay PanelFrameDrawing:
//
//   HVMenuBarWelcomePanelView   the welcome panel's content, 330 × 210: our own welcome
//                               card clipped to corners of 14; a click on its button opens
//                               the welcome page, and every click then hides the panel
//   HVMenuBarBackgroundViewLight  a light content view: the 42-point top band and the lower
//                               part, the separator and the shadow under the band; its
//                               fill colour (the band's) is the arrow's
//   HVMenuBarScrollViewContainerView  holds the panel's table 1 point inside a line at its
//                               top and bottom, on the out-of-focus fill
//   HVMenuBarTopView            the strip of one row above the table's first row, seen when
//                               the list is pulled down past its top: the separator and the
//                               bevel over row 0 (the row highlight overlay carries a
//                               selected row 0's highlight on into it)
//   PanelEdgeHover              resting the pointer 0.5 s on the left, right or bottom 7
//                               points of a panel brings the application to the front
//                               (activateWindow, raise); passing over them does not. It
//                               watches the panel's mouse moves as an event filter.
//
// Delays run on the Scheduler shared when an object was made; destructors cancel them.
// Main thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class Scheduler;

class HVMenuBarWelcomePanelView : public QWidget
{
    Q_OBJECT
    // The arrow's colour; the view draws its artwork, not this fill.
    Q_PROPERTY(QColor fillColor READ fillColor)

public:
    // `openUrl` opens the welcome page; `hidePanel` hides the welcome panel.
    HVMenuBarWelcomePanelView(std::function<void(const QUrl&)> openUrl, std::function<void()> hidePanel,
                              QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(const QUrl&)> m_openUrl;
    std::function<void()> m_hidePanel;
};

class HVMenuBarBackgroundViewLight : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor)

public:
    explicit HVMenuBarBackgroundViewLight(QWidget* parent = nullptr);
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class HVMenuBarScrollViewContainerView : public QWidget
{
    Q_OBJECT

public:
    // Holds `scrollView` (reparented) between its two lines.
    explicit HVMenuBarScrollViewContainerView(QWidget* scrollView, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class HVMenuBarTopView : public QWidget
{
    Q_OBJECT

public:
    // What the strip shows depends on the table: its number of rows (the footer counts),
    // whether row 0 has a view and whether it is selected.
    struct TableState
    {
        int rowCount = 0;
        bool rowZeroHasView = false;
        bool rowZeroSelected = false;
    };
    explicit HVMenuBarTopView(std::function<TableState()> table, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<TableState()> m_table;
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
