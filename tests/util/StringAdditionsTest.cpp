/*
 * Checks the text helpers: hashing, substring counts, newline and digit handling, truncation to a
 * width, wrapped heights and compact task paths. The plain string tests need no setup. The layout
 * tests share a fixture that installs a fixed-width measurer, so expected widths and heights
 * follow from counting UTF-16 units and not from the fonts of the machine. With 5 per unit and 12
 * per line, each limit in the tables can be worked out by hand.
 */
#include "util/text/StringAdditions.h"
#include "platform/ScopedTextMeasurer.h"

#include "util/colours/HVColorManager.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QCryptographicHash>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace StringAdditions;

namespace {
const QString kSep = QString(QChar(kTaskPathSeparator));

// Every UTF-16 unit 5 wide (0.5 × 10 pt), lines 12 high.
struct MeasuredText : ::testing::Test
{
    // The size of 10 points is what makes a unit 5 wide, so changing it shifts all the expected
    // widths. The colour has no effect on measuring; it lets the separator test see that
    // attributes other than the font family are kept.
    MeasuredText()
    {
        QFont f;
        f.setPointSize(10);
        font.charFormat.setFont(f);
        font.charFormat.setForeground(QColor(Qt::darkBlue));
    }
    FixedWidthTextMeasurer measurer;
    // Must stay below the measurer it refers to: members are destroyed in reverse order, so the
    // registration ends while the measurer still exists.
    ScopedTextMeasurer scoped{measurer};
    TextAttributes font; // what the texts are measured and set with
};

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
} // namespace

TEST(StringAdditions, MD5CoversAsManyUtf8BytesAsTheTextHasUtf16Units)
{
    EXPECT_EQ(MD5String(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(MD5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // One UTF-16 unit but two UTF-8 bytes, so only the first byte is hashed. The emoji below has
    // two units and four bytes, and "Café au lait" has 12 units and 13 bytes, which leaves out the
    // final "t".
    EXPECT_EQ(MD5String(QStringLiteral("\u00E9")), md5Of(QByteArray("\xC3")));
    EXPECT_EQ(MD5String(QString::fromUtf8("\xF0\x9F\x98\x80")), md5Of(QByteArray("\xF0\x9F")));
    EXPECT_EQ(MD5String(QString::fromUtf8("Caf\xC3\xA9 au lait")), md5Of(QByteArray("Caf\xC3\xA9 au lai")));
    EXPECT_EQ(MD5String(QStringLiteral("abc")).size(), 32);
}

TEST(StringAdditions, SubstringCounts)
{
    struct Case { const char* text; const char* sub; unsigned options; quint64 expected; };
    // Matches don't overlap: "aaaa" holds "aa" twice, not three times. An empty search text counts
    // as 0. A literal search compares unit by unit, so an "e" followed by a combining accent
    // differs from the single character "é"; without that option the two are equal and the count
    // rises from 1 to 2.
    const Case cases[] = {
        {"aaaa", "aa", LiteralSearch, 2}, {"aaa", "aa", LiteralSearch, 1}, {"", "a", LiteralSearch, 0},
        {"abc", "", LiteralSearch, 0}, {"<task/><task/><x/>", "<task", LiteralSearch, 2},
        {"AbAB", "ab", LiteralSearch, 0}, {"AbAB", "ab", CaseInsensitiveSearch | LiteralSearch, 2},
        {"cafe\xCC\x81 caf\xC3\xA9", "caf\xC3\xA9", LiteralSearch, 1},
        {"cafe\xCC\x81 caf\xC3\xA9", "caf\xC3\xA9", 0, 2},
        {"cafe caf\xC3\xA9", "cafe", DiacriticInsensitiveSearch, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(occurencesOfSubstring(QString::fromUtf8(c.text), QString::fromUtf8(c.sub), c.options), c.expected)
            << c.text << " / " << c.sub << " / " << c.options;
    EXPECT_EQ(occurencesOfSubstring(QStringLiteral("aaaa"), QStringLiteral("aa")), 2u);
}

TEST(StringAdditions, NewlinesAndDigits)
{
    // Only "\n" becomes a space. A "\r" stays, so "\r\n" turns into "\r" and a space.
    EXPECT_EQ(removeNewlineCharacters(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a b\r c\rd"));
    struct Case { const char* text; bool digits; };
    // An empty text counts as all digits, so a caller that needs a number has to test for
    // emptiness itself.
    const Case cases[] = {
        {"", true}, {"0123456789", true}, {"12a", false}, {"1 2", false}, {"\xD9\xA3\xD9\xA4", true}, // Arabic-Indic
        {"\xF0\x9D\x9F\x8E", true}, // MATHEMATICAL BOLD DIGIT ZERO (outside the BMP)
        {"\xC2\xB2", false},        // superscript two is not a decimal digit
        {"-1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAllDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
}

TEST_F(MeasuredText, TruncationToAWidth)
{
    // "..." is 15 wide; each character 5.
    struct Case { const char* text; double width; const char* expected; };
    // At width 40 the dots leave 25, room for "Desig"; dropping its last character gives
    // "Desi...". The dots are returned even when the width is too small for them, but a text that
    // fits is returned unchanged, including the empty one.
    const Case cases[] = {
        {"Design review", 65, "Design review"}, // fits exactly
        {"Design review", 64, "Design r..."},   // "Design re" fits 64 - 15, less its last character
        {"Design review", 40, "Desi..."},
        {"Design review", 15, "..."},
        {"Design review", 2, "..."},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newStringByTruncatingToWidth(QString::fromUtf8(c.text), c.width, font), QString::fromUtf8(c.expected))
            << c.text << " in " << c.width;
    // A character outside the BMP is never cut in half (two UTF-16 units, 10 wide).
    const QString emoji = QString::fromUtf8("ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80xyz");
    EXPECT_EQ(newStringByTruncatingToWidth(emoji, 45, font), emoji);
    // 37 - 15 leaves 22, room for four units: "ab" and the first emoji. The last character to drop
    // is then the whole emoji, both units of it.
    EXPECT_EQ(newStringByTruncatingToWidth(emoji, 37, font), QStringLiteral("ab..."));
}

TEST_F(MeasuredText, HeightOfAWrappedText)
{
    // "one two" is 35 wide, so at width 30 each word takes its own line, 3 * 12 = 36. At 40 the
    // first two words share a line, which makes 24.
    EXPECT_FLOAT_EQ(heightForStringDrawingWithFont(QStringLiteral("one two three"), font.font(), 30), 36.0f);
    EXPECT_FLOAT_EQ(heightForStringDrawingWithFont(QStringLiteral("one two three"), font.font(), 40), 24.0f);
    EXPECT_FLOAT_EQ(heightForStringDrawingWithAttributes(QStringLiteral("one"), font, 100), 12.0f);
    EXPECT_FLOAT_EQ(heightForStringDrawingWithAttributes(QString(), font, 100), 0.0f);
}

TEST_F(MeasuredText, CompactTaskPaths)
{
    struct Case { QStringList components; double width; bool isPrefix; std::optional<QString> expected; };
    // A path takes up to three components, or two when it is a prefix, which ends in a separator
    // of its own. No components or too many give no result. The text must fit the width less 2:
    // for 107 that is 105, exactly the 21 units of the shortened path.
    const Case cases[] = {
        {{"Client", "Website", "Design"}, 200, false, "Client " + kSep + " Website " + kSep + " Design"},
        {{"Client", "Website"}, 200, false, "Client " + kSep + " Website"},
        {{"Client"}, 200, false, QStringLiteral("Client")},
        {{"Client", "Website"}, 200, true, "Client " + kSep + " Website " + kSep},
        {{"Client"}, 200, true, "Client " + kSep},
        {{"Client", "Website", "Design"}, 200, true, std::nullopt},
        {{}, 200, false, std::nullopt},
        {{"a", "b", "c", "d"}, 200, false, std::nullopt},
        // 25 units (125) must fit 98: the longest component (the first of equally long ones)
        // gives up one character at a time.
        {{"Client", "Website", "Design"}, 100, false, "C... " + kSep + " W... " + kSep + " De..."},
        {{"Client", "Website", "Design"}, 107, false, "Cl... " + kSep + " We... " + kSep + " De..."},
        {{"Administration"}, 52, false, QStringLiteral("Adminis...")},
        // Components too short to shorten: the path stays as it is.
        {{"ab", "cd"}, 10, false, "ab " + kSep + " cd"},
    };
    for (const Case& c : cases) {
        const auto result = compactTaskNameComponents(c.components, c.width, font, c.isPrefix);
        // Stops the test on a mismatch, so the result below is read only where a text was also
        // expected.
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.components.join('/').toStdString();
        if (result) {
            EXPECT_EQ(result->string, *c.expected) << c.components.join('/').toStdString() << " in " << c.width;
        }
    }
}

TEST_F(MeasuredText, TaskPathSeparatorsGetTheirOwnFont)
{
    const auto result = compactTaskNameComponents({"A", "B"}, 200, font, true);
    ASSERT_TRUE(result);
    // "A ", separator, " B ", separator: the spaces belong to the text runs, not to the
    // separators.
    ASSERT_EQ(result->runs.size(), 4);
    qsizetype covered = 0;
    for (const AttributedString::Run& run : result->runs) {
        // Each run must start where the previous one ended, and the last check requires the runs
        // to reach the end of the string. Together they rule out gaps and overlaps.
        EXPECT_EQ(run.start, covered);
        covered += run.length;
        const bool isSeparator = result->string.mid(run.start, run.length) == kSep;
        // value(0) yields an empty string for a font without a family list, where indexing would
        // go out of range.
        EXPECT_EQ(run.attributes.font().families().value(0), isSeparator ? HVColorManager::hvFontFamily()
                                                                        : font.font().families().value(0));
        EXPECT_EQ(run.attributes.font().pointSizeF(), font.font().pointSizeF());
        EXPECT_EQ(run.attributes.foregroundColor(), QColor(Qt::darkBlue));
    }
    EXPECT_EQ(covered, result->string.size());
}
