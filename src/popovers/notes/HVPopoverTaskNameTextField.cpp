/*
 * Shows a task's path of one to three names with a small chevron between them, at a fixed width.
 * setComponents lays the names out once, keeps the result and sets the height from it; sizeHint
 * and paintEvent only read that kept layout. Measuring and painting both take their font from
 * pathFont, so after a change of font setComponents has to run again before widths and text agree.
 */
#include "popovers/notes/HVPopoverTaskNameTextField.h"

#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The separator: a small chevron 14 points wide, in the path's colour.
void drawArrow(QPainter& painter, QPointF topLeft, const QColor& colour)
{
    // The visible stroke is inset by 5 in its box: drawn at x = -3 it runs from 2 to 6.
    QPainterPath chevron;
    const double x = topLeft.x() + 5, y = topLeft.y() + 5;
    chevron.moveTo(x, y);
    chevron.lineTo(x + 4, y + 4.5);
    chevron.lineTo(x, y + 9);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(chevron);
    painter.restore();
}

} // namespace

HVPopoverTaskNameTextField::HVPopoverTaskNameTextField(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(int(kWidth));
    setAccessibleName(tr("Task"));
}

QFont HVPopoverTaskNameTextField::pathFont() const
{
    return HVColorManager::sharedColorManager().popoverTaskFontAttrs().font();
}

QString HVPopoverTaskNameTextField::text() const
{
    return m_components.join(QStringLiteral(" ❯ "));
}

void HVPopoverTaskNameTextField::setComponents(const QStringList& components)
{
    m_components = components;
    m_layout = TaskPathLayout::layout(components, pathFont(), kWidth, TextMeasurer::shared());
    setAccessibleDescription(text());
    // One row of 17 gives a widget 21 high; the extra 4 leave room for the top inset of 3.
    // sizeHint must use the same sum.
    setFixedHeight(int(std::ceil(m_layout.realHeight)) + 4);
    updateGeometry();
    update();
}

QSize HVPopoverTaskNameTextField::sizeHint() const
{
    return QSize(int(kWidth), int(std::ceil(m_layout.realHeight)) + 4);
}

void HVPopoverTaskNameTextField::paintEvent(QPaintEvent*)
{
    const TaskPathLayout& l = m_layout;
    // Tier 0 stands for no names or more than three.
    if (l.tier == 0)
        return;
    QPainter painter(this);
    painter.setFont(pathFont());
    const QColor colour = QColor::fromRgbF(0.29, 0.29, 0.29);
    painter.setPen(colour);
    const QRectF R = QRectF(rect()).translated(0, TaskPathLayout::kTopInset);
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    // R already holds the top inset and rowTop counts it again, so it is taken off once: row 2
    // starts at 3 + 17 = 20.
    auto atRow = [&](int row) { return R.translated(0, TaskPathLayout::rowTop(row) - TaskPathLayout::kTopInset); };
    auto arrowAt = [&](double x, int row) {
        drawArrow(painter, QPointF(x, TaskPathLayout::rowTop(row)), colour);
        painter.setPen(colour);
    };
    painter.drawText(R, flags, l.tier1);
    if (l.tier >= 2) {
        if (l.rowOfTier2 == 1) {
            // With w1 = 80 the arrow's box starts at 81 and the name at 95, the 15 points the
            // layout reserved.
            arrowAt(l.w1 + 1, 1);
            painter.drawText(QRectF(l.w1 + 15, TaskPathLayout::kTopInset, R.width(), R.height()), flags, l.tier2);
        } else {
            // The chevron lands on the three blanks the layout put before a name that starts a
            // row.
            arrowAt(-3, l.rowOfTier2);
            painter.drawText(atRow(l.rowOfTier2), flags, l.tier2);
        }
    }
    if (l.tier == 3) {
        if (l.rowOfTier3 == l.rowOfTier2 && l.rowOfTier2 == 1) {
            arrowAt(l.w1 + 1 + l.w2 + 15, 1);
            painter.drawText(QRectF(l.w1 + l.w2 + 30, TaskPathLayout::kTopInset, R.width(), R.height()), flags, l.tier3);
        } else if (l.rowOfTier3 == l.rowOfTier2) {
            // w2 leaves out the leading blanks, so 26 covers them and the arrow, as
            // kIndentAndSeparator does in the layout.
            arrowAt(l.w2 + 12, l.rowOfTier2);
            painter.drawText(QRectF(l.w2 + 26, TaskPathLayout::rowTop(l.rowOfTier2), R.width(), R.height()), flags,
                             l.tier3);
        } else {
            arrowAt(-3, l.rowOfTier3);
            painter.drawText(atRow(l.rowOfTier3), flags, l.tier3);
        }
    }
}
