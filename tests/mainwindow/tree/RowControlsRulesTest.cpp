// The rounding indicator's look and tool tips, the name width limit, and the bar buttons'
// looks.
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"
#include "mainwindow/tree/cells/HVTaskNameLimit.h"
#include "mainwindow/tree/cells/HVTaskRoundingLook.h"

#include "platform/TextMeasurer.h"
#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Look = HVTaskRoundingLook;
const QSizeF kIndicator(24, 24);

TEST(HVTaskRoundingLook, Cases)
{
    const struct {
        const char* name;
        qint16 proper, own;
        bool descendant;
        Look::Frame frame;
        QString label;
        int chevronPoints;
        QString toolTip;
    } cases[] = {
        {"own 115: up, solid frame", 115, 115, false, Look::Frame::Solid, "15", 3, "Round up to nearest 15 minutes"},
        {"305 inherited (own −1): down, no frame", 305, -1, false, Look::Frame::None, "5", 3,
         "Round down to nearest 5 minutes\n(setting inherited from parent task)"},
        {"own 201: nearest, one minute", 201, 201, false, Look::Frame::Solid, "1", 0, "Round to nearest minute"},
        {"inherited one-minute rounding: one line", 101, -1, false, Look::Frame::None, "1", 3,
         "Round up to nearest minute"},
        {"a hidden rounding subtask: dashed frame only", 0, -1, true, Look::Frame::Dashed, "", 0,
         "Contains a subtask that uses rounding"},
    };
    for (const auto& c : cases) {
        const Look look = Look::look(c.proper, c.own, c.descendant, true, kIndicator);
        EXPECT_FALSE(look.drawsNothing) << c.name;
        EXPECT_EQ(look.frame, c.frame) << c.name;
        EXPECT_EQ(look.label, c.label) << c.name;
        EXPECT_EQ(look.chevron.size(), c.chevronPoints) << c.name;
        ASSERT_TRUE(look.toolTip.has_value()) << c.name;
        EXPECT_EQ(*look.toolTip, c.toolTip) << c.name;
    }
    // 450 is no rounding: nothing drawn and the tool tip left as it was.
    const Look none = Look::look(450, 450, false, true, kIndicator);
    EXPECT_TRUE(none.drawsNothing);
    EXPECT_FALSE(none.toolTip.has_value());
    // A collapsed column draws nothing whatever the code.
    EXPECT_TRUE(Look::look(115, 115, false, true, {5, 24}).drawsNothing);
}

TEST(HVTaskRoundingLook, GeometryAndColours)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QColor bevel = colors.bevelSeparatorOverOutOfFocusDark();
    // Up: the chevron's tip points up under the minutes; down: over them.
    const Look up = Look::look(115, 115, false, true, kIndicator);
    EXPECT_EQ(up.chevron, (QList<QPointF>{{7.5, 18.5}, {11.5, 14.5}, {15.5, 18.5}}));
    EXPECT_EQ(up.labelRect, QRectF(0, 2, 23.5, 12));
    EXPECT_EQ(up.frameRect, QRectF(1.5, 1.5, 20, 20));
    EXPECT_NEAR(up.frameColor.alphaF(), 0.8, 1e-3);
    EXPECT_EQ(up.labelAttributes.font(), colors.dataSelectionRoundingLightFontAttrs().font());
    const Look down = Look::look(305, 305, false, false, kIndicator);
    EXPECT_EQ(down.chevron, (QList<QPointF>{{7.5, 4.5}, {11.5, 8.5}, {15.5, 4.5}}));
    EXPECT_EQ(down.labelRect, QRectF(0, 8, 23, 12));
    EXPECT_NEAR(down.frameColor.alphaF(), 0.9, 1e-3);
    EXPECT_EQ(down.chevronColor, HVColorManager::blend(bevel, 0.30, QColor(0, 0, 0)));
    EXPECT_EQ(down.labelAttributes.foregroundColor(), colors.dataSelectionRoundingDarkFontAttrs().foregroundColor());
    // Nearest uses the large attributes.
    EXPECT_EQ(Look::look(215, 215, false, true, kIndicator).labelAttributes.font(),
              colors.dataSelectionRoundingLargeLightFontAttrs().font());
    EXPECT_EQ(Look::look(0, -1, true, false, kIndicator).frameColor, HVColorManager::blend(bevel, 0.1, QColor(0, 0, 0)));
}

class NameLimitTest : public ::testing::Test
{
protected:
    NameLimitTest() : scoped(measurer) {}
    // 4.875 points per UTF-16 unit at the measuring size: 106 units fit (516.75), 107 do not.
    FixedWidthTextMeasurer measurer;
    ScopedTextMeasurer scoped;
    using Verdict = HVTaskNameLimit::Verdict;
};

TEST_F(NameLimitTest, TypedCharacters)
{
    EXPECT_DOUBLE_EQ(HVTaskNameLimit::widthOf(QString(106, QLatin1Char('a'))), 516.75);
    const QString full(106, QLatin1Char('a'));
    // One more fits no more: refused.
    EXPECT_EQ(HVTaskNameLimit::shouldChangeText(full, full + QLatin1Char('b'), QStringLiteral("b")).verdict,
              Verdict::Refuse);
    EXPECT_EQ(HVTaskNameLimit::shouldChangeText(QString(105, 'a'), full, QStringLiteral("a")).verdict, Verdict::Allow);
    // A name already too wide may lose characters, and may not gain any.
    const QString over(110, QLatin1Char('a'));
    EXPECT_EQ(HVTaskNameLimit::shouldChangeText(over, over.left(109), QString()).verdict, Verdict::Allow);
    // An emoji from an input method is one typed character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(HVTaskNameLimit::shouldChangeText(full, full + emoji, emoji).verdict, Verdict::Refuse);
}

TEST_F(NameLimitTest, PastesAreCutToFit)
{
    const QString start(100, QLatin1Char('a'));
    const QString paste(20, QLatin1Char('x'));
    const auto decision = HVTaskNameLimit::shouldChangeText(start, start + paste, paste);
    EXPECT_EQ(decision.verdict, Verdict::Replace);
    EXPECT_EQ(decision.replacement, start + QString(6, QLatin1Char('x')));

    // A paste into the middle is cut from the end of the changed text.
    const auto middle = HVTaskNameLimit::shouldChangeText(start, QStringLiteral("aa") + paste + start.mid(2), paste);
    EXPECT_EQ(middle.replacement, (QStringLiteral("aa") + paste + start.mid(2)).left(106));

    // Never below 4 characters, however wide they are.
    FixedWidthTextMeasurer wideMeasurer(60);
    ScopedTextMeasurer wide(wideMeasurer);
    EXPECT_EQ(HVTaskNameLimit::cutToFit(QStringLiteral("abcdefgh")), QStringLiteral("abcd"));
}

TEST_F(NameLimitTest, EmojiPasteIsCutBetweenCharacters)
{
    // 101 units then emoji of 2 units each: a cut by units would stop at 106 units, inside
    // the third emoji's surrogate pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString start(101, QLatin1Char('a'));
    const QString paste = emoji.repeated(5);
    const auto decision = HVTaskNameLimit::shouldChangeText(start, start + paste, paste);
    ASSERT_EQ(decision.verdict, Verdict::Replace);
    EXPECT_EQ(decision.replacement, start + emoji + emoji);
    EXPECT_FALSE(decision.replacement.back().isHighSurrogate());

    // A family emoji (one character of several code points) goes whole.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    EXPECT_EQ(HVTaskNameLimit::withoutLastCharacter(QStringLiteral("ab") + family), QStringLiteral("ab"));
    EXPECT_EQ(HVTaskNameLimit::characterCount(QStringLiteral("ab") + family), 3);
}

TEST(HVTaskNameLimit, DifferenceOfTwoTexts)
{
    const auto typed = HVTaskNameLimit::difference(QStringLiteral("Task"), QStringLiteral("Tasks"));
    EXPECT_EQ(typed.start, 4);
    EXPECT_EQ(typed.removedLength, 0);
    EXPECT_EQ(typed.replacement, QStringLiteral("s"));
    const auto replaced = HVTaskNameLimit::difference(QStringLiteral("Old name"), QStringLiteral("Old game"));
    EXPECT_EQ(replaced.start, 4);
    EXPECT_EQ(replaced.removedLength, 1);
    EXPECT_EQ(replaced.replacement, QStringLiteral("g"));
    EXPECT_EQ(HVTaskNameLimit::difference(QStringLiteral("aa"), QStringLiteral("aaa")).replacement, QStringLiteral("a"));
}

TEST(HVStatusbarLooks, PressedSegmentsOfTheShowTasksGroup)
{
    auto strips = [](qint64 mode) {
        QList<double> xs;
        for (const DrawingPrimitive& piece :
             HVStatusbarLooks::containerPieces(HVStatusbarLooks::kShowTasksIdentifier, mode, 22, true)) {
            const QRectF rect = piece.rect.constant();
            xs.append(rect.width() == 1 ? rect.x() : -rect.width());
        }
        return xs;
    };
    // Negative entries are the fill's width.
    EXPECT_EQ(strips(1), (QList<double>{0, 1, 2, -32, 35, 36, 37}));
    EXPECT_EQ(strips(2), (QList<double>{37, 38, 39, -32, 72, 73, 74}));
    EXPECT_EQ(strips(3), (QList<double>{0, 1, 2, -69, 37, 72, 73, 74}));
    EXPECT_TRUE(strips(0).isEmpty());
    // Merged segments have one medium line between them.
    const auto both = HVStatusbarLooks::containerPieces(HVStatusbarLooks::kShowTasksIdentifier, 3, 22, true);
    EXPECT_EQ(QGradientStops(both[4].stops.begin(), both[4].stops.end()),
              HVStatusbarLooks::gradientStops(HVStatusbarLooks::Line::Medium, true));
    // The compact-timings group presses its one segment while the flag is on.
    EXPECT_EQ(HVStatusbarLooks::containerPieces(HVStatusbarLooks::kCompactTimingsIdentifier, 1, 22, true).size(), 7);
    EXPECT_TRUE(HVStatusbarLooks::containerPieces(HVStatusbarLooks::kCompactTimingsIdentifier, 0, 22, true).isEmpty());
    EXPECT_TRUE(HVStatusbarLooks::containerPieces(QStringLiteral("other"), 3, 22, true).isEmpty());
    // Inactive gradients are fainter.
    EXPECT_LT(HVStatusbarLooks::gradientStops(HVStatusbarLooks::Line::Dark, false)[1].second.alphaF(),
              HVStatusbarLooks::gradientStops(HVStatusbarLooks::Line::Dark, true)[1].second.alphaF());
}

TEST(HVStatusbarLooks, Chevrons)
{
    using P = QList<QPointF>;
    EXPECT_EQ(HVStatusbarLooks::chevron(QStringLiteral("MinimizeButton"), false), (P{{14.5, 17.5}, {9.5, 12}, {14.5, 6.5}}));
    EXPECT_EQ(HVStatusbarLooks::chevron(QStringLiteral("MaximizeButton"), true), (P{{9.5, 6.5}, {14.5, 12}, {9.5, 17.5}}));
    // "ShowButton" turns over with the button's state (mirrored across y = 13).
    const P on = HVStatusbarLooks::chevron(QStringLiteral("ShowButton"), true);
    const P off = HVStatusbarLooks::chevron(QStringLiteral("ShowButton"), false);
    ASSERT_EQ(on.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(on[i].y() + off[2 - i].y(), 26);
    EXPECT_TRUE(HVStatusbarLooks::chevron(QStringLiteral("HVExport"), false).isEmpty());
    EXPECT_TRUE(HVStatusbarLooks::chevron(QStringLiteral("Other"), false).isEmpty());
    EXPECT_TRUE(HVStatusbarLooks::usesImage(QStringLiteral("HVExport")));
    EXPECT_FALSE(HVStatusbarLooks::usesImage(QStringLiteral("ShowButton")));
    EXPECT_EQ(HVStatusbarLooks::chevronColor(true), QColor::fromRgbF(0, 0, 0));
}

} // namespace
