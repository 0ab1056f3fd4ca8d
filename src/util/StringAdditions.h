// Text helpers: the MD5 identity of the XML data format, substring counts, the digits
// test, fitting single-line texts to a width, the compact task path and wrapped heights.
// Widths and heights are measured through TextMeasurer::shared().
#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace StringAdditions {

// U+276F, the separator of task paths.
inline constexpr char16_t kTaskPathSeparator = u'\u276F';
// The font family the separator is drawn in (the application's own font), with the
// text's own family as fallback.
inline constexpr const char* kSeparatorFontFamily = "HVFont-Regular";

// Search options of the substring count.
enum SearchOption : unsigned {
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2,        // exact UTF-16 units; without it canonically equivalent texts match
    DiacriticInsensitiveSearch = 128,
};

// A text with the font of each run; the runs cover the text in order.
struct AttributedString
{
    struct Run
    {
        qsizetype start;
        qsizetype length;
        QFont font;
    };
    QString string;
    QList<Run> runs;
};

// Every line feed (U+000A) becomes a blank; other line breaks stay.
QString removeNewlineCharacters(const QString& text);
// Non-overlapping occurrences ("aa" in "aaaa" is 2); 0 for an empty text or substring.
quint64 occurencesOfSubstring(const QString& text, const QString& substring, unsigned options = LiteralSearch);
// The text unchanged when it fits `width`, else its longest leading part that fits
// `width` less the width of "...", less one more character, followed by "...".
QString newStringByTruncatingToWidth(const QString& text, double width, const QFont& font);
// True when every character is a Unicode decimal digit (true for the empty text).
bool isAllDigits(const QString& text);
// 32 lower-case hex digits of the MD5 of the first N bytes of the text's UTF-8 form, N
// being the text's length in UTF-16 units. Files of the XML data format carry this value,
// so the rule stays as it is, also where it covers only part of a non-ASCII text.
QString MD5String(const QString& text);
// The height of the text wrapped to `width` in the font.
float heightForStringDrawingWithFont(const QString& text, const QFont& font, float width);
float heightForStringDrawingWithAttributes(const QString& text, const QFont& font, float width);
// "grandparent ❯ parent ❯ task" (or the prefix form "parent ❯ task ❯ ") shortened with
// "..." until it fits width - 2; the separators are set in the separator font. One to
// three components (one or two with isPrefix); anything else gives nullopt.
std::optional<AttributedString> compactTaskNameComponents(const QStringList& components, double width,
                                                          const QFont& font, bool isPrefix);

} // namespace StringAdditions
