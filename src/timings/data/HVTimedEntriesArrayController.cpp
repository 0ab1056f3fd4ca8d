#include "timings/data/HVTimedEntriesArrayController.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/launch/FreedMemory.h"
#include "app/menu/MainMenuNames.h"
#include "app/store/AppNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/ChangedKeys.h"
#include "platform/objectgraph/FreeObjects.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/objectgraph/RowFilter.h"
#include "platform/objectgraph/StoreSnapshot.h"
#include "timings/data/TimingsNotesSearch.h"
#include "timings/data/TimingsRowHeights.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kContinueUpdateEntity = QStringLiteral("continueUpdateEntity");
const QString kConsideredTasksFetch = QStringLiteral("consideredTasksFetch");

// Newest day first; within a day the larger second key first; then by key in the store,
// so that every way of building the rows (a worker's rows have no object yet) gives one
// order. A function object, so that the sorts of 100,000 rows inline it.
constexpr auto rowBefore = [](const TimingsRow& a, const TimingsRow& b) {
    if (a.day != b.day)
        return a.day > b.day;
    if (a.second != b.second)
        return a.second > b.second;
    return a.key < b.key;
};

// An object's key for its row: its key in the store, or minus its temporary number.
qint64 rowKey(const ManagedObject* object)
{
    const ManagedObjectID id = object->objectID();
    return id.isTemporaryID() ? -id.primaryKey() : id.primaryKey();
}

// A timing's row. Its duration is kept now, while the object is at hand: the totals line
// asks every row for it after the rows are sorted, when reading the objects again would
// take them in another order than memory holds them (and a worker's objects are gone then).
TimingsRow timingRow(HVCDTiming* timing)
{
    TimingsRow row;
    row.object = timing;
    row.key = rowKey(timing);
    row.timing = true;
    const HVCDTimingSet* first = timing->firstTimingSet();
    row.day = first ? first->absDay() : 0;
    const std::optional<Date> start = timing->startDate();
    row.second = start ? start->timeIntervalSinceReferenceDate() : 0;
    row.keepSeconds();
    return row;
}

// The rows of the timings `predicate` chooses, made from the store's rows on a worker's
// context (inside its snapshot): the tasks are read as objects for the predicate's task
// test, the timings, their sets' days and the links between them as rows, so no timing or
// set is made (at 300,000 timings the objects were some 165 MB for the length of the
// read). The same rows as timingRow() makes of the objects the predicate matches: a timing
// matches when its task passes and some set of it lies on or after the first day and some
// on or before the last. False on a read error or a cancel.
bool rowsFromTheStore(HVManagedObjectContext* worker, const TimingsFetchPredicate& predicate,
                      std::vector<TimingsRow>* rows)
{
    using Keys = HVCDTiming::Keys;
    QHash<qint64, bool> tasks; // by key: whether the task passes
    StoreError error;
    for (ManagedObject* task : worker->executeFetchRequest(FetchRequest(HVEntity::Task), &error))
        tasks.insert(task->objectID().primaryKey(), predicate.taskMatches(static_cast<const HVCDTask*>(task)));
    if (error.isError())
        return false;
    std::vector<std::pair<qint64, qint32>> setDays; // (key, day), by key
    reserveForStoreRows(*worker, HVEntity::TimingSet, setDays);
    const auto dayOf = [&setDays](qint64 set) -> std::optional<qint32> {
        const auto it = std::lower_bound(setDays.begin(), setDays.end(), set,
                                         [](const auto& entry, qint64 key) { return entry.first < key; });
        return it != setDays.end() && it->first == set ? std::optional(it->second) : std::nullopt;
    };
    if (!worker->readAllStoreRows(HVEntity::TimingSet, {HVCDTimingSet::Keys::absDay.key()},
                                  [&](const ManagedObjectContext::StoreRow& row) {
                                      setDays.emplace_back(row.key(), qint32(row.integer(0)));
                                  }))
        return false;
    std::sort(setDays.begin(), setDays.end());
    // The timings whose days overlap the range, by key (the links come in their order).
    std::vector<qint64> overlapping;
    reserveForStoreRows(*worker, HVEntity::Timing, overlapping);
    qint64 current = 0;
    bool reachesFirst = false;
    bool reachesLast = false;
    if (!worker->readStoreLinks(HVEntity::Timing, Keys::timingSets.key(), [&](qint64 timing, qint64 set) {
            if (timing != current) {
                current = timing;
                reachesFirst = reachesLast = false;
            }
            const std::optional<qint32> day = dayOf(set);
            if (!day || (reachesFirst && reachesLast))
                return;
            reachesFirst = reachesFirst || *day >= predicate.firstDay;
            reachesLast = reachesLast || *day <= predicate.lastDay;
            if (reachesFirst && reachesLast)
                overlapping.push_back(timing);
        }))
        return false;
    rows->reserve(overlapping.size()); // at most: the rows go to the main thread as they are
    const QStringList columns{Keys::task.key(), Keys::startDate.key(), Keys::endDate.key(), Keys::firstTimingSet.key()};
    enum { Task, Start, End, FirstSet };
    const Date now = Clock::shared().now();
    const bool read = worker->readAllStoreRows(HVEntity::Timing, columns, [&](const ManagedObjectContext::StoreRow& row) {
        const qint64 key = row.key();
        if (!tasks.value(row.hasValue(Task) ? row.integer(Task) : 0, predicate.taskMatches(nullptr))
            || !std::binary_search(overlapping.begin(), overlapping.end(), key))
            return;
        TimingsRow made;
        made.key = key;
        made.timing = true;
        made.day = row.hasValue(FirstSet) ? dayOf(row.integer(FirstSet)).value_or(0) : 0;
        const bool hasStart = row.hasValue(Start);
        made.second = hasStart ? row.real(Start) : 0;
        // As HVCDTiming::duration reads it; a running timing's moves with the clock.
        const Date end(row.hasValue(End) ? row.real(End) : 0.0);
        const bool running = end == Date::referenceDate();
        made.keepSeconds(!hasStart ? 0.0 : running ? std::max(0.0, now.timeIntervalSinceDate(Date(made.second)))
                                                    : end.timeIntervalSinceDate(Date(made.second)),
                         running);
        rows->push_back(std::move(made));
    });
    return read && !worker->isCancelled();
}

// Rows looked up around one asked for, on each side; past this many window look-ups since
// the rows came (some 500 pages read by hand), the timings are read whole and every row is
// looked up. What asks for every row at once (shown notes' heights, a selection of many
// rows, a notes search, the export) reads them whole at once.
constexpr qsizetype kWindowRows = 64;
constexpr int kWindowReadsBeforeWhole = 256;

// Below this many changed objects, rows are found and placed one by one; above, the rows
// are filtered in one pass and sorted again.
constexpr qsizetype kFewChanges = 32;

// Whether a task's change cannot change which of its timings (or sets) match, nor what their
// rows keep: only keys that neither the predicates nor a row read changed since the last save.
// A launch's repairs that date every task, or a task renamed, then do not match every timing
// of the task again (300,000 of them for a history's tasks dated at once). No changed key
// known (a rollback's report) reads as a change that may matter.
bool leavesItsRowsAlone(const ManagedObject* task)
{
    static const QSet<QString> kNotRead = {
        QStringLiteral("taskName"),    QStringLiteral("taskDescription"),        QStringLiteral("taskColor"),
        QStringLiteral("uids"),        QStringLiteral("createdDay"),             QStringLiteral("date"),
        QStringLiteral("updatedDate"), QStringLiteral("isVisibleInMenuBar"),     QStringLiteral("isVisibleDuringSearch"),
    };
    const QStringList keys = changedKeysOf(task);
    return !keys.isEmpty()
        && std::all_of(keys.begin(), keys.end(), [](const QString& key) { return kNotRead.contains(key); });
}

} // namespace

HVTimedEntriesArrayController::HVTimedEntriesArrayController(HVManagedObjectContext* context, QObject* parent)
    : QObject(parent), m_context(context)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr,
                       [this](const Notification&) { updateFetchPredicate(); });
    center.addObserver(this, AppNotifications::HVTimedEntriesArrayControllerRearrange, nullptr,
                       [this](const Notification&) { rearrangeObjectsAndKeepSelection(); });
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr,
                       [this](const Notification&) { consideredTasksChanged(); });
    center.addObserver(this, QString::fromLatin1(kObjectsDidChangeNotification),
                       static_cast<ManagedObjectContext*>(m_context),
                       [this](const Notification& n) { applyChanges(ObjectsDidChange::fromNotification(n)); });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == HVDefaultsKey::ShowTasks || key == HVDefaultsKey::SelectionState
            || key == HVDefaultsKey::SelectedTaskInDataSelection)
            updateFetchPredicate();
        else if (key == MainMenuDefaults::CompactTimings)
            updateEntity();
    });
    updateEntity();
    fetch();
}

HVTimedEntriesArrayController::~HVTimedEntriesArrayController()
{
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // Destroying a worker's context waits for its read: cancelled, until it stops.
    for (Worker& worker : m_workers)
        worker.context->cancel();
    m_workers.clear();
}

void HVTimedEntriesArrayController::setBackgroundStore(PersistentStoreCoordinator* background, qint64 lazyFrom)
{
    m_background = background;
    m_lazyFrom = lazyFrom;
}

bool HVTimedEntriesArrayController::compactTimingsDefault()
{
    const QVariant value = UserDefaults::standard().objectForKey(MainMenuDefaults::CompactTimings);
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

// ---- Rows --------------------------------------------------------------------------------

// Eight rows to a cache line's pair: a table of all time holds one for every timing.
static_assert(sizeof(TimingsRow) <= 48);

HVTimingSetOrTiming* TimingsRow::item() const
{
    if (!object)
        return nullptr;
    if (timing)
        return static_cast<HVCDTiming*>(object);
    return static_cast<HVCDTimingSet*>(object);
}

void TimingsRow::keepSeconds() const
{
    const HVTimingSetOrTiming* shown = item();
    if (shown && std::isnan(m_seconds))
        m_seconds = shown->running() ? -std::numeric_limits<double>::infinity() : shown->duration();
}

double TimingsRow::readSeconds() const
{
    keepSeconds();
    if (std::isnan(m_seconds))
        return 0.0;
    if (std::isinf(m_seconds)) {
        const HVTimingSetOrTiming* shown = item();
        return shown ? shown->duration() : 0.0;
    }
    return m_seconds;
}

const QString& TimingsRow::foldedNote() const
{
    if (!m_foldedNote.get()) {
        const HVTimingSetOrTiming* shown = item();
        const QString note = shown ? shown->note() : QString();
        m_foldedNote.set(note.isEmpty() ? QStringLiteral("") : TimingsNotesSearch::fold(note));
    }
    return *m_foldedNote.get();
}

HVTimingSetOrTiming* HVTimedEntriesArrayController::itemAt(int row) const
{
    return objectAt(row) ? arrangedRows()[size_t(row)].item() : nullptr;
}

ManagedObject* HVTimedEntriesArrayController::objectAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // A notes search's rows are all looked up (its filter reads every note).
    if (m_filtered)
        return m_arranged[size_t(row)].object;
    resolved(size_t(row));
    return row < count() ? arrangedRows()[size_t(row)].object : nullptr;
}

int HVTimedEntriesArrayController::rowOf(const ManagedObject* object) const
{
    if (!object)
        return -1;
    const std::vector<TimingsRow>& rows = arrangedRows();
    const qint64 key = m_unresolved == 0 ? 0 : rowKey(object);
    const auto it = std::find_if(rows.begin(), rows.end(), [object, key](const TimingsRow& r) {
        return r.object == object || (!r.object && key > 0 && r.key == key);
    });
    return it == rows.end() ? -1 : int(it - rows.begin());
}

bool HVTimedEntriesArrayController::isFirstOfDay(int row) const
{
    if (row <= 0 || row >= count())
        return row == 0 && count() > 0;
    return arrangedRows()[size_t(row)].day != arrangedRows()[size_t(row - 1)].day;
}

int HVTimedEntriesArrayController::noteLinesOfRow(int row) const
{
    if (row < 0 || row >= count())
        return 0;
    const TimingsRow& r = arrangedRows()[size_t(row)];
    if (r.noteLines < 0) {
        resolveAll(); // the heights of shown notes ask every row
        const HVTimingSetOrTiming* item = itemAt(row);
        r.noteLines = item ? TimingsRowHeights::lineCount(item->note()) : 0;
    }
    return r.noteLines;
}

QList<int> HVTimedEntriesArrayController::selectionIndexes() const
{
    QList<int> rows;
    if (m_selected.isEmpty())
        return rows;
    const QSet<const ManagedObject*> selected(m_selected.cbegin(), m_selected.cend());
    // Rows not looked up yet are known by their keys.
    QSet<qint64> selectedKeys;
    if (m_unresolved > 0)
        for (const ManagedObject* object : m_selected)
            if (const qint64 key = rowKey(object); key > 0)
                selectedKeys.insert(key);
    const std::vector<TimingsRow>& arranged = arrangedRows();
    for (size_t i = 0; i < arranged.size(); ++i)
        if (arranged[i].object ? selected.contains(arranged[i].object) : selectedKeys.contains(arranged[i].key))
            rows.append(int(i));
    return rows;
}

void HVTimedEntriesArrayController::setSelectionIndexes(const QList<int>& rows)
{
    if (rows.size() > kWindowRows)
        resolveAll(); // a selection of many rows (all of them) takes every object
    m_selected.clear();
    for (int row : rows)
        if (ManagedObject* object = objectAt(row))
            m_selected.append(object);
}

TimingsRow HVTimedEntriesArrayController::rowFor(ManagedObject* object) const
{
    if (!m_compact)
        return timingRow(static_cast<HVCDTiming*>(object));
    TimingsRow row;
    row.object = object;
    auto* set = static_cast<HVCDTimingSet*>(object);
    row.key = rowKey(object);
    row.day = set->absDay();
    const HVCDTask* task = set->task();
    row.second = -double(task ? m_viewPositions.value(task, 0) : 0);
    return row;
}

void HVTimedEntriesArrayController::sortRows(std::vector<TimingsRow>& rows) const
{
    std::sort(rows.begin(), rows.end(), rowBefore);
}

void HVTimedEntriesArrayController::refreshViewPositions()
{
    m_viewPositions.clear();
    int position = 0;
    const qsizetype bound = HVCDTask::numberOfTasks_inContext(m_context) + 2;
    for (HVCDTask* task = HVCDTask::getTopTask_inContext(m_context); task && position < bound;
         task = task->nextTask())
        m_viewPositions.insert(task, position++);
}

bool HVTimedEntriesArrayController::matches(const ManagedObject* object) const
{
    return object && !object->isDeleted() && object->entity()->name() == m_entityName
        && m_predicate.described.predicate.evaluate(object);
}

void HVTimedEntriesArrayController::rearrange()
{
    // Without a search the table reads the fetched rows themselves: no copy of every row.
    m_filtered = !m_foldedSearchWords.isEmpty();
    if (m_filtered)
        resolveAll(); // the filter reads every row's note
    if (!m_filtered) {
        m_arranged = std::vector<TimingsRow>();
    } else {
        m_arranged.clear();
        for (const TimingsRow& row : m_content)
            if (TimingsNotesSearch::matches(row.foldedNote(), m_foldedSearchWords))
                m_arranged.push_back(row);
    }
    ++m_arrangement;
    emit arrangedObjectsChanged();
}

// ---- Entity and predicate ---------------------------------------------------------------

void HVTimedEntriesArrayController::updateEntity()
{
    m_compact = compactTimingsDefault();
    m_entityName = m_compact ? HVEntity::TimingSet : HVEntity::Timing;
    m_sort.clear();
    setPredicate(TimingsPredicates::empty());
    Scheduler::shared().cancel(this, kContinueUpdateEntity);
    Scheduler::shared().scheduleAfter(this, kContinueUpdateEntity, 0.0, [this] { continueUpdateEntity(); });
}

void HVTimedEntriesArrayController::continueUpdateEntity()
{
    // The entity follows the default as it is now (two switches in one turn end on the last).
    if (compactTimingsDefault() != m_compact) {
        updateEntity();
        return;
    }
    if (m_compact)
        m_sort = {{QStringLiteral("absDay"), false}, {QStringLiteral("task.viewPosition"), true}};
    else
        m_sort = {{QStringLiteral("firstTimingSet.absDay"), false}, {QStringLiteral("startDate"), false}};
    updateFetchPredicate();
}

void HVTimedEntriesArrayController::updateFetchPredicate()
{
    if (m_sort.isEmpty())
        return; // an entity switch is under way: its second half chooses
    const std::optional<TimingsFetchPredicate> chosen = TimingsPredicates::choose(
        HVUserDefaults2::selectionState(), HVUserDefaults2::showTasks(), m_compact,
        HVUserDefaults2::selectedTaskInDataSelection(), HVUserDefaults2::generalStartDate(),
        HVUserDefaults2::generalEndDate());
    if (chosen)
        setPredicate(*chosen);
}

void HVTimedEntriesArrayController::setPredicate(const TimingsFetchPredicate& predicate)
{
    m_predicate = predicate;
    fetch();
}

void HVTimedEntriesArrayController::setNotesSearchWords(const QStringList& words)
{
    m_searchWords = words;
    m_foldedSearchWords.clear();
    for (const QString& word : words)
        m_foldedSearchWords.append(TimingsNotesSearch::fold(word));
    // The rows follow the context already: only the filter changed.
    rearrange();
}

qsizetype HVTimedEntriesArrayController::foldedNotesBytes() const
{
    qsizetype bytes = 0;
    for (const TimingsRow& row : m_content)
        bytes += row.foldedNoteSize() * qsizetype(sizeof(QChar));
    return bytes;
}

// ---- Fetching and following the context ------------------------------------------------

void HVTimedEntriesArrayController::consideredTasksChanged()
{
    // Each notification its own fetch: the keys only need to differ.
    const QString key = kConsideredTasksFetch + QString::number(++m_pendingFetches);
    Scheduler::shared().scheduleAfter(this, key, kConsideredTasksFetchDelay, [this] { fetch(); });
}

void HVTimedEntriesArrayController::setSuspended(bool suspended)
{
    m_suspended = suspended;
    if (!suspended && m_outOfDate)
        fetch();
}

void HVTimedEntriesArrayController::fetch()
{
    // A worker still reading for an earlier fetch brings nothing any more.
    dropWorkerFetches();
    if (m_predicate.showsNothing || m_sort.isEmpty()) {
        m_outOfDate = false;
        const bool changed = !m_content.empty() || !arrangedRows().empty();
        m_content.clear();
        m_present.clear();
        m_unresolved = 0;
        if (changed || m_predicate.showsNothing)
            rearrange();
        return;
    }
    if (m_suspended) {
        m_outOfDate = true;
        return;
    }
    m_outOfDate = false;
    if (startWorkerFetch())
        return; // the rows stay until the worker's come
    StoreError error;
    const ObjectList objects = fetchObjects(&error);
    if (error.isError())
        return; // the rows stay as they were
    if (m_compact)
        refreshViewPositions();
    std::vector<TimingsRow> rows;
    rows.reserve(size_t(objects.size()));
    for (ManagedObject* object : objects)
        rows.push_back(rowFor(object));
    sortRows(rows);
    m_content = std::move(rows);
    m_present.clear();
    m_unresolved = 0;
    m_present.reserve(qsizetype(m_content.size()));
    for (const TimingsRow& row : m_content)
        m_present.insert(row.object);
    rearrange();
}

bool HVTimedEntriesArrayController::fetchesAllTime() const
{
    return m_predicate.firstDay <= HVUserDefaults2::kAllTimeStart && m_predicate.lastDay >= HVUserDefaults2::kAllTimeEnd;
}

ObjectList HVTimedEntriesArrayController::fetchObjects(StoreError* error)
{
    const Predicate& predicate = m_predicate.described.predicate;
    if (fetchesAllTime())
        return m_context->executeFetchRequest(FetchRequest(m_entityName, predicate), error);
    // A range: the timing sets of its days only (read alone from the store when not loaded).
    const RowFilter days = RowFilter().between(QStringLiteral("absDay"), m_predicate.firstDay, m_predicate.lastDay);
    if (m_compact)
        return m_context->fetchRows(FetchRequest(m_entityName, predicate), days, error);
    const ObjectList sets = m_context->fetchRows(FetchRequest(HVEntity::TimingSet), days, error);
    ObjectList timings;
    QSet<const ManagedObject*> seen;
    for (const ManagedObject* set : sets)
        for (ManagedObject* timing : HVCDTimingSet::Keys::timings.objects(set))
            if (!seen.contains(timing) && !timing->isDeleted()) {
                seen.insert(timing);
                if (predicate.evaluate(timing))
                    timings.append(timing);
            }
    return timings;
}

void HVTimedEntriesArrayController::rearrangeObjectsAndKeepSelection()
{
    if (m_suspended) {
        m_outOfDate = true;
        return;
    }
    if (m_unresolved > 0) {
        fetch(); // rows not looked up are read again, not made from their objects
        return;
    }
    if (m_compact)
        refreshViewPositions();
    for (TimingsRow& row : m_content)
        row = rowFor(row.object);
    sortRows(m_content);
    rearrange();
}

void HVTimedEntriesArrayController::applyChanges(const ObjectsDidChange& changes)
{
    if (isFetchingOnAWorker()) {
        // Kept for the rows the worker brings (its read may have begun before them).
        m_changesDuringFetch.inserted += changes.inserted;
        m_changesDuringFetch.updated += changes.updated;
        m_changesDuringFetch.deleted += changes.deleted;
    }
    if (applyChangesToRows(changes))
        rearrange();
}

bool HVTimedEntriesArrayController::applyChangesToRows(const ObjectsDidChange& changes)
{
    if (changes.isEmpty() || m_predicate.showsNothing || m_sort.isEmpty() || m_outOfDate)
        return false;
    // The objects of the entity to match again: inserted and updated ones, and those of
    // updated tasks (a task's archived state, selection or place changes what its rows show).
    QList<ManagedObject*> candidates;
    QSet<const ManagedObject*> toRemove;
    bool tasksChanged = false;
    const auto consider = [&](ManagedObject* object) {
        if (object->entity()->name() == m_entityName)
            candidates.append(object);
    };
    for (ManagedObject* object : changes.inserted)
        consider(object);
    for (ManagedObject* object : changes.updated) {
        if (object->entity()->name() == HVEntity::Task) {
            tasksChanged = true;
            if (leavesItsRowsAlone(object))
                continue;
            const auto* task = static_cast<const HVCDTask*>(object);
            if (m_compact)
                for (HVCDTimingSet* set : task->timingSets())
                    candidates.append(set);
            else
                for (HVCDTiming* timing : task->timings())
                    candidates.append(timing);
        } else if (m_compact && object->entity()->name() == HVEntity::Timing) {
            // A set's note is composed from its timings' notes.
            for (HVCDTimingSet* set : static_cast<const HVCDTiming*>(object)->timingSets())
                candidates.append(set);
        } else {
            consider(object);
        }
    }
    if (m_unresolved > 0) {
        // The rows of changed objects that were not looked up yet take their objects first.
        resolveRowsOf(candidates);
        resolveRowsOf(changes.deleted);
    }
    for (ManagedObject* object : changes.deleted)
        if (m_present.contains(object))
            toRemove.insert(object);
    if (candidates.isEmpty() && toRemove.isEmpty() && !tasksChanged)
        return false;

    bool needSort = false;
    if (m_compact && tasksChanged) {
        // A move in the task tree reorders the sets of a day.
        const QHash<const ManagedObject*, int> before = m_viewPositions;
        refreshViewPositions();
        if (before != m_viewPositions) {
            for (TimingsRow& row : m_content)
                row = rowFor(row.object);
            needSort = true;
        }
    }

    // A row that matches and sits where its key says stays; others leave and come back at
    // their place.
    std::vector<TimingsRow> added;
    QSet<const ManagedObject*> seen;
    for (ManagedObject* object : std::as_const(candidates)) {
        if (seen.contains(object) || toRemove.contains(object))
            continue;
        seen.insert(object);
        const bool present = m_present.contains(object);
        if (!matches(object)) {
            if (present)
                toRemove.insert(object);
            continue;
        }
        const TimingsRow row = rowFor(object);
        if (present && !needSort) {
            const auto it = std::lower_bound(m_content.begin(), m_content.end(), row, rowBefore);
            if (it != m_content.end() && it->object == object) {
                *it = row; // in place; its note or duration may have changed
                continue;
            }
        }
        if (present)
            toRemove.insert(object);
        added.push_back(row);
    }

    if (toRemove.size() <= kFewChanges) {
        for (const ManagedObject* object : std::as_const(toRemove)) {
            const auto it = std::find_if(m_content.begin(), m_content.end(),
                                         [object](const TimingsRow& r) { return r.object == object; });
            if (it != m_content.end())
                m_content.erase(it);
        }
    } else {
        std::erase_if(m_content, [&toRemove](const TimingsRow& r) { return toRemove.contains(r.object); });
    }
    for (const ManagedObject* object : std::as_const(toRemove))
        m_present.remove(object);
    for (const TimingsRow& row : added)
        m_present.insert(row.object);
    if (added.size() <= size_t(kFewChanges) && !needSort) {
        for (const TimingsRow& row : added)
            m_content.insert(std::upper_bound(m_content.begin(), m_content.end(), row, rowBefore), row);
    } else {
        m_content.insert(m_content.end(), added.begin(), added.end());
        needSort = true;
    }
    if (needSort)
        sortRows(m_content);
    // Rows in place may show new values: the table is told in every case.
    return true;
}

QList<HVTimingSetOrTiming*> HVTimedEntriesArrayController::arrangedObjects() const
{
    resolveAll();
    QList<HVTimingSetOrTiming*> rows;
    rows.reserve(qsizetype(arrangedRows().size()));
    for (const TimingsRow& row : arrangedRows())
        rows.append(row.item());
    return rows;
}

// ---- Rows of all time read on a worker ------------------------------------------------

bool HVTimedEntriesArrayController::startWorkerFetch()
{
    // Only where the context would read every timing for the rows: in memory already, they
    // are quicker made here; with unsaved changes, the store is not what the context holds.
    if (!m_background || m_compact || !fetchesAllTime() || m_context->entityInMemory(HVEntity::Timing)
        || m_context->hasChanges())
        return false;
    const std::optional<qint64> keys = m_context->storeKeysHandedOut(HVEntity::Timing);
    if (!keys || *keys < m_lazyFrom)
        return false;
    const quint64 generation = m_generation;
    auto context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, m_background);
    HVManagedObjectContext* worker = context.get();
    m_workers.push_back({generation, std::move(context)});
    HVManagedObjectContext* main = m_context;
    QPointer<HVTimedEntriesArrayController> self(this);
    // At the usual priority, unlike the launch's workers: the user waits for these rows.
    worker->perform([worker, main, predicate = m_predicate, generation, self] {
        std::vector<TimingsRow> rows;
        bool failed = true;
        {
            const StoreSnapshot snapshot(worker);
            if (predicate.taskMatches) {
                failed = !rowsFromTheStore(worker, predicate, &rows);
            } else {
                StoreError error;
                const ObjectList timings =
                    worker->executeFetchRequest(FetchRequest(HVEntity::Timing, predicate.described.predicate), &error);
                if (!error.isError() && !worker->isCancelled()) {
                    failed = false;
                    rows.reserve(size_t(timings.size()));
                    for (ManagedObject* object : timings) {
                        TimingsRow row = timingRow(static_cast<HVCDTiming*>(object));
                        row.object = nullptr; // the worker's objects go with its context
                        rows.push_back(std::move(row));
                    }
                }
            }
            failed = failed || worker->isCancelled();
        }
        resetAndFreeObjects(*worker); // nothing of the worker's objects is kept, freed on this thread
        returnFreedMemoryToTheSystem();
        std::sort(rows.begin(), rows.end(), rowBefore);
        std::vector<int> heights = plainRowHeights(rows);
        main->perform([self, generation, rows = std::move(rows), heights = std::move(heights), failed]() mutable {
            if (self)
                self->receiveWorkerRows(generation, std::move(rows), std::move(heights), failed);
        });
    });
    emit workerFetchChanged();
    return true;
}

void HVTimedEntriesArrayController::dropWorkerFetches()
{
    const bool fetching = isFetchingOnAWorker();
    ++m_generation;
    for (Worker& worker : m_workers)
        worker.context->cancel();
    m_changesDuringFetch = ObjectsDidChange();
    if (fetching)
        emit workerFetchChanged();
}

void HVTimedEntriesArrayController::receiveWorkerRows(quint64 generation, std::vector<TimingsRow> rows,
                                                      std::vector<int> plainHeights, bool failed)
{
    // The worker's read has ended: its context goes (the wait is for its last steps only).
    const auto it = std::find_if(m_workers.begin(), m_workers.end(),
                                 [generation](const Worker& w) { return w.generation == generation; });
    if (it != m_workers.end())
        m_workers.erase(it);
    if (generation != m_generation)
        return; // a later fetch was asked for
    const ObjectsDidChange changes = std::exchange(m_changesDuringFetch, ObjectsDidChange());
    if (failed) {
        qWarning().noquote() << "The timings could not be read; the table keeps the rows it shows.";
        emit workerFetchChanged();
        return;
    }
    m_content = std::move(rows);
    m_present.clear();
    m_unresolved = qsizetype(m_content.size());
    m_windowReads = 0;
    const bool running =
        std::any_of(m_content.begin(), m_content.end(), [](const TimingsRow& row) { return row.keptRunning(); });
    if (running) {
        // A running row's duration grows: it reads its object every time (the running
        // timings are in memory from the launch on).
        QList<ManagedObject*> objects;
        for (HVCDTiming* timing : HVCDTiming::getRunningTimings_inContext(m_context).value_or(QList<HVCDTiming*>()))
            objects.append(timing);
        resolveRowsOf(objects);
    }
    // Changes made while the worker read: matched again, whether its read saw them or not.
    const bool moved = applyChangesToRows(changes);
    m_plainHeights = std::vector<int>();
    rearrange();
    // The worker's heights hold for these rows unless a change moved them or a search narrows them.
    if (!moved && !m_filtered && plainHeights.size() == m_content.size()) {
        m_plainHeights = std::move(plainHeights);
        m_plainHeightsArrangement = m_arrangement;
    }
    emit workerFetchChanged();
}

std::vector<int> HVTimedEntriesArrayController::plainRowHeights(const std::vector<TimingsRow>& rows)
{
    const int first = int(std::lround(TimingsRowHeights::heightOfRow(true, false, 0, 0)));
    const int other = int(std::lround(TimingsRowHeights::heightOfRow(false, false, 0, 0)));
    std::vector<int> heights;
    heights.reserve(rows.size() + 1);
    for (size_t row = 0; row < rows.size(); ++row)
        heights.push_back(row == 0 || rows[row].day != rows[row - 1].day ? first : other);
    return heights;
}

std::vector<int> HVTimedEntriesArrayController::takePlainRowHeights()
{
    std::vector<int> heights = std::exchange(m_plainHeights, std::vector<int>());
    if (m_plainHeightsArrangement != m_arrangement || m_filtered || heights.size() != m_content.size())
        return {};
    return heights;
}

void HVTimedEntriesArrayController::adopt(const TimingsRow& row, ManagedObject* object) const
{
    row.object = object;
    --m_unresolved;
    m_present.insert(object);
}

ManagedObject* HVTimedEntriesArrayController::resolved(size_t index) const
{
    if (index >= m_content.size())
        return nullptr;
    if (m_content[index].object || m_unresolved == 0)
        return m_content[index].object;
    if (++m_windowReads > kWindowReadsBeforeWhole)
        resolveAll();
    else
        resolveAround(index);
    // A row the window did not find (a timing without a start) is found by a whole read.
    if (index < m_content.size() && !m_content[index].object && m_unresolved > 0)
        resolveAll();
    return index < m_content.size() ? m_content[index].object : nullptr;
}

void HVTimedEntriesArrayController::resolveAround(size_t index) const
{
    const size_t first = index > size_t(kWindowRows) ? index - size_t(kWindowRows) : 0;
    const size_t end = std::min(m_content.size(), index + size_t(kWindowRows) + 1);
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (size_t i = first; i < end; ++i)
        if (!m_content[i].object) {
            low = std::min(low, m_content[i].second);
            high = std::max(high, m_content[i].second);
        }
    if (low > high)
        return;
    // The timings that start within the window's starts, read by the start's index: the
    // window's rows and maybe a few others.
    StoreError error;
    const ObjectList found = m_context->fetchRows(
        FetchRequest(HVEntity::Timing),
        RowFilter().between(QStringLiteral("startDate"), QVariant::fromValue(Date(low)), QVariant::fromValue(Date(high))),
        &error);
    // The rows may have moved while the context read (a change it reported): whatever the
    // window holds now is matched, the rest waits for its own look-up.
    const std::vector<size_t> adoptedRows = adoptByKey(first, end, found);
    if (adoptedRows.empty())
        return;
    ObjectList adopted;
    qint32 firstDay = std::numeric_limits<qint32>::max();
    qint32 lastDay = std::numeric_limits<qint32>::min();
    for (size_t i : adoptedRows) {
        adopted.append(m_content[i].object);
        firstDay = std::min(firstDay, m_content[i].day);
        lastDay = std::max(lastDay, m_content[i].day);
    }
    // What the rows' cells read of them: their day sets (the days they start on and the
    // next, where a timing over midnight goes on) and the links to them, read for these
    // rows alone. Read as the cells ask, one by one, a few pages would have the context
    // read every set and link of the history (a quarter of a second and 100 MB at
    // 300,000 timings).
    m_context->readRows(HVEntity::TimingSet, RowFilter().between(QStringLiteral("absDay"), firstDay, qint64(lastDay) + 1));
    m_context->readToManyOf(adopted, QStringLiteral("timingSets"));
}

void HVTimedEntriesArrayController::resolveAll() const
{
    if (m_unresolved == 0)
        return;
    StoreError error;
    const ObjectList all = m_context->executeFetchRequest(FetchRequest(HVEntity::Timing), &error);
    if (error.isError())
        return; // the rows stay without objects; the next question reads again
    adoptByKey(0, m_content.size(), all);
    // A row whose timing is gone from the store stays without one: it reads as empty.
    m_unresolved = 0;
}

void HVTimedEntriesArrayController::resolveRowsOf(const QList<ManagedObject*>& objects)
{
    if (m_unresolved == 0)
        return;
    ObjectList wanted;
    for (ManagedObject* object : objects)
        if (object && !m_present.contains(object) && object->entity()->name() == HVEntity::Timing)
            wanted.append(object);
    if (!wanted.isEmpty())
        adoptByKey(0, m_content.size(), wanted);
}

std::vector<size_t> HVTimedEntriesArrayController::adoptByKey(size_t first, size_t end, const ObjectList& objects) const
{
    QHash<qint64, ManagedObject*> byKey;
    byKey.reserve(objects.size());
    for (ManagedObject* object : objects)
        if (const qint64 key = rowKey(object); key > 0) // an unsaved object has no row of the worker's
            byKey.insert(key, object);
    std::vector<size_t> adopted;
    for (size_t i = first; i < std::min(end, m_content.size()); ++i)
        if (!m_content[i].object)
            if (ManagedObject* object = byKey.value(m_content[i].key)) {
                adopt(m_content[i], object);
                adopted.push_back(i);
            }
    return adopted;
}
