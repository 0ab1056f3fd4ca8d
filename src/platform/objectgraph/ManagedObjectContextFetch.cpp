// Loading entities from the store, lookups by id and fetches over the loaded objects.
#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

// --- loading -----------------------------------------------------------------------------

void ContextPrivate::fire(const ManagedObject* co)
{
    auto* o = const_cast<ManagedObject*>(co);
    if (o->m_state != ManagedObject::State::Fault || o->m_context != this)
        return;
    // While its entity is unread, a store context reads the fault's own row: the members
    // of a set read alone (a day's few timings) do not bring in the whole entity. The
    // first kRowReadsBeforeWhole faults of an entity go so; the next reads it whole.
    bool ownRow = false;
    if (!parent && o->m_pk > 0 && !state(o->m_entity).loaded) {
        int& reads = rowReads[o->m_entity];
        ownRow = reads < kRowReadsBeforeWhole;
        if (ownRow)
            ++reads;
    }
    if (ownRow)
        loadRows(o->m_entity, nullptr, nullptr, o->m_pk);
    else
        ensureLoaded(o->m_entity);
    if (o->m_state == ManagedObject::State::Fault)
        o->m_state = ManagedObject::State::Invalid; // its row does not exist
}

bool ContextPrivate::ensureLoaded(const EntityDescription* e, StoreError* error)
{
    auto& st = state(e);
    if (st.loaded)
        return true;
    if (parent)
        return loadFromParent(e);
    st.loaded = true;
    if (!loadFromStore(e, error)) {
        st.loaded = false;
        return false;
    }
    return true;
}

namespace {

// A load of at least this many rows (by the largest key) drops the entity's indexes.
constexpr qint64 kLoadThatDropsIndexes = 4096;

// A filtered read whose highest key is at most this many times its rows files them in the
// key table's vector (see loadRows).
constexpr qint64 kDenseKeysPerRow = 64;

// Reads the text columns of a load: a text equal to the one of the row before shares its
// string (time zone names, device names and the like repeat row after row).
struct TextColumn
{
    std::string bytes;
    QString value;
    const QString& read(const char* text, int size)
    {
        if (size_t(size) != bytes.size() || std::memcmp(text, bytes.data(), size_t(size)) != 0) {
            bytes.assign(text, size_t(size));
            value = QString::fromUtf8(text, size);
        }
        return value;
    }
};

// Steps `stmt` to its end, handing each row to `row`; a context cancelled meanwhile stops
// it within a thousand rows (SQLITE_INTERRUPT). The last step's code.
template<typename Row>
int stepRows(sqlite3_stmt* stmt, const std::atomic<bool>& cancelled, Row&& row)
{
    int rc;
    size_t rowsSeen = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++rowsSeen & 1023) == 0 && cancelled.load(std::memory_order_relaxed))
            return SQLITE_INTERRUPT;
        row();
    }
    return rc;
}

// One column of a row as the objects take it: the value SQLite gives for the column's
// declared kind (an integer for the integer kinds and a to-one's key, a double for doubles
// and dates, the bytes of a text or blob), or null.
struct Cell
{
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0.0;
    const char* bytes = nullptr;
    int size = 0;
};

// Column values are read through sqlite3_column_value: one call per column for the type
// and the value (the connection is used under the coordinator's lock only).
Cell readCell(sqlite3_value* v, AttributeType kind)
{
    Cell cell;
    cell.type = sqlite3_value_type(v);
    if (cell.type == SQLITE_NULL)
        return cell;
    switch (kind) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool: cell.integer = sqlite3_value_int64(v); break;
    case AttributeType::Double:
    case AttributeType::Date: cell.real = sqlite3_value_double(v); break;
    case AttributeType::String:
        cell.bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        cell.size = sqlite3_value_bytes(v);
        break;
    case AttributeType::Data:
        cell.bytes = static_cast<const char*>(sqlite3_value_blob(v));
        cell.size = sqlite3_value_bytes(v);
        break;
    }
    return cell;
}

// The kind each column after the key is read as: the attributes', then Int64 for each
// to-one's key, in the order selectSql writes them.
std::vector<AttributeType> columnKindsOf(const EntityDescription* e)
{
    std::vector<AttributeType> kinds;
    for (const AttributeDescription& a : e->attributes())
        kinds.push_back(a.type);
    for (const auto& r : e->relationships())
        if (!r.toMany)
            kinds.push_back(AttributeType::Int64);
    return kinds;
}

// Makes the row of key `pk` an object of `e` (its fault, if one is in memory), unless it is
// in memory already; `cellAt(i)` gives the row's column i after the key.
template<typename CellAt>
void fillRow(ContextPrivate& d, const EntityDescription* e, qint64 pk, CellAt&& cellAt, std::vector<TextColumn>& texts)
{
    auto& st = d.state(e);
    ManagedObject* o = st.byPk.value(pk, nullptr);
    if (!o)
        o = d.faultFor(e, pk);
    if (!ContextPrivate::isFault(o))
        return;
    const auto& attrs = e->attributes();
    size_t col = 0;
    for (size_t i = 0; i < attrs.size(); ++i, ++col) {
        const AttributeDescription* a = &attrs[i];
        const Cell& v = cellAt(col);
        if (v.type == SQLITE_NULL)
            continue;
        OI::setHasValue(o, a, true);
        switch (a->type) {
        case AttributeType::Int16: OI::slot<qint64>(o, a) = qint16(v.integer); break;
        case AttributeType::Int32: OI::slot<qint64>(o, a) = qint32(v.integer); break;
        case AttributeType::Int64: OI::slot<qint64>(o, a) = v.integer; break;
        case AttributeType::Bool: OI::slot<qint64>(o, a) = v.integer != 0 ? 1 : 0; break;
        case AttributeType::Double:
        case AttributeType::Date: OI::slot<double>(o, a) = v.real; break;
        case AttributeType::String: OI::slot<QString>(o, a) = texts[i].read(v.bytes, v.size); break;
        case AttributeType::Data: OI::slot<QByteArray>(o, a) = QByteArray(v.bytes, v.size); break;
        }
    }
    for (const auto& r : e->relationships()) {
        if (r.toMany)
            continue;
        const Cell& v = cellAt(col++);
        if (v.type == SQLITE_NULL)
            continue;
        ManagedObject* t = d.faultFor(r.destination, v.integer);
        OI::toOne(o, r.slot) = t;
        if (r.inverse->toMany)
            d.joinToMany(t, r.destination, r.inverse, o);
    }
    ContextPrivate::makeLive(o);
    d.appendOrdered(o);
}

} // namespace

// The rows a worker read ahead for another context (ManagedObjectContext::readRowsAhead):
// each row's key and its columns as cells, texts and blobs in one block of bytes.
struct ManagedObjectContext::RowsAhead
{
    const EntityDescription* entity = nullptr;
    RowFilter filter;
    size_t columns = 0;
    std::vector<qint64> keys;
    std::vector<Cell> cells; // keys.size() * columns; a text's bytes are an offset into `bytes`
    std::string bytes;
    std::optional<CoordinatorPrivate::RowsOfFilter> filtered;
};

CoordinatorPrivate* ContextPrivate::storeForRead(const QString& what, StoreError* error)
{
    CoordinatorPrivate* c = store();
    if (!c || !c->db) {
        if (error) {
            error->code = StoreErrorCode::NoStore;
            error->message = QStringLiteral("The context has no store.");
        }
        return nullptr;
    }
    // Once cancelled, no read starts: a pass that goes on asking (a set per task, say)
    // would otherwise read up to a thousand rows again at each question.
    if (cancelled.load(std::memory_order_relaxed)) {
        readWasCancelled(what, error);
        return nullptr;
    }
    return c;
}

bool ContextPrivate::loadFromStore(const EntityDescription* e, StoreError* error)
{
    return loadRows(e, nullptr, error);
}

sqlite3_stmt* ContextPrivate::prepareRead(const EntityDescription* e, const RowFilter* rows, qint64 key,
                                          std::optional<CoordinatorPrivate::RowsOfFilter>* filtered,
                                          StoreError* error)
{
    CoordinatorPrivate* c = store();
    std::vector<QVariant> binds;
    StoreError failure;
    *filtered = rows && key <= 0 ? c->keySpanOf(e, *rows) : std::nullopt;
    const std::pair<qint64, qint64>* span = *filtered && (*filtered)->walk ? &*(*filtered)->walk : nullptr;
    const bool sortedKeys = *filtered && (*filtered)->sortedKeys;
    sqlite3_stmt* stmt = c->prepare(c->selectSql(e, rows, &binds, key, span, sortedKeys), &failure);
    if (!stmt) {
        readFailed(c, failure, error);
        state(e).readError = lastReadError;
        return nullptr;
    }
    for (size_t i = 0; i < binds.size(); ++i)
        CoordinatorPrivate::bind(stmt, int(i) + 1, binds[i]);
    return stmt;
}

void ContextPrivate::makeRoomForRead(const EntityDescription* e, qint64 coming, qint64 highestKey, bool whole)
{
    auto& st = state(e);
    // Room for `coming` more objects at once: the lists, and one block for the objects
    // (a large load's in huge pages) rather than block by block.
    const auto makeRoomFor = [&](qint64 more) {
        st.ordered.reserve(st.ordered.size() + size_t(more));
        owned.reserve(owned.size() + size_t(more));
        const size_t bytes = size_t(std::max<qint64>(0, more)) * ((e->objectSize() + e->valueBlockSize() + 7) / 8 * 8);
        if (bytes > 1024 * 1024)
            arena.reserve(bytes);
    };
    if (whole) {
        // The largest key bounds the number of rows (keys are allocated in sequence).
        const qint64 rows = std::min<qint64>(coming, 1 << 24);
        st.byPk.reserve(rows);
        makeRoomFor(rows - qint64(st.objects));
        // A large load files none of its objects in the entity's indexes one by one
        // (a bucket allocated for each, the table growing): the indexes go and are
        // built again from the objects, in one pass, when next asked (attributeIndex,
        // orderedIndex); a load that no look-up follows costs nothing more.
        if (rows - qint64(st.objects) >= kLoadThatDropsIndexes) {
            st.indexes.clear();
            st.orderedIndexes.clear();
            st.walkedForLookUps = 0;
        }
        return;
    }
    // A filtered read, its rows counted. Keys spread up to 64 times their number go into
    // the key table's vector, made to reach the highest at once (a pointer per key up to
    // it: 2.3 MiB for this year's 9,400 sets among 300,000), rather than into its hash
    // one by one (a hash and a bucket each: 3 ms of the launch for those sets).
    coming = std::min<qint64>(coming, 1 << 24);
    if (highestKey > 0 && highestKey <= kDenseKeysPerRow * coming)
        st.byPk.reserve(highestKey);
    else
        st.byPk.reserveMore(coming);
    makeRoomFor(coming);
}

void ContextPrivate::endRead(const EntityDescription* e, size_t firstLoaded)
{
    noteLoadsEverywhere(); // to-many sets of other objects gained members
    // Awakened once every row is in (an awakening object may read its relationships). The
    // list may grow meanwhile: only the objects of this load are called.
    auto& st = state(e);
    const size_t lastLoaded = st.ordered.size();
    for (size_t i = firstLoaded; i < lastLoaded; ++i)
        st.ordered[i]->awakeFromFetch();
}

bool ContextPrivate::loadRows(const EntityDescription* e, const RowFilter* rows, StoreError* error, qint64 key)
{
    CoordinatorPrivate* c = storeForRead(e->name(), error);
    if (!c)
        return false;
    QMutexLocker lock(&c->mutex);
    std::optional<CoordinatorPrivate::RowsOfFilter> filtered;
    sqlite3_stmt* stmt = prepareRead(e, rows, key, &filtered, error);
    if (!stmt)
        return false;
    auto& st = state(e);
    const size_t firstLoaded = st.ordered.size();
    if (sqlite3_stmt* count = rows || key > 0 ? nullptr :
            c->prepare(QStringLiteral("SELECT max(Z_PK) FROM \"%1\"").arg(e->tableName()), error)) {
        if (sqlite3_step(count) == SQLITE_ROW)
            makeRoomForRead(e, sqlite3_column_int64(count, 0), 0, true);
        sqlite3_reset(count);
    } else if (filtered && filtered->count >= CoordinatorPrivate::kSpanReadRows) {
        makeRoomForRead(e, filtered->count, filtered->highestKey, false);
    }
    const std::vector<AttributeType> kinds = columnKindsOf(e);
    std::vector<TextColumn> texts(e->attributes().size());
    std::vector<Cell> cells(kinds.size());
    const int rc = stepRows(stmt, cancelled, [&] {
        const qint64 pk = sqlite3_column_int64(stmt, 0);
        fillRow(*this, e, pk, [&](size_t col) -> const Cell& {
            return cells[col] = readCell(sqlite3_column_value(stmt, int(col) + 1), kinds[col]);
        }, texts);
    });
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE && cancelled.load())
        return readWasCancelled(e->name(), error); // stopped on request: nothing to report
    if (rc != SQLITE_DONE) {
        readFailed(c, c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read %1").arg(e->name())),
                   error);
        st.readError = lastReadError;
        return false;
    }
    st.readError.clear();
    if (c->afterReadHook)
        c->afterReadHook();
    lock.unlock();
    endRead(e, firstLoaded);
    return true;
}

std::shared_ptr<ManagedObjectContext::RowsAhead> ContextPrivate::readRowsAhead(const EntityDescription* e,
                                                                               const RowFilter& rows,
                                                                               StoreError* error)
{
    CoordinatorPrivate* c = parent ? nullptr : storeForRead(e->name(), error);
    if (!c)
        return nullptr;
    QMutexLocker lock(&c->mutex);
    auto ahead = std::make_shared<ManagedObjectContext::RowsAhead>();
    ahead->entity = e;
    ahead->filter = rows;
    sqlite3_stmt* stmt = prepareRead(e, &rows, 0, &ahead->filtered, error);
    if (!stmt)
        return nullptr;
    const std::vector<AttributeType> kinds = columnKindsOf(e);
    ahead->columns = kinds.size();
    if (ahead->filtered) {
        ahead->keys.reserve(size_t(ahead->filtered->count));
        ahead->cells.reserve(size_t(ahead->filtered->count) * kinds.size());
    }
    const int rc = stepRows(stmt, cancelled, [&] {
        ahead->keys.push_back(sqlite3_column_int64(stmt, 0));
        for (size_t col = 0; col < kinds.size(); ++col) {
            Cell cell = readCell(sqlite3_column_value(stmt, int(col) + 1), kinds[col]);
            if (cell.bytes) {
                // Kept as an offset (plus one: null stays null, as SQLite gives an empty
                // blob) until the rows are handed over, since the block may move.
                const size_t offset = ahead->bytes.size();
                ahead->bytes.append(cell.bytes, size_t(cell.size));
                cell.bytes = reinterpret_cast<const char*>(offset + 1);
            }
            ahead->cells.push_back(cell);
        }
    });
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE && cancelled.load()) {
        readWasCancelled(e->name(), error);
        return nullptr;
    }
    if (rc != SQLITE_DONE) {
        readFailed(c, c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read %1").arg(e->name())),
                   error);
        return nullptr;
    }
    if (c->afterReadHook)
        c->afterReadHook();
    for (Cell& cell : ahead->cells)
        if (cell.bytes)
            cell.bytes = ahead->bytes.data() + (reinterpret_cast<size_t>(cell.bytes) - 1);
    return ahead;
}

bool ContextPrivate::adoptRows(const ManagedObjectContext::RowsAhead& ahead)
{
    const EntityDescription* e = ahead.entity;
    processPendingChanges();
    auto& st = state(e);
    if (st.loaded || parent || rangeInMemory(e, ahead.filter))
        return true; // what the rows hold is in memory already
    const size_t firstLoaded = st.ordered.size();
    const qint64 count = qint64(ahead.keys.size());
    if (count >= CoordinatorPrivate::kSpanReadRows)
        makeRoomForRead(e, count, ahead.filtered ? ahead.filtered->highestKey : 0, false);
    std::vector<TextColumn> texts(e->attributes().size());
    for (size_t row = 0; row < ahead.keys.size(); ++row) {
        const Cell* cells = ahead.cells.data() + row * ahead.columns;
        fillRow(*this, e, ahead.keys[row], [cells](size_t col) -> const Cell& { return cells[col]; }, texts);
    }
    st.readError.clear();
    endRead(e, firstLoaded);
    noteRangeRead(e, ahead.filter);
    return true;
}

bool ContextPrivate::ensureJoinLoaded(const RelationshipDescription* r, StoreError* error)
{
    if (parent)
        return true;
    const RelationshipDescription* owner = CoordinatorPrivate::joinOwner(r);
    if (joinsLoaded.contains(owner))
        return true;
    if (cancelled.load(std::memory_order_relaxed))
        return readWasCancelled(QStringLiteral("links"), error);
    joinsLoaded.insert(owner);
    CoordinatorPrivate* c = store();
    if (!c || !c->db)
        return false;
    QMutexLocker lock(&c->mutex);
    StoreError failure;
    sqlite3_stmt* stmt = c->prepare(
        QStringLiteral("SELECT Z_SRC, Z_DST FROM \"%1\"").arg(CoordinatorPrivate::joinTable(owner)), &failure);
    if (!stmt) {
        joinsLoaded.remove(owner);
        return readFailed(c, failure, error);
    }
    const auto added = linksAddedUnread.constFind(owner);
    const QSet<std::pair<const ManagedObject*, const ManagedObject*>>* inMemory =
        added == linksAddedUnread.constEnd() ? nullptr : &added.value();
    const int rc = stepRows(stmt, cancelled, [&] {
        ManagedObject* s = faultFor(owner->entity, sqlite3_column_int64(stmt, 0));
        ManagedObject* t = faultFor(owner->destination, sqlite3_column_int64(stmt, 1));
        if (inMemory && inMemory->contains(std::pair<const ManagedObject*, const ManagedObject*>(s, t)))
            return; // made in memory, then saved
        // A set read alone (readLinksOf) holds its links already.
        if (toManyRead.isEmpty() || !toManyRead.contains(std::pair<const ManagedObject*, const RelationshipDescription*>(s, owner)))
            joinToMany(s, owner->entity, owner, t);
        if (toManyRead.isEmpty() ||
            !toManyRead.contains(std::pair<const ManagedObject*, const RelationshipDescription*>(t, owner->inverse)))
            joinToMany(t, owner->destination, owner->inverse, s);
    });
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE)
        linksAddedUnread.remove(owner);
    noteLoadsEverywhere();
    if (rc != SQLITE_DONE)
        joinsLoaded.remove(owner);
    if (rc != SQLITE_DONE && cancelled.load())
        return readWasCancelled(QStringLiteral("links"), error); // stopped on request, like an entity's read
    return linkReadEnded(c, rc, error);
}

bool ContextPrivate::readLinksOf(ManagedObject* o, const RelationshipDescription* r, StoreError* error)
{
    const RelationshipDescription* owner = CoordinatorPrivate::joinOwner(r);
    CoordinatorPrivate* c = store();
    if (!c || !c->db)
        return false;
    QMutexLocker lock(&c->mutex);
    StoreError failure;
    // The table and its columns come from the model; the key is bound. Both columns are
    // indexed (the key's first column and the destination's index).
    const bool bySource = owner == r;
    sqlite3_stmt* stmt = c->prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 = ?")
                                        .arg(bySource ? QStringLiteral("Z_DST") : QStringLiteral("Z_SRC"),
                                             CoordinatorPrivate::joinTable(owner),
                                             bySource ? QStringLiteral("Z_SRC") : QStringLiteral("Z_DST")),
                                    &failure);
    if (!stmt)
        return readFailed(c, failure, error);
    sqlite3_bind_int64(stmt, 1, o->m_pk);
    const auto added = linksAddedUnread.constFind(owner);
    const QSet<std::pair<const ManagedObject*, const ManagedObject*>>* inMemory =
        added == linksAddedUnread.constEnd() ? nullptr : &added.value();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ManagedObject* x = faultFor(r->destination, sqlite3_column_int64(stmt, 0));
        ++linksReadAlone;
        if (inMemory && inMemory->contains(bySource ? std::pair<const ManagedObject*, const ManagedObject*>(o, x)
                                                    : std::pair<const ManagedObject*, const ManagedObject*>(x, o)))
            continue; // made in memory, then saved
        // Only o's set: x's own set is read when somebody asks for it (its link to o comes
        // with it then).
        joinToMany(o, r->entity, r, x);
    }
    sqlite3_reset(stmt);
    noteLoadsEverywhere();
    return linkReadEnded(c, rc, error);
}

bool ContextPrivate::readWasCancelled(const QString& what, StoreError* error)
{
    StoreError stopped;
    stopped.code = StoreErrorCode::ReadFailed;
    stopped.message = QStringLiteral("The read of %1 was cancelled").arg(what);
    lastReadError = stopped;
    if (error)
        *error = stopped;
    return false;
}

bool ContextPrivate::readFailed(CoordinatorPrivate* c, StoreError failure, StoreError* error)
{
    c->reportReadError(failure);
    lastReadError = failure;
    if (error)
        *error = failure;
    return false;
}

bool ContextPrivate::linkReadEnded(CoordinatorPrivate* c, int rc, StoreError* error)
{
    if (rc != SQLITE_DONE)
        return readFailed(c, c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read links")), error);
    if (c->afterReadHook)
        c->afterReadHook();
    return true;
}

void ContextPrivate::ensureToManyComplete(const RelationshipDescription* r)
{
    if (parent)
        return; // copied whole from the parent with the object
    if (r->isManyToMany())
        ensureJoinLoaded(r);
    else
        ensureLoaded(r->destination);
}

bool ContextPrivate::changesUnread(const ManagedObject* o, const RelationshipDescription* r, const ManagedObject* x)
{
    if (parent || !o || o->m_context != this || !o->m_hasRow)
        return false;
    if (r->isManyToMany())
        return x && !x->m_hasRow && x->m_pk <= 0 && !joinsLoaded.contains(CoordinatorPrivate::joinOwner(r)) &&
               !toManyRead.contains(std::pair<const ManagedObject*, const RelationshipDescription*>(o, r));
    if (!r->inverse || r->inverse->toMany || state(r->destination).loaded)
        return false;
    return !toManyRead.contains(std::pair<const ManagedObject*, const RelationshipDescription*>(o, r));
}

void ContextPrivate::noteLinkAddedUnread(const ManagedObject* o, const RelationshipDescription* r,
                                         const ManagedObject* x)
{
    const RelationshipDescription* owner = CoordinatorPrivate::joinOwner(r);
    if (parent || joinsLoaded.contains(owner))
        return;
    linksAddedUnread[owner].insert(owner == r ? std::pair(o, x) : std::pair(x, o));
}

void ContextPrivate::joinToMany(ManagedObject* t, const EntityDescription* e, const RelationshipDescription* r,
                                ManagedObject* x)
{
    ToManySet& m = OI::toMany(t, e, r->slot);
    if (!unreadChanged.isEmpty()) {
        const auto it = unreadChanged.find(std::pair<const ManagedObject*, const RelationshipDescription*>(t, r));
        if (it != unreadChanged.end()) {
            // Before the members the changes added; the change records count it as an old
            // member (it was one: the store held it before the changes).
            m.insertAt(x, it.value()++);
            OI::forLiveRecords(t, r->number, [](QVariant& v) { ++static_cast<ToManyRecord*>(v.data())->kept; });
            return;
        }
    }
    m.append(x);
}

void ContextPrivate::completeUnreadChanged(const ManagedObject* o)
{
    if (unreadChanged.isEmpty())
        return;
    for (const auto& r : o->m_entity->relationships())
        if (r.toMany && unreadChanged.contains(std::pair<const ManagedObject*, const RelationshipDescription*>(o, &r)))
            ensureToManyComplete(o, &r);
}

void ContextPrivate::ensureToManyComplete(const ManagedObject* o, const RelationshipDescription* r)
{
    if (parent)
        return;
    if (!unreadChanged.isEmpty()) {
        const std::pair<const ManagedObject*, const RelationshipDescription*> key(o, r);
        if (unreadChanged.contains(key)) {
            ensureToManyCompleteNow(o, r);
            if (toManyRead.contains(key) ||
                (r->isManyToMany() ? joinsLoaded.contains(CoordinatorPrivate::joinOwner(r))
                                   : state(r->destination).loaded))
                unreadChanged.remove(key);
            return;
        }
    }
    ensureToManyCompleteNow(o, r);
}

void ContextPrivate::ensureToManyCompleteNow(const ManagedObject* o, const RelationshipDescription* r)
{
    // A temporary key is in no row of the store, nor in a link: the set holds what memory holds.
    if (o && o->m_context == this && !o->m_hasRow && o->m_pk <= 0)
        return;
    const RelationshipDescription* inverse = r->inverse;
    if (r->isManyToMany() && o && o->m_context == this && o->m_hasRow && !parent &&
        !joinsLoaded.contains(CoordinatorPrivate::joinOwner(r))) {
        const std::pair<const ManagedObject*, const RelationshipDescription*> key(o, r);
        if (toManyRead.contains(key))
            return;
        int& reads = toManyReads[r];
        if (reads < kToManyReadsBeforeWhole) {
            ++reads;
            if (readLinksOf(const_cast<ManagedObject*>(o), r, nullptr))
                toManyRead.insert(key);
            return;
        }
    }
    if (r->isManyToMany() || !inverse || inverse->toMany || state(r->destination).loaded || !o ||
        o->m_context != this) {
        ensureToManyComplete(r);
        return;
    }
    // A temporary key is in no row of the store: the set holds what memory holds.
    if (!o->m_hasRow && o->m_pk <= 0)
        return;
    if (!o->m_hasRow) {
        ensureToManyComplete(r);
        return;
    }
    const std::pair<const ManagedObject*, const RelationshipDescription*> key(o, r);
    if (toManyRead.contains(key))
        return;
    int& reads = toManyReads[r];
    if (reads >= kToManyReadsBeforeWhole) {
        ensureToManyComplete(r);
        return;
    }
    ++reads;
    // Rows already in memory are skipped (their place in sets was taken when they were
    // read or changed); every row read now joins o's set through its to-one.
    RowFilter rows;
    rows.where(inverse->name, RowFilter::Equal, o->m_pk);
    if (loadRows(r->destination, &rows, nullptr))
        toManyRead.insert(key);
}

// --- fetching ----------------------------------------------------------------------------

ObjectList ContextPrivate::fetch(const FetchRequest& request, StoreError* error, const RowFilter* rows, bool list)
{
    const EntityDescription* e = model->entity(request.entityName());
    if (!e) {
        qWarning() << "ManagedObjectContext: fetch of unknown entity" << request.entityName();
        return {};
    }
    processPendingChanges();
    // A usable filter on an unread entity of a store context reads only its rows; every
    // other case reads the entity whole (a child copies its parent's objects whole).
    const bool partial = rows && !rows->isEmpty() && !state(e).loaded && !parent && rows->isUsableFor(e);
    // A range a partial read already brought in whole is read from memory: the rows of the
    // store are those in memory (changes in memory count as in memory).
    const bool inMemory = partial && rangeInMemory(e, *rows);
    if (!inMemory && (partial ? !loadRows(e, rows, error) : !ensureLoaded(e, error)))
        return {};
    if (partial && !inMemory)
        noteRangeRead(e, *rows);
    if (parent && state(e).readError) {
        // The parent could not read the entity: what the child has of it is not all.
        if (error)
            *error = state(e).readError;
        return {};
    }
    if (!list)
        return {};
    if (rows && !rows->isEmpty())
        return fetchInMemory(e, request, rows);
    return fetchInMemory(e, request);
}

void ContextPrivate::noteRangeRead(const EntityDescription* e, const RowFilter& rows)
{
    if (const std::optional<EntityState::RangeRead> range = rangeOf(e, rows))
        state(e).rangesRead.push_back(*range);
}

bool ContextPrivate::rangeInMemory(const EntityDescription* e, const RowFilter& rows)
{
    const std::optional<EntityState::RangeRead> range = rangeOf(e, rows);
    if (!range)
        return false;
    const auto& read = state(e).rangesRead;
    return std::any_of(read.cbegin(), read.cend(), [&](const EntityState::RangeRead& r) {
        return r.slot == range->slot && r.low <= range->low && range->high <= r.high;
    });
}

std::optional<ContextPrivate::EntityState::RangeRead> ContextPrivate::rangeOf(const EntityDescription* e,
                                                                              const RowFilter& rows)
{
    const AttributeDescription* a = nullptr;
    std::optional<qint64> low;
    std::optional<qint64> high;
    for (const RowFilter::Condition& c : rows.conditions()) {
        const AttributeDescription* ca = e->attribute(c.attribute);
        const bool integer = ca && (ca->type == AttributeType::Int16 || ca->type == AttributeType::Int32 ||
                                    ca->type == AttributeType::Int64);
        bool ok = false;
        const qint64 v = c.value.toLongLong(&ok);
        if (!integer || (a && ca != a) || !ok || c.value.metaType().id() == QMetaType::Double)
            return std::nullopt;
        a = ca;
        switch (c.op) {
        case RowFilter::Equal:
            low = low ? std::max(*low, v) : v;
            high = high ? std::min(*high, v) : v;
            break;
        case RowFilter::GreaterOrEqual: low = low ? std::max(*low, v) : v; break;
        case RowFilter::LessOrEqual: high = high ? std::min(*high, v) : v; break;
        default: return std::nullopt;
        }
    }
    if (a && low && high && *low <= *high)
        return EntityState::RangeRead{a->slot, *low, *high};
    return std::nullopt;
}

og::AttributeIndex& ContextPrivate::attributeIndex(const EntityDescription* e, const AttributeDescription* a)
{
    auto& st = state(e);
    if (const auto found = st.indexes.find(a->slot); found != st.indexes.end())
        return found.value();
    og::AttributeIndex& index = st.indexes[a->slot];
    // Sized for a key per object (the usual case: the table does not grow step by step),
    // and made to fit afterwards when far fewer keys came (a flag, a day).
    const qsizetype objects = qsizetype(st.ordered.size());
    index.reserve(objects);
    og::IndexKey k;
    for (ManagedObject* o : st.ordered)
        if (OI::indexKey(o, a, &k))
            index[k].push_back(o);
    if (index.size() < objects / 4)
        index.squeeze();
    return index;
}

size_t ContextPrivate::equalityCandidates(const EntityDescription* e, const AttributeDescription* a,
                                          const og::IndexKey& k, std::vector<ManagedObject*>* out)
{
    // An entity of many objects without the attribute's index (a large load dropped it, or
    // nobody asked yet) answers its first look-ups by walking its objects and comparing
    // keys, in arrival order: 8 to 10 ms for 300,000 timings, where filing them all in the
    // index costs 5 to 30 times that (a key and a bucket each, the table's blocks), and
    // often only a few look-ups follow (the running timings at a quit). Once the walks have
    // cost about what the index would, it is built, and kept by the setters from then on.
    constexpr quint64 kWalksBeforeIndex = 8;
    auto& st = state(e);
    out->clear();
    const quint64 objects = st.ordered.size();
    if (!st.indexes.contains(a->slot) && objects >= quint64(kLoadThatDropsIndexes) &&
        st.walkedForLookUps < kWalksBeforeIndex * objects) {
        st.walkedForLookUps += objects;
        og::IndexKey ok;
        for (ManagedObject* o : st.ordered)
            if (OI::indexKey(o, a, &ok) && ok == k)
                out->push_back(o);
        return size_t(objects);
    }
    const og::AttributeIndex& index = attributeIndex(e, a);
    const auto it = index.constFind(k);
    if (it == index.constEnd())
        return 0;
    out->assign(it.value().begin(), it.value().end());
    std::sort(out->begin(), out->end(), [](auto* x, auto* y) { return x->m_seq < y->m_seq; });
    return out->size();
}

void ContextPrivate::orderedIndexAdd(og::OrderedIndex& index, ManagedObject* o, const AttributeDescription* a)
{
    if (!OI::hasValue(o, a))
        return;
    const double v = OI::slot<double>(o, a);
    if (std::isnan(v))
        index.unordered.push_back(o);
    else
        index.entries.insert({v, o->m_seq, o});
}

void ContextPrivate::orderedIndexRemove(og::OrderedIndex& index, ManagedObject* o, const AttributeDescription* a)
{
    if (!OI::hasValue(o, a))
        return;
    const double v = OI::slot<double>(o, a);
    if (std::isnan(v))
        index.unordered.erase(std::remove(index.unordered.begin(), index.unordered.end(), o), index.unordered.end());
    else
        index.entries.erase({v, o->m_seq, o});
}

og::OrderedIndex& ContextPrivate::orderedIndex(const EntityDescription* e, const AttributeDescription* a)
{
    auto& st = state(e);
    auto it = st.orderedIndexes.find(a->slot);
    if (it != st.orderedIndexes.end())
        return it->second;
    og::OrderedIndex& index = st.orderedIndexes[a->slot];
    // Sorted once, then filed in order: each insertion lands at the end.
    std::vector<og::OrderedIndex::Entry> entries;
    entries.reserve(st.ordered.size());
    for (ManagedObject* o : st.ordered) {
        if (!OI::hasValue(o, a))
            continue;
        const double v = OI::slot<double>(o, a);
        if (std::isnan(v))
            index.unordered.push_back(o);
        else
            entries.push_back({v, o->m_seq, o});
    }
    std::sort(entries.begin(), entries.end(), og::OrderedIndex::Before());
    for (const auto& entry : entries)
        index.entries.insert(index.entries.end(), entry);
    return index;
}

namespace {

// A row condition comparing an integer attribute with an integer, evaluated on the
// attribute's slot: what the predicate `key op value` gives, without its key look-up and
// values (a null attribute satisfies no comparison).
struct IntegerCondition
{
    const AttributeDescription* attribute = nullptr;
    RowFilter::Op op = RowFilter::Equal;
    qint64 value = 0;

    static std::optional<IntegerCondition> of(const EntityDescription* e, const RowFilter::Condition& c)
    {
        const AttributeDescription* a = e->attribute(c.attribute);
        const int type = c.value.metaType().id();
        if (!a || (a->type != AttributeType::Int16 && a->type != AttributeType::Int32 &&
                   a->type != AttributeType::Int64) ||
            (type != QMetaType::Int && type != QMetaType::LongLong) || c.op == RowFilter::IsNull ||
            c.op == RowFilter::IsNotNull)
            return std::nullopt;
        return IntegerCondition{a, c.op, c.value.toLongLong()};
    }

    bool holdsFor(const ManagedObject* o) const
    {
        if (!OI::hasValue(o, attribute))
            return false;
        const qint64 stored = OI::slot<qint64>(o, attribute);
        const qint64 v = attribute->type == AttributeType::Int64 ? stored : qint64(int(stored));
        switch (op) {
        case RowFilter::Equal: return v == value;
        case RowFilter::Less: return v < value;
        case RowFilter::LessOrEqual: return v <= value;
        case RowFilter::Greater: return v > value;
        case RowFilter::GreaterOrEqual: return v >= value;
        default: return false;
        }
    }
};

// Objects put in their arrival order: their numbers read once, side by side, rather than
// through the objects at every comparison (a day range of tens of thousands of sets lies
// all over memory).
void sortInArrivalOrder(std::vector<ManagedObject*>& objects)
{
    std::vector<std::pair<quint32, ManagedObject*>> numbered;
    numbered.reserve(objects.size());
    for (ManagedObject* o : objects)
        numbered.emplace_back(OI::arrival(o), o);
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < numbered.size(); ++i)
        objects[i] = numbered[i].second;
}

} // namespace

bool ContextPrivate::orderedRangeCandidates(const EntityDescription* e, const AttributeDescription* a,
                                            const RowFilter& rows, std::vector<ManagedObject*>* out)
{
    // Bounds taken inclusive: an open bound lets its equal values through, and the fetch's
    // own evaluation of the filter leaves them out.
    std::optional<double> low;
    std::optional<double> high;
    for (const RowFilter::Condition& c : rows.conditions()) {
        if (c.attribute != a->name)
            continue;
        const bool lowerBound = c.op == RowFilter::Equal || c.op == RowFilter::Greater ||
                                c.op == RowFilter::GreaterOrEqual;
        const bool upperBound = c.op == RowFilter::Equal || c.op == RowFilter::Less ||
                                c.op == RowFilter::LessOrEqual;
        if (!lowerBound && !upperBound)
            continue;
        bool ok = false;
        const QVariant value = og::coerce(c.value, a->type, &ok);
        if (!ok || !value.isValid())
            continue;
        const double v =
            a->type == AttributeType::Date ? value.value<Date>().timeIntervalSinceReferenceDate() : value.toDouble();
        if (std::isnan(v))
            return false;
        if (lowerBound)
            low = low ? std::max(*low, v) : v;
        if (upperBound)
            high = high ? std::min(*high, v) : v;
    }
    if (!low && !high)
        return false;
    auto& st = state(e);
    const og::OrderedIndex& index = orderedIndex(e, a);
    out->clear();
    out->insert(out->end(), index.unordered.begin(), index.unordered.end());
    if (!(low && high && *high < *low)) {
        const auto first = low ? index.entries.lower_bound({*low, 0, nullptr}) : index.entries.begin();
        const auto last = high ? index.entries.upper_bound({*high, std::numeric_limits<quint32>::max(), nullptr})
                               : index.entries.end();
        // Past a quarter of the objects, walking them all costs less than the look-up and
        // the sort into their order.
        const size_t most = st.ordered.size() / 4 + 16;
        for (auto it = first; it != last; ++it) {
            if (out->size() >= most)
                return false;
            out->push_back(it->object);
        }
    }
    sortInArrivalOrder(*out);
    return true;
}

bool ContextPrivate::rangeCandidates(const EntityDescription* e, const RowFilter& rows,
                                     std::vector<ManagedObject*>* out)
{
    // Past this many values the range is read by walking the entity: a look-up per value
    // would cost more than the walk.
    constexpr qint64 kMostValues = 4096;
    for (const RowFilter::Condition& bound : rows.conditions()) {
        const AttributeDescription* a = e->attribute(bound.attribute);
        const bool firstOnIt = &bound == &*std::find_if(rows.conditions().begin(), rows.conditions().end(),
                                                         [&](const auto& c) { return c.attribute == bound.attribute; });
        if (a && a->indexed && (a->type == AttributeType::Date || a->type == AttributeType::Double) && firstOnIt &&
            orderedRangeCandidates(e, a, rows, out))
            return true;
        const bool integer = a && a->indexed &&
                             (a->type == AttributeType::Int16 || a->type == AttributeType::Int32 ||
                              a->type == AttributeType::Int64);
        if (!integer)
            continue;
        std::optional<qint64> low;
        std::optional<qint64> high;
        for (const RowFilter::Condition& c : rows.conditions()) {
            if (c.attribute != bound.attribute)
                continue;
            bool ok = false;
            const qint64 v = c.value.toLongLong(&ok);
            if (!ok || c.value.metaType().id() == QMetaType::Double)
                continue;
            const auto raise = [&low](qint64 x) { low = low ? std::max(*low, x) : x; };
            const auto lower = [&high](qint64 x) { high = high ? std::min(*high, x) : x; };
            switch (c.op) {
            case RowFilter::Equal:
                raise(v);
                lower(v);
                break;
            case RowFilter::Greater:
                if (v < std::numeric_limits<qint64>::max())
                    raise(v + 1);
                break;
            case RowFilter::GreaterOrEqual:
                raise(v);
                break;
            case RowFilter::Less:
                if (v > std::numeric_limits<qint64>::min())
                    lower(v - 1);
                break;
            case RowFilter::LessOrEqual:
                lower(v);
                break;
            default:
                break;
            }
        }
        if (!low || !high)
            continue;
        out->clear();
        if (*high < *low)
            return true;
        if (quint64(*high) - quint64(*low) >= quint64(kMostValues))
            continue;
        const auto& index = attributeIndex(e, a);
        og::IndexKey k;
        k.kind = 1;
        for (qint64 v = *low;; ++v) {
            k.i = v;
            const auto it = index.constFind(k);
            if (it != index.constEnd())
                out->insert(out->end(), it.value().begin(), it.value().end());
            if (v == *high)
                break;
        }
        std::sort(out->begin(), out->end(), [](auto* x, auto* y) { return x->m_seq < y->m_seq; });
        return true;
    }
    return false;
}

ObjectList ContextPrivate::fetchInMemory(const EntityDescription* e, const FetchRequest& asked,
                                         const RowFilter* rows, const std::vector<ManagedObject*>* given)
{
    // The rows' conditions on integer attributes are evaluated on the slots; the others join
    // the request's predicate. The candidates are chosen with every condition, as one predicate.
    FetchRequest limited = asked;
    std::vector<IntegerCondition> integers;
    Predicate rest = asked.predicate();
    if (rows && !rows->isEmpty()) {
        limited.setPredicate(rest.isEmpty() ? rows->predicate() : rows->predicate() && rest);
        RowFilter others;
        for (const RowFilter::Condition& c : rows->conditions()) {
            if (const std::optional<IntegerCondition> integer = IntegerCondition::of(e, c))
                integers.push_back(*integer);
            else
                others.where(c.attribute, c.op, c.value);
        }
        if (!others.isEmpty())
            rest = rest.isEmpty() ? others.predicate() : others.predicate() && rest;
    }
    const FetchRequest& request = limited;
    auto& st = state(e);
    const std::vector<ManagedObject*>* candidates = given ? given : &st.ordered;
    std::vector<ManagedObject*> bucket;
    QString key;
    QVariant value;
    if (!given && og::indexableEquality(request.predicate(), &key, &value)) {
        const AttributeDescription* a = e->attribute(key);
        og::IndexKey k;
        if (a && a->indexed && og::indexKeyFor(value, a->type, &k)) {
            // A walk over every object counts as examining them all (the candidates are
            // counted below).
            const size_t walked = equalityCandidates(e, a, k, &bucket);
            st.examined += walked - bucket.size();
            candidates = &bucket;
        }
    }
    if (candidates == &st.ordered && rows && rangeCandidates(e, *rows, &bucket))
        candidates = &bucket;
    st.examined += candidates->size();
    ObjectList result;
    bool sorted = !request.sortDescriptors().isEmpty();
    qsizetype limit = request.fetchLimit();
    for (ManagedObject* o : *candidates) {
        if (o->m_state != ManagedObject::State::Live)
            continue;
        if (!std::all_of(integers.begin(), integers.end(), [o](const IntegerCondition& c) { return c.holdsFor(o); }))
            continue;
        if (!rest.isEmpty() && !rest.evaluate(o))
            continue;
        result.append(o);
        if (!sorted && limit > 0 && result.size() >= limit)
            break;
    }
    if (sorted) {
        const auto& sort = request.sortDescriptors();
        std::vector<QStringList> paths;
        for (const auto& s : sort)
            paths.push_back(s.keyPath.split(u'.'));
        std::vector<std::pair<ManagedObject*, std::vector<QVariant>>> keyed;
        keyed.reserve(size_t(result.size()));
        for (auto* o : result) {
            std::vector<QVariant> keys;
            for (const auto& path : paths)
                keys.push_back(og::evaluateKeyPath(o, path));
            keyed.emplace_back(o, std::move(keys));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
            for (size_t i = 0; i < paths.size(); ++i) {
                bool comparable = false;
                int c = og::compareValues(x.second[i], y.second[i], &comparable);
                if (c != 0)
                    return sort[qsizetype(i)].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        result.clear();
        for (auto& [o, k] : keyed) {
            result.append(o);
            if (limit > 0 && result.size() >= limit)
                break;
        }
    }
    return result;
}

ManagedObject* ManagedObjectContext::existingObjectWithID(const ManagedObjectID& id)
{
    if (id.isNull() || !d->model || id.entity() != d->model->entity(id.entity()->name()))
        return nullptr;
    ManagedObject* o = nullptr;
    if (id.isTemporaryID()) {
        o = d->byTempId.value(id.primaryKey(), nullptr);
        if (!o && d->parent) {
            d->ensureLoaded(id.entity());
            o = d->byTempId.value(id.primaryKey(), nullptr);
        }
    } else {
        if (!d->ensureLoaded(id.entity()))
            return nullptr;
        o = d->state(id.entity()).byPk.value(id.primaryKey(), nullptr);
    }
    if (!o)
        return nullptr;
    d->fire(o);
    return o->m_state == ManagedObject::State::Live ? o : nullptr;
}

ManagedObject* ManagedObjectContext::objectWithURI(const QString& uri)
{
    if (!d->coordinator)
        return nullptr;
    return existingObjectWithID(d->coordinator->managedObjectIDForURIRepresentation(uri));
}

StoreError ManagedObjectContext::lastReadError() const
{
    return d->lastReadError;
}

StoreError ManagedObjectContext::lastReadError(const QString& entityName) const
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    if (!e)
        return {};
    return d->state(e).readError;
}

ObjectList ManagedObjectContext::executeFetchRequest(const FetchRequest& request, StoreError* error)
{
    return d->fetch(request, error);
}

quint64 ManagedObjectContext::objectsExaminedByFetches(const QString& entityName) const
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    return e ? d->state(e).examined : 0;
}

quint64 ManagedObjectContext::changeCount(const QString& entityName) const
{
    return changeCount(d->model ? d->model->entity(entityName) : nullptr);
}

namespace {

// What a column of readStoreRows holds: an attribute's type, or a to-one's key.
constexpr int kToOneKey = -1;

sqlite3_stmt* statementOf(void* statement)
{
    return static_cast<sqlite3_stmt*>(statement);
}

} // namespace

bool ManagedObjectContext::StoreRow::hasValue(int column) const
{
    return sqlite3_column_type(statementOf(m_statement), column) != SQLITE_NULL;
}

qint64 ManagedObjectContext::StoreRow::integer(int column) const
{
    const qint64 value = sqlite3_column_int64(statementOf(m_statement), column);
    switch (m_kinds->at(size_t(column))) {
    case int(AttributeType::Int16):
        return qint16(value);
    case int(AttributeType::Int32):
        return qint32(value);
    case int(AttributeType::Bool):
        return value != 0 ? 1 : 0;
    default:
        return value;
    }
}

double ManagedObjectContext::StoreRow::real(int column) const
{
    return sqlite3_column_double(statementOf(m_statement), column);
}

QString ManagedObjectContext::StoreRow::text(int column) const
{
    sqlite3_stmt* statement = statementOf(m_statement);
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return QString();
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QByteArrayView ManagedObjectContext::StoreRow::utf8(int column) const
{
    sqlite3_stmt* statement = statementOf(m_statement);
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(statement, column)) : QByteArrayView();
}

qint64 ManagedObjectContext::StoreRow::key() const
{
    return sqlite3_column_int64(statementOf(m_statement), int(m_kinds->size()));
}

namespace {

// The kinds of `columns` of `e` (an attribute's type, or kToOneKey); fewer than the columns
// when one is neither an attribute nor a to-one.
std::vector<int> columnKinds(const EntityDescription* e, const QStringList& columns)
{
    std::vector<int> kinds;
    for (const QString& column : columns) {
        if (!e)
            break;
        if (const AttributeDescription* a = e->attribute(column)) {
            kinds.push_back(int(a->type));
        } else if (const RelationshipDescription* toOne = e->relationship(column); toOne && !toOne->toMany) {
            kinds.push_back(kToOneKey);
        } else {
            break;
        }
    }
    return kinds;
}

} // namespace

bool ContextPrivate::stepStoreRows(const QString& entityName, const QString& sql, qint64 boundKey,
                                   const std::function<void(sqlite3_stmt*)>& row, StoreError* error)
{
    CoordinatorPrivate* c = storeForRead(entityName, error);
    if (!c)
        return false;
    QMutexLocker lock(&c->mutex);
    StoreError failure;
    sqlite3_stmt* stmt = c->prepare(sql, &failure);
    int rc = SQLITE_ERROR;
    if (stmt) {
        if (boundKey != 0)
            sqlite3_bind_int64(stmt, 1, boundKey);
        rc = stepRows(stmt, cancelled, [&] { row(stmt); });
        if (rc != SQLITE_DONE && !cancelled.load())
            failure = c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read %1").arg(entityName));
        sqlite3_reset(stmt);
    }
    if (rc != SQLITE_DONE && cancelled.load())
        return readWasCancelled(entityName, error);
    if (rc != SQLITE_DONE)
        return readFailed(c, failure, error);
    if (c->afterReadHook)
        c->afterReadHook();
    return true;
}

bool ManagedObjectContext::readStoreRows(const QString& entityName, const QStringList& columns,
                                         const QString& relationship, const ManagedObject* owner,
                                         const std::function<void(const StoreRow&)>& row, StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    const RelationshipDescription* r = e ? e->relationship(relationship) : nullptr;
    const std::vector<int> kinds = columnKinds(e, columns);
    if (!r || r->toMany || d->parent || kinds.size() != size_t(columns.size()) || columns.isEmpty()) {
        qWarning() << "ManagedObjectContext: no store rows of" << entityName << columns << "by" << relationship;
        return false;
    }
    const ManagedObjectID id = owner ? owner->objectID() : ManagedObjectID();
    if (id.isNull() || id.isTemporaryID() || id.entity() != r->destination)
        return true;
    return d->stepStoreRows(e->name(), CoordinatorPrivate::ownedRowsSql(e, columns, r), id.primaryKey(),
                            [&](sqlite3_stmt* stmt) { row(StoreRow(stmt, &kinds)); }, error);
}

bool ManagedObjectContext::readAllStoreRows(const QString& entityName, const QStringList& columns,
                                            const std::function<void(const StoreRow&)>& row, StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    const std::vector<int> kinds = columnKinds(e, columns);
    if (!e || d->parent || kinds.size() != size_t(columns.size()) || columns.isEmpty()) {
        qWarning() << "ManagedObjectContext: no store rows of" << entityName << columns;
        return false;
    }
    return d->stepStoreRows(e->name(), CoordinatorPrivate::ownedRowsSql(e, columns, nullptr), 0,
                            [&](sqlite3_stmt* stmt) { row(StoreRow(stmt, &kinds)); }, error);
}

bool ManagedObjectContext::readStoreLinks(const QString& entityName, const QString& relationship,
                                          const std::function<void(qint64 key, qint64 memberKey)>& link,
                                          StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    const RelationshipDescription* r = e ? e->relationship(relationship) : nullptr;
    if (!r || !r->isManyToMany() || d->parent) {
        qWarning() << "ManagedObjectContext: no store links of" << entityName << "by" << relationship;
        return false;
    }
    // The table and its columns come from the model. Read in the order of the object's key:
    // the table's own order when the relationship owns it, its destination's index otherwise.
    const RelationshipDescription* owner = CoordinatorPrivate::joinOwner(r);
    const bool bySource = owner == r;
    const QString sql = bySource ? QStringLiteral("SELECT Z_SRC, Z_DST FROM \"%1\" ORDER BY Z_SRC, Z_DST")
                                 : QStringLiteral("SELECT Z_DST, Z_SRC FROM \"%1\" ORDER BY Z_DST, Z_SRC");
    return d->stepStoreRows(QStringLiteral("links"), sql.arg(CoordinatorPrivate::joinTable(owner)), 0,
                            [&](sqlite3_stmt* stmt) {
                                link(sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1));
                            },
                            error);
}

bool ManagedObjectContext::rowsInMemory(const QString& entityName, const QString& attribute, qint64 first,
                                        qint64 last) const
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    const AttributeDescription* a = e ? e->attribute(attribute) : nullptr;
    if (!a || d->parent)
        return false;
    const auto& st = d->state(e);
    if (st.loaded)
        return true;
    // Ranges read one after another are not joined: the launch reads one.
    return std::any_of(st.rangesRead.cbegin(), st.rangesRead.cend(), [&](const auto& r) {
        return r.slot == a->slot && r.low <= first && last <= r.high;
    });
}

bool ManagedObjectContext::entityInMemory(const QString& entityName) const
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    return e && !d->parent && d->state(e).loaded;
}

std::optional<qint64> ManagedObjectContext::storeKeysHandedOut(const QString& entityName, StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    CoordinatorPrivate* c = d->parent ? nullptr : d->store();
    if (!e || !c || !c->db)
        return std::nullopt;
    QMutexLocker lock(&c->mutex);
    StoreError failure;
    sqlite3_stmt* stmt = c->prepare(QStringLiteral("SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENTITY = ?"), &failure);
    int rc = SQLITE_ERROR;
    qint64 keys = 0;
    if (stmt) {
        CoordinatorPrivate::bind(stmt, 1, e->name());
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            keys = sqlite3_column_int64(stmt, 0);
        else if (rc != SQLITE_DONE)
            failure = c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read %1").arg(e->name()));
        sqlite3_reset(stmt);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        d->readFailed(c, failure, error);
        return std::nullopt;
    }
    return keys;
}

quint64 ManagedObjectContext::changeCount(const EntityDescription* e) const
{
    if (!e || e->index() < 0 || size_t(e->index()) >= d->entities.size())
        return 0;
    return d->state(e).changes;
}

std::optional<std::span<ManagedObject* const>>
ManagedObjectContext::objectsChangedSince(const EntityDescription* e, quint64 since, qsizetype limit,
                                          Loads loads) const
{
    if (!e || e->index() < 0 || size_t(e->index()) >= d->entities.size())
        return std::nullopt;
    const ContextPrivate::EntityState& st = d->state(e);
    if (since < st.logBase || since > st.changes || st.changes - since > quint64(std::max<qsizetype>(limit, 0)))
        return std::nullopt;
    const size_t n = size_t(st.changes - since);
    const std::span<ManagedObject* const> changed(st.log.data() + (st.log.size() - n), n);
    if (loads == Loads::Unnamed && std::find(changed.begin(), changed.end(), nullptr) != changed.end())
        return std::nullopt;
    return changed;
}

ObjectList ManagedObjectContext::fetchRows(const FetchRequest& request, const RowFilter& rows, StoreError* error)
{
    return d->fetch(request, error, &rows);
}

bool ManagedObjectContext::readRows(const QString& entity, const RowFilter& rows, StoreError* error)
{
    StoreError failure;
    d->fetch(FetchRequest(entity), &failure, &rows, false);
    if (error)
        *error = failure;
    return !failure.isError();
}

namespace {

// PRAGMA data_version of the coordinator's connection: it changes when another connection
// commits to the store.
std::optional<qint64> storeDataVersion(CoordinatorPrivate* c)
{
    if (!c || !c->db)
        return std::nullopt;
    QMutexLocker lock(&c->mutex);
    sqlite3_stmt* stmt = c->prepare(QStringLiteral("PRAGMA data_version"), nullptr);
    if (!stmt)
        return std::nullopt;
    std::optional<qint64> version;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return version;
}

} // namespace

std::optional<ManagedObjectContext::RowsAheadMark> ManagedObjectContext::markRowsAhead(const QString& entityName)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    if (!e || d->parent)
        return std::nullopt;
    d->processPendingChanges();
    const std::optional<qint64> version = storeDataVersion(d->store());
    if (!version)
        return std::nullopt;
    return RowsAheadMark{changeCount(e), *version};
}

std::shared_ptr<ManagedObjectContext::RowsAhead>
ManagedObjectContext::readRowsAhead(const QString& entityName, const RowFilter& rows, StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    if (!e || rows.isEmpty() || !rows.isUsableFor(e)) {
        qWarning() << "ManagedObjectContext: no rows ahead of" << entityName;
        return nullptr;
    }
    return d->readRowsAhead(e, rows, error);
}

bool ManagedObjectContext::adoptRowsAhead(const RowsAhead& rows, RowsAheadMark mark)
{
    const EntityDescription* e = d->model ? d->model->entity(rows.entity->name()) : nullptr;
    if (e != rows.entity || d->parent)
        return false;
    d->processPendingChanges();
    if (changeCount(e) != mark.changes)
        return false;
    const std::optional<qint64> version = storeDataVersion(d->store());
    if (!version || *version != mark.storeVersion)
        return false;
    return d->adoptRows(rows);
}

bool ManagedObjectContext::readToManyOf(const ObjectList& objects, const QString& relationship)
{
    bool read = true;
    for (ManagedObject* o : objects) {
        const RelationshipDescription* r = o && o->m_context == d.get() ? o->m_entity->relationship(relationship) : nullptr;
        if (!r || !r->isManyToMany() || d->parent || !o->m_hasRow
            || d->joinsLoaded.contains(CoordinatorPrivate::joinOwner(r)))
            continue;
        const std::pair<const ManagedObject*, const RelationshipDescription*> key(o, r);
        if (d->toManyRead.contains(key))
            continue;
        if (d->readLinksOf(o, r, nullptr))
            d->toManyRead.insert(key);
        else
            read = false;
    }
    return read;
}

ObjectList ManagedObjectContext::fetchAmong(const FetchRequest& request, const ObjectList& candidates)
{
    const EntityDescription* e = d->model ? d->model->entity(request.entityName()) : nullptr;
    if (!e)
        return {};
    d->processPendingChanges();
    std::vector<ManagedObject*> given;
    given.reserve(size_t(candidates.size()));
    for (ManagedObject* o : candidates)
        if (o && o->m_context == d.get() && o->m_entity == e)
            given.push_back(o);
    std::sort(given.begin(), given.end(), [](auto* x, auto* y) { return x->m_seq < y->m_seq; });
    given.erase(std::unique(given.begin(), given.end()), given.end());
    return d->fetchInMemory(e, request, nullptr, &given);
}

qsizetype ManagedObjectContext::countForFetchRequest(const FetchRequest& request, StoreError* error)
{
    FetchRequest r = request;
    r.setSortDescriptors({});
    return d->fetch(r, error).size();
}

QVariant ManagedObjectContext::aggregate(const FetchRequest& request, Aggregate kind, const QString& keyPath,
                                         StoreError* error)
{
    FetchRequest r = request;
    r.setSortDescriptors({});
    r.setFetchLimit(0);
    QStringList path = keyPath.split(u'.');
    QVariant best;
    for (auto* o : d->fetch(r, error)) {
        QVariant v = og::evaluateKeyPath(o, path);
        if (!v.isValid())
            continue;
        bool comparable = false;
        int c = best.isValid() ? og::compareValues(v, best, &comparable) : 0;
        if (!best.isValid() || (comparable && (kind == Aggregate::Min ? c < 0 : c > 0)))
            best = v;
    }
    return best;
}

std::optional<ManagedObjectContext::IntegerRange>
ManagedObjectContext::storeRange(const QString& entityName, const QString& attribute, const QString& relationship,
                                 const QList<const ManagedObject*>& owners, StoreError* error)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    const AttributeDescription* a = e ? e->attribute(attribute) : nullptr;
    const RelationshipDescription* r = e ? e->relationship(relationship) : nullptr;
    const bool integer = a && (a->type == AttributeType::Int16 || a->type == AttributeType::Int32 ||
                               a->type == AttributeType::Int64);
    if (!integer || !r || r->toMany || d->parent) {
        qWarning() << "ManagedObjectContext: no store range of" << entityName << attribute << "by" << relationship;
        return std::nullopt;
    }
    CoordinatorPrivate* c = d->store();
    if (!c || !c->db) {
        if (error) {
            error->code = StoreErrorCode::NoStore;
            error->message = QStringLiteral("The context has no store.");
        }
        return std::nullopt;
    }
    QByteArray keys = "[";
    qsizetype count = 0;
    for (const ManagedObject* owner : owners) {
        const ManagedObjectID id = owner ? owner->objectID() : ManagedObjectID();
        if (id.isNull() || id.isTemporaryID() || id.entity() != r->destination)
            continue;
        if (count++ > 0)
            keys += ',';
        keys += QByteArray::number(id.primaryKey());
    }
    keys += ']';
    if (count == 0)
        return std::nullopt;
    // Up to this many keys, their rows are read through the relationship's index; beyond,
    // walking the attribute's index (when it has one) from each end reaches a row of one
    // of them long before all their rows are read.
    constexpr qsizetype kFewKeys = 64;
    QMutexLocker lock(&c->mutex);
    StoreError failure;
    sqlite3_stmt* stmt = c->prepare(CoordinatorPrivate::rangeSql(e, a, r, count > kFewKeys && a->indexed), &failure);
    std::optional<IntegerRange> range;
    int rc = SQLITE_ERROR;
    if (stmt) {
        CoordinatorPrivate::bind(stmt, 1, QString::fromLatin1(keys));
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL &&
            sqlite3_column_type(stmt, 1) != SQLITE_NULL)
            range = IntegerRange{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
        if (rc != SQLITE_ROW)
            failure = c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read %1").arg(e->name()));
        sqlite3_reset(stmt);
    }
    if (rc != SQLITE_ROW) {
        d->readFailed(c, failure, error);
        return std::nullopt;
    }
    if (c->afterReadHook)
        c->afterReadHook();
    return range;
}
