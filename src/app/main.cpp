// Program entry: --help and --version, the display check, the single-instance check on the
// session bus (a second start asks the running application to show itself and ends), then
// the application (Composition::run).
#include "app/Composition.h"
#include "app/SingleInstance.h"
#include "platform/widgets/WidgetDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDebug>

#include <cstdio>
#include <cstring>

namespace {

bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "-v", "--version", "--help-all"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

void describe(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Horavant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Horavant - a desktop time tracker"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        describe(app);
        return 0;
    }
    const QString displayProblem = Composition::prepareDisplay();
    if (!displayProblem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(displayProblem));
        return 1;
    }
    QApplication app(argc, argv);
    describe(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.horavant.Horavant"));
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetDefaults::install();

    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Claim::AnotherRuns) {
        qInfo() << "Horavant runs already: it was asked to show itself";
        return 0;
    }
    return Composition::run(app, instance);
}
