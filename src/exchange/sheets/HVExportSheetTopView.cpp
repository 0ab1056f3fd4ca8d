/*
 * Paints the band at the top of an export sheet with QPainter alone, with no child widgets or
 * input handling of its own. Two static lists fix which names and glyphs a sheet gets, and a
 * segment's place in its list is the number compared with the selected type. A paint event hands a
 * painter to draw(), which flips the y axis, lays down the bands, the highlight and the
 * separators, and then paints one icon per segment over them. A newly set type shows at the next
 * paint.
 */
#include "exchange/sheets/HVExportSheetTopView.h"

#include <QPainter>
#include <QPainterPath>

HVExportSheetTopView::HVExportSheetTopView(QList<Segment> segments, QWidget* parent)
    : QWidget(parent), m_segments(std::move(segments))
{
    setFixedHeight(kHeight);
    setMinimumWidth(360);
}

QList<HVExportSheetTopView::Segment> HVExportSheetTopView::timingsSegments()
{
    return {{QStringLiteral("CSV"), Glyph::Table}, {QStringLiteral("XML"), Glyph::ClosingTag}};
}

QList<HVExportSheetTopView::Segment> HVExportSheetTopView::imagesSegments()
{
    // The place in this list is the type number the image sheet uses: 0 PDF, 1 PNG, 2 JPG. Another
    // order would highlight the wrong segment.
    return {{QStringLiteral("PDF"), Glyph::BarChart},
            {QStringLiteral("PNG"), Glyph::BarChart},
            {QStringLiteral("JPG"), Glyph::BarChart}};
}

void HVExportSheetTopView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

namespace {

// The outline spans x 15 to 50 and y 10 to 56 but steps around the upper right corner from (40,
// 46); draw() fills that gap with the lighter fold triangle.
QPainterPath pagePath()
{
    QPainterPath p;
    p.moveTo(40, 56.01);
    p.lineTo(40, 48.79);
    p.cubicTo(40, 47.27, 41.23, 46.04, 42.75, 46.04);
    p.lineTo(50, 46.04);
    p.lineTo(50, 12.79);
    p.cubicTo(50, 11.27, 48.77, 10.04, 47.25, 10.04);
    p.lineTo(17.75, 10.04);
    p.cubicTo(16.23, 10.04, 15, 11.27, 15, 12.79);
    p.lineTo(15, 53.29);
    p.cubicTo(15, 54.81, 16.23, 56.04, 17.75, 56.04);
    p.lineTo(40, 56.04);
    p.closeSubpath();
    return p;
}

QPainterPath closingTagPath()
{
    QPainterPath p;
    // Each call adds one closed subpath to the shared path, so a single fillPath paints both
    // brackets and the slash in one colour.
    const auto polygon = [&p](std::initializer_list<QPointF> points) {
        auto it = points.begin();
        p.moveTo(*it);
        for (++it; it != points.end(); ++it)
            p.lineTo(*it);
        p.closeSubpath();
    };
    polygon({{27.82, 36.41}, {27.82, 34.59}, {24.08, 32.86}, {24.08, 32.74}, {27.82, 31.01}, {27.82, 29.19},
             {22.36, 32.09}, {22.36, 33.51}});
    polygon({{37.2, 36.41}, {42.66, 33.51}, {42.66, 32.09}, {37.2, 29.19}, {37.2, 31.01}, {40.93, 32.74},
             {40.93, 32.86}, {37.2, 34.59}});
    p.moveTo(35.16, 38.35);
    p.cubicTo(34.47, 36.46, 31.3, 27.75, 31.3, 27.75);
    p.lineTo(29.69, 27.75);
    p.cubicTo(29.69, 27.75, 32.83, 36.46, 33.53, 38.4);
    p.lineTo(35.18, 38.4);
    p.closeSubpath();
    return p;
}

} // namespace

void HVExportSheetTopView::draw(QPainter& painter) const
{
    const qreal W = width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The drawing's coordinates: origin at the lower left, y upwards.
    painter.translate(0, height());
    // Mirrors y, so a point at y 66 lands 38 below the widget's top (104 - 66). Text drawn under
    // this transform would come out upside down, hence the second flip for the names.
    painter.scale(1, -1);
    const auto fill = [&painter](const QRectF& rect, const QColor& color) { painter.fillRect(rect, color); };
    fill(QRectF(0, 0, W, 66), addtlColorOne);
    fill(QRectF(0, 66, W, 38), addtlColorTwo);
    // Type 1 is marked from x 120 to 240. It is filled before the separators, so the line at 239
    // stays visible on top of it.
    fill(QRectF(120.0 * m_selected, 1, 120, 64), addtlColorThree);
    for (const QRectF& line : {QRectF(0, 0, W, 1), QRectF(0, 65, W, 1), QRectF(119, 0, 1, 65), QRectF(239, 0, 1, 65)})
        fill(line, addtlColorFour);

    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool on = i == m_selected;
        const QColor& background = on ? backgroundColorEnabled : backgroundColorDisabled;
        const QColor& light = on ? lightBackgroundColorEnabled : lightBackgroundColorDisabled;
        const QColor& icon = on ? iconColorEnabled : iconColorDisabled;
        painter.save();
        // The page's middle is at x 32.5, so an offset of 27 centres it at 59.5, half of the 119
        // points left of the separator.
        painter.translate(27 + 120 * i, 0);
        QPainterPath corner;
        corner.moveTo(40, 56.04);
        corner.lineTo(50, 46.04);
        corner.lineTo(40, 46.04);
        corner.closeSubpath();
        painter.fillPath(corner, light);
        painter.fillPath(pagePath(), background);
        switch (m_segments[i].glyph) {
        case Glyph::BarChart:
            for (const QRectF& bar : {QRectF(24, 26, 5, 6), QRectF(30, 26, 5, 10), QRectF(36, 26, 5, 14)}) {
                QPainterPath path;
                path.addRoundedRect(bar, 1, 1);
                painter.fillPath(path, icon);
            }
            break;
        case Glyph::Table:
            painter.setPen(QPen(icon, 1));
            painter.setBrush(Qt::NoBrush);
            for (const QRectF& row : {QRectF(24.5, 27.54, 16, 3), QRectF(24.5, 30.54, 16, 3), QRectF(24.5, 33.54, 16, 3.5)})
                painter.drawRect(row);
            fill(QRectF(24, 36.04, 17, 3), icon);
            fill(QRectF(29, 27.04, 1, 12), icon);
            break;
        case Glyph::ClosingTag:
            painter.fillPath(closingTagPath(), icon);
            break;
        }
        // The name, upright: back to y downwards within the label's box (15, 11, 35, 11).
        painter.save();
        // Local y 0 maps to 22 and local y 11 to 11, which puts the upright text into the label's
        // box.
        painter.translate(0, 22);
        painter.scale(1, -1);
        painter.setFont(font);
        painter.setPen(textColor);
        painter.setClipRect(QRectF(15, 0, 35, 11));
        // The text box starts 2 points above the clip, which lifts the name a little while the
        // clip still holds it within the label.
        painter.drawText(QRectF(15, -2, 35, 11), Qt::AlignHCenter | Qt::AlignVCenter, m_segments[i].name);
        painter.restore();
        painter.restore();
    }
    painter.restore();
}
