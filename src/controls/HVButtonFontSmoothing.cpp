/*
 * Builds a push button that carries its title colour in its palette and requests a font without
 * smoothing.
 */
#include "controls/HVButtonFontSmoothing.h"

#include "controls/HVTextFieldFontSmoothing.h"

HVButtonFontSmoothing::HVButtonFontSmoothing(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, titleColor());
    setPalette(pal);
    setFont(HVTextFieldFontSmoothing::fontWithSmoothing(font(), false));
}
