// The notes search's words and its filter over the rows of a store, with the rows' folded
// notes kept between searches and made again when a note changes.
#include "TimingsFixture.h"

#include "timings/data/TimingsNotesSearch.h"

#include "model/timings/HVCDTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(TimingsNotesSearchTest, SplitsTheTextIntoWords)
{
    struct Case
    {
        const char16_t* text;
        QStringList words;
    };
    const Case cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"  Meeting   Smith ", {QStringLiteral("Meeting"), QStringLiteral("Smith")}},
        {u"one", {QStringLiteral("one")}},
        {u"\tcafé\n", {QStringLiteral("café")}},
        {u"a     b  c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {u"会議 メモ", {QStringLiteral("会議"), QStringLiteral("メモ")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingsNotesSearch::words(QString::fromUtf16(c.text)), c.words) << QString::fromUtf16(c.text).toStdString();
}

class TimingsNotesSearchStoreTest : public TimingsFixture
{
protected:
    void SetUp() override
    {
        TimingsFixture::SetUp();
        overMidnight->setNote(QStringLiteral("Team Meeting with Smith"));
        for (HVCDTiming* timing : t->timings())
            timing->setNote(QStringLiteral("Café résumé"));
        for (HVCDTiming* timing : a2->timings())
            timing->setNote(QStringLiteral("meeting"));
        context()->processPendingChanges();
    }
};

TEST_F(TimingsNotesSearchStoreTest, KeepsRowsHoldingEveryWord)
{
    const std::string longTerm(100000, 'x');
    struct Case
    {
        bool compact;
        const char* text;
        const char* rows;
    };
    const Case cases[] = {
        {false, "meet", "A1:14 A2:12"},
        {false, "  Meeting   SMITH ", "A1:14"},
        {false, "cafe RESUME", "T:13"},
        {false, "smith café", ""},
        {false, "   ", "A1:14 T:13 A2:12 P:11 B:10 A1:10"},
        {false, longTerm.c_str(), ""},
        {true, "smith", "A1:15 A1:14"},
    };
    for (const Case& c : cases) {
        setCompact(c.compact);
        auto controller = makeController();
        controller->setNotesSearchWords(TimingsNotesSearch::words(QString::fromUtf8(c.text)));
        EXPECT_EQ(describe(*controller).toStdString(), c.rows) << c.text;
    }
}

TEST_F(TimingsNotesSearchStoreTest, FoldsEachNoteOncePerChange)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "timings");
        setCompact(compact);
        auto controller = makeController();
        const qint64 before = TimingsNotesSearch::foldCount();
        for (const char* text : {"m", "me", "mee", "meet"})
            controller->setNotesSearchWords(TimingsNotesSearch::words(QString::fromUtf8(text)));
        // One fold per word typed, and each note once (rows without a note fold nothing):
        // three timings with notes, or the four sets holding them.
        EXPECT_EQ(TimingsNotesSearch::foldCount() - before, 4 + (compact ? 4 : 3));

        // A changed note is folded again (as the rows follow the change, under the search
        // in force): a timing's own row, or the two sets composed from it.
        const qint64 beforeEdit = TimingsNotesSearch::foldCount();
        overMidnight->setNote(compact ? QStringLiteral("Other note") : QStringLiteral("Other"));
        context()->processPendingChanges();
        controller->setNotesSearchWords({QStringLiteral("other")});
        EXPECT_EQ(describe(*controller), compact ? QStringLiteral("A1:15 A1:14") : QStringLiteral("A1:14"));
        EXPECT_EQ(TimingsNotesSearch::foldCount() - beforeEdit, 1 + (compact ? 2 : 1));
        controller->setNotesSearchWords({QStringLiteral("smith")});
        EXPECT_EQ(describe(*controller), QString());
        overMidnight->setNote(QStringLiteral("Team Meeting with Smith"));
        context()->processPendingChanges();
    }
}

} // namespace
