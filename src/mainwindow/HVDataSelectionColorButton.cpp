/*
 * Shows a task's colour as a round, shadowed swatch. The setters store their value and schedule a
 * repaint; the colour to draw is asked of shownColor() only when painting, so the setters may be
 * called in any order.
 */
#include "mainwindow/HVDataSelectionColorButton.h"

#include <QPainter>
#include <QPainterPath>

HVDataSelectionColorButton::HVDataSelectionColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("taskColorButton"));
    setAccessibleName(QStringLiteral("Task colour"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void HVDataSelectionColorButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void HVDataSelectionColorButton::setTemporaryColor(const QColor& color)
{
    m_temporaryColor = color;
    update();
}

void HVDataSelectionColorButton::setDrawTemporaryColor(bool draw)
{
    m_drawTemporaryColor = draw;
    update();
}

void HVDataSelectionColorButton::paintEvent(QPaintEvent*)
{
    // Below this width the diameter computed further down would be negative.
    if (width() < 6)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = shownColor();
    // A round swatch with a shadow of the colour blended half with black.
    const qreal d = std::min(width() - 6, height() - 2);
    // A 26 by 18 button gets a 16 point circle at (5, 1), which leaves the last row free for the
    // shadow, drawn one point lower.
    const QRectF swatch((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QColor shadow = fill.darker(200);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(swatch.translated(0, 1));
    painter.setBrush(fill);
    painter.drawEllipse(swatch);
}
