// Reading a file for the CSV import: UTF-8 with or without a byte-order mark, UTF-16 and
// UTF-32 with one; everything else, NUL characters and files past the bounds are refused,
// a long line without being held whole.
#include "exchange/csvimport/CsvImportFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray utf32be(const QString& text)
{
    QByteArray bytes("\x00\x00\xFE\xFF", 4);
    for (char32_t c : text.toUcs4()) {
        bytes.append(char(c >> 24));
        bytes.append(char((c >> 16) & 0xFF));
        bytes.append(char((c >> 8) & 0xFF));
        bytes.append(char(c & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(CsvImportFile, DecodesUtf8AndMarkedUtf16And32AndRefusesTheRest)
{
    const QString text = QStringLiteral("Café,2016-10-24 09:00,1:00\n𝄞,x\n");
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool ok;
    } const cases[] = {
        {"UTF-8", text.toUtf8(), true},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), true},
        {"UTF-16 little-endian", utf16le(text), true},
        {"UTF-32 big-endian", utf32be(text), true},
        {"Latin-1", QByteArray("Caf\xE9,x\n"), false},
        {"a cut sequence at the end", QByteArray("Caf\xC3"), false},
        {"an overlong slash", QByteArray("a\xC0\xAF"), false},
        {"a surrogate in UTF-8", QByteArray("a\xED\xA0\x80"), false},
        {"a NUL byte", QByteArray("a,b\0,c\n", 7), false},
        {"odd UTF-16", utf16le(text).left(7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvImportFile::Loaded loaded = CsvImportFile::decode(c.bytes, QLatin1Char(','));
        EXPECT_EQ(loaded.ok, c.ok) << loaded.detail.toStdString();
        if (c.ok)
            EXPECT_EQ(loaded.text, text);
        else
            EXPECT_FALSE(loaded.detail.isEmpty());
    }
}

TEST(CsvImportFile, LinesAndFieldsPastTheBoundsAreRefused)
{
    const QByteArray longLine = QByteArray(CsvImportFile::kMaxLineCharacters + 1, 'a');
    const QByteArray manyFields = QByteArray(CsvImportFile::kMaxFieldsPerLine, ',');
    EXPECT_FALSE(CsvImportFile::decode(longLine, QLatin1Char(',')).ok);
    EXPECT_TRUE(CsvImportFile::decode(longLine.left(1000) + "\n" + longLine.left(1000), QLatin1Char(',')).ok);
    EXPECT_FALSE(CsvImportFile::decode(manyFields, QLatin1Char(',')).ok);
    EXPECT_TRUE(CsvImportFile::decode(manyFields, QLatin1Char(';')).ok) << "fields are counted by the delimiter";
}

TEST(CsvImportFile, AFileWithAHugeLineIsLeftAfterItsFirstMegabytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A sparse 300 MB line: the read stops at the bound, long before the end.
    ASSERT_TRUE(file.resize(qint64(300) * 1000 * 1000));
    file.seek(0);
    file.write(QByteArray(2 * 1024 * 1024, 'a'));
    file.close();
    QFile::resize(path, qint64(300) * 1000 * 1000);
    const CsvImportFile::Loaded loaded = CsvImportFile::load(path, QLatin1Char(','));
    EXPECT_FALSE(loaded.ok);
    EXPECT_FALSE(loaded.detail.isEmpty());

    const QString good = dir.filePath(QStringLiteral("good.csv"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::WriteOnly));
    goodFile.write("\xEF\xBB\xBFTask,2016-10-24\n");
    goodFile.close();
    EXPECT_EQ(CsvImportFile::load(good, QLatin1Char(',')).text, QStringLiteral("Task,2016-10-24\n"));
    EXPECT_FALSE(CsvImportFile::load(dir.filePath(QStringLiteral("missing.csv")), QLatin1Char(',')).ok);
}

// The file is decoded as it is read, in pieces of 1 MiB: a character cut by a piece's end,
// a mark only at the very start left out, every other character kept as it stands.
TEST(CsvImportFile, AFileReadInPiecesIsItsWholeTextDecoded)
{
    constexpr qsizetype kPiece = 1024 * 1024;
    const QByteArray line("Caf\xC3\xA9,\xF0\x9D\x84\x9E,\xE6\x97\xA5\n");
    // Lines up to just before the piece's end, so that `tail` starts `before` bytes ahead of it.
    const auto around = [&](qsizetype before, const QByteArray& tail) {
        QByteArray bytes;
        while (bytes.size() + line.size() <= kPiece - before)
            bytes += line;
        bytes += QByteArray(kPiece - before - bytes.size(), 'a');
        return bytes + tail + line;
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString text; // null: the bytes as UTF-8
    } const cases[] = {
        {"an empty file", QByteArray(), QString()},
        {"only a mark", QByteArray("\xEF\xBB\xBF"), QStringLiteral("")},
        {"a mark, then text", QByteArray("\xEF\xBB\xBF") + line, QString::fromUtf8(line)},
        {"a mark within the text is kept", line + QByteArray("\xEF\xBB\xBF") + line, QString()},
        {"two bytes cut after the first", around(1, "\xC3\xA9"), QString()},
        {"three bytes cut after the second", around(2, "\xE6\x97\xA5"), QString()},
        {"four bytes cut after the first", around(1, "\xF0\x9D\x84\x9E"), QString()},
        {"four bytes cut after the third", around(3, "\xF0\x9D\x84\x9E"), QString()},
        {"more pieces than the first room holds", line.repeated(5 * kPiece / line.size()), QString()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("pieces.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const QString expected = c.text.isNull() ? QString::fromUtf8(c.bytes) : c.text;
        const CsvImportFile::Loaded loaded = CsvImportFile::load(path, QLatin1Char(','));
        ASSERT_TRUE(loaded.ok) << loaded.detail.toStdString();
        EXPECT_TRUE(loaded.text == expected);
        EXPECT_TRUE(CsvImportFile::decode(c.bytes, QLatin1Char(',')).text == expected);
    }
    // A sequence cut by the end of the file is refused however it falls on the pieces.
    for (qsizetype cut : {1, 2, 3}) {
        const QString path = dir.filePath(QStringLiteral("cut.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(around(cut, QByteArray("\xF0\x9D\x84\x9E").left(cut)).chopped(line.size()));
        file.close();
        EXPECT_FALSE(CsvImportFile::load(path, QLatin1Char(',')).ok) << cut;
    }
}
