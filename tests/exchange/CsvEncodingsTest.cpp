// The export's encoding table over ICU: which entries convert here, the fall-back to
// UTF-8, byte-order marks, lost characters and the hand-made NonLossyASCII.
#include "exchange/csv/CsvEncodings.h"
#include "exchange/csv/CsvWriter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <unicode/ucnv.h>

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

// The Unicode forms are written without ICU: their bytes are what ICU makes of the text
// with every lone half of a surrogate pair made a '?' first, however the text is cut into
// the pieces it is encoded in (a pair may be cut in two).
TEST(CsvEncodingsTest, UnicodeFormsAreTheIcuBytesOfTheTextWithLoneSurrogatesAsQuestionMarks)
{
    const auto icuBytes = [](const char* name, const QString& text) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        QByteArray out(text.size() * 4 + 8, '\0');
        const int32_t length = ucnv_fromUChars(converter, out.data(), int32_t(out.size()),
                                               reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                                               &status);
        ucnv_close(converter);
        EXPECT_TRUE(U_SUCCESS(status)) << name;
        out.truncate(length);
        return out;
    };
    // The text with its lone surrogates as '?'.
    const auto sound = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else {
                out += c.isSurrogate() ? QChar(u'?') : c;
            }
        }
        return out;
    };
    const QChar high(0xD83D), low(0xDE00);
    const QString texts[] = {
        QString(),
        QStringLiteral("Design,24/10/2016,09:00\n"),
        QStringLiteral("Zo\u00eb \u0416\u07FF\u0800 \u65e5\u672c \U0001F600 \uFFFF \U0010FFFF"),
        QStringLiteral("\uFEFFa mark in the text"),
        QStringLiteral("ends on a high half ") + high,
        low + QStringLiteral(" starts on a low half"),
        QStringLiteral("a") + high + QStringLiteral("b") + low + low + high + high + low,
        QString(high) + low + high + low,
    };
    for (int index : {0, 1, 10, 92, 93, 94, 95, 96}) {
        const char* name = CsvEncodings::entry(index).icuName;
        for (const QString& text : texts) {
            const QByteArray expected = icuBytes(name, sound(text));
            for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), text.size() + 1}) {
                CsvTextEncoder encoder(index);
                QByteArray bytes;
                for (qsizetype at = 0; at < text.size(); at += piece)
                    encoder.encode(QStringView(text).sliced(at, qMin(piece, text.size() - at)), bytes);
                encoder.encode(QStringView(), bytes);
                encoder.finish(bytes);
                EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '))
                    << name << " in pieces of " << piece << ": " << text.toStdString();
            }
            EXPECT_EQ(CsvTextEncoder(index).canEncode(text), sound(text) == text) << name;
        }
    }
    // The one mark stands before the first character, lost or not.
    EXPECT_EQ(csvBytes({{QString(high)}}, 1, u','), QByteArray("\xFF\xFE?\0\n\0", 6));
}

} // namespace

