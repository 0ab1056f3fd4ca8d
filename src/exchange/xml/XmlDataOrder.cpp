/*
 * Sorts tasks, origins and timings into the order they are to be written in. Task lists are
 * ordered from a table of places, built from the next and previous links by the first call that
 * needs it and then kept, so later changes to the links are not seen. If the links contradict each
 * other, each list is ordered by the chain walk instead. Origins rank by their index in the list
 * the constructor fetched, timings by keys copied out before the sort.
 */
#include "exchange/xml/XmlDataOrder.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

double sortKey(const std::optional<Date>& date)
{
    // NaN is treated like a missing date: it compares false with everything, which would break the
    // strict ordering the sort relies on.
    const double seconds = date ? date->timeIntervalSinceReferenceDate() : std::numeric_limits<double>::quiet_NaN();
    return std::isnan(seconds) ? -std::numeric_limits<double>::infinity() : seconds;
}

// The keys a timing is ordered by, read once each.
struct TimingKey
{
    double start;
    double end;
    QString uuid;
    bool operator<(const TimingKey& other) const
    {
        // Two missing starts are both minus infinity and so equal, which leaves the decision to
        // the end dates.
        if (start != other.start)
            return start < other.start;
        if (end != other.end)
            return end < other.end;
        return uuid < other.uuid;
    }
};

} // namespace

XmlDataOrder::XmlDataOrder(HVManagedObjectContext* context)
    : m_context(context), m_origins(HVCDOrigin::getAllOrigins_inContext(context))
{
    for (qsizetype i = 0; i < m_origins.size(); ++i)
        m_originIndex.insert(m_origins.at(i), i);
}

bool XmlDataOrder::placeTasks() const
{
    if (m_placesRead)
        return m_places.has_value();
    // Set before the checks, so a failed attempt is remembered too and the links are not read
    // again for each list.
    m_placesRead = true;
    const QList<HVCDTask*> all = HVCDTask::getAllTasks_inContext(m_context);
    for (const HVCDTask* task : all) {
        const HVCDTask* next = task->nextTask();
        const HVCDTask* prev = task->prevTask();
        // Both directions must agree: if A's next is B but B's previous is C, a place would depend
        // on the direction of the walk.
        if ((next && next->prevTask() != task) || (prev && prev->nextTask() != task))
            return false;
    }
    QHash<const HVCDTask*, Place> places;
    places.reserve(all.size());
    qsizetype line = 0;
    for (const HVCDTask* task : all) {
        if (task->prevTask())
            continue;
        // The first task of a line: its line, walked to its end.
        qsizetype index = 0;
        for (const HVCDTask* at = task; at; at = at->nextTask()) {
            // Either test ends a walk that runs back into placed tasks or beyond the number of
            // tasks fetched.
            if (index > all.size() || places.contains(at))
                return false;
            places.insert(at, Place{line, index++});
        }
        ++line;
    }
    // A task on no line from a first task lies on a circle.
    if (places.size() != all.size())
        return false;
    m_places = std::move(places);
    return true;
}

QList<HVCDTask*> XmlDataOrder::tasks(const QList<HVCDTask*>& tasks) const
{
    // On sound lines, walking the chain from the first task meets the tasks of its line in
    // their places: the same order, without a walk over every task for each list.
    if (tasks.size() >= 2 && placeTasks()) {
        // A task without a place gets line -1; if that is the first task, the chain walk below
        // takes over.
        const auto placeOf = [this](const HVCDTask* task) { return m_places->value(task, Place{-1, 0}); };
        const qsizetype line = placeOf(tasks.first()).line;
        QList<HVCDTask*> onTheLine;
        QList<HVCDTask*> others;
        QSet<const HVCDTask*> met; // the walk meets a task once
        for (HVCDTask* task : tasks) {
            if (placeOf(task).line != line)
                others.append(task);
            else if (!met.contains(task)) {
                met.insert(task);
                onTheLine.append(task);
            }
        }
        if (line >= 0) {
            // An unstable sort is enough here, as repeats are gone and no two tasks on a line
            // share an index.
            std::sort(onTheLine.begin(), onTheLine.end(), [&](const HVCDTask* a, const HVCDTask* b) {
                return placeOf(a).index < placeOf(b).index;
            });
            return onTheLine + others;
        }
    }
    return byWalkingTheChain(tasks, m_context);
}

QList<HVCDTask*> XmlDataOrder::byWalkingTheChain(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context)
{
    // If the sort yields no list, the given order stands.
    QList<HVCDTask*> order = HVCDTask::sortArrayOfTasksByViewPosition(tasks, context).value_or(tasks);
    if (order.size() != tasks.size()) {
        const QSet<HVCDTask*> reached(order.cbegin(), order.cend());
        for (HVCDTask* task : tasks)
            if (!reached.contains(task))
                order.append(task);
    }
    return order;
}

QList<HVCDOrigin*> XmlDataOrder::origins(QList<HVCDOrigin*> origins) const
{
    const auto index = [this](const HVCDOrigin* origin) {
        // An origin missing from the constructor's list ranks last, and the stable sort keeps such
        // origins in their given order.
        return m_originIndex.value(origin, std::numeric_limits<qsizetype>::max());
    };
    std::stable_sort(origins.begin(), origins.end(),
                     [&](const HVCDOrigin* a, const HVCDOrigin* b) { return index(a) < index(b); });
    return origins;
}

QList<HVCDTiming*> XmlDataOrder::timings(QList<HVCDTiming*> timings)
{
    // The keys are read once each (a read goes through the object store).
    struct Keyed
    {
        TimingKey key;
        HVCDTiming* timing;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(timings.size()));
    for (HVCDTiming* timing : timings)
        keyed.push_back({{sortKey(timing->startDate()), sortKey(timing->endDate()), timing->uuid()}, timing});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (qsizetype i = 0; i < timings.size(); ++i)
        timings[i] = keyed[size_t(i)].timing;
    return timings;
}
