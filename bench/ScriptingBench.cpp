// The scripting interface on a D-Bus session bus of its own (a private dbus-daemon), over
// the model's benchmark store (1,000 tasks, 100,000 timings): the application delegate with
// the real timer controller, the application object and its D-Bus adaptor on one
// connection, a client on another.
//
// Figure to meet (median, pinned to two cores): one ToggleTask call's round trip (the call
// over the bus, the toggle with its undo group and durable save, the refresh pass, the
// reply) at most 5 ms. Measured for starts and stops alternately; beside it the round trip
// of a property read, the bus alone. Hostile calls (a name or a note of a megabyte, dates no
// one means) are answered, with their error, within 50 ms each; beside them a megabyte's
// text carried to a slot that does nothing, the bus alone (libdbus reads its sockets in small
// pieces, in the daemon and in both programs, so a megabyte costs tens of milliseconds
// before the application sees it).
#include "AppBenchShell.h"
#include "ModelBenchStore.h"
#include "ShellFakes.h"

#include "app/AppDelegate.h"
#include "app/HVApplication.h"
#include "app/ScriptingAdaptor.h"
#include "app/TimerControllerAdapter.h"
#include "platform/AppPaths.h"
#include "timer/HVTimerControllerOSX.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <cstdlib>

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
        if (!adaptor.registerOn(service) || !service.registerService(kService) ||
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
    AppDelegate delegate;
    FakeMenubarController menubar;
    FakePanel panel;
    HVApplication application{delegate};
    ScriptingAdaptor adaptor{application};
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

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}

#include "ScriptingBench.moc"
