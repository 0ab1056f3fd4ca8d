#include "datepicker/monthlist/HVDatePickerTableCellView.h"

#include "datepicker/tiles/CalendarMonthView.h"

#include "util/HVColorManager.h"

#include <QPainter>

namespace {

// Text turned by 90 degrees (reading upward), its start `fromBottom` points above the
// cell's bottom edge and its line box's top at x = `left`.
void drawTurned(QPainter& painter, const QString& text, const QFont& font, double left, double fromBottom,
                double cellHeight, const QColor& background, double length)
{
    painter.save();
    painter.translate(left, cellHeight - fromBottom);
    painter.rotate(-90);
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, length > 0 ? length : metrics.horizontalAdvance(text) + 3, metrics.height());
    if (background.isValid())
        painter.fillRect(box, background);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.66f));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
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
    const double cellHeight = m_monthView->height();
    const QColor shade = m_layout.oddMonth ? colors.dataSelectionTier1Color() : colors.dataSelectionTier3Color();
    // The month label stands in the side strip, its line box against the strip's left border.
    drawTurned(painter, m_layout.monthText, m_layout.monthFont, 36, m_layout.monthLabelOrigin.y(), cellHeight, shade,
               m_layout.monthLabelWidth);
    if (!m_layout.yearText.isEmpty()) {
        QFont font = MonthCellLayout::monthFontOfSize(11);
        font.setBold(false);
        drawTurned(painter, m_layout.yearText, font, 6, m_layout.yearLabelOrigin.y(), cellHeight, QColor(), 0);
    }
}
