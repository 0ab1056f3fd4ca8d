/*
 * Measures benchmark runs and handles the SQLite files they work on. A stopwatch records clock and
 * resource-usage baselines at its start, and its readers subtract them without stopping it, so one
 * run can be read several times. A small database of its own times a bare durable commit as a
 * yardstick. The file helpers treat a database and its side files as one unit, and the runner adds
 * CPU count and load to the results.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <sys/resource.h>
#include <string>

namespace BenchSupport {

namespace {

// Whole nanoseconds in 64 bits keep the later subtractions exact: 2 s and 5 ns become 2000000005.
long long nowNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The empty case comes first because min_element would return end(), which must not be
// dereferenced.
double minOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double maxOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

std::string loadAverage()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

} // namespace

void Stopwatch::start()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Kernel time comes in seconds and microseconds: 1 s and 250 us are stored as 1000250000 ns.
    m_sysNs = (long long)usage.ru_stime.tv_sec * 1000000000LL + usage.ru_stime.tv_usec * 1000LL;
    m_faults = usage.ru_minflt + usage.ru_majflt;
    // The two clocks are read last, so the getrusage call above is not counted in them.
    m_wallNs = nowNs(CLOCK_MONOTONIC);
    m_cpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID);
}

double Stopwatch::systemMs() const
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double((long long)usage.ru_stime.tv_sec * 1000000000LL + usage.ru_stime.tv_usec * 1000LL - m_sysNs) /
           1e6;
}

long Stopwatch::pageFaults() const
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt - m_faults;
}

double Stopwatch::wallMs() const
{
    return double(nowNs(CLOCK_MONOTONIC) - m_wallNs) / 1e6;
}

double Stopwatch::cpuMs() const
{
    return double(nowNs(CLOCK_PROCESS_CPUTIME_ID) - m_cpuNs) / 1e6;
}

// The minimum and maximum are taken over the repetitions, each contributing one value, not over
// single iterations.
void repeated(benchmark::internal::Benchmark* b, int repetitions, benchmark::TimeUnit unit)
{
    b->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", minOf)
        ->ComputeStatistics("max", maxOf)
        ->Unit(unit);
}

// The field must include its colon: with "VmRSS:", a line holding 20480 kB gives 20. An unreadable
// file or an unknown field gives 0.
double residentMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
// pair: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct RawDurableCommit::Private
{
    sqlite3* db = nullptr;
    sqlite3_stmt* update = nullptr;
    long long n = 0;
};

RawDurableCommit::RawDurableCommit(const QString& folder) : d(new Private)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("raw-durable-commit.sqlite")));
    sqlite3_open_v2(path.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // With a write-ahead log, synchronous=FULL syncs the log at every commit, which is the cost to
    // be timed. Keys 1 to 1000 are seeded here, and rows already present are kept.
    sqlite3_exec(d->db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS t (k INTEGER PRIMARY KEY, v INTEGER);"
                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1000) "
                 "INSERT OR IGNORE INTO t SELECT k, 0 FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(d->db, "UPDATE t SET v = ? WHERE k = ?", -1, &d->update, nullptr);
}

RawDurableCommit::~RawDurableCommit()
{
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(d->update);
    sqlite3_close(d->db);
    delete d;
}

double RawDurableCommit::commitMs(int rows)
{
    Stopwatch watch;
    sqlite3_exec(d->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // A new value for each commit, so the updates really change the rows.
    ++d->n;
    // Clamped to the seeded keys: 0 updates one row, 5000 updates 1000.
    for (int k = 1; k <= std::clamp(rows, 1, 1000); ++k) {
        sqlite3_bind_int64(d->update, 1, d->n);
        sqlite3_bind_int64(d->update, 2, k);
        sqlite3_step(d->update);
        // A stepped statement must be reset before it can be bound again.
        sqlite3_reset(d->update);
    }
    sqlite3_exec(d->db, "COMMIT", nullptr, nullptr, nullptr);
    return watch.wallMs();
}

// Recent commits may exist only in the -wal file, so it travels along; SQLite rebuilds the -shm
// index itself. QFile::copy never overwrites, so the target must not exist yet.
void copyStoreFile(const QString& from, const QString& to)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        if (QFile::exists(from + suffix))
            QFile::copy(from + suffix, to + suffix);
}

void removeStoreFile(const QString& path)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

void foldWriteAheadLog(const QString& path)
{
    sqlite3* db = nullptr;
    // Opened without the create flag, so a wrong path makes no empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::AddCustomContext("cpus_allowed", std::to_string(allowedCpus()));
    benchmark::AddCustomContext("load_average_at_start", loadAverage());
    // Initialize removes the flags it knows from argv; whatever remains is reported and ends the
    // run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "load average at the end: %s\n", loadAverage().c_str());
    return 0;
}

} // namespace BenchSupport
