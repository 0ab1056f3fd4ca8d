// The aggregate of one task's timings on one day; one set per task and day.
#pragma once

#include "model/queries/HVTotalsOptions.h"
#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVTimingSetOrTiming.h"

#include "util/dates/HVDate.h"

#include "platform/objectgraph/ManagedObject.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <optional>

struct HVTaskQueryState;
class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;

class HVCDTimingSet : public ManagedObject, public HVTimingSetOrTiming
{
public:
    static constexpr const char* kUUID = "doesnotmatter";

    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::TimingSet};
        static inline const HVAttribute<qint32> absDay{entity, "absDay"};
        static inline const HVAttribute<qint32> day{entity, "day"};
        static inline const HVAttribute<double> duration{entity, "duration"};
        static inline const HVAttribute<double> roundedDuration{entity, "roundedDuration", -1.0};
        static inline const HVAttribute<qint16> cachedRounding{entity, "cachedRounding", -1};
        static inline const HVAttribute<bool> running{entity, "running"};
        static inline const HVToOne<HVCDTask> task{entity, "task"};
        static inline const HVToMany<HVCDTiming> timings{entity, "timings"};
        static inline const HVToMany<HVCDTiming> firstTimings{entity, "firstTimings"};
    };

    qint32 absDay() const override { return Keys::absDay.get(this); }
    void setAbsDay(qint32 v) { Keys::absDay.set(this, v); }
    // The same day as year*10000 + month*100 + day.
    qint32 day() const { return Keys::day.get(this); }
    void setDay(qint32 v) { Keys::day.set(this, v); }
    // Stored seconds of the finished timings within the day.
    double durationExcludingRunningTimings() const { return Keys::duration.get(this); }
    void setDurationExcludingRunningTimings(double seconds) { Keys::duration.set(this, seconds); }
    // The rounded cache; -1 when not computed.
    double roundedDuration() const { return Keys::roundedDuration.get(this); }
    void setRoundedDuration(double seconds) { Keys::roundedDuration.set(this, seconds); }
    // The rounding code the cache was computed with; -1 when none.
    qint16 cachedRounding() const { return Keys::cachedRounding.get(this); }
    void setCachedRounding(qint16 code) { Keys::cachedRounding.set(this, code); }
    bool running() const override { return Keys::running.get(this); }
    void setRunning(bool running) { Keys::running.set(this, running); }

    HVCDTask* task() const override;
    void setTask(HVCDTask* task);
    QList<HVCDTiming*> timings() const;
    QList<HVCDTiming*> firstTimings() const;

    // Every set answers the same constant: sets have no identity of their own.
    QString uuid() const override { return QString::fromLatin1(kUUID); }

    // ---- Assignment, recalculation and repairs (HVCDTimingSetOps.cpp) ---------------------
    // Puts `timing` into the sets of every day from its start day to its current end day
    // (cut in its own zone with its own new-day offset), creating missing sets and deleting
    // sets it leaves empty. True when its set membership changed. When a set it needs may be
    // in rows that could not be read (a read error of the sets), nothing changes.
    static bool assignTimingSetsToTiming(HVCDTiming* timing, bool andRecalculateDuration,
                                         HVManagedObjectContext* inContext);
    // Re-assigns every timing, deletes timings without task, then repairs all sets.
    static bool fixTimingSetsAndTimings_inContext(HVManagedObjectContext* context);
    // Deletes sets without task or timings, recalculates the rest, merges a task's sets of one day.
    static bool fixAllTimingSets_inContext(HVManagedObjectContext* context);
    // `sets` are sets of one day: corrects their year-month-day and merges a task's duplicates.
    static bool fixGroupOfTimingSetsOnSameAbsDay(const QList<HVCDTimingSet*>& sets,
                                                 HVManagedObjectContext* inContext);

    // Stores the finished timings' parts of the day and the running flag, then the rounded
    // cache. True when the stored duration or the running flag changed.
    bool recalculateDuration();
    void recalculateRoundedDuration();

    // ---- Durations, note and row values (HVCDTimingSetValues.cpp) -------------------------
    // The stored duration plus the running timings' parts of the day (each above 5 s).
    double duration() const override;
    double getTimeInterval() const { return duration(); }
    // Rounded per timing and day; running timings count unrounded.
    double durationWithRounding() const override;
    double durationExcludingRunningTimingsWithRounding() const;
    // `duration` rounded once as a whole.
    double durationWithRoundingAfter() const;
    // The variant the totals add: rounded or not by the application's rounding switch,
    // running timings included unless the options exclude them.
    double durationForTotals(bool roundingEnabled, HVTotalsOptions options) const;

    // The timings' notes, each behind the time tag of its part of the day.
    QString note() const override;
    // Writes `note` into every timing of the set.
    void setNote(const QString& note) override;
    // The colour of the task that stands for the set's task under the selection state.
    QColor displayColor() const;
    // The names of the task path, top tier first.
    QStringList taskNameArray() const;
    // Moves every timing of the set to `task` (each lands in that task's set of its days).
    void assignToTask(HVCDTask* task) override;

    // ---- Totals and day queries (HVCDTimingSetValues.cpp) ---------------------------------
    // The sum over every set (rounded by the application's rounding switch).
    static double getTotalTimeInSecondsExcludingArchivedTasks(HVTotalsOptions options,
                                                              HVManagedObjectContext* inContext);
    // Days first to last, both included.
    static double getTotalTimeInSecondsBetweenHVDate(HVDate first, HVDate andDate, HVTotalsOptions options,
                                                     HVManagedObjectContext* inContext);
    static double getTotalTimeInSecondsForHVDate(HVDate day, HVTotalsOptions options,
                                                 HVManagedObjectContext* inContext);
    static QList<HVCDTimingSet*> getAllTimingSets_inContext(HVManagedObjectContext* context);
    // The day's sets of the tasks the show-tasks mode shows (by the task's own flag);
    // std::nullopt for None and any other value, and without a context. The first reads
    // HVTaskQueryState::current().
    static std::optional<QList<HVCDTimingSet*>> getAllTimingSetsForHVDate(HVDate day,
                                                                          HVManagedObjectContext* inContext);
    static std::optional<QList<HVCDTimingSet*>> getAllTimingSetsForHVDate(HVDate day,
                                                                          HVManagedObjectContext* inContext,
                                                                          const HVTaskQueryState& state);
    // One colour per set of the day's unarchived tasks, in fetch order.
    static QList<QColor> getAllTaskColorsForHVDate(HVDate day, HVManagedObjectContext* inContext);

    // ---- Chart-data query (HVChartQueries.cpp) -------------------------------------------
    // The sets of `day` by the state's show-tasks mode: Archived archived tasks', Current
    // current tasks', any other mode all.
    static QList<HVCDTimingSet*> getAllTimingSetsForHVDate_context(HVDate day,
                                                                   HVManagedObjectContext* context,
                                                                   const HVTaskQueryState& state);
};
