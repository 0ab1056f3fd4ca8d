/*
 * Paints two vertical lines from a fixed recipe and lets mouse events through to what lies
 * beneath.
 */
#include "datepicker/frame/HVDatePickerBottomBarView.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>

HVDatePickerBottomBarView::HVDatePickerBottomBarView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

RecipeList HVDatePickerBottomBarView::recipe()
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    RecipeList list;
    // Positions and the height of 36 are constants, so the recipe does not follow a resized
    // widget.
    list.fill(colors.lightStatusbarLine(), QRectF(0, 0, 1, 36));
    list.fill(colors.bottomContentBorderSeparatorDark(), QRectF(284, 0, 1, 36));
    return list;
}

void HVDatePickerBottomBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, recipe(), size());
}
