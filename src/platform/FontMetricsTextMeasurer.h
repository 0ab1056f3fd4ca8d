// Text sizes from the fonts of the machine (QFontMetricsF and QTextLayout).
#pragma once

#include "platform/TextMeasurer.h"

class FontMetricsTextMeasurer final : public TextMeasurer
{
public:
    double widthOfString(const QString& text, const QFont& font) const override;
    // The line spacing: ascent, descent and leading.
    double lineHeight(const QFont& font) const override;
    // Wrapped at word boundaries, inside a word only when it is wider than `width`;
    // `width` <= 0: no wrapping. The width is that of the widest line; empty text is 0 × 0.
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override;
};
