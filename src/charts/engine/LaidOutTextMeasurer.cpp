/*
 * Answers a label's width from the layout that will draw it, trying the cheapest source first:
 * advances measured beforehand, then the view's kept layouts, then the shared measurer. The first
 * two count only after setDevice has named a device, because the font a painter holds depends on
 * it. Line heights and wrapped sizes go straight to the shared measurer.
 */
#include "charts/engine/LaidOutTextMeasurer.h"

#include "charts/engine/LaidOutTexts.h"
#include "platform/FontMetricsTextMeasurer.h"

#include <QPaintDevice>

void LaidOutTextMeasurer::setDevice(const QPaintDevice* device, const QFont& deviceFont, Qt::LayoutDirection direction)
{
    m_device = device;
    m_dpi = device ? device->logicalDpiY() : 0;
    m_deviceFont = deviceFont;
    m_direction = direction;
    // The remembered font was resolved against the previous device and its font, so the next
    // request must make it anew even for an equal font.
    m_hasDrawn = false;
}

QFont LaidOutTextMeasurer::drawnFontOn(const QPaintDevice* device, const QFont& deviceFont, const QFont& font)
{
    // As QPainter::setFont makes it.
    return QFont(font.resolve(deviceFont), device);
}

const QFont& LaidOutTextMeasurer::drawnFont(const QFont& font) const
{
    // One remembered pair is enough for a run of labels in one font. The flag is needed because a
    // default-constructed m_asked may equal the first font asked for.
    if (!m_hasDrawn || !(m_asked == font)) {
        m_asked = font;
        m_drawn = drawnFontOn(m_device, m_deviceFont, font);
        m_hasDrawn = true;
    }
    return m_drawn;
}

void LaidOutTextMeasurer::setKnownAdvances(std::shared_ptr<const QHash<QString, qreal>> advances, const QFont& drawnFont,
                                           int dpi, Qt::LayoutDirection direction)
{
    m_known = std::move(advances);
    m_knownFont = drawnFont;
    m_knownDpi = dpi;
    m_knownDirection = direction;
}

QHash<QString, qreal> LaidOutTextMeasurer::advancesApart(const QStringList& texts, const QFont& drawnFont, int dpi,
                                                         Qt::LayoutDirection direction)
{
    QHash<QString, qreal> advances;
    // An empty result matches widthOfString, which looks up no known advances for this direction.
    if (direction == Qt::RightToLeft)
        return advances;
    advances.reserve(texts.size());
    // A local store shares no layouts with the view's, which belong to another thread.
    LaidOutTexts laidOut;
    for (const QString& text : texts) {
        if (advances.contains(text))
            continue;
        if (const std::optional<qreal> advance = laidOut.advance(text, drawnFont, dpi, direction))
            advances.insert(text, *advance);
    }
    return advances;
}

double LaidOutTextMeasurer::widthOfString(const QString& text, const QFont& font) const
{
    const TextMeasurer& shared = TextMeasurer::shared();
    // A right-to-left line is not kept (LaidOutTexts::drawLine).
    if (m_device && m_direction != Qt::RightToLeft && dynamic_cast<const FontMetricsTextMeasurer*>(&shared)) {
        const QFont& drawn = drawnFont(font);
        // An advance holds for one font, resolution and direction; after a change of any of them
        // the text is laid out again.
        if (m_known && m_knownDpi == m_dpi && m_knownDirection == m_direction && m_knownFont == drawn) {
            const auto known = m_known->constFind(text);
            if (known != m_known->constEnd())
                return *known;
        }
        if (const std::optional<qreal> advance = m_texts.advance(text, drawn, m_dpi, m_direction))
            return *advance;
    }
    return shared.widthOfString(text, font);
}

double LaidOutTextMeasurer::lineHeight(const QFont& font) const
{
    return TextMeasurer::shared().lineHeight(font);
}

QSizeF LaidOutTextMeasurer::sizeOfString(const QString& text, const QFont& font, double width) const
{
    return TextMeasurer::shared().sizeOfString(text, font, width);
}
