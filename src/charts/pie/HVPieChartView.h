// The pie chart's view: the slices in their colours clockwise from twelve o'clock, their
// labels (inside, or outside with a leader line for small slices), the total in the
// centre, and the legend in rows under the pie. The legend wraps; the height the view
// needs for the pie and all its rows is minimumHeightForWidth(), so a long legend makes
// the view taller than its scroll view. Without data it draws nothing.
//
// Layout and painting are the engine's (PieLayouts, ChartPainter); the layout is kept
// until the data or the size change, and new data that differs only in its colours (a
// colour change relabels with the same texts) keeps it too. Each label is laid out and
// shaped once, for its width and its drawing: the view keeps the layouts of its labels
// while they are in use (LaidOutTexts, measured through LaidOutTextMeasurer). A paint
// draws only what lies in the part exposed (a long legend is mostly out of sight in its
// scroll view).
// Only the drawing asked to animate does (the slices sweep open); the steps' slices are
// painted on a worker (ChartFrames) and copied in, and so is the open pie with its labels
// at the last step. The labels' widths can come measured from the worker with the data.
// Main thread only.
#pragma once

#include "charts/engine/ChartTypes.h"
#include "charts/engine/PieLayout.h"
#include "charts/engine/LaidOutTextMeasurer.h"
#include "charts/engine/LaidOutTexts.h"
#include "charts/engine/ChartFrames.h"
#include "charts/data/PieChartLabels.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QVariantAnimation;

class HVPieChartView : public QWidget
{
    Q_OBJECT
public:
    explicit HVPieChartView(QWidget* parent = nullptr);
    ~HVPieChartView() override;

    // The slices (values above 0), the legend and the centre text; `advances`, when they
    // were measured for the font, resolution and direction labelMeasuring() gave, spare
    // laying the labels and legend texts out to measure them.
    void setData(QList<PieSlice> slices, Legend legend, QString centreText,
                 std::shared_ptr<const PieLabelAdvances> advances = {});
    // What the labels and legend texts are drawn in: the label font as a painter on the view
    // holds it, the view's resolution and its painters' direction.
    PieLabelAdvances labelMeasuring() const;
    void clearData();
    bool hasData() const { return !m_slices.isEmpty(); }
    const QList<PieSlice>& slices() const { return m_slices; }
    const Legend& legend() const { return m_legend; }
    void setLegendShown(bool shown);
    QString centreText() const { return m_centreText; }

    // The angle the first slice starts at, in the screen's degrees (270: twelve o'clock).
    // The pie has no rotate gesture, so it stays there.
    double rotationAngle() const { return m_rotationAngle; }
    void setRotationAngle(double angle) { m_rotationAngle = angle; }

    // Sweeps the slices open over `seconds`; finishAnimation jumps to the end.
    void animate(double seconds);
    bool isAnimating() const;
    void finishAnimation();
    double animationProgress() const { return m_progress; }

    // What a step of the opening sweep repaints: the pie's square, smoothing included. The
    // slices are all that changes until the last step, which repaints the whole view (the
    // labels show once the slices are open), so the legend, the labels and whatever lies
    // over the view are not painted again for every step. Empty without data.
    QRect sweepRect() const;
    static constexpr double kSweepReach = 2.0;
    // The layout at the view's present size.
    const PieLayout& pieLayout() const;
    // The slice under a point of the view (an index into slices()); none off the pie and
    // in its centre.
    std::optional<qsizetype> sliceAt(QPointF point) const;
    // The inner circle that holds the centre text, as a share of the radius.
    static constexpr double kHoleShare = 0.45;

    // The height the pie and the legend's rows need at `width`.
    int minimumHeightForWidth(int width) const;
    // Paints the part of the view in `exposed` (view coordinates) with the slices opened to
    // `progress` (the labels show only when fully open); the centre's hole is filled with
    // `holeFill`, or cleared (a transparent image) without. The view's paint and the image
    // export draw through here.
    void paintChart(QPainter& painter, const QRectF& exposed, std::optional<QColor> holeFill, double progress) const;
    // The same with the pie's square (its background and the slices at `progress`) copied
    // from a sweep frame (`sweepRequest`) instead of painting the slices; none paints them.
    // With `withCentre` the frame holds the hole and the total over the slices too.
    void paintChart(QPainter& painter, const QRectF& exposed, std::optional<QColor> holeFill, double progress,
                    const QImage* slices, bool withCentre = false) const;
    // A sweep frame's `contents`: the hole, filled with the view's base colour, and the
    // total are painted over the slices.
    static constexpr int kFrameWithCentre = 1;
    // The view at the sweep's end with the open pie's picture (openRequest: the slices, the
    // hole, the centre's text and the labels) copied in at `at`; the legend is painted here.
    void paintOverOpenPie(QPainter& painter, const QRectF& exposed, const QImage& openPie, QPoint at) const;
    // Whether the last setData kept the layout (only colours changed) (tests).
    bool keptLayoutOnLastData() const { return m_keptLayout; }
    // The kept layouts of the labels and legend texts, which their widths and drawing share
    // (tests).
    const LaidOutTexts& laidOutTexts() const { return m_laidOut; }
    // Tests: draw the centre's text from its kept picture over an opaque hole (true, the
    // default) or with the text engine at every paint (false).
    void setCentreTextKept(bool kept) { m_centreTextKept = kept; }
    // How many paints copied the centre's text from its picture (tests).
    int centreTextCopies() const { return m_centreTextCopies; }
    // The sweep's frames painted off the main thread (tests).
    const ChartFrames& sweepFrames() const { return m_sweepFrames; }
    // The open pie's picture the sweep's last step takes from a worker (tests).
    const ChartFrames& openFrames() const { return m_openFrame; }
    // What the open pie's picture is painted from: the slices fully open over the view's
    // background, the hole filled with `holeFill`, the centre's text and the slices' labels
    // with their leader lines, over openRect(); without the labels (sweepRect(), the slices
    // alone) where a painter on an image would not draw them as the view's does (another
    // font than the application's, right to left, a corner on no whole device pixel). None
    // as sweepRequest.
    std::optional<ChartFrames::Request> openRequest(const QColor& holeFill) const;
    // The pie's square, the centre's text and every label and leader line, 2 points wider
    // for their ink, within the view.
    QRect openRect() const;
    // What a step's frame at `progress` is painted from: the pie's square over the view's
    // background colour, with the slices, and the hole and the total over them where a
    // painter on an image draws the total as the view's does (as openRequest's labels) and
    // its ink lies in the square (contents kFrameWithCentre); none when the view's background
    // is not a fill of one opaque colour (the frame could not stand for it) or there are no
    // slices.
    std::optional<ChartFrames::Request> sweepRequest(double progress) const;
    // Whether the view fills its background itself (while the sweep runs: under a frame
    // copied in, the toolkit's fill was painted over at once).
    bool fillsOwnBackground() const { return testAttribute(Qt::WA_OpaquePaintEvent); }
    static constexpr int kMargin = 10;
    static constexpr int kMinimumPieHeight = 220;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF chartArea() const;
    void invalidate();
    bool recolourLayout(const QList<PieSlice>& slices, const Legend& legend);
    void layoutChanged();
    void sweepStep();
    // Tells the measurer where the texts will be drawn: this view, its font and its
    // painters' direction.
    void measureForThisView() const;

    QList<PieSlice> m_slices;
    Legend m_legend;
    QString m_centreText;
    double m_rotationAngle = 270.0;
    double m_progress = 1.0;
    QPointer<QVariantAnimation> m_animation;
    mutable std::optional<PieLayout> m_layout;
    // Painting is const; a text's layout is kept as it is first measured or drawn.
    mutable LaidOutTexts m_laidOut;
    mutable LaidOutTextMeasurer m_measurer{m_laidOut};
    // The direction the view's own painters take, as the last paint on the view found it
    // (before one, the view's); the labels are measured in it. A painter on another device
    // (an image of the view) may take another and lays its texts out for itself.
    mutable std::optional<Qt::LayoutDirection> m_paintDirection;
    // The centre's text drawn over the hole's opaque fill, in device pixels, and what it
    // was drawn for; an empty picture when the text's ink does not lie inside the hole.
    struct CentreText
    {
        QString text;
        QFont font;
        QColor color;
        QColor fill;
        QRectF rect;
        QTransform deviceTransform; // its translation modulo whole device pixels
        QImage::Format format = QImage::Format_Invalid;
        QImage picture;
        QPointF topLeft; // in view coordinates
        bool operator==(const CentreText& other) const
        {
            return text == other.text && font == other.font && color == other.color && fill == other.fill &&
                   rect == other.rect && deviceTransform == other.deviceTransform && format == other.format;
        }
    };
    // Draws the centre's text from the kept picture; false when it cannot (the painter
    // scales unevenly or rotates, or the text reaches the hole's edge).
    bool drawKeptCentreText(QPainter& painter, const QRectF& rect, double hole, const QColor& fill) const;
    mutable std::optional<CentreText> m_centreTextPicture;
    bool m_centreTextKept = true;
    mutable int m_centreTextCopies = 0;
    // The legend's height at a width, kept with the layout.
    mutable std::optional<std::pair<int, double>> m_legendHeight;
    bool m_keptLayout = false;
    // Counts the layouts (a reset or a recolouring makes a new one): a sweep frame is shown
    // only over the layout it was painted from.
    quint64 m_layoutNumber = 0;
    mutable std::shared_ptr<const PieLayout> m_sweepLayout;
    mutable quint64 m_sweepLayoutNumber = 0;
    ChartFrames m_sweepFrames;
    // The open pie (the slices at the sweep's end), asked of a worker at the sweep's first
    // step and taken at its last: that step's paint, and every later paint while the layout,
    // the resolution and the colours stay, copies it in instead of painting the slices here.
    ChartFrames m_openFrame;
    bool m_openAsked = false;
    std::optional<QColor> m_openBackground;
    // Whether the picture asked for holds the labels, and the hole's fill it was painted with.
    bool m_openLabelled = false;
    QColor m_openHole;
    // The resolution its labels' font was made for.
    int m_openDotsPerInch = 0;
    // The full layout but the legend, for the open pie's worker, and openRect's, kept per layout.
    mutable std::shared_ptr<const PieLayout> m_openLayout;
    mutable quint64 m_openLayoutNumber = 0;
    mutable std::optional<std::pair<quint64, QRect>> m_openRect;
    bool labelsPaintableApart() const;
    // Whether texts painted over `area` on an image land as the view's own painters draw them.
    bool textsPaintableApart(const QRect& area) const;
    // Whether the sweep's frames hold the hole and the total (per layout).
    bool centreInSweepFrames() const;
    mutable std::optional<std::pair<quint64, bool>> m_centreInSweepFrames;
    // The view's background as the toolkit fills it: one opaque colour, else none.
    std::optional<QColor> opaqueBackground() const;
    std::optional<QColor> opaqueBackground(const QPalette& palette) const;
    std::optional<ChartFrames::Request> sweepRequest(double progress, const QPalette& palette) const;
    // The sweep's steps fill the background themselves, only where no frame is copied in.
    void fillOwnBackground(bool own);
    std::shared_ptr<const PieLabelAdvances> m_advances;
    void takeOpenFrame();
    const ChartFrames::Frame* openFrame() const;
};
