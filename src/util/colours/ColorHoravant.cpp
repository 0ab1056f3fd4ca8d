/*
 * Turns task colour data into an opaque colour; unlike ColorAdditions::colorFromInt, it answers
 * longer data with black instead of reading its first four bytes.
 */
#include "util/colours/ColorHoravant.h"

#include <QtEndian>

namespace ColorHoravant {

QColor colorFromInt2(const QByteArray& data)
{
    if (data.size() != 4)
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f);
    const quint32 v = qFromLittleEndian<quint32>(data.constData());
    return QColor::fromRgbF(float(double((v >> 16) & 255) / 255.0), float(double((v >> 8) & 255) / 255.0),
                            float(double(v & 255) / 255.0), 1.0f);
}

} // namespace ColorHoravant
