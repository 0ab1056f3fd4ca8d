// What every benchmark program shares so that its figures can be trusted:
//  - repeated runs reported as aggregates: median, mean, standard deviation, coefficient
//    of variation, and the fastest and slowest run (the spread);
//  - wall and CPU time of a piece of work (CPU of the whole process, every thread);
//  - the machine's context in the output: the CPUs the program may run on (taskset) and
//    the load average, next to Google Benchmark's own core count;
//  - the main() of every program (a QCoreApplication around Google Benchmark).
// Pinning: `make bench` runs every program under `taskset -c 0,1` (BENCH_CPUS=... to
// change, empty to run unpinned); a program can be run pinned by hand the same way.
#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace BenchSupport {

// Wall and CPU time (process CPU time: all threads) since start().
class Stopwatch
{
public:
    Stopwatch() { start(); }
    void start();
    double wallMs() const;
    double cpuMs() const;
    // Of the CPU time, the part spent in the kernel (page faults: fresh memory is zeroed
    // there), and the number of page faults.
    double systemMs() const;
    long pageFaults() const;

private:
    long long m_wallNs = 0;
    long long m_cpuNs = 0;
    long long m_sysNs = 0;
    long m_faults = 0;
};

// Repetitions of a benchmark reported as aggregates with the spread (min and max added
// to Google Benchmark's mean, median, stddev and cv), in `unit`. The caller chooses the
// clock that decides the iterations (UseRealTime, UseManualTime); the reported Time is
// wall time either way.
void repeated(benchmark::internal::Benchmark* b, int repetitions = 10,
              benchmark::TimeUnit unit = benchmark::kMillisecond);

double median(std::vector<double> values);

// A line of /proc/self/status in MB: the resident memory ("VmRSS:") or its peak ("VmHWM:");
// 0 when it cannot be read.
double residentMb(const char* field = "VmRSS:");

// Raw SQLite's own durable commit, the yardstick of every durable save: a file of one
// table in `folder` (on the same disk as the store), WAL with synchronous=FULL as the
// store has, and `rows` changed rows (at most 1,000) committed per call, so that a save
// of several rows meets a raw commit of as many.
class RawDurableCommit
{
public:
    explicit RawDurableCommit(const QString& folder);
    ~RawDurableCommit();
    RawDurableCommit(const RawDurableCommit&) = delete;
    RawDurableCommit& operator=(const RawDurableCommit&) = delete;
    // One commit; its wall time in ms.
    double commitMs(int rows = 1);

private:
    struct Private;
    Private* d;
};

// Copies the store file `from` to `to` with its write-ahead log ("-wal"), if it has one.
void copyStoreFile(const QString& from, const QString& to);

// Removes the store file `path` with its write-ahead log and shared-memory index.
void removeStoreFile(const QString& path);

// Folds a store's write-ahead log into its file and removes it, as the program's last
// connection does at a proper quit (a copy with the log has the launch read it whole).
void foldWriteAheadLog(const QString& path);

// One T per key (made from the key on first use), kept for the run.
template <typename T>
const T& madeOncePer(int key)
{
    static std::map<int, std::unique_ptr<T>> made;
    std::unique_ptr<T>& one = made[key];
    if (!one)
        one = std::make_unique<T>(key);
    return *one;
}

// The number of CPUs this process may run on.
int allowedCpus();

// The body of every benchmark program's main().
int runBenchmarks(int argc, char** argv);

} // namespace BenchSupport
