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
    m_hasDrawn = false;
}

const QFont& LaidOutTextMeasurer::drawnFont(const QFont& font) const
{
    if (!m_hasDrawn || !(m_asked == font)) {
        // As QPainter::setFont makes it.
        m_asked = font;
        m_drawn = QFont(font.resolve(m_deviceFont), m_device);
        m_hasDrawn = true;
    }
    return m_drawn;
}

double LaidOutTextMeasurer::widthOfString(const QString& text, const QFont& font) const
{
    const TextMeasurer& shared = TextMeasurer::shared();
    // A right-to-left line is not kept (LaidOutTexts::drawLine).
    if (m_device && m_direction != Qt::RightToLeft && dynamic_cast<const FontMetricsTextMeasurer*>(&shared)) {
        if (const std::optional<qreal> advance = m_texts.advance(text, drawnFont(font), m_dpi, m_direction))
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
