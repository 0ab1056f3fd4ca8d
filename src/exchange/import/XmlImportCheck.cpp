#include "exchange/import/XmlImportCheck.h"

#include "app/datafile/XmlDataFile.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <sched.h>

namespace {

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const char* const kVersion2Root = "<xs:element name=\"dataV2\">";

// An origin description, a task or a timing.
bool isRecord(const xmlNode* element)
{
    return xmlStrEqual(element->name, x("originDescription")) || xmlStrEqual(element->name, x("task"))
           || xmlStrEqual(element->name, x("timing"));
}

// The descriptions, tasks and timings below `node`.
qint64 countRecords(const xmlNode* node)
{
    qint64 n = 0;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isRecord(child))
            ++n;
        n += countRecords(child);
    }
    return n;
}

void collectError(void* data, xmlError* error)
{
    auto* errors = static_cast<QString*>(data);
    if (errors->size() < 2000 && error && error->message) {
        QString line = QString::fromUtf8(error->message).trimmed();
        if (error->line > 0)
            line += QStringLiteral(" (line %1)").arg(error->line);
        *errors += line + u'\n';
    }
}

struct SchemaFree
{
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
using Schema = std::unique_ptr<xmlSchema, SchemaFree>;

struct ValidationFree
{
    void operator()(xmlSchemaValidCtxt* v) const { xmlSchemaFreeValidCtxt(v); }
};

struct ParserFree
{
    void operator()(xmlParserCtxt* p) const { xmlFreeParserCtxt(p); }
};

QByteArray schemaText(int version)
{
    QFile file(QStringLiteral(":/schemas/%1.xsd").arg(XmlImportCheck::schemaName(version)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The schema of `text`; nullptr when it cannot be read, with libxml2's reasons in `errors`
// (when given).
Schema parseSchema(const QByteArray& text, QString* errors)
{
    Schema schema;
    if (text.isEmpty())
        return schema;
    xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
    if (parser) {
        if (errors)
            xmlSchemaSetParserStructuredErrors(parser, &collectError, errors);
        schema.reset(xmlSchemaParse(parser));
        xmlSchemaFreeParserCtxt(parser);
    }
    return schema;
}

// The name of the document's root as the start of its bytes gives it (nothing after the
// root's start tag is read); empty when no root starts there (a document type comes
// first, or the bytes are not XML).
QByteArray rootNameOf(const QByteArray& bytes)
{
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(XmlDataFile::createParserOver(bytes));
    if (!parser)
        return {};
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    QByteArray name;
    *parser->sax = xmlSAXHandler{};
    parser->sax->initialized = XML_SAX2_MAGIC;
    parser->sax->internalSubset = [](void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        xmlStopParser(static_cast<xmlParserCtxt*>(data));
    };
    parser->sax->startElementNs = [](void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                                     const xmlChar**, int, int, const xmlChar**) {
        auto* context = static_cast<xmlParserCtxt*>(data);
        if (!prefix)
            *static_cast<QByteArray*>(context->_private) = reinterpret_cast<const char*>(localName);
        xmlStopParser(context);
    };
    parser->_private = &name;
    xmlParseDocument(parser.get());
    return name;
}

// What the validation plugged into the one pass saw.
struct OnePassValidation
{
    bool failed = false;
    xmlParserCtxt* parser = nullptr;
};

// The first error ends the pass: the whole tree's check tells why.
void failOnePass(void* data, xmlError*)
{
    auto* validation = static_cast<OnePassValidation*>(data);
    validation->failed = true;
    if (validation->parser)
        xmlStopParser(validation->parser);
}

// The bytes handed to a parser in pieces until the other half of the check gives up.
struct StoppableSource
{
    const QByteArray& bytes;
    const std::atomic<bool>& stop;
    qsizetype offset = 0;
};

int readUnlessStopped(void* data, char* buffer, int size)
{
    auto* source = static_cast<StoppableSource*>(data);
    if (source->stop.load(std::memory_order_relaxed))
        return -1;
    const qsizetype n = std::min<qsizetype>(size, source->bytes.size() - source->offset);
    if (n > 0)
        std::memcpy(buffer, source->bytes.constData() + source->offset, size_t(n));
    source->offset += n;
    return int(n);
}

// Whether `schema` finds the document valid, on a parse of its own with no handler but the
// validation's (the parse computing the id runs meanwhile on another thread). A document
// type declaration stops it (the data file rules refuse it; the pass then falls back).
// `stop` ends it early, as not valid.
bool validatesAlone(const QByteArray& bytes, xmlSchema* schema, const std::atomic<bool>& stop)
{
    StoppableSource source{bytes, stop};
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(
        xmlCreateIOParserCtxt(nullptr, nullptr, readUnlessStopped, nullptr, &source, XML_CHAR_ENCODING_NONE));
    const std::unique_ptr<xmlSchemaValidCtxt, ValidationFree> validator(xmlSchemaNewValidCtxt(schema));
    if (!parser || !validator)
        return false;
    // The options of the id's parse (XmlDataFile's rules); the validation sees all text
    // either way, blank or not.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    *parser->sax = xmlSAXHandler{};
    parser->sax->initialized = XML_SAX2_MAGIC;
    OnePassValidation validation;
    validation.parser = parser.get();
    parser->_private = &validation;
    parser->sax->internalSubset = [](void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* context = static_cast<xmlParserCtxt*>(data);
        static_cast<OnePassValidation*>(context->_private)->failed = true;
        xmlStopParser(context);
    };
    xmlSchemaSetValidStructuredErrors(validator.get(), &failOnePass, &validation);
    xmlSchemaSAXPlugPtr plugged = xmlSchemaSAXPlug(validator.get(), &parser->sax, &parser->userData);
    if (!plugged)
        return false;
    xmlParseDocument(parser.get());
    xmlSchemaSAXUnplug(plugged);
    if (parser->myDoc)
        xmlFreeDoc(parser->myDoc);
    parser->myDoc = nullptr;
    return parser->wellFormed && !validation.failed && !stop.load() && xmlSchemaIsValid(validator.get()) == 1;
}

// The check of a valid document in one pass over its bytes: the id and the records as the
// piecewise reading gives them, the schema validated beside it, on a second thread over
// the same bytes (the check takes the longer of the two, not their sum). Nothing when the
// document is not found valid that way (damaged, invalid, or of a shape the piecewise
// reading does not take, such as a comment between records); the first half to find that
// stops the other.
std::optional<XmlImportCheck> validInOnePass(const QByteArray& bytes, bool oneThread)
{
    if (bytes.size() > XmlDataFile::kMaxDocumentSize)
        return std::nullopt;
    const QByteArray root = rootNameOf(bytes);
    if (root.isEmpty())
        return std::nullopt;
    XmlImportCheck result;
    result.version = XmlImportCheck::versionOfRoot(QString::fromUtf8(root));
    QByteArray text = schemaText(result.version);
    // A version-2 root may have any name: the schema's root takes the document's (a local
    // name, so it fits in the attribute as it is) instead of the document's taking the
    // schema's, which would change the id.
    if (result.version == 2 && text.count(kVersion2Root) == 1)
        text.replace(kVersion2Root, "<xs:element name=\"" + root + "\">");
    const Schema schema = parseSchema(text, nullptr);
    if (!schema)
        return std::nullopt;
    std::atomic<bool> stop{false};
    bool valid = false;
    const auto validate = [&] {
        valid = validatesAlone(bytes, schema.get(), stop);
        if (!valid)
            stop.store(true);
    };
    std::jthread validating;
    if (oneThread) {
        validate();
    } else {
        try {
            validating = std::jthread(validate);
        } catch (const std::system_error&) {
            validate(); // no thread to be had: one after the other
        }
    }
    // Left early (no memory for the id's form): the validation stops, then is waited for.
    struct StopOnExit
    {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop.store(true); }
    } stopOnExit{stop};
    qsizetype offset = 0;
    const auto source = [&bytes, &offset, &stop](char* buffer, qsizetype size, QString* error) -> qsizetype {
        if (stop.load(std::memory_order_relaxed)) {
            *error = QStringLiteral("the schema's validation failed");
            return -1;
        }
        const qsizetype n = std::min(size, bytes.size() - offset);
        if (n > 0)
            std::memcpy(buffer, bytes.constData() + offset, size_t(n));
        offset += n;
        return n;
    };
    qint64 records = 0;
    const auto count = [&records](const xmlNode* element) {
        // Below the root, as the whole tree's count (a version-2 root may be named "task").
        if (element->parent && element->parent->type == XML_ELEMENT_NODE && isRecord(element))
            ++records;
    };
    const XmlDataFile::PiecewiseReading reading =
        XmlDataFile::readPiecewise(source, count, XmlDataFile::kMaxDocumentSize);
    if (!reading.error.isEmpty())
        stop.store(true);
    if (validating.joinable())
        validating.join();
    if (!reading.error.isEmpty() || !valid || reading.rootName.toUtf8() != root)
        return std::nullopt;
    result.outcome = XmlImportCheck::Outcome::Valid;
    result.records = records;
    result.idMatches = !reading.storedId.isEmpty() && reading.storedId == reading.computedId;
    return result;
}

} // namespace

QString XmlImportCheck::schemaName(int version)
{
    switch (version) {
    case 1:
        return QStringLiteral("horavant");
    case 3:
        return QStringLiteral("horavantv3");
    default:
        return QStringLiteral("horavantv2");
    }
}

int XmlImportCheck::versionOfRoot(const QString& rootName)
{
    if (rootName == u"tasks")
        return 1;
    if (rootName == u"dataV3")
        return 3;
    return 2;
}

std::optional<int> XmlImportCheck::versionAtStart(const QByteArray& bytes)
{
    if (bytes.size() > XmlDataFile::kMaxDocumentSize)
        return std::nullopt;
    const QByteArray root = rootNameOf(bytes);
    if (root.isEmpty())
        return std::nullopt;
    return versionOfRoot(QString::fromUtf8(root));
}

XmlImportCheck XmlImportCheck::check(const QByteArray& bytes, Threads threads)
{
    bool oneThread = false;
    if (threads == Threads::OneBesideARead) {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        oneThread = sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) < 3;
    }
    if (std::optional<XmlImportCheck> valid = validInOnePass(bytes, oneThread))
        return *valid;
    return checkWholeTree(bytes);
}

XmlImportCheck XmlImportCheck::checkWholeTree(const QByteArray& bytes)
{
    XmlImportCheck result;
    QString parseError;
    XmlDataFile::Document doc = XmlDataFile::parse(bytes, &parseError);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) {
        result.detail = parseError.isEmpty() ? QStringLiteral("the file has no root element") : parseError;
        return result;
    }
    result.version = versionOfRoot(QString::fromUtf8(reinterpret_cast<const char*>(root->name)));
    result.records = countRecords(root);
    const QString stored = XmlDataFile::storedIntegrityId(doc.get());
    const QString computed = XmlDataFile::computeIntegrityId(doc.get()); // removes "id"
    result.idMatches = !stored.isEmpty() && stored == computed;

    QString errors;
    const Schema schema = parseSchema(schemaText(result.version), &errors);
    if (!schema) {
        result.outcome = Outcome::InternalError;
        result.detail = QStringLiteral("the schema %1 could not be read: %2").arg(schemaName(result.version), errors);
        return result;
    }
    if (result.version == 2)
        xmlNodeSetName(root, x("dataV2"));
    xmlSchemaValidCtxt* validation = xmlSchemaNewValidCtxt(schema.get());
    if (!validation) {
        result.outcome = Outcome::InternalError;
        result.detail = QStringLiteral("the schema could not be used");
        return result;
    }
    xmlSchemaSetValidStructuredErrors(validation, &collectError, &errors);
    const int validity = xmlSchemaValidateDoc(validation, doc.get());
    xmlSchemaFreeValidCtxt(validation);
    if (validity < 0) {
        result.outcome = Outcome::InternalError;
        result.detail = QStringLiteral("the validation failed: %1").arg(errors);
    } else if (validity > 0) {
        result.outcome = Outcome::Invalid;
        result.detail = errors.trimmed();
    } else {
        result.outcome = Outcome::Valid;
    }
    return result;
}
