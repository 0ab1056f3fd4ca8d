#include "exchange/backup/BackupProof.h"

#include "app/XmlDataFile.h"

#include <QFile>

#include <libxml/tree.h>

namespace {

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

void countTasks(const xmlNode* list, XmlDataCounts& counts)
{
    for (const xmlNode* task = list->children; task; task = task->next) {
        if (!named(task, "task"))
            continue;
        ++counts.tasks;
        for (const xmlNode* child = task->children; child; child = child->next) {
            if (named(child, "timings")) {
                for (const xmlNode* timing = child->children; timing; timing = timing->next)
                    counts.timings += named(timing, "timing") ? 1 : 0;
            } else if (named(child, "childTasks")) {
                countTasks(child, counts);
            }
        }
    }
}

XmlDataCounts countsOf(const xmlNode* root)
{
    XmlDataCounts counts;
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (named(child, "origins")) {
            for (const xmlNode* origin = child->children; origin; origin = origin->next)
                counts.origins += named(origin, "originDescription") ? 1 : 0;
        } else if (named(child, "tasks")) {
            countTasks(child, counts);
        }
    }
    return counts;
}

QString countsText(const XmlDataCounts& counts)
{
    return QStringLiteral("%1 origins, %2 tasks, %3 timings").arg(counts.origins).arg(counts.tasks).arg(counts.timings);
}

} // namespace

BackupProof::Reading BackupProof::read(const QString& path)
{
    Reading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return reading;
    }
    reading.size = file.size();
    if (reading.size > XmlDataFile::kMaxDocumentSize) {
        reading.error = QStringLiteral("%1 is larger than %2 MiB").arg(path).arg(XmlDataFile::kMaxDocumentSize >> 20);
        return reading;
    }
    XmlDataFile::Document doc;
    {
        const QByteArray bytes = file.readAll();
        if (bytes.size() != reading.size) {
            reading.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return reading;
        }
        QString error;
        doc = XmlDataFile::parse(bytes, &error);
        if (!doc) {
            reading.error = QStringLiteral("%1 is not a readable XML file: %2").arg(path, error);
            return reading;
        }
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) {
        reading.error = QStringLiteral("%1 has no root element").arg(path);
        return reading;
    }
    reading.rootName = QString::fromUtf8(reinterpret_cast<const char*>(root->name));
    reading.counts = countsOf(root);
    reading.storedId = XmlDataFile::storedIntegrityId(doc.get());
    reading.computedId = XmlDataFile::computeIntegrityId(doc.get());
    return reading;
}

std::optional<QString> BackupProof::check(const QString& path, const QString& id, const XmlDataCounts& counts)
{
    const Reading reading = read(path);
    if (!reading.error.isEmpty())
        return reading.error;
    if (reading.rootName != QLatin1String("dataV3"))
        return QStringLiteral("%1 has the root \"%2\" instead of \"dataV3\"").arg(path, reading.rootName);
    if (reading.storedId != id || reading.computedId != id)
        return QStringLiteral("%1 does not carry the id it was written with (written %2, stored %3, read %4)")
            .arg(path, id, reading.storedId, reading.computedId);
    if (reading.counts != counts)
        return QStringLiteral("%1 holds %2 instead of the %3 written")
            .arg(path, countsText(reading.counts), countsText(counts));
    return std::nullopt;
}
