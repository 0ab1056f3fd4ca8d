// The CSV writer's quoting and the reader's events, lines and fields, and the two in a
// round trip.
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvWriter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct QuoteCase
{
    const char* name;
    QStringList fields;
    QChar delimiter;
    const char16_t* line;
};

// A field is quoted when it holds the delimiter in use, a quote or a line break. The same "a,b" is
// quoted with a comma as delimiter and left alone with a semicolon. Inside quotes each quote is
// doubled, so say "hi" becomes "say ""hi""" with the outer pair added.
TEST(CsvWriterTest, QuotesExactlyTheFieldsThatNeedIt)
{
    const QuoteCase cases[] = {
        {"plain", {"a", "b"}, u',', u"a,b\n"},
        {"empty fields stay", {"", "x", ""}, u',', u",x,\n"},
        {"delimiter inside", {"a,b", "c"}, u',', u"\"a,b\",c\n"},
        {"other delimiter unquoted", {"a,b", "c"}, u';', u"a,b;c\n"},
        {"quote doubled", {"say \"hi\""}, u',', u"\"say \"\"hi\"\"\"\n"},
        {"line feed", {"one\ntwo"}, u',', u"\"one\ntwo\"\n"},
        {"carriage return", {"one\rtwo"}, u',', u"\"one\rtwo\"\n"},
        {"tab delimiter quotes tabs", {"a\tb", "c"}, u'\t', u"\"a\tb\"\tc\n"},
        {"space delimiter quotes spaces", {"a b", "c"}, u' ', u"\"a b\" c\n"},
        {"colon delimiter", {"12:30", "x"}, u':', u"\"12:30\":x\n"},
        {"one empty field is an empty line", {""}, u',', u"\n"},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(CsvWriter::lineText(c.fields, c.delimiter), QString::fromUtf16(c.line)) << c.name;
}

TEST(CsvWriterTest, WritesTheByteOrderMarkOnceAndHandsOverPieces)
{
    QByteArray out;
    int pieces = 0;
    // The sink's return value tells the writer whether the piece was taken; here it always is.
    CsvWriter writer(1 /* UTF-16 with its mark, in this machine's order */, u',', [&](const QByteArray& piece) {
        out += piece;
        ++pieces;
        return true;
    });
    EXPECT_TRUE(writer.writeLine({"a"}));
    EXPECT_TRUE(writer.writeLine({"b"}));
    EXPECT_TRUE(writer.close());
    // Ten bytes: two for the mark, then two for each of a, line feed, b and line feed, low byte
    // first. The length is given because the zero bytes would otherwise end the text, and the
    // literal is split after the mark because the hex escape would swallow the following a.
    EXPECT_EQ(out, QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0", 10));
    // Two short lines stay below the piece size, so they are collected and handed over together
    // when the writer closes.
    EXPECT_EQ(pieces, 1);
}

TEST(CsvWriterTest, AFailingSinkStopsTheWriting)
{
    int calls = 0;
    CsvWriter writer(0, u',', [&](const QByteArray&) {
        ++calls;
        return false;
    });
    // A line of at least one whole piece makes the writer call the sink within writeLine; a short
    // line would have been held back until close() and the failure seen only there.
    const QString big(CsvWriter::kPieceSize, u'x');
    EXPECT_FALSE(writer.writeLine({big}));
    // The failure is lasting: this line and close() both report false, and the count below shows
    // that the sink is not called again.
    EXPECT_FALSE(writer.writeLine({"more"}));
    EXPECT_FALSE(writer.close());
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(calls, 1);
}

// Records the reader's events as text.
class EventLog : public CsvReaderDelegate
{
public:
    QStringList events;
    void didBeginDocument() override { events << "begin"; }
    void didBeginLine(qint64 n) override { events << QStringLiteral("line %1").arg(n); }
    void didReadField(const QString& f, qint64 i) override { events << QStringLiteral("%1=[%2]").arg(i).arg(f); }
    void didEndLine(qint64 n) override { events << QStringLiteral("end %1").arg(n); }
    void didEndDocument() override { events << "done"; }
    // The message is dropped, so the cases fix the line of a failure but not its wording.
    void didFail(qint64 n, const QString&) override { events << QStringLiteral("fail %1").arg(n); }
};

struct ReadCase
{
    const char* name;
    const char16_t* text;
    QChar delimiter;
    QStringList events;
};

// The numbers given to lines count records, not line breaks in the text: a break inside quotes
// does not advance them. A line feed at the end finishes its line without starting another, while
// a delimiter at the end does start one more, empty, field. After a failure neither the end of the
// line nor the end of the document is reported.
TEST(CsvReaderTest, ReportsDocumentLinesAndFieldsInOrder)
{
    const ReadCase cases[] = {
        {"empty text", u"", u',', {"begin", "done"}},
        {"one line", u"a,b", u',', {"begin", "line 1", "0=[a]", "1=[b]", "end 1", "done"}},
        {"final line feed adds no line", u"a\n", u',', {"begin", "line 1", "0=[a]", "end 1", "done"}},
        {"blank line is one empty field",
         u"a\n\nb",
         u',',
         {"begin", "line 1", "0=[a]", "end 1", "line 2", "0=[]", "end 2", "line 3", "0=[b]", "end 3", "done"}},
        {"CR LF and lone CR end lines",
         u"a\r\nb\rc",
         u',',
         {"begin", "line 1", "0=[a]", "end 1", "line 2", "0=[b]", "end 2", "line 3", "0=[c]", "end 3", "done"}},
        {"trailing delimiter gives an empty field", u"a,", u',', {"begin", "line 1", "0=[a]", "1=[]", "end 1", "done"}},
        {"quoted field sanitised",
         u"\"x,\"\"y\"\"\",z",
         u',',
         {"begin", "line 1", "0=[x,\"y\"]", "1=[z]", "end 1", "done"}},
        {"quoted line break stays in the field; the next record is line 2",
         u"\"a\nb\",c\nd",
         u',',
         {"begin", "line 1", "0=[a\nb]", "1=[c]", "end 1", "line 2", "0=[d]", "end 2", "done"}},
        {"chosen delimiter only", u"a,b;c", u';', {"begin", "line 1", "0=[a,b]", "1=[c]", "end 1", "done"}},
        {"quote inside an unquoted field is kept", u"ab\"c", u',', {"begin", "line 1", "0=[ab\"c]", "end 1", "done"}},
        {"text after a closing quote is kept", u"\"a\"b,c", u',', {"begin", "line 1", "0=[ab]", "1=[c]", "end 1", "done"}},
        {"unclosed quote fails on its line",
         u"ok\n\"never closed\nmore",
         u',',
         {"begin", "line 1", "0=[ok]", "end 1", "line 2", "fail 2"}},
    };
    for (const ReadCase& c : cases) {
        EventLog log;
        const bool ok = CsvReader::read(QString::fromUtf16(c.text), c.delimiter, log);
        EXPECT_EQ(log.events, c.events) << c.name;
        // The return value must agree with the events: false exactly when the last event is a
        // failure.
        EXPECT_EQ(ok, !c.events.last().startsWith("fail")) << c.name;
    }
}

TEST(CsvCodecTest, WhatIsWrittenReadsBackTheSame)
{
    // The lines have different numbers of fields on purpose of the comparison: the reader must
    // neither pad nor cut them. The field with all five delimiters needs quotes whichever one is
    // chosen, and a carriage return with line feed inside quotes must come back unchanged.
    const QList<QList<QStringList>> documents = {
        {{"a", "b"}, {"", ""}, {"x"}},
        {{"quote \"q\"", "line\nbreak", "cr\r\nlf"}, {",;:\t "}},
        {{"ünïcødé", "😀", ""}, {"trailing ", " leading"}},
    };
    for (const QChar delimiter : {u',', u';', u':', u'\t', u' '}) {
        for (const QList<QStringList>& document : documents) {
            QString text;
            for (const QStringList& line : document)
                text += CsvWriter::lineText(line, delimiter);
            bool ok = false;
            EXPECT_EQ(CsvReader::lines(text, delimiter, &ok), document) << QString(delimiter).toStdString();
            EXPECT_TRUE(ok);
        }
    }
}

// Random documents from an alphabet of the characters that matter (delimiters, quotes,
// line breaks) written and read back; random text read with its events well formed.
TEST(CsvCodecTest, RandomDocumentsRoundTripAndRandomTextReadsWellFormed)
{
    const QString alphabet = QStringLiteral(",;:\t \"\r\nab\u00e9\u65e5");
    // A fixed seed gives the same documents on every run, so the round printed by a failure can be
    // repeated.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        // Unsigned arithmetic wraps, which gives the modulus of this linear congruential
        // generator. The low bits of such a generator repeat after short periods, so the lowest
        // eight are shifted away before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const QChar delimiters[] = {u',', u';', u':', u'\t', u' '};
    for (int round = 0; round < 300; ++round) {
        const QChar delimiter = delimiters[next(5)];
        QList<QStringList> document;
        const int lines = 1 + int(next(4));
        for (int l = 0; l < lines; ++l) {
            QStringList fields;
            // One to four fields, never none: an empty line reads back as one empty field, so a
            // line without fields could not survive the round trip.
            const int count = 1 + int(next(4));
            for (int f = 0; f < count; ++f) {
                QString field;
                // Zero to five characters, so empty fields occur as well.
                const int length = int(next(6));
                for (int c = 0; c < length; ++c)
                    field += alphabet[qsizetype(next(quint32(alphabet.size())))];
                fields << field;
            }
            document << fields;
        }
        QString text;
        for (const QStringList& line : document)
            text += CsvWriter::lineText(line, delimiter);
        ASSERT_EQ(CsvReader::lines(text, delimiter), document) << round;

        // Any text: begin first, lines numbered upwards, each line's fields from 0, every
        // begun line ended unless the reading failed in it, then done or a failure.
        QString noise;
        const int length = int(next(40));
        for (int c = 0; c < length; ++c)
            noise += alphabet[qsizetype(next(quint32(alphabet.size())))];
        // Follows the reader's events as a small state machine. A new one is made each round, so
        // no state carries over, and the first fault seen or a later one leaves its text in
        // problem.
        class Checker : public CsvReaderDelegate
        {
        public:
            QString problem;
            qint64 line = 0;
            qint64 nextField = 0;
            bool open = false;
            bool begun = false;
            bool finished = false;
            void didBeginDocument() override { begun = true; }
            void didBeginLine(qint64 n) override
            {
                // line starts at 0, so the first line must be number 1, and a line may begin only
                // when the one before it has ended.
                if (open || n != line + 1)
                    problem = QStringLiteral("line %1 after %2").arg(n).arg(line);
                line = n;
                nextField = 0;
                open = true;
            }
            void didReadField(const QString&, qint64 i) override
            {
                // The expected index advances with each field seen in an open line and returns to
                // 0 when a line begins, so a skipped or repeated index is noticed.
                if (!open || i != nextField++)
                    problem = QStringLiteral("field %1 out of place").arg(i);
            }
            void didEndLine(qint64 n) override
            {
                if (!open || n != line)
                    problem = QStringLiteral("end %1").arg(n);
                open = false;
            }
            void didEndDocument() override
            {
                if (open || finished)
                    problem = QStringLiteral("done with a line open");
                finished = true;
            }
            void didFail(qint64 n, const QString&) override
            {
                // A failure must name the line begun last. Unlike the end of the document it may
                // come while that line is open, as with a quote that is never closed.
                if (finished || n != line)
                    problem = QStringLiteral("failure out of place");
                finished = true;
            }
        } checker;
        // The result is not looked at, because random text may well end inside quotes; both
        // outcomes are right as long as the events fit together.
        CsvReader::read(noise, delimiter, checker);
        EXPECT_TRUE(checker.begun && checker.finished && checker.problem.isEmpty())
            << round << " " << checker.problem.toStdString();
    }
}

} // namespace
