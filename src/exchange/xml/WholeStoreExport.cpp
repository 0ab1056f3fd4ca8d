#include "exchange/xml/WholeStoreExport.h"

#include "exchange/xml/XmlDataOrder.h"
#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kDeepestTier = 3;

XmlTaskPlan taskPlan(HVCDTask* task, int tier, const XmlDataOrder& order)
{
    XmlTaskPlan plan;
    plan.task = task;
    plan.origins = order.origins(task->origins());
    plan.timings = XmlDataOrder::timings(task->timings());
    if (tier < kDeepestTier) {
        const QList<HVCDTask*> children = order.tasks(task->childTasks());
        plan.hasChildTasks = !children.isEmpty();
        for (HVCDTask* child : children)
            plan.children.append(taskPlan(child, tier + 1, order));
    }
    return plan;
}

// A task as the file takes it: its origins in order, and its children down to the deepest
// tier; its timings come from the store.
struct TaskNode
{
    HVCDTask* task = nullptr;
    QList<HVCDOrigin*> origins;
    std::vector<TaskNode> children;
    bool hasChildTasks = false;
};

std::vector<TaskNode> taskNodes(const QList<HVCDTask*>& tasks, int tier, const XmlDataOrder& order)
{
    std::vector<TaskNode> nodes;
    nodes.reserve(size_t(tasks.size()));
    for (HVCDTask* task : tasks) {
        TaskNode node;
        node.task = task;
        node.origins = order.origins(task->origins());
        if (tier < kDeepestTier) {
            const QList<HVCDTask*> children = order.tasks(task->childTasks());
            node.hasChildTasks = !children.isEmpty();
            node.children = taskNodes(children, tier + 1, order);
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void inWritingOrder(const std::vector<TaskNode>& nodes, std::vector<const HVCDTask*>& order)
{
    for (const TaskNode& node : nodes) {
        order.push_back(node.task);
        inWritingOrder(node.children, order);
    }
}

// A text of a row as XmlDataFile::xmlText makes it of the decoded text: the bytes
// themselves when they are printable ASCII (or tab, line feed, carriage return), which the
// decoding and xmlText give back unchanged; else through the decoded text.
bool plainAscii(QByteArrayView utf8)
{
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x7F || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r'))
            return false;
    }
    return true;
}

// The timings of a run of tasks (in the order they are written), read in one pass over the
// table (a read of each task's timings by its key would visit the table's pages once per
// timing, in no order: three times the scan's time), and kept as compactly as the file
// needs them until their task is written: their texts' bytes in one block, each zone and
// origin once (some 100 bytes a timing). A run takes tasks in writing order as long as
// their timings number at most the pass's limit (a task with more takes a run of its own).
class TimingRuns
{
public:
    TimingRuns(HVManagedObjectContext* context, const std::vector<const HVCDTask*>& order,
               const QList<HVCDOrigin*>& origins, qint64 rowsAPass)
        : m_context(context), m_order(order), m_rowsAPass(rowsAPass)
    {
        for (const HVCDOrigin* origin : origins)
            m_origins.insert(origin->objectID().primaryKey(),
                             XmlDataFile::xmlText(XmlDataWriter::originIdentity(origin)));
    }

    // Counts each task's timings; false when the store could not be read.
    bool count()
    {
        return m_context->readAllStoreRows(HVEntity::Timing, {HVCDTiming::Keys::task.key()},
                                           [this](const ManagedObjectContext::StoreRow& row) {
                                               ++m_counts[row.integer(0)];
                                           });
    }

    // Writes the timings of the task at `at` of the writing order (tasks are asked for in
    // that order); false when the store could not be read.
    bool write(qsizetype at, XmlDataWriter& writer)
    {
        if (at >= m_end && !readRun(at))
            return false;
        std::vector<Row>& rows = m_rows[size_t(at - m_begin)];
        if (rows.empty())
            return true;
        sort(rows);
        writer.beginTimings();
        const auto since1970 = [](bool has, double seconds) {
            return has ? std::optional<double>(Date(seconds).timeIntervalSince1970()) : std::nullopt;
        };
        for (const Row& row : rows)
            writer.writeTiming({text(row.uuid), since1970(row.hasStart, row.start), since1970(row.hasEnd, row.end),
                                row.newDayOffset, text(row.note), QByteArrayView(m_zones.at(row.zone)),
                                origin(row.origin)});
        writer.endTimings();
        std::vector<Row>().swap(rows);
        return true;
    }

private:
    // A text of the block: where its bytes start and how many.
    struct Span
    {
        quint32 at = 0;
        quint32 size = 0;
    };
    struct Row
    {
        double start = 0; // seconds since the reference date, as the store keeps them
        double end = 0;
        qint64 key = 0;
        qint64 origin = 0; // the origin's key; 0 for none
        Span uuid;     // as the file takes it
        Span uuidRead; // as read (what the order compares), the same bytes when they are plain
        Span note;
        qint32 newDayOffset = -1;
        quint32 zone = 0; // in m_zones
        bool hasStart = false;
        bool hasEnd = false;
    };

    // The tasks from `first` on whose timings fit in a pass (one at least), read.
    bool readRun(qsizetype first)
    {
        m_begin = first;
        m_end = first;
        qint64 rows = 0;
        QHash<qint64, qsizetype> places; // a task's key -> its place in the run
        while (m_end < qsizetype(m_order.size())) {
            const qint64 key = m_order[size_t(m_end)]->objectID().primaryKey();
            const qint64 count = m_counts.value(key);
            if (m_end > first && rows + count > m_rowsAPass)
                break;
            rows += count;
            places.insert(key, m_end - first);
            ++m_end;
        }
        m_rows.assign(size_t(m_end - first), {});
        for (qsizetype i = first; i < m_end; ++i)
            m_rows[size_t(i - first)].reserve(size_t(m_counts.value(m_order[size_t(i)]->objectID().primaryKey())));
        m_block.clear();
        m_block.reserve(qsizetype(rows) * 48);
        m_zones.clear();
        m_zoneIndex.clear();
        m_lastZone = QByteArray();
        m_lastZoneIndex = 0;
        using Keys = HVCDTiming::Keys;
        static const QStringList columns{Keys::uuid.key(),         Keys::startDate.key(), Keys::endDate.key(),
                                         Keys::newDayOffset.key(), Keys::note.key(),      Keys::timezone.key(),
                                         Keys::origin.key(),       Keys::task.key()};
        enum { Uuid, Start, End, NewDay, Note, Zone, Origin, Task };
        return m_context->readAllStoreRows(HVEntity::Timing, columns, [&](const ManagedObjectContext::StoreRow& row) {
            const auto place = places.constFind(row.integer(Task));
            if (place == places.cend())
                return;
            Row timing;
            timing.key = row.key();
            timing.hasStart = row.hasValue(Start);
            if (timing.hasStart)
                timing.start = row.real(Start);
            timing.hasEnd = row.hasValue(End);
            if (timing.hasEnd)
                timing.end = row.real(End);
            timing.newDayOffset = row.hasValue(NewDay) ? qint32(row.integer(NewDay)) : -1;
            const QByteArrayView uuid = row.utf8(Uuid);
            timing.uuid = keep(uuid);
            timing.uuidRead = timing.uuid;
            if (!plainAscii(uuid)) {
                timing.uuidRead.at = quint32(m_block.size());
                timing.uuidRead.size = quint32(uuid.size());
                m_block.append(uuid);
            }
            timing.note = keep(row.utf8(Note));
            timing.zone = zone(row.utf8(Zone));
            timing.origin = row.hasValue(Origin) ? row.integer(Origin) : 0;
            m_rows[size_t(*place)].push_back(timing);
        });
    }

    // The text's bytes as the file takes them, in the block.
    Span keep(QByteArrayView utf8)
    {
        Span span;
        span.at = quint32(m_block.size());
        if (plainAscii(utf8))
            m_block.append(utf8);
        else
            m_block.append(XmlDataFile::xmlText(QString::fromUtf8(utf8)));
        span.size = quint32(m_block.size() - span.at);
        return span;
    }

    QByteArrayView text(Span span) const { return QByteArrayView(m_block).sliced(span.at, span.size); }

    // The zone's place in m_zones (most timings have the zone of the one before).
    quint32 zone(QByteArrayView utf8)
    {
        if (!m_zones.empty() && utf8 == QByteArrayView(m_lastZone))
            return m_lastZoneIndex;
        m_lastZone = utf8.toByteArray();
        const auto known = m_zoneIndex.constFind(m_lastZone);
        if (known != m_zoneIndex.cend()) {
            m_lastZoneIndex = *known;
            return m_lastZoneIndex;
        }
        m_zones.push_back(plainAscii(utf8) ? m_lastZone : XmlDataFile::xmlText(QString::fromUtf8(utf8)));
        m_lastZoneIndex = quint32(m_zones.size() - 1);
        m_zoneIndex.insert(m_lastZone, m_lastZoneIndex);
        return m_lastZoneIndex;
    }

    QByteArrayView origin(qint64 key) const
    {
        if (key == 0)
            return {};
        const auto found = m_origins.constFind(key);
        return found == m_origins.cend() ? QByteArrayView() : QByteArrayView(*found);
    }

    // XmlDataOrder's order of timings: by start, then end (a missing date first), then
    // uuid (as texts compare); equal ones in the order of their keys, as a read by task
    // hands them out.
    void sort(std::vector<Row>& rows) const
    {
        const auto date = [](bool has, double seconds) {
            return has && !std::isnan(seconds) ? seconds : -std::numeric_limits<double>::infinity();
        };
        std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            const double aStart = date(a.hasStart, a.start), bStart = date(b.hasStart, b.start);
            if (aStart != bStart)
                return aStart < bStart;
            const double aEnd = date(a.hasEnd, a.end), bEnd = date(b.hasEnd, b.end);
            if (aEnd != bEnd)
                return aEnd < bEnd;
            const int uuids = compareUuids(text(a.uuidRead), text(b.uuidRead));
            if (uuids != 0)
                return uuids < 0;
            return a.key < b.key;
        });
    }

    // As the uuids' QStrings compare (by UTF-16 units): bytewise for ASCII.
    static int compareUuids(QByteArrayView a, QByteArrayView b)
    {
        if (a == b)
            return 0;
        if (plainAscii(a) && plainAscii(b))
            return a.compare(b) < 0 ? -1 : 1;
        return QString::compare(QString::fromUtf8(a), QString::fromUtf8(b));
    }

    HVManagedObjectContext* m_context;
    const std::vector<const HVCDTask*>& m_order;
    qint64 m_rowsAPass;
    QHash<qint64, QByteArray> m_origins; // the origins' identity texts by key, as the file takes them
    QHash<qint64, qint64> m_counts;      // timings by their task's key
    qsizetype m_begin = 0;               // the run read: tasks [m_begin, m_end) of the order
    qsizetype m_end = 0;
    std::vector<std::vector<Row>> m_rows; // the run's timings, by task
    QByteArray m_block;                   // their texts
    std::vector<QByteArray> m_zones;      // the zones as the file takes them
    QHash<QByteArray, quint32> m_zoneIndex;
    QByteArray m_lastZone;
    quint32 m_lastZoneIndex = 0;
};

// Writes the tasks of one container and below, their timings from the runs.
class StreamedTasks
{
public:
    StreamedTasks(XmlDataWriter& writer, TimingRuns& runs) : m_writer(writer), m_runs(runs) {}

    bool write(const std::vector<TaskNode>& nodes)
    {
        for (const TaskNode& node : nodes) {
            m_writer.beginTask(node.task, node.origins);
            if (!m_runs.write(m_at++, m_writer))
                return false;
            if (node.hasChildTasks) {
                m_writer.beginChildTasks();
                if (!write(node.children))
                    return false;
                m_writer.endChildTasks();
            }
            m_writer.endTask();
        }
        return true;
    }

private:
    XmlDataWriter& m_writer;
    TimingRuns& m_runs;
    qsizetype m_at = 0; // the next task's place in the writing order
};

} // namespace

XmlDataDocument WholeStoreExport::stream(HVManagedObjectContext* context, XmlDataSink* sink, bool* readFailed,
                                         qint64 timingsAPass)
{
    const XmlDataOrder order(context);
    XmlDataWriter writer(sink);
    for (const HVCDOrigin* origin : order.allOrigins())
        writer.writeOrigin(origin);
    const std::vector<TaskNode> nodes = taskNodes(order.tasks(HVCDTask::getAllTier1CoreDataTasks_inContext(context)), 1, order);
    std::vector<const HVCDTask*> writingOrder;
    inWritingOrder(nodes, writingOrder);
    TimingRuns runs(context, writingOrder, order.allOrigins(), timingsAPass);
    StreamedTasks tasks(writer, runs);
    const bool read = runs.count() && tasks.write(nodes);
    if (readFailed)
        *readFailed = !read;
    return writer.finish();
}

XmlDataPlan WholeStoreExport::plan(HVManagedObjectContext* context)
{
    const XmlDataOrder order(context);
    XmlDataPlan plan;
    plan.origins = order.allOrigins();
    for (HVCDTask* task : order.tasks(HVCDTask::getAllTier1CoreDataTasks_inContext(context)))
        plan.tasks.append(taskPlan(task, 1, order));
    return plan;
}

XmlDataDocument WholeStoreExport::document(HVManagedObjectContext* context, XmlDataSink* sink)
{
    return writeXmlData(plan(context), sink);
}
