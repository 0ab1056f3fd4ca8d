// Text helpers: the MD5 identity of the XML data format, substring counts, the digits
// test, fitting single-line texts to a width, the compact task path and wrapped heights.
// Widths and heights are measured through TextMeasurer::shared().
#pragma once

#include "util/text/AttributedString.h"
#include "util/text/TextAttributes.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace StringAdditions {

// U+276F, the separator of task paths (drawn in the bundled font, HVColorManager::hvFontFamily()).
inline constexpr char16_t kTaskPathSeparator = u'\u276F';

// Search options of the substring count.
enum SearchOption : unsigned {
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2,        // exact UTF-16 units; without it canonically equivalent texts match
    DiacriticInsensitiveSearch = 128,
};

// Every line feed (U+000A) becomes a blank; other line breaks stay.
QString removeNewlineCharacters(const QString& text);
// Non-overlapping occurrences ("aa" in "aaaa" is 2); 0 for an empty text or substring.
quint64 occurencesOfSubstring(const QString& text, const QString& substring, unsigned options = LiteralSearch);
// The text unchanged when it fits `width`, else its longest leading part that fits
// `width` less the width of "...", less one more character, followed by "...".
QString newStringByTruncatingToWidth(const QString& text, double width, const TextAttributes& attributes);
// True when every character is a Unicode decimal digit (true for the empty text).
bool isAllDigits(const QString& text);
// 32 lower-case hex digits of the MD5 of the first N bytes of the text's UTF-8 form, N
// being the text's length in UTF-16 units. Files of the XML data format carry this value,
// so the rule stays as it is, also where it covers only part of a non-ASCII text.
QString MD5String(const QString& text);
// The height of the text wrapped to `width` in the font.
float heightForStringDrawingWithFont(const QString& text, const QFont& font, float width);
float heightForStringDrawingWithAttributes(const QString& text, const TextAttributes& attributes, float width);
// "grandparent ❯ parent ❯ task" (or the prefix form "parent ❯ task ❯ ") shortened with
// "..." until it fits width - 2; the separators get the bundled font at the point size of
// the attributes' font, the rest keeps the attributes. One to three components (one or
// two with isPrefix); anything else gives nullopt.
std::optional<AttributedString> compactTaskNameComponents(const QStringList& components, double width,
                                                          const TextAttributes& attributes, bool isPrefix);

} // namespace StringAdditions
