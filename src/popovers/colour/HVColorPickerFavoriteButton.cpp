/*
 * Ties a colour swatch to one key of the defaults: the colour is read once at construction, and a
 * later change, by setColor() or by a drop, is shown first and then stored.
 */
#include "popovers/colour/HVColorPickerFavoriteButton.h"

#include "controls/drag/ColorDrag.h"
#include "popovers/colour/ColorFavorites.h"

#include <QDropEvent>

HVColorPickerFavoriteButton::HVColorPickerFavoriteButton(const QString& identifier, UserDefaults& defaults,
                                                         QWidget* parent)
    : HVTaskColorButton(parent), m_identifier(identifier), m_defaults(defaults)
{
    setObjectName(identifier);
    setAccessibleName(QStringLiteral("Favourite colour"));
    // The base class's setter shows the colour without a second write, as read() has already
    // stored it.
    HVTaskColorButton::setColor(ColorFavorites::read(m_defaults, m_identifier));
}

void HVColorPickerFavoriteButton::setColor(const QColor& color)
{
    HVTaskColorButton::setColor(color);
    ColorFavorites::write(m_defaults, m_identifier, color);
}

void HVColorPickerFavoriteButton::dropEvent(QDropEvent* event)
{
    const QColor dropped = ColorDrag::colorOf(event->mimeData());
    // Dropped data without a colour leaves the event unaccepted and the favourite as it was.
    if (!dropped.isValid())
        return;
    event->acceptProposedAction();
    setColor(dropped);
}
