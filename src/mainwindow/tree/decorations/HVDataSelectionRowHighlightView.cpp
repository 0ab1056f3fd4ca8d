/*
 * Builds the highlight as a recipe from width, tier and selected look, and replays it through the
 * shared renderer. The static functions need no widget, so other views can paint the same band or
 * the whole highlight. The widget's own setters only store their values, so a caller that changes
 * the look must also request a repaint.
 */
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"

#include "mainwindow/tree/decorations/HVDataSelectionHighlightPlacement.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

namespace {
using H = HVDataSelectionHighlightPlacement;
// Depth in points of the shade in each neighbouring row.
constexpr int kShade = 6;

// The shade cast into a neighbouring row: strongest against the selected row.
const QGradientStop kShadeStops[] = {{0, QColor(0, 0, 0, 60)}, {1, QColor(0, 0, 0, 0)}};
} // namespace

HVDataSelectionRowHighlightView::HVDataSelectionRowHighlightView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rowHighlightView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QColor HVDataSelectionRowHighlightView::frameColor(bool rowSelected)
{
    return rowSelected ? QColor(38, 112, 214) : QColor(120, 160, 214);
}

RecipeList HVDataSelectionRowHighlightView::upperBand(qreal y, int width)
{
    RecipeList recipe;
    // Strongest at its bottom edge, against the selected row.
    recipe.add(DrawingPrimitive::gradient(RecipeStops(kShadeStops), QRectF(0, y + H::kRowHeight - kShade, width, kShade), -90));
    return recipe;
}

void HVDataSelectionRowHighlightView::paintUpperBand(QPainter& painter, qreal y, int width, qreal opacity)
{
    const qreal oldOpacity = painter.opacity();
    // Multiplies with the opacity already on the painter, so a band at 0.5 on a painter at 0.5
    // comes out at 0.25; the old value is put back afterwards for the caller's later drawing.
    painter.setOpacity(oldOpacity * opacity);
    RecipeRenderer::shared().render(painter, upperBand(y, width), QSizeF(width, y + H::kRowHeight));
    painter.setOpacity(oldOpacity);
}

RecipeList HVDataSelectionRowHighlightView::highlight(int width, int tier, bool rowSelected)
{
    RecipeList recipe;
    // Tiers 1 and 2 both start at 0 and tier 3 at 15.
    const int indent = tier >= 2 ? H::kTierIndent * (tier - 2) : 0;
    // The tier check also keeps tier 1 out of tierBands, where its image offset would be negative.
    if (rowSelected && tier >= 2) {
        const H::TierBands bands = H::tierBands(tier, width);
        const RecipePaint tierPaint = tier == 2 ? RecipePaint::Tier2Block : RecipePaint::Tier3Block;
        recipe.fill(tierPaint, QRectF(bands.top));
        recipe.fill(tierPaint, QRectF(bands.bottom));
        recipe.fill(tierPaint, QRectF(bands.rightBar));
        // Goes over the bar's flat fill, so it has to be added after it.
        recipe.add(DrawingPrimitive::gradient(RecipePaint::Shadow, QRectF(bands.rightBar), 180));
    }
    // The shades cast into the rows above and below.
    recipe.append(upperBand(0, width));
    // The upper shade turned over: it covers y 52 to 58 and fades downwards, away from the
    // selected row. Unlike the upper one it starts at the indent.
    recipe.add(DrawingPrimitive::gradient(RecipeStops(kShadeStops), QRectF(indent, 2 * H::kRowHeight, width - indent - 1, kShade), 90));
    // The frame over the selected row.
    const QRectF row(indent + 2.0, H::kRowHeight + 1.0, width - indent - 5.0, H::kRowHeight - 2.0);
    // At width 300 and tier 3 the frame's rect runs from x 17 to 297 and y 27 to 51, one point
    // inside the row at top and bottom. Fill and stroke share this rect and corner radius so that
    // their edges match, and both come last to lie over the bands.
    recipe.fill(rowSelected ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 18), row, 4).smooth = true;
    recipe.add(DrawingPrimitive::stroke(frameColor(rowSelected), row, 4, rowSelected ? 2.0 : 1.0)).smooth = true;
    return recipe;
}

void HVDataSelectionRowHighlightView::paintHighlight(QPainter& painter, int width, int tier, bool rowSelected)
{
    RecipeRenderer::shared().render(painter, highlight(width, tier, rowSelected), QSizeF(width, 3 * H::kRowHeight));
}

void HVDataSelectionRowHighlightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHighlight(painter, width(), m_tier, m_rowSelected);
}
