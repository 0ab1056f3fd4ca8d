#include "exchange/xml/XmlDataWriter.h"

#include "model/records/HVCDOrigin.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "util/colours/ColorAdditions.h"

#include <charconv>

namespace {

const QByteArray kRoot = QByteArrayLiteral("dataV3");
constexpr qsizetype kIdLength = 32;

// The file's first lines, up to the root's start tag with the id.
QByteArray head(const QByteArray& id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + kRoot + " id=\"" + id + "\">\n";
}

template <class T>
QByteArray number(T value)
{
    return QByteArray::number(value);
}

QByteArray date(const std::optional<Date>& value)
{
    return XmlDataWriter::dateText(value ? std::optional<double>(value->timeIntervalSince1970()) : std::nullopt);
}

} // namespace

XmlDataWriter::XmlDataWriter(XmlDataSink* sink) : m_sink(sink)
{
    m_body = head(QByteArray(kIdLength, '0')); // the id takes its place at the end
    m_body.reserve(m_sink ? m_sink->pieceSize() + 64 * 1024 : 64 * 1024);
    m_hash.add("<" + kRoot + ">");
    start("origins");
}

QByteArray XmlDataWriter::dateText(std::optional<double> secondsSince1970)
{
    char buffer[400]; // the largest double in fixed notation with six decimals fits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, secondsSince1970.value_or(0.0), std::chars_format::fixed, 6);
    return QByteArray(buffer, result.ptr - buffer);
}

QString XmlDataWriter::originIdentity(const HVCDOrigin* origin)
{
    return origin ? origin->uuid() : QString();
}

void XmlDataWriter::openParent()
{
    if (m_open.isEmpty() || !m_open.last().empty)
        return;
    Open& parent = m_open.last();
    parent.empty = false;
    m_element = "<" + QByteArray(parent.name) + ">";
    m_body.append(m_open.size() * 2, ' ').append(m_element).append('\n');
    m_hash.add(m_element);
    added();
}

void XmlDataWriter::added()
{
    if (m_sink && m_body.size() >= m_sink->pieceSize())
        flush();
}

void XmlDataWriter::flush()
{
    if (!m_sinkFailed && !m_body.isEmpty())
        m_sinkFailed = !m_sink->append(m_body);
    m_body.truncate(0); // the memory stays for the next piece
}

void XmlDataWriter::start(const char* name)
{
    openParent();
    m_open.append(Open{name});
}

void XmlDataWriter::end()
{
    const Open open = m_open.takeLast();
    const QByteArray name(open.name);
    m_element = open.empty ? "<" + name + "/>" : "</" + name + ">";
    m_body.append((m_open.size() + 1) * 2, ' ').append(m_element).append('\n');
    m_hash.add(m_element);
    added();
}

void XmlDataWriter::value(const char* name, const QByteArray& utf8)
{
    openParent();
    m_element.clear();
    if (utf8.isEmpty()) {
        m_element.append('<').append(name).append("/>");
    } else {
        m_element.append('<').append(name).append('>');
        XmlDataFile::appendEscaped(m_element, utf8);
        m_element.append("</").append(name).append('>');
    }
    m_body.append((m_open.size() + 1) * 2, ' ').append(m_element).append('\n');
    m_hash.add(m_element);
    added();
}

void XmlDataWriter::value(const char* name, const QString& text)
{
    value(name, XmlDataFile::xmlText(text));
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
    value("archived", QByteArray(task->isArchived() ? "1" : "0"));
    value("color", ColorAdditions::getHexColorWithHashSign(ColorAdditions::colorFromInt(task->taskColor()), true));
    value("createdDay", number(task->createdDay()));
    value("uuid", task->uuid());
    value("uids", task->uids());
    value("date", date(task->date()));
    if (task->rounding() >= 0)
        value("rounding", number(task->rounding()));
    start("taskOrigins");
    for (const HVCDOrigin* origin : origins)
        value("origin", originIdentity(origin));
    end();
    ++m_counts.tasks;
}

void XmlDataWriter::writeTiming(const XmlTimingValues& timing)
{
    start("timing");
    value("uuid", timing.uuid);
    value("startDate", date(timing.start));
    value("endDate", date(timing.end));
    value("newDay", number(timing.newDayOffset));
    value("note", timing.note);
    value("timezone", timing.timezone);
    value("origin", timing.origin);
    end();
}

void XmlDataWriter::writeTimings(const QList<HVCDTiming*>& timings)
{
    if (timings.isEmpty())
        return;
    start("timings");
    for (const HVCDTiming* timing : timings)
        writeTiming({timing->uuid(), timing->startDate(), timing->endDate(), timing->newDayOffset(), timing->note(),
                     timing->timezone(), originIdentity(timing->origin())});
    end();
    m_counts.timings += timings.size();
}

void XmlDataWriter::writeTimings(const std::vector<XmlTimingValues>& timings)
{
    if (timings.empty())
        return;
    start("timings");
    for (const XmlTimingValues& timing : timings)
        writeTiming(timing);
    end();
    m_counts.timings += qsizetype(timings.size());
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
    m_hash.add("</" + kRoot + ">");
    XmlDataDocument document;
    document.id = m_hash.result();
    document.counts = m_counts;
    const QByteArray start = head(document.id.toLatin1());
    Q_ASSERT(start.size() == head(QByteArray(kIdLength, '0')).size());
    m_body.append("</" + kRoot + ">\n");
    if (m_sink) {
        flush();
        if (!m_sinkFailed)
            m_sinkFailed = !m_sink->rewriteHead(start);
        m_body = QByteArray();
        return document;
    }
    m_body.replace(0, start.size(), start);
    document.bytes = std::move(m_body);
    m_body = QByteArray();
    return document;
}
