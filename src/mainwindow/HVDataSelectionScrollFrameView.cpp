/*
 * Each paint rebuilds the frame's recipe from the current size, the shared colours and the stored
 * clearTop, so no drawing has to be refreshed after a resize.
 */
#include "mainwindow/HVDataSelectionScrollFrameView.h"

#include "mainwindow/HVDataSelectionDecorations.h"

#include "util/HVColorManager.h"

#include <QPainter>

HVDataSelectionScrollFrameView::HVDataSelectionScrollFrameView(int clearTop, QWidget* parent)
    : QWidget(parent), m_clearTop(clearTop)
{
    setObjectName(QStringLiteral("dataSelectionScrollFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a system background the clear strip at the top keeps what already lies behind this
    // view.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HVDataSelectionScrollFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HVDataSelectionDecorations::paint(
        painter, HVDataSelectionDecorations::scrollViewFrame(size(), HVColorManager::sharedColorManager(), m_clearTop));
}
