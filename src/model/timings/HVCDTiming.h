// One recorded span of time of one task. A running timing has its end date at the
// reference date (an absent end date reads the same).
#pragma once

#include "model/queries/HVModes.h"
#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVTimingSetOrTiming.h"

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QList>

#include <optional>
#include <variant>

class HVCDOrigin;
class HVCDTask;
class HVCDTimingSet;
class HVManagedObjectContext;

// The origin argument of the import creators: an origin object, or an origin kind as a
// number (its low 16 bits are the kind; a null object counts as kind 0).
using HVOriginArgument = std::variant<HVCDOrigin*, qint64>;

class HVCDTiming : public ManagedObject, public HVTimingSetOrTiming
{
public:
    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::Timing};
        static inline const HVAttribute<std::optional<Date>> startDate{entity, "startDate"};
        static inline const HVAttribute<std::optional<Date>> endDate{entity, "endDate"};
        static inline const HVAttribute<QString> note{entity, "note"};
        static inline const HVAttribute<QString> timezone{entity, "timezone"};
        static inline const HVAttribute<qint32> newDayOffset{entity, "newDayOffset", -1};
        static inline const HVAttribute<QString> uuid{entity, "uuid"};
        static inline const HVAttribute<std::optional<Date>> modified{entity, "modified"};
        static inline const HVAttribute<qint16> billing{entity, "billing"};
        static inline const HVToOne<HVCDTask> task{entity, "task"};
        static inline const HVToOne<HVCDOrigin> origin{entity, "origin"};
        static inline const HVToMany<HVCDTimingSet> timingSets{entity, "timingSets"};
        static inline const HVToOne<HVCDTimingSet> firstTimingSet{entity, "firstTimingSet"};
    };

    std::optional<Date> startDate() const { return Keys::startDate.get(this); }
    std::optional<Date> endDate() const { return Keys::endDate.get(this); }
    QString note() const override { return Keys::note.get(this); }
    QString timezone() const { return Keys::timezone.get(this); }
    // Seconds after midnight at which the timing's days begin; -1 when not yet set.
    qint32 newDayOffset() const { return Keys::newDayOffset.get(this); }
    QString uuid() const override { return Keys::uuid.get(this); }
    std::optional<Date> modified() const { return Keys::modified.get(this); }
    qint16 billing() const { return Keys::billing.get(this); }

    HVCDTask* task() const override;
    HVCDOrigin* origin() const;
    void setOrigin(HVCDOrigin* origin);
    QList<HVCDTimingSet*> timingSets() const;
    HVCDTimingSet* firstTimingSet() const;

    // The day number of the first timing set; 0 without sets.
    qint32 absDay() const override;
    bool running() const override;
    // Now while running, else the end date.
    Date currentEndDate() const;

    // ---- Timing sets and lifecycle (HVCDTimingLifecycle.cpp) ------------------------------
    // The six fields that place a timing in its timing sets (start, end, task, zone,
    // new-day offset, uuid). Every write of one (setValue) stores the value and, once all
    // six are present (newDayOffset not -1), re-assigns the timing's sets.
    void setStartDate(std::optional<Date> date) { Keys::startDate.set(this, date); }
    void setEndDate(std::optional<Date> date) { Keys::endDate.set(this, date); }
    void setTask(HVCDTask* task);
    void setTimezone(const QString& name) { Keys::timezone.set(this, name); }
    void setNewDayOffset(qint32 seconds) { Keys::newDayOffset.set(this, seconds); }
    void setUuid(const QString& uuid) { Keys::uuid.set(this, uuid); }
    void setNote(const QString& note) override { Keys::note.set(this, note); }
    void setModified(std::optional<Date> date) { Keys::modified.set(this, date); }
    void setBilling(qint16 billing) { Keys::billing.set(this, billing); }
    void setValue(const QString& key, const QVariant& value) override;
    using ManagedObject::setValue;

    // All six set-relevant fields are present.
    bool isCompleteForTimingSets() const;
    // Stamps the task's updatedDate and assigns the timing to its sets; true when its set
    // membership changed.
    bool processTimingSet();
    void assignToTask(HVCDTask* task) override;

    // A running timing of this device and user, started half a second ago.
    static HVCDTiming* createRunningTimingNowForTask(HVCDTask* task, qint16 andOrigin,
                                                     HVManagedObjectContext* inContext);
    static HVCDTiming* createRunningTimingNowForTask_andOriginObject(HVCDTask* task, HVCDOrigin* andOriginObject,
                                                                     HVManagedObjectContext* inContext);
    // A finished timing of this device and user (added by hand, by a script or an import).
    // Nothing is created without task, start or end, or with the start after the end.
    static HVCDTiming* createCoreDataTimingWithStartDate(std::optional<Date> start, std::optional<Date> andEndDate,
                                                         HVCDTask* andTask, const QString& andNotes,
                                                         qint16 andOrigin, const QString& andUUID,
                                                         HVManagedObjectContext* inContext);
    // The same with the origin already found, for callers that add many timings in a row: a
    // lookup per timing would end the context's event each time, and the origin's list of
    // timings would be recorded again at each change.
    static HVCDTiming* createCoreDataTimingWithStartDate_andOriginObject(
        std::optional<Date> start, std::optional<Date> andEndDate, HVCDTask* andTask, const QString& andNotes,
        HVCDOrigin* andOriginObject, const QString& andUUID, HVManagedObjectContext* inContext);
    // A timing of the older XML formats: the zone is the fixed offset (-1 counts as 0); the
    // new-day offset is read off the max date's time of day in that zone.
    static HVCDTiming* createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
        std::optional<Date> start, std::optional<Date> andEndDate, std::optional<Date> andMaxDate,
        qint32 andTimezoneOffset, HVCDTask* andTask, const QString& andNotes, const QString& andUUID,
        HVOriginArgument andOrigin, qint16 andBilling, HVManagedObjectContext* inContext);
    // A timing of the current XML format; a null zone name takes the working calendar's.
    static HVCDTiming* createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
        std::optional<Date> start, std::optional<Date> andEndDate, qint32 andNewDayOffset, const QString& andTimezone,
        HVCDTask* andTask, const QString& andNotes, const QString& andUUID, HVOriginArgument andOrigin,
        qint16 andBilling, HVManagedObjectContext* inContext);

    // Stops a running timing at now - seconds; a timing that would be shorter than 10 s is
    // deleted instead and the result is nullptr (also for a timing that does not run).
    HVCDTiming* stopThisTimingSecondsAgo(double seconds);
    HVCDTiming* stopThisTimingNow();
    HVCDTiming* stopThisTimingOn(Date date);

    // While running: now - start (0 for a start in the future); else end - start.
    double duration() const override;

    // ---- Queries and rounding (HVCDTimingQueries.cpp) --------------------------------------
    static bool timingWithUUIDExists(const QString& uuid, HVManagedObjectContext* inContext);
    // The last match; nullptr for an empty uuid (no fetch).
    static HVCDTiming* getCoreDataTimingWithUUID(const QString& uuid, HVManagedObjectContext* inContext);
    static QList<HVCDTiming*> getAllTimings_inContext(HVManagedObjectContext* context);
    static qsizetype numberOfTimings_inContext(HVManagedObjectContext* context);
    static QList<HVCDTiming*> getAllUnarchivedTimings_inContext(HVManagedObjectContext* context);
    // The fetches below give std::nullopt without a context.
    static std::optional<QList<HVCDTiming*>> getRunningTimings_inContext(HVManagedObjectContext* context);
    static std::optional<QList<HVCDTiming*>> getRunningTimingsSortedByLastModified_inContext(
        HVManagedObjectContext* context);
    // Both ends included; ordered by start.
    static std::optional<QList<HVCDTiming*>> getAllTimingsWithStartDatesBetween(Date from, Date and_,
                                                                                bool includeArchivedTimings,
                                                                                HVManagedObjectContext* inContext);
    // Ended within the last hour, latest first, at most 10.
    static std::optional<QList<HVCDTiming*>> getRecentlyEndedTimingsSortedByLastEndTime_inContext(
        HVManagedObjectContext* context);
    static qsizetype numberOfRunningTimings_inContext(HVManagedObjectContext* context);
    static bool aTimerIsRunning_inContext(HVManagedObjectContext* context);
    static HVCDTiming* getLastModifiedTiming_inContext(HVManagedObjectContext* context);
    static HVCDTiming* getLastModifiedRunningTiming_inContext(HVManagedObjectContext* context);
    static std::optional<Date> startDateOfLastModifiedRunningTiming_inContext(HVManagedObjectContext* context);

    // Seconds run so far by the running timings: in all, within the current period (any
    // other value than the named ones: today) and within a day range.
    static double getTimeOfAllRunningTimingsExcludingArchivedTasks(bool excludeArchived,
                                                                   HVManagedObjectContext* inContext);
    static double getTimeOfAllRunningTimingsForMenuBarCustomDuration(HVPeriod period, bool excludingArchivedTasks,
                                                                      HVManagedObjectContext* inContext);
    static double getTimeOfAllRunningTimingsBetweenHVDate(qint64 first, qint64 andHVDate,
                                                          bool excludingArchivedTasks,
                                                          HVManagedObjectContext* inContext);

    // Sets the start (re-assigning the sets) and saves through the context's delegate when asked.
    void setStartDateTo(Date date, bool save);
    // The seconds of the timing within day `day` (now as the end while running).
    double getDurationWithinHVDate(qint64 day) const;
    // The same from a timing's values: the seconds of [start, end] within `day` of the
    // zone `zone` with days starting `newDayOffset` seconds after midnight.
    static double durationWithinHVDate(Date start, Date end, const QString& zone, qint32 newDayOffset, qint64 day);
    // The first and last day of [start, end] in that zone, each date first brought within
    // the span of dates the program takes: the days whose sets a timing of those values
    // belongs to.
    struct Days
    {
        qint64 first = 0;
        qint64 last = -1;
    };
    static Days daysOf(Date start, Date end, const QString& zone, qint32 newDayOffset);
    // The timing's rounded seconds attributed to `day`: the day's share of the rounded whole
    // (a running timing: its plain part).
    double getPerTaskRoundedDurationWithinHVDate(qint64 day) const;
    // endDate - startDate rounded by `code`.
    double getDurationWithRounding(qint16 code) const;
    double durationWithRounding() const override;
    Date endDateWithRounding() const;
    double getRoundedDurationFromDuration(double seconds) const;
};
