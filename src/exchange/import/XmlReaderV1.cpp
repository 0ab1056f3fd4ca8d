/*
 * Turns the version 1 XML form into tasks and timings as the parser reports elements opening and
 * closing. Values gather in the top TaskFrame or in the timing members, and each closing uid adds
 * an identity; the closing uids is the moment at which commitTask() or commitTiming() makes the
 * record. A record's own values must therefore come before its uids, and a task's timings and
 * childTasks after it. m_skipDepth shuts out a subtree that cannot be placed, while its records
 * are still counted as not imported.
 */
#include "exchange/import/XmlReaderV1.h"

#include "util/colours/ColorAdditions.h"
#include "util/dates/DateAdditions.h"

#include <QDate>
#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

// The deepest nesting of tasks that is read: a fourth task inside a third is skipped with all it
// contains.
constexpr size_t kMaxTier = 3;

} // namespace

XmlReaderV1::XmlReaderV1(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress)
    : XmlImportReader(target, updatingDatabase, progress)
{
}

QString XmlReaderV1::identityString(char letter, const Identity& identity)
{
    // Both numbers are written in hexadecimal: 't' with tid 255 and cid 16 gives "tff/10". The
    // cast makes a negative number its 64-bit two's complement, so -1 becomes sixteen f's.
    return QStringLiteral("%1%2/%3")
        .arg(QLatin1Char(letter))
        .arg(quint64(identity.tid), 0, 16)
        .arg(quint64(identity.cid), 0, 16);
}

qint64 XmlReaderV1::longValue(const QString& text)
{
    // Reads an optional sign and then digits up to the first other character: "12ab" gives 12, and
    // text without leading digits gives 0.
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    quint64 value = 0;
    // The negative range reaches one further than the positive one, to 9223372036854775808.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = unsigned(*p - '0');
        // Tested before multiplying, so nothing overflows: for 9223372036854775808 the last digit
        // finds 922337203685477580 above (limit - 8) / 10 = 922337203685477579, and the value
        // stays at the limit however many digits follow.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // Subtracting while unsigned gives the lowest qint64 too, which could not be negated as a
    // positive signed number.
    return negative ? qint64(0 - value) : qint64(value);
}

void XmlReaderV1::resetTiming()
{
    m_start.reset();
    m_end.reset();
    m_maxDate.reset();
    m_notes.clear();
    // -1 stands for "not given" here and in m_timezone; it is no valid day, so noon() in
    // commitTiming() yields nothing for it.
    m_day = -1;
    m_duration = 0;
    m_timezone = -1;
}

void XmlReaderV1::startElement(std::string_view name)
{
    // Counted inside a skipped subtree too, or the end that closes the skip could not be
    // recognised.
    ++m_depth;
    if (m_skipDepth > 0)
        return;
    if (name == "task") {
        // A frame is pushed even for a task that is too deep; endElement() pops it when the skip
        // ends.
        m_tasks.emplace_back();
        m_identities.clear();
        if (m_tasks.size() > kMaxTier)
            m_skipDepth = m_depth;
    } else if (name == "timings" || name == "childTasks") {
        // A task not committed by now has no record to hang these on, so the whole subtree is
        // skipped.
        if (!m_tasks.empty() && !m_tasks.back().committed)
            m_skipDepth = m_depth;
    } else if (name == "timing") {
        m_inTiming = true;
        m_identities.clear();
    }
}

void XmlReaderV1::endElement(std::string_view name, const QString& text)
{
    // Keeps the depth of the element being closed, the number startElement() gave it: a skip begun
    // at depth 5 ends with the element closing at 5.
    const int depth = m_depth--;
    if (m_skipDepth > 0) {
        if (name == "timing" || name == "task") {
            ++m_counts.notImported;
            step();
        }
        if (depth == m_skipDepth) {
            m_skipDepth = 0;
            // Only a skip begun by a task pushed a frame; one begun by timings or childTasks must
            // leave the enclosing task on the stack.
            if (name == "task")
                m_tasks.pop_back();
        }
        return;
    }
    TaskFrame* frame = m_tasks.empty() ? nullptr : &m_tasks.back();
    // Null once the task is committed or while a timing is open, so a late or foreign element
    // cannot alter the task's values.
    ImportTarget::TaskValues* task = frame && !frame->committed && !m_inTiming ? &frame->values : nullptr;

    if (name == "task") {
        // Covers a task without any uid as well as one the target would not create.
        if (frame && !frame->committed)
            ++m_counts.notImported;
        step();
        if (frame)
            m_tasks.pop_back();
    } else if (name == "timing") {
        m_inTiming = false;
        step();
    } else if (name == "name") {
        if (task)
            task->name = text;
    } else if (name == "startDate") {
        m_start = dateValue(text);
    } else if (name == "endDate") {
        m_end = dateValue(text);
    } else if (name == "maxDate") {
        m_maxDate = dateValue(text);
    } else if (name == "notes") {
        m_notes = text;
    } else if (name == "origin") {
        m_identity.origin = shortValue(text);
    } else if (name == "day") {
        m_day = integerValue(text);
    } else if (name == "duration") {
        m_duration = doubleValue(text);
    } else if (name == "timezone") {
        m_timezone = integerValue(text);
    } else if (name == "description") {
        if (task)
            task->description = text.isNull() ? QStringLiteral("") : text;
    } else if (name == "color") {
        if (task)
            task->color = text.isEmpty() ? std::nullopt : std::optional<QColor>(ColorAdditions::colorFromHex(text));
    } else if (name == "archived") {
        if (task)
            task->archived = booleanValue(text);
    } else if (name == "createdDay") {
        if (task)
            task->createdDay = integerValue(text);
    } else if (name == "cid") {
        m_identity.cid = longValue(text);
    } else if (name == "tid") {
        m_identity.tid = longValue(text);
    } else if (name == "seconds") {
        m_identity.seconds = doubleValue(text);
    } else if (name == "date") {
        m_identity.date = dateValue(text);
    } else if (name == "offset") {
        m_identity.timezoneOffset = integerValue(text);
    } else if (name == "uid") {
        m_identities.append(m_identity);
        // Date and offset start again for the next uid; a uid that omits origin, cid, tid or
        // seconds keeps those of the one before.
        m_identity.date.reset();
        m_identity.timezoneOffset = -1;
    } else if (name == "uids") {
        if (m_inTiming)
            commitTiming();
        else if (task)
            commitTask();
        m_identities.clear();
    }
}

void XmlReaderV1::commitTask()
{
    TaskFrame& frame = m_tasks.back();
    ImportTarget::Task parent = m_tasks.size() > 1 ? m_tasks[m_tasks.size() - 2].task : nullptr;
    if (parent && m_target.taskHasTimings(parent))
        qWarning() << "We have a problem, parent task has timings...";
    if (m_identities.isEmpty())
        return; // not made: its contents are skipped, the end of the task counts it
    QList<Identity> ordered = m_identities;
    // Undated identities come first, then the earliest date, and equals keep the file's order. A
    // (5 May), B (no date) and C (3 May) become B, C, A: B gives the uuid and the date, here none,
    // and uids is "C///A".
    std::stable_sort(ordered.begin(), ordered.end(), [](const Identity& a, const Identity& b) {
        if (!a.date || !b.date)
            return !a.date && b.date;
        return a.date->timeIntervalSinceReferenceDate() < b.date->timeIntervalSinceReferenceDate();
    });
    QStringList ids;
    for (const Identity& identity : ordered)
        ids.append(identityString('t', identity));
    ImportTarget::TaskValues& values = frame.values;
    values.uuid = ids.first();
    values.uids = ids.size() > 1 ? ids.mid(1).join(QStringLiteral("///")) : QString();
    values.date = ordered.first().date;
    values.rounding = -1;
    for (const Identity& identity : ordered)
        if (!values.originTypes.contains(identity.origin))
            values.originTypes.append(identity.origin);

    ImportTarget::Task found = nullptr;
    // Any of the identities may match, and the first hit wins.
    if (m_updatingDatabase)
        for (const QString& id : std::as_const(ids))
            if ((found = m_target.findTask(id)))
                break;
    // A task already there keeps its own values; it is marked committed so that the timings and
    // child tasks below it are still read.
    if (found) {
        frame.task = found;
        frame.committed = true;
        ++m_counts.skippedTasks;
    } else if (ImportTarget::Task made = m_target.createTask(values, parent)) {
        frame.task = made;
        frame.committed = true;
        ++m_counts.importedTasks;
        m_createdTasks.append(made);
    }
}

void XmlReaderV1::commitTiming()
{
    if (!m_maxDate)
        m_maxDate = Date::fromTimeIntervalSince1970(kDefaultMaxDateSince1970);
    ImportTarget::Task task = m_tasks.empty() ? nullptr : m_tasks.back().task;
    const auto noon = [this]() -> std::optional<Date> {
        // The day is a decimal yyyymmdd: 20240315 splits into 2024, 3 and 15. An impossible date
        // gives no noon.
        if (!QDate(m_day / 10000, m_day / 100 % 100, m_day % 100).isValid())
            return std::nullopt;
        return DateAdditions::noonFromHVYearMonthDay_usingTimezoneOffset(m_day, m_timezone == -1 ? 0 : m_timezone);
    };
    const auto store = [&](const Identity& identity, ImportTarget::TimingValues values) {
        values.uuid = identityString('g', identity);
        values.note = m_notes;
        values.originType = identity.origin;
        if (m_updatingDatabase && m_target.timingExists(values.uuid)) {
            ++m_counts.skippedTimings;
            return;
        }
        if (m_target.createTiming(values, task))
            ++m_counts.importedTimings;
        else
            ++m_counts.notImported;
    };
    if (m_identities.size() == 1) {
        const Identity& identity = m_identities.first();
        ImportTarget::TimingValues values;
        values.start = m_start;
        values.end = m_end;
        // Start and end count only as a pair; with one missing, both are replaced, by the
        // identity's date and seconds or else by noon and the duration.
        if (!values.start || !values.end) {
            if (identity.date) {
                values.start = identity.date;
                values.end = Date(identity.date->timeIntervalSinceReferenceDate() + identity.seconds);
            } else {
                values.start = noon();
                values.end = values.start ? std::optional<Date>(Date(values.start->timeIntervalSinceReferenceDate() + m_duration))
                                          : std::nullopt;
            }
        }
        values.maxDate = m_maxDate;
        values.fixedOffset = m_timezone;
        store(identity, values);
    } else if (m_identities.size() > 1) {
        bool share = false;
        for (const Identity& identity : std::as_const(m_identities)) {
            ImportTarget::TimingValues values;
            if (identity.date) {
                values.start = identity.date;
                values.end = Date(identity.date->timeIntervalSinceReferenceDate() + identity.seconds);
            } else if ((values.start = noon())) {
                const double start = values.start->timeIntervalSinceReferenceDate();
                // Undated parts all start at noon. With a duration of 3600 and seconds of 600, 0
                // and 900 they last 600, 1200 and 1200: once one has taken an equal share, later
                // undated ones do too.
                if (!share && identity.seconds != 0) {
                    values.end = Date(start + identity.seconds);
                } else {
                    values.end = Date(start + m_duration / double(m_identities.size()));
                    share = true;
                }
            }
            values.maxDate = Date::fromTimeIntervalSince1970(kDefaultMaxDateSince1970);
            values.fixedOffset = identity.timezoneOffset;
            store(identity, values);
        }
    } else {
        ++m_counts.notImported;
    }
    // Done on every path, so that the next timing doesn't inherit notes, day or dates.
    resetTiming();
}

void XmlReaderV1::endDocument()
{
    // Holds the tasks made by this read, not those found in the store.
    m_target.finish(m_createdTasks);
}
