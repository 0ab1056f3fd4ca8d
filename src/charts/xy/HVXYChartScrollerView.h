// The thin strip under the bar and line charts with a knob for the visible part of the
// chart. The chart places the knob (set(x, width), from its calculateScroller); the strip
// turns a press beside the knob, a drag of the knob and the keys into a move of the
// chart's view, whose translated callback makes the chart place the knob again.
//
// Keys while the strip has the focus: Left/Right one column, Page Down/Page Up one page
// (toward earlier/later columns, as Left and Right), Home to the first columns, End to the
// last; Tab hands the focus to the sidebar ("MakeSidebarFirstResponder"). Taking the focus
// posts "FirstResponderChanged" {"Sender": 3}; "MakeDataDisplayFirstResponder" gives it the
// focus. Main thread.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class HVXYChart;

class HVXYChartScrollerView : public QWidget
{
    Q_OBJECT
public:
    explicit HVXYChartScrollerView(QWidget* parent = nullptr);
    ~HVXYChartScrollerView() override;

    HVXYChart* xyChart() const { return m_xyChart; }
    // The chart the strip scrolls (held weakly); also sets the scroll margin in columns:
    // 1.27 for a line chart, 1.0 otherwise.
    void setXYChart(HVXYChart* chart);

    // Places the knob; a width below 1 draws none.
    void set(double x, double width);
    double x() const { return m_x; }
    double width() const { return m_width; }
    double offset() const { return m_offset; }
    double xWhenMouseDown() const { return m_xWhenMouseDown; }
    double xMouseDownLocation() const { return m_xMouseDownLocation; }

    // The knob's rectangle as drawn.
    QRectF knobRect() const;

    QSize sizeHint() const override { return QSize(200, 10); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Limits a new left edge to the track and, when it moved, moves the chart there.
    void moveKnobTo(double x);
    void scrollChartBy(double points);

    QPointer<HVXYChart> m_xyChart;
    QColor m_lightAlpha = QColor(0, 0, 0, int(0.19 * 255 + 0.5));
    QColor m_mediumAlpha = QColor(0, 0, 0, int(0.28 * 255 + 0.5));
    double m_xWhenMouseDown = 0;
    double m_xMouseDownLocation = 0;
    double m_x = 0;
    double m_width = 0;
    double m_offset = 1.0;
};
