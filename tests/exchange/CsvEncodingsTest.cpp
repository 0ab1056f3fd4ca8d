// The export's encoding table over ICU: which entries convert here, the fall-back to
// UTF-8, byte-order marks, lost characters and the hand-made NonLossyASCII.
#include "exchange/csv/CsvEncodings.h"
#include "exchange/csv/CsvWriter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <iostream>

namespace {

TEST(CsvEncodingsTest, ListsTheEntriesThisIcuCannotConvert)
{
    QStringList unavailable;
    for (int i = 0; i < CsvEncodings::kCount; ++i)
        if (!CsvEncodings::isAvailable(i))
            unavailable << QStringLiteral("%1 %2").arg(i).arg(QString::fromUtf8(CsvEncodings::entry(i).title));
    // Printed for whoever looks at what the popup disables on this system.
    std::cout << "Unavailable encodings:\n  " << unavailable.join("\n  ").toStdString() << "\n";
    // The Unicode forms, the common Western sets and the hand-made one always convert.
    for (int index : {0, 1, 3, 10, 66, 91, 92, 93, 94, 95, 96, 98, 102, 104, 105})
        EXPECT_TRUE(CsvEncodings::isAvailable(index)) << index;
    // The Mac-only sets without a converter stay listed but disabled.
    for (int index : {4, 36, 61, 76})
        EXPECT_FALSE(CsvEncodings::isAvailable(index)) << index;
    EXPECT_FALSE(CsvEncodings::isAvailable(-1));
    EXPECT_FALSE(CsvEncodings::isAvailable(CsvEncodings::kCount));
}

TEST(CsvEncodingsTest, AStoredIndexResolvesToItselfOrUtf8)
{
    struct Case
    {
        qint64 stored;
        int index;
        bool fellBack;
    };
    const Case cases[] = {
        {0, 0, false}, {1, 1, false}, {106, 106, false}, {107, 0, true},
        {-1, 0, true},  // read as unsigned: 65535
        {4, 0, true},   // listed, but no converter
        {66, 66, false},
    };
    for (const Case& c : cases) {
        const CsvEncodings::Choice choice = CsvEncodings::resolve(c.stored);
        EXPECT_EQ(choice.index, c.index) << c.stored;
        EXPECT_EQ(choice.fellBack, c.fellBack) << c.stored;
    }
}

TEST(CsvEncodingsTest, MarksStandOnceAtTheStart)
{
    struct Case
    {
        int index;
        QByteArray bytes;
    };
    const Case cases[] = {
        {0, QByteArray("a\nb\n")},
        // Without a stated order: the mark, then this machine's (little-endian) order.
        {1, QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0", 10)},
        {92, QByteArray("\0a\0\n\0b\0\n", 8)},
        {93, QByteArray("a\0\n\0b\0\n\0", 8)},
        {94, QByteArray("\xFF\xFE\0\0a\0\0\0\n\0\0\0b\0\0\0\n\0\0\0", 20)},
        {95, QByteArray("\0\0\0a\0\0\0\n\0\0\0b\0\0\0\n", 16)},
        {96, QByteArray("a\0\0\0\n\0\0\0b\0\0\0\n\0\0\0", 16)},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = csvBytes({{"a"}, {"b"}}, c.index, u',');
        EXPECT_EQ(bytes, c.bytes) << c.index;
        EXPECT_EQ(CsvEncodings::decode(c.index, bytes), QStringLiteral("a\nb\n")) << c.index;
    }
}

TEST(CsvEncodingsTest, CharactersAnEncodingCannotCarryAreFoundAndWrittenAsQuestionMarks)
{
    struct Case
    {
        int index;
        const char16_t* text;
        bool carried;
        QByteArray bytes;
    };
    const Case cases[] = {
        {98, u"plain", true, "plain\n"},
        {98, u"Zoë", false, "Zo?\n"},
        {102, u"Zoë", true, "Zo\xEB\n"},
        {102, u"日本", false, "??\n"},
        {6, u"日本", true, "\x93\xFA\x96{\n"},
        {0, u"日本😀", true, "\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80\n"},
    };
    for (const Case& c : cases) {
        CsvTextEncoder encoder(c.index);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(encoder.canEncode(text), c.carried) << c.index;
        EXPECT_EQ(csvBytes({{text}}, c.index, u','), c.bytes) << c.index;
    }
    // A lone surrogate is lost even in UTF-8.
    EXPECT_FALSE(CsvTextEncoder(0).canEncode(QString(QChar(0xD800))));
}

TEST(CsvEncodingsTest, NonLossyAsciiEscapesAndReadsBack)
{
    const QString text = QStringLiteral("a\\b ü 😀");
    const QByteArray bytes = csvBytes({{text}}, CsvEncodings::kNonLossyAscii, u',');
    EXPECT_EQ(bytes, QByteArray("a\\\\b \\u00fc \\ud83d\\ude00\n"));
    EXPECT_EQ(CsvEncodings::decode(CsvEncodings::kNonLossyAscii, bytes), text + u'\n');
    // Octal escapes are read too; bytes above ASCII are not.
    EXPECT_EQ(CsvEncodings::decode(CsvEncodings::kNonLossyAscii, "\\374"), QStringLiteral("ü"));
    EXPECT_TRUE(CsvEncodings::decode(CsvEncodings::kNonLossyAscii, "\xFC").isNull());
}

TEST(CsvEncodingsTest, UndecodableBytesGiveNull)
{
    EXPECT_TRUE(CsvEncodings::decode(0, QByteArray("\xFF\xFE\xFD")).isNull());
}

} // namespace
