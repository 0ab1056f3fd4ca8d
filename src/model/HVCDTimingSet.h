// The aggregate of one task's timings on one day; one set per task and day.
#pragma once

#include "model/HVTimingSetOrTiming.h"
#include "model/HVTotalsOptions.h"

#include "util/HVDate.h"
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

    // Read by property number: the totals and the assignment read it for every set they pass.
    qint32 absDay() const override;
    void setAbsDay(qint32 v) { setValue("absDay", int(v)); }
    // The same day as year*10000 + month*100 + day.
    qint32 day() const { return qint32(intValue("day")); }
    void setDay(qint32 v) { setValue("day", int(v)); }
    // Stored seconds of the finished timings within the day.
    double durationExcludingRunningTimings() const;
    double roundedDuration() const;
    qint16 cachedRounding() const;
    bool running() const override;

    HVCDTask* task() const override;
    QList<HVCDTiming*> timings() const;
    QList<HVCDTiming*> firstTimings() const;

    // Every set answers the same constant: sets have no identity of their own.
    QString uuid() const override { return QString::fromLatin1(kUUID); }

    // ---- Assignment, recalculation and repairs (HVCDTimingSetOps.cpp) ---------------------
    // Puts `timing` into the sets of every day from its start day to its current end day
    // (cut in its own zone with its own new-day offset), creating missing sets and deleting
    // sets it leaves empty. True when its set membership changed.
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

    // The set-relevant stored values (generic writes would bypass nothing here; these
    // keep the key names in one place).
    void setDurationExcludingRunningTimings(double seconds);
    void setRoundedDuration(double seconds) { setValue("roundedDuration", seconds); }
    void setCachedRounding(qint16 code) { setValue("cachedRounding", int(code)); }
    void setRunning(bool running) { setValue("running", running); }
    void setTask(HVCDTask* task);

    // ---- Chart-data query (HVChartQueries.cpp) -------------------------------------------
    // The sets of `day` by the state's show-tasks mode: Archived archived tasks', Current
    // current tasks', any other mode all.
    static QList<HVCDTimingSet*> getAllTimingSetsForHVDate_context(HVDate day,
                                                                   HVManagedObjectContext* context,
                                                                   const HVTaskQueryState& state);
};
