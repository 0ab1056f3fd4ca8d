// The status item as a small window of its own, for desktops without a system tray (or
// when the user default "HVStatusItemStrip" asks for it): a frameless window that stays on
// top of the others, at the top right of the primary screen, as wide as the item and as
// high as a bar. It draws the whole item (clock, name, time, badge), passes every click
// with its modifiers and the pointer's entering and leaving to the model, and pops up the
// menu of running timings and recent tasks under itself.
//
// The strip may take a third of the screen's width at most; a wider item does not fit and
// the model shortens its name. The window follows the desktop's light or dark appearance.
// Main thread only; owned by HVMenubarController, it goes before the model.
#pragma once

#include "menubar/statusitem/drawing/HVTimerStatusItemRotatingPointer.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QTimer;

class HVStatusItemSecondsView;
class ModelSecondsCounterHost;
class StatusItemMenuView;
class StatusItemModel;

class StatusItemStripPresenter : public QWidget, public StatusItemPresenter
{
    Q_OBJECT

public:
    // Space kept between the strip and the screen's edge, in points.
    static constexpr int kMargin = 4;

    explicit StatusItemStripPresenter(StatusItemModel& model);
    ~StatusItemStripPresenter() override;

    // ---- StatusItemPresenter ----------------------------------------------------------------
    void setLength(double width) override;
    void redraw() override;
    bool isListed() const override;
    void show() override;
    void close() override;
    std::optional<QRect> itemGeometry() const override { return frameGeometry(); }
    void popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items) override;
    // The seconds counter lives in the strip (a tray icon has no room for it).
    StatusItemSecondsCounter* addSecondsCounter() override;
    void removeSecondsCounter() override;
    // nullptr while there is none.
    HVStatusItemSecondsView* secondsCounter() const { return m_seconds.get(); }
    // The pointer turns over the clock while a timer runs and the item is animated.
    void setPointerRotating(bool rotating) override;
    const HVTimerStatusItemRotatingPointer* rotatingPointer() const { return m_pointer ? &*m_pointer : nullptr; }

    // The widest the strip may be on its screen.
    double maximumLength() const;
    // The menu shown last (nullptr before the first).
    StatusItemMenuView* menuView() const { return m_menu; }
    // Whether the desktop's palette is a dark one.
    static bool desktopIsDark();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void screenChanged();

    StatusItemModel& m_model;
    double m_length = 0;
    StatusItemMenuView* m_menu = nullptr;
    std::unique_ptr<ModelSecondsCounterHost> m_secondsHost;
    std::unique_ptr<HVStatusItemSecondsView> m_seconds;
    std::optional<HVTimerStatusItemRotatingPointer> m_pointer;
    QTimer* m_pointerTurn = nullptr;
};
