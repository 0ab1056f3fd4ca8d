// The rules the XML data files share: the id's byte rule over pieces of text, the
// characters XML cannot carry, the escaping of content as libxml2 writes it, and the parse
// that refuses document type declarations and oversized documents.
#include "app/datafile/XmlDataFile.h"
#include "util/text/StringAdditions.h"

#include <libxml/globals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The texts go from a null string over plain ASCII to characters of two, three and four bytes, so
// that cuts between bytes also fall inside a character.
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
    // xmlNewTextChild takes the content as raw text. xmlNewChild would read & as the start of an
    // entity reference and spoil the comparison.
    xmlNewTextChild(root, nullptr, reinterpret_cast<const xmlChar*>("t"), reinterpret_cast<const xmlChar*>(utf8.constData()));
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc.get(), root, 0, 0);
    // The bytes are copied into the array before the buffer that owns them is freed.
    const QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}


// A source that hands `bytes` over `piece` bytes at a time.
XmlDataFile::PieceSource piecesOf(const QByteArray& bytes, qsizetype piece)
{
    // The lambda keeps its own copy of the bytes and its position between calls, hence mutable.
    // Ten bytes in pieces of 4 come as 4, 4 and 2, then 0, which marks the end.
    return [bytes, piece, at = qsizetype(0)](char* buffer, qsizetype size, QString*) mutable -> qsizetype {
        const qsizetype n = std::min({piece, size, bytes.size() - at});
        std::memcpy(buffer, bytes.constData() + at, size_t(n));
        at += n;
        return n;
    };
}

// It feeds the document through piecesOf and, when asked, notes each visited element as
// "parent/name". A small maxSize lets a test reach the size limit with a short document.
XmlDataFile::PiecewiseReading readInPieces(const QByteArray& bytes, qsizetype piece, QStringList* visited = nullptr,
                                           qint64 maxSize = XmlDataFile::kMaxDocumentSize)
{
    return XmlDataFile::readPiecewise(
        piecesOf(bytes, piece),
        [visited](const xmlNode* element) {
            // The parent of the root is the document node and not an element, so the root is noted
            // with an empty parent, as in "/d".
            const xmlNode* parent = element->parent;
            if (visited)
                visited->append(QStringLiteral("%1/%2").arg(
                    parent->type == XML_ELEMENT_NODE ? reinterpret_cast<const char*>(parent->name) : "",
                    reinterpret_cast<const char*>(element->name)));
        },
        maxSize);
}

} // namespace

TEST(XmlDataFile, TheIdHashOfPiecesIsMd5StringOfTheWholeText)
{
    for (const QString& text : kTexts) {
        const QByteArray utf8 = text.toUtf8();
        const QString expected = StringAdditions::MD5String(text);
        // Every split into two pieces, and one byte at a time.
        for (qsizetype cut = 0; cut <= utf8.size(); ++cut) {
            // The cut runs from 0 to the full size, so either piece may be empty. "Zürich" has 7
            // bytes and gives 8 splits; the one at 2 falls between the two bytes of ü.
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
    // Each code unit that XML 1.0 forbids becomes one replacement character, so the length in code
    // units stays the same. Tab, line feed and carriage return are allowed, and so is a complete
    // surrogate pair; half of one is not.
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
    // This string collects the three permitted control characters and the 96 characters from 0x20
    // to 0x7F, so no ASCII character that may occur in content is left out.
    QString every;
    for (char16_t c : {u'\t', u'\n', u'\r'})
        every.append(QChar(c));
    for (char16_t c = 0x20; c < 0x80; ++c)
        every.append(QChar(c));
    every += QStringLiteral("é✓😀\uFFFD\u0085\u2028]]>");
    // The two short texts cover what the long one does not: escapes that follow each other
    // directly, and content made only of spaces.
    for (const QString& text : QStringList{every, QStringLiteral("&&<<>>\r\r"), QStringLiteral("  ")}) {
        const QByteArray utf8 = XmlDataFile::xmlText(text);
        QByteArray ours("<r><t>");
        XmlDataFile::appendEscaped(ours, utf8);
        ours.append("</t></r>");
        EXPECT_EQ(ours, libxmlDumpOf(utf8));
    }
}

// libxml2's own dump of `node` without formatting, as the id took it before it had a writer
// of its own.
QByteArray libxmlDumpOfNode(xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation. Dumping a node gives that node with all it holds,
    // without an XML declaration.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    const QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

QByteArray utf16WithMark(const QString& text)
{
    // The two bytes are the mark of little-endian UTF-16. The units are then copied as they lie in
    // memory, two bytes each, so the result fits the mark on a little-endian machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Every node of the tree, the root first.
void collectNodes(xmlNode* node, std::vector<xmlNode*>& into)
{
    // A node goes in before its children, which gives document order. Text, comments and
    // processing instructions are collected too; attributes are not in the child list and are
    // compared as part of their element.
    into.push_back(node);
    for (xmlNode* child = node->children; child; child = child->next)
        collectNodes(child, into);
}

TEST(XmlDataFile, TheCompactFormIsLibxmlsDumpByteForByte)
{
    struct Case
    {
        const char* what;
        QByteArray document;
    };
    // Some rows write one tree in two ways, such as <b/> and <e></e>, which both parse to an empty
    // element. The CDATA row splits the mark ]]> over two sections, since one section cannot
    // contain it.
    const std::vector<Case> cases{
        {"plain elements, empty ones, white space inside an element",
         "<r><a>1</a><b/><c><d>x</d><e></e></c><f>  </f></r>"},
        {"escaped content", "<r><t>a &amp; b &lt; c &gt; d &#13; e \" ' ]]&gt; &#9;\n</t></r>"},
        {"characters beyond ASCII, as text and as references", "<r><t>Zürich ✓ 😀 &#x1F600;&#233;</t></r>"},
        {"attributes with escapes", "<r id=\"1\" a=\"x&amp;y&#10;z&#9;&quot;é&lt;\"><t k=\"v\">1</t><u k=\"\"/></r>"},
        {"namespaces: default, prefixed, on elements and attributes",
         "<r xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:t p:k=\"v\">x</p:t><u/><v xmlns=\"\">y</v></r>"},
        {"comments and processing instructions", "<r><!-- a comment & more --><t>x</t><?pi some data?><?empty?></r>"},
        {"CDATA, also holding its own end and empty",
         "<r><t><![CDATA[a <b> & ]]]]><![CDATA[> c]]></t><u><![CDATA[]]></u></r>"},
        {"mixed content", "<r>text <b>bold</b> tail<i/>end</r>"},
        {"UTF-16 with its declaration",
         utf16WithMark(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><t>é ✓ &amp; 😀</t><u a=\"ü\"/></r>"))},
        {"ISO-8859-1 with its declaration",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"><t>\xE9 &amp;</t></r>")},
        {"a pretty-printed data file (blank text between elements dropped)",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <task>\n    <name>A &amp; B</name>\n    <timings>\n"
         "      <timing><startDate>1</startDate><note/></timing>\n    </timings>\n  </task>\n</r>\n"},
    };
    for (const Case& c : cases) {
        QString error;
        XmlDataFile::Document doc = XmlDataFile::parse(c.document, &error);
        ASSERT_TRUE(doc) << c.what << ": " << error.toStdString();
        std::vector<xmlNode*> nodes;
        collectNodes(xmlDocGetRootElement(doc.get()), nodes);
        for (xmlNode* node : nodes) {
            const QByteArray expected = libxmlDumpOfNode(node);
            // The array starts with some text to show that appendCompact adds to what is there and
            // does not replace it.
            QByteArray ours("kept");
            XmlDataFile::appendCompact(ours, node);
            EXPECT_EQ(ours, "kept" + expected) << c.what << ", node " << reinterpret_cast<const char*>(node->name);
        }
        xmlNode* root = xmlDocGetRootElement(doc.get());
        // One row has an id attribute on its root and must still match the full dump.
        // integrityIdOfNode therefore takes the node as it stands; leaving out the id is the work
        // of integrityId.
        EXPECT_EQ(XmlDataFile::integrityIdOfNode(root),
                  StringAdditions::MD5String(QString::fromUtf8(libxmlDumpOfNode(root))))
            << c.what;
    }
}

TEST(XmlDataFile, TheCompactFormFollowsLibxmlsSettingForEmptyElements)
{
    XmlDataFile::Document doc = XmlDataFile::parse("<r><a/><b>x</b></r>");
    ASSERT_TRUE(doc);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // The setting is global in libxml2, so its old value is kept and put back. Left at 1, it would
    // make later tests in the same process write <a></a> for <a/>.
    const int before = xmlSaveNoEmptyTags;
    xmlSaveNoEmptyTags = 1;
    QByteArray ours;
    XmlDataFile::appendCompact(ours, root);
    // The reference dump has to be made while the setting is still changed, just like the one it
    // is compared with.
    const QByteArray expected = libxmlDumpOfNode(root);
    xmlSaveNoEmptyTags = before;
    // Checking the reference against a literal shows that the setting had an effect; otherwise two
    // outputs that both ignored it would pass.
    EXPECT_EQ(expected, "<r><a></a><b>x</b></r>");
    EXPECT_EQ(ours, expected);
}

// A large tree: the id written in pieces is the one of the whole compact form.
TEST(XmlDataFile, TheIdOfALargeTreeIsTheOneOfItsWholeCompactForm)
{
    // The 20000 rows come to about 770 kB, with characters of two and four bytes in each row, so a
    // boundary between pieces can fall inside a character.
    QByteArray document("<r>");
    for (int i = 0; i < 20000; ++i)
        document += "<t><s>" + QByteArray::number(i) + "</s><n>é &amp; 😀</n></t>";
    document += "</r>";
    XmlDataFile::Document doc = XmlDataFile::parse(document);
    ASSERT_TRUE(doc);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(XmlDataFile::integrityIdOfNode(root),
              StringAdditions::MD5String(QString::fromUtf8(libxmlDumpOfNode(root))));
}

// Whole or in pieces.
TEST(XmlDataFile, ParsingRefusesDocumentTypesOversizedAndBrokenDocuments)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        QString reason;
    };
    // The entities of the first row would expand to only 12 letters, three times "aaaa". It is
    // refused for the declaration itself and not for the size it would grow to. Rows with an empty
    // reason only need some error text.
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
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
        }
        EXPECT_TRUE(XmlDataFile::integrityId(c.document).isEmpty()) << c.name;
        // Pieces of 4 bytes cut the 9 bytes of "<!DOCTYPE" apart, so the refusal cannot depend on
        // finding the word whole in one piece.
        const XmlDataFile::PiecewiseReading reading = readInPieces(c.document, 4);
        EXPECT_TRUE(reading.computedId.isEmpty()) << c.name;
        EXPECT_FALSE(reading.error.isEmpty()) << c.name;
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(reading.error.contains(c.reason)) << c.name << ": " << reading.error.toStdString();
        }
    }
    // The size is refused before a byte is read.
    const QByteArray small("<r/>");
    QString error;
    // The view claims one byte more than the limit over an array that holds four. That works only
    // because the size is compared before the data is touched; a parse that read first would run
    // past the array.
    EXPECT_EQ(XmlDataFile::parse(QByteArrayView(small.constData(), XmlDataFile::kMaxDocumentSize + 1), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 512 MiB"))) << error.toStdString();
}

TEST(XmlDataFile, TheIdIsTakenOverTheCompactTreeWithoutTheIdAttribute)
{
    // The compact text is written by hand and its MD5 is the expected id. The second form adds a
    // declaration, an id, indentation and <b></b> for <b/>, none of which may change the result.
    const QByteArray compact("<r><a>é &amp; 😀</a><b/><c>  </c></r>");
    const QString id = StringAdditions::MD5String(QString::fromUtf8(compact));
    const QByteArray pretty = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r id=\"") + id.toLatin1() +
                              "\">\n  <a>é &amp; 😀</a>\n  <b></b>\n  <c>  </c>\n</r>\n";
    EXPECT_EQ(XmlDataFile::integrityId(pretty), id) << "blank text between elements is dropped, white space in an element kept";
    EXPECT_EQ(XmlDataFile::storedIntegrityId(pretty), id);
    // One space less inside an element is a change of content, so here the id must differ.
    QByteArray changed = pretty;
    changed.replace("<c>  </c>", "<c> </c>");
    EXPECT_NE(XmlDataFile::integrityId(changed), id);
}


// Reading piece by piece must give the same id as parsing the document at once, for every shape in
// the list and every piece size. The stored id and the root's name have to come out as well.
TEST(XmlDataFile, ReadInPiecesTheIdIsTheOneOfTheWholeTree)
{
    const QByteArray documents[] = {
        "<d/>",
        "<d id=\"x\"><o/><t/></d>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<d id=\"abc\">\n  <o>\n    <e><a>1</a><b/></e>\n  </o>\n"
        "  <t>\n    <e>\n      <n>é &amp; 😀 &lt;x&gt;&#13;</n>\n      <w>   </w>\n      <c><e><n>deep</n></e></c>\n"
        "    </e>\n    <e><n/></e>\n  </t>\n</d>\n",
        // White space alone, before the end of an element and of each container.
        "<d>\n<o>\n<e>\n</e>\n</o>\n<t>\n<e> <x> </x> </e>\n \n</t>\n</d>",
        "<d><o></o><t>  </t></d>",
        // Shapes read whole where they hold no elements of elements.
        "<d v=\"1\" xmlns=\"urn:x\">text<t a=\"1\">x</t><!-- c --><u/></d>",
        "<d><t><e a=\"1\">x<b/>y</e><e><!-- c --></e></t></d>",
    };
    for (const QByteArray& document : documents) {
        const QString whole = XmlDataFile::integrityId(document);
        ASSERT_FALSE(whole.isEmpty()) << document.constData();
        // Pieces of one byte put a boundary at every possible place, while 65536 is larger than
        // each of these documents and delivers it in one go.
        for (qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(64), qsizetype(1 << 16)}) {
            const XmlDataFile::PiecewiseReading reading = readInPieces(document, piece);
            EXPECT_TRUE(reading.error.isEmpty()) << document.constData() << ": " << reading.error.toStdString();
            EXPECT_EQ(reading.computedId, whole) << document.constData() << " in pieces of " << piece;
            EXPECT_EQ(reading.storedId, XmlDataFile::storedIntegrityId(document));
            EXPECT_EQ(reading.rootName, QStringLiteral("d"));
        }
    }
    QStringList visited;
    readInPieces(documents[2], 5, &visited);
    // An element is visited when it ends, so children come before their parent and the root comes
    // last. The second "e/n" is the inner one, followed by "c/e" and "e/c" as its ancestors close.
    // The 14 entries match the 14 elements of the document.
    EXPECT_EQ(visited, (QStringList{"e/a", "e/b", "o/e", "d/o", "e/n", "e/w", "e/n", "c/e", "e/c", "t/e", "e/n",
                                    "t/e", "d/t", "/d"}))
        << "each element once, as it ends, with its ancestors";
}

// Attributes, text or comments are refused on an element whose children hold elements themselves.
// The same extras are accepted in the test before this one, where the nesting is flatter. The
// error names the element that carries the extra.
TEST(XmlDataFile, ReadInPiecesOtherShapesAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        QString reason;
    };
    // An id on the root is the one attribute let through; in the first row it is v that causes the
    // refusal. The empty document fails without a fixed reason, since it has no root at all.
    const Case cases[] = {
        {"attribute on the root", "<d id=\"1\" v=\"2\"><t><e/></t></d>", QStringLiteral("<d> holds more")},
        {"attribute on a container", "<d><t a=\"1\"><e><x/></e></t></d>", QStringLiteral("<t> holds more")},
        {"text in a container", "<d><t>text<e><x/></e></t></d>", QStringLiteral("<t> holds more")},
        {"text in the root", "<d>text<t><e/></t></d>", QStringLiteral("<d> holds more")},
        {"comment in a container", "<d><t><e><x/></e><!-- c --></t></d>", QStringLiteral("<t> holds more")},
        {"text after an element", "<d><t><e><n><x/></n>text</e></t></d>", QStringLiteral("<e> holds more")},
        {"comment between elements", "<d><t><e><x/></e><!-- c --><e/></t></d>", QStringLiteral("<t> holds more")},
        {"namespace", "<d xmlns=\"urn:x\"><t><e/></t></d>", QStringLiteral("<d> holds more")},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        const XmlDataFile::PiecewiseReading reading = readInPieces(c.document, 4);
        EXPECT_FALSE(reading.error.isEmpty()) << c.name;
        EXPECT_TRUE(reading.computedId.isEmpty()) << c.name;
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(reading.error.contains(c.reason)) << c.name << ": " << reading.error.toStdString();
        }
    }
    // Too large: the reading stops at the limit; a failing source says why.
    const XmlDataFile::PiecewiseReading large = readInPieces("<d><t><e/><e/><e/></t></d>", 4, nullptr, 10);
    // The document has 26 bytes and the limit is 10, so the third piece of 4 bytes, which makes
    // 12, goes past it.
    EXPECT_TRUE(large.error.contains(QStringLiteral("larger than"))) << large.error.toStdString();
    // A source reports failure by returning -1 and filling in the error text, which must come back
    // unchanged. The empty visitor shows that a caller who wants only the ids need not pass one.
    const XmlDataFile::PiecewiseReading failed = XmlDataFile::readPiecewise(
        [](char*, qsizetype, QString* error) -> qsizetype {
            *error = QStringLiteral("Input/output error");
            return -1;
        },
        {});
    EXPECT_EQ(failed.error, QStringLiteral("Input/output error"));
}
