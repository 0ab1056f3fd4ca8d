// The one source of rows of the timings table: the timings (or, while "HVCompactTimings"
// is set, the daily timing sets) of the considered tasks in the selected range, newest day
// first. Within a day timings run from the latest start to the earliest, timing sets in
// the order of the task tree.
//
// What it fetches follows the view state in the standard user defaults, read through
// HVUserDefaults2 at the moment of choosing (TimingsPredicates). It chooses again on
// "TimeIntervalChanged" and on changes of "HVShowTasks", "HVSelectionState" and
// "HVSelectedTaskInDataSelection"; a change of "HVCompactTimings" switches the entity in two
// event-loop turns (the empty predicate and no sort order first, then the entity's sort
// order and predicate), so it never holds a predicate of the other entity. Every
// "ConsideredTasksChanged" fetches 0.25 s later (each notification its own fetch: they
// catch changes of selection flags the predicate's values do not show).
// "HVTimedEntriesArrayControllerRearrange" sorts and filters again without fetching.
//
// Between fetches the rows follow the context: each "objects did change" notification of
// the context is applied to the sorted rows (inserted and updated objects of the entity,
// and the rows of updated tasks, are matched again and moved to their place; deleted ones
// leave), so an edit costs the changed rows, not a fetch of every row. The result equals a
// fresh fetch.
//
// With a second connection to the store (setBackgroundStore), every timing of a long
// history (all time, timing mode) is read on a worker instead, and the rows come back
// without their objects: the context looks them up as rows are asked for, a window at a
// time, so the main thread neither reads nor holds the timings the table does not show.
//
// A fetch that fails to read the store keeps the rows it had (the read error reaches the
// store's read-error handler as every read does). A compact flag stored with another type
// than a boolean reads as off.
//
// Kept while no table shows the rows (the display column shows a chart; the main window
// keeps the controller, so that the table comes back with its rows): while suspended, a
// fetch that is due is not made but marks the rows out of date, and the context's changes
// are no longer applied to them; the first fetch is made when the rows are shown again.
// Rows that were not out of date come back as they were, kept up with the context's
// changes meanwhile.
//
// arrangedObjectsChanged is emitted once per change of the rows (fetch, entity switch,
// applied changes that moved a row, rearrangement, filter). Delays run on
// Scheduler::shared() and are cancelled when the controller goes. Main thread only; the
// context must outlive the controller.
//
// TimingsRow is plain data of this class and stays with it.
#pragma once

#include "timings/data/TimingsPredicates.h"

#include "app/interfaces/TimedEntriesSource.h"

#include "platform/objectgraph/FetchRequest.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ObjectsDidChange.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

class HVManagedObjectContext;
class PersistentStoreCoordinator;
class HVTimingSetOrTiming;
struct StoreError;

// One row: the object and its sort key (its day number and, for a timing, its start in
// seconds; for a timing set, minus its task's place in the task tree; then its key in the
// store), and what the row heights, the totals line and the notes search read of it without
// touching the object again, each on first use: the number of lines of its note (-1 until
// counted; only the heights of shown notes ask), its duration and its folded note. A row is
// made again whenever its object changes, so what it keeps is never older than the object.
//
// A row of all time read on a worker (see setBackgroundStore) comes with its key, day,
// start and duration but no object: the controller looks the object up in its context when
// the row is first asked for (itemAt, objectAt), so the main thread reads only the rows
// that show.
struct TimingsRow
{
    // Null until looked up, for a row read on a worker.
    mutable ManagedObject* object = nullptr;
    // The object's key in the store; minus its temporary number before its first save.
    qint64 key = 0;
    double second = 0;
    qint32 day = 0;
    // Lines of the note; -1 until counted.
    mutable qint32 noteLines : 31 = -1;
    // A timing's row (else a timing set's).
    bool timing : 1 = false;

    // The object as a timing or timing set; null until looked up.
    HVTimingSetOrTiming* item() const;
    // The duration in seconds; a running row's up to now (read from the object each time).
    // Inline for the kept case: the totals line asks every row at every reload.
    double seconds() const { return std::isfinite(m_seconds) ? m_seconds : readSeconds(); }
    // The note folded for the notes search (TimingsNotesSearch::fold).
    const QString& foldedNote() const;
    // Characters of the folded note kept (0 before the first search).
    qsizetype foldedNoteSize() const { return m_foldedNote.size(); }
    // Reads and keeps the duration now (a running row: marks it as running).
    void keepSeconds() const;
    // Keeps a duration read elsewhere (a worker's rows from the store).
    void keepSeconds(double seconds, bool running) const
    {
        m_seconds = running ? -std::numeric_limits<double>::infinity() : seconds;
    }
    // Whether the kept duration marks a running row.
    bool keptRunning() const { return std::isinf(m_seconds); }

private:
    double readSeconds() const;
    // A folded note, kept behind one pointer: most rows are never searched, and a table
    // of all time holds a row for every timing of the history.
    class FoldedNote
    {
    public:
        FoldedNote() = default;
        FoldedNote(const FoldedNote& other) : m_text(other.m_text ? std::make_unique<QString>(*other.m_text) : nullptr) {}
        FoldedNote(FoldedNote&&) noexcept = default;
        FoldedNote& operator=(const FoldedNote& other)
        {
            if (this != &other)
                m_text = other.m_text ? std::make_unique<QString>(*other.m_text) : nullptr;
            return *this;
        }
        FoldedNote& operator=(FoldedNote&&) noexcept = default;
        // Null until set.
        const QString* get() const { return m_text.get(); }
        void set(QString text) { m_text = std::make_unique<QString>(std::move(text)); }
        qsizetype size() const { return m_text ? m_text->size() : 0; }

    private:
        std::unique_ptr<QString> m_text;
    };
    // NaN until read; minus infinity for a running row.
    mutable double m_seconds = std::numeric_limits<double>::quiet_NaN();
    mutable FoldedNote m_foldedNote;
};

class HVTimedEntriesArrayController : public QObject, public TimedEntriesSource
{
    Q_OBJECT

public:
    // Loads as the display's nib did: observes its triggers, switches to the entity of
    // "HVCompactTimings" and fetches.
    explicit HVTimedEntriesArrayController(HVManagedObjectContext* context, QObject* parent = nullptr);
    ~HVTimedEntriesArrayController() override;

    HVManagedObjectContext* managedObjectContext() const { return m_context; }
    // "HVCDTiming" or "HVCDTimingSet".
    const QString& entityName() const { return m_entityName; }
    const QList<SortDescriptor>& sortDescriptors() const { return m_sort; }
    const TimingsFetchPredicate& fetchPredicate() const { return m_predicate; }

    // The notes search: narrows the fetched rows in memory to those whose note (a timing
    // set: its combined note) holds every one of `words`, ignoring case and diacritics
    // (TimingsNotesSearch); no words, no search. Each row folds its note once, on the first
    // search after it was made.
    const QStringList& notesSearchWords() const { return m_searchWords; }
    void setNotesSearchWords(const QStringList& words);
    // Bytes held by the rows' folded notes.
    qsizetype foldedNotesBytes() const;

    // The rows the table shows, in order: the fetched rows themselves unless a notes search
    // narrows them.
    const std::vector<TimingsRow>& arrangedRows() const { return m_filtered ? m_arranged : m_content; }
    // ---- TimedEntriesSource (the export sheet) --------------------------------------------
    QList<HVTimingSetOrTiming*> arrangedObjects() const override;
    bool isCompact() const override { return m_compact; }
    int count() const { return int(arrangedRows().size()); }
    // Counts the changes of the rows (each arrangedObjectsChanged): a table that read the rows
    // at this number has nothing new to read.
    quint64 arrangement() const { return m_arrangement; }
    // The object of a row; nullptr outside the rows.
    HVTimingSetOrTiming* itemAt(int row) const;
    ManagedObject* objectAt(int row) const;
    // The row of an object, or -1.
    int rowOf(const ManagedObject* object) const;
    // Whether a row is the first of its day (row 0, or another day than the row above).
    bool isFirstOfDay(int row) const;
    // The lines of a row's note (0 for none, or outside the rows).
    int noteLinesOfRow(int row) const;

    // The selection of the table, kept across rearrangements (by object).
    QList<int> selectionIndexes() const;
    void setSelectionIndexes(const QList<int>& rows);

    // The triggers' actions (public so the display and tests can call them).
    void updateFetchPredicate();
    void updateEntity();
    void continueUpdateEntity();
    void consideredTasksChanged();
    void rearrangeObjectsAndKeepSelection();
    // Fetches with the present entity, predicate and sort order (while suspended: marks
    // the rows out of date instead).
    void fetch();

    // No table shows the rows (see above); resuming fetches when a fetch was missed.
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }
    // A fetch was missed while suspended.
    bool rowsAreOutOfDate() const { return m_outOfDate; }

    // The compact flag as stored: a boolean, anything else reads as off.
    static bool compactTimingsDefault();

    // Timings of all time read on a worker: with `background` (a second connection to the
    // context's store) set, a fetch of every day's timings, while the context has not read
    // the timings whole and holds no unsaved change, and once the store holds `lazyFrom`
    // timings or more, is made on a worker of its own. The rows come back with their keys,
    // days, starts and durations; until then the table keeps the rows it had. Changes of
    // the context meanwhile are applied to the rows that come back. The context then reads
    // only the rows that are asked for (a window of rows around one, by their starts), all
    // of them once many are (a notes search, the export, selecting all). Null: every fetch
    // reads the context, as before.
    void setBackgroundStore(PersistentStoreCoordinator* background, qint64 lazyFrom = kLazyFrom);
    // A worker is reading rows for the latest fetch.
    bool isFetchingOnAWorker() const { return !m_workers.empty() && m_workers.back().generation == m_generation; }
    // Rows whose object the context has not been asked for yet.
    qsizetype unresolvedRowCount() const { return m_unresolved; }
    // The heights of the rows as arranged now while no note counts (TimingsRowHeights: a
    // day's first row or any other), worked out by the worker that read them, with room for
    // one element more; empty when the rows changed since, or came otherwise. Taken: the
    // next call gives nothing. A table of all time reads them instead of passing over every
    // row, and touches no fresh memory for them on this thread.
    std::vector<int> takePlainRowHeights();
    // The heights of sorted rows while no note counts, with room for one element more. Any thread.
    static std::vector<int> plainRowHeights(const std::vector<TimingsRow>& rows);

    static constexpr double kConsideredTasksFetchDelay = 0.25;
    static constexpr qint64 kLazyFrom = 5000;

signals:
    void arrangedObjectsChanged();
    // A worker began or ended reading rows for the latest fetch (isFetchingOnAWorker).
    void workerFetchChanged();

private:
    struct Worker
    {
        quint64 generation = 0;
        std::unique_ptr<HVManagedObjectContext> context;
    };

    void setPredicate(const TimingsFetchPredicate& predicate);
    bool fetchesAllTime() const;
    ObjectList fetchObjects(StoreError* error);
    TimingsRow rowFor(ManagedObject* object) const;
    void sortRows(std::vector<TimingsRow>& rows) const;
    void refreshViewPositions();
    void applyChanges(const ObjectsDidChange& changes);
    bool applyChangesToRows(const ObjectsDidChange& changes);
    bool matches(const ManagedObject* object) const;
    void rearrange();
    // Rows read on a worker (see setBackgroundStore).
    bool startWorkerFetch();
    void dropWorkerFetches();
    void receiveWorkerRows(quint64 generation, std::vector<TimingsRow> rows, std::vector<int> plainHeights,
                           bool failed);
    // The object of the fetched row at `index`, looked up when not yet.
    ManagedObject* resolved(size_t index) const;
    void resolveAround(size_t index) const;
    void resolveAll() const;
    void resolveRowsOf(const QList<ManagedObject*>& objects);
    // Gives the rows in [first, end) without an object the one of `objects` with their key;
    // the rows given one.
    std::vector<size_t> adoptByKey(size_t first, size_t end, const ObjectList& objects) const;
    void adopt(const TimingsRow& row, ManagedObject* object) const;

    HVManagedObjectContext* m_context;
    QString m_entityName;
    bool m_compact = false;
    QList<SortDescriptor> m_sort;
    TimingsFetchPredicate m_predicate;
    QStringList m_searchWords;
    QStringList m_foldedSearchWords;
    // Every fetched row, sorted; and, while a notes search filters, the rows it lets through.
    std::vector<TimingsRow> m_content;
    std::vector<TimingsRow> m_arranged;
    bool m_filtered = false;
    quint64 m_arrangement = 0;
    // The objects of m_content that were looked up, and how many rows wait for theirs (a
    // set of 300,000 keys took the main thread 25 ms to fill: rows are found by a pass).
    mutable QSet<const ManagedObject*> m_present;
    mutable qsizetype m_unresolved = 0;
    // Window look-ups since the rows came; past a number of them every row is looked up.
    mutable int m_windowReads = 0;
    PersistentStoreCoordinator* m_background = nullptr;
    qint64 m_lazyFrom = kLazyFrom;
    // Workers still reading, oldest first: only the latest generation's rows are taken.
    std::vector<Worker> m_workers;
    quint64 m_generation = 0;
    // The context's changes since the latest worker began, applied to the rows it brings.
    ObjectsDidChange m_changesDuringFetch;
    // The latest worker's heights (takePlainRowHeights) and the arrangement they belong to.
    std::vector<int> m_plainHeights;
    quint64 m_plainHeightsArrangement = 0;
    QList<ManagedObject*> m_selected;
    // The tasks' places along the display chain (compact mode's sort order).
    QHash<const ManagedObject*, int> m_viewPositions;
    int m_pendingFetches = 0;
    bool m_suspended = false;
    bool m_outOfDate = false;
};
