// The charts' conversion of task colour data into a colour.
#pragma once

#include <QByteArray>
#include <QColor>

namespace ColorHoravant {

// Red, green and blue from bits 16-23, 8-15 and 0-7 of the 4 bytes (little-endian), alpha
// 1; no data, or data that is not exactly 4 bytes long, gives opaque black. Never fails.
QColor colorFromInt2(const QByteArray& data);

} // namespace ColorHoravant
