/*
 * Turns the first-tier tasks of a store, with their entries, unique ids and subtasks, into an XML
 * document that carries its own hash. write() grows one libxml2 tree through the recursive
 * appendTask, hashes its compact form, puts the hash on the root as "id" and then prints the tree
 * indented. integrityId() and storedIntegrityId() start from the bytes and parse them without the
 * indentation, so the compact form can match the one write() hashed. The hash must be taken while
 * the root has no "id": write() adds it afterwards, integrityId() removes it first.
 */
#include "app/V1TransferFile.h"

#include "model/CoreDataTask.h"
#include "model/CoreDataTimedEntry.h"
#include "model/CoreDataUniqueID.h"
#include "util/StringAdditions.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace {

// xmlFreeDoc frees the whole tree, so nodes linked into the document need no release of their own.
struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Surrogates, U+FFFE and U+FFFF fall between the ranges. xmlText passes single UTF-16 units, so
// the last range cannot match there; it handles surrogate pairs before asking.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The text as XML can carry it: characters it cannot become U+FFFD.
QByteArray xmlText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair is kept and ++i steps over its low half: D83D DE00 stays as it is, while
        // D83D 0041 becomes FFFD 0041.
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

// A child element with `text`; an empty text gives an empty element without a text node.
void append(xmlNode* parent, const char* name, const QString& text)
{
    if (text.isEmpty()) {
        xmlNewChild(parent, nullptr, x(name), nullptr);
        return;
    }
    const QByteArray bytes = xmlText(text);
    // xmlNewTextChild escapes '&' and '<' itself, whereas xmlNewChild expects content that is
    // already escaped. It copies the bytes, and xmlText has replaced any U+0000, so the text
    // cannot end early at a NUL.
    xmlNewTextChild(parent, nullptr, x(name), reinterpret_cast<const xmlChar*>(bytes.constData()));
}

// Six decimals with a point whatever the locale: 1.5 gives "1.500000". The hash covers this text,
// so another precision would change the id.
QString fixed(double value)
{
    return QString::number(value, 'f', 6);
}

// An absent date is written like 1970 itself, "0.000000".
QString date(const std::optional<Date>& value)
{
    return fixed(value ? value->timeIntervalSince1970() : 0.0);
}

template <class T>
QString numberOrNull(const std::optional<T>& value)
{
    // Unlike date(), this keeps absence apart from zero: 0 gives "0".
    return value ? QString::number(*value) : QStringLiteral("(null)");
}

void appendUIDs(xmlNode* parent, const QList<CoreDataUniqueID*>& ids)
{
    // Written even when there are no ids, unlike "timings" and "childTasks", which are left out
    // when empty.
    xmlNode* uids = xmlNewChild(parent, nullptr, x("uids"), nullptr);
    for (const CoreDataUniqueID* id : ids) {
        xmlNode* uid = xmlNewChild(uids, nullptr, x("uid"), nullptr);
        append(uid, "origin", QString::number(id->origin()));
        append(uid, "tid", QString::number(id->tid()));
        // The element "cid" holds the value of uid().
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
    // The list is a copy, so the order of the caller's list is untouched. Stability matters for
    // the id: entries of the same day keep their given order in the file.
    std::stable_sort(list.begin(), list.end(), [&](T* a, T* b) { return key(a) < key(b); });
    return list;
}

// Writes one task and, through recursion, its subtasks. The order of the append calls is the order
// of the elements and is part of what gets hashed.
void appendTask(xmlNode* parent, CoreDataTask* task, int tier)
{
    xmlNode* node = xmlNewChild(parent, nullptr, x("task"), nullptr);
    append(node, "name", task->taskName());
    append(node, "description", task->taskDescription());
    append(node, "archived", task->isArchived() ? QStringLiteral("1") : QStringLiteral("0"));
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
    // write() starts at tier 1, so tiers 1 and 2 go on to their children. A tier 3 task is written
    // with its entries, but anything below it is left out.
    if (tier > 2)
        return;
    const QList<CoreDataTask*> children = sortedBy(task->childTasks(), [](const CoreDataTask* t) {
        // The first half of the pair decides before the position is looked at: no position gives
        // (0, 0), which sorts ahead of even (1, -5).
        return t->viewPosition() ? std::make_pair(1, *t->viewPosition()) : std::make_pair(0, qint64(0));
    });
    if (children.isEmpty())
        return;
    xmlNode* childTasks = xmlNewChild(node, nullptr, x("childTasks"), nullptr);
    for (CoreDataTask* child : children)
        appendTask(childTasks, child, tier + 1);
}

// The root without "id", without indentation.
QByteArray compactRoot(xmlDoc* doc, xmlNode* root)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no whitespace, and dumping the node instead of the document leaves
    // out the XML declaration.
    xmlNodeDump(buffer, doc, root, 0, 0);
    const QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

QString md5Of(const QByteArray& utf8)
{
    return StringAdditions::MD5String(QString::fromUtf8(utf8));
}

Doc parse(const QByteArray& document)
{
    // XML_PARSE_NOBLANKS drops the indentation that write() adds; with it in the tree the hash
    // would differ. Malformed input gives a null Doc, which both callers check for.
    return Doc(xmlReadMemory(document.constData(), int(document.size()), nullptr, "UTF-8",
                             XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

} // namespace

QByteArray V1TransferFile::write(ManagedObjectContext* context)
{
    Doc doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("tasks"));
    xmlDocSetRootElement(doc.get(), root);
    for (CoreDataTask* task : CoreDataTask::getAllTier1CoreDataTasks_inContext(context))
        appendTask(root, task, 1);
    const QString id = md5Of(compactRoot(doc.get(), root));
    // xmlNewProp copies the value, so the temporary Latin-1 array need only last for this
    // statement.
    xmlNewProp(root, x("id"), reinterpret_cast<const xmlChar*>(id.toLatin1().constData()));
    xmlChar* memory = nullptr;
    int size = 0;
    // Indentation comes in here, after the hash was taken. The buffer belongs to the caller, hence
    // the copy and the xmlFree below.
    xmlDocDumpFormatMemoryEnc(doc.get(), &memory, &size, "UTF-8", 1);
    const QByteArray bytes(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return bytes;
}

QString V1TransferFile::integrityId(const QByteArray& document)
{
    Doc doc = parse(document);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return {};
    // This alters the tree parsed here, not the caller's bytes.
    if (xmlAttr* id = xmlHasProp(root, x("id")))
        xmlRemoveProp(id);
    return md5Of(compactRoot(doc.get(), root));
}

QString V1TransferFile::storedIntegrityId(const QByteArray& document)
{
    Doc doc = parse(document);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return {};
    // xmlGetProp returns a copy that must be freed, or null when the root has no "id".
    xmlChar* id = xmlGetProp(root, x("id"));
    const QString text = id ? QString::fromUtf8(reinterpret_cast<const char*>(id)) : QString();
    xmlFree(id);
    return text;
}
