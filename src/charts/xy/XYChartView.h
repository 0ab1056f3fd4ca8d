// The thin view of the bar and line charts: it owns the Viewport, lays its data out for
// the visible columns on each paint (BarLayouts, LineLayouts) and paints it with
// ChartPainter. Input becomes zoom and translation: the wheel and a touchpad pan, the
// wheel with Ctrl and a pinch zoom about the pointer (within the viewport's gesture
// bounds), a drag pans, a click picks a value; each ends in a ChartViewDelegate call.
// Without data (or with an empty data set) nothing but the background is drawn.
#pragma once

#include "charts/engine/BarLayout.h"
#include "charts/engine/ChartFrames.h"
#include "charts/engine/LaidOutTextMeasurer.h"
#include "charts/engine/LaidOutTexts.h"
#include "charts/engine/LineLayout.h"
#include "charts/engine/RememberingTextMeasurer.h"

#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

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
    // Nothing to show; a view that shows nothing already stays as it is (no repaint).
    void clearData();
    bool hasData() const { return m_kind != Kind::None; }
    const BarDataSet& barData() const { return m_bars; }

    // The axes and the viewport to change (each hand-out counts as a change of the view's
    // state: a growth frame painted before is not shown over it).
    XAxis& xAxis() { changed(); return m_xAxis; }
    ValueAxis& valueAxis() { changed(); return m_valueAxis; }
    Viewport& viewport() { changed(); return m_viewport; }
    const ValueAxis& valueAxis() const { return m_valueAxis; }
    const Viewport& viewport() const { return m_viewport; }
    // A new viewport; the view's state changes (and true) only when it differs.
    bool setViewport(const Viewport& viewport);
    // The space left of the plot (value-axis labels) and above it.
    void setLeftInset(double inset);
    // Sets the plotting area from the view's size, the inset and the viewport's vertical
    // offset (after the offset changed); the state changes only when the plot moves.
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

    // What lies under the view: the window's fill in one opaque colour and what the widgets
    // under it draw over that fill (the display frame's dashed outline), within `area` (view
    // coordinates; other chrome may lie under the view elsewhere). With it, a growth frame
    // holds the whole picture of its part of the view, what lies under the view included,
    // and a canvas over that part shows it: the widgets under the view are not painted again,
    // nor are the axes, the columns or line and their labels here, at each step.
    struct Underlay
    {
        QColor fill;
        // Paints over the fill in view coordinates. It is painted once on a picture of
        // `area` that holds all it draws (a dashed stroke cut by a picture's edges takes
        // another phase) and copied from there.
        std::function<void(QPainter&)> over;
        QRect area;
        // What `over` paints, in values: two underlays of one key paint the same (their
        // picture is kept once for the views of the program; none: not kept beyond the view).
        QList<int> key;
    };
    void setUnderlay(std::optional<Underlay> underlay);
    // A growth frame's contents: the whole picture of its part of the view.
    static constexpr int kWholePicture = 1;
    // The canvas that shows a growth frame's whole picture over its part of the view (tests).
    const QWidget* growthCanvas() const { return m_canvas; }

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
    const LaidOutTexts& laidOutTexts() const { return m_laidOutTexts; }

    // A step of the first drawing's growth: the value axis topped at `maximum`, all else as
    // it stands. The line, its fill and circles, or the bars' segments, are painted on a
    // worker over a transparent layer of the plot (ChartFrames); a step copies in the frame
    // the step before asked for, with the axes and labels of that frame's top painted here
    // (a second line is a layer of its own over the first's value labels). Without frames
    // (the bars' layer on no whole device pixel) the values repaint as for any other change.
    void growTo(double maximum);
    // What a step of the bars' growth to `maximum` repaints: valuesRect from a little above
    // the highest column (nothing above it changes while the columns only rise); for a line
    // valuesRect.
    QRect growthStepRect(double maximum) const;
    // What changes from a picture of the growth at the value-axis top `from` to one at the
    // lower `to` (a higher `to` or another kind of chart: valuesRect). A line: seriesRect
    // from above the highest point and its value label at `to` down (the line only rises,
    // so the one drawn at `from` lies below it), and the value axis's figures that moved,
    // came or went, where they stood and stand; the x labels and axis lines stay. Bars:
    // growthStepRect(to).
    QRegion growthStepRegion(double from, double to) const;
    // Where the series paint: the plot with the reach of a line's width and smoothing (the
    // line, its fill, circles and value labels, or the bars' segments, are clipped to the
    // plot and a point around it). A line's growth frames are this part of the view.
    QRect seriesRect() const;
    // Text around its rectangle that is still the text's ink (side bearings, smoothing): a
    // text this far out of a repainted region is not drawn at all.
    static constexpr double kTextInkReach = 2.0;
    // The growth ended (or stopped): the frames go and the view (or only what the values
    // reach) repaints.
    void endGrowthFrames(bool onlyTheValues = false);
    const ChartFrames& growthFrames() const { return m_growthFrames; }
    // What a growth frame is painted from at the present state; none as above (tests).
    std::optional<ChartFrames::Request> growthRequest() const;
    // Paints the chart with the series taken from a growth frame (its layer copied in, the
    // axes and value labels of its value-axis top painted here). With `region` (the part a
    // paint event repaints) texts that lie outside it are left out.
    void paintChart(QPainter& painter, const ChartFrames::Frame& frame, const QRegion* region = nullptr) const;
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
    // The view's state changed (anything but a growth step's top): a whole picture on the
    // canvas shows another state, and the canvas goes.
    void changed();

    void gestureZoom(double factor, double px);
    std::optional<ChartHighlight> hitTest(QPointF point) const;
    std::optional<ChartFrames::Request> barGrowthRequest() const;
    // The part of the view a growth frame covers: seriesRect for a line, valuesRect for bars.
    QRect growthFrameRect() const;
    // The value axis's figures at the top `maximum`, all else as it stands.
    QList<ChartText> valueFiguresAt(double maximum) const;
    // A frame holding the whole picture of growthFrameRect at the present top; none without
    // an underlay there, or where a painter on an image would not draw the texts as this
    // view's do (another font than the application's under a label font, right to left)
    // or the frame's corner is on no whole device pixel.
    std::optional<ChartFrames::Request> wholePictureRequest() const;
    // The canvas's paint: the shown frame's whole picture, else what lies under the view and
    // the view over it, painted here.
    friend class XYGrowthCanvas;
    void paintCanvas(QWidget& canvas, const QRegion& region) const;
    // A growth step shows a whole picture: the canvas over its part of the view repaints
    // what changed there, the view what changed elsewhere (figures beside the plot).
    void showWholePicture(const ChartFrames::Frame& frame, const QRegion& changed);
    // Copies the parts of `image` (of view part `at`) that meet `region` (view coordinates),
    // each under a clip of its own (under a clip of several rectangles a copy goes line by
    // line, a tall one through the raster engine's thread pool).
    static void copyParts(QPainter& painter, const QImage& image, QPoint at, const QRegion& region);
    // The axes of the present state without the value axis's figures: the same at every
    // growth step, so laid out once per state (the bars' and the line's are laid out alike).
    const AxisLayout& stillAxes() const;

    Kind m_kind = Kind::None;
    BarDataSet m_bars;
    LineSeries m_line;
    std::optional<LineSeries> m_secondLine;
    XAxis m_xAxis;
    ValueAxis m_valueAxis;
    Viewport m_viewport;
    // Every paint lays the visible window out again (each step of the first drawing's
    // growth, each scroll step) with the same labels: each is measured once.
    mutable RememberingTextMeasurer m_measurer;
    // ... and each is laid out and shaped once: a paint of the whole view keeps the texts
    // it drew (and those of the partial paints since the whole one before).
    mutable LaidOutTexts m_laidOutTexts;
    // The widths are the advances of the very layouts the paint draws: a text is shaped
    // once to be measured and drawn (each growth step's new figures were shaped twice).
    mutable LaidOutTextMeasurer m_laidOutMeasurer{m_laidOutTexts};
    // The measurer, told first where the texts are drawn (this view, its font, resolution
    // and direction); a change of those forgets the widths kept.
    const TextMeasurer& textMeasurer() const;
    struct TextsDevice
    {
        QFont font;
        int dpi = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const TextsDevice& other) const
        {
            return font == other.font && dpi == other.dpi && direction == other.direction;
        }
    };
    mutable std::optional<TextsDevice> m_textsDevice;
    double m_leftInset = 0;
    ChartViewDelegate* m_delegate = nullptr;
    std::optional<ChartHighlight> m_highlight;
    std::optional<QPointF> m_pressAt;
    double m_lastDragX = 0;
    bool m_dragged = false;
    quint64 m_stamp = 0;
    ChartFrames m_growthFrames;
    mutable std::optional<std::pair<quint64, AxisLayout>> m_stillAxes;
    // The figures of the last two tops asked for (a step's region and its paint ask for the
    // same top), with the state they were laid out in.
    struct Figures
    {
        quint64 stamp = 0;
        double maximum = 0;
        QList<ChartText> texts;
    };
    mutable std::array<std::optional<Figures>, 2> m_figures;
    // The value-axis top of the last paint, and the state it was painted in: a growth step
    // repaints what changed since.
    std::optional<std::pair<quint64, double>> m_paintedTop;
    std::optional<Underlay> m_underlay;
    // The underlay's picture at a pixel ratio, over its area and kUnderlayMargin around it,
    // kept for the views of the program by its key (a fresh picture of some 1.2 MB cost
    // milliseconds of page faults at each switch to a chart).
    QImage underlayPicture(qreal ratio) const;
    static constexpr int kUnderlayMargin = 16;
    mutable QImage m_underlayPicture;
    QWidget* m_canvas = nullptr;
};
