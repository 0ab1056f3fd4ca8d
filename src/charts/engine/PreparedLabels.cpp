#include "charts/engine/PreparedLabels.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

PreparedLabels::FontTexts& PreparedLabels::textsFor(const QFont& font, int dpi)
{
    for (FontTexts& f : m_fonts)
        if (f.dpi == dpi && f.font == font)
            return f;
    m_fonts.append(FontTexts{font, dpi, {}});
    return m_fonts.last();
}

void PreparedLabels::drawLine(QPainter& painter, QPointF baseline, const QString& text)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) {
        painter.drawText(baseline, text);
        return;
    }
    const QFont& font = painter.font();
    FontTexts& f = textsFor(font, painter.device() ? painter.device()->logicalDpiY() : 0);
    auto it = f.texts.find(text);
    if (it == f.texts.end()) {
        Prepared prepared;
        prepared.text.setText(text);
        prepared.text.setTextFormat(Qt::PlainText);
        prepared.text.prepare(QTransform(), font);
        prepared.ascent = QFontMetricsF(font, painter.device()).ascent();
        it = f.texts.insert(text, std::move(prepared));
        ++m_preparations;
    }
    it->round = m_round;
    // A static text is placed by its top left; its line's baseline lies the font's ascent
    // below it.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - it->ascent), it->text);
}

void PreparedLabels::forgetUnused()
{
    for (qsizetype i = m_fonts.size() - 1; i >= 0; --i) {
        FontTexts& f = m_fonts[i];
        f.texts.removeIf([this](const QHash<QString, Prepared>::iterator it) { return it->round != m_round; });
        if (f.texts.isEmpty())
            m_fonts.removeAt(i);
    }
    ++m_round;
}

void PreparedLabels::clear()
{
    m_fonts.clear();
}

qsizetype PreparedLabels::kept() const
{
    qsizetype n = 0;
    for (const FontTexts& f : m_fonts)
        n += f.texts.size();
    return n;
}
