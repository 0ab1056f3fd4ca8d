// Text sizes that do not depend on the machine's fonts (tests): every UTF-16 unit is
// `widthFactor` × the font's size wide (0.5 by default), a line is `heightFactor` × the
// size high (1.2). The size is the point size, or the pixel size of a font set in pixels.
//
// Wrapping is greedy: a line ends at the last space that fits (the space is dropped, as
// are the spaces after it); a word wider than the line is cut at the width. '\n' ends a
// line. `width` <= 0: no wrapping. Empty text is 0 × 0.
#pragma once

#include "platform/TextMeasurer.h"

class FixedWidthTextMeasurer final : public TextMeasurer
{
public:
    explicit FixedWidthTextMeasurer(double widthFactor = 0.5, double heightFactor = 1.2)
        : m_widthFactor(widthFactor), m_heightFactor(heightFactor)
    {
    }

    // The width of one UTF-16 unit in `font`.
    double unitWidth(const QFont& font) const;

    double widthOfString(const QString& text, const QFont& font) const override;
    double lineHeight(const QFont& font) const override;
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override;

private:
    double m_widthFactor;
    double m_heightFactor;
};
