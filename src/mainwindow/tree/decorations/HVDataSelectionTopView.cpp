/*
 * Paints a strip whose look depends on row 0's vector and selected flag. setRow0 stores both and
 * asks for a repaint only on a change; paintEvent then gets the look from
 * HVDataSelectionHighlightPlacement, builds a recipe for it and renders that in one go.
 */
#include "mainwindow/tree/decorations/HVDataSelectionTopView.h"

#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVDataSelectionTopView::HVDataSelectionTopView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataSelectionTopView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HVDataSelectionTopView::setRow0(int vector, bool selected)
{
    if (m_vector == vector && m_selected == selected)
        return;
    m_vector = vector;
    m_selected = selected;
    update();
}

HVDataSelectionHighlightPlacement::TopStrip HVDataSelectionTopView::look() const
{
    return HVDataSelectionHighlightPlacement::topStrip(m_vector, m_selected);
}

void HVDataSelectionTopView::paintEvent(QPaintEvent*)
{
    // Vector 0 is the initial value, before setRow0 has given a row, and paints nothing.
    if (m_vector == 0)
        return;
    using Strip = HVDataSelectionHighlightPlacement::TopStrip;
    QPainter painter(this);
    const int w = width();
    // The line takes the last pixel row: at a height of 26 it lies at y 25 and the bevel covers y
    // 20 to 24.
    const int bottom = height() - 1;
    const Strip strip = look();
    RecipeList recipe;
    if (strip == Strip::LightLine || strip == Strip::DarkLine) {
        recipe.fill(strip == Strip::DarkLine ? RecipePaint::SeparatorDark : RecipePaint::SeparatorLight,
                    QRectF(0, bottom, w, 1));
    } else {
        recipe.fill(RecipePaint::SeparatorDark, QRectF(0, bottom, w, 1));
        // The bevel rises 5 points from the bottom line, strongest at its bottom edge.
        recipe.add(DrawingPrimitive::gradient(RecipePaint::Bevel, QRectF(0, bottom - 5, w, 5), -90));
        // The band is appended last, so it is drawn over the line and the bevel.
        if (strip == Strip::BevelAndBand)
            recipe.append(HVDataSelectionRowHighlightView::upperBand(0, w));
    }
    RecipeRenderer::shared().render(painter, recipe, size());
}
