// The laid-out labels of an XY chart view: each text is laid out and shaped once per font,
// resolution and direction (a QTextLayout that keeps its glyphs) and drawn again from it,
// where QPainter::drawText in a rectangle lays the text out anew at every paint. A growth
// step of the bar or line chart paints the same x labels, value labels and figures of the
// value axis again some 30 times; shaping them was most of those paints' text cost.
//
// drawCentred draws what painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text)
// draws, pixel for pixel: the same line layout, placed as the text engine places it.
// Texts the kept path does not cover (several lines, tabs, leading or trailing spaces) go
// to drawText itself.
//
// What it keeps stays bounded like RememberingTextMeasurer's widths: forgetUnused() drops
// the texts not drawn since its last call. Not thread-safe: one per view, on the thread
// that paints it.
#pragma once

#include "charts/engine/TextsByFont.h"

#include <QString>
#include <QTextLayout>

#include <memory>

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
    TextsByFont<Laid> m_texts;
    quint64 m_layouts = 0;
};
