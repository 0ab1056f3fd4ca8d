// The two external forms of a task colour and a few colour operations.
//
// Task colour data: exactly 4 bytes holding R<<16 | G<<8 | B little-endian (byte 0 blue,
// byte 1 green, byte 2 red, byte 3 zero). Hex text: "#RRGGBB" or "RRGGBB" in upper case;
// "none" for a colour that is not an RGB colour. Every 8-bit component survives the trip
// data -> colour -> hex text -> colour -> data unchanged.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace ColorAdditions {

// The sum of the absolute differences of red, green and blue (0 to 3).
float getDifferenceToColor(const QColor& color, const QColor& other);
// The colour converted to plain (device) RGB with its alpha.
QColor newCGColorRef(const QColor& color);
// Each component times 255, truncated: "#FF8000" (with the sign) or "FF8000"; "none" for
// a colour that is not an RGB colour (CMYK, invalid).
QString getHexColorWithHashSign(const QColor& color, bool withHashSign);
// The 4-byte task colour data: each component times 255, rounded (halves away from zero).
QByteArray intColor(const QColor& color);
// "#RRGGBB", "RRGGBB", "RGB" (each digit doubled); any other length gives white. A pair
// that cannot be read is skipped, so later components move forward; missing ones are 0.
QColor colorFromHex(const QString& text);
// The colour of task colour data (the first four bytes of longer data); no data, or fewer
// than four bytes, gives black.
QColor colorFromInt(const QByteArray& data);

} // namespace ColorAdditions
