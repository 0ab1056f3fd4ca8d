/*
 * Paints a row's background from the values stored in the widget; paintEvent() passes them to the
 * static paintBackground(), which can thus draw the same picture without a widget.
 */
#include "menubar/table/drawing/HVMenuBarTableRowView.h"

#include "menubar/table/drawing/PanelRowBackground.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVMenuBarTableRowView::HVMenuBarTableRowView(QWidget* parent)
    : QWidget(parent)
{
}

void HVMenuBarTableRowView::paintBackground(QPainter& painter, qint32 vector, bool aboveWideRow, QSize size,
                                            int draggedTaskNumberOfTiers)
{
    RecipeRenderer& renderer = RecipeRenderer::shared();
    renderer.render(painter, panelRowBackgroundRecipe(vector, size.height(), aboveWideRow), size);
    // Drawn second so that the arrow lies over the background; an empty result leaves the
    // background alone.
    if (const std::optional<DrawingPrimitive> arrow = panelRowDropArrow(vector, size.height(), draggedTaskNumberOfTiers))
        renderer.render(painter, *arrow, size);
}

void HVMenuBarTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter, m_displayStyleVector, m_aboveWideRow, size(), draggedTaskNumberOfTiers());
}
