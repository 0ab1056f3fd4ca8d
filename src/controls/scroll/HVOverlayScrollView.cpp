/*
 * Gives a scroll area an HVScroller, built on the area itself.
 */
#include "controls/scroll/HVOverlayScrollView.h"

#include "controls/scroll/HVScroller.h"

HVOverlayScrollView::HVOverlayScrollView(QWidget* parent) : QScrollArea(parent), m_scroller(new HVScroller(this))
{
}
