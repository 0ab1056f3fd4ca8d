/*
 * Packs colours into four stored bytes, unpacks them and draws random ones. Writing and reading
 * fix the byte order, so stored data means the same on every machine; alpha is not stored.
 */
#include "HVTaskColor.h"

#include "HVModelGenerators.h"

#include <QtEndian>

#include <cmath>

namespace {

quint32 component(double value)
{
    const double scaled = std::round(std::clamp(value, 0.0, 1.0) * 255.0);   // halves away from zero
    return quint32(scaled);
}

float randomComponent()
{
    // The largest draws round up to exactly 1.0 in single precision, which component() still maps
    // to 255.
    return float(HVModelGenerators::randomUInt32()) * std::ldexp(1.0f, -32);
}

} // namespace

QByteArray HVTaskColor::intColor(double red, double green, double blue)
{
    // Red 1, green 0.5, blue 0 become 255, 128 and 0, so the value is 0xFF8000 and the bytes are
    // 00 80 FF 00.
    const quint32 value = component(red) << 16 | component(green) << 8 | component(blue);
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return data;
}

QByteArray HVTaskColor::intColor(const QColor& color)
{
    return intColor(color.redF(), color.greenF(), color.blueF());
}

QColor HVTaskColor::colorFromInt(const QByteArray& data)
{
    if (data.size() < 4)
        return QColor::fromRgbF(0, 0, 0, 1);
    const quint32 value = qFromLittleEndian<quint32>(data.constData());
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, 1.0f);
}

QColor HVTaskColor::colorFromInt2(const QByteArray& data)
{
    return data.size() == 4 ? colorFromInt(data) : QColor::fromRgbF(0, 0, 0, 1);
}

QByteArray HVTaskColor::randomColorData()
{
    // Separate statements fix the draw order; C++ leaves the order of function arguments open.
    const float red = randomComponent();
    const float green = randomComponent();
    const float blue = randomComponent();
    return intColor(red, green, blue);
}
