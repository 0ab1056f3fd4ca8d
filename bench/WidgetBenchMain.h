// The main() of the benchmark programs that show widgets: an offscreen QApplication
// unless a platform was chosen, the machine's context in the output, then the benchmarks.
// `prepare` runs after the arguments were read and before the first benchmark (the
// shared fixture is built there, outside every measurement); `finish` after the last.
#pragma once

#include "BenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace BenchSupport {

// Counts the paint events of the widgets it is installed on, so that a benchmark can turn
// the event loop until a frame was painted.
class PaintWatcher : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                               const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::AddCustomContext("cpus_allowed", std::to_string(allowedCpus()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}

} // namespace BenchSupport
