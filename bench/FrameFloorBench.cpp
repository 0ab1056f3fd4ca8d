// The platform's floor for animation frames: what a frame costs the main thread when the
// program draws nothing but a plain fill. On the same kind of private X server as the real
// program's benchmark (Xvfb, PrivateXSession), a child process of this program shows a bare
// Qt window of the main window's default size (1100 × 640) and runs an animation as the
// program's own do: a QVariantAnimation on the animation timer whose every step updates one
// rectangle of the window, which paints it with one fill of a colour that changes each frame
// (so every frame really changes its pixels). The window paints no background of its own
// (Qt::WA_OpaquePaintEvent), as the main window's content view does not.
//
// Each repetition is a new child (a start of a program, as bench_real_program's are); it
// waits for its window's first frame, then runs the frames and reports:
// - main_ms: the child's main thread's CPU from the animation's start until its last frame
//   was flushed to the server (each frame's timer event, the update, the repaint manager's
//   region work, begin-paint with its round trip for the shared image, the fill and the flush);
// - per_frame_ms: main_ms over the frames;
// - fill_ms: the part of main_ms inside the paint events (the fills themselves);
// - server_ms: the X server's main thread's CPU over the same span (it shares the cores);
// - wall_ms and frames (frames painted: the animation stops after the last).
// The iteration time is main_ms.
//
// Arguments: frames, width, height, x, y (the rectangle's top left).
// The registered cases: ~110 frames (what the main window's opening animations make) of the
// whole window, of a column (the task tree's), of a strip (the header's) and of a small
// control (the first-responder notch); 50 frames of the chart view's area (a chart's own
// animation). Other cases: --case=FRAMES:WIDTHxHEIGHT[+X+Y] (repeatable), e.g.
// --case=50:443x571+651+62.
//
// BM_FreshPageTouches: the other floor under a first frame of anything, a first touch of
// fresh memory. The thread maps 2,500 pages (about what the real program's main thread
// touches for the first time after the main window's first frame: bench_real_program's
// main_faults) and writes one byte into each: main_ms its CPU for that, per_page_us a page's
// (the fault, the kernel's zeroing of the page). populated_per_page_us is the same memory
// made present by the kernel in one call (MAP_POPULATE), for comparison.
//
// Run pinned to two cores like the real program's benchmark: taskset -c A,B.
#include "BenchSupport.h"
#include "PrivateXSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <sys/mman.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr QSize kWindowSize(1100, 640);
constexpr const char* kChildFlag = "--frame-floor-child";

qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The CPU time (ns) of a process's main thread, from its schedstat; 0 when unreadable.
qint64 mainThreadCpuNs(qint64 pid)
{
    if (pid <= 0)
        return 0;
    FILE* file = std::fopen(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid).toLocal8Bit().constData(), "r");
    if (!file)
        return 0;
    long long ns = 0;
    if (std::fscanf(file, "%lld", &ns) != 1)
        ns = 0;
    std::fclose(file);
    return ns;
}

struct Case
{
    int frames = 0;
    QRect rect;
};

// ---- The child: the window and its animation --------------------------------------------

class FloorWindow : public QWidget
{
public:
    FloorWindow()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("frame floor"));
        resize(kWindowSize);
    }

    int paints = 0;
    qint64 fillNs = 0;
    // Called after each paint.
    std::function<void()> painted;
    QColor colour = Qt::white;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const qint64 start = threadCpuNs();
        QPainter painter(this);
        painter.fillRect(event->rect(), colour);
        painter.end();
        ++paints;
        fillNs += threadCpuNs() - start;
        if (painted)
            painted();
    }
};

int runChild(int argc, char** argv)
{
    // The arguments after the flag: frames x y width height.
    if (argc < 7)
        return 2;
    const Case c{std::atoi(argv[2]), QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))};
    const qint64 serverPid = qEnvironmentVariableIntValue("HV_FRAME_FLOOR_SERVER_PID");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();

    qint64 mainStart = 0;
    qint64 serverStart = 0;
    QElapsedTimer wall;
    int paintsAtStart = 0;
    qint64 fillAtStart = 0;
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(1000);
    animation.setLoopCount(-1);
    int step = 0;
    QObject::connect(&animation, &QVariantAnimation::valueChanged, &window, [&](const QVariant&) {
        // A colour of its own for every step, never the one before.
        ++step;
        window.colour = QColor::fromHsv((step * 37) % 360, 160, 200);
        window.update(c.rect);
    });

    // Started once the first frame is out, and ended once the last one is: both a turn of
    // the event loop after the paint, when the repaint that delivered it has flushed.
    qint64 mainNs = 0;
    qint64 serverNs = 0;
    double wallMs = 0;
    window.painted = [&] {
        if (mainStart == 0) {
            if (window.paints != 1)
                return;
            QMetaObject::invokeMethod(&window, [&] {
                paintsAtStart = window.paints;
                fillAtStart = window.fillNs;
                serverStart = mainThreadCpuNs(serverPid);
                wall.start();
                mainStart = threadCpuNs();
                animation.start();
            }, Qt::QueuedConnection);
            return;
        }
        if (window.paints - paintsAtStart != c.frames)
            return;
        animation.stop();
        QMetaObject::invokeMethod(&window, [&] {
            mainNs = threadCpuNs() - mainStart;
            serverNs = mainThreadCpuNs(serverPid) - serverStart;
            wallMs = double(wall.nsecsElapsed()) / 1e6;
            app.quit();
        }, Qt::QueuedConnection);
    };
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    const int result = app.exec();
    if (result != 0)
        return result;
    std::printf("frames=%d main_ns=%lld fill_ns=%lld server_ns=%lld wall_ms=%.3f\n", window.paints - paintsAtStart,
                mainNs, window.fillNs - fillAtStart, serverNs, wallMs);
    return 0;
}

// ---- The benchmark: one child per repetition -------------------------------------------

BenchSupport::PrivateXSession& session()
{
    static BenchSupport::PrivateXSession s(BenchSupport::PrivateXSession::Bus::Without);
    return s;
}

struct ChildFigures
{
    int frames = 0;
    double mainMs = 0;
    double fillMs = 0;
    double serverMs = 0;
    double wallMs = 0;
};

std::optional<ChildFigures> runChildOnce(const Case& c, QString* error)
{
    QProcess child;
    QProcessEnvironment env = session().environment();
    env.insert(QStringLiteral("HV_FRAME_FLOOR_SERVER_PID"), QString::number(session().serverPid()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), QString::number(c.frames), QString::number(c.rect.x()),
                 QString::number(c.rect.y()), QString::number(c.rect.width()), QString::number(c.rect.height())});
    if (!child.waitForFinished(90000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("the window's process failed (%1): %2")
                     .arg(child.exitCode())
                     .arg(QString::fromLocal8Bit(child.readAllStandardError()));
        return std::nullopt;
    }
    const QString out = QString::fromLatin1(child.readAllStandardOutput());
    const auto field = [&out](const char* name) {
        const QRegularExpression re(QStringLiteral("%1=([0-9.]+)").arg(QLatin1String(name)));
        return re.match(out).captured(1).toDouble();
    };
    ChildFigures f;
    f.frames = int(field("frames"));
    f.mainMs = field("main_ns") / 1e6;
    f.fillMs = field("fill_ns") / 1e6;
    f.serverMs = field("server_ns") / 1e6;
    f.wallMs = field("wall_ms");
    return f;
}

void BM_AnimationFrames(benchmark::State& state)
{
    if (!session().ready()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    Case c;
    c.frames = int(state.range(0));
    c.rect = QRect(int(state.range(3)), int(state.range(4)), int(state.range(1)), int(state.range(2)));
    ChildFigures last;
    for (auto _ : state) {
        QString error;
        const std::optional<ChildFigures> f = runChildOnce(c, &error);
        if (!f) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        last = *f;
        state.SetIterationTime(f->mainMs / 1e3);
    }
    // One child per repetition: Google Benchmark's aggregates give the medians.
    state.counters["main_ms"] = last.mainMs;
    state.counters["per_frame_ms"] = last.frames > 0 ? last.mainMs / last.frames : 0;
    state.counters["fill_ms"] = last.fillMs;
    state.counters["server_ms"] = last.serverMs;
    state.counters["wall_ms"] = last.wallMs;
    state.counters["frames"] = last.frames;
}

void BM_FreshPageTouches(benchmark::State& state)
{
    const size_t pages = size_t(state.range(0));
    const size_t pageSize = size_t(::sysconf(_SC_PAGESIZE));
    const size_t bytes = pages * pageSize;
    double touchedNs = 0;
    double populatedNs = 0;
    for (auto _ : state) {
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            return;
        }
        auto* bytesAt = static_cast<volatile char*>(memory);
        const qint64 before = threadCpuNs();
        for (size_t at = 0; at < bytes; at += pageSize)
            bytesAt[at] = 1;
        touchedNs = double(threadCpuNs() - before);
        ::munmap(memory, bytes);
        const qint64 beforePopulated = threadCpuNs();
        void* populated =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        populatedNs = double(threadCpuNs() - beforePopulated);
        if (populated != MAP_FAILED)
            ::munmap(populated, bytes);
        state.SetIterationTime(touchedNs / 1e9);
    }
    state.counters["main_ms"] = touchedNs / 1e6;
    state.counters["per_page_us"] = touchedNs / 1e3 / double(pages);
    state.counters["populated_per_page_us"] = populatedNs / 1e3 / double(pages);
}

// --case=FRAMES:WIDTHxHEIGHT[+X+Y]
std::optional<std::vector<int64_t>> parseCase(const char* text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+):(\\d+)x(\\d+)(?:\\+(\\d+)\\+(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    return std::vector<int64_t>{m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong(),
                                m.captured(4).toLongLong(), m.captured(5).toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);
    // The cases asked for on the command line; they are taken out before Google Benchmark
    // reads the rest.
    std::vector<std::vector<int64_t>> asked;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--case=", 7) == 0) {
            const auto args = parseCase(argv[i] + 7);
            if (!args) {
                std::fprintf(stderr, "--case wants FRAMES:WIDTHxHEIGHT[+X+Y], not %s\n", argv[i] + 7);
                return 1;
            }
            asked.push_back(*args);
            continue;
        }
        rest.push_back(argv[i]);
    }
    auto* b = benchmark::RegisterBenchmark("BM_AnimationFrames", BM_AnimationFrames);
    b->ArgNames({"frames", "width", "height", "x", "y"});
    if (asked.empty()) {
        b->Args({110, kWindowSize.width(), kWindowSize.height(), 0, 0}); // the whole window
        b->Args({110, 300, 555, 0, 48});                            // a column: the task tree's
        b->Args({110, 1100, 37, 0, 19});                            // a strip: the header
        b->Args({110, 24, 8, 137, 48});                             // a small control: the notch
        b->Args({50, 443, 571, 651, 62});                           // a chart view's area
    }
    for (const auto& args : asked)
        b->Args(args);
    b->UseManualTime()->Iterations(1)->Repetitions(10)->Unit(benchmark::kMillisecond);
    if (asked.empty())
        benchmark::RegisterBenchmark("BM_FreshPageTouches", BM_FreshPageTouches)
            ->Arg(2500)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(10)
            ->Unit(benchmark::kMillisecond);
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    return BenchSupport::runBenchmarks(restCount, rest.data());
}
