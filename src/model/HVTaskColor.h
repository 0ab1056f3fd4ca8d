// The 4-byte task colour form (R<<16 | G<<8 | B, little-endian) as the model writes and
// reads it, and the random colour of new tasks.
#pragma once

#include <QByteArray>
#include <QColor>

namespace HVTaskColor {

// Components 0..1, each times 255 rounded half away from zero.
QByteArray intColor(double red, double green, double blue);
QByteArray intColor(const QColor& color);
// Alpha 1; no data gives opaque black.
QColor colorFromInt(const QByteArray& data);
// The charts' reading: missing data, or data that is not exactly 4 bytes, gives opaque black.
QColor colorFromInt2(const QByteArray& data);
// Three draws of HVModelGenerators::randomUInt32(), each times 2^-32 in single precision.
QByteArray randomColorData();

} // namespace HVTaskColor
