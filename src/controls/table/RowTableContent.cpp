/*
 * Builds the see-through widget, parented to the viewport, that keeps a link to its table.
 */
#include "controls/table/RowTableContent.h"

#include "controls/table/RowTableView.h"

RowTableContent::RowTableContent(RowTableView* table, QWidget* viewport) : QWidget(viewport), m_table(table)
{
    setObjectName(QStringLiteral("RowTableContent"));
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}
