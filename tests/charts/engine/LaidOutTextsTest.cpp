// The laid-out texts draw the very pixels drawText draws centred in the same rectangle or
// at the same baseline, measure a text as the text engine does from the layout they then
// draw, lay each text out once per font, resolution and direction, follow a change of
// text, font, resolution or device pixel ratio at once, keep only the texts drawn since the
// last forgetting, and leave a PDF's text as text.
#include "ChartLayoutFixture.h"

#include "charts/engine/ChartPainter.h"
#include "charts/engine/LaidOutTextMeasurer.h"
#include "charts/engine/LaidOutTexts.h"
#include "charts/engine/LineLayout.h"
#include "charts/engine/PieLayout.h"

#include "platform/ScopedTextMeasurer.h"

#include "support/TestPaths.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <functional>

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

// A white image of `size` points for `target`, painted by `paint` with `f` in the labels' pen.
QImage painted(QSize size, const QFont& f, Target target, const std::function<void(QPainter&)>& paint)
{
    QImage image(size * target.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(target.ratio);
    image.setDotsPerMeterX(int(target.dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(target.dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(target.translation);
    painter.setFont(f);
    painter.setPen(QColor(40, 60, 200));
    paint(painter);
    painter.end();
    return image;
}

// An image of 240 × 60 points with `text` centred in `rect`, through the laid-out texts or
// by drawText.
QImage drawn(const QString& text, const QFont& f, const QRectF& rect, LaidOutTexts* laidOut, Target target = {})
{
    return painted(QSize(240, 60), f, target, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (laidOut)
            laidOut->drawCentred(painter, rect, text);
        else
            painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text);
    });
}

// The same at a baseline: drawLine, or drawText at a point.
QImage drawnAt(const QString& text, const QFont& f, QPointF baseline, LaidOutTexts* laidOut, Target target = {})
{
    return painted(QSize(300, 60), f, target, [&](QPainter& painter) {
        if (laidOut)
            laidOut->drawLine(painter, baseline, text);
        else
            painter.drawText(baseline, text);
    });
}

bool blank(const QImage& image)
{
    QImage white(image.size(), image.format());
    white.setDevicePixelRatio(image.devicePixelRatio());
    white.fill(Qt::white);
    return image == white;
}

// What `draw` paints directly, then twice from one kept layout: the same pixels each time,
// with one layout made.
void expectTheSameFromAKeptLayout(const char* what, const std::function<QImage(LaidOutTexts*)>& draw)
{
    LaidOutTexts laidOut;
    const QImage expected = draw(nullptr);
    ASSERT_FALSE(blank(expected)) << what << ": drawText drew nothing";
    EXPECT_EQ(draw(&laidOut), expected) << what;
    EXPECT_EQ(draw(&laidOut), expected) << what << ", from the kept layout";
    EXPECT_EQ(laidOut.layouts(), 1u) << what;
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
        {"a right-to-left text", QStringLiteral("כתיבה, 3h"), font(10), {3, 21, 120, 15}, {}},
        {"at two device pixels a point", QStringLiteral("Tue 17"), font(11), {30.3, 20.6, 40, 16}, {96, 2.0, {}}},
        {"at one and a half", QStringLiteral("Tue 17"), font(11), {30.3, 20.6, 40, 16}, {96, 1.5, {}}},
        {"an image at 72 dots per inch", QStringLiteral("3:45"), font(10), {8, 20, 30, 14}, {72, 1.0, {}}},
        {"a painter moved by half a pixel", QStringLiteral("Wed"), font(11), {8, 230.5, 30, 16}, {96, 1.0, {0.5, -210.25}}},
    };
    for (const auto& c : cases)
        expectTheSameFromAKeptLayout(
            c.what, [&c](LaidOutTexts* kept) { return drawn(c.text, c.font, c.rect, kept, c.target); });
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

TEST(LaidOutTexts, DrawALineWithTheSamePixelsAsDrawTextAtTheBaseline)
{
    const struct
    {
        const char* what;
        QString text;
        QFont font;
        QPointF baseline;
        Target target;
    } cases[] = {
        {"a label at whole points", QStringLiteral("Task 12, 3h 45m"), font(10), {10, 30}, {}},
        {"at fractional points", QStringLiteral("Task 12, 3h 45m"), font(10), {10.37, 29.62}, {}},
        {"the pie's own size", QStringLiteral("Mail, 12%"), font(8.25), {20.81, 31.4377}, {}},
        {"bold and larger", QStringLiteral("Writing: 12.5 h"), font(14, true), {4.5, 40.25}, {}},
        {"text that looks like markup stays text", QStringLiteral("<b>a & b</b> 10%"), font(11), {6, 30}, {}},
        {"a full path with the separator", QStringLiteral("Clients ▸ Nord — Überprüfung"), font(10), {3, 31}, {}},
        {"an image at 72 dots per inch (the export's)", QStringLiteral("Task 7, 0.25 h"), font(10), {8, 30}, {72, 1.0, {}}},
        {"a painter moved as by a scroll view", QStringLiteral("Task 7, 12%"), font(10), {8, 230.5}, {96, 1.0, {0, -200}}},
        {"a painter moved by a fraction", QStringLiteral("Task 7, 12%"), font(10), {8.2, 30.33}, {96, 1.0, {0.3, 0.45}}},
        // At more than one device pixel a point the top of a line taken to a 64th of a point
        // moves a glyph by a pixel (these baselines did, drawn from the top alone).
        {"at one and a half device pixels a point", QStringLiteral("Task 592, 32h 52m"), font(8.25, true),
         {12.1968, 29.6672}, {96, 1.5, {}}},
        {"at one and a half, another", QStringLiteral("Task 180, 20h 0m"), font(8.25, true), {14.3936, 34.3344},
         {96, 1.5, {}}},
        {"at two", QStringLiteral("Tue 17, 4h"), font(11), {30.3, 20.6}, {96, 2.0, {}}},
        {"at three", QStringLiteral("Task 488, 8h 8m"), font(8.25), {11.37, 27.913}, {96, 3.0, {0.5, 0}}},
        {"a right-to-left name", QStringLiteral("כתיבה ועריכה, 3h 5m"), font(10), {12.3, 30.2}, {}},
        {"a right-to-left name at two", QStringLiteral("مراجعة التقرير, 12%"), font(10), {12.3, 30.2}, {96, 2.0, {}}},
    };
    for (const auto& c : cases)
        expectTheSameFromAKeptLayout(
            c.what, [&c](LaidOutTexts* kept) { return drawnAt(c.text, c.font, c.baseline, kept, c.target); });
}

// Many labels at scattered baselines and scales: a line placed from its top alone misses
// some of these by a pixel.
TEST(LaidOutTexts, DrawLinesAsDrawTextAtManyBaselinesAndScales)
{
    for (const Target& target : {Target{96, 1.0, {}}, Target{96, 1.25, {}}, Target{96, 1.5, {0, -100.25}},
                                 Target{72, 2.0, {0.5, 0}}, Target{96, 3.0, {}}}) {
        LaidOutTexts laidOut;
        int differing = 0;
        for (int i = 0; i < 40; ++i) {
            const QString text = QStringLiteral("Task %1, %2h %3m").arg(i * 37).arg(i % 40).arg(i * 7 % 60);
            const QPointF baseline(10 + i * 0.1373, 25 + std::fmod(i * 0.2917, 20));
            const QFont f = font(8.25, i % 2 == 1);
            differing += drawnAt(text, f, baseline, &laidOut, target) != drawnAt(text, f, baseline, nullptr, target);
        }
        EXPECT_EQ(differing, 0) << "ratio " << target.ratio << ", " << target.dpi << " dpi";
    }
}

// A text's advance comes from the layout its drawing then uses: the width the text engine
// measures, and no second layout to draw it. Texts the kept path leaves to drawText are
// not measured here.
TEST(LaidOutTexts, MeasureATextAsTheTextEngineDoesFromTheLayoutTheyDraw)
{
    for (const int dpi : {96, 72}) {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        for (const QString& text : {QStringLiteral("Task 12, 3h 45m"), QStringLiteral("AVAWAY To fi ffi, 1h 2m"),
                                    QStringLiteral("Clients ▸ Nord — Überprüfung, 12%"), QStringLiteral("(deleted task)")}) {
            for (const QFont& f : {font(8.25), font(14, true)}) {
                LaidOutTexts laidOut;
                const QFont onImage(f, &image);
                const std::optional<qreal> advance = laidOut.advance(text, onImage, dpi, Qt::LeftToRight);
                ASSERT_TRUE(advance) << text.toStdString();
                EXPECT_EQ(*advance, QFontMetricsF(f, &image).horizontalAdvance(text)) << text.toStdString() << " " << dpi;
                EXPECT_EQ(laidOut.layouts(), 1u);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setLayoutDirection(Qt::LeftToRight);
                painter.setFont(f);
                laidOut.drawLine(painter, {5, 30}, text);
                painter.end();
                EXPECT_EQ(laidOut.layouts(), 1u) << text.toStdString() << ": drawn from the layout measured";
            }
        }
    }
    LaidOutTexts laidOut;
    for (const QString& text : {QStringLiteral("a\tb"), QStringLiteral(" 12"), QStringLiteral("12 "), QString()})
        EXPECT_FALSE(laidOut.advance(text, font(10), 96, Qt::LeftToRight)) << text.toStdString();
    EXPECT_EQ(laidOut.kept(), 0);
}

// A kept layout stands for its text, font, resolution and direction only: measuring and
// drawing in turn, each step is compared with the text engine (a layout kept for another
// font or resolution gives another width or other pixels) and counts the layouts made.
TEST(LaidOutTexts, KeepALayoutForItsTextFontResolutionAndDirectionOnly)
{
    LaidOutTexts laidOut;
    const QString a = QStringLiteral("Task 1, 2h 3m");
    const QString b = QStringLiteral("Task 1, 2h 4m");
    enum How { Measure, Draw };
    const struct
    {
        const char* what;
        How how;
        QString text;
        QFont font;
        int dpi;
        Qt::LayoutDirection direction;
        quint64 layoutsAfter;
    } steps[] = {
        {"first measured", Measure, a, font(10), 96, Qt::LeftToRight, 1},
        {"then drawn", Draw, a, font(10), 96, Qt::LeftToRight, 1},
        {"measured again", Measure, a, font(10), 96, Qt::LeftToRight, 1},
        {"another text", Measure, b, font(10), 96, Qt::LeftToRight, 2},
        {"another size", Measure, a, font(12), 96, Qt::LeftToRight, 3},
        {"drawn at that size", Draw, a, font(12), 96, Qt::LeftToRight, 3},
        {"bold", Draw, a, font(10, true), 96, Qt::LeftToRight, 4},
        {"bold measured", Measure, a, font(10, true), 96, Qt::LeftToRight, 4},
        {"another resolution", Measure, a, font(10), 72, Qt::LeftToRight, 5},
        {"drawn there", Draw, a, font(10), 72, Qt::LeftToRight, 5},
        {"another direction", Measure, a, font(10), 96, Qt::LayoutDirectionAuto, 6},
        {"back to the first", Draw, a, font(10), 96, Qt::LeftToRight, 6},
    };
    for (const auto& s : steps) {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(s.dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(s.dpi / 0.0254 + 0.5));
        if (s.how == Measure) {
            const std::optional<qreal> advance = laidOut.advance(s.text, QFont(s.font, &image), s.dpi, s.direction);
            ASSERT_TRUE(advance) << s.what;
            EXPECT_EQ(*advance, QFontMetricsF(s.font, &image).horizontalAdvance(s.text)) << s.what;
        } else {
            const auto draw = [&](LaidOutTexts* kept) {
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setLayoutDirection(s.direction);
                painter.setFont(s.font);
                painter.setPen(Qt::black);
                if (kept)
                    kept->drawLine(painter, {5.25, 30.5}, s.text);
                else
                    painter.drawText(QPointF(5.25, 30.5), s.text);
                painter.end();
                return image.copy();
            };
            EXPECT_EQ(draw(&laidOut), draw(nullptr)) << s.what;
        }
        EXPECT_EQ(laidOut.layouts(), s.layoutsAfter) << s.what;
    }
    EXPECT_EQ(laidOut.kept(), 6);
}

// A PDF keeps its text as text: nothing is laid out for it, and the text is in the page.
TEST(LaidOutTexts, LeaveAPdfsTextToTheTextEngine)
{
    LaidOutTexts laidOut;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.setFont(font(10));
        laidOut.drawLine(painter, {20, 40}, QStringLiteral("Task 1"));
    }
    EXPECT_EQ(laidOut.layouts(), 0u);
    EXPECT_EQ(laidOut.kept(), 0);
    // A font in the page's resources: text, not glyph outlines.
    EXPECT_TRUE(bytes.contains("/Font")) << bytes.left(400).toStdString();
}

// The measurer keeps layouts only for the text engine's widths on a device it was told of:
// an installed measurer (fixed widths in tests) and a measurer without a device measure
// through the shared one, as do texts the kept path leaves to drawText.
TEST(LaidOutTextMeasurer, MeasuresThroughTheSharedMeasurerUnlessItIsTheTextEngines)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QString text = QStringLiteral("Task 1, 2h 3m");
    {
        LaidOutTexts laidOut;
        LaidOutTextMeasurer measurer(laidOut);
        EXPECT_EQ(measurer.widthOfString(text, font(10)), QFontMetricsF(font(10)).horizontalAdvance(text));
        EXPECT_EQ(laidOut.kept(), 0) << "no device";
        measurer.setDevice(&image, QFont(), Qt::LeftToRight);
        EXPECT_EQ(measurer.widthOfString(text, font(10)), QFontMetricsF(font(10)).horizontalAdvance(text));
        EXPECT_EQ(laidOut.kept(), 1);
        EXPECT_EQ(measurer.widthOfString(QStringLiteral(" 12 "), font(10)),
                  QFontMetricsF(font(10)).horizontalAdvance(QStringLiteral(" 12 ")));
        EXPECT_EQ(laidOut.kept(), 1) << "outer spaces are measured by the text engine";
        EXPECT_EQ(measurer.lineHeight(font(10)), QFontMetricsF(font(10)).lineSpacing());
    }
    FixedWidthTextMeasurer fixed;
    ScopedTextMeasurer scoped(fixed);
    LaidOutTexts laidOut;
    LaidOutTextMeasurer measurer(laidOut);
    measurer.setDevice(&image, QFont(), Qt::LeftToRight);
    EXPECT_EQ(measurer.widthOfString(text, font(10)), fixed.widthOfString(text, font(10)));
    EXPECT_EQ(measurer.lineHeight(font(10)), fixed.lineHeight(font(10)));
    EXPECT_EQ(laidOut.kept(), 0);
}

// The pie measured through its kept layouts and drawn from them gives the layout and the
// image of the pie measured by the text engine and drawn with drawText, at one, one and a
// half and two device pixels a point; the paints lay nothing out that the measuring did not.
TEST(LaidOutTexts, MeasureAndPaintAPieAsTheTextEngineDoes)
{
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = true;
    legend.font = font(8.25);
    legend.textColor = Qt::darkGray;
    for (int i = 0; i < 40; ++i) {
        const QColor colour(40 + i * 4, 200 - i * 4, (i * 37) % 255);
        // Two labels with outer spaces, which drawText draws itself.
        const QString label = i == 7 ? QStringLiteral(" Task 7 ") : QStringLiteral("Task %1, %2h %3m").arg(i).arg(i % 9).arg(i * 7 % 60);
        slices.append({double(i < 4 ? 400 : 10 + i), QString::number(i),
                       (i < 4 ? QString() : QStringLiteral("$§$§")) + label, colour});
        legend.entries.append({label, colour});
    }
    const QRectF area(10, 10, 400, 600);
    const QRectF everything(0, 0, 420, 620);
    const PieLayout expectedLayout = PieLayouts::layout(slices, legend, font(8.25), Qt::darkGray, area, TextMeasurer::shared());
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        QImage image(QSize(420, 620) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        LaidOutTexts laidOut;
        LaidOutTextMeasurer measurer(laidOut);
        {
            // An image's painters start from the application's font and direction.
            QPainter painter(&image);
            measurer.setDevice(&image, QFont(), painter.layoutDirection());
        }
        const PieLayout layout = PieLayouts::layout(slices, legend, font(8.25), Qt::darkGray, area, measurer);
        ASSERT_EQ(layout.slices.size(), expectedLayout.slices.size());
        for (qsizetype i = 0; i < layout.slices.size(); ++i)
            EXPECT_EQ(layout.slices.at(i).labelRect, expectedLayout.slices.at(i).labelRect) << "label " << i;
        for (qsizetype i = 0; i < layout.legend.size(); ++i)
            EXPECT_EQ(layout.legend.at(i).text.rect, expectedLayout.legend.at(i).text.rect) << "legend item " << i;
        // One layout a text: the legend's texts are the labels without their marker, and the
        // one with outer spaces is measured by the text engine.
        const quint64 measured = laidOut.layouts();
        EXPECT_EQ(measured, 39u);
        const auto painted = [&](const PieLayout& shown, LaidOutTexts* kept) {
            image.fill(Qt::white);
            QPainter painter(&image);
            ChartPainter::paintSlices(painter, shown);
            ChartPainter::paintSliceLabels(painter, shown, everything, kept);
            ChartPainter::paintLegend(painter, shown, everything, kept);
            painter.end();
            return image.copy();
        };
        const QImage expected = painted(expectedLayout, nullptr);
        const QImage laidOutImage = painted(layout, &laidOut);
        EXPECT_EQ(laidOutImage, expected) << "ratio " << ratio;
        EXPECT_EQ(laidOut.layouts(), measured) << "ratio " << ratio << ": the paint drew from the layouts measured";
        EXPECT_EQ(painted(layout, &laidOut), expected) << "ratio " << ratio << ", again";
        EXPECT_EQ(laidOut.layouts(), measured);
        if (ratio == 1.0)
            laidOutImage.save(hvtest::artifactsDir() + QStringLiteral("/chart-engine-pie-laid-out.png"));
    }
}
