// Text sizes in a font. Layout decisions measure through here so that tests can use
// fixed widths instead of the fonts of the machine they run on.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    // The advance width of `text` on one line.
    virtual double widthOfString(const QString& text, const QFont& font) const = 0;
    // The height of one line in `font`.
    virtual double lineHeight(const QFont& font) const = 0;
    // The size of `text` wrapped to `width` (word wrap, newlines honoured).
    virtual QSizeF sizeOfString(const QString& text, const QFont& font, double width) const = 0;

    // The measurer in use: QFontMetricsF unless a test installed another.
    static TextMeasurer& shared();
    static void setShared(TextMeasurer* measurer);
};

