/*
 * Compares the shared colour manager's colours, gradient stops, selection shapes, text attributes,
 * rotation animation and fonts with fixed design values. The tests reach the manager through its
 * one shared instance or through its static font functions. Colours go through a helper that
 * compares channel by channel with a tolerance. The text attribute tests take their expected point
 * sizes from uiFont itself, so they rest on the separate 96 dpi test, which pins the conversion to
 * a plain number.
 */
#include "util/colours/HVColorManager.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// QColor keeps each channel as a 16-bit integer, so a value read back differs slightly from the
// one set and an exact comparison would fail. The tolerance still notices rounding to 8 bits:
// 0.1544 would come back as 39/255, about 0.1529, which is off by more than 1e-4.
void expectColor(const QColor& c, double r, double g, double b, double a)
{
    EXPECT_NEAR(c.redF(), r, 1e-4);
    EXPECT_NEAR(c.greenF(), g, 1e-4);
    EXPECT_NEAR(c.blueF(), b, 1e-4);
    EXPECT_NEAR(c.alphaF(), a, 1e-4);
}

TEST(HVColorManagerTest, OneInstanceEvenWhenFirstAskedFromSeveralThreads)
{
    // The vector has its full size before a thread starts, so each thread writes its own slot and
    // no lock is needed. Growing it inside the threads would be a data race.
    std::vector<const HVColorManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &HVColorManager::sharedColorManager(); });
    // Joining makes the slots written by the threads visible here. It is also required before the
    // vector goes away, since destroying a joinable std::thread ends the program.
    for (auto& t : threads)
        t.join();
    for (const HVColorManager* m : seen)
        EXPECT_EQ(m, &HVColorManager::sharedColorManager());
}

TEST(HVColorManagerTest, ColoursAndGradients)
{
    const HVColorManager& cm = HVColorManager::sharedColorManager();
    expectColor(cm.menuBarBackground(), 0.1544, 0.1691, 0.1809, 1);
    expectColor(cm.outOfFocusTint(), 0.2695, 0.2355, 0.0483, 0.15);
    expectColor(cm.lightStatusbarLine(), 0.9497, 0.9497, 0.9497, 0.18);
    EXPECT_EQ(cm.mainWindowBackgroundColor(), cm.dataSelectionTier1Color());

    const QGradientStops& popover = cm.popoverFadingLine();
    // ASSERT rather than EXPECT, because the indexing below must not run on a shorter list.
    ASSERT_EQ(popover.size(), 4);
    EXPECT_DOUBLE_EQ(popover[1].first, 0.25);
    expectColor(popover[1].second, 0.815, 0.8151, 0.8149, 1);
    expectColor(popover[3].second, 0.7792, 0.7793, 0.7791, 0);

    const QGradientStops& shadow = cm.minimalShadow();
    ASSERT_EQ(shadow.size(), 3);
    expectColor(shadow[1].second, 0.2695, 0.2356, 0.0483, 0.035);
    EXPECT_DOUBLE_EQ(cm.preferencesFadingLineDark()[2].first, 0.666);
}

TEST(HVColorManagerTest, SelectionPaths)
{
    const HVColorManager& cm = HVColorManager::sharedColorManager();
    EXPECT_EQ(cm.datePickerSelectionRoundedRectLeft().boundingRect(), QRectF(2, 10, 36, 16));
    EXPECT_EQ(cm.datePickerSelectionRoundedRectRight().boundingRect(), QRectF(-8, 10, 37, 16));
    // Rounded: a corner point is outside, the middle of the left end inside.
    const QPainterPath& single = cm.datePickerSelectionRoundedRect();
    EXPECT_FALSE(single.contains(QPointF(2.5, 10.5)));
    EXPECT_TRUE(single.contains(QPointF(2.5, 18)));
}

TEST(HVColorManagerTest, TextAttributes)
{
    const HVColorManager& cm = HVColorManager::sharedColorManager();

    const TextAttributes& note = cm.noteFontAttrs();
    EXPECT_DOUBLE_EQ(note.font().pointSizeF(), HVColorManager::uiFont(13).pointSizeF());
    expectColor(note.foregroundColor(), 0.29, 0.29, 0.29, 1);
    ASSERT_TRUE(note.paragraphStyle);
    // Equal minimum and maximum heights make every line exactly 22 high, which the block format
    // below must express as a fixed height of 22. The line spacing of 1 is not added to it.
    EXPECT_EQ(note.paragraphStyle->minimumLineHeight, 22);
    EXPECT_EQ(note.paragraphStyle->maximumLineHeight, 22);
    EXPECT_EQ(note.paragraphStyle->lineSpacing, 1);
    const QTextBlockFormat block = note.paragraphStyle->blockFormat();
    EXPECT_EQ(block.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_DOUBLE_EQ(block.lineHeight(), 22);

    EXPECT_TRUE(cm.popoverTaskFontAttrs().font().bold());
    EXPECT_FALSE(cm.statusBarFontAttrs().paragraphStyle);
    EXPECT_EQ(cm.datePickerFontAttrsDark().foregroundColor(), cm.darkText());
    EXPECT_EQ(cm.datePickerFontAttrsLight().foregroundColor(), cm.lightText());
    EXPECT_EQ(cm.regularDataDisplayTextCenterAlignedDictionary().paragraphStyle->blockFormat().alignment(),
              Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(cm.smallDataDisplayTextDictionary().font().pointSizeF(),
                     HVColorManager::uiFont(9).pointSizeF());
}

TEST(HVColorManagerTest, RoundingLabelsBlendTheSeparatorColourTowardBlack)
{
    const HVColorManager& cm = HVColorManager::sharedColorManager();
    const struct
    {
        const TextAttributes& attrs;
        double fraction;
        double size;
    } cases[] = {
        {cm.dataSelectionRoundingLightFontAttrs(), 0.2, 9},
        {cm.dataSelectionRoundingDarkFontAttrs(), 0.45, 9},
        {cm.dataSelectionRoundingLargeLightFontAttrs(), 0.2, 10},
        {cm.dataSelectionRoundingLargeDarkFontAttrs(), 0.45, 10},
    };
    for (const auto& c : cases) {
        // The fraction is the share of black in the blend. Black adds nothing to a channel, so
        // each one is simply scaled: at 0.2 the red is 0.6323 * 0.8 = 0.5058, at 0.45 it is 0.6323
        // * 0.55 = 0.3478.
        const double keep = 1.0 - c.fraction;
        expectColor(c.attrs.foregroundColor(), 0.6323 * keep, 0.6124 * keep, 0.5535 * keep, 1);
        EXPECT_EQ(c.attrs.font().weight(), QFont::Medium);
        EXPECT_DOUBLE_EQ(c.attrs.font().pointSizeF(), HVColorManager::uiFont(c.size).pointSizeF());
        EXPECT_EQ(c.attrs.paragraphStyle->alignment, Qt::AlignHCenter);
    }
}

TEST(HVColorManagerTest, RotationIsACopyForTheCaller)
{
    RotationAnimation spin = HVColorManager::sharedColorManager().rotateAnimation();
    EXPECT_EQ(spin.keyPath, "transform.rotation");
    EXPECT_FLOAT_EQ(spin.toValue, 6.2831855f);
    EXPECT_EQ(spin.repeatCount, -1);
    EXPECT_TRUE(spin.fillsForwards);
    // Changing the caller's object must not reach the manager, so the animation fetched next still
    // starts at 0.
    spin.fromValue = 1.0f;
    EXPECT_FLOAT_EQ(HVColorManager::sharedColorManager().rotateAnimation().fromValue, 0.0f);
}

TEST(HVColorManagerTest, DesignSizesArePixelsAt96Dpi)
{
    // A point is 1/72 inch, so 12 pixels at 96 dpi are 12 * 72 / 96 = 9 points.
    EXPECT_DOUBLE_EQ(HVColorManager::uiFont(12).pointSizeF(), 9.0);
}

TEST(HVColorManagerTest, BundledFontDrawsThePathSeparators)
{
    const QFont font = HVColorManager::hvFont(11);
    EXPECT_EQ(font.family(), "Symbola");
    // QFont::family() only repeats the family that was asked for, and normal text drawing borrows
    // missing glyphs from other fonts. A raw font stands for one physical font, so the character
    // checks below fail if that font itself lacks a separator.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (char32_t c : {U'\u276F', U'\u232A', U'\u203A'})
        EXPECT_TRUE(raw.supportsCharacter(c)) << std::hex << quint32(c);
}

} // namespace
