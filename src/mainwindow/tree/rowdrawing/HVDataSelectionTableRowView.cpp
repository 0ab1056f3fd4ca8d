/*
 * Paints a row's background and drop arrow from values stored on the widget. paintEvent passes
 * them to the static paintBackground, which asks for a recipe and an arrow and renders whichever
 * exist, so callers without a widget get the same picture.
 */
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"

#include "controls/drawing/RecipeRenderer.h"
#include "mainwindow/tree/rowdrawing/DraggedTaskTiersSource.h"
#include "mainwindow/tree/rowdrawing/RowBackgroundEngine.h"
#include "mainwindow/tree/rowdrawing/RowDropArrow.h"

#include <QPainter>

HVDataSelectionTableRowView::HVDataSelectionTableRowView(QWidget* parent)
    : QWidget(parent)
{
}

int HVDataSelectionTableRowView::draggedTaskNumberOfTiers() const
{
    return m_tiersSource ? m_tiersSource->draggedTaskNumberOfTiers() : 0;
}

void HVDataSelectionTableRowView::paintBackground(QPainter& painter, qint32 vector, bool aboveWideRow, QSize size,
                                                  int draggedTaskNumberOfTiers)
{
    RecipeRenderer& renderer = RecipeRenderer::shared();
    // No recipe means the vector has no case; the painter is then left as it was.
    if (const std::optional<DrawingRecipe> recipe = rowBackgroundRecipe(vector, size.height(), aboveWideRow))
        renderer.render(painter, *recipe, size);
    // Rendered second, so that the arrow lies over the background.
    if (const std::optional<DrawingPrimitive> arrow = dropArrowPrimitive(vector, size.height(), draggedTaskNumberOfTiers))
        renderer.render(painter, *arrow, size);
}

void HVDataSelectionTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter, m_displayStyleVector, m_aboveWideRow, size(), draggedTaskNumberOfTiers());
}
