/*
 * A cell holds one month view and paints the turned month and year labels in the strip to its
 * left. The labels are placed by the month view's height rather than the cell's own. They are
 * painted through a stored picture, keyed by what can change between calls to setLabels, which
 * itself discards the picture.
 */
#include "datepicker/monthlist/HVDatePickerTableCellView.h"

#include "datepicker/tiles/CalendarMonthView.h"

#include "util/colours/HVColorManager.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

void HVDatePickerTableCellView::drawTurned(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                                           const QColor& background)
{
    painter.save();
    painter.translate(box.left(), box.bottom());
    painter.rotate(-90);
    // After the move to the bottom left corner and the quarter turn, x runs up the box and y runs
    // to the right, so width and height swap: a box 20 wide and 100 high becomes 100 by 20, and
    // the text reads upwards.
    const QRectF turned(0, 0, box.height(), box.width());
    if (background.isValid())
        painter.fillRect(turned, background);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.66f));
    painter.drawText(turned, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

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
    // The key in paintEvent covers neither texts, fonts nor shade, so without this a cell given
    // another month of equal height could show the old labels.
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
    // The lowest bit carries the year flag and the rest the height: 130 gives 261 with the year
    // shown, 260 without.
    const quint64 key = quint64(weeksHeight) << 1 | quint64(m_yearLabelShown);
    // The labels lie left of the month's tiles: the picture is of that column alone (the
    // cell's whole width was a fresh 140 KB, mostly clear, for every month shown).
    const QSize labels(std::min(width(), m_monthView->x()), height());
    m_drawn.paint(painter, QPoint(0, 0), labels, devicePixelRatioF(), key,
                  [this, weeksHeight](QPainter& painter) { drawLabels(painter, weeksHeight); });
}

void HVDatePickerTableCellView::drawLabels(QPainter& painter, double weeksHeight) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QColor shade = m_layout.oddMonth ? colors.dataSelectionTier1Color() : colors.dataSelectionTier3Color();
    drawTurned(painter, m_layout.monthText, m_layout.monthFont, m_layout.monthLabelRect(weeksHeight), shade);
    if (!m_layout.yearText.isEmpty() && m_yearLabelShown)
        drawTurned(painter, m_layout.yearText, MonthCellLayout::yearFont(), yearLabelRect(weeksHeight), QColor());
}

QRectF HVDatePickerTableCellView::yearLabelRect(double weeksHeight) const
{
    // Measured in the font drawLabels uses; the two must stay the same.
    const double width = QFontMetricsF(MonthCellLayout::yearFont()).horizontalAdvance(m_layout.yearText) + 3;
    return m_layout.yearLabelRect(weeksHeight, width);
}

// In the cell's coordinates, and computed even while the year label is hidden.
double HVDatePickerTableCellView::yearLabelBottom() const { return yearLabelRect(m_monthView->height()).bottom(); }

void HVDatePickerTableCellView::setYearLabelShown(bool shown)
{
    if (shown == m_yearLabelShown)
        return;
    m_yearLabelShown = shown;
    // The flag is part of the picture's key, so a repaint is enough; a row without year text looks
    // the same either way.
    if (!m_layout.yearText.isEmpty())
        update();
}
