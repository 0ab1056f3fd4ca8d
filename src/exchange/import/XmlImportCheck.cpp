#include "exchange/import/XmlImportCheck.h"

#include "app/XmlDataFile.h"

#include <QFile>

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace {

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// The descriptions, tasks and timings below `node`.
qint64 countRecords(const xmlNode* node)
{
    qint64 n = 0;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(child->name, x("originDescription")) || xmlStrEqual(child->name, x("task"))
            || xmlStrEqual(child->name, x("timing")))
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

XmlImportCheck XmlImportCheck::check(const QByteArray& bytes)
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

    QFile file(QStringLiteral(":/schemas/%1.xsd").arg(schemaName(result.version)));
    const QByteArray schemaText = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QString errors;
    std::unique_ptr<xmlSchema, SchemaFree> schema;
    if (!schemaText.isEmpty()) {
        xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(schemaText.constData(), int(schemaText.size()));
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser, &collectError, &errors);
            schema.reset(xmlSchemaParse(parser));
            xmlSchemaFreeParserCtxt(parser);
        }
    }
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
