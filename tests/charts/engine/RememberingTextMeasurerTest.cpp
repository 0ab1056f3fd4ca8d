// The remembering measurer asks the shared measurer once per text and font, keeps what the
// latest labels used, and forgets everything when another measurer is installed.
#include "charts/engine/RememberingTextMeasurer.h"

#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// Puts a counting measurer behind the remembering one, so that an answer from memory shows as a
// counter that stays put. CountingMeasurer leaves the arithmetic to a fixed-width measurer and
// counts the width and line height requests that reach it. ScopedTextMeasurer installs it as the
// shared measurer for a scope; the object under test is never handed it directly and has to find
// it there.
class CountingMeasurer : public TextMeasurer
{
public:
    explicit CountingMeasurer(double factor) : m_fixed(factor) {}
    double widthOfString(const QString& text, const QFont& font) const override
    {
        ++widths;
        return m_fixed.widthOfString(text, font);
    }
    double lineHeight(const QFont& font) const override
    {
        ++heights;
        return m_fixed.lineHeight(font);
    }
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override
    {
        return m_fixed.sizeOfString(text, font, width);
    }
    // Mutable because the measuring methods are const yet must count their calls.
    mutable int widths = 0;
    mutable int heights = 0;

private:
    FixedWidthTextMeasurer m_fixed;
};

QFont pointFont(double points)
{
    QFont f;
    f.setPointSizeF(points);
    return f;
}

} // namespace

TEST(RememberingTextMeasurer, MeasuresEachTextOncePerFont)
{
    CountingMeasurer inner(0.5);
    ScopedTextMeasurer scoped(inner);
    RememberingTextMeasurer measurer;
    // The fixed width is characters × points × factor: 4 × 10 × 0.5 is 20, and at 20 points 40.
    EXPECT_DOUBLE_EQ(measurer.widthOfString(QStringLiteral("abcd"), pointFont(10)), 20.0);
    EXPECT_DOUBLE_EQ(measurer.widthOfString(QStringLiteral("abcd"), pointFont(10)), 20.0);
    EXPECT_DOUBLE_EQ(measurer.widthOfString(QStringLiteral("abcd"), pointFont(20)), 40.0);
    EXPECT_DOUBLE_EQ(measurer.lineHeight(pointFont(10)), 12.0);
    EXPECT_DOUBLE_EQ(measurer.lineHeight(pointFont(10)), 12.0);
    // Three width requests hold two distinct pairs of text and font; the repeated line height
    // reaches the inner measurer once.
    EXPECT_EQ(inner.widths, 2);
    EXPECT_EQ(inner.heights, 1);
}

TEST(RememberingTextMeasurer, KeepsOnlyTheTextsUsedSinceTheLastForgetting)
{
    CountingMeasurer inner(0.5);
    ScopedTextMeasurer scoped(inner);
    RememberingTextMeasurer measurer;
    measurer.widthOfString(QStringLiteral("old"), pointFont(10));
    measurer.widthOfString(QStringLiteral("both"), pointFont(10));
    // Ends the round in which both texts were used, so neither is dropped yet.
    measurer.forgetUnused();
    // The next labels: "both" again and a new one. "old" is still kept for one round.
    measurer.widthOfString(QStringLiteral("both"), pointFont(10));
    measurer.widthOfString(QStringLiteral("new"), pointFont(10));
    EXPECT_EQ(measurer.keptWidths(), 3);
    measurer.forgetUnused();
    // "old" went unused for a whole round and is gone; "both" and "new" remain.
    EXPECT_EQ(measurer.keptWidths(), 2);
    const int asked = inner.widths;
    measurer.widthOfString(QStringLiteral("both"), pointFont(10));
    measurer.widthOfString(QStringLiteral("new"), pointFont(10));
    EXPECT_EQ(inner.widths, asked) << "the kept widths are not measured again";
    measurer.widthOfString(QStringLiteral("old"), pointFont(10));
    EXPECT_EQ(inner.widths, asked + 1);
}

TEST(RememberingTextMeasurer, AnotherSharedMeasurerIsAskedAfresh)
{
    CountingMeasurer narrow(0.5);
    CountingMeasurer wide(1.0);
    RememberingTextMeasurer measurer;
    {
        // The scope ends before the wide measurer is installed, while the remembering measurer
        // lives on with its narrow answers.
        ScopedTextMeasurer scoped(narrow);
        EXPECT_DOUBLE_EQ(measurer.widthOfString(QStringLiteral("ab"), pointFont(10)), 10.0);
        EXPECT_DOUBLE_EQ(measurer.lineHeight(pointFont(10)), 12.0);
    }
    ScopedTextMeasurer scoped(wide);
    EXPECT_DOUBLE_EQ(measurer.widthOfString(QStringLiteral("ab"), pointFont(10)), 20.0);
    EXPECT_EQ(wide.widths, 1);
    // Changing the measurer measures nothing by itself: the height is asked for only at the next
    // call, and must not come from the narrow one's memory.
    EXPECT_EQ(wide.heights, 0);
    measurer.lineHeight(pointFont(10));
    EXPECT_EQ(wide.heights, 1);
}
