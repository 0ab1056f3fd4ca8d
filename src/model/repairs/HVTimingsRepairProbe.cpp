#include "model/repairs/HVTimingsRepairProbe.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"
#include "util/dates/DateAdditions.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace {

using TimingKeys = HVCDTiming::Keys;
using SetKeys = HVCDTimingSet::Keys;

struct TaskRow
{
    bool parent = false;
};

// The rows are held as small records in arrays sorted by key, with no table per row: at
// 300,000 timings the whole probe holds some 40 MB, against the objects' 330.
struct SetRow
{
    qint64 key = 0;
    qint64 task = 0;
    double duration = 0.0;
    qint32 absDay = 0;
    qint32 day = 0;
    quint32 firstTiming = 0; // its timings: timingsOfSets[firstTiming, firstTiming + timings)
    quint32 timings = 0;
    bool running = false;
};

struct TimingRow
{
    qint64 key = 0;
    qint64 task = 0;
    Date start;
    Date end; // the current end: now while running
    quint32 firstLink = 0; // its sets: setsOfTimings[firstLink, firstLink + sets)
    quint32 sets = 0;
    qint32 newDayOffset = -1;
    qint32 zone = -1; // into the zones' names
    bool hasStart = false;
    bool running = false;
    bool complete = false; // the six fields that place a timing in its sets
};

struct TaskDaySet
{
    qint64 task;
    qint64 day;
    qint64 set;
    auto operator<=>(const TaskDaySet&) const = default;
};

template <class Row> const Row* findByKey(const std::vector<Row>& rows, qint64 key)
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), key, [](const Row& row, qint64 k) { return row.key < k; });
    return it != rows.end() && it->key == key ? &*it : nullptr;
}

template <class Row> void sortByKey(std::vector<Row>& rows)
{
    const auto byKey = [](const Row& a, const Row& b) { return a.key < b.key; };
    if (!std::is_sorted(rows.begin(), rows.end(), byKey))
        std::sort(rows.begin(), rows.end(), byKey);
}

// Whether two short lists hold the same keys, whatever their order and repeats.
bool sameMembers(std::span<const qint64> a, std::span<const qint64> b)
{
    const auto within = [](std::span<const qint64> x, std::span<const qint64> y) {
        return std::all_of(x.begin(), x.end(), [y](qint64 k) { return std::find(y.begin(), y.end(), k) != y.end(); });
    };
    return within(a, b) && within(b, a);
}

class Probe
{
public:
    explicit Probe(HVManagedObjectContext* context) : m_context(context), m_now(Clock::shared().now()) {}

    // True: something to repair. `failed` when a read failed or the context was cancelled.
    bool run(bool* failed)
    {
        *failed = true;
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(m_context))
            m_tasks.insert(task->objectID().primaryKey(), TaskRow{task->hasChildren()});
        if (m_context->lastReadError(HVEntity::Task) || !readSets() || !readTimings() || !readLinks())
            return false;
        *failed = false;
        return m_found || setsOfDaysNeedRepair() || timingsNeedRepair() || setsNeedRepair();
    }

private:
    bool readSets()
    {
        static const QStringList columns{SetKeys::task.key(), SetKeys::absDay.key(), SetKeys::day.key(),
                                         SetKeys::running.key(), SetKeys::duration.key()};
        enum { Task, AbsDay, Day, Running, Duration };
        reserveForStoreRows(*m_context, HVEntity::TimingSet, m_sets, m_setOfDay);
        const bool read =
            m_context->readAllStoreRows(HVEntity::TimingSet, columns, [&](const ManagedObjectContext::StoreRow& row) {
                SetRow set;
                set.key = row.key();
                set.task = row.hasValue(Task) ? row.integer(Task) : 0;
                set.absDay = row.hasValue(AbsDay) ? qint32(row.integer(AbsDay)) : SetKeys::absDay.fallback();
                set.day = row.hasValue(Day) ? qint32(row.integer(Day)) : SetKeys::day.fallback();
                set.running = row.hasValue(Running) ? row.integer(Running) != 0 : SetKeys::running.fallback();
                set.duration = row.hasValue(Duration) ? row.real(Duration) : SetKeys::duration.fallback();
                // A set without a task is deleted; a calendar day that is not its day
                // number's is set right.
                if (set.task == 0 || !m_tasks.contains(set.task)
                    || set.day != DateAdditions::hvYearMonthDayFromHVDate(set.absDay))
                    m_found = true;
                else
                    m_setOfDay.push_back({set.task, set.absDay, set.key});
                m_sets.push_back(set);
            });
        sortByKey(m_sets);
        std::sort(m_setOfDay.begin(), m_setOfDay.end());
        return read;
    }

    bool readTimings()
    {
        static const QStringList columns{TimingKeys::task.key(),         TimingKeys::startDate.key(),
                                         TimingKeys::endDate.key(),      TimingKeys::timezone.key(),
                                         TimingKeys::newDayOffset.key(), TimingKeys::uuid.key(),
                                         TimingKeys::origin.key()};
        enum { Task, Start, End, Zone, NewDay, Uuid, Origin };
        reserveForStoreRows(*m_context, HVEntity::Timing, m_timings);
        const bool read =
            m_context->readAllStoreRows(HVEntity::Timing, columns, [&](const ManagedObjectContext::StoreRow& row) {
                TimingRow timing;
                timing.key = row.key();
                timing.task = row.hasValue(Task) ? row.integer(Task) : 0;
                timing.hasStart = row.hasValue(Start);
                const bool hasEnd = row.hasValue(End);
                timing.start = Date(timing.hasStart ? row.real(Start) : 0.0);
                const Date end(hasEnd ? row.real(End) : 0.0);
                timing.running = end == Date::referenceDate();
                timing.end = timing.running ? m_now : end;
                timing.newDayOffset =
                    row.hasValue(NewDay) ? qint32(row.integer(NewDay)) : TimingKeys::newDayOffset.fallback();
                if (row.hasValue(Zone))
                    timing.zone = zoneNumber(row.text(Zone));
                timing.complete = timing.hasStart && hasEnd && timing.task != 0 && timing.zone >= 0
                    && timing.newDayOffset != -1 && row.hasValue(Uuid);
                const auto task = m_tasks.constFind(timing.task);
                // A timing without a task is deleted; so is one without a start or an end, or
                // ending before it starts (the end at the reference date is a running
                // timing's). One without an origin is given one; a task with children hands
                // its own timings to a new child.
                if (task == m_tasks.cend() || task->parent || !row.hasValue(Origin) || !timing.hasStart || !hasEnd
                    || (!timing.running && end.timeIntervalSinceDate(timing.start) < 0))
                    m_found = true;
                m_timings.push_back(timing);
            });
        sortByKey(m_timings);
        return read;
    }

    // The links come in the order of the timings' keys: each timing's sets are one run of
    // them, and each set lists its timings in the order a read of the links fills its
    // object's set, the order in which its sum adds them.
    bool readLinks()
    {
        std::vector<std::pair<quint32, quint32>> links; // (timing, set) by their places
        links.reserve(m_timings.size() + m_timings.size() / 4); // most timings lie on one day
        size_t cursor = 0;
        bool dangling = false;
        const bool read = m_context->readStoreLinks(
            HVEntity::Timing, TimingKeys::timingSets.key(), [&](qint64 timingKey, qint64 setKey) {
                while (cursor < m_timings.size() && m_timings[cursor].key < timingKey)
                    ++cursor;
                const SetRow* set = findByKey(m_sets, setKey);
                if (cursor == m_timings.size() || m_timings[cursor].key != timingKey || !set) {
                    dangling = true;
                    return;
                }
                links.emplace_back(quint32(cursor), quint32(set - m_sets.data()));
            });
        if (!read)
            return false;
        // A link to a row that is not there: the objects would not read as the rows say.
        if (dangling)
            m_found = true;
        m_setsOfTimings.reserve(links.size());
        for (const auto& [timing, set] : links) {
            TimingRow& row = m_timings[timing];
            if (row.sets == 0)
                row.firstLink = quint32(m_setsOfTimings.size());
            ++row.sets;
            m_setsOfTimings.push_back(m_sets[set].key);
            ++m_sets[set].timings;
        }
        quint32 next = 0;
        for (SetRow& set : m_sets) {
            set.firstTiming = next;
            next += set.timings;
            set.timings = 0;
        }
        m_timingsOfSets.resize(links.size());
        for (const auto& [timing, set] : links) {
            SetRow& row = m_sets[set];
            m_timingsOfSets[row.firstTiming + row.timings++] = timing;
        }
        return true;
    }

    qint32 zoneNumber(const QString& name)
    {
        const auto it = m_zones.constFind(name);
        if (it != m_zones.cend())
            return it.value();
        m_zoneNames.push_back(name);
        return m_zones.insert(name, qint32(m_zoneNames.size() - 1)).value();
    }

    const TaskDaySet* setOfDay(qint64 task, qint64 day) const
    {
        const TaskDaySet wanted{task, day, std::numeric_limits<qint64>::min()};
        const auto it = std::lower_bound(m_setOfDay.begin(), m_setOfDay.end(), wanted);
        return it != m_setOfDay.end() && it->task == task && it->day == day ? &*it : nullptr;
    }

    // Two sets of one task's day are merged.
    bool setsOfDaysNeedRepair() const
    {
        const auto sameDay = [](const TaskDaySet& a, const TaskDaySet& b) { return a.task == b.task && a.day == b.day; };
        return std::adjacent_find(m_setOfDay.begin(), m_setOfDay.end(), sameDay) != m_setOfDay.end();
    }

    // The placing of every timing in its sets (the sets' repair's walk over the timings).
    bool timingsNeedRepair() const
    {
        std::vector<qint64> expected;
        for (const TimingRow& timing : m_timings) {
            if (m_context->isCancelled())
                return false;
            expected.clear();
            if (timing.complete) {
                const HVCDTiming::Days days = HVCDTiming::daysOf(timing.start, timing.end, zoneName(timing),
                                                                 timing.newDayOffset);
                for (qint64 day = days.first; day <= days.last; ++day) {
                    const TaskDaySet* set = setOfDay(timing.task, day);
                    if (!set)
                        return true; // the day's set would be made
                    expected.push_back(set->set);
                }
            }
            // A first set that is not the first day's is set right by the repair but not
            // counted as a change: the membership alone answers, as it does there.
            const std::span<const qint64> sets(m_setsOfTimings.data() + timing.firstLink, timing.sets);
            if (!sameMembers(expected, sets))
                return true;
        }
        return false;
    }

    // The pass over every set: emptied ones deleted, each one's running flag and sum.
    bool setsNeedRepair() const
    {
        for (const SetRow& set : m_sets) {
            if (m_context->isCancelled())
                return false;
            if (set.timings == 0)
                return true;
            bool anyRunning = false;
            double sum = 0.0;
            for (quint32 i = 0; i < set.timings; ++i) {
                const TimingRow& timing = m_timings[m_timingsOfSets[set.firstTiming + i]];
                if (timing.running)
                    anyRunning = true;
                else if (timing.hasStart)
                    sum += HVCDTiming::durationWithinHVDate(timing.start, timing.end, zoneName(timing),
                                                            timing.newDayOffset, set.absDay);
            }
            if (set.running != anyRunning || set.duration != sum)
                return true;
        }
        return false;
    }

    const QString& zoneName(const TimingRow& timing) const
    {
        static const QString none;
        return timing.zone >= 0 ? m_zoneNames[size_t(timing.zone)] : none;
    }

    HVManagedObjectContext* m_context;
    const Date m_now;
    bool m_found = false;
    QHash<qint64, TaskRow> m_tasks;
    std::vector<SetRow> m_sets;       // by key
    std::vector<TimingRow> m_timings; // by key
    std::vector<TaskDaySet> m_setOfDay; // by task and day: sets with a task and a right calendar day
    std::vector<qint64> m_setsOfTimings;
    std::vector<quint32> m_timingsOfSets;
    QHash<QString, qint32> m_zones;
    std::vector<QString> m_zoneNames;
};

} // namespace

bool HVTimingsRepairProbe::wouldRepair(HVManagedObjectContext* context)
{
    if (!context)
        return false;
    Probe probe(context);
    bool failed = false;
    const bool found = probe.run(&failed);
    return found && !failed && !context->isCancelled();
}
