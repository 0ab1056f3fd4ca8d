// Program entry: --help and --version, the hot-key actions of the command line (sent to the
// running application), the display check, the single-instance check on the session bus (a
// second start asks the running application to show itself and ends), then the application
// (Composition::run).
#include "app/CommandLineActions.h"
#include "app/Composition.h"
#include "app/SingleInstance.h"
#include "front/ActionLine.h"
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

// The hot-key actions the command line asks for (--toggle-timer, ...).
QStringList describe(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Horavant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Horavant - a desktop time tracker"));
    parser.addHelpOption();
    parser.addVersionOption();
    CommandLineActions::addTo(parser);
    parser.process(app);
    return CommandLineActions::requested(parser);
}

// Sends the actions to the running application over a connection of its own (no display
// needed).
CommandLineActions::Forwarding forwardActions(int argc, char** argv, QString* error)
{
    QCoreApplication app(argc, argv);
    const QStringList actions = describe(app);
    const QString name = QStringLiteral("horavant-actions");
    CommandLineActions::Forwarding forwarded = CommandLineActions::Forwarding::NotRunning;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        forwarded = CommandLineActions::forward(bus, actions, 3000, error);
    }
    // At once: an action that reaches the application after this runs no more.
    QDBusConnection::disconnectFromBus(name);
    // The command's own output is its one line: the bus's teardown as this process ends
    // (a late timeout's reply meeting the types already gone) is not the user's business.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return forwarded;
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
        describe(app);
        return 0;
    }
    // Actions on the command line go to the running application; without one, they run
    // once this one has started. One that runs but does not take them is a failure, never
    // a silent success.
    if (ActionLine::namesAnAction(argc, argv)) {
        // A command line of action options alone goes over libdbus before Qt starts (the
        // command-line front has tried it already when it started this program; the
        // application may have claimed the name since).
        QString error;
        const std::optional<QStringList> plain = CommandLineActions::plainActions(argc, argv);
        switch (plain ? CommandLineActions::forwardDirectly(*plain, 3000, &error)
                      : forwardActions(argc, argv, &error)) {
        case CommandLineActions::Forwarding::Delivered:
            return 0;
        case CommandLineActions::Forwarding::Failed:
            return actionsFailed(error);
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
    const QStringList actions = describe(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.horavant.Horavant"));
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetDefaults::install();

    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == SingleInstance::Claim::AnotherRuns) {
        if (!actions.isEmpty()) {
            // It started meanwhile: the actions are its now.
            QString error;
            return CommandLineActions::forward(QDBusConnection::sessionBus(), actions, 3000, &error) ==
                           CommandLineActions::Forwarding::Delivered
                       ? 0
                       : actionsFailed(error);
        }
        qInfo() << "Horavant runs already: it was asked to show itself";
        return 0;
    }
    return Composition::run(app, instance, actions);
}
