/*
 * Sets up a scroll area that creates its own HVScroller, handing itself over.
 */
#include "controls/HVOverlayScrollView.h"

#include "controls/HVScroller.h"

HVOverlayScrollView::HVOverlayScrollView(QWidget* parent) : QScrollArea(parent), m_scroller(new HVScroller(this))
{
}
