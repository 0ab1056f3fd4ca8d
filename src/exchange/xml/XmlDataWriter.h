// The writer of the XML data format, version 3 (root "dataV3"): the caller hands it the
// records in the order they are to stand, and it yields the file's bytes and its
// integrity id. It reads the records it is given and nothing else, and changes nothing.
//
// The format, in the order of the children:
//   dataV3 (attribute "id")
//     origins: one originDescription per origin: type, uid, userDate, user, udid,
//       deviceDate, device
//     tasks: one task per top-level task
//       task: name, description, archived ("1"/"0"), color ("#RRGGBB", black without
//         colour), createdDay, uuid, uids, date, rounding (only when the code is 0 or
//         more), taskOrigins (one origin per origin of the task), then timings (only when
//         there are any: one timing of uuid, startDate, endDate, newDay, note, timezone,
//         origin each), then childTasks (when the caller opens it).
// Dates are seconds since 1970 as "%f" (six decimals, C locale; a missing date 0.000000,
// a running timing's end the reference date 978307200.000000), integers in decimal, a
// missing text an empty element. An origin is named by its identity text "udid//uid//type";
// a timing without origin gets an empty "origin".
//
// The bytes: UTF-8 with an XML declaration, each element on a line of its own indented by
// two spaces a level, an element without content as "<x/>". The id is MD5String of the
// root's compact form without "id" (app/datafile/XmlDataFile.h), computed while the elements are
// written, so that it equals what a reader computes from the parsed file; no tree is kept.
// The bytes are kept in the document, or, with a sink, handed to it in pieces (of 1 MiB
// unless it asks for others) as they are written (a whole store's file is not kept in memory): the head with the
// id comes first with a placeholder, and again, filled in, at the end.
// Not thread-bound; one writer per document.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"

#include "app/datafile/XmlDataFile.h"
#include "exchange/xml/XmlDataSink.h"

class HVCDOrigin;
class HVCDTask;
class HVCDTiming;

// The counts and the document are the plain results of the writer and stay with it.

// What a document holds.
struct XmlDataCounts
{
    qsizetype origins = 0;
    qsizetype tasks = 0;
    qsizetype timings = 0;
    bool operator==(const XmlDataCounts&) const = default;
};

struct XmlDataDocument
{
    QByteArray bytes; // empty when the bytes went to a sink
    QString id;
    XmlDataCounts counts;
};

// A timing's values as the file's bytes take them: texts in UTF-8 as XML can carry them
// (XmlDataFile::xmlText), not escaped; dates in seconds since 1970.
struct XmlTimingText
{
    QByteArrayView uuid;
    std::optional<double> start;
    std::optional<double> end;
    qint32 newDayOffset = -1;
    QByteArrayView note;
    QByteArrayView timezone;
    QByteArrayView origin;
};

class XmlDataWriter
{
public:
    // Without a sink the document keeps its bytes.
    explicit XmlDataWriter(XmlDataSink* sink = nullptr);
    XmlDataWriter(const XmlDataWriter&) = delete;
    XmlDataWriter& operator=(const XmlDataWriter&) = delete;

    // Origins first, all of them before the first task.
    void writeOrigin(const HVCDOrigin* origin);
    // A task element with its values and its origins (in the order given); its timings and
    // children follow, then endTask().
    void beginTask(const HVCDTask* task, const QList<HVCDOrigin*>& origins);
    // The task's timings in the order given; nothing when there are none.
    void writeTimings(const QList<HVCDTiming*>& timings);
    // The same one timing at a time: beginTimings() before the first (when there are any),
    // endTimings() after the last.
    void beginTimings();
    void writeTiming(const XmlTimingText& timing);
    void endTimings();
    // The open task's childTasks element (which stays, empty, when no task goes into it).
    void beginChildTasks();
    void endChildTasks();
    void endTask();

    // Closes what is open; the document.
    XmlDataDocument finish();

    // The text forms of the values.
    static QByteArray dateText(std::optional<double> secondsSince1970);
    static QString originIdentity(const HVCDOrigin* origin);

private:
    void start(const char* name);
    void end();
    // An element of text content: `utf8` as XML can carry it, escaped here.
    void value(QByteArrayView name, QByteArrayView utf8);
    void value(QByteArrayView name, const QByteArray& utf8) { value(name, QByteArrayView(utf8)); }
    void value(QByteArrayView name, const QString& text);
    void openParent();
    void endOrigins();
    void indent(qsizetype level);
    // The element written since `from` in the body goes into the id, and the line ends.
    void written(qsizetype from);
    void added();
    void flush();

    struct Open
    {
        const char* name;
        bool empty = true;
    };
    QList<Open> m_open;     // below the root
    void put(QByteArrayView bytes) { m_body.append(bytes.data(), size_t(bytes.size())); }

    std::string m_body;     // the pretty form, behind the head that takes the id at the end
    XmlDataFile::IdHash m_hash;
    XmlDataCounts m_counts;
    XmlDataSink* m_sink;
    bool m_sinkFailed = false;
    bool m_inTasks = false;
};
