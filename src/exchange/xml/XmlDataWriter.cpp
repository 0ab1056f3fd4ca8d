/*
 * Builds the indented XML in a string buffer and feeds the same elements, without indentation and
 * line breaks, to a running hash that yields the id. Open elements wait on a stack, and a start
 * tag is written only when the first child arrives, so an element without content can become a
 * single empty tag. The first task closes the origins and opens the tasks; finish() closes the
 * rest and puts the id over the placeholder, in the buffer or through the sink.
 */
#include "exchange/xml/XmlDataWriter.h"

#include "model/records/HVCDOrigin.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "util/colours/ColorAdditions.h"

#include <charconv>

namespace {

const QByteArray kRoot = QByteArrayLiteral("dataV3");
// The placeholder must be as long as the real id, because the finished head is laid over the first
// one byte for byte.
constexpr qsizetype kIdLength = 32;

// The file's first lines, up to the root's start tag with the id.
QByteArray head(const QByteArray& id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + kRoot + " id=\"" + id + "\">\n";
}

// An integer's decimal digits in `buffer`; their view.
template <class T>
QByteArrayView number(T value, char (&buffer)[24])
{
    // A 64-bit integer takes at most 20 characters with its sign, so the buffer is large enough.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArrayView(buffer, result.ptr - buffer);
}

template <class T>
QByteArray number(T value)
{
    char buffer[24];
    return number(value, buffer).toByteArray();
}

// "%f" of a date (six decimals, C locale; 0 for none) in `buffer`; its view.
QByteArrayView dateDigits(std::optional<double> secondsSince1970, char (&buffer)[400])
{
    // The largest double in fixed notation with six decimals fits.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, secondsSince1970.value_or(0.0), std::chars_format::fixed, 6);
    return QByteArrayView(buffer, result.ptr - buffer);
}

std::optional<double> since1970(const std::optional<Date>& value)
{
    return value ? std::optional<double>(value->timeIntervalSince1970()) : std::nullopt;
}

QByteArray date(const std::optional<Date>& value)
{
    return XmlDataWriter::dateText(since1970(value));
}

} // namespace

XmlDataWriter::XmlDataWriter(XmlDataSink* sink) : m_sink(sink)
{
    // The size is checked only after a whole line is added, so the buffer runs past the piece
    // size; the extra room avoids most regrowth.
    m_body.reserve(size_t(m_sink ? m_sink->pieceSize() + 64 * 1024 : 64 * 1024));
    put(head(QByteArray(kIdLength, '0'))); // the id takes its place at the end
    // The root enters the hash without its id attribute, since the id cannot be part of what it is
    // computed from.
    m_hash.add("<" + kRoot + ">");
    start("origins");
}

QByteArray XmlDataWriter::dateText(std::optional<double> secondsSince1970)
{
    char buffer[400];
    return dateDigits(secondsSince1970, buffer).toByteArray();
}

QString XmlDataWriter::originIdentity(const HVCDOrigin* origin)
{
    return origin ? origin->uuid() : QString();
}

void XmlDataWriter::indent(qsizetype level)
{
    static constexpr char kSpaces[] = "                                                                ";
    for (qsizetype left = level * 2; left > 0;) {
        // The array's terminating zero is not counted; level 3 appends six spaces, and deep levels
        // take several rounds.
        const qsizetype now = std::min<qsizetype>(left, sizeof kSpaces - 1);
        m_body.append(kSpaces, size_t(now));
        left -= now;
    }
}

void XmlDataWriter::written(qsizetype from)
{
    // Callers take `from` after the indentation, which keeps it out of the hash, as the line break
    // below is. The offset is void afterwards, because added() may empty the buffer.
    m_hash.add(QByteArrayView(m_body.data() + from, qsizetype(m_body.size()) - from));
    m_body.push_back('\n');
    added();
}

void XmlDataWriter::openParent()
{
    // Only the innermost element can still lack its start tag: start() calls this before it
    // pushes, so the outer ones have theirs.
    if (m_open.isEmpty() || !m_open.last().empty)
        return;
    Open& parent = m_open.last();
    parent.empty = false;
    // The root is not on the stack, so "origins" alone on it is at level 1 and is indented by two
    // spaces.
    indent(m_open.size());
    const qsizetype from = qsizetype(m_body.size());
    m_body.append(1, '<').append(parent.name).append(1, '>');
    written(from);
}

void XmlDataWriter::added()
{
    // Checked only between lines, so a piece never ends inside a tag or a text.
    if (m_sink && qsizetype(m_body.size()) >= m_sink->pieceSize())
        flush();
}

void XmlDataWriter::flush()
{
    // After a refused piece nothing more is handed over, but the buffer is still emptied, so
    // memory stays bounded while the caller writes on.
    if (!m_sinkFailed && !m_body.empty())
        m_sinkFailed = !m_sink->append(QByteArrayView(m_body.data(), qsizetype(m_body.size())));
    m_body.clear(); // the memory stays for the next piece
}

void XmlDataWriter::start(const char* name)
{
    // Writes the parent's start tag if it is still due; the new element's own tag waits for its
    // first child or for end().
    openParent();
    m_open.append(Open{name});
}

void XmlDataWriter::end()
{
    const Open open = m_open.takeLast();
    // The element has just left the stack, hence the added one: closing an originDescription
    // leaves "origins" open, and its end tag stands at level 2, under its start tag.
    indent(m_open.size() + 1);
    const qsizetype from = qsizetype(m_body.size());
    if (open.empty)
        m_body.append(1, '<').append(open.name).append("/>");
    else
        m_body.append("</").append(open.name).append(1, '>');
    written(from);
}

void XmlDataWriter::value(QByteArrayView name, QByteArrayView utf8)
{
    openParent();
    indent(m_open.size() + 1);
    const qsizetype from = qsizetype(m_body.size());
    if (utf8.isEmpty()) {
        m_body.push_back('<');
        put(name);
        m_body.append("/>");
    } else {
        m_body.push_back('<');
        put(name);
        m_body.push_back('>');
        XmlDataFile::appendEscaped(m_body, utf8);
        m_body.append("</");
        put(name);
        m_body.push_back('>');
    }
    written(from);
}

void XmlDataWriter::value(QByteArrayView name, const QString& text)
{
    // The converted bytes are a temporary that lives until the call returns, as long as the view
    // is needed.
    value(name, QByteArrayView(XmlDataFile::xmlText(text)));
}

void XmlDataWriter::writeOrigin(const HVCDOrigin* origin)
{
    start("originDescription");
    value("type", number(origin->type()));
    value("uid", number(origin->uid()));
    value("userDate", date(origin->userNameChanged()));
    value("user", origin->user());
    value("udid", origin->udid());
    value("deviceDate", date(origin->deviceNameChanged()));
    value("device", origin->device());
    end();
    ++m_counts.origins;
}

void XmlDataWriter::endOrigins()
{
    // Runs for each task and once more from finish(), so a document without tasks still gets its
    // "tasks" element. Once this has switched, a further origin would land among the tasks.
    if (m_inTasks)
        return;
    end(); // origins
    start("tasks");
    m_inTasks = true;
}

void XmlDataWriter::beginTask(const HVCDTask* task, const QList<HVCDOrigin*>& origins)
{
    endOrigins();
    start("task");
    value("name", task->taskName());
    value("description", task->taskDescription());
    value("archived", QByteArrayView(task->isArchived() ? "1" : "0"));
    value("color", ColorAdditions::getHexColorWithHashSign(ColorAdditions::colorFromInt(task->taskColor()), true));
    value("createdDay", number(task->createdDay()));
    value("uuid", task->uuid());
    value("uids", task->uids());
    value("date", date(task->date()));
    // A negative code leaves the element out altogether instead of writing it empty.
    if (task->rounding() >= 0)
        value("rounding", number(task->rounding()));
    // Opened even when there are no origins, which gives an empty "taskOrigins".
    start("taskOrigins");
    for (const HVCDOrigin* origin : origins)
        value("origin", originIdentity(origin));
    end();
    ++m_counts.tasks;
}

void XmlDataWriter::beginTimings()
{
    start("timings");
}

void XmlDataWriter::writeTiming(const XmlTimingText& timing)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters.
    char start[400];
    char end[400];
    char newDay[24];
    // The local buffers hide the methods start() and end(), so both calls need the explicit this.
    this->start("timing");
    value("uuid", timing.uuid);
    value("startDate", dateDigits(timing.start, start));
    value("endDate", dateDigits(timing.end, end));
    value("newDay", number(timing.newDayOffset, newDay));
    value("note", timing.note);
    value("timezone", timing.timezone);
    value("origin", timing.origin);
    this->end();
    ++m_counts.timings;
}

void XmlDataWriter::endTimings()
{
    end();
}

void XmlDataWriter::writeTimings(const QList<HVCDTiming*>& timings)
{
    if (timings.isEmpty())
        return;
    beginTimings();
    for (const HVCDTiming* timing : timings) {
        // XmlTimingText holds views only, so these arrays must stay alive until writeTiming()
        // returns.
        const QByteArray uuid = XmlDataFile::xmlText(timing->uuid());
        const QByteArray note = XmlDataFile::xmlText(timing->note());
        const QByteArray timezone = XmlDataFile::xmlText(timing->timezone());
        const QByteArray origin = XmlDataFile::xmlText(originIdentity(timing->origin()));
        writeTiming({uuid, since1970(timing->startDate()), since1970(timing->endDate()), timing->newDayOffset(), note,
                     timezone, origin});
    }
    endTimings();
}

void XmlDataWriter::beginChildTasks()
{
    start("childTasks");
}

void XmlDataWriter::endChildTasks()
{
    end();
}

void XmlDataWriter::endTask()
{
    end();
}

XmlDataDocument XmlDataWriter::finish()
{
    endOrigins();
    while (!m_open.isEmpty())
        end();
    // The closing root tag goes into the hash last, after the loop has added every end tag still
    // due.
    m_hash.add("</" + kRoot + ">");
    XmlDataDocument document;
    document.id = m_hash.result();
    document.counts = m_counts;
    const QByteArray start = head(document.id.toLatin1());
    Q_ASSERT(start.size() == head(QByteArray(kIdLength, '0')).size());
    put("</" + kRoot + ">\n");
    if (m_sink) {
        // Hands over what is left first, because the head can only be rewritten once its
        // placeholder has reached the sink.
        flush();
        if (!m_sinkFailed)
            m_sinkFailed = !m_sink->rewriteHead(start);
        // Swapping with an empty string releases the memory, which clear() would keep.
        std::string().swap(m_body);
        return document;
    }
    // Both heads have the same length, so the bytes behind the head do not move.
    m_body.replace(0, size_t(start.size()), start.constData(), size_t(start.size()));
    document.bytes = QByteArray(m_body.data(), qsizetype(m_body.size()));
    std::string().swap(m_body);
    return document;
}
