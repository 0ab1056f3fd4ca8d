// The base of the bar and line charts: a controller over its chart view, its scroller,
// its title-bar and bottom-bar strips, its spinner and total text. It keeps the column
// and zoom state (XYZoomState), fits the zoom to the data (setZoom), places the scroller's
// knob (calculateScroller), keeps the left x over a resize of the view, and runs the
// refresh contract: a trigger starts the spinner and a computation (addRefetchOperation,
// the concrete chart's), and each applied result runs one drawing step (drawingStep).
//
// Live resize: X11 has none, so the first resize of the chart view starts one and 150 ms
// without another ends it. Delayed calls go to Scheduler::shared() under this chart and are
// cancelled when the view disappears or goes. Main thread.
#pragma once

#include "charts/engine/XYChartGeometry.h"
#include "charts/xy/ChartViewDelegate.h"
#include "charts/xy/HVXYChartValueFormatter.h"

#include "controls/views/ThemedProgressIndicator.h"

#include <QEasingCurve>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class HVXYChartScrollerView;
class QVariantAnimation;
class XYChartView;

class HVXYChart : public QObject, public ChartViewDelegate
{
    Q_OBJECT
public:
    explicit HVXYChart(QObject* parent = nullptr);
    ~HVXYChart() override;

    // The parts; the chart becomes the view's delegate and the scroller's chart.
    void setChartView(XYChartView* view);
    void setScroller(HVXYChartScrollerView* scroller);
    void setSpinWheel(ThemedProgressIndicator* spinner) { m_spinWheel = spinner; }
    void setBottomInfo(QLabel* label) { m_bottomInfo = label; }
    QLabel* bottomInfo() const { return m_bottomInfo; }
    XYChartView* chartView() const { return m_chartView; }
    HVXYChartScrollerView* scroller() const { return m_scroller; }
    ThemedProgressIndicator* spinWheel() const { return m_spinWheel; }

    virtual bool isLineChart() const { return false; }

    // Column and zoom state.
    XYZoomState& zoomState() { return m_zoom; }
    double columnWidth() const { return m_zoom.columnWidth; }
    double minimumScale() const { return m_zoom.minimumScale; }
    virtual qsizetype numberOfColumns() const { return m_zoom.numberOfColumns; }
    bool dataAvailable() const { return m_zoom.dataAvailable; }
    void setLockColumnWidth(bool locked) { m_zoom.lockColumnWidth = locked; }
    double originalLeftRightMargin() const { return m_zoom.originalLeftRightMargin; }
    void setOriginalLeftRightMargin(double margin) { m_zoom.originalLeftRightMargin = margin; }
    double lowestVisibleXForLiveResize() const { return m_lowestVisibleXForLiveResize; }
    bool inLiveResize() const { return m_inLiveResize; }
    double totalTime() const { return m_totalTime; }
    HVXYChartValueFormatter& valueFormatter() { return m_valueFormatter; }

    // The tracking rectangle, made on the first switch of the scroller between hidden and shown.
    std::optional<QRectF> trackingRect() const { return m_trackingRect; }

    // Fits the zoom to the data (skipped without data or before the view is laid out).
    void setZoom();
    // Places the knob; a scroller that has just appeared moves the view to its first column.
    virtual void calculateScroller();
    void willStartLiveResize();
    virtual void didEndLiveResize();

    // The triggers: each asks for a new computation.
    void redrawAll() { addRefetchOperation(); }
    void timeIntervalChanged() { addRefetchOperation(); }
    void consideredTasksChanged() { addRefetchOperation(); }
    // Starts the spinner; the concrete chart then starts its computation. The base does
    // nothing more.
    virtual void addRefetchOperation();

    // One applied result: stops the spinner, shows the total, posts "HideLogo" (and fits
    // the zoom) or "ShowLogo", then draws and places the knob.
    void drawingStep(qsizetype numberOfColumns, bool dataAvailable, double totalTime);
    // The concrete chart hands its data to the view here; the base draws nothing.
    virtual void drawChart() {}

    // The view leaves: delayed calls are cancelled.
    void viewWillDisappear();

    // ChartViewDelegate: the knob follows the view.
    void chartScaled(double scale) override;
    void chartTranslated(double translation) override;

    // The first drawing's growth from nothing (0 … 1) and how long it takes (0 once it has
    // started); tests jump to its end.
    double animationDuration() const { return m_animationDuration; }
    double growth() const { return m_growth; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Starts the first drawing's growth unless it has started before; `step` draws each
    // growth value.
    void startGrowthOnce(QEasingCurve::Type curve, const std::function<void()>& step);
    // Ends the growth at its end (1).
    void stopGrowth();
    // The view whose events the chart watches, as an object (safe to compare while the
    // view is being destroyed, when chartView() is not).
    QObject* watchedView() const { return m_watchedView; }

private:
    void updateTrackingArea();
    // What the last drawing of the chart was made for: the view's size and the columns'
    // width. A live resize that ends where it began draws nothing again.
    struct DrawnFor
    {
        QSize view;
        double columnWidth = 0;
        qsizetype columns = 0;
        bool operator==(const DrawnFor&) const = default;
    };
    DrawnFor drawnForNow() const;
    std::optional<DrawnFor> m_drawnFor;

    QPointer<XYChartView> m_chartView;
    // The view as the object whose events the chart watches (compared while it is destroyed).
    QObject* m_watchedView = nullptr;
    QPointer<HVXYChartScrollerView> m_scroller;
    QPointer<ThemedProgressIndicator> m_spinWheel;
    QPointer<QLabel> m_bottomInfo;
    XYZoomState m_zoom;
    HVXYChartValueFormatter m_valueFormatter;
    double m_totalTime = 0;
    double m_animationDuration = 0.5;
    double m_growth = 1.0;
    QPointer<QVariantAnimation> m_growthAnimation;
    double m_lowestVisibleXForLiveResize = XYChartGeometry::kNoLiveResizeX;
    bool m_inLiveResize = false;
    bool m_inCalculateScroller = false;
    std::optional<QRectF> m_trackingRect;
};
