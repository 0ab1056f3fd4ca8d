/*
 * Reading a favourite also repairs it: read() settles on a colour and hands it to write(), which
 * touches the defaults only when the stored value differs from the colour's hex text.
 */
#include "popovers/colour/ColorFavorites.h"

#include "platform/UserDefaults.h"
#include "util/colours/ColorAdditions.h"

#include <QRegularExpression>

namespace ColorFavorites {

QStringList keys()
{
    QStringList all;
    for (int i = 1; i <= 6; ++i)
        all << QStringLiteral("HVColorPickerFavorite%1").arg(i);
    return all;
}

QColor read(UserDefaults& defaults, const QString& key)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // "12AB" or "#FF8000" fails the six-digit pattern and gives white.
    const QString stored = defaults.hasKey(key) ? defaults.stringForKey(key) : QString();
    const QColor color = sixDigits.match(stored).hasMatch() ? ColorAdditions::colorFromHex(stored)
                                                            : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    write(defaults, key, color);
    return color;
}

void write(UserDefaults& defaults, const QString& key, const QColor& color)
{
    const QString hex = ColorAdditions::getHexColorWithHashSign(color, false);
    const QVariant stored = defaults.objectForKey(key);
    // The type check matters for a number such as 112233, whose toString() equals the hex text
    // though it is no string.
    if (!defaults.hasKey(key) || stored.typeId() != QMetaType::QString || stored.toString() != hex)
        defaults.setString(hex, key);
}

} // namespace ColorFavorites
