// The hot keys' actions as command-line options of horavant, for desktops whose global keys
// do not reach an X11 client (Wayland): the user binds a key to "horavant --toggle-timer" in
// the desktop's keyboard settings. When the application runs, the options are sent to it
// over the session bus (ActionsAdaptor) and the command ends; when it does not, it starts
// and runs them once its launch is over.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace CommandLineActions {

struct Option
{
    QString name;        // "toggle-timer"
    QString action;      // "hitToggleTimerHotKey"
    QString description; // for --help
};

// The five, in the order --help lists them.
const QList<Option>& options();

// Adds the five options to `parser`.
void addTo(QCommandLineParser& parser);
// The actions the parsed command line asks for, in the order of options().
QStringList requested(const QCommandLineParser& parser);

// Sends each action to the running application (Trigger on its Actions object, waiting at
// most `timeoutMs` for each). True when the application answered every one; false when no
// application owns the bus name or it failed to answer (`error` says why).
bool forward(const QDBusConnection& bus, const QStringList& actions, int timeoutMs = 3000, QString* error = nullptr);

} // namespace CommandLineActions
