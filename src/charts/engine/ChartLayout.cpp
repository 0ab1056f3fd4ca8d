/*
 * Turns axis descriptions, a viewport and a range of columns into the lines, bands and text
 * rectangles of an XY chart's axes, and maps values to pixel rows and back. The two mappings and
 * the value labels take the axis span from one helper, so they agree even when the axis is
 * degenerate. The x labels need two passes: the first formats each visible column and finds the
 * widest text, the second places the labels whose column falls on the resulting step.
 */
#include "charts/engine/ChartLayout.h"

#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ChartLayout {

namespace {

double axisRange(const ValueAxis& axis)
{
    // An empty, inverted or non-finite span becomes 1, which keeps the division in pixelForValue
    // defined.
    const double r = axis.maximum - axis.minimum;
    return std::isfinite(r) && r > 0 ? r : 1.0;
}

}  // namespace

double pixelForValue(double v, const ValueAxis& axis, const QRectF& plot)
{
    // Pixel rows grow downwards, hence the subtraction from the bottom: on an axis from 0 to 10
    // over rows 0 to 100, 2.5 lands at 100 - 0.25 * 100 = 75. Values beyond the axis are not
    // clamped and land outside the plot.
    return plot.bottom() - (v - axis.minimum) / axisRange(axis) * plot.height();
}

double valueForPixel(double py, const ValueAxis& axis, const QRectF& plot)
{
    // The inverse divides by the height, so a collapsed plot answers with the axis minimum.
    if (plot.height() <= 0)
        return axis.minimum;
    return axis.minimum + (plot.bottom() - py) / plot.height() * axisRange(axis);
}

AxisLayout layoutAxes(const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport, double firstX,
                      double lastX, const TextMeasurer& measurer)
{
    AxisLayout axes;
    const QRectF& plot = viewport.plot;
    const double columnWidth = viewport.columnWidth();
    axes.axisLines.append({QLineF(plot.bottomLeft(), plot.bottomRight()), xAxis.lineColor});
    axes.axisLines.append({QLineF(plot.topLeft(), plot.bottomLeft()), valueAxis.lineColor});

    // The width must be positive because the label step is later divided by it.
    if (xAxis.formatter && columnWidth > 0 && lastX >= firstX) {
        const double lineHeight = measurer.lineHeight(xAxis.labelFont);
        // Labels of one column in `step`: as many as the count and their widths allow.
        const double visibleColumns = std::max(1.0, lastX - firstX + 1.0);
        // 60 columns with at most 25 labels give ceil(2.4) = 3, a label on every third column.
        qint64 step = std::max<qint64>(1, qint64(std::ceil(visibleColumns / std::max(1, xAxis.labelCount))));
        double widest = 0;
        struct Pending
        {
            double x;
            QString text;
            double width;
        };
        QList<Pending> pending;
        for (double x = firstX; x <= lastX; x += 1.0) {
            bool month = false;
            const QString text = ChartMarkers::stripMonthLine(xAxis.formatter(x), &month);
            if (month) {
                // The line stands at the column's left edge and is added before the empty-text
                // check and the step filter, so a column that shows no label still gets its month
                // line.
                const double px = viewport.pixelForX(x - 0.5);
                axes.monthLines.append({QLineF(px, plot.bottom(), px, plot.bottom() + viewport.verticalOffset),
                                        xAxis.lineColor});
            }
            if (text.isEmpty())
                continue;
            // The first line names the column; the spacing of the labels follows it alone.
            const QString first = text.section(QLatin1Char('\n'), 0, 0);
            const double w = measurer.widthOfString(first, xAxis.labelFont);
            widest = std::max(widest, w);
            pending.append({x, text, w});
        }
        // A label and a gap of 4 must fit into `step` columns: 30 wide over columns of 10 gives
        // ceil(3.4) = 4.
        step = std::max<qint64>(step, qint64(std::ceil((widest + 4.0) / columnWidth)));
        for (const Pending& p : pending) {
            // Counting from x itself, not from firstX, keeps the labels on the same columns while
            // the chart scrolls at an unchanged step.
            const qint64 index = qint64(std::llround(p.x));
            if (index % step != 0)
                continue;
            const double px = viewport.pixelForX(p.x);
            const double w = p.width;
            const QStringList lines = p.text.split(QLatin1Char('\n'));
            axes.xLabels.append({QRectF(px - w / 2.0, plot.bottom() + 4.0, w, lineHeight), lines.first(),
                                 xAxis.labelFont, xAxis.labelColor});
            // Further lines (a month's name) run right from the column's left edge.
            const double left = viewport.pixelForX(p.x - 0.5) + 2.0;
            for (qsizetype k = 1; k < lines.size(); ++k) {
                const double lw = measurer.widthOfString(lines.at(k), xAxis.labelFont);
                axes.xLabels.append({QRectF(left, plot.bottom() + 4.0 + double(k) * lineHeight, lw, lineHeight),
                                     lines.at(k), xAxis.labelFont, xAxis.labelColor});
            }
            if (xAxis.drawGridLines)
                axes.gridLines.append({QLineF(px, plot.top(), px, plot.bottom()), xAxis.lineColor, 1.0, true});
        }
    }

    for (double limit : xAxis.limitLines) {
        const double px = viewport.pixelForX(limit);
        if (std::isfinite(px) && px >= plot.left() && px <= plot.right())
            axes.limitLines.append({QLineF(px, plot.top(), px, plot.bottom()), xAxis.limitLineColor});
    }

    axes.bandColor = xAxis.bandColor;
    for (const auto& [from, to] : xAxis.bands) {
        // A band wholly outside the plot ends with right at or below left after this clamping and
        // is dropped.
        const double left = std::max(plot.left(), viewport.pixelForX(from));
        const double right = std::min(plot.right(), viewport.pixelForX(to));
        if (std::isfinite(left) && std::isfinite(right) && right > left)
            axes.bands.append(QRectF(left, plot.top(), right - left, plot.height()));
    }

    if (valueAxis.labelsShown && valueAxis.formatter && valueAxis.labelCount > 0) {
        const double lineHeight = measurer.lineHeight(valueAxis.labelFont);
        const double range = axisRange(valueAxis);
        QList<double> values;
        if (valueAxis.granularity > 0 && std::isfinite(valueAxis.granularity)) {
            const double g = valueAxis.granularity;
            // The step is a whole number of granules: a range of 36000 with 5 labels and a
            // granularity of 3600 gives 2 granules, so labels at 0, 7200 and on to 36000.
            const double step = std::max(1.0, std::ceil(range / valueAxis.labelCount / g)) * g;
            // Starts at the first multiple at or above the minimum. The small tolerance keeps a
            // label at the very top despite rounding, and the size check caps the list at
            // labelCount + 1.
            for (double v = std::ceil(valueAxis.minimum / g) * g; v <= valueAxis.minimum + range + 1e-9 * g
                 && values.size() <= valueAxis.labelCount; v += step)
                values.append(v);
        } else {
            for (int i = 0; i <= valueAxis.labelCount; ++i)
                values.append(valueAxis.minimum + range * i / valueAxis.labelCount);
        }
        for (const double v : values) {
            const QString text = valueAxis.formatter(v);
            if (text.isEmpty())
                continue;
            const double py = pixelForValue(v, valueAxis, plot);
            const double w = measurer.widthOfString(text, valueAxis.labelFont);
            // Inside the columns' free margin when the plot has no room at its left.
            const double left = plot.left() >= w + 4.0 ? plot.left() - w - 4.0
                                                       : plot.left() + std::max(2.0, viewport.margin - w - 4.0);
            axes.yLabels.append({QRectF(left, py - lineHeight / 2.0, w, lineHeight), text, valueAxis.labelFont,
                                 valueAxis.labelColor});
            if (valueAxis.rightLabelsShown) {
                // The text starts margin - 4 before the right edge, or further in when it needs
                // more room: with a margin of 40 and a width of 50 it starts 52 before it.
                const double right = plot.right() - std::max(w + 2.0, viewport.margin - 4.0);
                axes.yLabels.append({QRectF(right, py - lineHeight / 2.0, w, lineHeight), text, valueAxis.labelFont,
                                     valueAxis.labelColor});
            }
        }
    }
    return axes;
}

}  // namespace ChartLayout
