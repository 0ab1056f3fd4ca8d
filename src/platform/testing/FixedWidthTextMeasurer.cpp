/*
 * Computes text sizes by arithmetic alone, from the font's nominal size and two factors. unitWidth
 * and lineHeight scale that size; sizeOfString counts the wrapped lines and the widest one in
 * whole units, and turns them into a size only at the end.
 */
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <cmath>

namespace {
double sizeOf(const QFont& font)
{
    // Qt gives -1 for the size a font was not set in, hence the fallback and the floor at 0.
    return font.pointSizeF() > 0 ? font.pointSizeF() : double(std::max(font.pixelSize(), 0));
}
} // namespace

double FixedWidthTextMeasurer::unitWidth(const QFont& font) const
{
    return sizeOf(font) * m_widthFactor;
}

double FixedWidthTextMeasurer::widthOfString(const QString& text, const QFont& font) const
{
    return double(text.size()) * unitWidth(font);
}

double FixedWidthTextMeasurer::lineHeight(const QFont& font) const
{
    return sizeOf(font) * m_heightFactor;
}

QSizeF FixedWidthTextMeasurer::sizeOfString(const QString& text, const QFont& font, double width) const
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    // With a unit of 5 and a width of 25, five units fit: "hello world" breaks at its space into
    // two lines, each five units wide. The tiny addition below keeps an exact multiple from losing
    // a unit to rounding.
    const double unit = unitWidth(font);
    // Units per line; at least one, so that every line makes progress.
    const qsizetype perLine = (width > 0 && unit > 0) ? std::max<qsizetype>(1, qsizetype(std::floor(width / unit + 1e-9)))
                                                      : std::numeric_limits<qsizetype>::max();
    qsizetype lines = 0;
    qsizetype widest = 0;
    for (const QStringView paragraph : QStringView(text).split(QLatin1Char('\n'))) {
        qsizetype i = 0;
        const qsizetype n = paragraph.size();
        // The body runs once even for an empty paragraph, so a blank line still counts.
        do {
            ++lines;
            if (n - i <= perLine) {
                widest = std::max(widest, n - i);
                break;
            }
            // The last space that fits (a space just past the width also ends the line).
            qsizetype cut = -1;
            // More than perLine units remain here, so i + perLine is a valid index.
            for (qsizetype j = i + perLine; j > i; --j)
                if (paragraph[j] == QLatin1Char(' ')) {
                    cut = j;
                    break;
                }
            qsizetype next;
            if (cut > i) {
                qsizetype end = cut;
                while (end > i && paragraph[end - 1] == QLatin1Char(' '))
                    --end;
                widest = std::max(widest, end - i);
                next = cut;
                while (next < n && paragraph[next] == QLatin1Char(' '))
                    ++next;
            } else {
                widest = std::max(widest, perLine);
                next = i + perLine;
            }
            i = next;
        } while (i < n);
    }
    return QSizeF(double(widest) * unit, double(lines) * lineHeight(font));
}
