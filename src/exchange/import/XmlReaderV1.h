// The reader of the first version of the XML data format (root "tasks"; also the transfer
// file of the first-version migration). Records carry numeric identities instead of
// uuids: a task's or timing's values come first, then "uids" with one "uid" per identity
// ("origin", "tid", "cid", "seconds", "date", "offset"), whose end makes the record. The
// uuid is rebuilt from the identity: "t%llx/%llx" of tid and cid for a task, "g..." for a
// timing; a task with several identities takes the earliest (by date) as its uuid and date
// and the others, in date order, as its former ids. Origins are kinds of this device and
// this user.
//
// A timing with several identities becomes one timing per identity (dated by the identity;
// without dates at noon of its day in its fixed zone, the duration shared). A record
// without identity is not made: a task's timings and child tasks are skipped with it,
// counted as not imported.
#pragma once

#include "exchange/import/XmlImportReader.h"

#include <QList>

#include <vector>

class XmlReaderV1 : public XmlImportReader
{
public:
    XmlReaderV1(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress = nullptr);

    // 4000-01-01 00:00:00 UTC: no day boundary.
    static constexpr double kDefaultMaxDateSince1970 = 64060588800.0;

    struct Identity
    {
        qint64 tid = 0;
        qint64 cid = 0;
        qint16 origin = 0;
        qint32 timezoneOffset = -1;
        double seconds = 0;
        std::optional<Date> date;
    };
    // "t%llx/%llx" (task) or "g%llx/%llx" (timing) of tid and cid as unsigned numbers.
    static QString identityString(char letter, const Identity& identity);

protected:
    void startElement(std::string_view name) override;
    void endElement(std::string_view name, const QString& text) override;
    void endDocument() override;

private:
    void commitTask();
    void commitTiming();
    void resetTiming();
    static qint64 longValue(const QString& text);

    struct TaskFrame
    {
        ImportTarget::TaskValues values;
        ImportTarget::Task task = nullptr;
        bool committed = false;
    };
    std::vector<TaskFrame> m_tasks;
    QList<ImportTarget::Task> m_createdTasks;
    QList<Identity> m_identities;
    Identity m_identity; // the one being read; origin, tid, cid and seconds carry over
    // The timing being read.
    std::optional<Date> m_start, m_end, m_maxDate;
    QString m_notes;
    qint32 m_day = 0;
    double m_duration = 0;
    qint32 m_timezone = 0;
    bool m_inTiming = false;
    int m_depth = 0;
    int m_skipDepth = 0;
};
