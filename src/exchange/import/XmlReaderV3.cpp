/*
 * Turns the start and end of XML elements into origins, tasks and timings in the import target. A
 * start opens a frame, a timing or an origin; the ends inside it fill in its values, and a closing
 * element commits it. The stack of open tasks supplies the parent of a child task and the owner of
 * a timing. A skip depth passes over what lies inside a task that was not made. Origin
 * descriptions have to be read before the references to them, since an unmatched reference falls
 * back to this device.
 */
#include "exchange/import/XmlReaderV3.h"

#include "util/colours/ColorAdditions.h"

#include <QDebug>

namespace {

// The tiers of the data model.
constexpr size_t kMaxTier = 3;

} // namespace

XmlReaderV3::XmlReaderV3(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress)
    : XmlImportReader(target, updatingDatabase, progress), m_knownOrigins(target.allOrigins())
{
    resetOrigin();
    resetTiming();
}

void XmlReaderV3::resetOrigin()
{
    m_origin = ImportTarget::OriginValues{};
}

void XmlReaderV3::resetTiming()
{
    m_timing = ImportTarget::TimingValues{};
}

void XmlReaderV3::startElement(std::string_view name)
{
    // Counted even while skipping, so that the end of the element that started the skip is
    // recognised by its depth.
    ++m_depth;
    if (m_skipDepth > 0)
        return;
    if (name == "task") {
        // The frame is pushed before the size is checked: a fourth open task has a frame too,
        // which the end of the skip has to pop.
        m_tasks.emplace_back();
        // A task deeper than the data model's tiers is not made: nothing inside it either.
        if (m_tasks.size() > kMaxTier)
            m_skipDepth = m_depth;
    } else if (name == "timings" || name == "childTasks") {
        // The skip starts at the container, not at the task, so the end of the task itself is
        // still handled normally and counts it.
        if (!m_tasks.empty() && !m_tasks.back().committed)
            m_skipDepth = m_depth;
    } else if (name == "origins") {
        m_inOrigins = true;
    } else if (name == "taskOrigins") {
        m_inTaskOrigins = true;
    } else if (name == "timing") {
        m_inTiming = true;
        resetTiming();
    } else if (name == "originDescription") {
        resetOrigin();
    }
}

void XmlReaderV3::endElement(std::string_view name, const QString& text)
{
    // The value before the decrement is the one the matching start saw: a start that raised the
    // depth to 4 has an end that reads 4 and leaves 3.
    const int depth = m_depth--;
    if (m_skipDepth > 0) {
        // Inside a task that was not made: its records count as not imported.
        if (name == "timing" || name == "task") {
            ++m_counts.notImported;
            step();
        }
        // Only a skip started by "task" has pushed a frame of its own. After "timings" or
        // "childTasks" the frame on top belongs to the enclosing task, which is still open and
        // pops it at its own end. Tasks nested within the skip never got a frame.
        if (depth == m_skipDepth) {
            m_skipDepth = 0;
            if (name == "task")
                m_tasks.pop_back();
        }
        return;
    }
    // The flag is still set when "timing" itself ends, so a subclass can complete the values
    // before the commit below.
    if (m_inTiming && timingValue(name, text))
        return;
    TaskFrame* frame = m_tasks.empty() ? nullptr : &m_tasks.back();
    // Null once the task is committed: a "name" or "color" that follows "taskOrigins" no longer
    // changes anything.
    ImportTarget::TaskValues* task = frame && !frame->committed ? &frame->values : nullptr;

    if (name == "uuid") {
        if (m_inTiming)
            m_timing.uuid = text;
        else if (task)
            task->uuid = text;
    } else if (name == "taskOrigins") {
        m_inTaskOrigins = false;
        if (task)
            commitTask();
    } else if (name == "timing") {
        m_inTiming = false;
        commitTiming();
    } else if (name == "task") {
        // A committed task was already counted and stepped in commitTask(), so only the others are
        // counted here.
        if (frame && !frame->committed) {
            ++m_counts.notImported;
            step();
        }
        if (frame)
            m_tasks.pop_back();
    } else if (name == "name") {
        if (task)
            task->name = text;
    } else if (name == "description") {
        if (task)
            task->description = text;
    } else if (name == "archived") {
        if (task)
            task->archived = booleanValue(text);
    } else if (name == "color") {
        if (task)
            task->color = ColorAdditions::colorFromHex(text);
    } else if (name == "createdDay") {
        if (task)
            task->createdDay = integerValue(text);
    } else if (name == "uids") {
        if (task)
            task->uids = text;
    } else if (name == "date") {
        if (task)
            task->date = dateValue(text);
    } else if (name == "rounding") {
        if (task)
            task->rounding = shortValue(text);
    } else if (name == "startDate") {
        m_timing.start = dateValue(text);
    } else if (name == "endDate") {
        m_timing.end = dateValue(text);
    } else if (name == "newDay") {
        m_timing.newDayOffset = integerValue(text);
    } else if (name == "billing") {
        m_timing.billing = shortValue(text);
    } else if (name == "note") {
        m_timing.note = text;
    } else if (name == "timezone") {
        m_timing.timezone = text;
    } else if (name == "origin") {
        if (m_inOrigins)
            return;
        ImportTarget::Origin origin = resolveOrigin(text);
        if (m_inTiming)
            m_timing.origin = origin;
        else if (m_inTaskOrigins && task)
            task->origins.append(origin);
    } else if (name == "type") {
        m_origin.key.type = shortValue(text);
    } else if (name == "uid") {
        m_origin.key.uid = integerValue(text);
    } else if (name == "userDate") {
        m_origin.userNameChanged = dateValue(text);
    } else if (name == "user") {
        m_origin.user = text;
    } else if (name == "udid") {
        m_origin.key.udid = text;
    } else if (name == "deviceDate") {
        m_origin.deviceNameChanged = dateValue(text);
    } else if (name == "device") {
        m_origin.device = text;
    } else if (name == "originDescription") {
        // A null result is not added, so the list of known origins holds no null entries.
        if (ImportTarget::Origin origin = m_target.originFromDescription(m_origin))
            m_knownOrigins.append(origin);
        resetOrigin();
        step();
    } else if (name == "origins") {
        m_inOrigins = false;
    }
}

bool XmlReaderV3::timingValue(std::string_view, const QString&)
{
    return false;
}

ImportTarget::Origin XmlReaderV3::resolveOrigin(const QString& reference)
{
    // A missing key gives null here, and only origins that were found are inserted, so null means
    // not resolved yet.
    if (ImportTarget::Origin known = m_resolvedReferences.value(reference))
        return known;
    const QStringList pieces = reference.split(QStringLiteral("//"));
    qint16 type = 0;
    // "abc//5//2" gives udid "abc", uid 5 and type 2. "abc//5" has two pieces: the search is left
    // out and the type stays 0.
    if (pieces.size() == 3) {
        const ImportTarget::OriginKey key{pieces[0], integerValue(pieces[1]), shortValue(pieces[2])};
        for (ImportTarget::Origin origin : std::as_const(m_knownOrigins))
            if (m_target.keyOf(origin) == key) {
                m_resolvedReferences.insert(reference, origin);
                return origin;
            }
        // Without a match the kind is still kept, so the fallback is this device's origin of the
        // same kind.
        type = key.type;
    }
    // Not cached: an origin described later in the file may still match the reference.
    ImportTarget::Origin origin = m_target.originOfThisDevice(type);
    if (origin && !m_knownOrigins.contains(origin))
        m_knownOrigins.append(origin);
    return origin;
}

void XmlReaderV3::commitTask()
{
    TaskFrame& frame = m_tasks.back();
    // The frame below the top one: with two open tasks, index 0. A single open task has no parent.
    ImportTarget::Task parent = m_tasks.size() > 1 ? m_tasks[m_tasks.size() - 2].task : nullptr;
    if (parent && m_target.taskHasTimings(parent))
        qWarning() << "We have a problem, parent task has timings...";
    ImportTarget::Task found = nullptr;
    if (m_updatingDatabase) {
        if (!frame.values.uuid.isEmpty())
            found = m_target.findTask(frame.values.uuid);
        // The former ids are tried in their order in the text, and the first hit ends the search:
        // "a///b" looks for "a", then "b". Empty pieces are passed over.
        if (!found && !frame.values.uids.isEmpty()) {
            for (const QString& uid : frame.values.uids.split(QStringLiteral("///"))) {
                if (!uid.isEmpty() && (found = m_target.findTask(uid)))
                    break;
            }
        }
    }
    // The existing task takes the place of a new one in the frame, so timings and child tasks that
    // follow attach to it. It is not added to the created tasks.
    if (found) {
        frame.task = found;
        frame.committed = true;
        ++m_counts.skippedTasks;
    } else if (ImportTarget::Task made = m_target.createTask(frame.values, parent)) {
        frame.task = made;
        frame.committed = true;
        ++m_counts.importedTasks;
        m_createdTasks.append(made);
    }
    // Not made: the end of the task counts it as not imported.
    if (frame.committed)
        step();
}

void XmlReaderV3::commitTiming()
{
    ImportTarget::Task task = m_tasks.empty() ? nullptr : m_tasks.back().task;
    // A timing without uuid cannot be recognised as existing and is created even when merging. One
    // of the three counters goes up for the timing in either case.
    if (m_updatingDatabase && !m_timing.uuid.isEmpty() && m_target.timingExists(m_timing.uuid))
        ++m_counts.skippedTimings;
    else if (m_target.createTiming(m_timing, task))
        ++m_counts.importedTimings;
    else
        ++m_counts.notImported;
    resetTiming();
    step();
}

void XmlReaderV3::endDocument()
{
    // Passes on only the tasks made by this reader, not the ones found while merging.
    m_target.finish(m_createdTasks);
}
