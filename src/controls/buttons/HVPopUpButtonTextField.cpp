/*
 * Paints the label's text itself, at an opacity held here and in the palette's WindowText colour,
 * which setTextColor and textColor share.
 */
#include "controls/buttons/HVPopUpButtonTextField.h"

#include <QPainter>

HVPopUpButtonTextField::HVPopUpButtonTextField(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void HVPopUpButtonTextField::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QColor HVPopUpButtonTextField::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void HVPopUpButtonTextField::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void HVPopUpButtonTextField::paintEvent(QPaintEvent*)
{
    // QLabel's own painting isn't called, so a pixmap or rich text set on the label wouldn't be
    // rendered as such.
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(contentsRect(), int(alignment()), text());
}
