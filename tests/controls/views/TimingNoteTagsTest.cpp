// Time tags of combined notes: styling and markers, the runs, Copy and Copy Special, and
// the card's ruled lines.
#include "controls/views/TimingNoteTags.h"

#include <gtest/gtest.h>

namespace {

// The text with styled characters in brackets.
QString shown(const TimingNoteTagged& t)
{
    // Joins the runs in order and brackets the tags, so one comparison covers both the text and
    // which part is styled.
    QString out;
    for (const TimingNoteRun& run : t.runs())
        out += run.tag ? QLatin1Char('[') + run.text + QLatin1Char(']') : run.text;
    return out;
}

TEST(TimingNoteTagsTest, StylesTagsAndDropsEveryMarker)
{
    struct Case
    {
        const char* combined;
        const char* shown;
        bool hasTags;
    };
    // The length inside a tag decides its styling: nine characters are styled, ten are not, though
    // both count as having tags. An empty tag counts too, while a stray closing marker is dropped
    // and doesn't.
    const Case cases[] = {
        {"<tttt>1:00:00</tttt>   Call", "[1:00:00]   Call", true},
        {"<tttt></tttt>   empty tag", "   empty tag", true},
        {"<tttt>1234567890</tttt> ten inside", "1234567890 ten inside", true},
        {"<tttt>123456789</tttt> nine inside", "[123456789] nine inside", true},
        {"plain note", "plain note", false},
        {"stray </tttt> close", "stray  close", false},
        {"<tttt>0:10</tttt>   <tttt>0:20</tttt>   Two", "[0:10]   [0:20]   Two", true},
    };
    for (const Case& c : cases) {
        const TimingNoteTagged t = TimingNoteTags::parse(QString::fromUtf8(c.combined));
        EXPECT_EQ(shown(t).toStdString(), c.shown) << c.combined;
        EXPECT_EQ(t.hasTimeTags, c.hasTags) << c.combined;
        EXPECT_FALSE(t.text.contains(QStringLiteral("tttt>"))) << c.combined;
    }
}

TEST(TimingNoteTagsTest, CopiesWithAndWithoutDurations)
{
    struct Case
    {
        const char* combined;
        const char* copy;
        const char* special;
    };
    // Copy joins neighbouring tags with a comma, then puts a colon and a line break before the
    // note; a tag with no note gets neither. The blank line between notes grows by one break. Copy
    // Special leaves out the tags and the spaces after them.
    const Case cases[] = {
        {"<tttt>1:00</tttt>   Call Smith\n\n<tttt>0:30</tttt>   Review", "1:00:\nCall Smith\n\n\n0:30:\nReview",
         "Call Smith\n\nReview"},
        {"<tttt>0:10</tttt>   <tttt>0:20</tttt>   Two", "0:10, 0:20:\nTwo", "Two"},
        {"<tttt>0:05</tttt>", "0:05", ""},
    };
    for (const Case& c : cases) {
        const TimingNoteTagged t = TimingNoteTags::parse(QString::fromUtf8(c.combined));
        EXPECT_EQ(TimingNoteTags::copyText(t).toStdString(), c.copy) << c.combined;
        EXPECT_EQ(TimingNoteTags::copySpecialText(t).toStdString(), c.special) << c.combined;
    }
}

TEST(TimingNoteTagsTest, RuledLinesOfTheCard)
{
    // The lines are 23 apart, and one is drawn when at least 14 remain from it to the bottom: 29
    // needs 43, and 52 needs 66, which just fits.
    EXPECT_EQ(TimingNoteTags::ruleLines(66), (QList<int>{29, 52}));
    EXPECT_EQ(TimingNoteTags::ruleLines(42), QList<int>{});
    EXPECT_EQ(TimingNoteTags::ruleLines(43), QList<int>{29});
    EXPECT_EQ(TimingNoteTags::ruleLines(0), QList<int>{});
}

} // namespace
