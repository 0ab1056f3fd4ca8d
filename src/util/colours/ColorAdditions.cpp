/*
 * Converts colours to and from two stored forms, hex text and 4-byte data, and measures how far
 * two colours are apart. Outgoing colours pass through scaled, which puts their components on a 0
 * to 255 scale, and then byteOf, which limits each to a byte; the hex form truncates in between,
 * the data form rounds. Incoming text is cut into pairs of digits that scanHex reads, and incoming
 * data goes through fromBytes. No state is kept between calls, and input of a wrong length gives a
 * fixed colour.
 */
#include "util/colours/ColorAdditions.h"

#include <QtEndian>

#include <cmath>

namespace {

bool isRgbColor(const QColor& color)
{
    switch (color.spec()) {
    case QColor::Rgb:
    case QColor::ExtendedRgb:
    case QColor::Hsv:
    case QColor::Hsl:
        return true;
    default:
        return false;
    }
}

// Component times 255 (as a double) of a colour in RGB.
struct Scaled
{
    double r, g, b;
};

Scaled scaled(const QColor& color)
{
    if (color.spec() == QColor::ExtendedRgb)
        return {double(color.redF()) * 255.0, double(color.greenF()) * 255.0, double(color.blueF()) * 255.0};
    // The 16-bit components, so that every 8-bit value v (stored as v * 257) gives v exactly.
    const QRgba64 c = color.toRgb().rgba64();
    // 65535 is 257 * 255, so 128 (stored as 32896) gives exactly 128.0; a result just below it
    // would lose one when the hex form truncates.
    return {c.red() * 255.0 / 65535.0, c.green() * 255.0 / 65535.0, c.blue() * 255.0 / 65535.0};
}

int byteOf(double value)
{
    // Clamping leaves NaN as it is, and converting NaN to int is undefined, so it is caught first;
    // infinities become 0 too.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, 0.0, 255.0));
}

QColor fromBytes(quint32 value)
{
    // Bits 24 to 31 are ignored, and the colour is always opaque.
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, 1.0f);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The hexadecimal number at the start of a pair (white space before it skipped).
std::optional<uint> scanHex(const QString& pair)
{
    qsizetype i = 0;
    while (i < pair.size() && pair.at(i).isSpace())
        ++i;
    std::optional<uint> value;
    // Stops at the first character that is not a digit: "1G" gives 1, while "G1" leaves the value
    // empty.
    for (int digit; i < pair.size() && (digit = hexDigit(pair.at(i))) >= 0; ++i)
        value = value.value_or(0) * 16 + uint(digit);
    return value;
}

} // namespace

namespace ColorAdditions {

float getDifferenceToColor(const QColor& color, const QColor& other)
{
    // Extended colours stay as they are, so components outside 0 to 1 count in full; alpha is not
    // compared.
    const QColor a = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    const QColor b = other.spec() == QColor::ExtendedRgb ? other : other.toRgb();
    const double difference = std::fabs(double(a.redF()) - double(b.redF())) +
                              std::fabs(double(a.greenF()) - double(b.greenF())) +
                              std::fabs(double(a.blueF()) - double(b.blueF()));
    return float(difference);
}

QColor newCGColorRef(const QColor& color)
{
    return color.toRgb();
}

QString getHexColorWithHashSign(const QColor& color, bool withHashSign)
{
    if (!color.isValid() || !isRgbColor(color))
        return QStringLiteral("none");
    const Scaled s = scaled(color);
    // A component of 0.5 scales to about 127.5: 7F here, but 0x80 in intColor, which rounds.
    const QString digits = QString::asprintf("%02X%02X%02X", byteOf(std::trunc(s.r)), byteOf(std::trunc(s.g)),
                                             byteOf(std::trunc(s.b)));
    return withHashSign ? QLatin1Char('#') + digits : digits;
}

QByteArray intColor(const QColor& color)
{
    const Scaled s = scaled(color);
    const quint32 value = quint32(byteOf(std::round(s.r))) << 16 | quint32(byteOf(std::round(s.g))) << 8 |
                          quint32(byteOf(std::round(s.b)));
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return data;
}

QColor colorFromHex(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    if (digits.size() != 6 && digits.size() != 3)
        return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    // Doubling each digit turns "F80" into the pairs FF, 88 and 00.
    const int repeat = digits.size() == 3 ? 2 : 1;
    std::vector<float> components;
    QString pair;
    for (const QChar c : std::as_const(digits)) {
        if (c.unicode() == 0)
            break;
        for (int i = 0; i < repeat; ++i) {
            pair.append(c);
            if (pair.size() == 2) {
                if (const std::optional<uint> value = scanHex(pair))
                    components.push_back(float(*value) / 255.0f);
                pair.clear();
            }
        }
    }
    // "GG8040" has only two readable pairs, so it gives red 0x80, green 0x40 and blue 0.
    components.resize(3, 0.0f);
    return QColor::fromRgbF(components[0], components[1], components[2], 1.0f);
}

QColor colorFromInt(const QByteArray& data)
{
    if (data.size() < 4)
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f);
    return fromBytes(qFromLittleEndian<quint32>(data.constData()));
}

} // namespace ColorAdditions
