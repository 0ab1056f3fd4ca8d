// Fixtures of the exchange tests: the application shell's fixture (a temporary home, a
// manual clock at 5 March 2017 12:00 UTC, scripted alerts, an AppDelegate on a fresh store)
// with builders of origins, tasks and timings whose every value is chosen, and the checks
// every written document goes through: the version-3 schema of the resources and the
// integrity id as a reader computes it.
#pragma once

#include "../app/AppTestSupport.h"

#include "app/datafile/XmlDataFile.h"
#include "exchange/xml/XmlDataWriter.h"
#include "model/records/HVCDOrigin.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QFile>

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstring>
#include <memory>

// The schema errors of `document` against resources/schemas/horavantv3.xsd (from the
// program's resources); empty when it is valid.
inline QString schemaErrors(const QByteArray& document)
{
    QFile file(QStringLiteral(":/schemas/horavantv3.xsd"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the schema is not among the resources");
    const QByteArray schemaText = file.readAll();
    QString errors;
    const xmlStructuredErrorFunc collect = [](void* data, xmlError* error) {
        *static_cast<QString*>(data) += QString::fromUtf8(error->message);
    };
    xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(schemaText.constData(), int(schemaText.size()));
    xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        return QStringLiteral("the schema does not parse: ") + errors;
    QString parseError;
    XmlDataFile::Document doc = XmlDataFile::parse(document, &parseError);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("the document does not parse: ") + parseError;
    }
    xmlSchemaValidCtxt* validation = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(validation, collect, &errors);
    const int result = xmlSchemaValidateDoc(validation, doc.get());
    xmlSchemaFreeValidCtxt(validation);
    xmlSchemaFree(schema);
    if (result != 0 && errors.isEmpty())
        errors = QStringLiteral("validation result %1").arg(result);
    return errors;
}

// The id of `document` read in pieces, as a backup's proof reads it; empty when it cannot.
inline QString piecewiseIdOf(const QByteArray& document)
{
    qsizetype at = 0;
    const auto source = [&](char* buffer, qsizetype size, QString*) -> qsizetype {
        const qsizetype n = std::min({size, qsizetype(4096), document.size() - at});
        std::memcpy(buffer, document.constData() + at, size_t(n));
        at += n;
        return n;
    };
    return XmlDataFile::readPiecewise(source, {}).computedId;
}

// Valid against the schema, and its id is the one a reader computes, of the whole tree and
// read in pieces.
inline ::testing::AssertionResult isProvenV3(const QByteArray& document)
{
    const QString errors = schemaErrors(document);
    if (!errors.isEmpty())
        return ::testing::AssertionFailure() << "not valid: " << errors.toStdString() << "\n" << document.toStdString();
    const QString stored = XmlDataFile::storedIntegrityId(document);
    const QString computed = XmlDataFile::integrityId(document);
    if (stored.size() != 32 || stored != computed)
        return ::testing::AssertionFailure() << "the id " << stored.toStdString() << " is not the computed "
                                             << computed.toStdString();
    if (const QString piecewise = piecewiseIdOf(document); piecewise != computed)
        return ::testing::AssertionFailure() << "read in pieces, the id is " << piecewise.toStdString()
                                             << " instead of " << computed.toStdString();
    return ::testing::AssertionSuccess();
}

// The root's compact form without "id" as a reader parses the document (what the id
// covers); empty when it does not parse.
inline QString compactOf(const QByteArray& document)
{
    XmlDataFile::Document doc = XmlDataFile::parse(document);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return QString();
    if (xmlAttr* id = xmlHasProp(root, reinterpret_cast<const xmlChar*>("id")))
        xmlRemoveProp(id);
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc.get(), root, 0, 0);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

class ExchangeFixture : public AppFixture
{
public:
    ExchangeFixture() { openStore(); }

    // An origin with every value chosen (seconds since 1970 for its dates).
    HVCDOrigin* makeOrigin(const QString& udid, qint32 uid = 501, qint16 type = 0, const QString& user = "Ann",
                           const QString& device = "Desk", double userDate = 1488000000.5, double deviceDate = 1488000001)
    {
        return HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
            device, Date::fromTimeIntervalSince1970(deviceDate), udid, user, Date::fromTimeIntervalSince1970(userDate),
            uid, type, context());
    }
    HVCDOrigin* origin()
    {
        if (!m_origin)
            m_origin = makeOrigin(QStringLiteral("UDID-A"));
        return m_origin;
    }
    // A task as an import makes it, below `parent`, with `origins` (the fixture's origin when
    // none); created on 5 March 2017 12:00 UTC, no colour, rounding following the parent.
    HVCDTask* task(const QString& name, const QString& uuid, HVCDTask* parent = nullptr, QList<HVCDOrigin*> origins = {})
    {
        HVCDTask::ImportOrigins o;
        o.objects = origins.isEmpty() ? QList<HVCDOrigin*>{origin()} : origins;
        return HVCDTask::createCoreDataTaskImportWithUUID(uuid, QString(), name, 20170305, appTestDate(2017, 3, 5, 12),
                                                          QString(), std::nullopt, parent, false, o, -1, context());
    }
    HVCDTiming* timing(HVCDTask* task, Date start, Date end, const QString& uuid, const QString& note = QString(),
                       HVCDOrigin* timingOrigin = nullptr, const QString& zone = QStringLiteral("Europe/Berlin"))
    {
        return HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
            start, end, 0, zone, task, note, uuid, timingOrigin ? timingOrigin : origin(), 0, context());
    }

private:
    HVCDOrigin* m_origin = nullptr;
};
