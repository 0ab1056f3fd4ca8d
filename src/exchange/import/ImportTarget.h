// Where the readers of the XML data format put what they read: the model's creators on a
// context (ModelImportTarget), or a store of plain values in tests and fuzzing. The readers
// decide record by record what is created or skipped; a target only stores and looks up.
// Records are handed back as opaque handles the target gave out.
#pragma once

#include "platform/Date.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class ImportTarget
{
public:
    using Origin = void*;
    using Task = void*;

    // What identifies an origin: device identifier, user id, kind.
    struct OriginKey
    {
        QString udid;
        qint32 uid = -1;
        qint16 type = -1;
        bool operator==(const OriginKey&) const = default;
    };
    struct OriginValues
    {
        OriginKey key;
        QString device;
        std::optional<Date> deviceNameChanged;
        QString user;
        std::optional<Date> userNameChanged;
    };
    struct TaskValues
    {
        QString uuid;
        QString uids; // former ids joined by "///"
        QString name;
        QString description;
        std::optional<QColor> color;
        qint32 createdDay = -1;
        std::optional<Date> date;
        bool archived = false;
        QList<Origin> origins;
        // The first version names origins by kind only: this device's and this user's.
        QList<qint16> originTypes;
        qint16 rounding = -1;
    };
    struct TimingValues
    {
        QString uuid;
        std::optional<Date> start;
        std::optional<Date> end;
        QString note;
        Origin origin = nullptr;
        // Without `origin`: this device's and this user's origin of this kind.
        qint16 originType = 0;
        qint16 billing = 0;
        // The current format: the new-day offset and the zone's name (empty: the working
        // calendar's zone).
        qint32 newDayOffset = 0;
        QString timezone;
        // The older formats: a fixed offset from UTC in seconds and the max date the
        // new-day offset is read from. Used when `fixedOffset` is set.
        std::optional<qint32> fixedOffset;
        std::optional<Date> maxDate;
    };

    virtual ~ImportTarget() = default;

    // Every origin the target holds, in its order.
    virtual QList<Origin> allOrigins() = 0;
    virtual OriginKey keyOf(Origin origin) = 0;
    // The origin of `values.key`; an existing one is used unchanged, else one is made.
    virtual Origin originFromDescription(const OriginValues& values) = 0;
    // This device's and this user's origin of `type` (made when missing).
    virtual Origin originOfThisDevice(qint16 type) = 0;

    // The task whose uuid is `uuidOrUid` or whose former ids hold it; nullptr when none.
    virtual Task findTask(const QString& uuidOrUid) = 0;
    // Creates a task below `parent` (nullptr: the top tier); nullptr when it was refused.
    virtual Task createTask(const TaskValues& values, Task parent) = 0;
    virtual bool taskHasTimings(Task task) = 0;

    virtual bool timingExists(const QString& uuid) = 0;
    // Creates a timing of `task`; false when it was refused (no uuid, start, end or task, or
    // the start after the end).
    virtual bool createTiming(const TimingValues& values, Task task) = 0;

    // The end of a read: of the tasks created, those of the top tier are selected and the
    // others deselected.
    virtual void finish(const QList<Task>& createdTasks) = 0;
};
