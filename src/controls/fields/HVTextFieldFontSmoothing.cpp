/*
 * Keeps the palette and the font in step with the field's background. Both setters and any font
 * change from outside end in applyLooks(), which works out the two afresh from the stored
 * settings.
 */
#include "controls/fields/HVTextFieldFontSmoothing.h"

#include <QEvent>

HVTextFieldFontSmoothing::HVTextFieldFontSmoothing(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    applyLooks();
}

void HVTextFieldFontSmoothing::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    applyLooks();
}

void HVTextFieldFontSmoothing::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    applyLooks();
}

bool HVTextFieldFontSmoothing::usesFontSmoothing(bool drawsBackground, const QColor& backgroundColor)
{
    // Any alpha above 0 counts, so even a nearly clear colour turns smoothing on.
    return drawsBackground && backgroundColor.alpha() != 0;
}

QFont HVTextFieldFontSmoothing::fontWithSmoothing(QFont font, bool smoothing)
{
    font.setStyleStrategy(smoothing ? QFont::PreferAntialias : QFont::NoSubpixelAntialias);
    return font;
}

void HVTextFieldFontSmoothing::applyLooks()
{
    // setFont() below comes back through changeEvent(); without the flag it would start
    // applyLooks() again from within itself.
    m_applying = true;
    QPalette pal = palette();
    // A clear base lets whatever lies behind the field show through.
    pal.setColor(QPalette::Base, m_drawsBackground ? m_backgroundColor : QColor(Qt::transparent));
    setPalette(pal);
    const QFont smoothed = fontWithSmoothing(font(), usesFontSmoothing());
    if (smoothed.styleStrategy() != font().styleStrategy())
        setFont(smoothed);
    m_applying = false;
    update();
}

void HVTextFieldFontSmoothing::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_applying)
        applyLooks();
}
