// The icons of the idle-time panel's choice buttons: each a filled disc of radius 12 in a
// 24-pixel square with a glyph cut out of it, chosen by the button's identifier
// ("continue": a play mark, "stop": a square, "stopstart": a cup with steam, "put": an
// arrow into a tray); any other identifier has no icon. Blue (78, 142, 212) while the
// button is on, the dark grey otherwise. Titles are drawn in the colour manager's dark
// text colour. Pure painting; main thread when painting widgets.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

class QPainter;

class HVRadioButtonCell
{
public:
    static constexpr int kIconSize = 24;

    static QColor onColor() { return QColor::fromRgbF(0.305882f, 0.556863f, 0.831373f); }
    static QColor offColor() { return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3); }
    static QColor iconColor(bool on) { return on ? onColor() : offColor(); }
    static QColor titleColor();

    // One path, filled with the winding rule: the disc, and the glyph running the other
    // way round so that it stays empty. nullopt for an identifier without an icon.
    static std::optional<QPainterPath> iconPath(const QString& identifier);
    // Draws the icon in the 24-pixel square at the painter's origin; false when there is none.
    static bool drawImage(QPainter& painter, const QString& identifier, bool on);
};
