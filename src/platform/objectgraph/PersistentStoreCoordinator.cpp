#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/objectgraph/StoreRowWrites.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const char kMagic[] = "HVSTORE";

QString columnType(AttributeType t)
{
    switch (t) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Data:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// An entity's row columns in the order reads and writes bind them: the key, the
// attributes, the to-one keys.
QStringList rowColumns(const EntityDescription* e)
{
    QStringList cols{QStringLiteral("Z_PK")};
    for (const auto& a : e->attributes())
        cols << quoted(a.name);
    for (const auto& r : e->relationships())
        if (!r.toMany)
            cols << quoted(r.name);
    return cols;
}

// Binds a value of any kind the store keeps (attributes in stored form, keys as integers).
int bindValue(sqlite3_stmt* st, int index, const QVariant& v)
{
    if (!v.isValid())
        return sqlite3_bind_null(st, index);
    if (v.metaType() == QMetaType::fromType<Date>())
        return sqlite3_bind_double(st, index, v.value<Date>().timeIntervalSinceReferenceDate());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QString: {
        QByteArray utf8 = static_cast<const QString*>(v.constData())->toUtf8();
        return sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default:
        return sqlite3_bind_null(st, index);
    }
}

QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return {};
    }
}

StoreError makeError(StoreErrorCode code, const QString& message, int sqliteCode = 0)
{
    StoreError e;
    e.code = code;
    e.message = message;
    e.sqliteCode = sqliteCode;
    return e;
}

void setError(StoreError* target, const StoreError& e)
{
    if (target)
        *target = e;
}

// Reads the schema once: a connection knows whether the file is in log mode, or whether it
// is a database at all, only after that.
bool readSchema(sqlite3* db)
{
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

LogCheckpointer::LogCheckpointer(const QByteArray& fileName) : m_fileName(fileName) {}

LogCheckpointer::~LogCheckpointer()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LogCheckpointer::attach(sqlite3* db)
{
    sqlite3_wal_hook(
        db,
        [](void* self, sqlite3*, const char*, int pages) {
            if (pages >= kPagesToCopy)
                static_cast<LogCheckpointer*>(self)->request();
            return SQLITE_OK;
        },
        this);
}

void LogCheckpointer::request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted = true;
        // The thread starts with the first copy asked for: most stores never grow a log
        // that long.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void LogCheckpointer::run()
{
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_wanted || m_stop; });
            if (m_stop)
                break;
            m_wanted = false;
        }
        if (!db && (sqlite3_open_v2(m_fileName.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                    nullptr) != SQLITE_OK ||
                    !readSchema(db))) {
            sqlite3_close_v2(db);
            db = nullptr;
            continue;
        }
        // Copies what no reader still needs, without waiting for anyone.
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
            ++m_copies;
    }
    if (db)
        sqlite3_close_v2(db);
}

CoordinatorPrivate::~CoordinatorPrivate()
{
    checkpointer.reset();
    for (auto* st : std::as_const(statements))
        sqlite3_finalize(st);
    if (db)
        sqlite3_close_v2(db);
}

StoreError CoordinatorPrivate::sqliteError(StoreErrorCode code, const QString& what) const
{
    int rc = db ? sqlite3_extended_errcode(db) : 0;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    StoreError e = makeError(code, QStringLiteral("%1: %2").arg(what, msg), rc);
    e.systemErrno = db ? sqlite3_system_errno(db) : 0;
    return e;
}

void CoordinatorPrivate::reportReadError(StoreError& e)
{
    e.filePath = path;
    if (readErrorHandler)
        readErrorHandler(e);
}

sqlite3_stmt* CoordinatorPrivate::prepare(const QString& sql, StoreError* error)
{
    if (auto* st = statements.value(sql, nullptr)) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    sqlite3_stmt* st = nullptr;
    QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        setError(error,
                 sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not prepare a statement")));
        return nullptr;
    }
    statements.insert(sql, st);
    return st;
}

bool CoordinatorPrivate::exec(const QString& sql, StoreError* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : "");
        sqlite3_free(msg);
        StoreError e = makeError(StoreErrorCode::SaveFailed, text, sqlite3_extended_errcode(db));
        e.systemErrno = sqlite3_system_errno(db);
        setError(error, e);
        return false;
    }
    return true;
}

const RelationshipDescription* CoordinatorPrivate::joinOwner(const RelationshipDescription* r)
{
    if (!r->isManyToMany())
        return nullptr;
    return r->ownsJoinTable ? r : r->inverse;
}

QString CoordinatorPrivate::joinTable(const RelationshipDescription* r)
{
    const RelationshipDescription* owner = joinOwner(r);
    return QStringLiteral("Z_%1_%2").arg(owner->entity->name(), owner->name);
}

QStringList CoordinatorPrivate::conditionsSql(const EntityDescription* e, const RowFilter& rows,
                                              std::vector<QVariant>* binds, bool offIndex)
{
    // A filter's column names come from the model (the filter was checked against it),
    // its operators from a fixed table, its values are bound. The unary + keeps SQLite
    // off a column's index.
    QStringList where;
    for (const auto& c : rows.conditions()) {
        const AttributeDescription* a = e->attribute(c.attribute);
        if (!a) {
            // A to-one's key column (the context reads one object's to-many sets so):
            // equality with a key.
            const RelationshipDescription* r = e->relationship(c.attribute);
            where << (offIndex ? QStringLiteral("+") : QString()) + quoted(r->name) + QStringLiteral(" = ?");
            binds->push_back(QVariant(c.value.toLongLong()));
            continue;
        }
        // The operators by RowFilter::Op, in its order.
        static constexpr const char* kOperators[] = {" = ?", " < ?", " <= ?", " > ?", " >= ?", " IS NULL", " IS NOT NULL"};
        where << (offIndex ? QStringLiteral("+") : QString()) + quoted(a->name) + QLatin1String(kOperators[c.op]);
        if (c.op == RowFilter::IsNull || c.op == RowFilter::IsNotNull)
            continue;
        binds->push_back(og::coerce(c.value, a->type));
    }
    return where;
}

QString CoordinatorPrivate::selectSql(const EntityDescription* e, const RowFilter* rows,
                                      std::vector<QVariant>* binds, qint64 key,
                                      const std::pair<qint64, qint64>* span, bool sortedKeys) const
{
    QStringList cols = rowColumns(e);
    QStringList where;
    if (key > 0) {
        where << QStringLiteral("Z_PK = ?");
        binds->push_back(QVariant(key));
    }
    if (span) {
        where << QStringLiteral("Z_PK BETWEEN ? AND ?");
        binds->push_back(QVariant(span->first));
        binds->push_back(QVariant(span->second));
    }
    if (rows && sortedKeys) {
        // SQLite keeps the keys of an IN list sorted and looks the rows up in that order
        // (no sort of the rows after).
        where << QStringLiteral("Z_PK IN (SELECT Z_PK FROM %1 WHERE %2)")
                     .arg(quoted(e->tableName()), conditionsSql(e, *rows, binds, false).join(QStringLiteral(" AND ")));
    } else if (rows) {
        where << conditionsSql(e, *rows, binds, span != nullptr);
    }
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY Z_PK")
        .arg(cols.join(u','), quoted(e->tableName()),
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
}

std::optional<CoordinatorPrivate::RowsOfFilter> CoordinatorPrivate::keySpanOf(const EntityDescription* e,
                                                                              const RowFilter& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const AttributeDescription* attribute = e->attribute(rows.conditions().front().attribute);
    if (!attribute || !attribute->indexed)
        return std::nullopt;
    // A range: equality look-ups (the running timings, one day's sets) are small and
    // frequent, and are spared the index's count.
    bool range = false;
    for (const auto& c : rows.conditions()) {
        if (c.attribute != attribute->name || c.op == RowFilter::IsNull || c.op == RowFilter::IsNotNull)
            return std::nullopt;
        range = range || c.op != RowFilter::Equal;
    }
    if (!range)
        return std::nullopt;
    // The index holds the column and the key: this reads no row of the table.
    std::vector<QVariant> binds;
    const QString sql = QStringLiteral("SELECT count(*), min(Z_PK), max(Z_PK) FROM %1 WHERE %2")
                            .arg(quoted(e->tableName()), conditionsSql(e, rows, &binds, false).join(QStringLiteral(" AND ")));
    sqlite3_stmt* st = prepare(sql, nullptr);
    if (!st)
        return std::nullopt;
    for (size_t i = 0; i < binds.size(); ++i)
        bind(st, int(i) + 1, binds[i]);
    std::optional<RowsOfFilter> found;
    if (sqlite3_step(st) == SQLITE_ROW) {
        found.emplace();
        found->count = sqlite3_column_int64(st, 0);
        const qint64 low = sqlite3_column_int64(st, 1);
        const qint64 high = sqlite3_column_int64(st, 2);
        found->highestKey = high;
        if (found->count >= kSpanReadRows && high - low < kSpanReadFactor * found->count) {
            found->walk.emplace(low, high);
            ++keySpanReads;
        } else if (found->count >= kSpanReadRows) {
            found->sortedKeys = true;
            ++sortedKeyReads;
        }
    }
    sqlite3_reset(st);
    return found;
}

QString CoordinatorPrivate::rangeSql(const EntityDescription* e, const AttributeDescription* attribute,
                                     const RelationshipDescription* relationship, bool walkAttribute)
{
    // Names from the model; the keys are bound as one JSON text.
    const QString table = quoted(e->tableName());
    const QString column = quoted(attribute->name);
    const QString keys = QStringLiteral(" IN (SELECT value FROM json_each(?1))");
    if (!walkAttribute)
        return QStringLiteral("SELECT min(%1), max(%1) FROM %2 WHERE %3%4")
            .arg(column, table, quoted(relationship->name), keys);
    // The unary + keeps SQLite off the relationship's index, so each bound walks the
    // attribute's index from its end and stops at the first row of one of the keys.
    const QString bound = QStringLiteral("(SELECT %1(%2) FROM %3 WHERE +%4%5)");
    return QStringLiteral("SELECT %1, %2")
        .arg(bound.arg(QStringLiteral("min"), column, table, quoted(relationship->name), keys),
             bound.arg(QStringLiteral("max"), column, table, quoted(relationship->name), keys));
}

QString CoordinatorPrivate::ownedRowsSql(const EntityDescription* e, const QStringList& columns,
                                         const RelationshipDescription* relationship)
{
    QStringList names;
    for (const QString& column : columns)
        names << quoted(column);
    // The row's key last (StoreRow::key); every row when there is no relationship.
    names << QStringLiteral("Z_PK");
    if (!relationship)
        return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), quoted(e->tableName()));
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
        .arg(names.join(QStringLiteral(", ")), quoted(e->tableName()), quoted(relationship->name));
}

int CoordinatorPrivate::bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    return bindValue(statement, index, value);
}

void CoordinatorPrivate::setCacheSize(CacheSize size)
{
    // 2 MB for everyday work: a load reads each page once and keeps its rows as objects,
    // a small save touches a few pages. 128 MB while a large save or a migration runs, so
    // that the pages it changes again and again stay in memory: a save of 100,000 timings
    // into a store of a few hundred thousand inserts into indexes (the identities', the
    // dates') larger than 16 MB at places all over them, and a smaller cache writes and
    // reads their pages again and again (the save took half as long again at 16 MB). The
    // cache grows only as far as a save reaches; lowering it frees what is over.
    static constexpr const char* kPragma[] = {"PRAGMA cache_size=-2048", "PRAGMA cache_size=-16384",
                                              "PRAGMA cache_size=-131072"};
    sqlite3_exec(db, kPragma[int(size)], nullptr, nullptr, nullptr);
    if (size != CacheSize::Large)
        sqlite3_db_release_memory(db);
    largeCacheHeld = size == CacheSize::Held;
}

bool CoordinatorPrivate::begin(StoreError* error)
{
    return exec(QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool CoordinatorPrivate::commit(StoreError* error)
{
    if (failurePoint == QLatin1String("beforeCommit")) {
        setError(error,
                 makeError(StoreErrorCode::SaveFailed, QStringLiteral("Injected failure before commit")));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const bool committed = exec(QStringLiteral("COMMIT"), error);
    lastCommitNs = timer.nsecsElapsed();
    return committed;
}

void CoordinatorPrivate::rollback()
{
    if (!sqlite3_get_autocommit(db))
        exec(QStringLiteral("ROLLBACK"), nullptr);
}

bool CoordinatorPrivate::allocateKeys(const EntityDescription* e, qint64 count, qint64* first,
                                      StoreError* error)
{
    auto* sel = prepare(QStringLiteral("SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENTITY = ?"), error);
    if (!sel)
        return false;
    sqlite3_bind_text16(sel, 1, e->name().utf16(), int(e->name().size() * 2), SQLITE_TRANSIENT);
    qint64 max = 0;
    if (sqlite3_step(sel) == SQLITE_ROW)
        max = sqlite3_column_int64(sel, 0);
    sqlite3_reset(sel);
    auto* up =
        prepare(QStringLiteral("INSERT OR REPLACE INTO Z_PRIMARYKEY (Z_ENTITY, Z_MAX) VALUES (?, ?)"), error);
    if (!up)
        return false;
    sqlite3_bind_text16(up, 1, e->name().utf16(), int(e->name().size() * 2), SQLITE_TRANSIENT);
    sqlite3_bind_int64(up, 2, max + count);
    int rc = sqlite3_step(up);
    sqlite3_reset(up);
    if (rc != SQLITE_DONE) {
        setError(error, sqliteError(StoreErrorCode::SaveFailed, QStringLiteral("Could not allocate keys")));
        return false;
    }
    *first = max + 1;
    return true;
}

namespace {

// A large insert into an empty table makes the table's indexes once, after its rows: SQLite
// then sorts each index's entries and writes its pages in order, where rows inserted one by
// one put their entries into every index at places all over it (a restore's 100,000
// timings: its save took about a third less). The indexes are dropped and made again inside
// the save's transaction, so a save that fails and is rolled back leaves them as they were.
constexpr size_t kIndexesAfterRows = 10000;

// Drops the indexes of `table` when it has no rows; the statements that make them again
// (none when it has rows, or when one of them could not be dropped: then all stay).
std::vector<QByteArray> dropIndexesOfEmptyTable(sqlite3* db, const QString& table)
{
    std::vector<QByteArray> creates;
    std::vector<QString> names;
    sqlite3_stmt* st = nullptr;
    const QByteArray any = QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db, any.constData(), -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_finalize(st);
        return {};
    }
    sqlite3_finalize(st);
    // Indexes of our own only (a primary key's has no statement).
    if (sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                           "AND sql IS NOT NULL",
                           -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {};
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        creates.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    if (creates.empty() || sqlite3_exec(db, "SAVEPOINT hv_indexes", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    for (const QString& index : names) {
        const QByteArray drop = QStringLiteral("DROP INDEX %1").arg(quoted(index)).toUtf8();
        if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK TO hv_indexes", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE hv_indexes", nullptr, nullptr, nullptr);
            return {};
        }
    }
    sqlite3_exec(db, "RELEASE hv_indexes", nullptr, nullptr, nullptr);
    return creates;
}

// Makes the indexes `dropIndexesOfEmptyTable` dropped; false when one could not be made.
bool makeIndexes(sqlite3* db, std::vector<QByteArray>& creates)
{
    for (const QByteArray& create : creates)
        if (sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    creates.clear();
    return true;
}

} // namespace

bool CoordinatorPrivate::write(const std::vector<RowWrite>& rows, const std::vector<JoinWrite>& joins,
                               StoreError* error)
{
    auto fail = [&](const QString& what) {
        setError(error, sqliteError(StoreErrorCode::SaveFailed, what));
        return false;
    };
    for (const auto& w : rows) {
        const EntityDescription* e = w.entity;
        if (w.op == RowWrite::Update && w.values.empty())
            continue;
        // Statements are cached by shape (entity, operation, columns): most saves repeat a
        // few shapes many times.
        QPair<quint64, quint64> shape(quint64(e->index()) << 2 | quint64(w.op), 0);
        bool narrow = true;
        if (w.op != RowWrite::Delete)
            for (const auto& [n, v] : w.values) {
                if (n >= 64)
                    narrow = false;
                else
                    shape.second |= quint64(1) << n;
            }
        sqlite3_stmt* st = narrow ? byShape.value(shape, nullptr) : nullptr;
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            QString sql;
            if (w.op == RowWrite::Delete) {
                sql = QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(quoted(e->tableName()));
            } else {
                QStringList cols;
                for (const auto& [n, v] : w.values)
                    cols << quoted(e->propertyName(n));
                if (w.op == RowWrite::Insert) {
                    QString marks = QStringLiteral("?");
                    for (qsizetype i = 0; i < cols.size(); ++i)
                        marks += QStringLiteral(",?");
                    sql = QStringLiteral("INSERT INTO %1 (Z_PK%2%3) VALUES (%4)")
                              .arg(quoted(e->tableName()), cols.isEmpty() ? QString() : QStringLiteral(","),
                                   cols.join(u','), marks);
                } else {
                    sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE Z_PK = ?")
                              .arg(quoted(e->tableName()), cols.join(QStringLiteral(" = ?, ")));
                }
            }
            st = prepare(sql, error);
            if (!st)
                return false;
            if (narrow)
                byShape.insert(shape, st);
        }
        int i = 1;
        if (w.op == RowWrite::Insert)
            sqlite3_bind_int64(st, i++, w.pk);
        if (w.op != RowWrite::Delete)
            for (const auto& [n, v] : w.values)
                bindValue(st, i++, v);
        if (w.op != RowWrite::Insert)
            sqlite3_bind_int64(st, i++, w.pk);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return fail(QStringLiteral("Could not write a row of %1").arg(e->name()));
    }
    // Links come in runs of one table and mode: the statement of a run is looked up once.
    QPair<quint64, quint64> lastShape(0, 0);
    sqlite3_stmt* last = nullptr;
    // A long run of additions to an empty link table makes its index after them (as new rows do).
    std::vector<QByteArray> indexes;
    size_t indexesAfter = 0;
    for (size_t k = 0; k < joins.size(); ++k) {
        const JoinWrite& j = joins[k];
        if (j.add && k >= indexesAfter &&
            (k == 0 || !joins[k - 1].add || joins[k - 1].relationship != j.relationship)) {
            size_t end = k;
            while (end < joins.size() && joins[end].add && joins[end].relationship == j.relationship)
                ++end;
            if (end - k > kIndexesAfterRows) {
                indexes = dropIndexesOfEmptyTable(db, joinTable(j.relationship));
                indexesAfter = end;
            }
        }
        int mode = j.add ? 0 : j.destination ? 1 : j.bySource ? 2 : 3;
        QPair<quint64, quint64> shape(quint64(quintptr(j.relationship)), quint64(1) << 63 | quint64(mode));
        sqlite3_stmt* st = last && shape == lastShape ? last : byShape.value(shape, nullptr);
        if (st) {
            if (st != last)
                sqlite3_reset(st);
        } else {
            QString table = quoted(joinTable(j.relationship));
            QString sql;
            if (j.add)
                sql = QStringLiteral("INSERT OR IGNORE INTO %1 (Z_SRC, Z_DST) VALUES (?, ?)").arg(table);
            else if (j.destination)
                sql = QStringLiteral("DELETE FROM %1 WHERE Z_SRC = ? AND Z_DST = ?").arg(table);
            else
                sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                          .arg(table, j.bySource ? QStringLiteral("Z_SRC") : QStringLiteral("Z_DST"));
            st = prepare(sql, error);
            if (!st)
                return false;
            byShape.insert(shape, st);
        }
        lastShape = shape;
        last = st;
        sqlite3_bind_int64(st, 1, j.source);
        if (j.add || j.destination)
            sqlite3_bind_int64(st, 2, j.destination);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return fail(QStringLiteral("Could not write a link"));
        if (k + 1 == indexesAfter && !makeIndexes(db, indexes))
            return fail(QStringLiteral("Could not make an index of a link table"));
    }
    if (failurePoint == QLatin1String("afterInserts")) {
        setError(error, makeError(StoreErrorCode::SaveFailed,
                                  QStringLiteral("Injected failure after writing rows")));
        return false;
    }
    return true;
}

static bool hasSurrogates(const QString& s)
{
    for (QChar ch : s)
        if (ch.isSurrogate())
            return true;
    return false;
}

bool writeNewRows(CoordinatorPrivate* c, std::vector<NewRow>& rows, StoreError* error)
{
    // Table by table, each in key order: one statement per table, and each table's rows (and
    // its key-ordered indexes) appended in order.
    std::sort(rows.begin(), rows.end(), [](const NewRow& a, const NewRow& b) {
        const int ea = a.object->entity()->index(), eb = b.object->entity()->index();
        return ea != eb ? ea < eb : a.pk < b.pk;
    });
    // Texts are bound from buffers of their own, one per column, kept for the whole write:
    // SQLite takes them without a copy of its own, and they are made without an allocation
    // once their buffer is large enough. The bytes are those QString::toUtf8() gives.
    std::vector<QByteArray> texts;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    size_t i = 0;
    while (i < rows.size()) {
        const EntityDescription* e = rows[i].object->entity();
        std::vector<int> toOneSlots;
        for (const auto& r : e->relationships())
            if (!r.toMany)
                toOneSlots.push_back(r.slot);
        // The table's statement is kept among the writes' statements, under a shape of its
        // own (operation 3: no generic write has it).
        const QPair<quint64, quint64> shape(quint64(e->index()) << 2 | 3, 0);
        sqlite3_stmt* st = c->byShape.value(shape, nullptr);
        if (st) {
            sqlite3_reset(st);
        } else {
            const QStringList cols = rowColumns(e);
            QString marks = QStringLiteral("?");
            for (qsizetype k = 1; k < cols.size(); ++k)
                marks += QStringLiteral(",?");
            st = c->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(e->tableName()), cols.join(u','), marks),
                            error);
            if (!st)
                return false;
            c->byShape.insert(shape, st);
        }
        texts.resize(std::max(texts.size(), e->attributes().size()));
        size_t end = i;
        while (end < rows.size() && rows[end].object->entity() == e)
            ++end;
        std::vector<QByteArray> indexes = end - i > kIndexesAfterRows
                                              ? dropIndexesOfEmptyTable(c->db, e->tableName())
                                              : std::vector<QByteArray>();
        for (; i < end; ++i) {
            const ManagedObject* o = rows[i].object;
            int n = 1;
            sqlite3_bind_int64(st, n++, rows[i].pk);
            size_t column = 0;
            for (const auto& a : e->attributes()) {
                const int at = n++;
                const size_t text = column++;
                if (!OI::hasValue(o, &a)) {
                    sqlite3_bind_null(st, at);
                    continue;
                }
                switch (a.type) {
                case AttributeType::Int16:
                case AttributeType::Int32:
                    sqlite3_bind_int64(st, at, int(OI::slot<qint64>(o, &a)));
                    break;
                case AttributeType::Int64:
                    sqlite3_bind_int64(st, at, OI::slot<qint64>(o, &a));
                    break;
                case AttributeType::Bool:
                    sqlite3_bind_int(st, at, OI::slot<qint64>(o, &a) != 0 ? 1 : 0);
                    break;
                case AttributeType::Double:
                case AttributeType::Date:
                    sqlite3_bind_double(st, at, OI::slot<double>(o, &a));
                    break;
                case AttributeType::String: {
                    const QString& value = OI::slot<QString>(o, &a);
                    QByteArray& buffer = texts[text];
                    qsizetype size = 0;
                    if (hasSurrogates(value)) {
                        // Pairs and halves of pairs as toUtf8() writes them (a half as '?').
                        buffer = value.toUtf8();
                        size = buffer.size();
                    } else {
                        buffer.resize(qsizetype(utf8.requiredSpace(value.size())));
                        size = utf8.appendToBuffer(buffer.data(), value) - buffer.data();
                    }
                    sqlite3_bind_text64(st, at, buffer.constData(), sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
                    break;
                }
                case AttributeType::Data: {
                    const QByteArray& value = OI::slot<QByteArray>(o, &a);
                    sqlite3_bind_blob64(st, at, value.constData(), sqlite3_uint64(value.size()), SQLITE_STATIC);
                    break;
                }
                }
            }
            for (int slot : toOneSlots) {
                const QVariant key = SI::keyOf(OI::toOne(o, slot));
                if (key.isValid())
                    sqlite3_bind_int64(st, n++, key.toLongLong());
                else
                    sqlite3_bind_null(st, n++);
            }
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) {
                setError(error, c->sqliteError(StoreErrorCode::SaveFailed,
                                               QStringLiteral("Could not write a row of %1").arg(e->name())));
                sqlite3_clear_bindings(st);
                return false;
            }
        }
        // The texts' buffers are not kept past this write.
        sqlite3_clear_bindings(st);
        if (!makeIndexes(c->db, indexes)) {
            setError(error, c->sqliteError(StoreErrorCode::SaveFailed,
                                           QStringLiteral("Could not make an index of %1").arg(e->name())));
            return false;
        }
    }
    return true;
}

// --- opening and schema ------------------------------------------------------------------

namespace {

struct Db
{
    sqlite3* db = nullptr;
    ~Db()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

// Reads our metadata; the SQLite result code (SQLITE_OK when read).
int readMetadataCode(sqlite3* db, QString* magic, QString* uuid, int* version)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT Z_KEY, Z_VALUE FROM Z_METADATA", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    for (;;) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
            break;
        }
        if (rc != SQLITE_ROW)
            break;
        QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (key == QLatin1String("magic"))
            *magic = value;
        else if (key == QLatin1String("uuid"))
            *uuid = value;
        else if (key == QLatin1String("version"))
            *version = value.toInt();
    }
    sqlite3_finalize(st);
    return rc;
}

bool readMetadata(sqlite3* db, QString* magic, QString* uuid, int* version)
{
    return readMetadataCode(db, magic, uuid, version) == SQLITE_OK;
}

// A store's metadata as read: refused when not ours, or newer than `model`.
StoreError checkMetadata(const QString& path, const QString& magic, const QString& uuid, int version,
                         const ManagedObjectModel& model)
{
    if (magic != QLatin1String(kMagic) || uuid.isEmpty() || version <= 0)
        return makeError(
            StoreErrorCode::NotAStore,
            QStringLiteral("The file %1 is not a data store of this application, or it is damaged.")
                .arg(path));
    if (version > model.version())
        return makeError(StoreErrorCode::NewerVersion,
                         QStringLiteral("The data store %1 was written by a newer version of the application "
                                        "(data version %2; this version reads up to %3).")
                             .arg(path)
                             .arg(version)
                             .arg(model.version()));
    return {};
}

QStringList tableColumns(sqlite3* db, const QString& table)
{
    QStringList cols;
    sqlite3_stmt* st = nullptr;
    QByteArray sql = QStringLiteral("SELECT name FROM pragma_table_info(?)").toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return cols;
    QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return cols;
}

// The store's UUID as one read-only connection sees it: from the main file alone
// (`mainFileAlone`: opened "immutable", so SQLite reads neither the journal nor its index
// and takes no locks), or through the journal as any connection would. `read` is false
// when the file cannot be read that way; a file without our metadata reads as empty.
QString readIdentity(const QString& path, bool mainFileAlone, bool* read)
{
    *read = false;
    Db c;
    QByteArray name = QFile::encodeName(path);
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (mainFileAlone) {
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.constData(), &c.db, flags, nullptr) != SQLITE_OK)
        return {};
    // Closing never writes the journal into the file.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_master WHERE name = 'Z_METADATA'", -1, &st,
                           nullptr) != SQLITE_OK)
        return {};
    const bool hasTable = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    const bool schemaRead = sqlite3_reset(st) == SQLITE_OK;
    sqlite3_finalize(st);
    if (!schemaRead)
        return {};
    if (!hasTable) {
        *read = true;
        return {};
    }
    QString magic, uuid;
    int version = 0;
    if (readMetadataCode(c.db, &magic, &uuid, &version) != SQLITE_OK)
        return {};
    *read = true;
    return uuid;
}

// Syncs a folder so that renames in it last (a failure only weakens durability).
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Moves a journal of another store away from `path` (see the header). True when there was
// none, or when it was moved (`notice` then names the files); false with `error` when it
// cannot be moved, or when `readOnly` forbids moving it.
bool setAsideForeignJournal(const QString& path, bool readOnly, StoreError* notice, StoreError* error)
{
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    const QFileInfo walInfo(wal);
    if (!walInfo.isFile() || walInfo.size() == 0)
        return true; // nothing SQLite would replay
    const QFileInfo mainInfo(path);
    // Our own journal always comes with a main file of at least one page: switching a new
    // file to WAL writes its first page before any transaction.
    bool foreign = !mainInfo.exists() || mainInfo.size() == 0;
    QString own, replayed;
    if (!foreign) {
        bool ownRead = false, replayedRead = false;
        own = readIdentity(path, true, &ownRead);
        // A main file without an identity is a new store whose creation is still in its
        // journal: the journal is its own.
        if (ownRead && !own.isEmpty()) {
            replayed = readIdentity(path, false, &replayedRead);
            foreign = replayedRead && replayed != own;
        }
    }
    if (!foreign)
        return true;
    if (readOnly) {
        *error = makeError(StoreErrorCode::NotAStore,
                           QStringLiteral("The data file %1 has the journal of another data file beside it (%2).")
                               .arg(path, wal));
        error->filePath = path;
        return false;
    }
    QString suffix =
        QStringLiteral(".set-aside-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = suffix;
    for (int n = 2; QFileInfo::exists(wal + suffix) || QFileInfo::exists(shm + suffix); ++n)
        suffix = base + u'-' + QString::number(n);
    if (std::rename(QFile::encodeName(wal).constData(), QFile::encodeName(wal + suffix).constData()) != 0) {
        *error = makeError(StoreErrorCode::CannotOpen,
                           QStringLiteral("The data file %1 has the journal of another data file beside it, and "
                                          "it cannot be moved aside (%2).")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        error->filePath = path;
        return false;
    }
    QStringList moved{wal + suffix};
    if (QFileInfo::exists(shm)) {
        if (std::rename(QFile::encodeName(shm).constData(), QFile::encodeName(shm + suffix).constData()) == 0)
            moved << shm + suffix;
        else // harmless without its journal: SQLite rebuilds the index of the store's own
            qWarning().noquote() << "Store: the journal index" << shm << "could not be moved aside:"
                                 << QString::fromLocal8Bit(std::strerror(errno));
    }
    syncFolder(mainInfo.absolutePath());
    QString text = QStringLiteral("The data file %1 had the journal of another data file beside it (store %2, "
                                  "the journal's %3). It was set aside as %4; the data file opened with its own data.")
                       .arg(path, own.isEmpty() ? QStringLiteral("none") : own,
                            replayed.isEmpty() ? QStringLiteral("none") : replayed, moved.join(QStringLiteral(", ")));
    qWarning().noquote() << "Store:" << text;
    *notice = makeError(StoreErrorCode::ForeignJournalSetAside, text);
    notice->filePath = path;
    return true;
}

} // namespace

StoreError PersistentStoreCoordinator::checkStoreFile(const QString& path, const ManagedObjectModel& model)
{
    QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return makeError(StoreErrorCode::CannotOpen,
                         QStringLiteral("The store path %1 is a folder.").arg(path));
    if (info.size() == 0)
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return makeError(StoreErrorCode::CannotOpen,
                         QStringLiteral("The store file %1 cannot be read.").arg(path));
    QByteArray header = f.read(16);
    f.close();
    if (header != QByteArray("SQLite format 3\0", 16))
        return makeError(StoreErrorCode::NotAStore,
                         QStringLiteral("The file %1 is not a data store.").arg(path));
    Db ro;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &ro.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return makeError(StoreErrorCode::NotAStore,
                         QStringLiteral("The file %1 cannot be opened as a data store.").arg(path));
    QString magic, uuid;
    int version = 0;
    int rc = readMetadataCode(ro.db, &magic, &uuid, &version);
    int primary = rc & 0xff;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
        primary == SQLITE_READONLY || primary == SQLITE_IOERR)
        return {}; // cannot be read without writing (a journal to recover): checked again on opening
    if (rc != SQLITE_OK)
        return makeError(
            StoreErrorCode::NotAStore,
            QStringLiteral("The file %1 is not a data store of this application, or it is damaged.")
                .arg(path));
    return checkMetadata(path, magic, uuid, version, model);
    return {};
}

PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel* model)
    : d(std::make_unique<CoordinatorPrivate>())
{
    // SQLite's count of the memory it holds takes a lock of the whole library on each of
    // its allocations (a twentieth of a large save); nothing here reads that count. It can
    // only be turned off before the library's first use in the process (else this is a
    // no-op).
    static const bool uncounted [[maybe_unused]] = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    d->model = model;
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

const ManagedObjectModel* PersistentStoreCoordinator::managedObjectModel() const
{
    return d->model;
}

static bool reconcileSchema(CoordinatorPrivate* d, StoreError* error)
{
    const ManagedObjectModel* model = d->model;
    for (const auto& e : model->entities()) {
        QStringList existing = tableColumns(d->db, e->tableName());
        if (existing.isEmpty()) {
            QStringList cols{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
            for (const auto& a : e->attributes())
                cols << quoted(a.name) + u' ' + columnType(a.type);
            for (const auto& r : e->relationships())
                if (!r.toMany)
                    cols << quoted(r.name) + QStringLiteral(" INTEGER");
            if (!d->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(e->tableName()), cols.join(u',')),
                         error))
                return false;
        } else {
            for (const auto& a : e->attributes()) {
                if (existing.contains(a.name))
                    continue;
                if (!d->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                 .arg(quoted(e->tableName()), quoted(a.name), columnType(a.type)),
                             error))
                    return false;
                if (a.defaultValue.isValid()) {
                    auto* st = d->prepare(
                        QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(e->tableName()), quoted(a.name)),
                        error);
                    if (!st)
                        return false;
                    bindValue(st, 1, og::coerce(a.defaultValue, a.type));
                    int rc = sqlite3_step(st);
                    sqlite3_reset(st);
                    if (rc != SQLITE_DONE) {
                        setError(error, d->sqliteError(StoreErrorCode::MigrationFailed,
                                                       QStringLiteral("Could not fill a new column")));
                        return false;
                    }
                }
            }
            for (const auto& r : e->relationships())
                if (!r.toMany && !existing.contains(r.name))
                    if (!d->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER")
                                     .arg(quoted(e->tableName()), quoted(r.name)),
                                 error))
                        return false;
        }
        for (const auto& a : e->attributes())
            if (a.indexed)
                if (!d->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                 .arg(quoted(e->tableName() + u'_' + a.name), quoted(e->tableName()),
                                      quoted(a.name)),
                             error))
                    return false;
        for (const auto& r : e->relationships()) {
            if (!r.toMany) {
                if (!d->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                 .arg(quoted(e->tableName() + u'_' + r.name), quoted(e->tableName()),
                                      quoted(r.name)),
                             error))
                    return false;
            } else if (CoordinatorPrivate::joinOwner(&r) == &r) {
                QString table = CoordinatorPrivate::joinTable(&r);
                if (!d->exec(
                        QStringLiteral(
                            "CREATE TABLE IF NOT EXISTS %1 (Z_SRC INTEGER NOT NULL, Z_DST INTEGER NOT NULL, "
                            "PRIMARY KEY (Z_SRC, Z_DST)) WITHOUT ROWID")
                            .arg(quoted(table)),
                        error) ||
                    !d->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (Z_DST)")
                                 .arg(quoted(table + QStringLiteral("_DST")), quoted(table)),
                             error))
                    return false;
            }
        }
        auto* st = d->prepare(
            QStringLiteral("INSERT OR IGNORE INTO Z_PRIMARYKEY (Z_ENTITY, Z_MAX) VALUES (?, 0)"), error);
        if (!st)
            return false;
        sqlite3_bind_text16(st, 1, e->name().utf16(), int(e->name().size() * 2), SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            setError(error, d->sqliteError(StoreErrorCode::MigrationFailed,
                                           QStringLiteral("Could not record keys")));
            return false;
        }
    }
    return true;
}

static bool setMetadata(CoordinatorPrivate* d, const QString& key, const QString& value, StoreError* error)
{
    auto* st =
        d->prepare(QStringLiteral("INSERT OR REPLACE INTO Z_METADATA (Z_KEY, Z_VALUE) VALUES (?, ?)"), error);
    if (!st)
        return false;
    bindValue(st, 1, key);
    bindValue(st, 2, value);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        setError(error, d->sqliteError(StoreErrorCode::SaveFailed,
                                       QStringLiteral("Could not write the store's metadata")));
        return false;
    }
    return true;
}

static bool runTransform(CoordinatorPrivate* d, const EntityDescription* e,
                         const MigrationStep::EntityTransform& t, StoreError* error)
{
    QString table = e->tableName();
    QStringList cols = tableColumns(d->db, table);
    std::vector<MigrationRow> rows;
    {
        sqlite3_stmt* st =
            d->prepare(QStringLiteral("SELECT * FROM %1 ORDER BY Z_PK").arg(quoted(table)), error);
        if (!st)
            return false;
        int n = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            MigrationRow row;
            for (int i = 0; i < n; ++i) {
                QString name = QString::fromUtf8(sqlite3_column_name(st, i));
                if (name == QLatin1String("Z_PK"))
                    row.primaryKey = sqlite3_column_int64(st, i);
                else
                    row.values.insert(name, columnValue(st, i));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            setError(error, d->sqliteError(StoreErrorCode::MigrationFailed,
                                           QStringLiteral("Could not read %1").arg(e->name())));
            return false;
        }
    }
    for (auto& row : rows) {
        QVariantMap before = row.values;
        QString message;
        if (!t.transform(row, &message)) {
            setError(error,
                     makeError(StoreErrorCode::MigrationFailed,
                               message.isEmpty() ? QStringLiteral("A migration step failed.") : message));
            return false;
        }
        sqlite3_stmt* st = nullptr;
        if (row.remove) {
            st = d->prepare(QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(quoted(table)), error);
            if (!st)
                return false;
            sqlite3_bind_int64(st, 1, row.primaryKey);
        } else {
            if (row.values == before)
                continue;
            QStringList set;
            QVariantList values;
            for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
                if (!cols.contains(it.key())) {
                    setError(
                        error,
                        makeError(
                            StoreErrorCode::MigrationFailed,
                            QStringLiteral("A migration step wrote the unknown column %1.").arg(it.key())));
                    return false;
                }
                set << quoted(it.key()) + QStringLiteral(" = ?");
                values << it.value();
            }
            st = d->prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?").arg(quoted(table), set.join(u',')), error);
            if (!st)
                return false;
            int i = 1;
            for (const auto& v : values)
                bindValue(st, i++, v);
            sqlite3_bind_int64(st, i, row.primaryKey);
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            setError(error, d->sqliteError(StoreErrorCode::MigrationFailed,
                                           QStringLiteral("Could not write a migrated row")));
            return false;
        }
    }
    return true;
}

// What opening found in a file before anything was written.
struct OpenedFile
{
    bool hasMetadata = false; // false: an empty or new file, to become a new store
    bool wasEmptyFile = false; // the file existed with 0 bytes
    QString uuid;
    int version = 0;
};

// Closes the connection of a store that could not be added (nothing stays prepared).
static void closeStore(CoordinatorPrivate* d)
{
    d->checkpointer.reset();
    d->rollback();
    for (auto* st : std::as_const(d->statements))
        sqlite3_finalize(st);
    d->statements.clear();
    d->byShape.clear();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
}

// Whether the store at `info` may be written: its folder, and the file when there is one,
// on a file system mounted for writing and open to this process's writes. False with the
// reason (EROFS, EACCES, EPERM) in `why`. A missing folder counts as writable (it is made).
static bool storeIsWritable(const QFileInfo& info, int* why)
{
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct statvfs fs = {};
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY)) {
        *why = EROFS;
        return false;
    }
    for (const QByteArray& name : {folder, QFile::encodeName(info.absoluteFilePath())}) {
        if (::access(name.constData(), W_OK) == 0 || errno == ENOENT)
            continue;
        if (errno == EROFS || errno == EACCES || errno == EPERM) {
            *why = errno;
            return false;
        }
    }
    return true;
}

// The ways a read-only connection may read the file: as SQLite reads any WAL store (the
// journal too), which needs its index ("-shm") to exist or be made; else, when there is no
// journal to read, the file alone ("immutable": nothing beside it is read or made).
static QList<QByteArray> readOnlyNames(const QString& path)
{
    QList<QByteArray> names{QFile::encodeName(path)};
    const QFileInfo journal(path + QStringLiteral("-wal"));
    if (!journal.exists() || journal.size() == 0)
        names << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    return names;
}

// The error of a read that failed while opening: a full disk and a file that cannot be
// read are told as such; only a file SQLite finds damaged or foreign is called damaged.
static StoreError openingReadError(CoordinatorPrivate* d, const QString& path)
{
    StoreError e = d->sqliteError(StoreErrorCode::CannotOpen, QStringLiteral("The data file %1 cannot be read").arg(path));
    switch (e.sqliteCode & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        break;
    default:
        e.code = StoreErrorCode::NotAStore;
        e.message = QStringLiteral("The file %1 is damaged.").arg(path);
    }
    if (e.isDiskFull())
        e.message = QStringLiteral("The disk is full: the data file %1 cannot be opened until there is room.").arg(path);
    e.filePath = path;
    return e;
}

// Opens `name` with `flags` and reads the schema once; the connection stays open in `d`
// when it could be read. False with the error otherwise (the connection closed).
static bool openAndRead(CoordinatorPrivate* d, const QByteArray& name, int flags, const QString& path,
                        StoreError* error)
{
    if (sqlite3_open_v2(name.constData(), &d->db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(d->db, 10000);
        if (readSchema(d->db)) {
            d->readName = name;
            d->readFlags = flags & SQLITE_OPEN_URI;
            return true;
        }
    }
    setError(error, openingReadError(d, path));
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    return false;
}

// Step 1: opens the connection and reads the metadata. Refuses (without writing) a file
// that is not ours or is newer, and any file with content but without our metadata. A
// store that may not be written is refused, or with `readOnlyWhenNotWritable` opened
// read-only. A writable store is switched to WAL with full syncs. On failure the
// connection is closed.
static bool openStore(CoordinatorPrivate* d, const QString& path, const StoreOptions& options, OpenedFile* found,
                      StoreError* error)
{
    QFileInfo info(path);
    bool existedWithContent = info.exists() && info.size() > 0;
    found->wasEmptyFile = info.exists() && info.size() == 0;
    bool readOnly = options.readOnly;
    int notWritable = 0;
    if (!readOnly && !storeIsWritable(info, &notWritable)) {
        if (!existedWithContent || !options.readOnlyWhenNotWritable) {
            StoreError e = makeError(StoreErrorCode::CannotOpen,
                                     existedWithContent
                                         ? QStringLiteral("The data file %1 is read-only.").arg(path)
                                         : QStringLiteral("The folder of %1 is read-only: the data file cannot be made.")
                                               .arg(path),
                                     SQLITE_READONLY);
            e.systemErrno = notWritable;
            e.filePath = path;
            setError(error, e);
            return false;
        }
        readOnly = true;
    }
    if (!readOnly && !info.exists() && !QDir().mkpath(info.absolutePath())) {
        setError(error, makeError(StoreErrorCode::CannotOpen,
                                  QStringLiteral("The folder of %1 cannot be created.").arg(path)));
        return false;
    }
    bool opened = false;
    if (readOnly) {
        for (const QByteArray& name : readOnlyNames(path))
            if ((opened = openAndRead(d, name, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, path,
                                      error)))
                break;
    } else {
        opened = openAndRead(d, QFile::encodeName(path),
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, path, error);
    }
    if (!opened)
        return false;
    d->setCacheSize(CoordinatorPrivate::CacheSize::Small);
    auto failOpen = [&](const StoreError& e) {
        closeStore(d);
        setError(error, e);
        return false;
    };
    StoreError e;
    d->readOnly = readOnly;
    QString magic;
    // Checked again before anything writes: only an empty or new file becomes a new store.
    found->hasMetadata = !tableColumns(d->db, QStringLiteral("Z_METADATA")).isEmpty();
    if (found->hasMetadata && !readMetadata(d->db, &magic, &found->uuid, &found->version))
        return failOpen(openingReadError(d, path));
    if (!found->hasMetadata && (readOnly || existedWithContent))
        return failOpen(makeError(StoreErrorCode::NotAStore,
                                  QStringLiteral("The file %1 is not a data store.").arg(path)));
    if (found->hasMetadata)
        if (StoreError refused = checkMetadata(path, magic, found->uuid, found->version, *d->model))
            return failOpen(refused);
    if (readOnly && !options.readOnly && found->version < d->model->version()) {
        StoreError old = makeError(StoreErrorCode::CannotOpen,
                                   QStringLiteral("The data file %1 is read-only, and this version of the "
                                                  "application must update it before reading it.")
                                       .arg(path),
                                   SQLITE_READONLY);
        old.systemErrno = notWritable;
        return failOpen(old);
    }
    if (!readOnly) {
        if (!d->exec(QStringLiteral("PRAGMA journal_mode=WAL"), &e) ||
            !d->exec(QStringLiteral("PRAGMA synchronous=FULL"), &e))
            return failOpen(e);
    }
    return true;
}

// Step 2 (a new file): the metadata, the key table and every entity's table and indexes,
// in one transaction. Gives the new store's uuid and version.
static bool createStore(CoordinatorPrivate* d, QString* uuid, int* version, StoreError* error)
{
    *uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    *version = d->model->version();
    return d->begin(error) &&
           d->exec(QStringLiteral("CREATE TABLE Z_METADATA (Z_KEY TEXT PRIMARY KEY, Z_VALUE)"), error) &&
           d->exec(QStringLiteral("CREATE TABLE Z_PRIMARYKEY (Z_ENTITY TEXT PRIMARY KEY, Z_MAX INTEGER NOT NULL)"),
                   error) &&
           reconcileSchema(d, error) && setMetadata(d, QStringLiteral("magic"), QLatin1String(kMagic), error) &&
           setMetadata(d, QStringLiteral("uuid"), *uuid, error) &&
           setMetadata(d, QStringLiteral("version"), QString::number(*version), error) && d->commit(error);
}

// Step 2 (an older store): missing tables and columns, then the steps above `fromVersion`
// in order of their target version, then the model's version, in one transaction. A
// failure is reported as a failed migration.
static bool migrateStore(CoordinatorPrivate* d, int fromVersion, const std::vector<MigrationStep>& given,
                         StoreError* error)
{
    StoreError e;
    CoordinatorPrivate::LargeCache cache(d);
    std::vector<MigrationStep> steps = given;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return a.toVersion < b.toVersion; });
    bool ok = d->begin(&e) && reconcileSchema(d, &e);
    for (const auto& step : steps) {
        if (!ok || step.toVersion <= fromVersion || step.toVersion > d->model->version())
            continue;
        for (const auto& t : step.transforms) {
            const EntityDescription* ent = d->model->entity(t.entityName);
            if (!ent) {
                e = makeError(StoreErrorCode::MigrationFailed,
                              QStringLiteral("A migration step names the unknown entity %1.").arg(t.entityName));
                ok = false;
                break;
            }
            if (!runTransform(d, ent, t, &e)) {
                ok = false;
                break;
            }
        }
    }
    ok = ok && setMetadata(d, QStringLiteral("version"), QString::number(d->model->version()), &e) &&
         d->commit(&e);
    if (!ok) {
        if (e.code != StoreErrorCode::MigrationFailed) {
            e.code = StoreErrorCode::MigrationFailed;
            e.message = QStringLiteral("The data store could not be migrated: %1").arg(e.message);
        }
        setError(error, e);
    }
    return ok;
}

bool PersistentStoreCoordinator::addStore(const QString& path, const StoreOptions& options, StoreError* error)
{
    QMutexLocker lock(&d->mutex);
    if (d->db) {
        setError(error, makeError(StoreErrorCode::CannotOpen,
                                  QStringLiteral("The coordinator already has a store.")));
        return false;
    }
    if (!d->model || !d->model->isFinalized()) {
        setError(error, makeError(StoreErrorCode::CannotOpen, QStringLiteral("The model is not finalized.")));
        return false;
    }
    d->openingNotice.clear();
    StoreError notice;
    if (!setAsideForeignJournal(path, options.readOnly, &notice, error))
        return false;
    StoreError check = checkStoreFile(path, *d->model);
    if (check) {
        setError(error, check);
        return false;
    }
    OpenedFile found;
    if (!openStore(d.get(), path, options, &found, error))
        return false;
    QString uuid = found.uuid;
    int version = found.version;
    if (!d->readOnly) {
        StoreError e;
        bool ok = true;
        if (!found.hasMetadata) {
            // A new store (opening refused any other file without our metadata).
            if (found.wasEmptyFile)
                qInfo().noquote() << "Store: the data file" << path << "was empty; a new store is made in it.";
            ok = createStore(d.get(), &uuid, &version, &e);
        } else if (version < d->model->version()) {
            ok = migrateStore(d.get(), version, options.migrationSteps, &e);
            version = d->model->version();
        }
        if (!ok) {
            closeStore(d.get());
            setError(error, e);
            return false;
        }
    }
    d->path = path;
    d->uuid = uuid;
    d->version = version;
    d->openingNotice = notice;
    if (!d->readOnly) {
        d->checkpointer = std::make_unique<LogCheckpointer>(QFile::encodeName(path));
        d->checkpointer->attach(d->db);
    }
    return true;
}

StoreError PersistentStoreCoordinator::openingNotice() const
{
    QMutexLocker lock(&d->mutex);
    return d->openingNotice;
}

void PersistentStoreCoordinator::setReadErrorHandler(std::function<void(const StoreError&)> handler)
{
    QMutexLocker lock(&d->mutex);
    d->readErrorHandler = std::move(handler);
}

bool PersistentStoreCoordinator::quickCheck(StoreError* error)
{
    QString path;
    {
        QMutexLocker lock(&d->mutex);
        path = d->path;
    }
    StoreError e;
    if (path.isEmpty()) {
        setError(error, makeError(StoreErrorCode::NoStore, QStringLiteral("The coordinator has no store.")));
        return false;
    }
    Db c;
    QStringList findings;
    QByteArray name;
    int flags = 0;
    {
        QMutexLocker lock(&d->mutex);
        name = d->readName;
        flags = d->readFlags;
    }
    int rc = sqlite3_open_v2(name.constData(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | flags, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(c.db, 10000);
        sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = sqlite3_prepare_v2(c.db, "PRAGMA quick_check(10)", -1, &st, nullptr);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok"))
                findings << line;
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK)
        findings << QString::fromUtf8(c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
    if (findings.isEmpty())
        return true;
    e = makeError(StoreErrorCode::ReadFailed,
                  QStringLiteral("The check of the data file found damage: %1").arg(findings.join(QStringLiteral("; "))),
                  c.db ? sqlite3_extended_errcode(c.db) : rc);
    e.filePath = path;
    std::function<void(const StoreError&)> handler;
    {
        QMutexLocker lock(&d->mutex);
        handler = d->readErrorHandler;
    }
    if (handler)
        handler(e);
    setError(error, e);
    return false;
}

bool PersistentStoreCoordinator::isReadOnly() const
{
    QMutexLocker lock(&d->mutex);
    return d->readOnly;
}

bool PersistentStoreCoordinator::hasStore() const
{
    QMutexLocker lock(&d->mutex);
    return d->db != nullptr;
}

QString PersistentStoreCoordinator::storePath() const
{
    QMutexLocker lock(&d->mutex);
    return d->path;
}

QString PersistentStoreCoordinator::storeUUID() const
{
    return d->uuid; // set once when the store is added
}

int PersistentStoreCoordinator::storeVersion() const
{
    QMutexLocker lock(&d->mutex);
    return d->version;
}

double PersistentStoreCoordinator::lastCommitMs() const
{
    return double(d->lastCommitNs) / 1e6;
}

qint64 PersistentStoreCoordinator::pageCacheKiBForTesting() const
{
    QMutexLocker lock(&d->mutex);
    if (!d->db)
        return 0;
    qint64 size = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        size = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // Negative: KiB; positive: pages.
    return size < 0 ? -size : size * 4;
}

int PersistentStoreCoordinator::logCopiesForTesting() const
{
    QMutexLocker lock(&d->mutex);
    return d->checkpointer ? d->checkpointer->copies() : 0;
}

qint64 PersistentStoreCoordinator::keySpanReadsForTesting() const
{
    QMutexLocker lock(&d->mutex);
    return d->keySpanReads;
}

qint64 PersistentStoreCoordinator::sortedKeyReadsForTesting() const
{
    QMutexLocker lock(&d->mutex);
    return d->sortedKeyReads;
}

void PersistentStoreCoordinator::setSizeLimitForTesting(qint64 extraPages)
{
    QMutexLocker lock(&d->mutex);
    if (!d->db)
        return;
    qint64 pages = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        pages = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    qint64 limit = extraPages < 0 ? 1073741823 : pages + extraPages;
    d->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(limit), nullptr);
}

void PersistentStoreCoordinator::setAfterReadHookForTesting(std::function<void()> hook)
{
    QMutexLocker lock(&d->mutex);
    d->afterReadHook = std::move(hook);
}

void PersistentStoreCoordinator::setFailureInjection(const QString& point)
{
    QMutexLocker lock(&d->mutex);
    d->failurePoint = point;
}

ManagedObjectID PersistentStoreCoordinator::managedObjectIDForURIRepresentation(const QString& uri) const
{
    QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("x-hvstore") ||
        url.host().compare(d->uuid, Qt::CaseInsensitive) != 0 || d->uuid.isEmpty())
        return {};
    QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return {};
    const EntityDescription* e = d->model->entity(parts[0]);
    if (!e || parts[1].size() < 2)
        return {};
    QChar kind = parts[1].front();
    bool ok = false;
    qint64 key = parts[1].mid(1).toLongLong(&ok);
    if (!ok || key <= 0 || (kind != u'p' && kind != u't'))
        return {};
    return ManagedObjectID(e, key, kind == u't', d->uuid);
}

QString ManagedObjectID::URIRepresentation() const
{
    if (!m_entity)
        return {};
    return QStringLiteral("x-hvstore://%1/%2/%3%4")
        .arg(m_storeUUID, m_entity->name(), m_temporary ? QStringLiteral("t") : QStringLiteral("p"))
        .arg(m_key);
}

namespace {
// The operating system's error behind a failure of the file itself (a stale errno of an
// earlier call means nothing for other failures).
int fileErrno(const StoreError& error)
{
    switch (error.sqliteCode & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return error.systemErrno;
    default:
        return 0;
    }
}
} // namespace

bool StoreError::isDiskFull() const
{
    const int e = fileErrno(*this);
    return e == ENOSPC || e == EDQUOT || (sqliteCode & 0xff) == SQLITE_FULL;
}

bool StoreError::isReadOnly() const
{
    const int e = fileErrno(*this);
    return e == EROFS || e == EACCES || e == EPERM || (sqliteCode & 0xff) == SQLITE_READONLY;
}
