#include "datepicker/monthlist/HVDatePickerTableCellView.h"

#include "datepicker/tiles/CalendarMonthView.h"

#include "util/HVColorManager.h"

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
    update();
}

void HVDatePickerTableCellView::resizeEvent(QResizeEvent*) { m_monthView->move(60, 0); }

void HVDatePickerTableCellView::paintEvent(QPaintEvent*)
{
    if (!m_showLabels)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const double weeksHeight = m_monthView->height();
    const QColor shade = m_layout.oddMonth ? colors.dataSelectionTier1Color() : colors.dataSelectionTier3Color();
    drawTurned(painter, m_layout.monthText, m_layout.monthFont, m_layout.monthLabelRect(weeksHeight), shade);
    if (!m_layout.yearText.isEmpty()) {
        const QFont font = MonthCellLayout::yearFont();
        const double width = QFontMetricsF(font).horizontalAdvance(m_layout.yearText) + 3;
        drawTurned(painter, m_layout.yearText, font, m_layout.yearLabelRect(weeksHeight, width), QColor());
    }
}
