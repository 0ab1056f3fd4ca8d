// A set of text attributes as the custom views draw with: a character format (font and
// foreground colour) and, where the set has one, a paragraph style.
//
// ParagraphStyle is a plain part of the attributes and stays with them.
#pragma once

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

struct ParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineSpacing = 0;        // extra space between lines
    double minimumLineHeight = 0;  // 0: no minimum
    double maximumLineHeight = 0;  // 0: no maximum
    double lineHeightMultiple = 0; // 0: the font's natural line height

    // The nearest block format: the alignment, and a line height when the style fixes
    // one (equal minimum and maximum, else a maximum alone) or scales it.
    QTextBlockFormat blockFormat() const;
    bool operator==(const ParagraphStyle&) const = default;
};

struct TextAttributes
{
    QTextCharFormat charFormat;
    std::optional<ParagraphStyle> paragraphStyle;

    QFont font() const { return charFormat.font(); }
    // An invalid colour when the set has no foreground colour.
    QColor foregroundColor() const
    {
        return charFormat.hasProperty(QTextFormat::ForegroundBrush) ? charFormat.foreground().color()
                                                                    : QColor();
    }
};
