/*
 * Clears by overwriting: under Source mode the transparent fill replaces pixels, where default
 * blending would leave them unchanged.
 */
#include "controls/views/HVClearView.h"

#include <QPainter>

HVClearView::HVClearView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void HVClearView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}
