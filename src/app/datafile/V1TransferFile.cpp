/*
 * Builds the XML document for the first-version store and leaves text cleaning, hashing and
 * parsing to XmlDataFile. write() fills one tree, top down, through appendTask, which calls itself
 * for subtasks and appendUIDs for the ids of tasks and entries. The order of steps in write()
 * matters: fill the tree, hash it, add "id", and print it indented last. The two id functions just
 * pass the bytes on, so a file is checked by the same rules as other data files.
 */
#include "app/datafile/V1TransferFile.h"

#include "app/datafile/XmlDataFile.h"

#include "model/repairs/CoreDataTask.h"
#include "model/repairs/CoreDataTimedEntry.h"
#include "model/repairs/CoreDataUniqueID.h"

#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace {

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// A child element with `text`; an empty text gives an empty element without a text node.
void append(xmlNode* parent, const char* name, const QString& text)
{
    if (text.isEmpty()) {
        xmlNewChild(parent, nullptr, x(name), nullptr);
        return;
    }
    const QByteArray bytes = XmlDataFile::xmlText(text);
    // The text variant of the call escapes '&' and '<'; xmlNewChild would read them as markup. The
    // node gets its own copy, so bytes may go out of scope.
    xmlNewTextChild(parent, nullptr, x(name), reinterpret_cast<const xmlChar*>(bytes.constData()));
}

// Rounds to six decimals, so 0.1234567 becomes "0.123457"; finer differences do not reach the file
// or the id.
QString fixed(double value)
{
    return QString::number(value, 'f', 6);
}

QString date(const std::optional<Date>& value)
{
    return fixed(value ? value->timeIntervalSince1970() : 0.0);
}

template <class T>
QString numberOrNull(const std::optional<T>& value)
{
    return value ? QString::number(*value) : QStringLiteral("(null)");
}

void appendUIDs(xmlNode* parent, const QList<CoreDataUniqueID*>& ids)
{
    // Created before the loop, so an object without ids still gets an empty "uids" element.
    xmlNode* uids = xmlNewChild(parent, nullptr, x("uids"), nullptr);
    for (const CoreDataUniqueID* id : ids) {
        xmlNode* uid = xmlNewChild(uids, nullptr, x("uid"), nullptr);
        append(uid, "origin", QString::number(id->origin()));
        append(uid, "tid", QString::number(id->tid()));
        append(uid, "cid", QString::number(id->uid()));
        append(uid, "seconds", fixed(id->seconds()));
        append(uid, "date", date(id->date()));
        append(uid, "offset", QString::number(id->timezoneOffset()));
    }
}

// Ascending by the key, absent keys first, ties in the given order.
template <class T, class Key>
QList<T*> sortedBy(QList<T*> list, Key key)
{
    // Works on its by-value copy. The comparison is strict, as std::stable_sort requires, and an
    // empty optional compares less than any value.
    std::stable_sort(list.begin(), list.end(), [&](T* a, T* b) { return key(a) < key(b); });
    return list;
}

// tier is the depth of this task, 1 for those write() passes in. Reordering the append calls would
// change both the format and the id.
void appendTask(xmlNode* parent, CoreDataTask* task, int tier)
{
    xmlNode* node = xmlNewChild(parent, nullptr, x("task"), nullptr);
    append(node, "name", task->taskName());
    append(node, "description", task->taskDescription());
    append(node, "archived", task->isArchived() ? QStringLiteral("1") : QStringLiteral("0"));
    // The stored colour is tested for emptiness only; its content does not reach the file.
    append(node, "color", task->taskColor().isEmpty() ? QString() : QStringLiteral("none"));
    append(node, "createdDay", QString::number(task->createdDay()));
    append(node, "id", numberOrNull(task->taskID()));
    appendUIDs(node, task->uniqueIDs());

    // The task's own entries, through its relationship: another task with the same
    // taskID keeps its entries to itself.
    const QList<CoreDataTimedEntry*> entries =
        sortedBy(task->timedEntries(), [](const CoreDataTimedEntry* e) { return e->absDay(); });
    if (!entries.isEmpty()) {
        xmlNode* timings = xmlNewChild(node, nullptr, x("timings"), nullptr);
        for (const CoreDataTimedEntry* entry : entries) {
            xmlNode* timing = xmlNewChild(timings, nullptr, x("timing"), nullptr);
            append(timing, "absDay", QString::number(entry->absDay()));
            append(timing, "day", QString::number(entry->day()));
            append(timing, "duration", fixed(entry->duration()));
            append(timing, "notes", entry->notes());
            append(timing, "timezone", numberOrNull(entry->timezoneOffset()));
            append(timing, "startDate", date(entry->startDate()));
            append(timing, "endDate", date(entry->endDate()));
            append(timing, "maxDate", date(entry->maxDate()));
            appendUIDs(timing, entry->uniqueIDs());
        }
    }
    // Entries are already written at this point, so a tier 3 task keeps them and loses just its
    // children. Tiers 1 and 2 continue.
    if (tier > 2)
        return;
    const QList<CoreDataTask*> children = sortedBy(task->childTasks(), [](const CoreDataTask* t) {
        // Pairs compare by their first half first: (0, 0) for a missing position comes before (1,
        // 0) and before (1, -3).
        return t->viewPosition() ? std::make_pair(1, *t->viewPosition()) : std::make_pair(0, qint64(0));
    });
    // Returning before the element is made keeps an empty "childTasks" out of the file.
    if (children.isEmpty())
        return;
    xmlNode* childTasks = xmlNewChild(node, nullptr, x("childTasks"), nullptr);
    for (CoreDataTask* child : children)
        appendTask(childTasks, child, tier + 1);
}

} // namespace

QByteArray V1TransferFile::write(ManagedObjectContext* context)
{
    // The document owns the root once it is set, and with it every node added below, so one
    // release frees them all.
    XmlDataFile::Document doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("tasks"));
    xmlDocSetRootElement(doc.get(), root);
    for (CoreDataTask* task : CoreDataTask::getAllTier1CoreDataTasks_inContext(context))
        appendTask(root, task, 1);
    // Has to run before xmlNewProp: integrityId() hashes the root without its "id", and an
    // attribute present here would make the two differ.
    const QString id = XmlDataFile::integrityIdOfNode(root);
    xmlNewProp(root, x("id"), reinterpret_cast<const xmlChar*>(id.toLatin1().constData()));
    xmlChar* memory = nullptr;
    int size = 0;
    // The indentation is not part of the hash; a reader drops it while parsing. The output buffer
    // is allocated by libxml2 and freed here after the copy.
    xmlDocDumpFormatMemoryEnc(doc.get(), &memory, &size, "UTF-8", 1);
    const QByteArray bytes(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return bytes;
}

QString V1TransferFile::integrityId(const QByteArray& document)
{
    return XmlDataFile::integrityId(document);
}

QString V1TransferFile::storedIntegrityId(const QByteArray& document)
{
    return XmlDataFile::storedIntegrityId(document);
}
