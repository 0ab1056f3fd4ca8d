#include "charts/engine/LaidOutTexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <cmath>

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

const LaidOutTexts::Laid* LaidOutTexts::laidOut(const QString& text, const QFont& font, int dpi,
                                                Qt::LayoutDirection direction)
{
    if (!keepable(text))
        return nullptr;
    QHash<QString, Laid>& texts = m_texts.textsFor(font, dpi, direction);
    auto it = texts.find(text);
    if (it == texts.end()) {
        // As the text engine lays a line out for drawText: one line of unbounded width,
        // at the left whatever the text's direction (the centring is done when placing it),
        // at the top.
        Laid laid;
        laid.layout = std::make_shared<QTextLayout>(text, font);
        laid.layout->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        laid.layout->setTextOption(option);
        laid.layout->beginLayout();
        QTextLine line = laid.layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        // Longer texts never break: one line holds it all.
        const bool oneLine = !laid.layout->createLine().isValid();
        laid.layout->endLayout();
        if (!oneLine)
            return nullptr;
        // QTextLine::height() rounds up; the text engine centres the exact height.
        laid.height = line.ascent() + line.descent();
        laid.advance = line.horizontalAdvance();
        it = texts.insert(text, std::move(laid));
        ++m_layouts;
    }
    m_texts.use(*it);
    return &*it;
}

std::optional<qreal> LaidOutTexts::advance(const QString& text, const QFont& font, int dpi,
                                           Qt::LayoutDirection direction)
{
    const Laid* laid = laidOut(text, font, dpi, direction);
    if (!laid)
        return std::nullopt;
    return laid->advance;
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
    // The painter's font carries its device's resolution; the painter's direction is the
    // text's (the application's, or none without a GUI).
    const Laid* laid = laidOut(text, painter.font(), painter.device()->logicalDpiY(), painter.layoutDirection());
    if (!laid) {
        painter.drawText(rect, flags, text);
        return;
    }
    const qreal yoff = (rect.height() - laid->height) / 2;
    const qreal xoff = (rect.width() - laid->advance) / 2;
    laid->layout->lineAt(0).draw(&painter, QPointF(rect.x() + xoff, rect.y() + yoff));
}

void LaidOutTexts::drawLine(QPainter& painter, QPointF baseline, const QString& text)
{
    const QPaintEngine* engine = painter.paintEngine();
    // A right-to-left line would be aligned to the right of its unbounded width.
    if (!engine || engine->type() != QPaintEngine::Raster || !painter.device()
        || painter.layoutDirection() == Qt::RightToLeft) {
        painter.drawText(baseline, text);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    const Laid* laid = laidOut(text, painter.font(), painter.device()->logicalDpiY(), painter.layoutDirection());
    if (!laid) {
        painter.drawText(baseline, text);
        return;
    }
    const QTextLine line = laid->layout->lineAt(0);
    // QTextLine::draw puts the baseline at the top it is given, taken to a 64th of a point,
    // plus the line's ascent; drawText puts it at `baseline` itself, and at more than one
    // device pixel a point the 64th shows (a glyph a pixel higher or lower). So the line is
    // drawn from a whole point and the rest of the top goes into the painter's transform.
    const qreal top = baseline.y() - line.ascent();
    const qreal whole = std::floor(top);
    if (top == whole) {
        line.draw(&painter, QPointF(baseline.x(), top));
        return;
    }
    const QTransform world = painter.worldTransform();
    painter.translate(0, top - whole);
    line.draw(&painter, QPointF(baseline.x(), whole));
    painter.setWorldTransform(world);
}
