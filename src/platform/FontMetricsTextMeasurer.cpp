/*
 * Measures text with Qt's font classes: single-line figures come straight from QFontMetricsF,
 * while sizeOfString lays the text out line by line and adds up the heights. The shared measurer
 * is this one unless setShared installed another.
 */
#include "platform/FontMetricsTextMeasurer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <atomic>

namespace {
std::atomic<TextMeasurer*> g_shared{nullptr};
} // namespace

TextMeasurer& TextMeasurer::shared()
{
    static FontMetricsTextMeasurer fontMetrics;
    TextMeasurer* m = g_shared.load(std::memory_order_acquire);
    return m ? *m : fontMetrics;
}

void TextMeasurer::setShared(TextMeasurer* measurer)
{
    g_shared.store(measurer, std::memory_order_release);
}

double FontMetricsTextMeasurer::widthOfString(const QString& text, const QFont& font) const
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double FontMetricsTextMeasurer::lineHeight(const QFont& font) const
{
    return QFontMetricsF(font).lineSpacing();
}

QSizeF FontMetricsTextMeasurer::sizeOfString(const QString& text, const QFont& font, double width) const
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    QString laidOut = text;
    // QTextLayout breaks lines at the line separator, not at a newline character; without this the
    // text would run on as one line.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(laidOut.size());
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}
