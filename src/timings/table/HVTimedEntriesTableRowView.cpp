#include "timings/table/HVTimedEntriesTableRowView.h"

#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableView.h"

#include "controls/drawing/RecipeRenderer.h"
#include "controls/durationpicker/HVDurationPicker.h"

#include <QLabel>
#include <QPainter>

HVTimedEntriesTableRowView::HVTimedEntriesTableRowView(HVTimedEntriesTableView* table, QWidget* parent)
    : QWidget(parent), m_table(table)
{}

void HVTimedEntriesTableRowView::setRow(int row, bool firstOfDay, const QString& dayText)
{
    m_row = row;
    m_firstOfDay = firstOfDay;
    m_dayText = dayText;
    update();
}

TimingsRowBackgroundInput HVTimedEntriesTableRowView::backgroundInput() const
{
    TimingsRowBackgroundInput in;
    in.w = width();
    in.s = m_table ? m_table->width() : width();
    in.firstOfDay = m_firstOfDay;
    in.dayText = m_dayText;
    if (!m_table || m_row < 0)
        return in;
    in.selected = m_table->isRowSelected(m_row);
    in.highlight = m_table->highlight();
    const auto* cell = findChild<HVTimedEntriesTableCellView*>();
    if (!cell)
        return in;
    in.timingRow = cell->configuration().timingRow;
    QWidget* control = nullptr;
    switch (in.highlight) {
    case 1: control = cell->datePicker(); break;
    case 2: control = cell->startTimePicker(); break;
    case 3: control = cell->endTimePicker(); break;
    case 4: control = cell->durationPicker(); break;
    default: break;
    }
    if (control)
        in.highlightedControl = QRectF(control->mapTo(this, QPoint(0, 0)), QSizeF(control->size()));
    return in;
}

void HVTimedEntriesTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, TimingsRowBackground::recipe(backgroundInput()), QSizeF(size()));
}
