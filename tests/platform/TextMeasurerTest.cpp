/*
 * Checks text measuring in two forms. The fixed-width measurer computes sizes from the font size
 * and the number of UTF-16 units, so its results can be stated exactly, wrapping included. The
 * font metrics one depends on the fonts installed, so it is tested through relations and
 * tolerances. The last test swaps one for the other as the shared measurer within a scope.
 */
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "platform/FontMetricsTextMeasurer.h"
#include "platform/TextMeasurer.h"
#include "platform/ScopedTextMeasurer.h"

#include <QFont>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {
QFont pointFont(double size)
{
    QFont f;
    f.setPointSizeF(size);
    return f;
}
} // namespace

TEST(FixedWidthTextMeasurer, WidthsCountUtf16UnitsAndScaleWithTheFont)
{
    FixedWidthTextMeasurer m;
    QFont pixels;
    // A font sized in pixels reports -1 as its point size, so the measurer has to use the pixel
    // size here: 2 units at half of 20 make 20.
    pixels.setPixelSize(20);
    EXPECT_DOUBLE_EQ(m.widthOfString("abc", pointFont(10)), 15.0);
    EXPECT_DOUBLE_EQ(m.widthOfString(QString::fromUtf8("❯"), pointFont(10)), 5.0);
    EXPECT_DOUBLE_EQ(m.widthOfString(QString::fromUtf8("😀"), pointFont(10)), 10.0) << "a surrogate pair is two units";
    EXPECT_DOUBLE_EQ(m.widthOfString("", pointFont(10)), 0.0);
    EXPECT_DOUBLE_EQ(m.widthOfString("ab", pixels), 20.0);
    EXPECT_DOUBLE_EQ(m.lineHeight(pointFont(10)), 12.0);
    // The first factor is the width per unit of font size: 2 * 1.0 * 10 = 20.
    EXPECT_DOUBLE_EQ(FixedWidthTextMeasurer(1.0, 2.0).widthOfString("ab", pointFont(10)), 20.0);
}

TEST(FixedWidthTextMeasurer, WrapsGreedilyAtSpacesAndCutsLongWords)
{
    FixedWidthTextMeasurer m; // 10 pt: 5 per unit, 12 per line
    // A size of width 0 means no limit. The expected width is that of the widest line, and the
    // height is 12 times the number of lines.
    struct Case { const char* text; double width; QSizeF size; };
    const Case cases[] = {
        {"", 50, {0, 0}},
        {"0123456789", 50, {50, 12}},             // exactly fits
        {"hello world", 50, {25, 24}},            // "hello" / "world"
        {"hello     world", 50, {25, 24}},        // the spaces at the break go
        {"abcdefghijklmno", 50, {50, 24}},        // a word wider than the line is cut
        {"hi abcdefghijklmno", 50, {50, 36}},     // "hi" / "abcdefghij" / "klmno"
        {"a\n\nb", 50, {5, 36}},                  // newlines end lines, empty ones count
        {"hello world", 0, {55, 12}},             // no width: no wrapping
        {"hello world", 1000, {55, 12}},
        {"abc", 2, {5, 36}},                      // narrower than one unit: one per line
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.sizeOfString(c.text, pointFont(10), c.width), c.size) << c.text << " in " << c.width;
}

TEST(FontMetricsTextMeasurer, MeasuresWithTheMachinesFonts)
{
    FontMetricsTextMeasurer m;
    const QFont font = pointFont(12);
    const double line = m.lineHeight(font);
    // Stops the test here if it fails, because the height checks below are multiples of this
    // value.
    ASSERT_GT(line, 0.0);
    EXPECT_DOUBLE_EQ(m.widthOfString("", font), 0.0);
    EXPECT_GT(m.widthOfString("WWWW", font), m.widthOfString("WW", font));
    EXPECT_EQ(m.sizeOfString("", font, 100), QSizeF(0, 0));

    const QString text = "several words that will wrap";
    const QSizeF oneLine = m.sizeOfString(text, font, 0);
    // The tolerance leaves room for rounding between the two ways of measuring.
    EXPECT_NEAR(oneLine.width(), m.widthOfString(text, font), 1.0);
    EXPECT_NEAR(oneLine.height(), line, 1.0);

    // Two lines of this width hold only 2 / 2.5 = 80% of the text, and the space dropped at a
    // break does not make up the rest. At least three lines are needed.
    const double narrow = oneLine.width() / 2.5;
    const QSizeF wrapped = m.sizeOfString(text, font, narrow);
    EXPECT_LE(wrapped.width(), narrow + 0.5);
    EXPECT_GE(wrapped.height(), 3 * line - 1.0);
    EXPECT_NEAR(m.sizeOfString("a\nb", font, 0).height(), 2 * line, 1.0);
}

TEST(TextMeasurer, SharedIsTheFontMetricsOneUnlessAScopeReplacesIt)
{
    EXPECT_NE(dynamic_cast<FontMetricsTextMeasurer*>(&TextMeasurer::shared()), nullptr);
    FixedWidthTextMeasurer fixed;
    {
        ScopedTextMeasurer scope(fixed);
        EXPECT_EQ(&TextMeasurer::shared(), &fixed);
    }
    // Compares the type, not the address, so it shows only which kind of measurer is back.
    EXPECT_NE(dynamic_cast<FontMetricsTextMeasurer*>(&TextMeasurer::shared()), nullptr);
}
