/*
 * Sets up a label once, in its constructor, with a filled background, a text colour and a font
 * that allows subpixel smoothing.
 */
#include "controls/fields/HVTextFieldSubpixelAA.h"

#include "controls/fields/HVTextFieldFontSmoothing.h"

#include "util/colours/HVColorManager.h"

HVTextFieldSubpixelAA::HVTextFieldSubpixelAA(QWidget* parent) : QLabel(parent)
{
    // Without this the Window colour set below would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.91f, 0.91f, 0.91f));
    pal.setColor(QPalette::WindowText, HVColorManager::sharedColorManager().lightText());
    setPalette(pal);
    setFont(HVTextFieldFontSmoothing::fontWithSmoothing(font(), true));
}
