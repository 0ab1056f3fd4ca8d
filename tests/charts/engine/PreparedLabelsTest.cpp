// The prepared labels draw the very pixels the text engine draws at the same baseline, shape
// each text once per font and resolution, keep only the texts drawn since the last
// forgetting, and leave a PDF's text as text.
#include "charts/engine/ChartPainter.h"
#include "charts/engine/PreparedLabels.h"

#include "platform/TextMeasurer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// Paints the same text twice, through the prepared labels and through QPainter's own text drawing,
// and compares the whole images for equality. The helpers build a font and a small white image
// holding one line; a null cache selects the text engine. The counters preparations() and kept()
// then tell when a text was shaped and when it was dropped. Every drawing opens a new image and
// painter, so the PreparedLabels object a test holds is what carries glyphs from one drawing to
// the next.
QFont font(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// An image of 300 × 60 with `text` drawn at `baseline`, through the prepared labels or not.
QImage drawn(const QString& text, const QFont& f, QPointF baseline, PreparedLabels* prepared, int dpi = 96,
             QPointF translation = {})
{
    QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
    // QImage stores its resolution in whole dots per metre, so dots per inch are divided by 0.0254
    // and rounded: 96 gives 3779.5, stored as 3780, and 72 gives 2835. This has to come before the
    // painter opens, because a font's point size becomes pixels through it.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the origin before drawing: the scroll view case puts its baseline at 230.5 and moves
    // by −200, so the text lands at 30.5, inside the 60 rows.
    painter.translate(translation);
    painter.setFont(f);
    painter.setPen(QColor(40, 60, 200));
    if (prepared)
        prepared->drawLine(painter, baseline, text);
    else
        painter.drawText(baseline, text);
    painter.end();
    return image;
}

}  // namespace

TEST(PreparedLabels, DrawTheSamePixelsAsTheTextEngine)
{
    const struct
    {
        const char* what;
        QString text;
        QFont font;
        QPointF baseline;
        int dpi;
        QPointF translation;
    } cases[] = {
        {"a label at whole points", QStringLiteral("Task 12, 3h 45m"), font(10), {10, 30}, 96, {}},
        {"at fractional points", QStringLiteral("Task 12, 3h 45m"), font(10), {10.37, 29.62}, 96, {}},
        {"bold and larger", QStringLiteral("Writing: 12.5 h"), font(14, true), {4.5, 40.25}, 96, {}},
        {"text that looks like markup stays text", QStringLiteral("<b>a & b</b> 10%"), font(11), {6, 30}, 96, {}},
        {"a full path with the separator", QStringLiteral("Clients ▸ North ▸ Review"), font(10), {3, 31}, 96, {}},
        {"an image at 72 dots per inch (the export's)", QStringLiteral("Task 7, 0.25 h"), font(10), {8, 30}, 72, {}},
        {"a painter moved as by a scroll view", QStringLiteral("Task 7, 12%"), font(10), {8, 230.5}, 96, {0, -200}},
    };
    for (const auto& c : cases) {
        // A new cache for each case, so the count of one below belongs to this case alone.
        PreparedLabels prepared;
        const QImage expected = drawn(c.text, c.font, c.baseline, nullptr, c.dpi, c.translation);
        // Guards the comparison: a baseline outside the image would leave both drawings blank, and
        // blank images are equal whatever the labels do.
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::white);
        ASSERT_NE(expected, blank) << c.what << ": the text engine drew nothing";
        EXPECT_EQ(drawn(c.text, c.font, c.baseline, &prepared, c.dpi, c.translation), expected) << c.what;
        // Drawn again from the glyphs kept.
        EXPECT_EQ(drawn(c.text, c.font, c.baseline, &prepared, c.dpi, c.translation), expected) << c.what << ", again";
        EXPECT_EQ(prepared.preparations(), 1u) << c.what;
    }
}

TEST(PreparedLabels, ShapeATextAgainOnlyWhenItsTextFontOrResolutionChanges)
{
    PreparedLabels prepared;
    const QString a = QStringLiteral("Task 1, 2h 3m");
    const QString b = QStringLiteral("Task 1, 2h 4m");
    const struct
    {
        const char* what;
        QString text;
        QFont font;
        int dpi;
        // The running total after the step, not the step's own share; a total equal to the row
        // above means the glyphs were reused.
        quint64 preparationsAfter;
    } steps[] = {
        {"first drawing", a, font(10), 96, 1},
        {"the same again", a, font(10), 96, 1},
        {"another text", b, font(10), 96, 2},
        {"the first text again", a, font(10), 96, 2},
        {"another size", a, font(12), 96, 3},
        {"bold", a, font(10, true), 96, 4},
        {"another resolution", a, font(10), 72, 5},
        {"back to the first", a, font(10), 96, 5},
    };
    for (const auto& s : steps) {
        drawn(s.text, s.font, {5, 30}, &prepared, s.dpi);
        EXPECT_EQ(prepared.preparations(), s.preparationsAfter) << s.what;
    }
    // Eight drawings but five distinct keys: the first text at 10 points, at 12, in bold and at 72
    // dots per inch, plus the second text.
    EXPECT_EQ(prepared.kept(), 5);
}

TEST(PreparedLabels, KeepOnlyTheTextsDrawnSinceTheLastForgetting)
{
    PreparedLabels prepared;
    const auto draw = [&](const QStringList& texts) {
        for (const QString& t : texts)
            drawn(t, font(10), {5, 30}, &prepared);
    };
    draw({"a", "b", "c"});
    // Ends a round. All three texts were drawn in it and stay; the next call drops "a" and "c",
    // which the second round did not draw.
    prepared.forgetUnused();
    EXPECT_EQ(prepared.kept(), 3);  // drawn in the round just ended
    draw({"b", "d"});
    prepared.forgetUnused();
    EXPECT_EQ(prepared.kept(), 2);  // b and d
    // The count is compared with its value here: "b" and "d" must add nothing, while "a", dropped
    // above, must be shaped once more.
    const quint64 before = prepared.preparations();
    draw({"b", "d"});
    EXPECT_EQ(prepared.preparations(), before);
    draw({"a"});
    EXPECT_EQ(prepared.preparations(), before + 1);
    prepared.clear();
    EXPECT_EQ(prepared.kept(), 0);
}

// A PDF keeps its text as text: nothing is prepared for it, and the text is in the page.
TEST(PreparedLabels, LeaveAPdfsTextToTheTextEngine)
{
    PreparedLabels prepared;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first, then the writer, and only then
        // is the document complete in the byte array examined below.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.setFont(font(10));
        prepared.drawLine(painter, {20, 40}, QStringLiteral("Task 1"));
    }
    EXPECT_EQ(prepared.preparations(), 0u);
    EXPECT_EQ(prepared.kept(), 0);
    // A font in the page's resources: text, not glyph outlines.
    EXPECT_TRUE(bytes.contains("/Font")) << bytes.left(400).toStdString();
}

// The pie's labels and legend drawn from prepared glyphs give the image drawn without.
TEST(PreparedLabels, PaintAPieAsTheTextEngineDoes)
{
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = true;
    for (int i = 0; i < 40; ++i) {
        // At the last index, 39, red is 196 and green 44, so the channels stay within 0 to 255.
        const QColor colour(40 + i * 4, 200 - i * 4, (i * 37) % 255);
        const QString label = QStringLiteral("Task %1, %2h %3m").arg(i).arg(i % 9).arg(i * 7 % 60);
        // The first four slices weigh 400 and the others 14 to 49, which gives the pie both wide
        // and narrow slices to label.
        slices.append({double(i < 4 ? 400 : 10 + i), QString::number(i),
                       (i < 4 ? QString() : QStringLiteral("$§$§")) + label, colour});
        legend.entries.append({label, colour});
    }
    // Laid out once and shared by all paintings, so a difference between the images can only come
    // from how they are painted.
    const PieLayout layout =
        PieLayouts::layout(slices, legend, font(10), Qt::darkGray, QRectF(10, 10, 400, 600), TextMeasurer::shared());
    const QRectF everything(0, 0, 420, 620);
    PreparedLabels prepared;
    const auto painted = [&](PreparedLabels* p) {
        QImage image(420, 620, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        ChartPainter::paintSlices(painter, layout);
        ChartPainter::paintSliceLabels(painter, layout, everything, p);
        ChartPainter::paintLegend(painter, layout, everything, p);
        painter.end();
        return image;
    };
    const QImage expected = painted(nullptr);
    EXPECT_EQ(painted(&prepared), expected);
    const quint64 shaped = prepared.preparations();
    // Without this, a painter that ignored the prepared labels would pass the image comparisons
    // too.
    EXPECT_GT(shaped, 0u);
    EXPECT_EQ(painted(&prepared), expected);
    EXPECT_EQ(prepared.preparations(), shaped) << "the second paint shapes nothing again";
}
