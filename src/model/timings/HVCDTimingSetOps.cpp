// Which timing sets a timing belongs to, the sets' stored durations and rounded cache, and
// the repairs of timings and sets.
#include "model/timings/HVCDTimingSet.h"
#include "platform/UndoRegistrationDisabler.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVTimingSetsPass.h"
#include "model/timings/HVTimingSupport.h"

#include "util/dates/DateAdditions.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

using TimingKeys = HVCDTiming::Keys;

// A running timing's part of a day counts once it is above this.
constexpr double kSmallestPart = 5.0;

HVCDTimingSet* insertSet(HVCDTask* task, HVDate day, HVManagedObjectContext* context)
{
    auto* set = context->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    set->setTask(task);
    set->setAbsDay(qint32(day));
    set->setDay(DateAdditions::hvYearMonthDayFromHVDate(qint32(day)));
    return set;
}

QList<HVCDTimingSet*> sortedByDay(QList<HVCDTimingSet*> sets)
{
    std::stable_sort(sets.begin(), sets.end(), [](const HVCDTimingSet* a, const HVCDTimingSet* b) {
        return a->absDay() < b->absDay();
    });
    return sets;
}

// True when two of the task's sets share a day number (a cheap test before a merge).
bool hasDuplicateDays(const HVCDTask* task)
{
    const QList<HVCDTimingSet*> sets = task->timingSets();
    if (sets.size() < 2)
        return false;
    QSet<qint32> days;
    days.reserve(sets.size());
    for (const HVCDTimingSet* set : sets) {
        const qsizetype before = days.size();
        days.insert(set->absDay());
        if (days.size() == before)
            return true;
    }
    return false;
}

// Moves `timing` from set `from` (being merged away) into `into`, its first set with it.
void handOver(HVCDTiming* timing, HVCDTimingSet* from, HVCDTimingSet* into)
{
    TimingKeys::timingSets.remove(timing, from);
    if (!TimingKeys::timingSets.contains(timing, into))
        TimingKeys::timingSets.add(timing, into);
    if (timing->firstTimingSet() == from)
        TimingKeys::firstTimingSet.set(timing, into);
}

// Points the timings whose first set is `from` at `into` (timings that have left `from`
// but kept it as their first set).
void repointFirstTimings(HVCDTimingSet* from, HVCDTimingSet* into)
{
    for (HVCDTiming* timing : from->firstTimings())
        TimingKeys::firstTimingSet.set(timing, into);
}

// The sets of each task and day, for a pass over many timings: a timing finds its days' sets
// by look-up instead of walking its task's sets. A hint only: an entry is used when it still
// names a live set of that task and day, and a task-day seen with more than one set is left
// to the task's own walk (which merges them). Filled either from every set of the context at
// once (a pass over every timing: the repair) or task by task, from a task's own sets on its
// first look-up (a pass over a few tasks' timings: an import, whose child context would
// otherwise read and copy every set of a large store).
class SetsByTaskDay
{
public:
    enum class Fill { EveryTask, TaskByTask };
    SetsByTaskDay(HVManagedObjectContext* context, Fill fill) : m_everyTask(fill == Fill::EveryTask)
    {
        if (!m_everyTask)
            return;
        const QList<HVCDTimingSet*> sets = HVCDTimingSet::getAllTimingSets_inContext(context);
        m_sets.reserve(size_t(sets.size()));
        for (HVCDTimingSet* set : sets)
            if (const HVCDTask* task = set->task())
                add(task, set->absDay(), set);
    }
    void add(const HVCDTask* task, qint64 day, HVCDTimingSet* set)
    {
        auto [entry, inserted] = m_sets.tryEmplace(task, day, set);
        if (!inserted && *entry != set)
            *entry = nullptr; // several: no answer
    }
    // The set of the task's day; `known` false when the look-up cannot tell.
    HVCDTimingSet* find(const HVCDTask* task, qint64 day, bool* known)
    {
        if (!m_everyTask && task && m_filled.insert(task).second)
            fillFrom(task);
        HVCDTimingSet* const* entry = m_sets.find(task, day);
        if (!entry) {
            *known = true;
            return nullptr;
        }
        HVCDTimingSet* set = *entry;
        *known = set && set->isValid() && !set->isDeleted() && set->task() == task && set->absDay() == day;
        return *known ? set : nullptr;
    }

private:
    // The task's sets as the whole context's fetch would list them: the deleted ones left
    // out (an entry of a set made before the fill is met again here, and kept).
    void fillFrom(const HVCDTask* task)
    {
        for (HVCDTimingSet* set : task->timingSets())
            if (set->isValid() && !set->isDeleted() && set->task() == task)
                add(task, set->absDay(), set);
    }

private:
    // Task and day to set in one flat array, open addressing with linear probing (nothing is
    // ever removed): a look-up reads one slot or a few neighbours, where a node map (a
    // pass over 100,000 timings makes some 80,000 sets) chased a bucket and a node, hashed
    // every node of a chain again, and allocated and freed one node per entry.
    class TaskDayTable
    {
    public:
        void reserve(size_t entries)
        {
            size_t capacity = 1024;
            while (capacity * kMaxLoad < entries * kLoadDenominator)
                capacity *= 2;
            if (capacity > m_slots.size())
                rehash(capacity);
        }
        // The entry of task and day, made holding `set` when there was none; whether made.
        std::pair<HVCDTimingSet**, bool> tryEmplace(const HVCDTask* task, qint64 day, HVCDTimingSet* set)
        {
            if ((m_size + 1) * kLoadDenominator > m_slots.size() * kMaxLoad)
                rehash(std::max<size_t>(1024, m_slots.size() * 2));
            Slot* slot = probe(task, day);
            if (slot->task == empty()) {
                *slot = {task, day, set};
                ++m_size;
                return {&slot->set, true};
            }
            return {&slot->set, false};
        }
        HVCDTimingSet* const* find(const HVCDTask* task, qint64 day) const
        {
            if (m_slots.empty())
                return nullptr;
            const Slot* slot = probe(task, day);
            return slot->task == empty() ? nullptr : &slot->set;
        }

    private:
        struct Slot
        {
            const HVCDTask* task; // empty() when the slot is free
            qint64 day;
            HVCDTimingSet* set;
        };
        // At most 7 slots in 10 taken.
        static constexpr size_t kMaxLoad = 7;
        static constexpr size_t kLoadDenominator = 10;
        static const HVCDTask* empty()
        {
            static const char mark = 0;
            return reinterpret_cast<const HVCDTask*>(&mark);
        }
        static size_t hash(const HVCDTask* task, qint64 day)
        {
            quint64 h = quint64(reinterpret_cast<quintptr>(task)) * 0x9e3779b97f4a7c15ULL
                        + quint64(day) * 0xc2b2ae3d27d4eb4fULL;
            h ^= h >> 31;
            h *= 0xbf58476d1ce4e5b9ULL;
            h ^= h >> 29;
            return size_t(h);
        }
        // The slot of task and day, or the free one where it would go.
        Slot* probe(const HVCDTask* task, qint64 day) const
        {
            const size_t mask = m_slots.size() - 1;
            for (size_t i = hash(task, day) & mask;; i = (i + 1) & mask) {
                const Slot& slot = m_slots[i];
                if (slot.task == empty() || (slot.task == task && slot.day == day))
                    return const_cast<Slot*>(&slot);
            }
        }
        void rehash(size_t capacity)
        {
            std::vector<Slot> old(capacity, Slot{empty(), 0, nullptr});
            old.swap(m_slots);
            for (const Slot& slot : old)
                if (slot.task != empty())
                    *probe(slot.task, slot.day) = slot;
        }
        std::vector<Slot> m_slots; // a power of two of them, or none
        size_t m_size = 0;
    };
    bool m_everyTask;
    TaskDayTable m_sets;
    std::unordered_set<const HVCDTask*> m_filled;
};

// The sets a pass over many timings brings up to date once, at its end, instead of at every
// timing that joins or leaves them (a set of k timings was summed k times over, each time
// with every timing's part of the day). The stored values are the same: a set's sum depends
// only on its timings when it is taken, in their order, and the pass changes no timing's
// dates after placing it, so one sum over the set's final timings is the last of the sums it
// replaces. Sets are taken in the order they were first touched; deleted ones are skipped.
class DurationsAtTheEnd
{
public:
    explicit DurationsAtTheEnd(const HVManagedObjectContext* context) : m_context(context), m_outer(t_current)
    {
        t_current = this;
    }
    ~DurationsAtTheEnd() { t_current = m_outer; }
    DurationsAtTheEnd(const DurationsAtTheEnd&) = delete;
    DurationsAtTheEnd& operator=(const DurationsAtTheEnd&) = delete;

    // Recalculates `set` (of `context`) now, or marks it for the end of the pass open over
    // that context.
    static void recalculate(HVCDTimingSet* set, const HVManagedObjectContext* context)
    {
        if (!t_current || t_current->m_context != context) {
            set->recalculateDuration();
            return;
        }
        // Repeats are dropped when the sets are summed: a pass whose sets are summed by
        // another (the repairs' pass over every set) pays for no look-up per timing.
        t_current->m_sets.push_back(set);
    }
    // Sums every marked set once; the sets summed, in the order first touched.
    std::vector<HVCDTimingSet*> recalculateMarked()
    {
        std::unordered_set<HVCDTimingSet*> seen;
        seen.reserve(m_sets.size());
        std::vector<HVCDTimingSet*> summed;
        for (HVCDTimingSet* set : m_sets)
            if (seen.insert(set).second && set->isValid() && !set->isDeleted()) {
                set->recalculateDuration();
                summed.push_back(set);
            }
        m_sets.clear();
        return summed;
    }

private:
    static inline thread_local DurationsAtTheEnd* t_current = nullptr;
    const HVManagedObjectContext* m_context;
    DurationsAtTheEnd* m_outer;
    std::vector<HVCDTimingSet*> m_sets; // in the order first touched, with repeats
};

bool assignSets(HVCDTiming* timing, bool andRecalculateDuration, HVManagedObjectContext* inContext,
                SetsByTaskDay* lookup);

// Every set of the context in the order of a fetch sorted by "absDay" (a set without a day
// first, sets of one day in the unsorted fetch's order), sorted here on the stored number
// instead of through the fetch's comparison of general values (a pass over 100,000 timings
// spent more time in that sort than in summing every set).
QList<HVCDTimingSet*> setsByDay(HVManagedObjectContext* context)
{
    using Keys = HVCDTimingSet::Keys;
    const QList<HVCDTimingSet*> sets = HVCDTimingSet::getAllTimingSets_inContext(context);
    std::vector<std::pair<qint64, HVCDTimingSet*>> keyed;
    keyed.reserve(size_t(sets.size()));
    for (HVCDTimingSet* set : sets)
        keyed.emplace_back(Keys::absDay.isNull(set) ? std::numeric_limits<qint64>::min() : qint64(set->absDay()), set);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HVCDTimingSet*> sorted;
    sorted.reserve(sets.size());
    for (const auto& [day, set] : keyed)
        sorted.append(set);
    return sorted;
}

// fixAllTimingSets_inContext; `unsummed`, when given, holds sets of the pass before it whose
// sums were left to this one (it sums every set it keeps): summed as they stand if the
// pass is cancelled before it reaches them.
bool fixAllSets(HVManagedObjectContext* context, DurationsAtTheEnd* unsummed);

} // namespace

// ---- A pass of many timings ---------------------------------------------------------------

struct HVTimingSetsPass::State
{
    explicit State(HVManagedObjectContext* c) : context(c), lookup(c, SetsByTaskDay::Fill::TaskByTask), durations(c)
    {
    }
    HVManagedObjectContext* context;
    SetsByTaskDay lookup;
    DurationsAtTheEnd durations;
    // The timings placed, in the order placed; a timing placed again right after itself
    // (as more of its fields are set) is listed once, any other repeat costs the repair
    // only a second look.
    std::vector<HVCDTiming*> placed;
    HVTimingSetsPass::State* outer = nullptr;
};

struct HVTimingSetsPass::Placed
{
    HVManagedObjectContext* context = nullptr;
    std::vector<HVCDTiming*> timings;
    std::vector<HVCDTimingSet*> sets; // summed by finish()
};

namespace {
thread_local HVTimingSetsPass::State* t_pass = nullptr;
} // namespace

HVTimingSetsPass::HVTimingSetsPass(HVManagedObjectContext* context)
    : m_state(context ? std::make_unique<State>(context) : nullptr)
{
    if (m_state) {
        m_state->outer = t_pass;
        t_pass = m_state.get();
    }
}

HVTimingSetsPass::~HVTimingSetsPass()
{
    if (m_state)
        t_pass = m_state->outer;
}

void HVTimingSetsPass::finish()
{
    if (!m_state)
        return;
    m_placed = std::make_unique<Placed>();
    m_placed->context = m_state->context;
    m_placed->sets = m_state->durations.recalculateMarked();
    m_placed->timings = std::move(m_state->placed);
    t_pass = m_state->outer;
    m_state.reset();
}

namespace {

// The repair of the day sets over `timings` only: their tasks' sets of one day merged, each
// timing's sets made to match its days (the sets it joins or leaves summed again, and with
// `sumTheirSets` the ones it stays in too: its dates may have changed without its days), a
// timing without a task deleted, and the sets in `touched` or left by such a timing deleted
// once they have no task or timing left.
bool repairSetsOfTimings(HVManagedObjectContext* context, const std::vector<HVCDTiming*>& timings,
                         std::vector<HVCDTimingSet*> touched, bool sumTheirSets)
{
    using Keys = HVCDTimingSet::Keys;
    if (!context)
        return false;
    const auto live = [](const auto* object) { return object->isValid() && !object->isDeleted(); };
    bool changed = false;
    // Sets of one task and day merged first (see fixTimingSetsAndTimings_inContext).
    std::unordered_set<HVCDTask*> tasks;
    for (HVCDTiming* timing : timings) {
        if (!live(timing))
            continue;
        HVCDTask* task = timing->task();
        if (task && live(task) && tasks.insert(task).second && hasDuplicateDays(task) && task->consolidateTimingSets())
            changed = true;
    }
    // Each timing's sets, found through the tasks' own sets; the sets a timing joins or
    // leaves here are summed at the end.
    SetsByTaskDay lookup(context, SetsByTaskDay::Fill::TaskByTask);
    DurationsAtTheEnd durations(context);
    QList<HVCDTiming*> orphans;
    for (HVCDTiming* timing : timings) {
        if (!live(timing))
            continue;
        if (!timing->task()) {
            orphans.append(timing);
            continue;
        }
        if (assignSets(timing, sumTheirSets, context, &lookup))
            changed = true;
    }
    // The sets an orphan leaves are summed again, or go once they have no timing left.
    for (HVCDTiming* timing : std::as_const(orphans)) {
        for (HVCDTimingSet* set : timing->timingSets()) {
            touched.push_back(set);
            DurationsAtTheEnd::recalculate(set, context);
        }
        context->deleteObject(timing);
        changed = true;
    }
    if (!orphans.isEmpty())
        context->processPendingChanges();
    // Sets left without a task or a timing go, as in the repair over every set.
    bool deleted = false;
    for (HVCDTimingSet* set : touched) {
        if (live(set) && (!set->task() || Keys::timings.count(set) == 0)) {
            context->deleteObject(set);
            deleted = true;
        }
    }
    if (deleted) {
        context->processPendingChanges();
        changed = true;
    }
    durations.recalculateMarked();
    return changed;
}

} // namespace

bool HVTimingSetsPass::repairPlaced()
{
    if (!m_placed)
        return false;
    const std::unique_ptr<Placed> placed = std::move(m_placed);
    // The sets the pass summed are not summed again.
    return repairSetsOfTimings(placed->context, placed->timings, placed->sets, false);
}

bool HVTimingSetsPass::repairTimings(HVManagedObjectContext* context, const QList<HVCDTiming*>& timings)
{
    return repairSetsOfTimings(context, std::vector<HVCDTiming*>(timings.cbegin(), timings.cend()), {}, true);
}

// ---- Assignment ---------------------------------------------------------------------------

bool HVCDTimingSet::assignTimingSetsToTiming(HVCDTiming* timing, bool andRecalculateDuration,
                                             HVManagedObjectContext* inContext)
{
    HVTimingSetsPass::State* pass = t_pass && t_pass->context == inContext ? t_pass : nullptr;
    if (pass && timing && (pass->placed.empty() || pass->placed.back() != timing))
        pass->placed.push_back(timing);
    return assignSets(timing, andRecalculateDuration, inContext, pass ? &pass->lookup : nullptr);
}

namespace {

// Whether two lists hold the same sets, whatever their order and repeats. A timing has a
// set or two: compared in place, without a hash set of each per timing.
bool sameMembers(const QList<HVCDTimingSet*>& a, const QList<HVCDTimingSet*>& b)
{
    constexpr qsizetype kCompareInPlace = 16;
    if (a.size() > kCompareInPlace || b.size() > kCompareInPlace)
        return QSet<HVCDTimingSet*>(a.cbegin(), a.cend()) == QSet<HVCDTimingSet*>(b.cbegin(), b.cend());
    const auto within = [](const QList<HVCDTimingSet*>& x, const QList<HVCDTimingSet*>& y) {
        return std::all_of(x.cbegin(), x.cend(), [&y](HVCDTimingSet* set) { return y.contains(set); });
    };
    return within(a, b) && within(b, a);
}

bool assignSets(HVCDTiming* timing, bool andRecalculateDuration, HVManagedObjectContext* inContext,
                SetsByTaskDay* lookup)
{
    using Keys = HVCDTimingSet::Keys;
    if (!timing || !inContext)
        return false;
    HVCDTask* task = timing->task();
    QList<HVCDTimingSet*> sets;
    HVCDTimingSet* first = nullptr;
    // A timing that lacks one of its six fields has no days (its missing start would
    // otherwise read as day 0 and reach over every day since 1970).
    if (timing->isCompleteForTimingSets()) {
        // The walk stays within the span of dates the program takes: a timing that reaches
        // beyond it (however it came to be stored) has no days outside it.
        const HVCDTiming::Days span =
            HVCDTiming::daysOf(*timing->startDate(), timing->currentEndDate(), timing->timezone(), timing->newDayOffset());
        const HVDate firstDay = span.first;
        const HVDate lastDay = span.last;
        // The task's sets of those days, looked up once: a walk of many days over a task of
        // many sets stays linear. With the pass's look-up, and the timing's days few, no
        // walk over the task's sets at all, and no table of its own: a timing has a day or
        // two, and a pass over 100,000 timings made two hash tables for each.
        constexpr qint64 kLookedUpDays = 64;
        const qint64 days = lastDay - firstDay + 1;
        struct DaySets
        {
            int count;
            HVCDTimingSet* set; // the day's last set met
        };
        // The first 64 days by their distance from the first (only the timing's are cleared),
        // any later ones of a long timing in a table.
        std::array<DaySets, kLookedUpDays> nearby;
        const auto clearNearby = [&] { std::fill_n(nearby.begin(), std::min(days, kLookedUpDays), DaySets{0, nullptr}); };
        clearNearby();
        QHash<qint64, DaySets> far;
        bool looked = lookup && days <= kLookedUpDays;
        for (HVDate day = firstDay; looked && day <= lastDay; ++day) {
            bool known = false;
            if (HVCDTimingSet* set = lookup->find(task, day, &known))
                nearby[size_t(day - firstDay)] = {1, set};
            looked = known;
        }
        if (!looked) {
            clearNearby();
            for (HVCDTimingSet* set : task->timingSets()) {
                const qint64 day = set->absDay();
                if (day < firstDay || day > lastDay)
                    continue;
                DaySets& entry = day - firstDay < kLookedUpDays ? nearby[size_t(day - firstDay)] : far[day];
                ++entry.count;
                entry.set = set;
            }
        }
        for (HVDate day = firstDay; day <= lastDay; ++day) {
            const DaySets entry = day - firstDay < kLookedUpDays ? nearby[size_t(day - firstDay)] : far.value(day, DaySets{0, nullptr});
            // Several sets of one day are merged first (timingSetForAbsDay).
            HVCDTimingSet* set = entry.count == 1 ? entry.set
                                 : entry.count > 1 ? task->timingSetForAbsDay(day, inContext)
                                                   : nullptr;
            // The day's set may be in what could not be read: no second set for it, and the
            // timing keeps the sets it has (the read error has gone to the application).
            if (!set && inContext->lastReadError(HVEntity::TimingSet))
                return false;
            if (!set) {
                set = insertSet(task, day, inContext);
                if (lookup)
                    lookup->add(task, day, set);
            }
            if (!first)
                first = set;
            sets.append(set);
        }
    }

    const QList<HVCDTimingSet*> old = timing->timingSets();
    if (sameMembers(sets, old)) {
        // The first set follows the days even when the membership stands.
        if (timing->firstTimingSet() != first)
            TimingKeys::firstTimingSet.set(timing, first);
        if (andRecalculateDuration)
            for (HVCDTimingSet* set : sets)
                DurationsAtTheEnd::recalculate(set, inContext);
        return false;
    }

    TimingKeys::firstTimingSet.set(timing, first);
    if (old.isEmpty()) {
        // A timing of no set yet (every timing a restore reads) joins its sets one by one,
        // as the whole list's assignment would add them, without the list, the set of
        // wanted members and the value wrapping them that the assignment makes.
        for (HVCDTimingSet* set : sets)
            TimingKeys::timingSets.add(timing, set);
    } else {
        TimingKeys::timingSets.set(timing, sets);
    }
    for (HVCDTimingSet* set : sets)
        DurationsAtTheEnd::recalculate(set, inContext);
    if (old.isEmpty())
        return true;
    const QSet<HVCDTimingSet*> newSet(sets.cbegin(), sets.cend());
    bool deleted = false;
    for (HVCDTimingSet* set : old) {
        if (newSet.contains(set) || !set->isValid())
            continue;
        if (Keys::timings.count(set) > 0) {
            DurationsAtTheEnd::recalculate(set, inContext);
        } else {
            inContext->deleteObject(set);
            deleted = true;
        }
    }
    if (deleted)
        inContext->processPendingChanges();
    return true;
}

} // namespace

// ---- Recalculation ------------------------------------------------------------------------

bool HVCDTimingSet::recalculateDuration()
{
    const qint64 day = absDay();
    double sum = 0.0;
    bool anyRunning = false;
    for (const HVCDTiming* timing : timings()) {
        if (timing->running())
            anyRunning = true;
        else
            sum += timing->getDurationWithinHVDate(day);
    }
    bool changed = false;
    if (running() != anyRunning) {
        setRunning(anyRunning);
        changed = true;
    }
    if (durationExcludingRunningTimings() != sum) {
        setDurationExcludingRunningTimings(sum);
        changed = true;
    }
    recalculateRoundedDuration();
    return changed;
}

void HVCDTimingSet::recalculateRoundedDuration()
{
    // The task's rounding (a walk up its tiers) is looked up only with rounding on: a repair
    // sums every set of the store, and without rounding looked it up for each.
    const bool enabled = HVTimingSupport::roundingEnabled(this);
    const HVCDTask* t = enabled ? task() : nullptr;
    const qint16 rounding = t ? t->getProperRounding() : 0;
    if (!enabled || rounding < 100) {
        if (cachedRounding() != -1)
            setCachedRounding(-1);
        return;
    }
    const qint64 day = absDay();
    double sum = 0.0;
    for (const HVCDTiming* timing : timings()) {
        if (timing->running())
            continue;
        const double part = timing->getPerTaskRoundedDurationWithinHVDate(day);
        if (part > kSmallestPart)
            sum += part;
    }
    if (cachedRounding() != rounding)
        setCachedRounding(rounding);
    if (roundedDuration() != sum)
        setRoundedDuration(sum);
}

// ---- Sets of one task and day -------------------------------------------------------------

HVCDTimingSet* HVCDTask::timingSetForAbsDay(qint64 day, HVManagedObjectContext* inContext)
{
    const auto setsOfDay = [this, day] {
        QList<HVCDTimingSet*> found;
        for (HVCDTimingSet* set : timingSets())
            if (set->absDay() == day)
                found.append(set);
        return found;
    };
    QList<HVCDTimingSet*> found = setsOfDay();
    if (found.size() > 1 && inContext) {
        // One task and day must have one set. The merge is a repair: the user's pending
        // changes are registered first, then the merge runs and is processed with undo
        // registration off (restored to the level found), leaving the history as it was.
        inContext->processPendingChanges();
        UndoRegistrationDisabler disabler(inContext->undoManager());
        consolidateTimingSets();
        inContext->processPendingChanges();
        found = setsOfDay();
    }
    return found.isEmpty() ? nullptr : found.first();
}

bool HVCDTask::consolidateTimingSets()
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return false;
    bool merged = false;
    const QList<HVCDTimingSet*> sets = sortedByDay(timingSets());
    for (qsizetype i = 0; i < sets.size();) {
        qsizetype j = i + 1;
        while (j < sets.size() && sets[j]->absDay() == sets[i]->absDay())
            ++j;
        if (j - i > 1) {
            HVCDTimingSet* survivor = sets[i];
            for (qsizetype k = i + 1; k < j; ++k) {
                HVCDTimingSet* duplicate = sets[k];
                for (HVCDTiming* timing : duplicate->timings())
                    handOver(timing, duplicate, survivor);
                repointFirstTimings(duplicate, survivor);
                context->deleteObject(duplicate);
            }
            context->processPendingChanges();
            survivor->recalculateDuration();
            merged = true;
        }
        i = j;
    }
    return merged;
}

// ---- Repairs ------------------------------------------------------------------------------

bool HVCDTimingSet::fixTimingSetsAndTimings_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return false;
    bool changed = false;
    // Duplicate sets of a task's day are merged first, and a merge is a change. (The
    // re-assignment below would merge them too, inside its look-up of the day's set, but
    // answer that nothing changed when the timing's membership stands, so a store whose
    // only damage is duplicate sets would have the merge thrown away by a caller that saves
    // only on a change.)
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
        if (hasDuplicateDays(task) && task->consolidateTimingSets())
            changed = true;
    }
    QList<HVCDTiming*> orphans;
    // Inside a pass of the same context, its table (which knows the sets the pass made).
    std::optional<SetsByTaskDay> own;
    SetsByTaskDay& lookup = t_pass && t_pass->context == context ? t_pass->lookup : own.emplace(context, SetsByTaskDay::Fill::EveryTask);
    DurationsAtTheEnd durations(context);
    for (HVCDTiming* timing : HVCDTiming::getAllTimings_inContext(context)) {
        if (context->isCancelled()) {
            // The pass is not wanted any more: left for the next launch, with the sets it
            // moved timings into or out of summed as they stand.
            durations.recalculateMarked();
            return changed;
        }
        if (!timing->task()) {
            orphans.append(timing);
            continue;
        }
        if (assignSets(timing, false, hvContextOf(timing), &lookup))
            changed = true;
    }
    for (HVCDTiming* timing : orphans) {
        context->deleteObject(timing);
        changed = true;
    }
    // The sets the timings joined or left are summed by the pass over every set below (it
    // sums each set it keeps, after the orphans have left theirs), not once more here.
    const bool setsChanged = fixAllSets(context, &durations);
    return changed || setsChanged;
}

bool HVCDTimingSet::fixAllTimingSets_inContext(HVManagedObjectContext* context)
{
    return fixAllSets(context, nullptr);
}

namespace {

bool fixAllSets(HVManagedObjectContext* context, DurationsAtTheEnd* unsummed)
{
    using Keys = HVCDTimingSet::Keys;
    if (!context)
        return false;
    bool changed = false;
    bool deleted = false;
    QList<HVCDTimingSet*> sets = setsByDay(context);
    for (HVCDTimingSet* set : sets) {
        if (context->isCancelled()) {
            if (unsummed)
                unsummed->recalculateMarked();
            return changed;
        }
        if (!set->task() || Keys::timings.count(set) == 0) {
            context->deleteObject(set);
            changed = deleted = true;
        } else if (set->recalculateDuration()) {
            changed = true;
        }
    }
    // Only a deletion changes the list (a sum moves no set to another day): a restore, whose
    // every set was just summed for the first time, does not fetch and sort them all again.
    if (deleted)
        sets = setsByDay(context);
    for (qsizetype i = 0; i < sets.size();) {
        qsizetype j = i + 1;
        while (j < sets.size() && sets[j]->absDay() == sets[i]->absDay())
            ++j;
        if (HVCDTimingSet::fixGroupOfTimingSetsOnSameAbsDay(sets.mid(i, j - i), context))
            changed = true;
        i = j;
    }
    return changed;
}

} // namespace

bool HVCDTimingSet::fixGroupOfTimingSetsOnSameAbsDay(const QList<HVCDTimingSet*>& sets,
                                                     HVManagedObjectContext* inContext)
{
    if (sets.isEmpty())
        return false;
    bool changed = false;
    const HVYearMonthDay ymd = DateAdditions::hvYearMonthDayFromHVDate(sets.first()->absDay());
    // The day's tasks in the order of their first set (a day may hold a set of every task).
    QList<HVCDTask*> tasks;
    QSet<HVCDTask*> seen;
    seen.reserve(sets.size());
    for (HVCDTimingSet* set : sets) {
        if (set->day() != ymd) {
            set->setDay(ymd);
            changed = true;
        }
        if (!seen.contains(set->task())) {
            seen.insert(set->task());
            tasks.append(set->task());
        }
    }
    if (tasks.size() == sets.size())
        return changed;
    for (HVCDTask* task : std::as_const(tasks)) {
        if (!task)
            continue;
        QList<HVCDTimingSet*> ofTask;
        for (HVCDTimingSet* set : sets)
            if (set->task() == task)
                ofTask.append(set);
        if (ofTask.size() < 2)
            continue;
        HVCDTimingSet* kept = ofTask.first();
        for (qsizetype k = 1; k < ofTask.size(); ++k) {
            for (HVCDTiming* timing : ofTask[k]->timings())
                handOver(timing, ofTask[k], kept);
            repointFirstTimings(ofTask[k], kept);
        }
        kept->recalculateDuration();
        for (qsizetype k = 1; k < ofTask.size(); ++k)
            if (inContext)
                inContext->deleteObject(ofTask[k]);
    }
    // The merged sets leave every relationship now, not at the next fetch or save.
    if (inContext)
        inContext->processPendingChanges();
    return true;
}
