#include "charts/xy/XYChartView.h"

#include "charts/engine/ChartPainter.h"
#include "charts/xy/ChartViewDelegate.h"

#include "platform/TextMeasurer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr double kTopInset = 10.0;
constexpr double kRightInset = 0.0;
// A press that moves less than this is a click.
constexpr double kDragThreshold = 3.0;
}  // namespace

// Over the part of the view a growth frame holds the whole picture of: it covers that part
// (so nothing under it is painted for its repaints) and lets the pointer through.
class XYGrowthCanvas : public QWidget
{
public:
    explicit XYGrowthCanvas(XYChartView* view) : QWidget(view), m_view(view)
    {
        setObjectName(QStringLiteral("growthCanvas"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_view->paintCanvas(*this, event->region()); }

private:
    XYChartView* m_view;
};

XYChartView::XYChartView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_measurer.setInner(&m_laidOutMeasurer);
    m_canvas = new XYGrowthCanvas(this);
    updatePlot();
}

void XYChartView::changed()
{
    ++m_stamp;
    if (m_canvas && !m_canvas->isHidden())
        m_canvas->hide();
}

void XYChartView::setUnderlay(std::optional<Underlay> underlay)
{
    changed();
    m_underlay = std::move(underlay);
    m_underlayPicture = QImage();
}

namespace {

// What lies under the view over `area` and a margin around it, at `ratio`. Wider than the
// area: a stroke that reaches the picture's edges is dashed apart from where the widgets
// stroke it (their device holds it whole).
QImage paintedUnderlay(const XYChartView::Underlay& underlay, qreal ratio, int margin)
{
    const QRect area = underlay.area.adjusted(-margin, -margin, margin, margin);
    QImage picture(area.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(underlay.fill);
    if (underlay.over) {
        QPainter painter(&picture);
        painter.translate(-area.topLeft());
        underlay.over(painter);
    }
    return picture;
}

} // namespace

namespace {

// Underlay pictures kept for the views of the program, by key, fill, area and ratio; one
// is painted on a worker (faulting in a fresh picture of some 1.2 MB cost milliseconds)
// and published here when done. Any thread, under the mutex.
struct KeptUnderlay
{
    QList<int> key;
    QColor fill;
    QRect area;
    qreal ratio = 0;
    std::shared_ptr<const QImage> picture; // none while it is painted

    bool isFor(const XYChartView::Underlay& underlay, qreal at) const
    {
        return key == underlay.key && fill == underlay.fill && area == underlay.area && ratio == at;
    }
};
QMutex g_underlaysMutex;
QList<KeptUnderlay> g_underlays; // the last two

} // namespace

QImage XYChartView::underlayPicture(qreal ratio) const
{
    if (!m_underlay || m_underlay->area.isEmpty())
        return {};
    if (!m_underlayPicture.isNull() && m_underlayPicture.devicePixelRatio() == ratio)
        return m_underlayPicture;
    if (m_underlay->key.isEmpty()) {
        m_underlayPicture = paintedUnderlay(*m_underlay, ratio, kUnderlayMargin);
        return m_underlayPicture;
    }
    QMutexLocker lock(&g_underlaysMutex);
    for (const KeptUnderlay& kept : std::as_const(g_underlays)) {
        if (kept.isFor(*m_underlay, ratio)) {
            if (!kept.picture)
                return {}; // a worker paints it
            m_underlayPicture = *kept.picture;
            return m_underlayPicture;
        }
    }
    g_underlays.prepend(KeptUnderlay{m_underlay->key, m_underlay->fill, m_underlay->area, ratio, {}});
    while (g_underlays.size() > 2)
        g_underlays.removeLast();
    QThreadPool::globalInstance()->start([underlay = *m_underlay, ratio] {
        auto picture = std::make_shared<const QImage>(paintedUnderlay(underlay, ratio, kUnderlayMargin));
        QMutexLocker lock(&g_underlaysMutex);
        for (KeptUnderlay& kept : g_underlays)
            if (kept.isFor(underlay, ratio) && !kept.picture)
                kept.picture = picture;
    });
    return {};
}

const TextMeasurer& XYChartView::textMeasurer() const
{
    // A painter on the view starts from its font, resolution and direction.
    TextsDevice device{font(), logicalDpiY(), layoutDirection()};
    if (!m_textsDevice || !(*m_textsDevice == device)) {
        m_laidOutMeasurer.setDevice(this, device.font, device.direction);
        m_measurer.clear();
        m_textsDevice = std::move(device);
    }
    return m_measurer;
}

void XYChartView::setBarData(BarDataSet data, qsizetype columns, double firstX)
{
    m_kind = Kind::Bars;
    m_bars = std::move(data);
    showColumns(columns, firstX);
}

void XYChartView::setLineData(LineSeries series, qsizetype columns, double firstX)
{
    m_kind = Kind::Line;
    m_line = std::move(series);
    showColumns(columns, firstX);
}

void XYChartView::setSecondLine(std::optional<LineSeries> series)
{
    changed();
    m_secondLine = std::move(series);
    update();
}

void XYChartView::showColumns(qsizetype columns, double firstX)
{
    changed();
    // New data: the widths of labels the last data's layouts did not ask for go.
    m_measurer.forgetUnused();
    m_viewport.columns = columns;
    m_viewport.lowX = firstX - 0.5;
    m_viewport.clampTranslation();
    update();
}

void XYChartView::clearData()
{
    // An empty view paints nothing: clearing it again would repaint all under it for nothing.
    if (m_kind == Kind::None && !m_secondLine && !m_highlight)
        return;
    changed();
    m_kind = Kind::None;
    m_bars = {};
    m_line = {};
    m_secondLine.reset();
    m_highlight.reset();
    update();
}

void XYChartView::setLeftInset(double inset)
{
    m_leftInset = inset;
    updatePlot();
}

bool XYChartView::setViewport(const Viewport& viewport)
{
    if (viewport == m_viewport)
        return false;
    changed();
    m_viewport = viewport;
    return true;
}

void XYChartView::updatePlot()
{
    Viewport viewport = m_viewport;
    viewport.plot = QRectF(m_leftInset, kTopInset, std::max(0.0, width() - m_leftInset - kRightInset),
                           std::max(0.0, height() - kTopInset - m_viewport.verticalOffset));
    viewport.clampTranslation();
    setViewport(viewport);
}

bool XYChartView::zoom(double factor)
{
    changed();
    const bool taken = m_viewport.setScale(factor, m_viewport.plot.left());
    if (hasData())
        update();
    return taken;
}

void XYChartView::moveViewToX(double x)
{
    changed();
    const double before = m_viewport.translation;
    m_viewport.moveViewToX(x);
    translated(before);
}

void XYChartView::translateBy(double dx)
{
    changed();
    const double before = m_viewport.translation;
    m_viewport.translateBy(dx);
    translated(before);
}

void XYChartView::translated(double before)
{
    // A view without data paints nothing wherever its columns stand.
    if (hasData())
        update();
    if (m_delegate && before != m_viewport.translation)
        m_delegate->chartTranslated(m_viewport.translation);
}

QRect XYChartView::valuesRect() const
{
    if (m_valueAxis.labelsShown)
        return rect();
    return m_viewport.plot.adjusted(-kValuesReach, -kValuesReach, kValuesReach, kValuesReach).toAlignedRect() & rect();
}

void XYChartView::updateValues()
{
    update(valuesRect());
}

QRect XYChartView::seriesRect() const
{
    return m_viewport.plot.adjusted(-kValuesReach, -kValuesReach, kValuesReach, kValuesReach).toAlignedRect() & rect();
}

QRect XYChartView::growthFrameRect() const
{
    return m_kind == Kind::Line ? seriesRect() : valuesRect();
}

void XYChartView::setHighlight(std::optional<ChartHighlight> highlight)
{
    changed();
    m_highlight = highlight;
    update();
}

BarLayout XYChartView::barLayout() const
{
    return BarLayouts::layout(m_bars, m_xAxis, m_valueAxis, m_viewport, textMeasurer());
}

LineLayout XYChartView::lineLayout() const
{
    return LineLayouts::layout(m_line, m_xAxis, m_valueAxis, m_viewport, textMeasurer());
}

LineLayout XYChartView::secondLineLayout() const
{
    if (!m_secondLine)
        return {};
    return LineLayouts::layout(*m_secondLine, m_xAxis, m_valueAxis, m_viewport, textMeasurer());
}

void XYChartView::paintChart(QPainter& painter) const
{
    if (m_viewport.plot.width() <= 0 || m_viewport.plot.height() <= 0)
        return;
    switch (m_kind) {
    case Kind::Bars:
        ChartPainter::paint(painter, barLayout(), m_highlight, &m_laidOutTexts);
        break;
    case Kind::Line: {
        const LineLayout first = lineLayout();
        ChartPainter::paint(painter, first, m_highlight, &m_laidOutTexts);
        // The second line over the same axes.
        if (m_secondLine)
            ChartPainter::paintSeries(painter,
                                      LineLayouts::layout(*m_secondLine, first.axes, m_valueAxis, m_viewport, textMeasurer()),
                                      std::nullopt, &m_laidOutTexts);
        break;
    }
    case Kind::None:
        break;
    }
}

void XYChartView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const ChartFrames::Frame* frame =
        m_kind != Kind::None ? m_growthFrames.frameFor(m_stamp, growthFrameRect(), devicePixelRatioF()) : nullptr;
    if (frame && (frame->contents & kWholePicture)) {
        // The frame's part is its picture alone (under the canvas, when it shows, Qt paints
        // nothing of the view); the view paints the rest.
        const QRegion rest = event->region() - frame->rect;
        if (!rest.isEmpty()) {
            painter.save();
            painter.setClipRegion(rest);
            paintChart(painter, *frame, &rest);
            painter.restore();
        }
        copyParts(painter, frame->images.constFirst(), frame->rect.topLeft(), event->region() & frame->rect);
    } else if (frame) {
        paintChart(painter, *frame, &event->region());
    } else {
        paintChart(painter);
    }
    // A growth step's region holds all that changed since the top painted last; a paint of a
    // part without a frame leaves that unknown, and the next step repaints all.
    if (frame || event->region().contains(valuesRect()))
        m_paintedTop.emplace(m_stamp, frame ? frame->progress : m_valueAxis.maximum);
    else
        m_paintedTop.reset();
    // A paint of the whole view drew every label that shows: the others' layouts go.
    if (event->rect().contains(rect()))
        m_laidOutTexts.forgetUnused();
}

std::optional<ChartFrames::Request> XYChartView::growthRequest() const
{
    if (m_kind == Kind::None || m_viewport.plot.width() <= 0 || m_viewport.plot.height() <= 0)
        return std::nullopt;
    if (std::optional<ChartFrames::Request> whole = wholePictureRequest())
        return whole;
    if (m_kind == Kind::Bars)
        return barGrowthRequest();
    // The worker gets the shapes alone: the axes and the labels stay here.
    LineLayout first = LineLayouts::shapes(m_line, m_valueAxis, m_viewport);
    std::optional<LineLayout> second;
    if (m_secondLine)
        second = LineLayouts::shapes(*m_secondLine, m_valueAxis, m_viewport);
    ChartFrames::Request request;
    request.stamp = m_stamp;
    // The shapes are clipped to the plot and a line's width around it: the frame need not
    // cover the axes' labels.
    request.rect = seriesRect();
    request.devicePixelRatio = devicePixelRatioF();
    request.progress = m_valueAxis.maximum;
    // The second line goes over the first's value labels, which are painted here between
    // the two layers.
    request.layers.append([first = std::move(first), highlight = m_highlight](QPainter& painter) {
        ChartPainter::paintSeriesShapes(painter, first, highlight);
    });
    if (second)
        request.layers.append([second = std::move(*second)](QPainter& painter) {
            ChartPainter::paintSeriesShapes(painter, second);
        });
    return request;
}

std::optional<ChartFrames::Request> XYChartView::wholePictureRequest() const
{
    if (!m_underlay || !m_underlay->fill.isValid() || m_underlay->fill.alpha() != 255)
        return std::nullopt;
    const QRect rect = growthFrameRect();
    const qreal ratio = devicePixelRatioF();
    if (rect.isEmpty() || !m_underlay->area.contains(rect) || rect.x() * ratio != std::round(rect.x() * ratio)
        || rect.y() * ratio != std::round(rect.y() * ratio))
        return std::nullopt;
    // What lies under the view, in a picture (until it is painted, the layers as below).
    const QImage under = underlayPicture(ratio);
    if (under.isNull())
        return std::nullopt;
    // A painter on an image starts from the application's font and direction: each font the
    // texts are drawn in must come out the same there (the image takes the view's
    // resolution), and right to left the texts go another way.
    if (layoutDirection() != Qt::LeftToRight)
        return std::nullopt;
    const QFont own = font();
    QList<QFont> fonts{m_xAxis.labelFont, m_valueAxis.labelFont};
    if (m_kind == Kind::Bars)
        fonts.append(m_bars.valueFont);
    else
        fonts.append(m_line.valueFont);
    if (m_secondLine)
        fonts.append(m_secondLine->valueFont);
    for (const QFont& f : fonts)
        if (!(f.resolve(own) == f.resolve(QFont())))
            return std::nullopt;

    ChartFrames::Request request;
    request.stamp = m_stamp;
    request.rect = rect;
    request.devicePixelRatio = ratio;
    request.background = m_underlay->fill;
    request.progress = m_valueAxis.maximum;
    request.dotsPerInch = logicalDpiY();
    request.contents = kWholePicture;
    // What the view's own paint draws at this top, laid out here (the texts' widths are the
    // view's); the worker paints it over what lies under the view, the bars' segments laid
    // out there (a thousand stacks in sight).
    AxisLayout axes = stillAxes();
    axes.yLabels = valueFiguresAt(m_valueAxis.maximum);
    // What lies under the view, copied in: the picture of the frame's pixel ratio (painted
    // anew there for another one).
    const auto paintUnder = [under, underlay = *m_underlay](QPainter& painter) {
        const qreal deviceRatio = painter.device()->devicePixelRatioF();
        const QPoint at = underlay.area.topLeft() - QPoint(kUnderlayMargin, kUnderlayMargin);
        painter.drawImage(at, under.devicePixelRatio() == deviceRatio ? under
                                                                        : paintedUnderlay(underlay, deviceRatio, kUnderlayMargin));
    };
    if (m_kind == Kind::Bars) {
        BarLayout layout = BarLayouts::layoutWithoutSegments(m_bars, std::move(axes), m_valueAxis, m_viewport, textMeasurer());
        request.layers.append([paintUnder, layout = std::move(layout), bars = m_bars,
                               minimum = m_valueAxis.minimum, maximum = m_valueAxis.maximum, viewport = m_viewport,
                               highlight = m_highlight](QPainter& painter) mutable {
            painter.setLayoutDirection(Qt::LeftToRight);
            paintUnder(painter);
            layout.segments = BarLayouts::segments(bars, minimum, maximum, viewport);
            ChartPainter::paint(painter, layout, highlight);
        });
        return request;
    }
    LineLayout first = LineLayouts::layout(m_line, std::move(axes), m_valueAxis, m_viewport, textMeasurer());
    std::optional<LineLayout> second;
    if (m_secondLine)
        second = LineLayouts::layout(*m_secondLine, first.axes, m_valueAxis, m_viewport, textMeasurer());
    request.layers.append([paintUnder, first = std::move(first), second = std::move(second),
                           highlight = m_highlight](QPainter& painter) {
        painter.setLayoutDirection(Qt::LeftToRight);
        paintUnder(painter);
        ChartPainter::paint(painter, first, highlight);
        if (second)
            ChartPainter::paintSeries(painter, *second);
    });
    return request;
}

void XYChartView::copyParts(QPainter& painter, const QImage& image, QPoint at, const QRegion& region)
{
    const qreal ratio = image.devicePixelRatio();
    painter.save();
    for (const QRect& part : region) {
        const QRect source = part.translated(-at);
        painter.setClipRect(part);
        painter.drawImage(QRectF(part), image,
                          QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
    }
    painter.restore();
}

void XYChartView::paintCanvas(QWidget& canvas, const QRegion& region) const
{
    QPainter painter(&canvas);
    const QRect part = canvas.geometry();
    const ChartFrames::Frame* frame = m_growthFrames.frameFor(m_stamp, part, devicePixelRatioF());
    painter.translate(-part.topLeft());
    const QRegion exposed = region.translated(part.topLeft());
    if (frame && (frame->contents & kWholePicture)) {
        copyParts(painter, frame->images.constFirst(), part.topLeft(), exposed);
        return;
    }
    // No whole picture of this state at hand: what lies under the view, and the view.
    if (m_underlay) {
        const QImage under = underlayPicture(devicePixelRatioF());
        if (!under.isNull()) {
            copyParts(painter, under, m_underlay->area.topLeft() - QPoint(kUnderlayMargin, kUnderlayMargin), exposed);
        } else {
            for (const QRect& r : exposed)
                painter.fillRect(r, m_underlay->fill);
            if (m_underlay->over) {
                painter.save();
                m_underlay->over(painter);
                painter.restore();
            }
        }
    }
    paintChart(painter);
}

void XYChartView::showWholePicture(const ChartFrames::Frame& frame, const QRegion& changed)
{
    if (m_canvas->isHidden() || m_canvas->geometry() != frame.rect) {
        // Shown, the canvas paints all of its part.
        m_canvas->setGeometry(frame.rect);
        m_canvas->show();
    } else {
        m_canvas->update(changed.translated(-frame.rect.topLeft()) & m_canvas->rect());
    }
    const QRegion rest = changed - frame.rect;
    if (!rest.isEmpty())
        update(rest);
    // What the canvas and the view show after these repaints.
    m_paintedTop.emplace(m_stamp, frame.progress);
}

std::optional<ChartFrames::Request> XYChartView::barGrowthRequest() const
{
    // The layer lands on the view's pixels only from a corner on whole device pixels (the
    // bars are not smoothed: a part of a pixel would move their edges).
    const QRect rect = valuesRect();
    const qreal ratio = devicePixelRatioF();
    if (rect.x() * ratio != std::round(rect.x() * ratio) || rect.y() * ratio != std::round(rect.y() * ratio))
        return std::nullopt;
    ChartFrames::Request request;
    request.stamp = m_stamp;
    request.rect = rect;
    request.devicePixelRatio = ratio;
    request.progress = m_valueAxis.maximum;
    // The worker makes the segments from copies (the data set shares its entries and their
    // stacks); the axes and value labels stay here.
    request.layers.append([bars = m_bars, minimum = m_valueAxis.minimum, maximum = m_valueAxis.maximum,
                           viewport = m_viewport, highlight = m_highlight](QPainter& painter) {
        ChartPainter::clipToBarPlot(painter, viewport.plot);
        ChartPainter::paintBarSegments(painter, BarLayouts::segments(bars, minimum, maximum, viewport), highlight);
    });
    return request;
}

namespace {

// Leaves out the texts whose ink lies outside `region`.
void keepTextsIn(QList<ChartText>& texts, const QRegion& region)
{
    const double reach = XYChartView::kTextInkReach;
    texts.removeIf([&](const ChartText& text) {
        return !region.intersects(text.rect.adjusted(-reach, -reach, reach, reach).toAlignedRect());
    });
}

}  // namespace

QList<ChartText> XYChartView::valueFiguresAt(double maximum) const
{
    for (const std::optional<Figures>& kept : m_figures)
        if (kept && kept->stamp == m_stamp && kept->maximum == maximum)
            return kept->texts;
    ValueAxis axis = m_valueAxis;
    axis.maximum = maximum;
    // Without an x axis's labels, lines or bands: the figures alone.
    QList<ChartText> texts = ChartLayout::layoutAxes(XAxis{}, axis, m_viewport, 0.0, -1.0, textMeasurer()).yLabels;
    m_figures[1] = std::move(m_figures[0]);
    m_figures[0] = Figures{m_stamp, maximum, texts};
    return texts;
}

const AxisLayout& XYChartView::stillAxes() const
{
    if (!m_stillAxes || m_stillAxes->first != m_stamp) {
        ValueAxis axis = m_valueAxis;
        axis.labelsShown = false;
        m_stillAxes.emplace(m_stamp, LineLayouts::axes(m_xAxis, axis, m_viewport, textMeasurer()));
    }
    return m_stillAxes->second;
}

void XYChartView::paintChart(QPainter& painter, const ChartFrames::Frame& frame, const QRegion* region) const
{
    ValueAxis axis = m_valueAxis;
    axis.maximum = frame.progress;
    // Only the value axis's figures move with its top: the rest of the axes is laid out once.
    AxisLayout axes = stillAxes();
    axes.yLabels = valueFiguresAt(frame.progress);
    // A whole picture is copied in by the caller: here the view around it (the painter's
    // clip leaves its part out).
    const bool whole = (frame.contents & kWholePicture) != 0;
    if (m_kind == Kind::Bars) {
        if (frame.images.isEmpty())
            return;
        BarLayout bars = BarLayouts::layoutWithoutSegments(m_bars, std::move(axes), axis, m_viewport, textMeasurer());
        if (region) {
            keepTextsIn(bars.axes.xLabels, *region);
            keepTextsIn(bars.axes.yLabels, *region);
            keepTextsIn(bars.valueLabels, *region);
        }
        if (whole)
            ChartPainter::paint(painter, bars, m_highlight, &m_laidOutTexts);
        else
            ChartPainter::paint(painter, bars, frame.images.at(0), frame.rect.topLeft(), &m_laidOutTexts);
        return;
    }
    LineLayout first = LineLayouts::layout(m_line, std::move(axes), axis, m_viewport, textMeasurer());
    if (whole) {
        if (region) {
            keepTextsIn(first.axes.xLabels, *region);
            keepTextsIn(first.axes.yLabels, *region);
        }
        ChartPainter::paintAxes(painter, first.axes, &m_laidOutTexts);
        return;
    }
    std::optional<LineLayout> second;
    if (m_secondLine && frame.images.size() > 1)
        second = LineLayouts::layout(*m_secondLine, first.axes, axis, m_viewport, textMeasurer());
    if (region) {
        keepTextsIn(first.axes.xLabels, *region);
        keepTextsIn(first.axes.yLabels, *region);
        keepTextsIn(first.valueLabels, *region);
        if (second)
            keepTextsIn(second->valueLabels, *region);
    }
    ChartPainter::paintAxes(painter, first.axes, &m_laidOutTexts);
    if (!frame.images.isEmpty())
        painter.drawImage(frame.rect.topLeft(), frame.images.at(0));
    ChartPainter::paintSeriesLabels(painter, first, &m_laidOutTexts);
    if (second) {
        painter.drawImage(frame.rect.topLeft(), frame.images.at(1));
        ChartPainter::paintSeriesLabels(painter, *second, &m_laidOutTexts);
    }
}

void XYChartView::growTo(double maximum)
{
    m_valueAxis.maximum = maximum;
    std::optional<ChartFrames::Request> request = growthRequest();
    if (!request) {
        changed();
        updateValues();
        return;
    }
    // The view repaints when the frame of an earlier step is there to copy in. (The
    // request's pixel ratio is the view's: asking the widget again walks its ancestors.)
    const QRect rect = request->rect;
    const qreal ratio = request->devicePixelRatio;
    if (!m_growthFrames.step(std::move(*request)))
        return;
    const ChartFrames::Frame* frame = m_growthFrames.frameFor(m_stamp, rect, ratio);
    // What the view would show: the frame's top, or without a frame of this state the top
    // itself painted here. The view shows it already when it painted this state at that top
    // (the eased growth's first steps stay at one top; a frame of the state before the fit
    // that followed the data ends unseen).
    const bool shown = m_paintedTop && m_paintedTop->first == m_stamp &&
                       m_paintedTop->second == (frame ? frame->progress : maximum);
    if (shown)
        return;
    if (frame && (frame->contents & kWholePicture))
        showWholePicture(*frame, m_kind == Kind::Bars || !m_paintedTop || m_paintedTop->first != m_stamp
                                     ? QRegion(m_kind == Kind::Bars ? growthStepRect(frame->progress) : valuesRect())
                                     : growthStepRegion(m_paintedTop->second, frame->progress));
    else if (!frame)
        update(valuesRect());
    else if (m_kind == Kind::Bars)
        update(growthStepRect(frame->progress));
    else if (m_paintedTop && m_paintedTop->first == m_stamp)
        update(growthStepRegion(m_paintedTop->second, frame->progress));
    else
        update(valuesRect());
}

QRegion XYChartView::growthStepRegion(double from, double to) const
{
    if (m_kind == Kind::Bars)
        return growthStepRect(to);
    const QRect values = valuesRect();
    if (m_kind != Kind::Line || !std::isfinite(from) || !std::isfinite(to) || !(to <= from))
        return values;
    // The series at `to`: from above its highest point (or that point's value label) down.
    ValueAxis axis = m_valueAxis;
    axis.maximum = to;
    double top = LineLayouts::topOfSeries(m_line, axis, m_viewport, textMeasurer());
    if (m_secondLine)
        top = std::min(top, LineLayouts::topOfSeries(*m_secondLine, axis, m_viewport, textMeasurer()));
    QRegion region;
    const QRect series = seriesRect();
    if (std::isfinite(top)) {
        QRect part = series;
        // A highlighted point's circle and its pen reach past kValuesReach.
        part.setTop(std::clamp(int(std::floor(top - 2 * kValuesReach)), series.top(), series.bottom() + 1));
        region = part;
    }
    // The figures that moved, came or went: where they stood and where they stand.
    const QList<ChartText> before = valueFiguresAt(from);
    const QList<ChartText> after = valueFiguresAt(to);
    const auto addUnmatched = [&region](const QList<ChartText>& these, const QList<ChartText>& others) {
        for (const ChartText& text : these) {
            const bool stays = std::any_of(others.begin(), others.end(), [&text](const ChartText& other) {
                return other.rect == text.rect && other.text == text.text;
            });
            if (!stays)
                region += text.rect.adjusted(-kTextInkReach, -kTextInkReach, kTextInkReach, kTextInkReach).toAlignedRect();
        }
    };
    addUnmatched(before, after);
    addUnmatched(after, before);
    return region & rect();
}

QRect XYChartView::growthStepRect(double maximum) const
{
    const QRect values = valuesRect();
    if (m_kind != Kind::Bars || m_valueAxis.labelsShown)
        return values;
    // Below the top the bars reach at `maximum` (their value labels lie inside them); the
    // growth only raises them, so what the step before drew lies below it too.
    const double top = BarLayouts::segmentsTop(m_bars, m_valueAxis.minimum, maximum, m_viewport);
    if (!std::isfinite(top))
        return values;
    QRect part = values;
    part.setTop(std::clamp(int(std::floor(top - kValuesReach)), values.top(), values.bottom() + 1));
    return part;
}

void XYChartView::endGrowthFrames(bool onlyTheValues)
{
    m_growthFrames.clear();
    changed();
    if (onlyTheValues)
        updateValues();
    else
        update();
}

void XYChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    changed();
    updatePlot();
}

void XYChartView::gestureZoom(double factor, double px)
{
    changed();
    if (!m_viewport.zoomBy(factor, px))
        return;
    update();
    if (m_delegate)
        m_delegate->chartScaled(m_viewport.scale);
}

void XYChartView::wheelEvent(QWheelEvent* event)
{
    if (!hasData()) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        const double steps = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
        gestureZoom(std::pow(1.25, steps), event->position().x());
    } else {
        double dx = 0;
        if (!pixels.isNull())
            dx = pixels.x() != 0 ? pixels.x() : pixels.y();
        else
            dx = (angle.x() != 0 ? angle.x() : angle.y()) / 120.0 * std::max(20.0, m_viewport.columnWidth());
        translateBy(dx);
    }
    event->accept();
}

bool XYChartView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && hasData()) {
            gestureZoom(1.0 + gesture->value(), gesture->position().x());
            return true;
        }
    }
    return QWidget::event(event);
}

void XYChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = event->position();
    m_lastDragX = event->position().x();
    m_dragged = false;
}

void XYChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return;
    if (!m_dragged && std::abs(event->position().x() - m_pressAt->x()) < kDragThreshold)
        return;
    m_dragged = true;
    translateBy(event->position().x() - m_lastDragX);
    m_lastDragX = event->position().x();
}

void XYChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return;
    const bool click = !m_dragged;
    m_pressAt.reset();
    if (!click)
        return;
    m_highlight = hitTest(event->position());
    changed();
    update();
    if (!m_delegate)
        return;
    if (m_highlight)
        m_delegate->chartValueSelected(*m_highlight);
    else
        m_delegate->chartValueNothingSelected();
}

std::optional<ChartHighlight> XYChartView::hitTest(QPointF point) const
{
    switch (m_kind) {
    case Kind::Bars:
        return BarLayouts::hitTest(barLayout(), point);
    case Kind::Line:
        return LineLayouts::hitTest(lineLayout(), m_viewport, point);
    case Kind::None:
        break;
    }
    return std::nullopt;
}
