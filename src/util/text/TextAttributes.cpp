/*
 * Turns a paragraph style into Qt's block format, which holds a single line height rule, so the
 * first matching branch wins.
 */
#include "util/text/TextAttributes.h"

QTextBlockFormat ParagraphStyle::blockFormat() const
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // Minimum 10 with maximum 20 fails this test and becomes a minimum height of 10; the maximum
    // is dropped.
    if (maximumLineHeight > 0 && (minimumLineHeight == maximumLineHeight || minimumLineHeight == 0))
        format.setLineHeight(maximumLineHeight, QTextBlockFormat::FixedHeight);
    else if (minimumLineHeight > 0)
        format.setLineHeight(minimumLineHeight, QTextBlockFormat::MinimumHeight);
    else if (lineHeightMultiple > 0)
        format.setLineHeight(lineHeightMultiple * 100.0, QTextBlockFormat::ProportionalHeight);
    else if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}
