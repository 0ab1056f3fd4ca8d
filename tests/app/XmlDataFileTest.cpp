// The rules the XML data files share: the id's byte rule over pieces of text, the
// characters XML cannot carry, the escaping of content as libxml2 writes it, and the parse
// that refuses document type declarations and oversized documents.
#include "app/XmlDataFile.h"
#include "util/StringAdditions.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

const QStringList kTexts{
    QString(),
    QStringLiteral("plain ascii <&>"),
    QStringLiteral("Zürich"),
    QStringLiteral("✓ check"),
    QStringLiteral("😀 emoji and more 😀"),
    QStringLiteral("mixed é✓😀a\r\n\t"),
};

// libxml2's compact dump of <r><t>text</t></r> built with `text` as a text node.
QByteArray libxmlDumpOf(const QByteArray& utf8)
{
    XmlDataFile::Document doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("r"));
    xmlDocSetRootElement(doc.get(), root);
    xmlNewTextChild(root, nullptr, reinterpret_cast<const xmlChar*>("t"), reinterpret_cast<const xmlChar*>(utf8.constData()));
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc.get(), root, 0, 0);
    const QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

} // namespace

TEST(XmlDataFile, TheIdHashOfPiecesIsMd5StringOfTheWholeText)
{
    for (const QString& text : kTexts) {
        const QByteArray utf8 = text.toUtf8();
        const QString expected = StringAdditions::MD5String(text);
        // Every split into two pieces, and one byte at a time.
        for (qsizetype cut = 0; cut <= utf8.size(); ++cut) {
            XmlDataFile::IdHash hash;
            hash.add(QByteArrayView(utf8).first(cut));
            hash.add(QByteArrayView(utf8).sliced(cut));
            EXPECT_EQ(hash.result(), expected) << text.toStdString() << " cut at " << cut;
        }
        XmlDataFile::IdHash bytewise;
        for (char c : utf8)
            bytewise.add(QByteArrayView(&c, 1));
        EXPECT_EQ(bytewise.result(), expected) << text.toStdString();
    }
}

TEST(XmlDataFile, CharactersXmlCannotCarryBecomeReplacementCharacters)
{
    struct Case
    {
        QString text;
        QString written;
    };
    const QChar r(0xFFFD);
    const Case cases[] = {
        {QStringLiteral("tab\tline\nreturn\r"), QStringLiteral("tab\tline\nreturn\r")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("bell\x07"), QStringLiteral("nul") + r + QStringLiteral("bell") + r},
        {QString(QChar(0x0B)) + QChar(0x0C) + QChar(0x1F), QString(3, r)},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF), QString(2, r)},
        {QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xDC00), QStringLiteral("lone ") + r + QStringLiteral(" and ") + r},
        {QStringLiteral("pair 😀, next line \u0085, separator \u2028"), QStringLiteral("pair 😀, next line \u0085, separator \u2028")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(XmlDataFile::xmlText(c.text)), c.written) << c.text.toStdString();
}

TEST(XmlDataFile, ContentIsEscapedAsLibxmlDumpsIt)
{
    QString every;
    for (char16_t c : {u'\t', u'\n', u'\r'})
        every.append(QChar(c));
    for (char16_t c = 0x20; c < 0x80; ++c)
        every.append(QChar(c));
    every += QStringLiteral("é✓😀\uFFFD\u0085\u2028]]>");
    for (const QString& text : QStringList{every, QStringLiteral("&&<<>>\r\r"), QStringLiteral("  ")}) {
        const QByteArray utf8 = XmlDataFile::xmlText(text);
        QByteArray ours("<r><t>");
        XmlDataFile::appendEscaped(ours, utf8);
        ours.append("</t></r>");
        EXPECT_EQ(ours, libxmlDumpOf(utf8));
    }
}

TEST(XmlDataFile, ParsingRefusesDocumentTypesOversizedAndBrokenDocuments)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        QString reason;
    };
    const Case cases[] = {
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>",
         QStringLiteral("document type declaration")},
        {"external entity", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>", QStringLiteral("document type declaration")},
        {"not closed", "<r><t></r>", QString()},
        {"not XML", "Horavant", QString()},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(XmlDataFile::parse(c.document, &error), nullptr) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        if (!c.reason.isEmpty())
            EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(XmlDataFile::integrityId(c.document).isEmpty()) << c.name;
    }
    // The size is refused before a byte is read.
    const QByteArray small("<r/>");
    QString error;
    EXPECT_EQ(XmlDataFile::parse(QByteArrayView(small.constData(), XmlDataFile::kMaxDocumentSize + 1), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 512 MiB"))) << error.toStdString();
}

TEST(XmlDataFile, TheIdIsTakenOverTheCompactTreeWithoutTheIdAttribute)
{
    const QByteArray compact("<r><a>é &amp; 😀</a><b/><c>  </c></r>");
    const QString id = StringAdditions::MD5String(QString::fromUtf8(compact));
    const QByteArray pretty = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r id=\"") + id.toLatin1() +
                              "\">\n  <a>é &amp; 😀</a>\n  <b></b>\n  <c>  </c>\n</r>\n";
    EXPECT_EQ(XmlDataFile::integrityId(pretty), id) << "blank text between elements is dropped, white space in an element kept";
    EXPECT_EQ(XmlDataFile::storedIntegrityId(pretty), id);
    QByteArray changed = pretty;
    changed.replace("<c>  </c>", "<c> </c>");
    EXPECT_NE(XmlDataFile::integrityId(changed), id);
}
