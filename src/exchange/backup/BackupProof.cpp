/*
 * Reads a written data file back and compares it with what its writer reported. read feeds the
 * file to the XML reader through a small source function, while a Counter is told of each element
 * that ends and counts those in their proper place. check then compares the root, the ids and the
 * counts, in that order, and returns the first difference as text.
 */
#include "exchange/backup/BackupProof.h"

#include "app/datafile/XmlDataFile.h"

#include <QFile>

#include <libxml/tree.h>

namespace {

// The node must not be null. The type is tested first, so a document node above the root simply
// does not match.
bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

bool isRoot(const xmlNode* node)
{
    return node && node->parent && node->parent->type == XML_DOCUMENT_NODE;
}

// A "task" of the task tree: in "tasks" below the root, or in the "childTasks" of one.
bool isTask(const xmlNode* node)
{
    if (!node || !named(node, "task") || !node->parent)
        return false;
    const xmlNode* list = node->parent;
    // Climbs the ancestors by recursion. For root/tasks/task/childTasks/task the inner task leads
    // through "childTasks" to the outer one, whose "tasks" list hangs on the root, so both are
    // tasks. A "task" in any other list is not.
    return (named(list, "tasks") && isRoot(list->parent)) || (named(list, "childTasks") && isTask(list->parent));
}

// What the elements that end add to the counts.
class Counter
{
public:
    explicit Counter(XmlDataCounts& counts) : m_counts(counts) {}

    void ended(const xmlNode* element)
    {
        const xmlNode* parent = element->parent;
        // The name alone is not enough: an element in the wrong place adds 0, so it cannot make up
        // for a missing one.
        if (named(element, "timing"))
            m_counts.timings += named(parent, "timings") && holdsTimings(parent->parent) ? 1 : 0;
        else if (named(element, "originDescription"))
            m_counts.origins += named(parent, "origins") && isRoot(parent->parent) ? 1 : 0;
        else if (named(element, "task"))
            m_counts.tasks += isTask(element) ? 1 : 0;
        // A node is freed only after it ended: what is known of it goes with it.
        if (element == m_known)
            m_known = nullptr;
    }

private:
    // isTask of the element around the timings, known for the timings after the first.
    bool holdsTimings(const xmlNode* node)
    {
        // A task with 1000 timings has its ancestors climbed once and not 1000 times. A null node
        // is never taken from memory; isTask answers false for it.
        if (node != m_known || !m_known) {
            m_known = node;
            m_knownIsTask = isTask(node);
        }
        return m_knownIsTask;
    }

    XmlDataCounts& m_counts;
    // Compared by address only. It is cleared when its element ends, because a later node could
    // get the same address and would inherit the answer.
    const xmlNode* m_known = nullptr;
    bool m_knownIsTask = false;
};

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
    // Hands on the number of bytes read; a negative number means failure, with the reason put into
    // error.
    const auto source = [&file](char* buffer, qsizetype size, QString* error) -> qsizetype {
        const qint64 n = file.read(buffer, size);
        if (n < 0)
            *error = file.errorString();
        return qsizetype(n);
    };
    Counter counter(reading.counts);
    const XmlDataFile::PiecewiseReading piecewise =
        XmlDataFile::readPiecewise(source, [&counter](const xmlNode* element) { counter.ended(element); });
    if (!piecewise.error.isEmpty()) {
        // The counter wrote straight into reading.counts while the file was parsed, so a partial
        // count is thrown away here.
        reading.counts = {};
        reading.error = QStringLiteral("%1 could not be read back: %2").arg(path, piecewise.error);
        return reading;
    }
    reading.rootName = piecewise.rootName;
    reading.storedId = piecewise.storedId;
    reading.computedId = piecewise.computedId;
    return reading;
}

std::optional<QString> BackupProof::check(const QString& path, const QString& id, const XmlDataCounts& counts)
{
    const Reading reading = read(path);
    if (!reading.error.isEmpty())
        return reading.error;
    if (reading.rootName != QLatin1String("dataV3"))
        return QStringLiteral("%1 has the root \"%2\" instead of \"dataV3\"").arg(path, reading.rootName);
    // Both ids are held against the expected one: content that changed under an intact stored id
    // shows up in the computed id.
    if (reading.storedId != id || reading.computedId != id)
        return QStringLiteral("%1 does not carry the id it was written with (written %2, stored %3, read %4)")
            .arg(path, id, reading.storedId, reading.computedId);
    if (reading.counts != counts)
        return QStringLiteral("%1 holds %2 instead of the %3 written")
            .arg(path, countsText(reading.counts), countsText(counts));
    return std::nullopt;
}
