// The prepared glyphs of a view's labels: each text is shaped once per font (a QStaticText)
// and drawn again from its glyph run, instead of being shaped by the text engine at every
// paint. A text is prepared again only when it or its font changes.
//
// What it keeps stays bounded the way RememberingTextMeasurer's widths do: forgetUnused()
// drops the texts not drawn since its last call, so a view calling it with every new set of
// labels keeps those of at most two sets. Not thread-safe: one per view, on the thread that
// paints it.
#pragma once

#include "charts/engine/TextsByFont.h"

#include <QStaticText>

class QPainter;

class PreparedLabels
{
public:
    // Draws one line of `text` in the painter's font, its baseline at `baseline`. Painters
    // that keep glyph runs (images, widgets) draw the prepared text; others (a PDF, which
    // keeps the text as text) draw it as plain text.
    void drawLine(QPainter& painter, QPointF baseline, const QString& text);

    void forgetUnused() { m_texts.forgetUnused(); }
    void clear() { m_texts.clear(); }
    // The texts kept, and how many times a text was shaped for them (tests).
    qsizetype kept() const { return m_texts.kept(); }
    quint64 preparations() const { return m_preparations; }

private:
    struct Prepared
    {
        QStaticText text;
        double ascent = 0;
        quint32 round = 0;
    };
    // By font and resolution (the export's images have their own).
    TextsByFont<Prepared> m_texts;
    quint64 m_preparations = 0;
};
