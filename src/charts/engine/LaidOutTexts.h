// The laid-out labels of a chart view: each text is laid out and shaped once per font,
// resolution and direction (a QTextLayout that keeps its glyphs) and drawn again from it,
// where QPainter::drawText lays the text out anew at every paint. A growth step of the bar
// or line chart paints the same x labels, value labels and figures of the value axis again
// some 30 times; shaping them was most of those paints' text cost. The pie measures its
// labels and legend through the same layouts (LaidOutTextMeasurer) and draws them from
// there, so a label is shaped once for its width and its drawing.
//
// drawCentred draws what painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text)
// draws, and drawLine what painter.drawText(baseline, text) draws, pixel for pixel: the
// same line layout, placed as the text engine places it. advance() is the width
// QFontMetricsF::horizontalAdvance gives the text. Texts the kept path does not cover
// (several lines, tabs, leading or trailing spaces) go to drawText itself.
//
// What it keeps stays bounded like RememberingTextMeasurer's widths: forgetUnused() drops
// the texts not drawn or measured since its last call. Not thread-safe: one per view, on
// the thread that paints it.
#pragma once

#include "charts/engine/TextsByFont.h"

#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;
class QRectF;

class LaidOutTexts
{
public:
    LaidOutTexts();
    ~LaidOutTexts();
    LaidOutTexts(const LaidOutTexts&) = delete;
    LaidOutTexts& operator=(const LaidOutTexts&) = delete;

    // Draws `text` centred in `rect` in the painter's font and pen, without clipping.
    void drawCentred(QPainter& painter, const QRectF& rect, const QString& text);
    // Draws one line of `text` in the painter's font and pen, its baseline at `baseline`.
    // Only painters that keep glyph runs (images, widgets) draw from the kept layout; others
    // (a PDF, which keeps the text as text) get drawText.
    void drawLine(QPainter& painter, QPointF baseline, const QString& text);
    // The advance of `text` on one line in `font`, a font made for a device of `dpi` dots
    // per inch (QFont(font, device)), in `direction`: from the text's kept layout, which
    // is laid out now when not kept and serves the drawing of the same text, font,
    // resolution and direction. None for a text the kept path does not cover.
    std::optional<qreal> advance(const QString& text, const QFont& font, int dpi, Qt::LayoutDirection direction);

    void forgetUnused() { m_texts.forgetUnused(); }
    void clear() { m_texts.clear(); }
    // The texts kept, and how many times a text was laid out for them (tests).
    qsizetype kept() const { return m_texts.kept(); }
    quint64 layouts() const { return m_layouts; }

    // Whether a text takes the kept path (tests).
    static bool keepable(const QString& text);

private:
    struct Laid
    {
        std::shared_ptr<QTextLayout> layout;
        // The line's height (not rounded up) and advance, as the text engine centres them.
        qreal height = 0;
        qreal advance = 0;
        quint32 round = 0;
    };
    // The kept layout of `text`, laid out now when not kept and marked used; none for a
    // text the kept path does not cover.
    const Laid* laidOut(const QString& text, const QFont& font, int dpi, Qt::LayoutDirection direction);

    TextsByFont<Laid> m_texts;
    quint64 m_layouts = 0;
};
