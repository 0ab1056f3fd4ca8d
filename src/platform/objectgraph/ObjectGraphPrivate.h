// Internals shared by the object-graph sources (not part of the public interface). As the
// layer's private header it holds the records and small helpers (the primary-key index,
// the arena, the cross-thread call receiver) that only these sources use, together.
#pragma once

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/objectgraph/RowFilter.h"
#include "platform/objectgraph/ToManyRecord.h"
#include "platform/objectgraph/ToManySet.h"

#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRecursiveMutex>
#include <QThread>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// Old values of the keys an object changed: since the last save and since the event began.
// The first change of a key in a period records its old value; later ones keep it.
struct ManagedObject::Tracking
{
    // Only for objects with a row (new objects have no saved values).
    std::vector<std::pair<int, QVariant>> committed;
    // Only for objects that existed when the event began (undo restores these).
    std::vector<std::pair<int, QVariant>> event;
};

namespace og {

// Value helpers shared by predicates, sorting and the index.
// Three-way comparison; `comparable` is false when the values cannot be ordered
// (null on one side, different kinds).
int compareValues(const QVariant& a, const QVariant& b, bool* comparable);
bool valuesEqual(const QVariant& a, const QVariant& b);
// Converts a value to the attribute's stored form (int, qlonglong, bool, double, Date,
// QString, QByteArray); invalid stays invalid. `ok` is false when it cannot be converted.
QVariant coerce(const QVariant& v, AttributeType type, bool* ok = nullptr);
ManagedObject* objectOf(const QVariant& v);

// Key of the in-memory index of an attribute.
struct IndexKey
{
    quint8 kind = 0; // 0 null, 1 integer, 2 double, 3 string, 4 data
    qint64 i = 0;
    double d = 0;
    QString s;
    QByteArray b;
    bool operator==(const IndexKey& o) const
    {
        return kind == o.kind && i == o.i && d == o.d && s == o.s && b == o.b;
    }
};
inline size_t qHash(const IndexKey& k, size_t seed = 0)
{
    switch (k.kind) {
    case 1:
        return ::qHash(k.i, seed);
    case 2:
        return ::qHash(k.d, seed);
    case 3:
        return ::qHash(k.s, seed);
    case 4:
        return ::qHash(k.b, seed);
    default:
        return seed;
    }
}
// The index key of a stored value; false when the value has no key for that type.
bool indexKeyFor(const QVariant& v, AttributeType type, IndexKey* key);
// The objects filed under one key of an attribute's in-memory index, in the order they were
// filed. Most keys hold one object (an end date, a uuid): it is kept in place, with no
// block of its own.
using IndexBucket = QVarLengthArray<ManagedObject*, 1>;
// The in-memory index of one attribute: key -> objects.
using AttributeIndex = QHash<IndexKey, IndexBucket>;

// The ordered in-memory index of a date or double attribute, for ranges: its objects by
// value, equal values in the order of arrival. Objects without a value are not in it (no
// comparison selects them); those holding NaN are kept aside, since a comparison with NaN
// answers as equal and every range may select them.
struct OrderedIndex
{
    struct Entry
    {
        double value;
        quint32 seq;
        ManagedObject* object;
    };
    struct Before
    {
        bool operator()(const Entry& x, const Entry& y) const
        {
            return x.value < y.value || (!(y.value < x.value) && x.seq < y.seq);
        }
    };
    std::set<Entry, Before> entries;
    std::vector<ManagedObject*> unordered; // holding NaN
};

// Objects by primary key: a vector while keys are dense (they are, being allocated in
// sequence), a hash for the others. Keys met one at a time (rows read by a filter, a
// fault's own row, one object's set) are scattered over the whole range of an entity of
// 100,000 rows: the vector would be grown to each new largest key, copied and zeroed
// again and again, for a few objects. So the vector grows by a new key only while it stays
// at least a quarter full; other keys wait in the hash until a load of the whole entity
// reserves the vector (or the vector grows past them), and then move into it. A key is in
// one of the two, never both.
class PkIndex
{
public:
    ManagedObject* value(qint64 pk, ManagedObject* fallback = nullptr) const
    {
        if (pk > 0 && pk < qint64(m_dense.size()))
            return m_dense[size_t(pk)] ? m_dense[size_t(pk)] : fallback;
        return m_sparse.value(pk, fallback);
    }
    void insert(qint64 pk, ManagedObject* o)
    {
        if (pk > 0 && pk < qint64(m_dense.size())) {
            ManagedObject*& slot = m_dense[size_t(pk)];
            if (!slot)
                ++m_held;
            slot = o;
            return;
        }
        if (pk > 0 && pk <= kDenseLimit && pk < 4 * (m_held + kDenseStart)) {
            growDense(std::max<qint64>(pk + 1, qint64(m_dense.size()) * 3 / 2));
            insert(pk, o);
            return;
        }
        auto it = m_sparse.find(pk);
        if (it == m_sparse.end()) {
            m_sparse.insert(pk, o);
            ++m_held;
        } else {
            *it = o;
        }
    }
    // Makes room for keys up to `maxPk` at once (a load knows the largest key).
    void reserve(qint64 maxPk)
    {
        if (maxPk > 0 && maxPk <= kDenseLimit && maxPk >= qint64(m_dense.size()))
            growDense(maxPk + 1);
    }
    // Makes room for `count` more keys of unknown spread (a filtered read knows how many
    // rows it reads): those the vector does not cover go into the hash without rehashing.
    void reserveMore(qint64 count)
    {
        if (count > 0)
            m_sparse.reserve(m_sparse.size() + qsizetype(count));
    }

private:
    static constexpr qint64 kDenseLimit = 1 << 24;
    // Keys up to four times this go into the vector even while it holds nothing.
    static constexpr qint64 kDenseStart = 256;
    void growDense(qint64 size)
    {
        m_dense.resize(size_t(std::min<qint64>(size, kDenseLimit + 1)));
        // The keys the vector now covers leave the hash.
        for (auto it = m_sparse.begin(); it != m_sparse.end();) {
            if (it.key() > 0 && it.key() < qint64(m_dense.size())) {
                m_dense[size_t(it.key())] = it.value();
                it = m_sparse.erase(it);
            } else {
                ++it;
            }
        }
        if (m_sparse.isEmpty())
            m_sparse = {}; // the room a counted read made goes with its keys
    }
    std::vector<ManagedObject*> m_dense;
    QHash<qint64, ManagedObject*> m_sparse;
    qint64 m_held = 0; // keys held, in either
};

// Objects not saved yet, by their temporary number. One counter numbers the insertions of
// every context, so a context's own come in rising order: they go to the end of a sorted
// list and are found by halving it. A number that comes out of order (a parent's objects
// copied into a child, a child's pushed into a parent that made objects of its own since)
// goes to a hash. A hash of every new object cost a restore's 180,000 insertions more
// than its arena: growing, rehashing and a cache miss for each.
class TempIdIndex
{
public:
    void insert(qint64 id, ManagedObject* object)
    {
        if (m_sorted.empty() || id > m_sorted.back().first) {
            m_sorted.emplace_back(id, object);
        } else if (ManagedObject** slot = findSorted(id)) {
            *slot = object;
        } else {
            m_others.insert(id, object);
        }
    }
    ManagedObject* value(qint64 id, ManagedObject* fallback) const
    {
        if (ManagedObject* const* slot = const_cast<TempIdIndex*>(this)->findSorted(id))
            return *slot;
        return m_others.value(id, fallback);
    }
    qsizetype size() const { return qsizetype(m_sorted.size()) + m_others.size(); }
    // Room for `n` in all (the rising ones: a push's new objects).
    void reserve(qsizetype n) { m_sorted.reserve(size_t(std::max<qsizetype>(n, 0))); }
    void clear()
    {
        std::vector<std::pair<qint64, ManagedObject*>>().swap(m_sorted);
        m_others.clear();
    }

private:
    ManagedObject** findSorted(qint64 id)
    {
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                                         [](const auto& entry, qint64 key) { return entry.first < key; });
        return it != m_sorted.end() && it->first == id ? &it->second : nullptr;
    }
    std::vector<std::pair<qint64, ManagedObject*>> m_sorted; // rising numbers
    QHash<qint64, ManagedObject*> m_others;                  // numbers that came out of order
};

// Memory for a context's objects: large blocks handed out in sequence, freed together.
class Arena
{
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();
    void* allocate(size_t bytes)
    {
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        if (bytes > m_left)
            grow(bytes);
        void* p = m_next;
        m_next += bytes;
        m_left -= bytes;
        return p;
    }
    // Makes room for `bytes` more in one block (a load knows how many objects come).
    void reserve(size_t bytes)
    {
        if (bytes > m_left)
            grow(bytes, true);
    }
    // Frees every block: whatever was made in them must have been destroyed.
    void clear();
    // What `allocate(bytes)` takes of a block.
    static size_t footprint(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
    // A block of `bytes` for `adopt`, made on another thread with its pages touched there
    // (a large push's objects then take no page faults on the thread that makes them).
    struct Block
    {
        char* memory = nullptr;
        size_t size = 0;
    };
    static Block makeTouchedBlock(size_t bytes);
    static void freeBlock(Block block) { std::free(block.memory); }
    // Takes over `block`: what is allocated next comes from it (the rest of the current
    // block goes unused).
    void adopt(Block block)
    {
        m_chunks.push_back(block.memory);
        m_next = block.memory;
        m_left = block.size;
    }

private:
    static constexpr size_t kAlign = EntityDescription::kObjectAlignment;
    static constexpr size_t kHugePage = 2 * 1024 * 1024;
    // A block of at least `*size` bytes; `*size` becomes what it holds.
    static char* makeBlock(size_t* size);
    void grow(size_t bytes, bool exact = false);
    std::vector<char*> m_chunks;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_chunkSize = 0;
};

// Runs `fn` on the main thread and waits for it (directly when already there).
void runOnMainThread(const std::function<void()>& fn);
// Runs the calls other threads are waiting for (the main thread's wait loops call it).
void drainMainThreadCalls();

// An object that runs calls posted to it on its own thread, in the order posted. The call is
// handed over in an event the poster makes itself, so the hand-over is visible to
// ThreadSanitizer (see platform/ThreadHandoff.h).
class CallReceiver : public QObject
{
public:
    using QObject::QObject;
    // Queues `fn` to run on `receiver`'s thread; returns at once.
    static void post(CallReceiver* receiver, std::function<void()> fn);

protected:
    bool event(QEvent* e) override;
};

} // namespace og

// One row write of a save.
struct RowWrite
{
    enum Op { Insert, Update, Delete };
    const EntityDescription* entity = nullptr;
    qint64 pk = 0;
    Op op = Update;
    // Property number -> value (attributes in stored form; to-ones as a primary key or null).
    std::vector<std::pair<int, QVariant>> values;
};
struct JoinWrite
{
    const RelationshipDescription* relationship = nullptr; // the side that owns the table
    qint64 source = 0;
    qint64 destination = 0; // 0 with !add: every row of `source`
    bool add = true;
    bool bySource = true; // with destination 0: delete by source (else by destination)
};

// Copies the log's pages into the store file on a thread and a connection of its own, when
// a commit left 1,000 pages or more in the log: SQLite would otherwise do it inside that
// commit, on the thread that saves (the main thread), for a third of a large save's commit.
// The log stays durable either way; a copy that cannot run (a reader holds old pages, a
// full disk) is left to the next one, and the last connection to close copies the rest.
class LogCheckpointer
{
public:
    explicit LogCheckpointer(const QByteArray& fileName);
    ~LogCheckpointer(); // waits for a copy under way, closes its connection and thread
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;
    // Takes over the log's copying from `db` (SQLite's own after each commit ends).
    void attach(sqlite3* db);
    void request();
    // Copies made so far, for tests.
    int copies() const { return m_copies.load(); }
    // The log's length (pages) after a commit that asks for a copy.
    static constexpr int kPagesToCopy = 1000;

private:
    void run();
    QByteArray m_fileName;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    std::atomic<int> m_copies{0};
    std::thread m_thread;
};

struct CoordinatorPrivate
{
    const ManagedObjectModel* model = nullptr;
    sqlite3* db = nullptr;
    // Made once a writable store is open; gone before `db` closes.
    std::unique_ptr<LogCheckpointer> checkpointer;
    QRecursiveMutex mutex;
    QString path;
    QString uuid;
    int version = 0;
    bool readOnly = false;
    // How a connection of its own reads the file as this one does (a read-only store on a
    // file system that cannot take its journal index is read as immutable).
    QByteArray readName;
    int readFlags = 0;
    QString failurePoint;
    // Wall time of the last save's COMMIT in nanoseconds (see lastCommitMs).
    std::atomic<qint64> lastCommitNs{0};
    // What opening did besides opening (a foreign journal set aside); none when nothing.
    StoreError openingNotice;
    // Told of every failed read (see PersistentStoreCoordinator::setReadErrorHandler).
    std::function<void(const StoreError&)> readErrorHandler;
    std::function<void()> afterReadHook; // tests only
    // Open StoreSnapshots on this connection, and whether the outermost began the read
    // transaction.
    int snapshotDepth = 0;
    bool snapshotBegan = false;
    QHash<QString, sqlite3_stmt*> statements; // by SQL text (owner of the statements)
    // Statements of row and link writes by shape: (entity and operation, or link table and
    // mode) and the set of columns as a bit mask (property numbers below 64; wider shapes
    // go by their SQL text).
    QHash<QPair<quint64, quint64>, sqlite3_stmt*> byShape;

    ~CoordinatorPrivate();
    sqlite3_stmt* prepare(const QString& sql, StoreError* error);
    bool exec(const QString& sql, StoreError* error);
    StoreError sqliteError(StoreErrorCode code, const QString& what) const;
    // A read failed: `e` gets the store's path and goes to the read-error handler.
    void reportReadError(StoreError& e);

    // Reading (caller holds the mutex).
    static QString joinTable(const RelationshipDescription* r);
    static const RelationshipDescription* joinOwner(const RelationshipDescription* r);
    // The columns of an entity's rows in key order; with a filter, only its rows (the
    // values to bind are appended to `binds`).
    // With `key` (positive), only the row of that key.
    // With `span`, only the rows whose keys lie in it, read in key order rather than
    // through the filter's index; with `sortedKeys`, the filter's keys are taken from its
    // index alone and their rows looked up in key order (see keySpanOf).
    QString selectSql(const EntityDescription* e, const RowFilter* rows = nullptr,
                      std::vector<QVariant>* binds = nullptr, qint64 key = 0,
                      const std::pair<qint64, qint64>* span = nullptr, bool sortedKeys = false) const;
    // How a filtered read of many rows reaches them, where that is cheaper than looking each
    // row up through the filter's index in the index's order: every condition tests one
    // indexed attribute, one of them with an ordering comparison (a range), and at least
    // kSpanReadRows rows pass. Each row reached through an index costs a descent of the
    // table's tree at a place of its own; rows written in another order than the indexed
    // value (a history restored task by task, sets of a day scattered over the whole table)
    // make that a page read per row, and the rows still have to be sorted by key.
    // - When their keys lie within kSpanReadFactor times their number, the table is walked
    //   in key order over the span of those keys (read from the index alone): a history
    //   written as it happened keeps a range's rows together, and the walk reads just those
    //   pages, stepping over a row it does not want at a tenth of a look-up's cost.
    // - Otherwise their keys are taken from the index alone and their rows looked up in key
    //   order: each of the table's pages is read once, in order, and no row outside the
    //   range is stepped over. A walk over a span 32 times the rows (this year's sets in
    //   thirty years scattered by task) stepped over 300,000 rows for 9,400; the look-ups in
    //   key order take 60% of its time. At about 10 times the walk is as fast in raw SQLite
    //   and faster in the launch (the look-ups build SQLite's list of the keys).
    struct RowsOfFilter
    {
        qint64 count = 0;
        std::optional<std::pair<qint64, qint64>> walk; // the span of keys to walk, if cheaper
        bool sortedKeys = false;                        // the rows by their keys in key order
        qint64 highestKey = 0;                          // of the rows that pass
    };
    // Asks the index (none when the filter is not of that shape).
    std::optional<RowsOfFilter> keySpanOf(const EntityDescription* e, const RowFilter& rows);
    static constexpr qint64 kSpanReadRows = 1024;
    qint64 keySpanReads = 0;   // for tests
    qint64 sortedKeyReads = 0; // for tests
    static constexpr qint64 kSpanReadFactor = 16;
    // The SQL conditions of `rows` (values appended to `binds`); `offIndex` writes each
    // column as an expression SQLite takes no index for.
    static QStringList conditionsSql(const EntityDescription* e, const RowFilter& rows,
                                     std::vector<QVariant>* binds, bool offIndex);
    static int bind(sqlite3_stmt* statement, int index, const QVariant& value);
    // The smallest and largest `attribute` of the rows of `e` whose to-one `relationship`
    // is one of the keys of a JSON array bound as parameter 1. `walkAttribute`: walk the
    // attribute's index from each end until a row qualifies (for many keys), instead of
    // reading every row of the keys through the relationship's index.
    static QString rangeSql(const EntityDescription* e, const AttributeDescription* attribute,
                            const RelationshipDescription* relationship, bool walkAttribute);
    // The `columns` (attribute or to-one names, checked against the model) and then the key
    // of the rows of `e` whose to-one `relationship` holds the key bound as parameter 1, or
    // of every row without a relationship.
    static QString ownedRowsSql(const EntityDescription* e, const QStringList& columns,
                                const RelationshipDescription* relationship);

    // The page cache: small for everyday work, large for the span of a large save or a
    // migration, and between the two while held after a large save.
    enum class CacheSize { Small, Held, Large };
    void setCacheSize(CacheSize size);
    // After a large save the cache shrinks to the held size and stays there (Hold): the
    // saves of an import or a restore come one after another, and each would otherwise
    // read its index pages into memory given back just before. The next small save gives
    // it back (releaseHeldCache).
    enum class AfterLargeCache { Release, Hold };
    struct LargeCache
    {
        explicit LargeCache(CoordinatorPrivate* c, bool wanted = true,
                            AfterLargeCache after = AfterLargeCache::Release)
            : c(wanted ? c : nullptr), after(after)
        {
            if (this->c)
                this->c->setCacheSize(CacheSize::Large);
        }
        ~LargeCache()
        {
            if (c)
                c->setCacheSize(after == AfterLargeCache::Hold ? CacheSize::Held : CacheSize::Small);
        }
        LargeCache(const LargeCache&) = delete;
        LargeCache& operator=(const LargeCache&) = delete;
        CoordinatorPrivate* c;
        AfterLargeCache after;
    };
    // Lowers a cache held since a large save (nothing when none is held).
    void releaseHeldCache()
    {
        if (largeCacheHeld)
            setCacheSize(CacheSize::Small);
    }
    bool largeCacheHeld = false;
    // A save of more rows than this runs with the large cache.
    static constexpr size_t kLargeSaveRows = 2000;

    // Writing one save: begin, allocate keys, write, commit (or roll back).
    bool begin(StoreError* error);
    bool allocateKeys(const EntityDescription* e, qint64 count, qint64* first, StoreError* error);
    bool write(const std::vector<RowWrite>& rows, const std::vector<JoinWrite>& joins, StoreError* error);
    bool commit(StoreError* error);
    void rollback();
};

struct ContextPrivate
{
    ManagedObjectContext* q = nullptr;
    ConcurrencyType type = ConcurrencyType::MainQueue;
    PersistentStoreCoordinator* coordinator = nullptr; // of the root context
    ContextPrivate* parent = nullptr;
    const ManagedObjectModel* model = nullptr;
    UndoRegistrar* undo = nullptr;
    int checkpointObserver = 0;
    QPointer<QObject> delegate;
    QString parentUndoActionName;
    std::function<void()> parentPushBefore, parentPushAfter; // see setParentPushHooks
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::atomic<bool> cancelled{false}; // see ManagedObjectContext::cancel

    struct EntityState
    {
        std::vector<ManagedObject*> ordered; // in order of arrival; may hold gone objects
        og::PkIndex byPk;
        bool loaded = false;
        StoreError readError; // of the last read of the entity's rows, when it failed
        size_t objects = 0; // objects made (faults included)
        quint64 changes = 0; // see ManagedObjectContext::changeCount
        quint64 examined = 0; // see ManagedObjectContext::objectsExaminedByFetches
        // Objects walked by equality look-ups of attributes with no index built since the
        // indexes were last dropped (see equalityCandidates).
        quint64 walkedForLookUps = 0;
        // The objects of the changes after `logBase` up to `changes`, one per change, in
        // order (log.size() == changes - logBase); see objectsChangedSince.
        std::vector<ManagedObject*> log;
        quint64 logBase = 0;
        // A read from the store that filled sets (values as the store has them, nothing
        // changed there): a null entry, so that a cache that only follows changes of the
        // store's state can pass over it (see objectsChangedSince).
        void changedByLoad()
        {
            ++changes;
            if (log.size() >= kChangeLogLimit) {
                log.clear();
                logBase = changes;
                return;
            }
            log.push_back(nullptr);
        }
        // A change that names no object: the log starts again after it.
        void changedUnnamed()
        {
            ++changes;
            log.clear();
            logBase = changes;
        }
        void changed(ManagedObject* o)
        {
            ++changes;
            if (log.size() >= kChangeLogLimit) {
                log.clear();
                logBase = changes;
                return;
            }
            log.push_back(o);
        }
        static constexpr size_t kChangeLogLimit = 4096;
        size_t goneSinceCompaction = 0;
        // Indexes of indexed attributes (slot -> key -> objects), built on first use.
        QHash<int, og::AttributeIndex> indexes;
        // Ordered indexes of indexed date and double attributes (slot -> index), built on
        // the first range fetch of the attribute and kept with the hash indexes.
        std::map<int, og::OrderedIndex> orderedIndexes;
        // Ranges of an integer attribute whose rows a partial read brought in whole (see
        // ManagedObjectContext::rowsInMemory).
        struct RangeRead
        {
            int slot;
            qint64 low;
            qint64 high;
        };
        std::vector<RangeRead> rangesRead;
    };
    std::vector<EntityState> entities;
    QSet<const RelationshipDescription*> joinsLoaded; // join tables read (by owning side)
    // To-many sets read for one object while their destination entity is unread: the rows
    // that point at the object are in memory (see ensureToManyComplete).
    QSet<std::pair<const ManagedObject*, const RelationshipDescription*>> toManyRead;
    QHash<const RelationshipDescription*, int> toManyReads; // how many, by relationship
    // Past this many sets of one relationship read one by one, the destination entity is
    // read whole: the first screen reads a few, a view of every task reads once.
    static constexpr int kToManyReadsBeforeWhole = 64;
    // Faults of an entity not read whole that read their own row alone (see fire), by
    // entity. Past kRowReadsBeforeWhole of them the next fault reads the entity whole: a
    // set's few members cost a few rows, a walk over thousands one read.
    QHash<const EntityDescription*, int> rowReads;
    static constexpr int kRowReadsBeforeWhole = 64;
    // Sets changed before they were read (see changesUnread): how many members they hold
    // that came before the first change or from the store since (the others were added
    // by changes, at the end). Rows read later join such a set at that point, before the
    // added members, so that the set reads as if it had been read before the change.
    QHash<std::pair<const ManagedObject*, const RelationshipDescription*>, quint32> unreadChanged;
    // Links of a many-to-many made in memory while its link table was unread (by owning
    // side: source, destination), also between objects not saved yet, whose sets need no
    // read: a read of the table that meets one after a save skips it.
    QHash<const RelationshipDescription*, QSet<std::pair<const ManagedObject*, const ManagedObject*>>> linksAddedUnread;
    StoreError lastReadError; // the last read of the store that failed (see the header)
    // The objects and their value blocks live in the arena; the context destroys them
    // when it is destroyed (never earlier: pointers to them stay readable).
    og::Arena arena;
    std::vector<ManagedObject*> owned;
    std::vector<ManagedObject*> graveyard; // objects dropped by reset
    // By entity index: the attribute part of a new object's value block with every default
    // in place, made at the entity's first insertion and copied into each later one (a
    // restore inserts hundreds of thousands of objects: their defaults were converted from
    // the model's generic values attribute by attribute, every time).
    std::vector<std::pair<const EntityDescription*, char*>> defaultValues;
    og::TempIdIndex byTempId;
    // A child context's objects and their parent's, both ways, by arrival number (`m_seq`:
    // dense within each context): the parent's object of a child object, and the child's
    // copy of a parent object. Vectors, not hashes: a large import's child pairs hundreds of
    // thousands of objects with the parent's.
    std::vector<ManagedObject*> parentBySeq;     // index: the child object's m_seq
    std::vector<ManagedObject*> copyByParentSeq; // index: the parent object's m_seq
    ManagedObject* parentObjectOf(const ManagedObject* child) const
    {
        return child->m_seq < parentBySeq.size() ? parentBySeq[child->m_seq] : nullptr;
    }
    ManagedObject* copyOfParentObject(const ManagedObject* inParent) const
    {
        return inParent->m_seq < copyByParentSeq.size() ? copyByParentSeq[inParent->m_seq] : nullptr;
    }
    void pairWithParentObject(ManagedObject* child, ManagedObject* inParent);
    // Anchors of the weak handles made to this context's objects.
    QHash<const ManagedObject*, std::shared_ptr<ManagedObject::Anchor>> anchors;
    std::vector<ManagedObject*> dirty;
    std::vector<ManagedObject*> eventObjects;
    std::vector<ManagedObject*> pendingDeletes;
    QSet<const void*> undoTargets;
    quint32 nextSeq = 1;
    bool processing = false;
    bool eventEndScheduled = false;
    int loadingDepth = 0;

    struct Observer
    {
        int id;
        const ManagedObject* object;
        QString key;
        KeyObserver fn;
    };
    std::vector<Observer> observers;
    int nextObserverId = 1;

    // Private queue.
    QThread* thread = nullptr;
    og::CallReceiver* threadObject = nullptr;
    // Main queue: receives the work other threads perform on this context (null when the
    // context was made without an application or off its thread).
    og::CallReceiver* mainReceiver = nullptr;
    QRecursiveMutex execMutex;

    ContextPrivate(ManagedObjectContext* q, ConcurrencyType type);
    ~ContextPrivate();
    // See FreeObjects.h.
    static void freeObjects(ManagedObjectContext& context);

    EntityState& state(const EntityDescription* e) { return entities[size_t(e->index())]; }
    // Something may have changed in memory for every entity (a load filled to-many sets,
    // a rollback or reset restored values without the setters).
    void noteChangesEverywhere()
    {
        for (auto& st : entities)
            st.changedUnnamed();
    }
    // A load filled to-many sets (of any entity).
    void noteLoadsEverywhere()
    {
        for (auto& st : entities)
            st.changedByLoad();
    }
    CoordinatorPrivate* store() const;

    // Loading.
    bool ensureLoaded(const EntityDescription* e, StoreError* error = nullptr);
    bool loadFromStore(const EntityDescription* e, StoreError* error);
    // Reads the rows of `e` that `rows` selects (all with null), skipping rows already in
    // memory; a partial read leaves the entity unread as a whole.
    // With `key` (positive), the row of that key alone.
    bool loadRows(const EntityDescription* e, const RowFilter* rows, StoreError* error, qint64 key = 0);
    // The store a read starts on; none (`error` set as a read sets it) without a store or
    // once the context is cancelled.
    CoordinatorPrivate* storeForRead(const QString& what, StoreError* error);
    // The parts of a read: its statement (with the filter's key span, when it has one),
    // bound; null on an error, reported as loadRows reports it. `c->mutex` is held.
    sqlite3_stmt* prepareRead(const EntityDescription* e, const RowFilter* rows, qint64 key,
                              std::optional<CoordinatorPrivate::RowsOfFilter>* filtered, StoreError* error);
    static bool isFault(const ManagedObject* o) { return o->m_state == ManagedObject::State::Fault; }
    static void makeLive(ManagedObject* o) { o->m_state = ManagedObject::State::Live; }
    // Room for `coming` objects (for a whole load, `coming` is the largest key).
    void makeRoomForRead(const EntityDescription* e, qint64 coming, qint64 highestKey, bool whole);
    // After a read's rows are in: to-many sets told, the new objects awakened.
    void endRead(const EntityDescription* e, size_t firstLoaded);
    // See ManagedObjectContext::readRowsAhead and adoptRows.
    std::shared_ptr<ManagedObjectContext::RowsAhead> readRowsAhead(const EntityDescription* e, const RowFilter& rows,
                                                                   StoreError* error);
    bool adoptRows(const ManagedObjectContext::RowsAhead& ahead);
    // Keeps the range a successful partial read covered when its filter bounds one integer
    // attribute only.
    void noteRangeRead(const EntityDescription* e, const RowFilter& rows);
    // Whether `rows` is a range of one integer attribute that a partial read already
    // brought in whole; the range itself (none for other filters).
    bool rangeInMemory(const EntityDescription* e, const RowFilter& rows);
    static std::optional<EntityState::RangeRead> rangeOf(const EntityDescription* e, const RowFilter& rows);
    bool loadFromParent(const EntityDescription* e);
    bool ensureJoinLoaded(const RelationshipDescription* r, StoreError* error = nullptr);
    // Reads the links of the one object `o` (saved) in the many-to-many `r` into o's set
    // only: its key's rows of the link table. The caller marks the set read (toManyRead);
    // a later read of the whole table leaves such sets as they are.
    bool readLinksOf(ManagedObject* o, const RelationshipDescription* r, StoreError* error);
    // A read of the store that failed (a statement or a step): reported to the store's
    // read-error handler, kept in lastReadError and given to the caller; false. `c->mutex`
    // is held.
    bool readFailed(CoordinatorPrivate* c, StoreError failure, StoreError* error);
    // Steps `sql` (its parameter 1 bound to `boundKey` unless that is 0) over the store,
    // handing each row to `row` with the store locked, stopping when the context is
    // cancelled: the raw reads that make no object (readStoreRows and its kin).
    bool stepStoreRows(const QString& entityName, const QString& sql, qint64 boundKey,
                       const std::function<void(sqlite3_stmt*)>& row, StoreError* error);
    // A read that stopped (or did not start) because the context is cancelled: kept in
    // lastReadError and given to the caller, never reported.
    bool readWasCancelled(const QString& what, StoreError* error);
    // The end of a read of links: a failed step is a failed read (readFailed); a finished
    // one calls the store's after-read hook. `c->mutex` is held.
    bool linkReadEnded(CoordinatorPrivate* c, int rc, StoreError* error);
    quint64 linksReadAlone = 0; // links readLinksOf met (for tests)
    // Every member of `r` of every object in memory: the destination entity (or the join
    // table) read whole.
    void ensureToManyComplete(const RelationshipDescription* r);
    // The members of `r` of the object `o`: while the destination entity is unread, a store
    // context reads only the rows whose inverse column holds o's key (an indexed column),
    // once per object and for up to kToManyReadsBeforeWhole objects; an object not yet
    // saved has none in the store. A many-to-many set reads its object's links alone
    // (readLinksOf), up to the same count; then the join table is read whole.
    void ensureToManyComplete(const ManagedObject* o, const RelationshipDescription* r);
    void ensureToManyCompleteNow(const ManagedObject* o, const RelationshipDescription* r);
    // Whether a change of the set `r` of `o` can be made without reading the set: a set
    // whose members hold the key (the inverse is a to-one) of an object with a row, not
    // read yet. Its members in memory are exactly those whose to-one is `o`, so adding or
    // removing one of them is known without the others; the rows still in the store join
    // it when somebody reads it (joinToMany).
    // A many-to-many set whose link table is unread takes a member not saved yet this way
    // too (no link of the store can name it).
    bool changesUnread(const ManagedObject* o, const RelationshipDescription* r, const ManagedObject* x);
    void noteLinkAddedUnread(const ManagedObject* o, const RelationshipDescription* r, const ManagedObject* x);
    // `x` joins the set `r` (of entity `e`) of `t` as a row read from the store.
    void joinToMany(ManagedObject* t, const EntityDescription* e, const RelationshipDescription* r, ManagedObject* x);
    // Reads every set of `o` changed before it was read.
    void completeUnreadChanged(const ManagedObject* o);
    void fire(const ManagedObject* o);
    ManagedObject* faultFor(const EntityDescription* e, qint64 pk);
    ManagedObject* newObject(const EntityDescription* e);
    // Gives a new object's attributes their defaults.
    void setDefaults(ManagedObject* o, const EntityDescription* e);
    void appendOrdered(ManagedObject* o);

    // Changing (all recorded; see ManagedObjectContext.h).
    enum SetFlags { Inverse = 1, Notify = 2 };
    void setAttribute(ManagedObject* o, const AttributeDescription* a, const QVariant& v, int flags);
    void setToOneRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target, int flags);
    void setToOne(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target, int flags);
    void addToManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, int flags);
    void removeFromManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, int flags);
    void changeManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, int flags,
                       bool adding);
    // Fires both objects and completes the to-many; true when x is (adding) not yet in it,
    // or (removing) in it.
    bool needsManyChange(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, bool adding);
    void addToMany(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, int flags);
    void removeFromMany(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x, int flags);
    void setToManyRaw(ManagedObject* o, const RelationshipDescription* r, const ObjectList& list, int flags);
    void setProperty(ManagedObject* o, int number, const QVariant& v, int flags);
    QVariant currentValue(const ManagedObject* o, int number);
    // The attribute `number` names, its object's fault fired; null when it names none or
    // the object has no values (invalid, or a fault whose row is gone).
    const AttributeDescription* liveAttribute(const ManagedObject* o, int number);
    const RelationshipDescription* liveRelationship(const ManagedObject* o, int number);
    void record(ManagedObject* o, int number, const QVariant& oldValue);
    // record() of an object already touched by this change.
    void recordTouched(ManagedObject* o, int number, const QVariant& oldValue);
    void touch(ManagedObject* o);
    void markDirty(ManagedObject* o);
    void notify(ManagedObject* o, const QString& key, KeyChange::Kind kind, bool prior,
                const ObjectList& objs = {});
    // The objects filed under `o`'s value of the indexed attribute `a` (made when `create`);
    // null when `a` has no index or the value gives no key.
    og::IndexBucket* indexBucket(ManagedObject* o, const AttributeDescription* a, bool create);
    void indexRemove(ManagedObject* o, const AttributeDescription* a);
    void indexAdd(ManagedObject* o, const AttributeDescription* a);
    // Files `o` in (or takes it out of) the ordered index of `a`, by its current value.
    static void orderedIndexAdd(og::OrderedIndex& index, ManagedObject* o, const AttributeDescription* a);
    static void orderedIndexRemove(og::OrderedIndex& index, ManagedObject* o, const AttributeDescription* a);

    void scheduleEventEnd();
    void processPendingChanges();
    // The objects-did-change report (ObjectsDidChange.h): the objects of the events
    // processed since the last report, with their existence when the first of those
    // events began and whether their values changed.
    struct ChangeNote
    {
        ManagedObject* object;
        bool existedBefore;
        bool changed;
    };
    std::vector<ChangeNote> unreported;
    int replaying = 0; // > 0 while an undo call replays: the report waits for the group
    void noteEventChanges(const std::vector<ManagedObject*>& objects);
    void postObjectsDidChange();
    void postObjectsDidChange(const ObjectList& inserted, const ObjectList& updated, const ObjectList& deleted);
    // What undoing an event's changes to `o` needs; false when there is nothing to undo.
    struct UndoRecord
    {
        ManagedObject* object;
        bool existedBefore;
        bool existsNow;
        std::vector<std::pair<int, QVariant>> old;
    };
    bool undoRecord(ManagedObject* o, UndoRecord* record);
    void registerUndo(ManagedObject* o);
    // An event of more than `kUndoCallsPerObject` changed objects (a push of an import's
    // thousands of new objects) registers one call that undoes them all, in the order
    // the calls of the objects one by one would run (target: the context).
    static constexpr size_t kUndoCallsPerObject = 1000;
    void registerUndo(const std::vector<ManagedObject*>& objects);
    void applyUndo(ManagedObject* o, bool existedBefore, bool existedAfter,
                   const std::vector<std::pair<int, QVariant>>& oldValues);
    void setGone(ManagedObject* o);
    void setLive(ManagedObject* o);
    void forgetUndo();

    bool saveToStore(StoreError* error);
    bool saveToParent(StoreError* error);
    void clearTracking();
    // After a save: nothing is changed since the last save any more.
    void markSaved();
    void runOnParent(const std::function<void()>& fn);

    // With `rows`: only the rows it selects are read when the entity is unread, and the
    // result is limited to objects that satisfy it.
    // `list`: false when the caller only wants the rows in memory (the answer is then empty).
    ObjectList fetch(const FetchRequest& request, StoreError* error, const RowFilter* rows = nullptr,
                     bool list = true);
    // The request over the objects in memory (the entity read as far as it is).
    // Over the entity's objects in memory, or over `given` (in arrival order) when set.
    ObjectList fetchInMemory(const EntityDescription* e, const FetchRequest& request,
                             const RowFilter* rows = nullptr, const std::vector<ManagedObject*>* given = nullptr);
    // The in-memory index of an indexed attribute, built on first use (in one pass over the
    // entity's objects, the table sized for them at once).
    og::AttributeIndex& attributeIndex(const EntityDescription* e, const AttributeDescription* a);
    // The objects whose value of the indexed attribute `a` has the key `k`, in arrival order:
    // from the attribute's index, or by a walk over the entity's objects while a large
    // entity has none built (see the definition). Returns how many objects it walked.
    size_t equalityCandidates(const EntityDescription* e, const AttributeDescription* a, const og::IndexKey& k,
                              std::vector<ManagedObject*>* out);
    // The objects of a narrow integer range of an indexed attribute the filter bounds on
    // both sides, in the order of the entity's objects; false when no such range is there.
    bool rangeCandidates(const EntityDescription* e, const RowFilter& rows, std::vector<ManagedObject*>* out);
    // The ordered index of an indexed date or double attribute, built on first use.
    og::OrderedIndex& orderedIndex(const EntityDescription* e, const AttributeDescription* a);
    // The objects whose value of the date or double attribute `a` may lie within the bounds
    // the filter sets on it (a few more are possible: the fetch still evaluates the filter),
    // in the order of the entity's objects; false when the filter does not bound `a` or the
    // range holds too large a share of the objects for a look-up to pay.
    bool orderedRangeCandidates(const EntityDescription* e, const AttributeDescription* a, const RowFilter& rows,
                                std::vector<ManagedObject*>* out);
};

namespace og {
// When `p` is an equality of a plain key of the entity with a constant (alone or as one
// term of an AND), gives that key and constant so a fetch can use the attribute's index.
bool indexableEquality(const Predicate& p, QString* key, QVariant* value);
// The value of a key path from `object`.
QVariant evaluateKeyPath(const ManagedObject* object, const QStringList& path);
} // namespace og

// Access to an object's value block (layout: EntityDescription) and helpers on to-many
// sets; the context's sources share them.
struct ObjectInternals
{
    // The object's arrival number within its context.
    static quint32 arrival(const ManagedObject* o) { return o->m_seq; }
    // changedKeysOf (ChangedKeys.h).
    static QStringList changedKeys(const ManagedObject* o);

    // --- the value block

    static char* values(const ManagedObject* o)
    {
        return const_cast<char*>(reinterpret_cast<const char*>(o)) + o->m_entity->valuesOffset();
    }
    // The same for an object whose entity the caller knows (spares reading the object).
    static char* values(const ManagedObject* o, const EntityDescription* e)
    {
        return const_cast<char*>(reinterpret_cast<const char*>(o)) + e->valuesOffset();
    }
    static ToManySet& toMany(const ManagedObject* o, const EntityDescription* e, int slot)
    {
        return reinterpret_cast<ToManySet*>(values(o, e) + e->toManyOffset())[slot];
    }
    static quint64* valueBits(const ManagedObject* o) { return reinterpret_cast<quint64*>(values(o)); }
    static bool hasValue(const ManagedObject* o, const AttributeDescription* a)
    {
        return (valueBits(o)[a->slot >> 6] >> (a->slot & 63)) & 1;
    }
    static void setHasValue(ManagedObject* o, const AttributeDescription* a, bool has)
    {
        quint64 bit = quint64(1) << (a->slot & 63);
        quint64& word = valueBits(o)[a->slot >> 6];
        word = has ? (word | bit) : (word & ~bit);
    }
    template <class T>
    static T& slot(const ManagedObject* o, const AttributeDescription* a)
    {
        return *reinterpret_cast<T*>(values(o) + a->offset);
    }
    static bool isIntegral(AttributeType t)
    {
        return t == AttributeType::Int16 || t == AttributeType::Int32 || t == AttributeType::Int64 ||
               t == AttributeType::Bool;
    }
    static ManagedObject*& toOne(const ManagedObject* o, int slot)
    {
        return reinterpret_cast<ManagedObject**>(values(o) + o->m_entity->toOneOffset())[slot];
    }
    static ToManySet& toMany(const ManagedObject* o, int slot)
    {
        return reinterpret_cast<ToManySet*>(values(o) + o->m_entity->toManyOffset())[slot];
    }

    // Makes the value block of a new object: every attribute null, no links.
    static void initValues(ManagedObject* o, char* block)
    {
        const EntityDescription* e = o->m_entity;
        if (e->valuesOffset() < 0)
            e->setValuesOffset(int(block - reinterpret_cast<char*>(o)));
        Q_ASSERT(values(o) == block);
        o->m_hasValues = true;
        std::memset(block, 0, e->valueBlockSize());
        for (const auto& a : e->attributes()) {
            if (a.type == AttributeType::String)
                new (block + a.offset) QString();
            else if (a.type == AttributeType::Data)
                new (block + a.offset) QByteArray();
        }
        for (int i = 0; i < e->toManyCount(); ++i)
            new (&toMany(o, i)) ToManySet();
    }
    static void destroyValues(ManagedObject* o)
    {
        const EntityDescription* e = o->m_entity;
        if (!o->m_hasValues)
            return;
        destroyTexts(values(o, e), e);
        for (int i = 0; i < e->toManyCount(); ++i)
            toMany(o, i).~ToManySet();
        o->m_hasValues = false;
    }

    // The attribute part of a value block: the value bits and every attribute's slot (what
    // lies before the to-ones). A null attribute's slot is cleared, so the part is its values.
    static size_t attributeBytes(const EntityDescription* e) { return size_t(e->toOneOffset()); }
    // Destroys the texts and data of an attribute part.
    static void destroyTexts(char* block, const EntityDescription* e)
    {
        for (const auto& a : e->attributes()) {
            if (a.type == AttributeType::String)
                reinterpret_cast<QString*>(block + a.offset)->~QString();
            else if (a.type == AttributeType::Data)
                reinterpret_cast<QByteArray*>(block + a.offset)->~QByteArray();
        }
    }
    // Copies an attribute part into raw memory `to` (texts and data shared, counted once more).
    static void copyAttributes(char* to, const char* from, const EntityDescription* e)
    {
        std::memcpy(to, from, attributeBytes(e));
        for (const auto& a : e->attributes()) {
            if (a.type == AttributeType::String)
                new (to + a.offset) QString(*reinterpret_cast<const QString*>(from + a.offset));
            else if (a.type == AttributeType::Data)
                new (to + a.offset) QByteArray(*reinterpret_cast<const QByteArray*>(from + a.offset));
        }
    }

    // The stored value of an attribute in the generic form (see ManagedObject.h).
    static QVariant attr(const ManagedObject* o, const AttributeDescription* a)
    {
        if (!hasValue(o, a))
            return {};
        switch (a->type) {
        case AttributeType::Int16:
        case AttributeType::Int32:
            return QVariant(int(slot<qint64>(o, a)));
        case AttributeType::Int64:
            return QVariant(qlonglong(slot<qint64>(o, a)));
        case AttributeType::Bool:
            return QVariant(slot<qint64>(o, a) != 0);
        case AttributeType::Double:
            return QVariant(slot<double>(o, a));
        case AttributeType::Date:
            return QVariant::fromValue(Date(slot<double>(o, a)));
        case AttributeType::String:
            return QVariant(slot<QString>(o, a));
        case AttributeType::Data:
            return QVariant(slot<QByteArray>(o, a));
        }
        return {};
    }
    // Stores a value already in stored form (og::coerce); invalid = null.
    static void setAttr(ManagedObject* o, const AttributeDescription* a, const QVariant& v)
    {
        bool has = v.isValid();
        setHasValue(o, a, has);
        switch (a->type) {
        case AttributeType::Int16:
        case AttributeType::Int32:
        case AttributeType::Int64:
        case AttributeType::Bool:
            slot<qint64>(o, a) = has ? v.toLongLong() : 0;
            break;
        case AttributeType::Double:
            slot<double>(o, a) = has ? v.toDouble() : 0.0;
            break;
        case AttributeType::Date:
            slot<double>(o, a) = has ? v.value<Date>().timeIntervalSinceReferenceDate() : 0.0;
            break;
        case AttributeType::String:
            slot<QString>(o, a) = has ? *static_cast<const QString*>(v.constData()) : QString();
            break;
        case AttributeType::Data:
            slot<QByteArray>(o, a) = has ? *static_cast<const QByteArray*>(v.constData()) : QByteArray();
            break;
        }
    }
    // True when the attribute holds `v` (a value in stored form; invalid = null).
    static bool attrHolds(const ManagedObject* o, const AttributeDescription* a, const QVariant& v)
    {
        bool has = hasValue(o, a);
        if (has != v.isValid())
            return false;
        if (!has)
            return true;
        switch (a->type) {
        case AttributeType::Int16:
        case AttributeType::Int32:
        case AttributeType::Int64:
        case AttributeType::Bool:
            return slot<qint64>(o, a) == v.toLongLong();
        case AttributeType::Double: {
            double x = slot<double>(o, a), y = v.toDouble();
            return !(x < y) && !(y < x);
        }
        case AttributeType::Date: {
            double x = slot<double>(o, a), y = v.value<Date>().timeIntervalSinceReferenceDate();
            return !(x < y) && !(y < x);
        }
        case AttributeType::String:
            return slot<QString>(o, a) == *static_cast<const QString*>(v.constData());
        case AttributeType::Data:
            return slot<QByteArray>(o, a) == *static_cast<const QByteArray*>(v.constData());
        }
        return false;
    }
    // The key of the attribute's value in an in-memory index.
    static bool indexKey(const ManagedObject* o, const AttributeDescription* a, og::IndexKey* key)
    {
        *key = og::IndexKey();
        if (!hasValue(o, a))
            return true;
        switch (a->type) {
        case AttributeType::Int16:
        case AttributeType::Int32:
        case AttributeType::Int64:
        case AttributeType::Bool:
            key->kind = 1;
            key->i = slot<qint64>(o, a);
            return true;
        case AttributeType::Double:
        case AttributeType::Date:
            key->kind = 2;
            key->d = slot<double>(o, a);
            if (key->d == 0.0)
                key->d = 0.0; // one key for +0 and -0
            return true;
        case AttributeType::String:
            key->kind = 3;
            key->s = slot<QString>(o, a);
            return true;
        case AttributeType::Data:
            key->kind = 4;
            key->b = slot<QByteArray>(o, a);
            return true;
        }
        return false;
    }

    // --- to-many sets

    static bool sameMembers(const ObjectList& before, const ToManySet& now)
    {
        if (qsizetype(now.size()) != before.size())
            return false;
        if (now.size() <= 16)
            return std::is_permutation(now.begin(), now.end(), before.begin());
        std::vector<ManagedObject*> a(before.begin(), before.end()), b(now.begin(), now.end());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }

    // What `now` has that `before` lacks, and the reverse.
    static void difference(const ObjectList& before, const ToManySet& now, std::vector<ManagedObject*>* added,
                           std::vector<ManagedObject*>* removed)
    {
        std::vector<ManagedObject*> a(before.begin(), before.end()), b(now.begin(), now.end());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(*added));
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(*removed));
    }

    // True when property `n` of `o` still holds `old` (a value recorded by a change).
    static bool holds(const ManagedObject* o, int n, const QVariant& old)
    {
        PropertyRef p = o->m_entity->property(n);
        if (p.attribute)
            return attrHolds(o, p.attribute, old);
        if (!p.relationship)
            return true;
        if (!p.relationship->toMany)
            return og::objectOf(old) == toOne(o, p.relationship->slot);
        return sameMembers(old, toMany(o, p.relationship->slot));
    }

    // A recorded old value of a to-many set: a list, or a ToManyRecord read against the set.
    static bool sameMembers(const QVariant& old, const ToManySet& now)
    {
        if (ToManyRecord::in(old))
            return ToManyRecord::from(old).sameMembers(now);
        return sameMembers(old.value<ObjectList>(), now);
    }
    static void difference(const QVariant& old, const ToManySet& now, std::vector<ManagedObject*>* added,
                           std::vector<ManagedObject*>* removed)
    {
        if (ToManyRecord::in(old))
            ToManyRecord::from(old).difference(now, added, removed);
        else
            difference(old.value<ObjectList>(), now, added, removed);
    }
    static ObjectList recordedList(const QVariant& old, const ToManySet& now)
    {
        return ToManyRecord::in(old) ? ToManyRecord::from(old).before(now) : old.value<ObjectList>();
    }
    // Calls `fn` with the live ToManyRecords of property `n` of `o` (for the event and
    // since the save).
    template <class Fn>
    static void forLiveRecords(ManagedObject* o, int n, Fn fn)
    {
        auto* t = o->m_tracking.get();
        if (!t)
            return;
        for (auto* v : {&t->event, &t->committed}) {
            int i = findRecorded(*v, n);
            if (i >= 0 && ToManyRecord::in((*v)[size_t(i)].second))
                fn((*v)[size_t(i)].second);
        }
    }
    // The recorded old value of property `n` of `o` as the getters give values.
    static QVariant recordedValue(const ManagedObject* o, int n, const QVariant& old)
    {
        if (!ToManyRecord::in(old))
            return old;
        PropertyRef p = o->m_entity->property(n);
        return QVariant::fromValue(ToManyRecord::from(old).before(toMany(o, p.relationship->slot)));
    }

    static int findRecorded(const std::vector<std::pair<int, QVariant>>& v, int n)
    {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].first == n)
                return int(i);
        return -1;
    }
};
using OI = ObjectInternals;

// Helpers of the saves to the store and to a parent context.
struct SaveInternals
{
    static std::vector<int> changedNumbers(ContextPrivate* d, ManagedObject* o)
    {
        std::vector<int> result;
        if (!o->m_tracking)
            return result;
        for (const auto& [n, old] : o->m_tracking->committed) {
            PropertyRef p = o->m_entity->property(n);
            if (p.relationship && p.relationship->toMany) {
                if (!OI::sameMembers(old, OI::toMany(o, p.relationship->slot)))
                    result.push_back(n);
                continue;
            }
            QVariant now = d->currentValue(o, n);
            if (!(old.isValid() == now.isValid() && (!now.isValid() || og::valuesEqual(old, now)))) {
                result.push_back(n);
            }
        }
        return result;
    }

    static QVariant keyOf(const ManagedObject* t)
    {
        return t && t->m_pk > 0 ? QVariant(qlonglong(t->m_pk)) : QVariant();
    }
};
using SI = SaveInternals;
