// What the store adds to a process's memory, as the peak resident set of a process that
// opens a copy of a store and reads it, against the same program that opens no store. Each
// figure is one child process of this program, started under `/usr/bin/time -v` (its
// "Maximum resident set size"), reading in one of three ways:
// - none:   the model's schema built, no store opened (the baseline: code, libraries, Qt);
// - launch: the store opened and the first screen's rows read (every task, the preferences,
//           the running timings, the timing sets from the first day of this year or week to
//           today), the rest left unread;
// - full:   the store opened and every object read, the links between timings and sets too.
// The stores are the ones the real program's benchmark keeps (HV_REAL_PROGRAM_STORES, one
// folder per size: 10000, 100000, 300000, after the launch repairs), copied once per run
// with their write-ahead log folded in; without that variable the model's benchmark store
// (100,000 timings) is used.
// Counters: peak_MiB (the child's), added_MiB (over the none child of the same run),
// objects (read), read_ms (the child's open and read).
//
// Figures to meet (pinned to two cores): the 100,000-timing store adds at most 25 MB at
// launch and at most 50 MB fully read.
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/RowFilter.h"
#include "util/dates/DateAdditions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace {

// What a child reads.
enum class Read { None, Launch, Full };

const char* nameOf(Read read)
{
    switch (read) {
    case Read::None: return "none";
    case Read::Launch: return "launch";
    case Read::Full: return "full";
    }
    return "none";
}

std::optional<Read> readNamed(const char* name)
{
    for (const Read read : {Read::None, Read::Launch, Read::Full})
        if (std::strcmp(name, nameOf(read)) == 0)
            return read;
    return std::nullopt;
}

// The child: open and read as asked, then one line with the objects read and the time taken.
int child(Read read, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const ManagedObjectModel& model = HVModelSchema::model();
    qsizetype objects = 0;
    std::unique_ptr<PersistentStoreCoordinator> coordinator;
    std::unique_ptr<HVManagedObjectContext> context;
    if (read != Read::None) {
        coordinator = std::make_unique<PersistentStoreCoordinator>(&model);
        if (!coordinator->addStore(path)) {
            std::fprintf(stderr, "cannot open the store %s\n", qPrintable(path));
            return 1;
        }
        context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, coordinator.get());
    }
    if (read == Read::Launch) {
        const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(0);
        const qint64 first = std::min(DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(0),
                                      DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(0));
        objects += context->executeFetchRequest(FetchRequest(HVEntity::Task)).size();
        objects += context->executeFetchRequest(FetchRequest(HVEntity::Preferences)).size();
        objects += context
                       ->fetchRows(FetchRequest(HVEntity::Timing),
                                   RowFilter().where("endDate", RowFilter::Equal,
                                                     QVariant::fromValue(Date::referenceDate())))
                       .size();
        objects += context->fetchRows(FetchRequest(HVEntity::TimingSet), RowFilter().between("absDay", first, today))
                       .size();
    } else if (read == Read::Full) {
        for (const QString& entity : {HVEntity::Task, HVEntity::Preferences, HVEntity::Origin, HVEntity::Timing,
                                      HVEntity::TimingSet, HVEntity::ExportPreferences})
            objects += context->executeFetchRequest(FetchRequest(entity)).size();
        const ObjectList sets = context->executeFetchRequest(FetchRequest(HVEntity::TimingSet));
        if (!sets.isEmpty())
            objects += sets.front()->toManyCount("timings");
    }
    std::printf("hv-memory objects=%lld read_ms=%.3f rss_MiB=%.1f\n", qint64(objects), double(timer.nsecsElapsed()) / 1e6,
                BenchSupport::residentMb());
    std::fflush(stdout);
    return 0;
}

// A copy of the store of `timings` timings, made once per run.
class StoreCopy
{
public:
    explicit StoreCopy(int timings)
    {
        const QString kept = qEnvironmentVariable("HV_REAL_PROGRAM_STORES");
        const QString from = kept.isEmpty() ? ModelBench::sharedStore().storePath()
                                            : kept + QStringLiteral("/%1/HoravantDB.sqlite").arg(timings);
        m_path = m_dir.path() + QStringLiteral("/HoravantDB.sqlite");
        BenchSupport::copyStoreFile(from, m_path);
        BenchSupport::foldWriteAheadLog(m_path); // as a proper quit leaves it
    }
    bool exists() const { return QFile::exists(m_path); }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

struct ChildFigures
{
    double peakMiB = 0;
    double readMs = 0;
    double objects = 0;
};

// One child under /usr/bin/time -v; std::nullopt (and the reason on standard error) on failure.
std::optional<ChildFigures> runChild(Read read, const QString& store)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-v"), QCoreApplication::applicationFilePath(),
                                                    QStringLiteral("--child"), QString::fromLatin1(nameOf(read)), store});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "the %s child failed: %s\n", nameOf(read), process.readAllStandardError().constData());
        return std::nullopt;
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    const QRegularExpressionMatch peak =
        QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(err);
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("hv-memory objects=(\\d+) read_ms=([0-9.]+)")).match(out);
    if (!peak.hasMatch() || !line.hasMatch()) {
        std::fprintf(stderr, "the %s child's figures were not found:\n%s\n%s\n", nameOf(read), qPrintable(out),
                     qPrintable(err));
        return std::nullopt;
    }
    ChildFigures f;
    f.peakMiB = peak.captured(1).toDouble() / 1024.0;
    f.objects = line.captured(1).toDouble();
    f.readMs = line.captured(2).toDouble();
    return f;
}

// Per repetition: a child that opens nothing, then one that reads as asked.
void BM_PeakResident(benchmark::State& state, Read read)
{
    const int timings = int(state.range(0));
    const StoreCopy& store = BenchSupport::madeOncePer<StoreCopy>(timings);
    if (!store.exists()) {
        state.SkipWithError("no store of that size (prepare the real program's stores first)");
        return;
    }
    ChildFigures base, f;
    for (auto _ : state) {
        const std::optional<ChildFigures> none = runChild(Read::None, store.path());
        const std::optional<ChildFigures> with = runChild(read, store.path());
        if (!none || !with) {
            state.SkipWithError("a child failed");
            return;
        }
        base = *none;
        f = *with;
        state.SetIterationTime(f.readMs / 1e3);
    }
    state.counters["peak_MiB"] = f.peakMiB;
    state.counters["none_peak_MiB"] = base.peakMiB;
    state.counters["added_MiB"] = f.peakMiB - base.peakMiB;
    state.counters["objects"] = f.objects;
    state.counters["read_ms"] = f.readMs;
}

void registerRuns()
{
    const bool kept = !qEnvironmentVariableIsEmpty("HV_REAL_PROGRAM_STORES");
    const std::vector<int> sizes = kept ? std::vector<int>{10000, 100000, 300000} : std::vector<int>{100000};
    for (const Read read : {Read::Launch, Read::Full}) {
        auto* b = benchmark::RegisterBenchmark((std::string("BM_PeakResident/") + nameOf(read)).c_str(),
                                              [read](benchmark::State& state) { BM_PeakResident(state, read); });
        for (const int timings : sizes)
            b->Arg(timings);
        b->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const std::optional<Read> read = readNamed(argv[2]);
        if (!read) {
            std::fprintf(stderr, "--child none|launch|full <store>\n");
            return 2;
        }
        QCoreApplication app(argc, argv);
        return child(*read, QString::fromLocal8Bit(argv[3]));
    }
    registerRuns();
    return ModelBench::runBenchmarks(argc, argv);
}
