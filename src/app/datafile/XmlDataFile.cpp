#include "app/datafile/XmlDataFile.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

void initialiseOnce()
{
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

// What a parse keeps beside libxml2's context (its _private).
struct ParseGuard
{
    bool documentType = false;
};

// A document type declaration stops the parse at once (nothing it declares is read).
void refuseDocumentType(void* data, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* context = static_cast<xmlParserCtxt*>(data);
    static_cast<ParseGuard*>(context->_private)->documentType = true;
    xmlStopParser(context);
}

void useDataFileRules(xmlParserCtxt* context, ParseGuard* guard)
{
    xmlCtxtUseOptions(context, XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    context->_private = guard;
    context->sax->internalSubset = refuseDocumentType;
}

QString parseFailure(xmlParserCtxt* context)
{
    const xmlError* last = xmlCtxtGetLastError(context);
    QString reason = last && last->message ? QString::fromUtf8(last->message).trimmed()
                                           : QStringLiteral("the file is not well-formed XML");
    if (last && last->line > 0)
        reason += QStringLiteral(" (line %1)").arg(last->line);
    return reason;
}

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("the file is larger than %1 MiB").arg(maxSize / (1024 * 1024));
}

const QString kDocumentType = QStringLiteral("the file has a document type declaration");

// The rest of the bytes a parser over a view reads.
struct ViewCursor
{
    const char* next;
    qsizetype left;
};

int readView(void* data, char* buffer, int size)
{
    auto* cursor = static_cast<ViewCursor*>(data);
    const qsizetype n = std::min<qsizetype>(size, cursor->left);
    if (n > 0)
        std::memcpy(buffer, cursor->next, size_t(n));
    cursor->next += n;
    cursor->left -= n;
    return int(n);
}

int closeView(void* data)
{
    delete static_cast<ViewCursor*>(data);
    return 0;
}

int hashOutput(void* context, const char* buffer, int length)
{
    static_cast<XmlDataFile::IdHash*>(context)->add(QByteArrayView(buffer, length));
    return length;
}

// Appends by a copy into the array's room (QByteArray::append of a view takes the general
// insertion's path, a measurable part of a whole store's compact form).
void put(QByteArray& out, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
}

void put(std::string& out, QByteArrayView bytes)
{
    out.append(bytes.data(), size_t(bytes.size()));
}

QByteArrayView viewOf(const QByteArray& bytes)
{
    return bytes;
}

QByteArrayView viewOf(const std::string& bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

template <class Out>
int appendOutput(void* context, const char* buffer, int length)
{
    put(*static_cast<Out*>(context), QByteArrayView(buffer, length));
    return length;
}

// libxml2's own dump of `node` through `write` into `context`, for the nodes the compact
// writer leaves to it.
void dumpThrough(xmlOutputWriteCallback write, void* context, xmlNode* node)
{
    xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(write, nullptr, context, nullptr);
    if (!buffer)
        throw std::bad_alloc();
    xmlNodeDumpOutput(buffer, node->doc, node, 0, 0, nullptr);
    xmlOutputBufferClose(buffer);
}

template <class Out>
void appendDumped(Out& out, xmlNode* node)
{
    dumpThrough(appendOutput<Out>, &out, node);
}

// Whether any of the eight bytes of `word` is '&', '<', '>' or a carriage return.
bool holdsEscaped(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const auto zeroByte = [](quint64 w) { return (w - kOnes) & ~w & kHighs; };
    return (zeroByte(word ^ ('&' * kOnes)) | zeroByte(word ^ ('<' * kOnes)) | zeroByte(word ^ ('>' * kOnes)) |
            zeroByte(word ^ ('\r' * kOnes))) != 0;
}

template <class Out>
void appendEscapedTo(Out& out, QByteArrayView utf8)
{
    qsizetype plain = 0; // start of the run not yet copied
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Eight bytes at a time while none of them is escaped.
        for (quint64 word; utf8.size() - i >= 8; i += 8) {
            std::memcpy(&word, utf8.data() + i, 8);
            if (holdsEscaped(word))
                break;
        }
        if (i >= utf8.size())
            break;
        const char c = utf8.data()[i];
        if (static_cast<unsigned char>(c) > '>') // no character to escape is above '>'
            continue;
        const char* entity = nullptr;
        switch (c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\r': entity = "&#13;"; break;
        default: continue;
        }
        put(out, utf8.sliced(plain, i - plain));
        put(out, entity);
        plain = i + 1;
    }
    put(out, utf8.sliced(plain));
}

// As libxml2 writes them without formatting: "<name/>" when empty, otherwise the start tag,
// the children and the end tag; text escaped (appendEscaped is libxml2's content escaping).
// Text written raw on purpose (xmlStringTextNoenc), namespaces, attributes and every other
// kind of node go to libxml2, as does everything when empty elements are asked to be written
// with an end tag (xmlSaveNoEmptyTags).
// With `hash`, what is written goes into it every 64 KiB, so a whole store's tree is never
// held twice.
template <class Out>
void appendCompactNode(Out& out, xmlNode* node, XmlDataFile::IdHash* hash = nullptr)
{
    if (node->type == XML_TEXT_NODE && node->name != xmlStringTextNoenc) {
        if (node->content)
            appendEscapedTo(out, QByteArrayView(reinterpret_cast<const char*>(node->content)));
        return;
    }
    if (node->type != XML_ELEMENT_NODE || node->ns || node->nsDef || node->properties) {
        appendDumped(out, node);
        return;
    }
    const QByteArrayView name(reinterpret_cast<const char*>(node->name));
    put(out, "<");
    put(out, name);
    if (!node->children) {
        put(out, "/>");
        return;
    }
    put(out, ">");
    for (xmlNode* child = node->children; child; child = child->next) {
        appendCompactNode(out, child, hash);
        if (hash && out.size() >= 64 * 1024) {
            hash->add(viewOf(out));
            out.resize(0); // keeps its room
        }
    }
    put(out, "</");
    put(out, name);
    put(out, ">");
}

// appendCompact into either kind of buffer.
template <class Out>
void appendCompactTo(Out& out, xmlNode* node)
{
    if (xmlSaveNoEmptyTags)
        appendDumped(out, node);
    else
        appendCompactNode(out, node);
}

} // namespace

QByteArray XmlDataFile::xmlText(const QString& text)
{
    const auto carried = [](QChar c) { return !c.isSurrogate() && allowedInXml(c.unicode()); };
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

void XmlDataFile::appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    appendEscapedTo(out, utf8);
}

void XmlDataFile::appendEscaped(std::string& out, QByteArrayView utf8)
{
    appendEscapedTo(out, utf8);
}

void XmlDataFile::IdHash::add(QByteArrayView utf8)
{
    const char* next = utf8.data();
    const char* const end = next + utf8.size();
    qint64 units = utf8.size();
    // Eight bytes at a time while they are ASCII (a unit each).
    for (quint64 word; end - next >= 8; next += 8) {
        std::memcpy(&word, next, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    for (; next < end; ++next) {
        const auto byte = static_cast<unsigned char>(*next);
        // A continuation byte adds no unit; a four-byte character is two.
        units -= (byte & 0xC0) == 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    m_units += units;
    m_pending.append(utf8.data(), size_t(utf8.size()));
    if (qsizetype(m_pending.size()) >= kBatch)
        hashCounted();
}

void XmlDataFile::IdHash::hashCounted()
{
    // The text's count only grows, so every byte below the count so far is surely hashed.
    const qsizetype now = qsizetype(std::min<qint64>(m_units - m_hashed, qint64(m_pending.size())));
    m_md5.addData(QByteArrayView(m_pending.data(), now));
    m_hashed += now;
    m_pending.erase(0, size_t(now));
}

QString XmlDataFile::IdHash::result()
{
    hashCounted();
    return QString::fromLatin1(m_md5.result().toHex());
}

void XmlDataFile::DocumentFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

XmlDataFile::Document XmlDataFile::parse(QByteArrayView bytes, QString* error)
{
    initialiseOnce();
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return Document();
    };
    if (bytes.size() > kMaxDocumentSize)
        return fail(tooLarge(kMaxDocumentSize));
    std::unique_ptr<xmlParserCtxt, ParserContextFree> context(createParserOver(bytes));
    if (!context)
        return fail(QStringLiteral("the XML parser could not be made"));
    ParseGuard guard;
    useDataFileRules(context.get(), &guard);
    xmlParseDocument(context.get());
    Document doc(context->myDoc);
    context->myDoc = nullptr;
    if (guard.documentType)
        return fail(kDocumentType);
    if (!context->wellFormed || !doc)
        return fail(parseFailure(context.get()));
    return doc;
}

_xmlParserCtxt* XmlDataFile::createParserOver(QByteArrayView bytes)
{
    initialiseOnce();
    // Freed by the context through closeView, also when the context is not made.
    auto* cursor = new ViewCursor{bytes.constData(), bytes.size()};
    return xmlCreateIOParserCtxt(nullptr, nullptr, readView, closeView, cursor, XML_CHAR_ENCODING_NONE);
}

void XmlDataFile::appendCompact(QByteArray& out, _xmlNode* node)
{
    initialiseOnce();
    if (node)
        appendCompactTo(out, node);
}

QString XmlDataFile::integrityIdOfNode(_xmlNode* node)
{
    initialiseOnce();
    IdHash hash;
    if (!node)
        return hash.result();
    try {
        // The same choice as appendCompact, hashed as it is written.
        if (xmlSaveNoEmptyTags) {
            dumpThrough(hashOutput, &hash, node);
        } else {
            std::string compact;
            appendCompactNode(compact, node, &hash);
            hash.add(viewOf(compact));
        }
    } catch (const std::bad_alloc&) {
        return {}; // no id: it matches no stored one
    }
    return hash.result();
}

QString XmlDataFile::computeIntegrityId(_xmlDoc* doc)
{
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return {};
    if (xmlAttr* id = xmlHasProp(root, x("id")))
        xmlRemoveProp(id);
    return integrityIdOfNode(root);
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
    Document doc = parse(document);
    return computeIntegrityId(doc.get());
}

QString XmlDataFile::storedIntegrityId(QByteArrayView document)
{
    Document doc = parse(document);
    return storedIntegrityId(doc.get());
}

namespace {

// Marks an element whose start tag went into the id (its children follow one by one).
char g_streaming;

bool isRoot(const xmlNode* node)
{
    return node->parent && node->parent->type == XML_DOCUMENT_NODE;
}

// Only plain elements stream: no namespace, no attribute (the root may carry "id").
bool plainElement(const xmlNode* node)
{
    if (node->type != XML_ELEMENT_NODE || node->ns || node->nsDef)
        return false;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        if (!isRoot(node) || attribute->ns || !xmlStrEqual(attribute->name, x("id")))
            return false;
    return true;
}

// The state of a piecewise reading, in the parser context's _private. An element is kept
// whole until one of its children ends holding elements itself; from then on it streams:
// its start tag and the children before that one go into the id, and each later child as
// it ends, as libxml2 dumps it (a timing with its values in one piece), or, streaming
// itself, by its end tag. What a streaming element keeps is its last child, emptied: the
// parser decides on blank text by what an element holds, so it must see the same there as
// in the whole tree (no children yet, or an element last).
struct Piecewise : ParseGuard
{
    const XmlDataFile::PieceSource& source;
    const XmlDataFile::ElementVisitor& visit;
    qint64 maxSize;
    qint64 read = 0;
    QString sourceError;
    QString shapeError;
    XmlDataFile::IdHash hash;
    xmlOutputBuffer* out = nullptr;
    QString storedId;

    Piecewise(const XmlDataFile::PieceSource& s, const XmlDataFile::ElementVisitor& v, qint64 max)
        : source(s), visit(v), maxSize(max)
    {
    }

    void hashText(const QByteArray& text) { xmlOutputBufferWrite(out, int(text.size()), text.constData()); }
    std::string compact; // room for one element's compact form, kept between elements
    void hashWhole(xmlNode* node)
    {
        compact.clear();
        appendCompactTo(compact, node);
        xmlOutputBufferFlush(out); // what went before, first
        hash.add(viewOf(compact));
    }
    static QByteArray nameOf(const xmlNode* node) { return QByteArray(reinterpret_cast<const char*>(node->name)); }
    static bool streaming(const xmlNode* node) { return node->_private == &g_streaming; }

    bool wrongShape(const xmlNode* node)
    {
        if (shapeError.isEmpty())
            shapeError = QStringLiteral("the file is not a data file: <%1> holds more than plain elements")
                             .arg(QString::fromUtf8(nameOf(node)));
        return false;
    }

    static bool holdsElements(const xmlNode* node)
    {
        for (const xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                return true;
        return false;
    }

    static void empty(xmlNode* node)
    {
        xmlFreeNodeList(node->children);
        node->children = node->last = nullptr;
    }

    // Nothing is left in `node` but its last child, emptied.
    static bool onlyLastDone(const xmlNode* node)
    {
        const xmlNode* last = node->children;
        return last && !last->next && last->type == XML_ELEMENT_NODE && !last->children;
    }

    // The parent of `node` streams, and everything in it before `node` is in the id.
    bool openInParent(xmlNode* node)
    {
        xmlNode* parent = node->parent;
        if (streaming(parent)) {
            const xmlNode* before = node->prev;
            return !before || (before->type == XML_ELEMENT_NODE && !before->prev && !before->children) ||
                   wrongShape(parent);
        }
        if (!ensureStreaming(parent))
            return false;
        // The children before `node`, kept whole until now; the last stays, emptied.
        for (xmlNode* child = parent->children; child != node;) {
            if (child->type != XML_ELEMENT_NODE)
                return wrongShape(parent);
            hashWhole(child);
            xmlNode* next = child->next;
            if (next == node) {
                empty(child);
            } else {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
            child = next;
        }
        return true;
    }

    // The start tag of `node` is in the id, after everything before it.
    bool ensureStreaming(xmlNode* node)
    {
        if (streaming(node))
            return true;
        if (!plainElement(node))
            return wrongShape(node);
        if (!isRoot(node) && !openInParent(node))
            return false;
        hashText("<" + nameOf(node) + ">");
        node->_private = &g_streaming;
        return true;
    }

    void rootEnded(xmlNode* root)
    {
        if (xmlChar* id = xmlGetProp(root, x("id"))) {
            storedId = QString::fromUtf8(reinterpret_cast<const char*>(id));
            xmlFree(id);
        }
        if (!streaming(root)) { // small: the whole tree's own id
            if (xmlAttr* id = xmlHasProp(root, x("id")))
                xmlRemoveProp(id);
            hashWhole(root);
        } else if (onlyLastDone(root)) {
            hashText("</" + nameOf(root) + ">");
        } else {
            wrongShape(root);
        }
    }

    void elementEnded(xmlNode* element)
    {
        if (visit)
            visit(element);
        if (isRoot(element)) {
            rootEnded(element);
            return;
        }
        if (!streaming(element->parent) && !holdsElements(element))
            return; // kept whole for now
        if (!openInParent(element))
            return;
        if (!streaming(element))
            hashWhole(element);
        else if (onlyLastDone(element))
            hashText("</" + nameOf(element) + ">");
        else {
            wrongShape(element);
            return;
        }
        // It takes the place of the child before it, emptied.
        if (xmlNode* before = element->prev) {
            xmlUnlinkNode(before);
            xmlFreeNode(before);
        }
        empty(element);
    }
};

void endPiecewiseElement(void* data, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
{
    auto* context = static_cast<xmlParserCtxt*>(data);
    xmlNode* ended = context->node;
    xmlSAX2EndElementNs(data, localname, prefix, uri);
    auto* state = static_cast<Piecewise*>(context->_private);
    if (!ended || ended->type != XML_ELEMENT_NODE || !state->shapeError.isEmpty())
        return;
    state->elementEnded(ended);
    if (!state->shapeError.isEmpty())
        xmlStopParser(context);
}

// Fills the parser's buffer, as far as the source has bytes: the parser takes a short
// read at the start of a document for its end.
int readPiece(void* data, char* buffer, int size)
{
    auto* state = static_cast<Piecewise*>(data);
    qsizetype n = 0;
    while (n < size) {
        const qsizetype got = state->source(buffer + n, size - n, &state->sourceError);
        if (got < 0) {
            if (state->sourceError.isEmpty())
                state->sourceError = QStringLiteral("the file could not be read");
            return -1;
        }
        if (got == 0)
            break;
        n += got;
    }
    state->read += n;
    if (state->read > state->maxSize) {
        state->sourceError = tooLarge(state->maxSize);
        return -1;
    }
    return int(n);
}

} // namespace

XmlDataFile::PiecewiseReading XmlDataFile::readPiecewise(const PieceSource& source, const ElementVisitor& visit,
                                                         qint64 maxSize)
{
    initialiseOnce();
    PiecewiseReading reading;
    Piecewise state(source, visit, maxSize);
    std::unique_ptr<xmlParserCtxt, ParserContextFree> context(
        xmlCreateIOParserCtxt(nullptr, nullptr, readPiece, nullptr, &state, XML_CHAR_ENCODING_NONE));
    state.out = xmlOutputBufferCreateIO(hashOutput, nullptr, &state.hash, nullptr);
    if (!context || !state.out) {
        if (state.out)
            xmlOutputBufferClose(state.out);
        reading.error = QStringLiteral("the XML parser could not be made");
        return reading;
    }
    useDataFileRules(context.get(), &state);
    context->sax->endElementNs = endPiecewiseElement;
    xmlParseDocument(context.get());
    xmlOutputBufferClose(state.out); // hands the rest to the hash
    const Document doc(context->myDoc);
    context->myDoc = nullptr;
    if (!state.sourceError.isEmpty())
        reading.error = state.sourceError;
    else if (state.documentType)
        reading.error = kDocumentType;
    else if (!state.shapeError.isEmpty())
        reading.error = state.shapeError;
    else if (!context->wellFormed || !doc || !xmlDocGetRootElement(doc.get()))
        reading.error = parseFailure(context.get());
    if (!reading.error.isEmpty())
        return reading;
    reading.rootName = QString::fromUtf8(reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->name));
    reading.storedId = state.storedId;
    reading.computedId = state.hash.result();
    return reading;
}
