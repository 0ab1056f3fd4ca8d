// The colour picker's favourite colours in the user defaults: each under its own key, as six
// upper-case hex digits without "#". A favourite that is missing, "none" or anything but six
// hex digits reads as white and is written back as "FFFFFF".
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class UserDefaults;

namespace ColorFavorites {

// The keys of the picker's favourites, in their order on screen.
QStringList keys();
// The favourite under `key` (repairing a bad stored value as above).
QColor read(UserDefaults& defaults, const QString& key);
// Stores `color` under `key` ("none" for a colour that is not RGB, which reads back white).
void write(UserDefaults& defaults, const QString& key, const QColor& color);

} // namespace ColorFavorites
