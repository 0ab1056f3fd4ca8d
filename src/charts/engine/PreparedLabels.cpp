/*
 * Draws a label line from glyphs kept per text, font and vertical resolution, so that a repaint
 * needs a lookup instead of a new shaping.
 */
#include "charts/engine/PreparedLabels.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

void PreparedLabels::drawLine(QPainter& painter, QPointF baseline, const QString& text)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) {
        painter.drawText(baseline, text);
        return;
    }
    const QFont& font = painter.font();
    // A painter without a device is filed under resolution 0.
    QHash<QString, Prepared>& texts = m_texts.textsFor(font, painter.device() ? painter.device()->logicalDpiY() : 0);
    auto it = texts.find(text);
    if (it == texts.end()) {
        Prepared prepared;
        prepared.text.setText(text);
        prepared.text.setTextFormat(Qt::PlainText);
        prepared.text.prepare(QTransform(), font);
        prepared.ascent = QFontMetricsF(font, painter.device()).ascent();
        it = texts.insert(text, std::move(prepared));
        ++m_preparations;
    }
    // Without this mark the next forgetUnused() would drop a text that is still being drawn.
    m_texts.use(*it);
    // A static text is placed by its top left; its line's baseline lies the font's ascent
    // below it.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - it->ascent), it->text);
}
