// The additional-timers panel's numbers: row records and widths by what the status item
// shows, the panel's height, its place under the status item at a screen's edge, and which
// row a click on a clock hits (a click at the top of a row's clock stops that row, not the
// row above it).
#include "menubar/extras/AdditionalTimersLayout.h"
#include "platform/ScopedTextMeasurer.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using namespace AdditionalTimersLayout;

// Names at 10 points a character, times at 8.
TextAttributes attributesOfSize(int pointSize)
{
    TextAttributes a;
    QFont font;
    font.setPointSize(pointSize);
    a.charFormat.setFont(font);
    return a;
}

class AdditionalTimersLayoutTest : public ::testing::Test
{
protected:
    AdditionalTimersLayoutTest() : m_scoped(m_measurer) {}

    Sizes sizes(const QList<Entry>& entries, qint32 code, bool names)
    {
        return calculateSizes(entries, HVStatusIconDuration(code), names, attributesOfSize(20), attributesOfSize(16));
    }

private:
    FixedWidthTextMeasurer m_measurer;
    ScopedTextMeasurer m_scoped;
};

const Entry kShown{QStringLiteral("u0"), QStringLiteral("Shown by the item"), 7200};
const Entry kTen{QStringLiteral("u1"), QStringLiteral("ABCDEFGHIJ"), 3900};  // 100 wide, "1h 5m" 40
const Entry kTwo{QStringLiteral("u2"), QStringLiteral("AB"), 60};            // 20 wide, "0h 1m" 40

TEST_F(AdditionalTimersLayoutTest, RowWidthsAndOriginsByWhatTheItemShows)
{
    const struct { qint32 code; bool names; double width; double origin; const char* time; } cases[] = {
        {1, true, 100 + 40 + 32, 131, "1h 5m"},  // name and time
        {6, false, 40 + 26, 25, "1h 5m"},        // time only
        {0, true, 100 + 27, 1, ""},              // name only (no time with code 0)
        {7, true, 100 + 27, 1, ""},              // the all-task codes show no time either
        {10, false, 22, 1, ""},                  // the icon alone
    };
    for (const auto& c : cases) {
        const Sizes s = sizes({kShown, kTen}, c.code, c.names);
        ASSERT_EQ(s.rows.size(), 1) << c.code;
        EXPECT_EQ(s.rows[0].width, c.width) << c.code;
        EXPECT_EQ(s.rows[0].origin, c.origin) << c.code;
        EXPECT_EQ(s.rows[0].time, QString::fromLatin1(c.time)) << c.code;
        EXPECT_EQ(s.contentWidth, c.width + 1) << c.code;
    }
    // An empty name shows the time alone.
    const Sizes empty = sizes({kShown, Entry{QStringLiteral("u3"), QString(), 60}}, 1, true);
    EXPECT_EQ(empty.rows[0].width, 40 + 26);
    EXPECT_EQ(empty.rows[0].origin, 25);
}

TEST_F(AdditionalTimersLayoutTest, RecordsRunFromTheLastTimingToTheSecond)
{
    // A timing without a uuid gets no row but its width counts.
    const Entry noUuid{QString(), QStringLiteral("ABCDEFGHIJABCDEFG"), 0};  // 170 + 40 + 32
    const Sizes s = sizes({kShown, kTen, noUuid, kTwo}, 1, true);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0].uuid, QStringLiteral("u2"));
    EXPECT_EQ(s.rows[1].uuid, QStringLiteral("u1"));
    EXPECT_EQ(s.contentWidth, 170 + 40 + 32 + 1);
    // A name over 180 points is cut to fit 180.
    const Entry longName{QStringLiteral("u4"), QString(30, QLatin1Char('x')), 0};
    const Sizes cut = sizes({kShown, longName}, 1, true);
    ASSERT_EQ(cut.rows.size(), 1);
    EXPECT_LE(cut.rows[0].width - 40 - 32, 180);
    EXPECT_GT(cut.rows[0].width - 40 - 32, 150);
    EXPECT_TRUE(cut.rows[0].taskName.endsWith(QStringLiteral("...")) || cut.rows[0].taskName.endsWith(QChar(0x2026)))
        << cut.rows[0].taskName.toStdString();
    // Without further timings: no rows, a content width of 1.
    EXPECT_TRUE(sizes({kShown}, 1, true).rows.isEmpty());
}

TEST(AdditionalTimersGeometryTest, HeightsRowsAndClicks)
{
    EXPECT_EQ(panelHeight(2), 27);
    EXPECT_EQ(panelHeight(3), 44);
    EXPECT_EQ(panelHeight(11), 180);
    // Three timings: rows 0 (bottom) and 1 in a 44-point view.
    EXPECT_EQ(rowRect(0, 100, 44), QRectF(10, 18, 100, 16));
    EXPECT_EQ(rowRect(1, 100, 44), QRectF(10, 1, 100, 16));
    const struct { double x; double up; std::optional<int> row; } cases[] = {
        {20, 11, 0},
        {20, 25.5, 0},              // the top of row 0's clock: row 0, not the row above
        {20, 26.5, std::nullopt},   // between the rows
        {20, 27.5, 1},
        {20, 42.9, 1},
        {20, 43.5, std::nullopt},   // above the last row
        {20, 10, std::nullopt},     // at or below the first row's bottom
        {10, 15, std::nullopt},     // left of the clock cell
        {29, 15, 0},
        {29.5, 15, std::nullopt},   // right of it
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowAtPoint(QPointF(c.x, 44 - c.up), 44, 2), c.row) << c.x << ", " << c.up;
}

TEST(AdditionalTimersGeometryTest, ThePanelHangsUnderTheItemAndStaysOnTheScreen)
{
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 1280, 1024);
    PlacementInput in;
    in.panelScreen = screen;
    in.screenUnderMouse = screen;
    const struct { QRectF item; std::optional<QRectF> under; bool simple; double content; QRectF frame; } cases[] = {
        // The coloured item: 7 left of it, 3 up into it.
        {QRectF(1500, 0, 60, 22), screen, false, 100, QRectF(1493, 19, 118, 27)},
        // The simple item: 6 left, 1 below.
        {QRectF(1500, 0, 60, 22), screen, true, 100, QRectF(1494, 23, 118, 27)},
        // Near the right edge the content would overflow by 80: moved left by that.
        {QRectF(1850, 0, 60, 22), screen, false, 150, QRectF(1850 - 80 - 7, 19, 168, 27)},
        // The item on the second screen: that screen's right edge counts.
        {QRectF(3100, 0, 60, 22), right, false, 150, QRectF(3100 - 50 - 7, 19, 168, 27)},
        // No screen under the pointer: the panel's own screen.
        {QRectF(1850, 0, 60, 22), std::nullopt, false, 150, QRectF(1763, 19, 168, 27)},
        // An item above the screen's top counts as at the top.
        {QRectF(100, -40, 60, 22), screen, false, 100, QRectF(93, -3, 118, 27)},
    };
    for (const auto& c : cases) {
        in.itemFrame = c.item;
        in.screenUnderMouse = c.under;
        in.simpleDesign = c.simple;
        EXPECT_EQ(placement(in, c.content, c.content + 18, 27), c.frame) << c.item.x() << " " << c.simple;
    }
}

} // namespace
