/*
 * Parses data files into libxml2 trees under fixed limits and computes or reads the integrity id
 * on their root. parse() refuses oversized input and document type declarations; the byte-view
 * functions call it and hand the tree to the overloads that take a document. The id is computed by
 * streaming the compact dump of a node through hashOutput into an IdHash, so the dump is not
 * collected in one buffer first. computeIntegrityId() removes "id" from the tree it is given, so
 * on a shared tree storedIntegrityId() has to come first.
 */
#include "app/XmlDataFile.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <mutex>

namespace {

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

void initialiseOnce()
{
    // Safe to reach from several threads: call_once makes later callers wait until the first has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

struct ParserContextFree
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// A document type declaration stops the parse at once (nothing it declares is read).
void refuseDocumentType(void* data, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* context = static_cast<xmlParserCtxt*>(data);
    // parse() looks at this mark to tell a refusal from malformed XML.
    context->_private = context; // marks the refusal
    xmlStopParser(context);
}

int hashOutput(void* context, const char* buffer, int length)
{
    static_cast<XmlDataFile::IdHash*>(context)->add(QByteArrayView(buffer, length));
    // Reports the whole piece as taken; a smaller count or a negative one would signal a write
    // problem to libxml2.
    return length;
}

} // namespace

QByteArray XmlDataFile::xmlText(const QString& text)
{
    const auto carried = [](QChar c) { return !c.isSurrogate() && allowedInXml(c.unicode()); };
    // The common case needs no second string. Any surrogate, even in a valid pair, sends the text
    // to the loop below.
    if (std::all_of(text.cbegin(), text.cend(), carried))
        return text.toUtf8();
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean.append(c);
            clean.append(text.at(++i));
        } else if (c.isSurrogate() || !allowedInXml(c.unicode())) {
            clean.append(QChar(0xFFFD));
        } else {
            clean.append(c);
        }
    }
    return clean.toUtf8();
}

// Copies unescaped runs in one go: for "a<b" it appends "a", then "&lt;", sets plain to 2 and
// finally appends "b". A carriage return is escaped because a parser turns a raw one into a line
// feed. Bytes of multi-byte characters are 0x80 or above and match no case.
void XmlDataFile::appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    qsizetype plain = 0; // start of the run not yet copied
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char* entity = nullptr;
        switch (utf8[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\r': entity = "&#13;"; break;
        default: continue;
        }
        out.append(utf8.sliced(plain, i - plain));
        out.append(entity);
        plain = i + 1;
    }
    out.append(utf8.sliced(plain));
}

// Hashes as many leading UTF-8 bytes as the text has UTF-16 units, and keeps the rest pending. For
// "éa", the bytes C3 A9 61 make two units: C3 A9 is hashed and 61 waits. If "b" follows, the count
// is three, so 61 is hashed and 62 waits.
void XmlDataFile::IdHash::add(QByteArrayView utf8)
{
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Counting lead bytes lets a piece end inside a character: its remaining bytes in the next
        // piece add nothing. A lead byte from F0 up starts a four-byte character, a surrogate pair
        // in UTF-16.
        if ((byte & 0xC0) != 0x80) // a character starts here
            m_units += byte >= 0xF0 ? 2 : 1;
    }
    // The text's count only grows, so every byte below the count so far is surely hashed.
    const qint64 allowed = m_units - m_hashed;
    if (m_pending.isEmpty()) {
        const qsizetype now = qsizetype(std::min<qint64>(allowed, utf8.size()));
        m_md5.addData(utf8.first(now));
        m_hashed += now;
        m_pending = utf8.sliced(now).toByteArray();
        return;
    }
    // Older bytes must be hashed before newer ones, so the piece goes behind what is pending.
    m_pending.append(utf8);
    const qsizetype now = qsizetype(std::min<qint64>(allowed, m_pending.size()));
    m_md5.addData(QByteArrayView(m_pending).first(now));
    m_hashed += now;
    m_pending.remove(0, now);
}

// Bytes still pending here stay out of the digest.
QString XmlDataFile::IdHash::result()
{
    return QString::fromLatin1(m_md5.result().toHex());
}

void XmlDataFile::DocumentFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

// Returns a null Document on failure and sets *error just then; a successful parse leaves it as it
// was.
XmlDataFile::Document XmlDataFile::parse(QByteArrayView bytes, QString* error)
{
    initialiseOnce();
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return Document();
    };
    // Must come before the size is narrowed to int below.
    if (bytes.size() > kMaxDocumentSize)
        return fail(QStringLiteral("the file is larger than %1 MiB").arg(kMaxDocumentSize / (1024 * 1024)));
    std::unique_ptr<xmlParserCtxt, ParserContextFree> context(
        xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())));
    if (!context)
        return fail(QStringLiteral("the XML parser could not be made"));
    xmlCtxtUseOptions(context.get(), XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    context->sax->internalSubset = refuseDocumentType;
    xmlParseDocument(context.get());
    // xmlFreeParserCtxt does not free the tree, so Document takes it at once; the failing returns
    // below then release a partial tree as well.
    Document doc(context->myDoc);
    context->myDoc = nullptr;
    // Checked before well-formedness so that a refusal gets its own reason.
    if (context->_private)
        return fail(QStringLiteral("the file has a document type declaration"));
    if (!context->wellFormed || !doc) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        // libxml2 ends its messages with a line break, hence trimmed().
        QString reason = last && last->message ? QString::fromUtf8(last->message).trimmed()
                                               : QStringLiteral("the file is not well-formed XML");
        if (last && last->line > 0)
            reason += QStringLiteral(" (line %1)").arg(last->line);
        return fail(reason);
    }
    return doc;
}

QString XmlDataFile::integrityIdOfNode(_xmlDoc* doc, _xmlNode* node)
{
    initialiseOnce();
    IdHash hash;
    xmlOutputBuffer* out = xmlOutputBufferCreateIO(hashOutput, nullptr, &hash, nullptr);
    if (!out)
        return {};
    xmlNodeDumpOutput(out, doc, node, 0, 0, nullptr);
    // Closing flushes what is still buffered into the hash, so it has to precede result().
    xmlOutputBufferClose(out);
    return hash.result();
}

// Changes the tree: afterwards the root has no "id" any more.
QString XmlDataFile::computeIntegrityId(_xmlDoc* doc)
{
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return {};
    if (xmlAttr* id = xmlHasProp(root, x("id")))
        xmlRemoveProp(id);
    return integrityIdOfNode(doc, root);
}

QString XmlDataFile::storedIntegrityId(_xmlDoc* doc)
{
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return {};
    xmlChar* id = xmlGetProp(root, x("id"));
    const QString text = id ? QString::fromUtf8(reinterpret_cast<const char*>(id)) : QString();
    xmlFree(id);
    return text;
}

QString XmlDataFile::integrityId(QByteArrayView document)
{
    // A failed parse passes null on, which gives an empty string. Each of these two functions
    // parses its own tree, so removing "id" here does not affect the other.
    Document doc = parse(document);
    return computeIntegrityId(doc.get());
}

QString XmlDataFile::storedIntegrityId(QByteArrayView document)
{
    Document doc = parse(document);
    return storedIntegrityId(doc.get());
}
