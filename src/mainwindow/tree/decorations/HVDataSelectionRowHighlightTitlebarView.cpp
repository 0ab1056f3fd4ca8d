/*
 * Paints the highlight's upper band into a strip at a given offset and opacity. Both setters
 * schedule a repaint only on a real change, so they can be called on every scroll step.
 */
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightTitlebarView.h"

#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"

#include <QPainter>

HVDataSelectionRowHighlightTitlebarView::HVDataSelectionRowHighlightTitlebarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rowHighlightTitlebarView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HVDataSelectionRowHighlightTitlebarView::setDrawingYCoordinate(double y)
{
    if (m_drawingY == y)
        return;
    m_drawingY = y;
    update();
}

void HVDataSelectionRowHighlightTitlebarView::setAlpha(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void HVDataSelectionRowHighlightTitlebarView::paintEvent(QPaintEvent*)
{
    // A fully faded part skips creating a painter.
    if (m_alpha <= 0)
        return;
    QPainter painter(this);
    // The band sits on the strip's bottom edge; a pull moves it down with the content.
    HVDataSelectionRowHighlightView::paintUpperBand(painter, height() - 26 - m_drawingY, width(), m_alpha);
}
