// The laid-out texts draw the very pixels drawText draws centred in the same rectangle, lay
// each text out once per font and resolution, follow a change of text, font, resolution or
// device pixel ratio at once, and keep only the texts drawn since the last forgetting.
#include "ChartLayoutFixture.h"

#include "charts/engine/ChartPainter.h"
#include "charts/engine/LaidOutTexts.h"
#include "charts/engine/LineLayout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QFont font(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

struct Target
{
    int dpi = 96;
    qreal ratio = 1.0;
    QPointF translation;
};

// An image of 240 × 60 points with `text` centred in `rect`, through the laid-out texts or
// by drawText.
QImage drawn(const QString& text, const QFont& f, const QRectF& rect, LaidOutTexts* laidOut, Target target = {})
{
    QImage image(QSize(240, 60) * target.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(target.ratio);
    image.setDotsPerMeterX(int(target.dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(target.dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.translation);
    painter.setFont(f);
    painter.setPen(QColor(40, 60, 200));
    if (laidOut)
        laidOut->drawCentred(painter, rect, text);
    else
        painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text);
    painter.end();
    return image;
}

bool blank(const QImage& image)
{
    QImage white(image.size(), image.format());
    white.setDevicePixelRatio(image.devicePixelRatio());
    white.fill(Qt::white);
    return image == white;
}

}  // namespace

TEST(LaidOutTexts, DrawTheSamePixelsAsDrawTextCentredInTheRect)
{
    const struct
    {
        const char* what;
        QString text;
        QFont font;
        QRectF rect;
        Target target;
    } cases[] = {
        {"a figure of the value axis", QStringLiteral("12"), font(11), {20, 20, 14, 16}, {}},
        {"at fractional points", QStringLiteral("Mon"), font(11), {30.37, 19.62, 23.4, 15.3}, {}},
        {"a rect narrower than its text", QStringLiteral("December, 2026"), font(9), {50.5, 12.25, 20, 11}, {}},
        {"a rect wider and taller than its text", QStringLiteral("1h 30m"), font(11), {10, 5, 150, 40.5}, {}},
        {"bold and larger", QStringLiteral("Writing: 12.5 h"), font(14, true), {4.5, 10.25, 140, 30}, {}},
        {"text that looks like markup or a mnemonic stays text", QStringLiteral("<b>a & b</b>"), font(11),
         {6, 20, 90, 16}, {}},
        {"other scripts and symbols", QStringLiteral("Clients ▸ Nord — Überprüfung"), font(10), {3, 21, 200, 15}, {}},
        {"at two device pixels a point", QStringLiteral("Tue 17"), font(11), {30.3, 20.6, 40, 16}, {96, 2.0, {}}},
        {"at one and a half", QStringLiteral("Tue 17"), font(11), {30.3, 20.6, 40, 16}, {96, 1.5, {}}},
        {"an image at 72 dots per inch", QStringLiteral("3:45"), font(10), {8, 20, 30, 14}, {72, 1.0, {}}},
        {"a painter moved by half a pixel", QStringLiteral("Wed"), font(11), {8, 230.5, 30, 16}, {96, 1.0, {0.5, -210.25}}},
    };
    for (const auto& c : cases) {
        LaidOutTexts laidOut;
        const QImage expected = drawn(c.text, c.font, c.rect, nullptr, c.target);
        ASSERT_FALSE(blank(expected)) << c.what << ": drawText drew nothing";
        EXPECT_EQ(drawn(c.text, c.font, c.rect, &laidOut, c.target), expected) << c.what;
        EXPECT_EQ(drawn(c.text, c.font, c.rect, &laidOut, c.target), expected) << c.what << ", from the kept layout";
        EXPECT_EQ(laidOut.layouts(), 1u) << c.what;
    }
}

// Texts the kept path leaves to drawText are drawn by it (the same pixels) and kept not.
TEST(LaidOutTexts, LeaveLinesTabsAndOuterSpacesToDrawText)
{
    for (const QString& text : {QStringLiteral("Mon\nDecember"), QStringLiteral("a\tb"), QStringLiteral(" 12"),
                                QStringLiteral("12 "), QStringLiteral("a\rb")}) {
        LaidOutTexts laidOut;
        EXPECT_FALSE(LaidOutTexts::keepable(text)) << text.toStdString();
        const QRectF rect(20, 10, 80, 30);
        EXPECT_EQ(drawn(text, font(11), rect, &laidOut), drawn(text, font(11), rect, nullptr)) << text.toStdString();
        EXPECT_EQ(laidOut.kept(), 0) << text.toStdString();
    }
    LaidOutTexts laidOut;
    EXPECT_TRUE(blank(drawn(QString(), font(11), {20, 10, 80, 30}, &laidOut)));
}

// A kept layout never stands in for another text, font or resolution; a change of the
// device pixel ratio draws the kept layout at the new ratio. Each step is compared with
// drawText: a stale layout fails it.
TEST(LaidOutTexts, FollowAChangeOfTextFontResolutionOrPixelRatio)
{
    LaidOutTexts laidOut;
    const QString a = QStringLiteral("Mon 12");
    const QString b = QStringLiteral("Mon 13");
    const QRectF rect(20.25, 20.5, 42, 16);
    const struct
    {
        const char* what;
        QString text;
        QFont font;
        Target target;
        quint64 layoutsAfter;
    } steps[] = {
        {"first drawing", a, font(11), {}, 1},
        {"the same again", a, font(11), {}, 1},
        {"another text", b, font(11), {}, 2},
        {"the first text again", a, font(11), {}, 2},
        {"another size", a, font(12), {}, 3},
        {"bold", a, font(11, true), {}, 4},
        {"another resolution", a, font(11), {72, 1.0, {}}, 5},
        {"two device pixels a point", a, font(11), {96, 2.0, {}}, 5},
        {"back to one", a, font(11), {}, 5},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(drawn(s.text, s.font, rect, &laidOut, s.target), drawn(s.text, s.font, rect, nullptr, s.target))
            << s.what;
        EXPECT_EQ(laidOut.layouts(), s.layoutsAfter) << s.what;
    }
    EXPECT_EQ(laidOut.kept(), 5);
}

TEST(LaidOutTexts, KeepOnlyTheTextsDrawnSinceTheLastForgetting)
{
    LaidOutTexts laidOut;
    const auto draw = [&](const QStringList& texts) {
        for (const QString& t : texts)
            drawn(t, font(10), {5, 20, 40, 15}, &laidOut);
    };
    draw({"a", "b", "c"});
    laidOut.forgetUnused();
    EXPECT_EQ(laidOut.kept(), 3);  // drawn in the round just ended
    draw({"b", "d"});
    laidOut.forgetUnused();
    EXPECT_EQ(laidOut.kept(), 2);  // b and d
    const quint64 before = laidOut.layouts();
    draw({"b", "d"});
    EXPECT_EQ(laidOut.layouts(), before);
    draw({"a"});
    EXPECT_EQ(laidOut.layouts(), before + 1);
    laidOut.clear();
    EXPECT_EQ(laidOut.kept(), 0);
}

// The XY charts' axes, x labels (one of two lines), figures and value labels painted from
// kept layouts give the image painted without, at a value axis topped anew as in a growth.
TEST(LaidOutTexts, PaintBarsAndLinesAsDrawTextDoes)
{
    ChartLayoutFixture f;
    f.xAxis.formatter = [](double x) {
        return x == 2 ? QStringLiteral("Wed 3\nDecember, 2026") : QStringLiteral("Mon %1").arg(x + 1);
    };
    f.valueAxis.labelsShown = true;
    f.valueAxis.labelCount = 4;
    f.valueAxis.formatter = [](double v) { return QString::number(v / 10.0); };
    f.data.valueFormatter = [](double v) { return QStringLiteral("%1h").arg(v); };
    LineSeries line;
    line.points = {{0, 20}, {1, 35}, {2, 50}};
    line.valueFormatter = [](double v) { return QStringLiteral("%1m").arg(v); };
    line.valueFont = font(9);
    LaidOutTexts laidOut;
    for (const double top : {400.0, 180.0, 100.0}) {
        f.valueAxis.maximum = top;
        const BarLayout bars = f.layout();
        const LineLayout lines = LineLayouts::layout(line, f.xAxis, f.valueAxis, f.viewport, f.measurer);
        ASSERT_FALSE(bars.axes.yLabels.isEmpty());
        ASSERT_FALSE(lines.valueLabels.isEmpty());
        for (const qreal ratio : {1.0, 2.0}) {
            const auto painted = [&](LaidOutTexts* kept) {
                QImage image(QSize(380, 260) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::white);
                QPainter painter(&image);
                ChartPainter::paint(painter, bars, std::nullopt, kept);
                ChartPainter::paint(painter, lines, std::nullopt, kept);
                painter.end();
                return image;
            };
            EXPECT_EQ(painted(&laidOut), painted(nullptr)) << "top " << top << ", ratio " << ratio;
        }
    }
    EXPECT_GT(laidOut.layouts(), 0u);
}
