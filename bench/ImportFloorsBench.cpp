// What the imports' limits meet before any code of ours runs: the least time this machine
// takes for the parts of a restore and of a CSV import that no design of the program can
// leave out, each measured with nothing around it.
//
//  - BackupParseAlone: libxml2 reading the benchmark store's backup (the file the restore
//    benchmark restores) with no handler at all: no tree, no record made, no validation.
//  - BackupValidationAlone: the same read with libxml2's streaming validation against the
//    version-3 schema plugged in (what the check must do whatever else it does).
//  - RestoresRowsWriteAlone: SQLite writing every row of the benchmark store (what a restore
//    of its backup saves) into a fresh file of the same schema, indexes included, in one
//    durable transaction (WAL, synchronous=FULL, a 128 MB page cache), each table copied by
//    one INSERT … SELECT from the store file: no value bound from memory, no statement per
//    row. Also with the indexes made after the rows ("indexes_after"), and with the commit
//    ending once the log is durable ("copy_in_commit" 0: the log's pages are copied into the
//    file later, outside the time, as the program's coordinator has its checkpointer thread
//    do; with 1, SQLite's own automatic checkpoint copies them inside the COMMIT, which no
//    save of the program waits for). "indexes_after:1/copy_in_commit:0" is the write the
//    program's restore makes: the floor its save is measured against. The SELECT has a
//    WHERE clause that keeps every row: without one SQLite copies an identical table's
//    records and index entries as they lie in the source file (its transfer optimisation),
//    which no write of rows made in memory can do.
//  - CsvImportsRowsWriteAlone: SQLite adding 100,000 timings, their day sets and their links
//    (a copy of the store's own, under new keys, uuids and days) to a copy of the benchmark
//    store (what the CSV import's save adds to it), one durable transaction of three
//    INSERT … SELECT statements.
//
// The restore benchmark's check (parse, schema, id) and these floors, added, show how much
// of the restore's 1 s and the CSV import's 1.5 s is left for reading records into objects,
// the push and the save's own work (docs/benchmarks.md).
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "exchange/xml/WholeStoreExport.h"
#include "app/datafile/XmlDataFile.h"
#include "exchange/import/XmlImportCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

const QByteArray& backupBytes()
{
    static const QByteArray bytes = WholeStoreExport::document(ModelBench::sharedStore().context()).bytes;
    return bytes;
}

QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

// One read of `bytes` with no handler, in pieces as the import's reader parses them, with
// `schema` (when given) validating it on the way; whether it was well formed (and valid).
bool readOnce(const QByteArray& bytes, xmlSchemaPtr schema)
{
    xmlParserCtxtPtr context = XmlDataFile::createParserOver(bytes);
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    *context->sax = xmlSAXHandler{};
    context->sax->initialized = XML_SAX2_MAGIC;
    xmlSchemaValidCtxtPtr validator = schema ? xmlSchemaNewValidCtxt(schema) : nullptr;
    xmlSchemaSAXPlugPtr plug =
        validator ? xmlSchemaSAXPlug(validator, &context->sax, &context->userData) : nullptr;
    xmlParseDocument(context);
    const bool ok = context->wellFormed && (!schema || xmlSchemaIsValid(validator) == 1);
    if (plug)
        xmlSchemaSAXUnplug(plug);
    if (validator)
        xmlSchemaFreeValidCtxt(validator);
    xmlFreeParserCtxt(context);
    return ok;
}

void BackupParseAlone(benchmark::State& state)
{
    const QByteArray& bytes = backupBytes();
    for (auto _ : state)
        if (!readOnce(bytes, nullptr)) {
            state.SkipWithError("the backup is not well formed");
            break;
        }
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BackupParseAlone)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read with the version-3 schema validating it on the way (libxml2's streaming
// validation plugged into the parse): no tree, no id, no record made.
void BackupValidationAlone(benchmark::State& state)
{
    QFile file(QStringLiteral(":/schemas/%1.xsd").arg(XmlImportCheck::schemaName(3)));
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    xmlSchemaParserCtxtPtr schemaParser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
    xmlSchemaPtr schema = schemaParser ? xmlSchemaParse(schemaParser) : nullptr;
    if (schemaParser)
        xmlSchemaFreeParserCtxt(schemaParser);
    if (!schema) {
        state.SkipWithError("the version-3 schema could not be read");
        return;
    }
    for (auto _ : state)
        if (!readOnce(backupBytes(), schema)) {
            state.SkipWithError("the backup does not validate");
            break;
        }
    xmlSchemaFree(schema);
}
BENCHMARK(BackupValidationAlone)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `sql` on `db`; false (and a line on stderr) when SQLite refuses it.
bool exec(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "floors: %s: %s\n", sql.left(80).constData(), message ? message : "");
    sqlite3_free(message);
    return false;
}

// A connection on `path` as a large save of the program has it, the store attached as "src".
// `copyInCommit` false: no automatic checkpoint (the program's coordinator copies the log
// on a thread of its own after the commit); the commit is durable in the log either way.
sqlite3* openForLargeWrite(const QString& path, bool copyInCommit = true)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-131072");
    if (!copyInCommit)
        exec(db, "PRAGMA wal_autocheckpoint=0");
    exec(db, "ATTACH " + QByteArray("'") + QFile::encodeName(ModelBench::sharedStore().storePath()) + "' AS src");
    return db;
}

// Closes and removes the written file outside the time; false (the benchmark skipped with
// an error) when SQLite refused part of the write.
bool closeAndRemove(benchmark::State& state, sqlite3* db, const QString& path, bool ok)
{
    state.PauseTiming();
    sqlite3_close(db);
    BenchSupport::removeStoreFile(path);
    state.ResumeTiming();
    if (!ok)
        state.SkipWithError("SQLite refused the copy");
    return ok;
}

// The store's tables and indexes: name and statement.
struct Schema
{
    QList<QPair<QByteArray, QByteArray>> tables, indexes;
};

Schema schemaOf(sqlite3* db)
{
    Schema schema;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT type, name, sql FROM src.sqlite_master WHERE sql NOT NULL "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        QPair<QByteArray, QByteArray> entry(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                            reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        (type == "table" ? schema.tables : schema.indexes).append(entry);
    }
    sqlite3_finalize(st);
    return schema;
}

void RestoresRowsWriteAlone(benchmark::State& state)
{
    const bool indexesAfter = state.range(0) != 0;
    const bool copyInCommit = state.range(1) != 0;
    const QString path = home().filePath(QStringLiteral("restored-rows.sqlite"));
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::removeStoreFile(path);
        sqlite3* db = openForLargeWrite(path, copyInCommit);
        const Schema schema = schemaOf(db);
        for (const auto& table : schema.tables)
            exec(db, table.second);
        if (!indexesAfter)
            for (const auto& index : schema.indexes)
                exec(db, index.second);
        state.ResumeTiming();
        bool ok = exec(db, "BEGIN IMMEDIATE");
        for (const auto& table : schema.tables)
            ok = ok && exec(db, "INSERT INTO main.\"" + table.first + "\" SELECT * FROM src.\"" + table.first +
                                    "\" WHERE 1");
        if (indexesAfter)
            for (const auto& index : schema.indexes)
                ok = ok && exec(db, index.second);
        rows = sqlite3_total_changes64(db);
        ok = ok && exec(db, "COMMIT");
        if (!closeAndRemove(state, db, path, ok))
            break;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(RestoresRowsWriteAlone)
    ->ArgNames({"indexes_after", "copy_in_commit"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void CsvImportsRowsWriteAlone(benchmark::State& state)
{
    constexpr qint64 kShift = 10'000'000;
    const QString path = home().filePath(QStringLiteral("csv-rows.sqlite"));
    const QByteArray shift = QByteArray::number(kShift);
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::removeStoreFile(path);
        BenchSupport::copyStoreFile(ModelBench::sharedStore().storePath(), path);
        BenchSupport::foldWriteAheadLog(path);
        sqlite3* db = openForLargeWrite(path);
        state.ResumeTiming();
        bool ok = exec(db, "BEGIN IMMEDIATE");
        // New keys, uuids and days a year on: every index entry lands at a new place.
        ok = ok && exec(db, "INSERT INTO main.ZHVCDTiming SELECT Z_PK+" + shift +
                                ", startDate+31536000, endDate+31536000, note, timezone, newDayOffset, "
                                "uuid||'-new', modified, billing, task, origin, firstTimingSet+" +
                                shift + " FROM src.ZHVCDTiming");
        ok = ok && exec(db, "INSERT INTO main.ZHVCDTimingSet SELECT Z_PK+" + shift +
                                ", absDay+365, day, duration, roundedDuration, cachedRounding, running, task "
                                "FROM src.ZHVCDTimingSet");
        ok = ok && exec(db, "INSERT INTO main.Z_HVCDTiming_timingSets SELECT Z_SRC+" + shift + ", Z_DST+" + shift +
                                " FROM src.Z_HVCDTiming_timingSets");
        rows = sqlite3_total_changes64(db);
        ok = ok && exec(db, "COMMIT");
        if (!closeAndRemove(state, db, path, ok))
            break;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(CsvImportsRowsWriteAlone)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        ModelBench::sharedStore();
        backupBytes();
    });
}
