/*
 * Paints a row's background from two sources: the row number and day text stored by setRow, and
 * the selection, highlight and cell layout read afresh in backgroundInput at each paint. A change
 * in the second group therefore shows only once someone calls update on this widget.
 */
#include "timings/table/HVTimedEntriesTableRowView.h"

#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableView.h"

#include "controls/drawing/RecipeRenderer.h"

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
    // Until setRow is called the row is -1, and the table may be gone. Either way only the sizes
    // and day data are filled in and the rest keeps its defaults.
    if (!m_table || m_row < 0)
        return in;
    in.selected = m_table->isRowSelected(m_row);
    in.highlight = m_table->highlight();
    const auto* cell = findChild<HVTimedEntriesTableCellView*>();
    if (!cell)
        return in;
    in.timingRow = cell->configuration().timingRow;
    using Field = HVTimedEntriesTableCellView::Field;
    if (in.highlight >= 1 && in.highlight <= 4) {
        const Field field = in.highlight == 1   ? Field::Day
                            : in.highlight == 2 ? Field::Start
                            : in.highlight == 3 ? Field::End
                                                : Field::Duration;
        const QRect r = cell->fieldRect(field);
        // The field's rectangle is in the cell's coordinates and is moved into the row's: a field
        // at x 200 in a cell at x 10 is marked at 210. A field with an empty rectangle gets no
        // band.
        if (!r.isEmpty())
            in.highlightedControl = QRectF(cell->mapTo(this, r.topLeft()), QSizeF(r.size()));
    }
    return in;
}

void HVTimedEntriesTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, TimingsRowBackground::recipe(backgroundInput()), QSizeF(size()));
}
