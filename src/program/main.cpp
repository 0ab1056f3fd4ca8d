// Program entry: --help and --version, the hot-key actions of the command line (sent to the
// running application), the display check, the single-instance check on the session bus (a
// second start asks the running application to show itself and ends), then the application
// (Composition::run).
#include "app/hotkeys/CommandLineActions.h"
#include "app/launch/SingleInstance.h"
#include "front/ActionLine.h"
#include "platform/widgets/WidgetDefaults.h"
#include "program/Composition.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDebug>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "-v", "--version", "--help-all"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// The hot-key actions the command line asks for (--toggle-timer, ...); nothing when the line
// is not one the program takes (an unknown option, an argument that is no option), with the
// one line that says why in `refusal`. --help and --version print and end here.
std::optional<QStringList> describe(QCoreApplication& app, QString* refusal)
{
    QCoreApplication::setApplicationName(QStringLiteral("Horavant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Horavant - a desktop time tracker"));
    parser.addHelpOption();
    parser.addVersionOption();
    CommandLineActions::addTo(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        *refusal = parser.errorText();
        return std::nullopt;
    }
    parser.process(app); // --help, --version: printed, and the process ends
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        *refusal = QStringLiteral("Unexpected argument '%1'.").arg(extra.first());
        return std::nullopt;
    }
    return CommandLineActions::requested(parser);
}

// A command line the program does not take: one line, and status 2, started nothing.
int refused(const QString& refusal)
{
    std::fprintf(stderr, "horavant: %s See horavant --help.\n", qPrintable(refusal));
    return 2;
}

// Sends the actions of a line the full parser read to the running application, over a
// libdbus connection of the command's own (no Qt bus: a program that starts after this, when
// none runs, keeps nothing of it, nor of its log).
CommandLineActions::Forwarding forwardActions(int argc, char** argv, QString* error, QString* refusal)
{
    QCoreApplication app(argc, argv);
    const std::optional<QStringList> actions = describe(app, refusal);
    if (!actions)
        return CommandLineActions::Forwarding::Failed;
    return CommandLineActions::forwardDirectly(*actions, 3000, error);
}

// The command could not hand its actions over: one line, and a failure status.
int actionsFailed(const QString& error)
{
    std::fprintf(stderr, "%s\n", qPrintable(CommandLineActions::failureLine(error)));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QString refusal;
        return describe(app, &refusal) ? 0 : refused(refusal);
    }
    // Actions on the command line go to the running application; without one, they run
    // once this one has started. One that runs but does not take them is a failure, never
    // a silent success.
    if (ActionLine::namesAnAction(argc, argv)) {
        // A command line of action options alone goes over libdbus before Qt starts (the
        // command-line front has tried it already when it started this program; the
        // application may have claimed the name since).
        QString error, refusal;
        const std::optional<QStringList> plain = CommandLineActions::plainActions(argc, argv);
        switch (plain ? CommandLineActions::forwardDirectly(*plain, 3000, &error)
                      : forwardActions(argc, argv, &error, &refusal)) {
        case CommandLineActions::Forwarding::Delivered:
            return 0;
        case CommandLineActions::Forwarding::Failed:
            return refusal.isEmpty() ? actionsFailed(error) : refused(refusal);
        case CommandLineActions::Forwarding::NotRunning:
            break;
        }
    }
    const QString displayProblem = Composition::prepareDisplay();
    if (!displayProblem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(displayProblem));
        return 1;
    }
    QApplication app(argc, argv);
    Composition::displayChecked();
    QString refusal;
    const std::optional<QStringList> described = describe(app, &refusal);
    if (!described)
        return refused(refusal);
    const QStringList actions = *described;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.horavant.Horavant"));
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetDefaults::install();

    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Claim::AnotherRuns) {
        if (!actions.isEmpty()) {
            // It started meanwhile: the actions are its now (over a connection of the
            // command's own, as above).
            QString error;
            return CommandLineActions::forwardDirectly(actions, 3000, &error) ==
                           CommandLineActions::Forwarding::Delivered
                       ? 0
                       : actionsFailed(error);
        }
        qInfo() << "Horavant runs already: it was asked to show itself";
        return 0;
    }
    return Composition::run(app, instance, actions);
}
