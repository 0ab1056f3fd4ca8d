#include "charts/engine/ChartPainter.h"

#include "charts/engine/LaidOutTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ChartPainter {

namespace {

void drawLines(QPainter& painter, const QList<ChartLine>& lines)
{
    for (const ChartLine& l : lines) {
        QPen pen(l.color, l.width);
        if (l.dashed)
            pen.setDashPattern({3.0, 2.0});
        painter.setPen(pen);
        painter.drawLine(l.line);
    }
}

void drawTexts(QPainter& painter, const QList<ChartText>& texts, LaidOutTexts* laidOut)
{
    for (const ChartText& t : texts) {
        painter.setFont(t.font);
        painter.setPen(t.color);
        if (laidOut)
            laidOut->drawCentred(painter, t.rect, t.text);
        else
            painter.drawText(t.rect, Qt::AlignCenter | Qt::TextDontClip, t.text);
    }
}

// The path of a slice: the centre, its arc, back to the centre.
QPainterPath slicePath(const PieLayout& layout, const PieSliceLayout& slice)
{
    const QRectF circle(layout.centre.x() - layout.radius, layout.centre.y() - layout.radius, 2 * layout.radius,
                        2 * layout.radius);
    QPainterPath path(layout.centre);
    // Qt counts degrees counter-clockwise from three o'clock.
    path.arcTo(circle, 90.0 - slice.startAngle, -slice.sweep);
    path.closeSubpath();
    return path;
}

// The point of the rim at `angle` degrees clockwise from twelve o'clock.
QPointF onRim(const PieLayout& layout, double angle)
{
    const double rad = angle * std::numbers::pi / 180.0;
    return QPointF(layout.centre.x() + layout.radius * std::sin(rad), layout.centre.y() - layout.radius * std::cos(rad));
}

// Slices whose arc is shorter than this (points) are drawn as their border line.
constexpr double kHairlineRim = 1.0;

}  // namespace

void paintAxes(QPainter& painter, const AxisLayout& axes, LaidOutTexts* laidOut)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& band : axes.bands)
        painter.fillRect(band, axes.bandColor);
    drawLines(painter, axes.gridLines);
    drawLines(painter, axes.axisLines);
    drawLines(painter, axes.monthLines);
    drawLines(painter, axes.limitLines);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawTexts(painter, axes.xLabels, laidOut);
    drawTexts(painter, axes.yLabels, laidOut);
    painter.restore();
}

void paint(QPainter& painter, const BarLayout& layout, std::optional<ChartHighlight> highlight, LaidOutTexts* laidOut)
{
    painter.save();
    paintAxes(painter, layout.axes, laidOut);
    clipToBarPlot(painter, layout.plot);
    paintBarSegments(painter, layout.segments, highlight);
    drawTexts(painter, layout.valueLabels, laidOut);
    painter.restore();
}

void paint(QPainter& painter, const BarLayout& layout, const QImage& segmentsLayer, QPointF at, LaidOutTexts* laidOut)
{
    painter.save();
    paintAxes(painter, layout.axes, laidOut);
    clipToBarPlot(painter, layout.plot);
    painter.drawImage(at, segmentsLayer);
    drawTexts(painter, layout.valueLabels, laidOut);
    painter.restore();
}

void clipToBarPlot(QPainter& painter, const QRectF& plot)
{
    painter.setClipRect(plot.adjusted(0, -1, 0, 1));
}

void paintBarSegments(QPainter& painter, const QList<BarSegment>& segments, std::optional<ChartHighlight> highlight)
{
    painter.setPen(Qt::NoPen);
    for (const BarSegment& s : segments) {
        const bool lit = highlight && highlight->entry == s.entry && (highlight->stack < 0 || highlight->stack == s.stack);
        painter.setBrush(lit ? s.color.darker(130) : s.color);
        painter.drawRect(s.rect);
    }
}

void paint(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight, LaidOutTexts* laidOut)
{
    paintAxes(painter, layout.axes, laidOut);
    paintSeries(painter, layout, highlight, laidOut);
}

void paintSeries(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight,
                 LaidOutTexts* laidOut)
{
    paintSeriesShapes(painter, layout, highlight);
    paintSeriesLabels(painter, layout, laidOut);
}

namespace {

// What the series draws in: the plot, with a line's width around it.
void clipToSeries(QPainter& painter, const LineLayout& layout)
{
    painter.setClipRect(layout.plot.adjusted(-layout.lineWidth, -layout.lineWidth, layout.lineWidth, 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

}  // namespace

void paintSeriesLabels(QPainter& painter, const LineLayout& layout, LaidOutTexts* laidOut)
{
    if (layout.valueLabels.isEmpty())
        return;
    painter.save();
    clipToSeries(painter, layout);
    drawTexts(painter, layout.valueLabels, laidOut);
    painter.restore();
}

void paintSeriesShapes(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight)
{
    painter.save();
    clipToSeries(painter, layout);
    if (!layout.fill.isEmpty())
        painter.fillPath(layout.fill, layout.fillColor);
    painter.setPen(QPen(layout.color, layout.lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(layout.path);
    for (qsizetype i = 0; i < layout.points.size(); ++i) {
        const bool lit = highlight && highlight->entry == layout.firstPoint + i;
        if (!layout.drawCircles && !lit)
            continue;
        painter.setBrush(lit ? layout.color.darker(130) : layout.color);
        painter.drawEllipse(layout.points.at(i), lit ? 4.0 : 2.5, lit ? 4.0 : 2.5);
    }
    painter.restore();
}

void paint(QPainter& painter, const PieLayout& layout, std::optional<qsizetype> highlightedSlice)
{
    const QRectF everywhere(-1.0e9, -1.0e9, 2.0e9, 2.0e9);
    paintSlices(painter, layout, 1.0, highlightedSlice);
    paintSliceLabels(painter, layout, everywhere);
    paintLegend(painter, layout, everywhere);
}

void paintSlices(QPainter& painter, const PieLayout& layout, double progress, std::optional<qsizetype> highlightedSlice)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen border(Qt::white, 1.0);
    painter.setPen(border);
    // A slice narrower at the rim than its 1-point white border is all border: its edges
    // are drawn as lines, all in one call, instead of filling and stroking a path each.
    QList<QLineF> hairlines;
    for (const PieSliceLayout& s : layout.slices) {
        PieSliceLayout opening = s;
        if (progress < 1.0) {
            opening.startAngle *= progress;
            opening.sweep *= progress;
        }
        const double rim = layout.radius * opening.sweep * std::numbers::pi / 180.0;
        if (rim < kHairlineRim && highlightedSlice != s.index) {
            hairlines.append(QLineF(layout.centre, onRim(layout, opening.startAngle)));
            continue;
        }
        painter.setBrush(highlightedSlice == s.index ? s.color.darker(130) : s.color);
        painter.drawPath(slicePath(layout, opening));
    }
    if (!hairlines.isEmpty()) {
        painter.setPen(border);
        painter.drawLines(hairlines);
    }
    painter.restore();
}

namespace {

// Glyphs may reach a little beyond their advance (overhang, antialiasing).
constexpr double kInk = 2.0;

// One line of text in its rect, drawn from its baseline: the rect is as wide as the text
// (as measured for the layout) and the line is centred in its height.
void drawLine(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect, const QString& text,
              LaidOutTexts* laidOut)
{
    const QPointF baseline(rect.left(), rect.top() + (rect.height() - metrics.height()) / 2.0 + metrics.ascent());
    if (laidOut)
        laidOut->drawLine(painter, baseline, text);
    else
        painter.drawText(baseline, text);
}

}  // namespace

void paintSliceLabels(QPainter& painter, const PieLayout& layout, const QRectF& exposed, LaidOutTexts* laidOut)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(layout.labelFont);
    const QFontMetricsF metrics(layout.labelFont, painter.device());
    // The leader lines first, all in one call, then the labels over them.
    QList<QLineF> leaders;
    QList<const PieSliceLayout*> labelled;
    for (const PieSliceLayout& s : layout.slices) {
        if (s.label.isEmpty())
            continue;
        const bool leaderShows =
            s.outside && QRectF(s.leader.p1(), s.leader.p2()).normalized().adjusted(-kInk, -kInk, kInk, kInk).intersects(exposed);
        if (leaderShows)
            leaders.append(s.leader);
        if (leaderShows || s.labelRect.adjusted(-kInk, -kInk, kInk, kInk).intersects(exposed))
            labelled.append(&s);
    }
    if (!leaders.isEmpty()) {
        painter.setPen(QPen(layout.labelColor, 1.0));
        painter.drawLines(leaders);
    }
    // A label inside its slice stands out from the slice; one outside keeps the label colour.
    for (const PieSliceLayout* s : labelled) {
        painter.setPen(s->outside ? layout.labelColor : PieLayouts::labelColorOn(s->color, layout.labelColor));
        drawLine(painter, metrics, s->labelRect, s->label, laidOut);
    }
    painter.restore();
}

void paintLegend(QPainter& painter, const PieLayout& layout, const QRectF& exposed, LaidOutTexts* laidOut)
{
    painter.save();
    std::optional<QFont> font;
    std::optional<QFontMetricsF> metrics;
    // The items stand in rows from the top: those above the exposed part are skipped by a
    // binary search, and the walk ends at the first one below it (a sweep step of a pie
    // with a thousand legend items repaints the pie's square alone).
    const auto reach = [](const PieLegendItem& item) {
        return item.swatch.united(item.text.rect).adjusted(-kInk, -kInk, kInk, kInk);
    };
    const auto first = std::partition_point(layout.legend.begin(), layout.legend.end(), [&](const PieLegendItem& item) {
        return reach(item).bottom() < exposed.top();
    });
    for (auto it = first; it != layout.legend.end(); ++it) {
        const PieLegendItem& item = *it;
        const QRectF around = reach(item);
        if (around.top() > exposed.bottom())
            break;
        if (!around.intersects(exposed))
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.color);
        painter.drawRect(item.swatch);
        if (!font || *font != item.text.font) {
            font = item.text.font;
            metrics.emplace(*font, painter.device());
            painter.setFont(*font);
        }
        painter.setPen(item.text.color);
        drawLine(painter, *metrics, item.text.rect, item.text.text, laidOut);
    }
    painter.restore();
}

}  // namespace ChartPainter
