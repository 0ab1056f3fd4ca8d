/*
 * Checks the conversions between colours, four-byte task colour data and hex text, and the measure
 * of difference between two colours. Stored data holds blue, green, red and then a byte that
 * reading ignores. Writing data rounds each component, while writing hex text truncates it, so the
 * two agree only for colours made from 8-bit values. The chart's own reader is stricter about the
 * length of the data than the general one.
 */
#include "util/colours/ColorAdditions.h"
#include "util/colours/ColorHoravant.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ColorAdditions;

namespace {
// Takes ints so that values above 0x7F can be listed without a narrowing error; each is stored as
// one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(char(v));
    return data;
}
// Components as 8-bit values (exact for colours made from 8-bit values).
std::array<int, 4> rgba(const QColor& c)
{
    return {qRound(c.redF() * 255.0f), qRound(c.greenF() * 255.0f), qRound(c.blueF() * 255.0f),
            qRound(c.alphaF() * 255.0f)};
}
using RGBA = std::array<int, 4>;
} // namespace

TEST(ColorAdditions, TaskColourDataIsLittleEndianRgb)
{
    // 0.5 × 255 is 127.5, which is stored as 0x80. Reading it back therefore gives 128 / 255 and
    // not 0.5.
    const QColor orange = QColor::fromRgbF(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(intColor(orange), bytes({0x00, 0x80, 0xFF, 0x00}));
    const QColor read = colorFromInt(bytes({0x00, 0x80, 0xFF, 0x00}));
    EXPECT_FLOAT_EQ(read.redF(), 1.0f);
    EXPECT_FLOAT_EQ(read.greenF(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(read.blueF(), 0.0f);
    EXPECT_FLOAT_EQ(read.alphaF(), 1.0f);
    EXPECT_EQ(getHexColorWithHashSign(read, true), QStringLiteral("#FF8000"));
    EXPECT_EQ(getHexColorWithHashSign(read, false), QStringLiteral("FF8000"));
    // The top byte is ignored; longer data reads its first four bytes; no data is black.
    EXPECT_EQ(rgba(colorFromInt(bytes({0x33, 0x66, 0x99, 0xFF}))), (RGBA{0x99, 0x66, 0x33, 255}));
    EXPECT_EQ(rgba(colorFromInt(bytes({0x33, 0x66, 0x99, 0x00, 0x12}))), (RGBA{0x99, 0x66, 0x33, 255}));
    EXPECT_EQ(rgba(colorFromInt(QByteArray())), (RGBA{0, 0, 0, 255}));
    // Fewer than four bytes count as no colour, so the two present are not used.
    EXPECT_EQ(rgba(colorFromInt(bytes({0x33, 0x66}))), (RGBA{0, 0, 0, 255}));
}

TEST(ColorAdditions, EveryEightBitComponentSurvivesTheRoundTrip)
{
    for (int v = 0; v < 256; ++v) {
        // The three components differ, so swapped channels would show: v = 1 gives the bytes 1,
        // 254, 7 and the text #07FE01. As 7 is odd, v * 7 modulo 256 also takes each value once.
        const QByteArray data = bytes({v, 255 - v, (v * 7) % 256, 0});
        const QColor colour = colorFromInt(data);
        ASSERT_EQ(intColor(colour), data) << v;
        const QString hex = getHexColorWithHashSign(colour, true);
        ASSERT_EQ(hex, QString::asprintf("#%02X%02X%02X", (v * 7) % 256, 255 - v, v));
        ASSERT_EQ(intColor(colorFromHex(hex)), data) << v;
    }
}

TEST(ColorAdditions, HexTextTruncatesAndNamesNonRgbColours)
{
    // 0.999 × 255 is about 254.7, which the text cuts to FE.
    EXPECT_EQ(getHexColorWithHashSign(QColor::fromRgbF(0.999f, 0.0f, 0.0f), false), QStringLiteral("FE0000"));
    EXPECT_EQ(getHexColorWithHashSign(QColor::fromHsv(120, 255, 255), true), QStringLiteral("#00FF00"));
    EXPECT_EQ(getHexColorWithHashSign(QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f), true), QStringLiteral("none"));
    EXPECT_EQ(getHexColorWithHashSign(QColor(), true), QStringLiteral("none"));
    // The data rounds instead: half a step of red becomes 1 and one and a half steps of green
    // become 2.
    EXPECT_EQ(intColor(QColor::fromRgbF(0.5f / 255.0f, 1.5f / 255.0f, 1.0f)), bytes({0xFF, 0x02, 0x01, 0x00}));
}

TEST(ColorAdditions, ColourFromHexText)
{
    struct Case { const char* text; RGBA expected; };
    // Hash signs are dropped wherever they stand, three digits are doubled, and other lengths than
    // three or six give white. Six characters are read in pairs: "1z" counts as 1, while a pair
    // with no digit is passed over and later values move up, so "zz00ff" gives 0, 255, 0.
    const Case cases[] = {
        {"#00FF00", {0, 255, 0, 255}}, {"00FF00", {0, 255, 0, 255}}, {"0F0", {0, 255, 0, 255}},
        {"a7f", {0xAA, 0x77, 0xFF, 255}}, {"#12345", {255, 255, 255, 255}}, {"", {255, 255, 255, 255}},
        {"#1#23456", {0x12, 0x34, 0x56, 255}}, {"zz00ff", {0, 255, 0, 255}}, {"12zz56", {0x12, 0x56, 0, 255}},
        {"1z2z3z", {1, 2, 3, 255}}, {" 1 2 3", {1, 2, 3, 255}}, {"##ffffff##", {255, 255, 255, 255}},
        {"1234567", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgba(colorFromHex(QString::fromLatin1(c.text))), c.expected) << c.text;
    // A NUL character ends the reading.
    EXPECT_EQ(rgba(colorFromHex(QString::fromUtf16(u"12\0" "456", 6))), (RGBA{0x12, 0, 0, 255}));
}

TEST(ColorAdditions, DifferenceOfColours)
{
    // Each component adds at most 1, so black against white gives 3, and red against blue, which
    // differ fully in two components, gives 2.
    EXPECT_FLOAT_EQ(getDifferenceToColor(QColor(10, 20, 30), QColor(10, 20, 30)), 0.0f);
    EXPECT_FLOAT_EQ(getDifferenceToColor(QColor(0, 0, 0), QColor(255, 255, 255)), 3.0f);
    EXPECT_NEAR(getDifferenceToColor(QColor(255, 0, 0), QColor(0, 0, 255)), 2.0f, 1e-6);
    EXPECT_EQ(newCGColorRef(QColor::fromHsv(0, 255, 255, 128)).spec(), QColor::Rgb);
    EXPECT_EQ(newCGColorRef(QColor::fromHsv(0, 255, 255, 128)).alpha(), 128);
}

// Only data of exactly four bytes is a colour here; three or five bytes give black, whereas
// colorFromInt reads the first four of a longer array.
TEST(ColorHoravant, ChartColourOfTaskColourData)
{
    struct Case { QByteArray data; RGBA expected; };
    const Case cases[] = {
        {bytes({0x33, 0x66, 0x99, 0x00}), {0x99, 0x66, 0x33, 255}},
        {bytes({0x33, 0x66, 0x99, 0xFF}), {0x99, 0x66, 0x33, 255}},
        {bytes({0x33, 0x66, 0x99}), {0, 0, 0, 255}},
        {bytes({0x33, 0x66, 0x99, 0x00, 0x00}), {0, 0, 0, 255}},
        {QByteArray(), {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgba(ColorHoravant::colorFromInt2(c.data)), c.expected) << c.data.toHex().constData();
    const QColor c = ColorHoravant::colorFromInt2(bytes({0x33, 0x66, 0x99, 0x00}));
    // 0x99 is 153, and 153 / 255 is 0.6.
    EXPECT_FLOAT_EQ(c.redF(), 0.6f);
    EXPECT_FLOAT_EQ(c.greenF(), 0.4f);
    EXPECT_FLOAT_EQ(c.blueF(), 0.2f);
}
