/*
 * Answers width and line height queries from a store per font, and asks the inner or shared
 * measurer on a miss. Sizes of wrapped text are passed through and not kept.
 */
#include "charts/engine/RememberingTextMeasurer.h"

const TextMeasurer& RememberingTextMeasurer::measurer() const
{
    // An inner measurer may measure through the shared one too.
    const TextMeasurer* shared = &TextMeasurer::shared();
    // A replaced shared measurer is noticed by its address at the next query, and what the old one
    // measured goes. The first query passes here too, as m_measurer starts out null.
    if (shared != m_measurer) {
        m_fonts.clear();
        m_measurer = shared;
    }
    return m_inner ? *m_inner : *shared;
}

void RememberingTextMeasurer::setInner(const TextMeasurer* inner)
{
    m_inner = inner;
    m_fonts.clear();
}

RememberingTextMeasurer::FontWidths& RememberingTextMeasurer::widthsFor(const QFont& font) const
{
    for (FontWidths& f : m_fonts)
        if (f.font == font)
            return f;
    // The reference returned holds only until m_fonts next grows, shrinks or is cleared.
    m_fonts.append(FontWidths{font, -1, {}});
    return m_fonts.last();
}

double RememberingTextMeasurer::widthOfString(const QString& text, const QFont& font) const
{
    // measurer() comes before widthsFor(), since it may clear m_fonts and would leave f dangling.
    const TextMeasurer& inner = measurer();
    FontWidths& f = widthsFor(font);
    auto it = f.widths.find(text);
    if (it == f.widths.end())
        it = f.widths.insert(text, Width{inner.widthOfString(text, font), m_round});
    else
        it->round = m_round;
    return it->width;
}

double RememberingTextMeasurer::lineHeight(const QFont& font) const
{
    const TextMeasurer& inner = measurer();
    FontWidths& f = widthsFor(font);
    if (f.lineHeight < 0)
        f.lineHeight = inner.lineHeight(font);
    return f.lineHeight;
}

QSizeF RememberingTextMeasurer::sizeOfString(const QString& text, const QFont& font, double width) const
{
    return measurer().sizeOfString(text, font, width);
}

void RememberingTextMeasurer::forgetUnused()
{
    // Backwards, so that a removal does not shift the fonts still to be visited.
    for (qsizetype i = m_fonts.size() - 1; i >= 0; --i) {
        FontWidths& f = m_fonts[i];
        f.widths.removeIf([this](const QHash<QString, Width>::iterator it) { return it->round != m_round; });
        // Up to four fonts stay even without widths, and so keep their line heights.
        if (f.widths.isEmpty() && m_fonts.size() > 4)
            m_fonts.removeAt(i);
    }
    ++m_round;
}

void RememberingTextMeasurer::clear()
{
    m_fonts.clear();
}

qsizetype RememberingTextMeasurer::keptWidths() const
{
    qsizetype n = 0;
    for (const FontWidths& f : m_fonts)
        n += f.widths.size();
    return n;
}
