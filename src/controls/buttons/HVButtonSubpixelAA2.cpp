/*
 * Builds a push button with a smoothed font and looks up its parent's background colour on each
 * call, so palette changes are followed.
 */
#include "controls/buttons/HVButtonSubpixelAA2.h"

#include "controls/fields/HVTextFieldFontSmoothing.h"

HVButtonSubpixelAA2::HVButtonSubpixelAA2(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(HVTextFieldFontSmoothing::fontWithSmoothing(font(), true));
}

QColor HVButtonSubpixelAA2::titleBackgroundColor() const
{
    const QWidget* parent = parentWidget();
    return parent ? parent->palette().color(parent->backgroundRole()) : QColor();
}
