// The thin view of the bar and line charts: it owns the Viewport, lays its data out for
// the visible columns on each paint (BarLayouts, LineLayouts) and paints it with
// ChartPainter. Input becomes zoom and translation: the wheel and a touchpad pan, the
// wheel with Ctrl and a pinch zoom about the pointer (within the viewport's gesture
// bounds), a drag pans, a click picks a value; each ends in a ChartViewDelegate call.
// Without data (or with an empty data set) nothing but the background is drawn.
#pragma once

#include "charts/engine/BarLayout.h"
#include "charts/engine/LineLayout.h"
#include "charts/engine/RememberingTextMeasurer.h"

#include <QWidget>

#include <optional>

class ChartViewDelegate;

class XYChartView : public QWidget
{
    Q_OBJECT
public:
    explicit XYChartView(QWidget* parent = nullptr);

    void setDelegate(ChartViewDelegate* delegate) { m_delegate = delegate; }

    // The data: stacked bars or a line; none shows the empty state. The number of columns
    // and the x of the first column's left edge go to the viewport.
    void setBarData(BarDataSet data, qsizetype columns, double firstX);
    void setLineData(LineSeries series, qsizetype columns, double firstX);
    // A second line drawn over the first (the line chart's moving average); none removes it.
    void setSecondLine(std::optional<LineSeries> series);
    bool hasSecondLine() const { return m_secondLine.has_value(); }
    const LineSeries& lineData() const { return m_line; }
    void clearData();
    bool hasData() const { return m_kind != Kind::None; }
    const BarDataSet& barData() const { return m_bars; }

    XAxis& xAxis() { return m_xAxis; }
    ValueAxis& valueAxis() { return m_valueAxis; }
    Viewport& viewport() { return m_viewport; }
    const Viewport& viewport() const { return m_viewport; }
    // The space left of the plot (value-axis labels) and above it.
    void setLeftInset(double inset);
    // Sets the plotting area from the view's size, the inset and the viewport's vertical
    // offset (after the offset changed).
    void updatePlot();

    // A programmatic zoom: exactly `factor` about the plot's left edge; a factor that is not
    // a finite number above 0 is refused (logged). No delegate call.
    bool zoom(double factor);
    void moveViewToX(double x);
    // Scrolls by dx points (positive: earlier columns) and tells the delegate it translated.
    void translateBy(double dx);
    double lowestVisibleX() const { return m_viewport.lowestVisibleX(); }

    std::optional<ChartHighlight> highlight() const { return m_highlight; }
    void setHighlight(std::optional<ChartHighlight> highlight);

    // The layouts of the present viewport (tests and the export).
    BarLayout barLayout() const;
    LineLayout lineLayout() const;
    // The second line's layout (empty without one).
    LineLayout secondLineLayout() const;
    // What a new range of the value axis alone changes (each step of the first drawing's
    // growth): the plot, with the reach of a line's width and smoothing beyond it (the
    // columns, their value labels and the line are clipped to it), while the value axis
    // shows no labels; else the whole view. The x labels, bands and month lines stay.
    QRect valuesRect() const;
    void updateValues();
    static constexpr double kValuesReach = 4.0;
    const RememberingTextMeasurer& measurer() const { return m_measurer; }
    // Paints the chart onto any painter (screen, image, PDF).
    void paintChart(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The data's columns from `firstX`, the viewport kept within them, repainted.
    void showColumns(qsizetype columns, double firstX);
    // Repaints after the viewport moved, and tells the delegate when the translation changed.
    void translated(double before);
    enum class Kind { None, Bars, Line };

    void gestureZoom(double factor, double px);
    std::optional<ChartHighlight> hitTest(QPointF point) const;

    Kind m_kind = Kind::None;
    BarDataSet m_bars;
    LineSeries m_line;
    std::optional<LineSeries> m_secondLine;
    XAxis m_xAxis;
    ValueAxis m_valueAxis;
    Viewport m_viewport;
    // Every paint lays the visible window out again (each step of the first drawing's
    // growth, each scroll step) with the same labels: each is measured once.
    RememberingTextMeasurer m_measurer;
    double m_leftInset = 0;
    ChartViewDelegate* m_delegate = nullptr;
    std::optional<ChartHighlight> m_highlight;
    std::optional<QPointF> m_pressAt;
    double m_lastDragX = 0;
    bool m_dragged = false;
};
