/*
 * Builds a push button with titleColor() as its ButtonText colour, leaving other palette roles
 * alone, and an unsmoothed font.
 */
#include "controls/buttons/HVButtonFontSmoothing.h"

#include "controls/fields/HVTextFieldFontSmoothing.h"

HVButtonFontSmoothing::HVButtonFontSmoothing(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, titleColor());
    setPalette(pal);
    setFont(HVTextFieldFontSmoothing::fontWithSmoothing(font(), false));
}
