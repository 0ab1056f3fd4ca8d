#include "charts/engine/LaidOutTexts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

LaidOutTexts::LaidOutTexts() = default;
LaidOutTexts::~LaidOutTexts() = default;

bool LaidOutTexts::keepable(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        // Line breaks, tabs and the separator of length variants are laid out by the text
        // engine's own rules.
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void LaidOutTexts::drawCentred(QPainter& painter, const QRectF& rect, const QString& text)
{
    const int flags = Qt::AlignCenter | Qt::TextDontClip;
    if (!keepable(text) || !painter.device()) {
        painter.drawText(rect, flags, text);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    // The painter's font carries its device's resolution.
    const QFont& font = painter.font();
    // The painter's direction is the text's (the application's, or none without a GUI).
    const Qt::LayoutDirection direction = painter.layoutDirection();
    QHash<QString, Laid>& texts = m_texts.textsFor(font, painter.device()->logicalDpiY(), direction);
    auto it = texts.find(text);
    if (it == texts.end()) {
        // As the text engine lays a line out for drawText: one line of unbounded width,
        // left-aligned (the centring is done when placing it), at the top.
        Laid laid;
        laid.layout = std::make_shared<QTextLayout>(text, font);
        laid.layout->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        laid.layout->setTextOption(option);
        laid.layout->beginLayout();
        QTextLine line = laid.layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        // Longer texts never break: one line holds it all.
        const bool oneLine = !laid.layout->createLine().isValid();
        laid.layout->endLayout();
        if (!oneLine) {
            painter.drawText(rect, flags, text);
            return;
        }
        // QTextLine::height() rounds up; the text engine centres the exact height.
        laid.height = line.ascent() + line.descent();
        laid.advance = line.horizontalAdvance();
        it = texts.insert(text, std::move(laid));
        ++m_layouts;
    }
    m_texts.use(*it);
    const qreal yoff = (rect.height() - it->height) / 2;
    const qreal xoff = (rect.width() - it->advance) / 2;
    it->layout->lineAt(0).draw(&painter, QPointF(rect.x() + xoff, rect.y() + yoff));
}
