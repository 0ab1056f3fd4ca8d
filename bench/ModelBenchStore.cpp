/*
 * Builds a SQLite store of tasks and timings through the model's own classes, on a clock the
 * benchmarks move by hand, and provides the measurements made on it. A store fills itself when
 * constructed and saves through a delegate that benchmarks can hold back. It serves either as the
 * one store shared by the whole process or as the source of a file kept under a name and opened
 * again later. Beside it, a second SQLite connection notes the rows a save is about to write and
 * afterwards writes them again, for a commit time without the model. Changes made to the shared
 * store stay for the benchmarks that run after.
 */
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"

#include "util/dates/Calendar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace ModelBench {

// While holdSaves is set the changes simply stay pending in the context, and a later call writes
// them. A failed save is counted and printed but does not stop the run, so a caller that depends
// on the save has to look at failedSaves.
void BenchDelegate::saveContext(HVManagedObjectContext* context)
{
    if (!context || !context->hasChanges() || holdSaves)
        return;
    StoreError error;
    if (!context->save(&error)) {
        ++failedSaves;
        std::fprintf(stderr, "bench store: save failed: %s\n", qPrintable(error.message));
    }
}

// A fixed instant, so that the timings drawn backwards from it do not depend on the day the
// benchmark is run.
Date ModelBenchStore::now()
{
    return Date::fromQDateTime(QDateTime(QDate(2026, 12, 10), QTime(15, 0), QTimeZone::utc()));
}

ModelBenchStore::ModelBenchStore(const Layout& layout)
    : m_clock(now()), m_scheduler(m_clock), m_scopedClock(m_clock), m_scopedScheduler(m_scheduler)
{
    // The defaults go in the store's own directory and become the standard ones before the model
    // is opened, so model code that asks for the standard defaults gets these.
    m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    UserDefaults::setStandard(m_defaults.get());
    m_coordinator = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
    StoreError error;
    if (!m_coordinator->addStore(storePath(), {}, &error)) {
        std::fprintf(stderr, "bench store: cannot open %s: %s\n", qPrintable(storePath()),
                     qPrintable(error.message));
        // No benchmark has anything to measure without the store, so the process ends here.
        std::abort();
    }
    m_context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, m_coordinator.get());
    m_context->setDelegate(&m_delegate);
    m_delegate.preferences = HVCDPreferences::getPreferences_inContext(m_context.get());
    build(layout);
}

ModelBenchStore::~ModelBenchStore()
{
    // The context holds a plain pointer to the coordinator and so goes first. The standard
    // defaults are then set to null, because the object they point to dies with this store; an
    // earlier standard object is not put back.
    m_context.reset();
    m_coordinator.reset();
    UserDefaults::setStandard(nullptr);
}

QString ModelBenchStore::storePath() const
{
    return m_dir.filePath(QStringLiteral("HoravantDB.sqlite"));
}

// The caller owns the context and must drop it before this store, whose coordinator and delegate
// it points to. Sharing the delegate means that holdSaves and failedSaves cover its saves too.
std::unique_ptr<HVManagedObjectContext> ModelBenchStore::freshContext()
{
    auto context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, m_coordinator.get());
    context->setDelegate(&m_delegate);
    return context;
}

// The number of tasks is top × (1 + children × (1 + grandchildren)): a layout of 2, 3 and 4 gives
// 2 × (1 + 3 × 5) = 32 tasks, 24 of them leaves. A layout with timings needs at least one leaf,
// since the draw below divides by the number of leaves.
void ModelBenchStore::build(const Layout& layout)
{
    HVManagedObjectContext* context = m_context.get();
    // Plain integer draws (the standard distributions differ between libraries).
    std::mt19937 random(layout.seed);
    // Gives 0 to n - 1, and n must not be 0. Adding, removing or reordering a draw shifts the ones
    // after it and so changes the whole store for the same seed.
    const auto below = [&random](quint32 n) { return quint32(random() % n); };

    for (int i = 0; i < layout.topTasks; ++i) {
        HVCDTask* top = HVCDTask::createCoreDataTaskImport(QStringLiteral("Client %1").arg(i), std::nullopt,
                                                           nullptr, 0, context);
        m_tasks.append(top);
        for (int j = 0; j < layout.childrenPerTask; ++j) {
            HVCDTask* child = HVCDTask::createCoreDataTaskImport(
                QStringLiteral("Project %1.%2").arg(i).arg(j), std::nullopt, top, 0, context);
            m_tasks.append(child);
            for (int k = 0; k < layout.grandchildrenPerChild; ++k) {
                HVCDTask* leaf = HVCDTask::createCoreDataTaskImport(
                    QStringLiteral("Activity %1.%2.%3").arg(i).arg(j).arg(k), std::nullopt, child, 0,
                    context);
                m_tasks.append(leaf);
                m_leaves.append(leaf);
            }
        }
    }
    // The tasks are written before the timings, so the first batch of timings does not carry them
    // as well.
    m_delegate.saveContext(context);

    HVCDOrigin* origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context);
    const QString zoneName = QString::fromLatin1(layout.zone);
    const Calendar calendar(QTimeZone(QByteArray(layout.zone)));
    const DateComponents last = calendar.components(now());
    const qint64 lastDay = Calendar::daysFromCivil(last.year, last.month, last.day);
    // Whole-number division adds the leap days: 10 years give 3650 + 2 = 3652 days.
    const qint64 days = qint64(layout.years) * 365 + layout.years / 4;
    for (int n = 0; n < layout.timings; ++n) {
        // Timings are put on leaves only, so whatever total a parent shows comes from its
        // descendants.
        HVCDTask* leaf = m_leaves[qsizetype(below(quint32(m_leaves.size())))];
        qint64 year;
        int month, day;
        // The draw is at least one day back, so the latest possible start is on the day before
        // now() in the layout's zone.
        Calendar::civilFromDays(lastDay - 1 - below(quint32(days)), year, month, day);
        // Mostly day-time work of 5 minutes to 3 hours; one in fifty runs into the night.
        const bool late = below(50) == 0;
        // Day-time starts fall in the hours 7 to 18, late ones in 22 or 23.
        const int hour = late ? 22 + int(below(2)) : 7 + int(below(12));
        const Date start = calendar.dateFromComponents(year, month, day, hour, below(60), below(60));
        // In seconds: a day-time timing lasts 300 to 10,799, just under three hours, and a late
        // one 300 to 18,299, a little over five hours. A late start on the last day can therefore
        // reach into the early hours of the current day.
        const double length = 300 + below(late ? 5 * 3600 : 3 * 3600 - 300);
        HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
            start, start.addingTimeInterval(length), 0, zoneName, leaf,
            below(4) == 0 ? QStringLiteral("Note %1").arg(n) : QString(), QStringLiteral("BENCH-%1").arg(n),
            origin, 0, context);
        // Saving in batches limits how many unsaved objects the context holds. With 25,000 timings
        // there are two saves here, and the one after the loop writes the remaining 5,000; after
        // an exact multiple of 10,000 that last call finds no changes.
        if ((n + 1) % 10000 == 0)
            m_delegate.saveContext(context);
    }
    m_delegate.saveContext(context);
}

SameRowsRawCommit::SameRowsRawCommit(const QString& storePath)
{
    sqlite3_open_v2(QFile::encodeName(storePath).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // The model has its own connection to the same file, so a lock held there is waited for, up to
    // ten seconds, instead of failing at once.
    sqlite3_busy_timeout(m_db, 10000);
    // With FULL, SQLite syncs to disk at each commit, which makes the time measured that of a
    // durable commit.
    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

SameRowsRawCommit::~SameRowsRawCommit()
{
    clear();
    sqlite3_close(m_db);
}

void SameRowsRawCommit::clear()
{
    // The values are copies made by sqlite3_value_dup and belong to the rows, so they must be
    // freed one by one. The object pointers are only borrowed.
    for (Row& row : m_rows) {
        for (sqlite3_value* v : row.before)
            sqlite3_value_free(v);
        for (sqlite3_value* v : row.after)
            sqlite3_value_free(v);
    }
    m_rows.clear();
}

namespace {

QString quotedColumns(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QStringLiteral("\"%1\"").arg(c);
    return quoted.join(u',');
}

// Runs one statement with the key and the values bound (the key last when asked).
void run(sqlite3* db, const QString& sql, const std::vector<sqlite3_value*>& values, qint64 pk, bool keyLast)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr);
    int i = 1;
    // A pk of 0 means there is no key to bind. The DELETE binds the key alone, the INSERT only its
    // values, and the UPDATE its values and then the key: with two columns, the values go to 1 and
    // 2 and the key to 3.
    if (!keyLast && pk != 0)
        sqlite3_bind_int64(st, i++, pk);
    for (sqlite3_value* v : values)
        sqlite3_bind_value(st, i++, v);
    if (keyLast)
        sqlite3_bind_int64(st, i, pk);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "raw commit: %s: %s\n", utf8.constData(), sqlite3_errmsg(db));
    sqlite3_finalize(st);
}

} // namespace

// An empty column list reads the whole row in table order, which is the order the INSERT in
// commitMs relies on. The result is empty when no row has the key; otherwise the caller owns the
// values.
std::vector<sqlite3_value*> SameRowsRawCommit::read(const QString& table, qint64 pk, const QStringList& columns)
{
    std::vector<sqlite3_value*> values;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE Z_PK = ?")
                               .arg(columns.isEmpty() ? QStringLiteral("*") : quotedColumns(columns), table)
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, pk);
    values = stepOneRow(st);
    sqlite3_finalize(st);
    return values;
}

std::vector<sqlite3_value*> stepOneRow(sqlite3_stmt* statement)
{
    std::vector<sqlite3_value*> values;
    if (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            values.push_back(sqlite3_value_dup(sqlite3_column_value(statement, c)));
    return values;
}

QStringList changedColumns(ManagedObject* object)
{
    QStringList columns;
    const QVariantMap changed = object->changedValues();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // A to-many relationship has no column in the object's own row. An object changed only in
        // such relationships gives an empty list, and note then passes over it.
        const RelationshipDescription* r = object->entity()->relationship(it.key());
        if (!r || !r->toMany)
            columns << it.key();
    }
    return columns;
}

// Call this after the context has processed its pending changes and before it saves: the save
// empties the sets read here and overwrites the old values. The noted objects must stay alive
// until commitMs has run.
void SameRowsRawCommit::note(HVManagedObjectContext* context)
{
    clear();
    for (ManagedObject* o : context->insertedObjects()) {
        Row row;
        row.table = o->entity()->tableName();
        row.inserted = true;
        row.object = o;
        m_rows.push_back(std::move(row));
    }
    for (ManagedObject* o : context->updatedObjects()) {
        const QStringList columns = changedColumns(o);
        if (columns.isEmpty())
            continue;
        Row row;
        row.table = o->entity()->tableName();
        row.pk = o->objectID().primaryKey();
        row.columns = columns;
        row.object = o;
        row.before = read(row.table, row.pk, columns);
        m_rows.push_back(std::move(row));
    }
}

// Call this after the save. The rows end up as the save left them, so the model's view of the file
// stays true. With nothing noted, it times an empty transaction.
double SameRowsRawCommit::commitMs()
{
    // What the save wrote (an inserted row's key is known once it is saved).
    for (Row& row : m_rows) {
        if (row.inserted)
            row.pk = row.object->objectID().primaryKey();
        row.after = read(row.table, row.pk, row.inserted ? QStringList() : row.columns);
    }
    // The rows were read above, before the watch starts, so only the writing and the commit are
    // timed.
    BenchSupport::Stopwatch watch;
    // IMMEDIATE takes the write lock at the start, so any wait for it happens here and not at the
    // first write.
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Row& row : m_rows) {
        if (row.inserted) {
            // The save has already inserted this row, so it is deleted first; otherwise the INSERT
            // would collide with its key.
            run(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE Z_PK = ?").arg(row.table), {}, row.pk, false);
            QString marks = QStringLiteral("?");
            for (size_t i = 1; i < row.after.size(); ++i)
                marks += QStringLiteral(",?");
            run(m_db, QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(row.table, marks), row.after, 0, false);
        } else {
            QStringList sets;
            for (const QString& c : row.columns)
                sets << QStringLiteral("\"%1\" = ?").arg(c);
            const QString sql =
                QStringLiteral("UPDATE \"%1\" SET %2 WHERE Z_PK = ?").arg(row.table, sets.join(u','));
            // The file already holds the new values. Putting the old ones back first gives the
            // second update a real change to write, and leaves the saved values in place.
            run(m_db, sql, row.before, row.pk, true);
            run(m_db, sql, row.after, row.pk, true);
        }
    }
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return watch.wallMs();
}

const QString& tenYearStoreFile(int timings)
{
    static std::map<int, QString> files;
    // References into a std::map stay valid when entries are added, so the returned path can be
    // kept for the life of the process.
    QString& file = files[timings];
    if (file.isEmpty()) {
        Layout layout;
        layout.timings = timings;
        layout.years = 10;
        file = keptStoreFile(QStringLiteral("timings-%1-10y").arg(timings), layout);
    }
    return file;
}

// On failure both members are null, and a given benchmark state is marked as skipped, so callers
// must check before using the context. The context gets no delegate here.
OpenedStore openStore(const QString& file, benchmark::State* state)
{
    OpenedStore opened;
    opened.coordinator = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
    StoreError error;
    if (!opened.coordinator->addStore(file, {}, &error)) {
        if (state)
            state->SkipWithError("the store did not open");
        return {};
    }
    opened.context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, opened.coordinator.get());
    return opened;
}

QString keptStoreFile(const QString& name, const Layout& layout,
                      const std::function<void(HVManagedObjectContext*)>& prepare)
{
    static QTemporaryDir scratch;
    const QString kept = qEnvironmentVariable("HV_REAL_PROGRAM_STORES");
    const QString folder = (kept.isEmpty() ? scratch.path() : kept) + QLatin1Char('/') + name;
    const QString file = folder + QStringLiteral("/HoravantDB.sqlite");
    // A file is reused on its name alone: neither the layout nor prepare is compared with what
    // made it. When either changes, the name must change too, or the kept folder be emptied.
    // Without the environment variable the files last only as long as the process.
    if (!QFile::exists(file)) {
        QDir().mkpath(folder);
        ModelBenchStore store(layout);
        if (prepare)
            prepare(store.context());
        // Saved once more so that what prepare changed is in the file before it is copied.
        store.delegate().saveContext(store.context());
        BenchSupport::copyStoreFile(store.storePath(), file);
        BenchSupport::foldWriteAheadLog(file);
    }
    return file;
}

ModelBenchStore& sharedStore()
{
    // Built at the first call, which bears the whole cost of filling it, so that call belongs
    // outside any timed loop.
    static ModelBenchStore store;
    return store;
}

PersistentStoreCoordinator& secondCoordinator()
{
    // Never deleted, so it stays usable until the process ends. Asking for the shared store's path
    // builds that store first if need be.
    static PersistentStoreCoordinator* coordinator = [] {
        auto* c = new PersistentStoreCoordinator(&HVModelSchema::model());
        StoreError error;
        if (!c->addStore(sharedStore().storePath(), {}, &error)) {
            std::fprintf(stderr, "bench: cannot open the second coordinator: %s\n", qPrintable(error.message));
            std::abort();
        }
        return c;
    }();
    return *coordinator;
}

namespace {

// Rounding codes on half the top-level tasks (up to the quarter hour, half hour and hour,
// and the two other kinds of rounding), set once with the rounding switch on as the
// application sets them, so the rounded totals read the sets' valid rounded caches for
// half the store and the plain durations for the rest.
void useRoundingCodes(ModelBenchStore& store)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const bool was = store.delegate().rounding;
    store.delegate().rounding = true;
    const qint16 codes[] = {115, 130, 160, 215, 315};
    // The first five top-level tasks in build order get one code each and later ones none, which
    // is half of them when there are ten.
    size_t next = 0;
    for (HVCDTask* task : store.tasks())
        if (!task->parentTask() && next < std::size(codes))
            task->setRounding(codes[next++]);
    store.delegate().saveContext(store.context());
    store.delegate().rounding = was;
}

} // namespace

void sumTotalsOfEveryTask(benchmark::State& state, bool rounding, bool withAllTime,
                          const std::function<void()>& beforeEach)
{
    ModelBenchStore& store = sharedStore();
    if (rounding)
        useRoundingCodes(store);
    // Set after the codes are in place, because useRoundingCodes puts the switch back to what it
    // was.
    store.delegate().rounding = rounding;
    // One timing runs throughout the loop, and the clock is moved on after its start so that it
    // has a length. The clock is not moved back afterwards.
    HVCDTiming* running = HVCDTiming::createRunningTimingNowForTask(store.leaves().first(), 0, store.context());
    store.clock().advance(600);
    double sum = 0;
    for (auto _ : state) {
        // This runs inside the timed loop, so its cost counts unless it pauses the timing itself.
        if (beforeEach)
            beforeEach();
        // Starting again from zero makes the counter below show one pass over the tasks, however
        // many iterations ran.
        sum = 0;
        for (const HVCDTask* task : store.tasks()) {
            sum += task->getTimeTodayExcludingRunningTimings(false);
            sum += task->getTimeThisWeekExcludingRunningTimings(false);
            sum += task->getTimeThisMonthExcludingRunningTimings(false);
            sum += task->getTimeThisYearExcludingRunningTimings(false);
            if (withAllTime)
                sum += task->getAllTimeExcludingRunningTimings(false);
        }
        benchmark::DoNotOptimize(sum);
    }
    // What the totals add up to (rounded totals read more than plain ones).
    state.counters["sum_of_totals_hours"] = sum / 3600.0;
    // The timing is stopped and saved, not deleted, so each call leaves one more finished timing
    // on the first leaf.
    running->stopThisTimingNow();
    store.delegate().saveContext(store.context());
    store.delegate().rounding = false;
}

// Real time includes waiting, for the disk for example, which CPU time would leave out.
void tenRepetitionsInMilliseconds(benchmark::internal::Benchmark* b)
{
    BenchSupport::repeated(b, 10);
    b->UseRealTime();
}

int runBenchmarks(int argc, char** argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}

} // namespace ModelBench
