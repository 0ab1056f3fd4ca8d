// What a timing set shows: its durations plain and rounded, its note, colour and task
// path; and the totals and day queries over sets.
#include "model/timings/HVCDTimingSet.h"

#include "model/queries/HVHistoryTotals.h"
#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVRounding.h"
#include "model/timings/HVTimingSupport.h"

#include "platform/objectgraph/RowFilter.h"
#include "util/colours/ColorAdditions.h"

#include "util/dates/NumberAdditions.h"

#include <algorithm>

using namespace pred;

namespace {

// A timing's part of a day counts in the live and rounded sums once it is above this.
constexpr double kSmallestPart = 5.0;

// The test is strict: a part of exactly 5 seconds counts as 0, while one of 6 seconds counts in
// full, not as the 1 second above the limit.
double countable(double part)
{
    return part > kSmallestPart ? part : 0.0;
}

// A set without a task gets code 0, which the callers treat like every code below 101: no
// rounding.
qint16 effectiveRounding(const HVCDTimingSet* set)
{
    const HVCDTask* task = set->task();
    return task ? task->getProperRounding() : 0;
}

// The stored rounded sum can be used only while it was made with the code now in force. A negative
// sum is never accepted, but 0 is a valid one.
bool validCache(const HVCDTimingSet* set, qint16 rounding)
{
    return set->cachedRounding() == rounding && set->roundedDuration() >= 0.0;
}

// The running timings' unrounded parts of the set's day.
double runningParts(const HVCDTimingSet* set)
{
    double sum = 0.0;
    // Finished timings are skipped because the callers add this sum to a stored duration that
    // already holds them.
    for (const HVCDTiming* timing : set->timings())
        if (timing->running())
            sum += countable(timing->getDurationWithinHVDate(set->absDay()));
    return sum;
}

// The rounded parts of the set's timings (running ones unrounded), finished ones only when asked.
double roundedParts(const HVCDTimingSet* set, bool includeRunning)
{
    // Each part is rounded and tested against the smallest part on its own before it is added, so
    // this can differ from rounding the day's sum once.
    double sum = 0.0;
    for (const HVCDTiming* timing : set->timings())
        if (includeRunning || !timing->running())
            sum += countable(timing->getPerTaskRoundedDurationWithinHVDate(set->absDay()));
    return sum;
}

// The task standing for `task` when the flag `isMarked` picks tasks: the task when
// marked, else its parent when marked, else the grandparent, else the parent.
const HVCDTask* standingTask(const HVCDTask* task, bool (HVCDTask::*isMarked)() const)
{
    if ((task->*isMarked)())
        return task;
    const HVCDTask* parent = task->parentTask();
    if (!parent)
        return task;
    if ((parent->*isMarked)())
        return parent;
    // The last step does not ask the grandparent's flag: for a task two tiers down with neither
    // itself nor its parent marked, the grandparent is returned whether marked or not.
    const HVCDTask* grandparent = parent->parentTask();
    return grandparent ? grandparent : parent;
}

double totalOfSets(HVManagedObjectContext* context, const Predicate& predicate, HVTotalsOptions options)
{
    if (!context)
        return 0.0;
    const QList<HVCDTimingSet*> sets = context->fetch<HVCDTimingSet>(HVEntity::TimingSet, predicate);
    // Read once for the whole loop, so all sets of one total are summed in the same mode.
    const bool rounding = HVTimingSupport::roundingEnabled(context);
    double total = 0.0;
    for (const HVCDTimingSet* set : sets)
        total += set->durationForTotals(rounding, options);
    return total;
}

Predicate unarchived()
{
    return key("task.isArchived") == false;
}

// What unarchived() selects, read through the set's task without the predicate's key path:
// a set without a task, or whose task's flag is null, is left out as the predicate leaves it.
bool onAnUnarchivedTask(const HVCDTimingSet* set)
{
    // The last argument is what a null flag reads as. With true, a null flag counts as archived,
    // which keeps this test in step with the predicate.
    static const HVAttribute<bool> archivedOrNull{HVCDTask::Keys::entity, "isArchived", true};
    const HVCDTask* task = set->task();
    return task && !archivedOrNull.get(task);
}

// The sets of the days [first, last] passing `predicate`: only those days' rows are read
// (none when an earlier read brought them in, as the launch does for the current periods).
double totalOfDays(HVManagedObjectContext* context, HVDate first, HVDate last, const Predicate& predicate,
                   HVTotalsOptions options)
{
    if (!context || first > last)
        return 0.0;
    StoreError error;
    const ObjectList sets = context->fetchRows(FetchRequest(HVEntity::TimingSet, predicate),
                                               RowFilter().between(QStringLiteral("absDay"), first, last), &error);
    const bool rounding = HVTimingSupport::roundingEnabled(context);
    double total = 0.0;
    // The archive option is applied here, set by set, because the row fetch above was given only
    // the caller's predicate and the range of days.
    for (const ManagedObject* object : sets) {
        const auto* set = static_cast<const HVCDTimingSet*>(object);
        if (!options.excludingArchivedTasks || onAnUnarchivedTask(set))
            total += set->durationForTotals(rounding, options);
    }
    return total;
}

} // namespace

// ---- Durations ----------------------------------------------------------------------------

double HVCDTimingSet::duration() const
{
    // The stored sum leaves running timings out, so their live parts can be added without counting
    // anything twice.
    const double stored = durationExcludingRunningTimings();
    return running() ? stored + runningParts(this) : stored;
}

double HVCDTimingSet::durationExcludingRunningTimingsWithRounding() const
{
    // Three sources are tried from cheapest to dearest: the plain stored sum when the code does
    // not round, the stored rounded sum when it matches the code, and last a fresh sum over the
    // finished timings.
    const qint16 rounding = effectiveRounding(this);
    if (rounding < 101)
        return durationExcludingRunningTimings();
    if (validCache(this, rounding))
        return roundedDuration();
    return roundedParts(this, false);
}

double HVCDTimingSet::durationWithRounding() const
{
    const qint16 rounding = effectiveRounding(this);
    if (rounding < 101)
        return duration();
    // The stored rounded sum gets the running parts added unrounded: 900 stored seconds and a
    // running part of 130 give 1030, not a whole step.
    if (validCache(this, rounding))
        return running() ? roundedDuration() + runningParts(this) : roundedDuration();
    return roundedParts(this, true);
}

// Rounds the day's sum once instead of adding up rounded parts. Under code 115 (up to 15 minutes),
// two timings of 300 seconds make 600, which becomes 900. Running timings are included, so the
// result can jump by a step while one runs.
double HVCDTimingSet::durationWithRoundingAfter() const
{
    return HVRounding::roundDuration(duration(), effectiveRounding(this));
}

// With roundingEnabled false the task's rounding code is not looked at. Totals over many sets come
// through here, so a change shifts all of them alike.
double HVCDTimingSet::durationForTotals(bool roundingEnabled, HVTotalsOptions options) const
{
    if (roundingEnabled)
        return options.excludingRunningTimings ? durationExcludingRunningTimingsWithRounding()
                                               : durationWithRounding();
    return options.excludingRunningTimings ? durationExcludingRunningTimings() : duration();
}

// ---- Note, colour, task path --------------------------------------------------------------

QString HVCDTimingSet::note() const
{
    // Sorts a copy by start. A timing without a start date goes first, and the stable sort keeps
    // timings with equal starts in list order.
    QList<HVCDTiming*> sorted = timings();
    std::stable_sort(sorted.begin(), sorted.end(), [](const HVCDTiming* a, const HVCDTiming* b) {
        return a->startDate().value_or(Date::distantPast()) < b->startDate().value_or(Date::distantPast());
    });
    struct Entry
    {
        const HVCDTiming* timing;
        QString note;
    };
    QList<Entry> kept;
    QStringList distinct;
    for (const HVCDTiming* timing : std::as_const(sorted)) {
        const QString raw = timing->note();
        // Only a null note drops its timing. An empty or blank one is kept as an empty text and
        // matters for the comparison of sizes below.
        if (raw.isNull())
            continue;
        const QString trimmed = raw.trimmed();
        kept.append({timing, trimmed});
        if (!distinct.contains(trimmed))
            distinct.append(trimmed);
    }
    const qint64 day = absDay();
    const auto tag = [day](const HVCDTiming* timing) {
        return NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(
            timing->getDurationWithinHVDate(day));
    };
    QString text;
    // Both texts go into one arg call, so a "%1" typed in a note is not taken for a placeholder.
    // Entries after the first are set off by a blank line.
    const auto appendEntry = [&text, &tag](const Entry& entry) {
        text += (text.isEmpty() ? QStringLiteral(" <tttt>%1</tttt>   %2")
                                : QStringLiteral("\n\n <tttt>%1</tttt>   %2"))
                    .arg(tag(entry.timing), entry.note);
    };
    // Equal sizes mean that no note repeats, so each timing gets its own entry, even one whose
    // note is empty and shows only its time.
    if (distinct.size() == kept.size()) {
        for (const Entry& entry : std::as_const(kept))
            appendEntry(entry);
        return text;
    }
    // Some note repeats: each distinct note is written once, after the times of all its timings.
    // Notes a, b, a give the first and third times followed by a, then the second time followed by
    // b.
    for (const QString& note : std::as_const(distinct)) {
        // In the grouped form timings with an empty note are left out, times included.
        if (note.isEmpty())
            continue;
        QList<Entry> same;
        for (const Entry& entry : std::as_const(kept))
            if (entry.note == note)
                same.append(entry);
        if (same.size() == 1) {
            appendEntry(same.first());
            continue;
        }
        text += (text.isEmpty() ? QStringLiteral(" <tttt>%1</tttt>") : QStringLiteral("\n\n <tttt>%1</tttt>"))
                    .arg(tag(same.first().timing));
        for (qsizetype i = 1; i < same.size(); ++i)
            text += QStringLiteral("   <tttt>%1</tttt>").arg(tag(same[i].timing));
        // The note is appended and not passed through arg, so percent signs in it stay as typed.
        text += QStringLiteral("   ") + note;
    }
    return text;
}

void HVCDTimingSet::setNote(const QString& note)
{
    for (HVCDTiming* timing : timings())
        timing->setNote(note);
}

// Without a task the colour is invalid. Otherwise the selection decides which task lends its
// colour, and the set's own task is used when no case applies.
QColor HVCDTimingSet::displayColor() const
{
    const HVCDTask* own = task();
    if (!own)
        return QColor();
    const HVCDTask* chosen = own;
    const HVTaskQueryState state = HVTaskQueryState::current();
    switch (state.selectionState) {
    case HVSelectionState::OneTask:
        // The selected task lends its colour whichever task the set belongs to. The lookup may
        // give null, which the last line turns into an empty colour value.
        chosen = HVCDTask::getCoreDataTaskWithUUID(state.selectedTaskUUID, hvContextOf(this));
        break;
    case HVSelectionState::SomeTasks:
        chosen = standingTask(own, &HVCDTask::taskIsSelected);
        break;
    case HVSelectionState::AllTasks:
        chosen = standingTask(own, &HVCDTask::isVisibleInDataSelection);
        break;
    default:
        break;
    }
    return ColorAdditions::colorFromInt(chosen ? chosen->taskColor() : QByteArray());
}

QStringList HVCDTimingSet::taskNameArray() const
{
    const HVCDTask* t = task();
    if (!t)
        return {};
    // The tier count guards the parent calls below: two tiers mean that both parents exist. Names
    // run from the topmost task down to the set's own.
    switch (t->numberOfAncestorTiers()) {
    case 2:
        return {t->parentTask()->parentTask()->taskName(), t->parentTask()->taskName(), t->taskName()};
    case 1:
        return {t->parentTask()->taskName(), t->taskName()};
    default:
        return {t->taskName()};
    }
}

void HVCDTimingSet::assignToTask(HVCDTask* task)
{
    // The loop runs over a list of its own, so it does not depend on what setTask does to the
    // set's timings.
    const QList<HVCDTiming*> held = timings();
    for (HVCDTiming* timing : held)
        timing->setTask(task);
}

// ---- Totals and day queries ---------------------------------------------------------------

double HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(HVTotalsOptions options,
                                                                  HVManagedObjectContext* inContext)
{
    // Once the history's sums are in, the sets outside the current periods come from them
    // and only the periods' days are summed here; otherwise every set is read.
    if (inContext) {
        HVHistoryTotals& history = inContext->historyTotals();
        // The sum outside the window and the days inside it do not overlap, so adding them counts
        // each set once. The window is read only after the history has given a value.
        if (const std::optional<double> outside =
                history.totalOutsideWindow(HVTimingSupport::roundingEnabled(inContext), options))
            return *outside + totalOfDays(inContext, history.window().first, history.window().last, {}, options);
    }
    // Also reached with a null context, for which totalOfSets gives 0.
    return totalOfSets(inContext, options.excludingArchivedTasks ? unarchived() : Predicate(), options);
}

double HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(HVDate first, HVDate andDate, HVTotalsOptions options,
                                                         HVManagedObjectContext* inContext)
{
    return totalOfDays(inContext, first, andDate, {}, options);
}

double HVCDTimingSet::getTotalTimeInSecondsForHVDate(HVDate day, HVTotalsOptions options,
                                                     HVManagedObjectContext* inContext)
{
    // Both ends of a range are counted, so one day is the range from that day to itself.
    return totalOfDays(inContext, day, day, {}, options);
}

QList<HVCDTimingSet*> HVCDTimingSet::getAllTimingSets_inContext(HVManagedObjectContext* context)
{
    return context ? context->fetch<HVCDTimingSet>(HVEntity::TimingSet) : QList<HVCDTimingSet*>();
}

std::optional<QList<HVCDTimingSet*>>
HVCDTimingSet::getAllTimingSetsForHVDate(HVDate day, HVManagedObjectContext* inContext)
{
    return getAllTimingSetsForHVDate(day, inContext, HVTaskQueryState::current());
}

std::optional<QList<HVCDTimingSet*>>
HVCDTimingSet::getAllTimingSetsForHVDate(HVDate day, HVManagedObjectContext* inContext, const HVTaskQueryState& state)
{
    // No value means that there was no context or that the state gives no predicate. A day without
    // matching sets gives an empty list instead, and callers must tell the two apart.
    if (!inContext)
        return std::nullopt;
    const std::optional<Predicate> shown = state.shownTimingSetsPredicate();
    if (!shown)
        return std::nullopt;
    return inContext->fetch<HVCDTimingSet>(HVEntity::TimingSet, key("absDay") == day && *shown);
}

// Gives one colour per set, so equal colours can repeat, and the order is that of the fetch.
QList<QColor> HVCDTimingSet::getAllTaskColorsForHVDate(HVDate day, HVManagedObjectContext* inContext)
{
    QList<QColor> colors;
    if (!inContext)
        return colors;
    for (const HVCDTimingSet* set :
         inContext->fetch<HVCDTimingSet>(HVEntity::TimingSet, key("absDay") == day && unarchived()))
        colors.append(ColorAdditions::colorFromInt(set->task() ? set->task()->taskColor() : QByteArray()));
    return colors;
}
