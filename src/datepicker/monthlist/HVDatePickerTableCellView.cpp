#include "datepicker/monthlist/HVDatePickerTableCellView.h"

#include "datepicker/tiles/CalendarMonthView.h"

#include "util/HVColorManager.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Text turned by 90 degrees in `box` (cell coordinates), reading upward from the box's
// bottom end, its line's top against the box's left side.
void drawTurned(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                const QColor& background)
{
    painter.save();
    painter.translate(box.left(), box.bottom());
    painter.rotate(-90);
    const QRectF turned(0, 0, box.height(), box.width());
    if (background.isValid())
        painter.fillRect(turned, background);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.66f));
    painter.drawText(turned, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

} // namespace

HVDatePickerTableCellView::HVDatePickerTableCellView(QWidget* parent)
    : QWidget(parent), m_monthView(new CalendarMonthView(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_monthView->move(60, 0);
    resize(kWidth, 130);
}

void HVDatePickerTableCellView::setLabels(const MonthCellLayout& layout, bool showLabels)
{
    m_layout = layout;
    m_showLabels = showLabels;
    m_drawn.clear();
    update();
}

void HVDatePickerTableCellView::resizeEvent(QResizeEvent*) { m_monthView->move(60, 0); }

void HVDatePickerTableCellView::paintEvent(QPaintEvent* event)
{
    if (!m_showLabels)
        return;
    // The labels follow the tiles' height, which the month view sets itself.
    const int weeksHeight = m_monthView->height();
    QPainter painter(this);
    painter.setClipRect(event->rect());
    m_drawn.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), quint64(weeksHeight),
                  [this, weeksHeight](QPainter& painter) { drawLabels(painter, weeksHeight); });
}

void HVDatePickerTableCellView::drawLabels(QPainter& painter, double weeksHeight) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QColor shade = m_layout.oddMonth ? colors.dataSelectionTier1Color() : colors.dataSelectionTier3Color();
    drawTurned(painter, m_layout.monthText, m_layout.monthFont, m_layout.monthLabelRect(weeksHeight), shade);
    if (!m_layout.yearText.isEmpty()) {
        const QFont font = MonthCellLayout::yearFont();
        const double width = QFontMetricsF(font).horizontalAdvance(m_layout.yearText) + 3;
        drawTurned(painter, m_layout.yearText, font, m_layout.yearLabelRect(weeksHeight, width), QColor());
    }
}
