/*
 * Copies the parent's background colour into the label's own palette, at construction and again at
 * each change of parent.
 */
#include "controls/fields/HVTextFieldSubpixelAA2.h"

#include "controls/fields/HVTextFieldFontSmoothing.h"

#include <QEvent>

HVTextFieldSubpixelAA2::HVTextFieldSubpixelAA2(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setFont(HVTextFieldFontSmoothing::fontWithSmoothing(font(), true));
    takeParentBackground();
}

void HVTextFieldSubpixelAA2::takeParentBackground()
{
    // Without a parent the palette stays as it is; a later ParentChange brings the next attempt.
    if (!parentWidget())
        return;
    QPalette pal = palette();
    // The parent may paint its background with a role other than Window, so its own role is asked
    // for.
    pal.setColor(QPalette::Window, parentWidget()->palette().color(parentWidget()->backgroundRole()));
    setPalette(pal);
}

void HVTextFieldSubpixelAA2::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        takeParentBackground();
}
