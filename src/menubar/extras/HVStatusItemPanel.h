// The additional-timers panel's window (AdditionalTimersLayout has its numbers): a small
// frameless window under the status item, one row per running timing but the first, each
// a green clock (turning when the item is animated), the task name and the time as the
// status item shows them. A click on a row's clock stops that timing and saves. The panel
// closes 1 s after the pointer left it unless the pointer is back on it or on the item.
//
// It is translucent (only the rows show) where a compositing manager runs; without one a
// translucent window shows black, so it fills its background with the rows' dark colour.
// The panel controller (AdditionalTimersPanelController) shows, fades and hides it.
//
// Delayed calls go through the Scheduler shared when it was made; the destructor cancels
// them. Main thread only.
#pragma once

#include "controls/drawing/RecipeList.h"
#include "menubar/extras/AdditionalTimersLayout.h"
#include "menubar/extras/AdditionalTimersPanelController.h"
#include "menubar/statusitem/drawing/HVTimerStatusItemRotatingPointer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class HVManagedObjectContext;
class QTimer;
class QVariantAnimation;
class Scheduler;
class StatusItemModel;

class HVStatusItemPanel : public QWidget, public AdditionalTimersView
{
    Q_OBJECT

public:
    static constexpr double kCloseCheckDelay = 1.0;

    struct Services
    {
        // The status item (nullptr: none, the panel gets the zero frame).
        std::function<StatusItemModel*()> statusItem;
        std::function<HVManagedObjectContext*()> context;
        // Stops the timing with saving, as the timer controller does.
        std::function<void(HVCDTiming*)> stopTiming;
        // Hides the panel (the panel controller's hideAdditionalTimersPanel).
        std::function<void()> hidePanel;
    };

    explicit HVStatusItemPanel(Services services, QWidget* parent = nullptr);
    ~HVStatusItemPanel() override;

    const QList<AdditionalTimersLayout::Row>& rows() const { return m_rows; }
    const std::vector<HVTimerStatusItemRotatingPointer>& rotatingPointers() const { return m_pointers; }
    // Whether the window fills its background (no compositing manager).
    bool isOpaqueFallback() const { return m_opaque; }

    // Clicks (view coordinates): stops the timing of the row whose clock is hit.
    void clickAt(QPointF point);
    void checkIfMouseIsInsideTimersPanel();

    // ---- AdditionalTimersView -------------------------------------------------------------
    bool isVisible() const override { return QWidget::isVisible(); }
    void setAlpha(double alpha) override;
    void fadeTo(double alpha, double seconds, std::function<void()> done) override;
    void setLevel(int level) override { m_level = level; }
    int level() const { return m_level; }
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) override;
    void reposition() override;
    void removeRotatingPointers() override;
    bool isUnderMouse() const override;

protected:
    // What the panel paints: its rows, drawn with y upward from the bottom edge.
    RecipeList rowsRecipe() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AdditionalTimersLayout::PlacementInput placementInput(const StatusItemModel& item) const;
    void rebuildPointers();
    void setZeroFrame();

    Services m_services;
    Scheduler& m_scheduler;
    QList<AdditionalTimersLayout::Row> m_rows;
    std::vector<HVTimerStatusItemRotatingPointer> m_pointers;
    QTimer* m_turn;
    QPointer<QVariantAnimation> m_fade;
    int m_level = 0;
    bool m_mouseInside = false;
    bool m_opaque = true;
};
