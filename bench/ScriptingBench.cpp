// The scripting interface on a D-Bus session bus of its own (a private dbus-daemon), over
// the model's benchmark store (1,000 tasks, 100,000 timings): the application delegate with
// the real timer controller, the application object and its D-Bus adaptor on one
// connection, a client on another.
//
// Figure to meet (median, pinned to two cores): one ToggleTask call's round trip (the call
// over the bus, the toggle with its undo group and durable save, the refresh pass, the
// reply) at most 5 ms plus the durable commit. Measured for starts and stops alternately,
// and for starts and stops apart with the store's commit timed alone and raw SQLite's durable
// commit of the same rows beside it; beside them the round trip of a property read, the bus
// alone. `horavant --toggle-timer` as a whole process against this running program (its
// action, served by the same ActionsAdaptor the program uses, toggles a leaf after the
// reply): at most 30 ms, with the start of /bin/true beside it. Hostile calls (a name or a note of a megabyte, dates no
// one means) are answered, with their error, within 50 ms each; beside them a megabyte's
// text carried to a slot that does nothing, the bus alone (libdbus reads its sockets in small
// pieces, in the daemon and in both programs, so a megabyte costs tens of milliseconds
// before the application sees it).
#include "AppBenchShell.h"
#include "ModelBenchStore.h"
#include "ShellFakes.h"

#include "BenchSupport.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/TimerControllerAdapter.h"
#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/ActionsAdaptor.h"
#include "app/hotkeys/CommandLineActions.h"
#include "app/scripting/HVApplication.h"
#include "app/scripting/ScriptingAdaptor.h"
#include "platform/AppPaths.h"
#include "timer/HVTimerControllerOSX.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString kService = QStringLiteral("org.horavant.Horavant");

// A dbus-daemon of the benchmark's own, ended with the program.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            std::fprintf(stderr, "dbus-daemon is not installed\n");
            std::abort();
        }
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address")});
        if (!m_process.waitForStarted(5000))
            std::abort();
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000))
                std::abort();
        address = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString address;

private:
    QProcess m_process;
};

// A slot that takes a text and does nothing with it: the bus alone carries it.
class Sink : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Bench.Sink")
public slots:
    void Take(const QString& text) { benchmark::DoNotOptimize(text.size()); }
};

// The application delegate, its saves taken in the steps of AppDelegate's own (analysis,
// durable commit, refresh pass) so that the commit can be timed alone; each save's rows are
// noted for raw SQLite's commit of the same rows, and the time spent noting them is kept so
// that the round trip can leave it out.
class CommitTimingDelegate : public AppDelegate
{
public:
    void saveContext(HVManagedObjectContext* context) override
    {
        if (!context || !context->hasChanges())
            return;
        context->processPendingChanges();
        if (raw) {
            BenchSupport::Stopwatch noting;
            raw->note(context);
            notingMs += noting.wallMs();
        }
        processInsertedObjects(context->insertedObjects(), context->deletedObjects(), context->updatedObjects());
        BenchSupport::Stopwatch commit;
        StoreError error;
        if (!context->save(&error))
            std::abort();
        commitMs += commit.wallMs();
        if (automaticUIUpdate())
            updateUI_inContext(context);
    }
    ModelBench::SameRowsRawCommit* raw = nullptr;
    double notingMs = 0;
    double commitMs = 0;
};

struct ScriptingOverTheBus
{
    ScriptingOverTheBus()
    {
        ModelBench::openDelegateOnBenchStore(delegate, dir.path());
        delegate.setMenubarController(&menubar);
        delegate.setPanelController(&panel);
        delegate.adoptTimerController(std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(&delegate, &delegate, nullptr)));
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(delegate.managedObjectContext()))
            if (task->childTasks().isEmpty() && !task->isArchived())
                leafIDs.append(task->uuid());
        service = QDBusConnection::connectToBus(bus.address, QStringLiteral("bench-service"));
        client = QDBusConnection::connectToBus(bus.address, QStringLiteral("bench-client"));
        // The command line's toggle: the next leaf, as the program's status item would give it.
        registry.add({QStringLiteral("hitToggleTimerHotKey"), QString(), QKeySequence(), [this] {
                          HVCDTask* task =
                              HVCDTask::getCoreDataTaskWithUUID(leafIDs[(nextAction++ / 2) % leafIDs.size()],
                                                                 delegate.managedObjectContext());
                          if (!task || !application.toggleTask(task))
                              std::abort();
                          ++actionsRun;
                      }});
        if (!adaptor.registerOn(service) || !actions.registerOn(service) || !service.registerService(kService) ||
            !service.registerObject(kSinkPath, &sink, QDBusConnection::ExportAllSlots))
            std::abort();
    }
    // One call from the client, answered while the event loop turns.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments,
                      const QString& path = ScriptingAdaptor::kPath)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        while (!pending.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return pending.reply();
    }

    static inline const QString kSinkPath = QStringLiteral("/org/horavant/Bench/Sink");
    QTemporaryDir dir;
    PrivateSessionBus bus;
    Sink sink;
    CommitTimingDelegate delegate;
    FakeMenubarController menubar;
    FakePanel panel;
    HVApplication application{delegate};
    ScriptingAdaptor adaptor{application};
    ActionRegistry registry;
    ActionsAdaptor actions{registry, {QStringLiteral("hitToggleTimerHotKey")}};
    qsizetype nextAction = 0;
    int actionsRun = 0;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    QStringList leafIDs;
};

ScriptingOverTheBus& bench()
{
    static ScriptingOverTheBus b;
    return b;
}

// Starts and stops in turn: a leaf is started (stopping the one before), then stopped 90 s
// later on the benchmark's clock, so every stop keeps its timing.
void BM_ToggleTaskRoundTrip(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    ManualClock& clock = ModelBench::sharedStore().clock();
    qsizetype next = 0;
    for (auto _ : state) {
        const QString& id = b.leafIDs[(next++ / 2) % b.leafIDs.size()];
        const QDBusMessage reply = b.call(ScriptingAdaptor::kInterface, QStringLiteral("ToggleTask"),
                                          {QVariantMap{{QString(), id}}});
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
            state.SkipWithError("the toggle was refused");
            return;
        }
        state.PauseTiming();
        clock.advance(90);
        state.ResumeTiming();
    }
}

// Starts and stops apart: each iteration starts a leaf and stops it 90 s later on the
// benchmark's clock. Per kind: the round trip, the store's durable commit inside it, the
// round trip without it, and raw SQLite's durable commit of the same rows (noted during the
// save, written on a connection of its own, then taken out again; all outside the times).
void BM_StartAndStopApart(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    static ModelBench::SameRowsRawCommit raw(ModelBench::sharedStore().storePath());
    ManualClock& clock = ModelBench::sharedStore().clock();
    // Start with no timer running.
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(b.delegate.managedObjectContext()))
        if (b.application.runningTaskIDs().contains(task->uuid()))
            b.application.toggleTask(task);
    std::vector<double> trips[2], commits[2], rawCommits[2], rows[2];
    qsizetype next = 0;
    for (auto _ : state) {
        const QString& id = b.leafIDs[(next++ * 7) % b.leafIDs.size()];
        for (int kind = 0; kind < 2; ++kind) {
            b.delegate.raw = &raw;
            b.delegate.notingMs = b.delegate.commitMs = 0;
            BenchSupport::Stopwatch trip;
            const QDBusMessage reply = b.call(ScriptingAdaptor::kInterface, QStringLiteral("ToggleTask"),
                                              {QVariantMap{{QString(), id}}});
            const double tripMs = trip.wallMs() - b.delegate.notingMs;
            b.delegate.raw = nullptr;
            if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
                state.SkipWithError("the toggle was refused");
                return;
            }
            state.PauseTiming();
            trips[kind].push_back(tripMs);
            commits[kind].push_back(b.delegate.commitMs);
            rows[kind].push_back(raw.rows());
            rawCommits[kind].push_back(raw.commitMs());
            clock.advance(90);
            state.ResumeTiming();
        }
    }
    const char* kinds[2] = {"start", "stop"};
    for (int kind = 0; kind < 2; ++kind) {
        const std::string k = kinds[kind];
        const double trip = BenchSupport::median(trips[kind]);
        const double commit = BenchSupport::median(commits[kind]);
        state.counters[k + "_ms"] = trip;
        state.counters[k + "_commit_ms"] = commit;
        state.counters[k + "_without_commit_ms"] = trip - commit;
        state.counters[k + "_raw_commit_ms"] = BenchSupport::median(rawCommits[kind]);
        state.counters[k + "_rows"] = BenchSupport::median(rows[kind]);
    }
}

// A program started and waited for (posix_spawn, so the benchmark's large process is not
// copied), the event loop turning meanwhile so that this process can answer it. Wall ms, or
// -1 when it failed.
double runToEnd(const QByteArray& program, const QByteArrayList& arguments, const QByteArray& busAddress)
{
    std::vector<QByteArray> environment{"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("DBUS_SESSION_BUS_ADDRESS="))
            environment.emplace_back(*e);
    std::vector<char*> envp, argv{const_cast<char*>(program.constData())};
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    BenchSupport::Stopwatch watch;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double ms = watch.wallMs();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The program, when it is built in this tree (HV_BENCH_PROGRAM names another); empty when
// it is not there.
QByteArray programPath()
{
    QByteArray path = qgetenv("HV_BENCH_PROGRAM");
    if (path.isEmpty())
        path = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/horavant"));
    return ::access(path.constData(), X_OK) == 0 ? path : QByteArray();
}

// The command lines timed, start to exit, against this running program. The program's
// command when it is built; this benchmark started again as a stand-in client (it loads the
// shared libraries the program loads: Qt Widgets, Gui, D-Bus, ICU, libxml2, SQLite, libdbus)
// that hands the action over as the program's main does now (libdbus, no QCoreApplication)
// and as it did before (QCoreApplication and Qt's bus connection); /bin/true for the cost of
// any process.
enum CommandKind { Program, StandInDirect, StandInQt, BinTrue };

void BM_ToggleTimerCommand(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    const auto kind = CommandKind(state.range(0));
    QByteArray program;
    QByteArrayList arguments{"--toggle-timer"};
    switch (kind) {
    case Program:
        program = programPath();
        state.SetLabel("horavant --toggle-timer");
        break;
    case StandInDirect:
    case StandInQt:
        program = QFile::encodeName(QCoreApplication::applicationFilePath());
        arguments.prepend(kind == StandInDirect ? "--client-libdbus" : "--client-qt");
        state.SetLabel(kind == StandInDirect ? "stand-in client, libdbus" : "stand-in client, QCoreApplication and QtDBus");
        break;
    case BinTrue:
        program = "/bin/true";
        arguments.clear();
        state.SetLabel("/bin/true");
        break;
    }
    if (program.isEmpty()) {
        state.SkipWithError("the program is not built here (HV_BENCH_PROGRAM names one)");
        return;
    }
    const QByteArray address = b.bus.address.toUtf8();
    std::vector<double> times;
    for (auto _ : state) {
        const int before = b.actionsRun;
        const double ms = runToEnd(program, arguments, address);
        state.PauseTiming();
        if (ms < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        // The action runs after the reply: let it, outside the time.
        if (kind != BinTrue)
            while (b.actionsRun == before)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        times.push_back(ms);
        ModelBench::sharedStore().clock().advance(90);
        state.ResumeTiming();
    }
    state.counters["median_ms"] = BenchSupport::median(times);
}

// The stand-in client: hands "--toggle-timer" to the running program and ends, before any
// benchmark is set up.
int actAsClient(int argc, char** argv)
{
    const bool direct = std::strcmp(argv[1], "--client-libdbus") == 0;
    // argv[1] is the mode; the command line proper starts after it.
    std::vector<char*> command{argv[0]};
    command.insert(command.end(), argv + 2, argv + argc);
    QString error;
    const std::optional<QStringList> actions = CommandLineActions::plainActions(int(command.size()), command.data());
    if (!actions)
        return 2;
    if (direct)
        return CommandLineActions::forwardDirectly(*actions, 3000, &error) == CommandLineActions::Forwarding::Delivered
                   ? 0
                   : 1;
    int count = int(command.size());
    QCoreApplication app(count, command.data());
    CommandLineActions::Forwarding forwarded = CommandLineActions::Forwarding::NotRunning;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        forwarded = CommandLineActions::forward(bus, *actions, 3000, &error);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    return forwarded == CommandLineActions::Forwarding::Delivered ? 0 : 1;
}

void BM_PropertyReadRoundTrip(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    for (auto _ : state) {
        const QDBusMessage reply = b.call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                          {ScriptingAdaptor::kInterface, QStringLiteral("UserScriptFound")});
        benchmark::DoNotOptimize(reply);
    }
}

// The hostile calls, by index: each is refused with InvalidArgs before any work.
struct HostileCall
{
    const char* label;
    QString method;
    QVariantMap arguments;
};

QList<HostileCall> hostileCalls(const QString& leaf)
{
    const QString megabyte(1 << 20, u'x');
    const double start = 1488358800.0; // 2017-03-01 09:00 UTC
    const double infinity = std::numeric_limits<double>::infinity();
    const auto timing = [&](const QVariant& from, const QVariant& to, const QString& note = QString()) {
        QVariantMap arguments{{QStringLiteral("taskID"), leaf}, {QStringLiteral("startDate"), from},
                              {QStringLiteral("endDate"), to}};
        if (!note.isNull())
            arguments.insert(QStringLiteral("note"), note);
        return arguments;
    };
    return {
        {"name of 1 MB", QStringLiteral("CreateTask"), {{QStringLiteral("name"), megabyte}}},
        {"note of 1 MB", QStringLiteral("CreateTiming"), timing(start, start + 3600, megabyte)},
        {"end +inf", QStringLiteral("CreateTiming"), timing(start, infinity)},
        {"start -inf", QStringLiteral("CreateTiming"), timing(-infinity, start)},
        {"end 1e308", QStringLiteral("CreateTiming"), timing(start, 1e308)},
        {"end INT64_MAX", QStringLiteral("CreateTiming"), timing(start, qlonglong(std::numeric_limits<qint64>::max()))},
        {"end in the year 10000", QStringLiteral("CreateTiming"), timing(start, 253402300800.0)},
        {"end in milliseconds", QStringLiteral("CreateTiming"), timing(start, start * 1000)},
        {"timing of two centuries", QStringLiteral("CreateTiming"), timing(0.0, 7258118400.0)},
    };
}

void BM_HostileCallRoundTrip(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    const HostileCall hostile = hostileCalls(b.leafIDs.value(0)).value(state.range(0));
    state.SetLabel(hostile.label);
    for (auto _ : state) {
        const QDBusMessage reply = b.call(ScriptingAdaptor::kInterface, hostile.method, {hostile.arguments});
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")) {
            state.SkipWithError("the hostile call was not refused");
            return;
        }
    }
}

// The floor under the calls of a megabyte: the same text to a slot that does nothing.
void BM_MegabyteOverTheBusAlone(benchmark::State& state)
{
    ScriptingOverTheBus& b = bench();
    const QString megabyte(1 << 20, u'x');
    for (auto _ : state) {
        const QDBusMessage reply =
            b.call(QStringLiteral("org.horavant.Bench.Sink"), QStringLiteral("Take"), {megabyte}, ScriptingOverTheBus::kSinkPath);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError("the sink did not answer");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_MegabyteOverTheBusAlone)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_HostileCallRoundTrip)->DenseRange(0, 8)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_ToggleTaskRoundTrip)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_PropertyReadRoundTrip)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_StartAndStopApart)->Iterations(50)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleTimerCommand)->DenseRange(Program, BinTrue)->Iterations(40)->Repetitions(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--client-libdbus") == 0 || std::strcmp(argv[1], "--client-qt") == 0))
        return actAsClient(argc, argv);
    return ModelBench::runBenchmarks(argc, argv);
}

#include "ScriptingBench.moc"
