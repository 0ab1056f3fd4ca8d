/*
 * Reads a first-version XML document into the given context by joining an XmlReaderV1 to a
 * ModelImportTarget, and logs a failed read or the number of records left out.
 */
#include "exchange/import/FirstVersionXmlImporter.h"

#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlReaderV1.h"

#include <QDebug>

bool FirstVersionXmlImporter::importHoravantV1File(const QByteArray& document, HVManagedObjectContext* context,
                                                   const std::function<void()>& step)
{
    ModelImportTarget target(context);
    XmlReaderV1 reader(target, false);
    if (step)
        reader.setStepCallback(step);
    QString error;
    const bool read = reader.read(document, &error);
    if (!read)
        qWarning().noquote() << "The first-version data could not be read:" << error;
    else if (reader.counts().notImported > 0)
        qWarning().noquote() << reader.counts().notImported << "records of the first-version data could not be imported";
    // Records that could not be imported are only logged; they do not make the result false.
    return read;
}
