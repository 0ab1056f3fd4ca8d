// The hot keys' actions as command-line options of horavant, for desktops whose global keys
// do not reach an X11 client (Wayland): the user binds a key to "horavant --toggle-timer" in
// the desktop's keyboard settings. When the application runs, the options are sent to it
// over the session bus (ActionsAdaptor) and the command ends with 0 once the application
// has taken them, or says in one line that it could not and ends with 1; when it does not
// run, the command starts it and runs them once its launch is over. The executable the user
// runs is the command-line front (src/front/): it hands a line of these options alone over
// itself and starts this program for every other line.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

enum class Forwarding {
    Delivered,  // the running application took every action
    NotRunning, // no application owns the bus name (or there is no session bus)
    Failed,     // it runs but did not take them all (it did not answer in time, or refused)
};

// Sends each action to the running application (Trigger on its Actions object, waiting at
// most `timeoutMs` for each); `error` says why when they were not delivered. An action the
// application did not answer in time is not run when it answers later: it runs only while
// its caller still waits. What the command reports is what the application did: a call
// not answered in time is settled by its claim name (see ActionsAdaptor), so `bus` must be a
// connection that made no Trigger call before (the calls are counted from 1).
Forwarding forward(const QDBusConnection& bus, const QStringList& actions, int timeoutMs = 3000,
                   QString* error = nullptr);

// The actions of a command line that holds nothing but action options ("--toggle-timer"
// ...), in the order of options() and each once, as the parser would give them; nothing when
// any argument is something else (the full parser then reads it: --help, an unknown option,
// a Qt option). The rule is the command-line front's (front/ActionLine).
std::optional<QStringList> plainActions(int argc, const char* const* argv);

// forward() over a libdbus connection of the command's own, made for these calls and closed
// at once: no QCoreApplication, no Qt D-Bus thread (the front's front/ActionForwarding).
// `busAddress` empty: the session bus. Same answers and texts as forward().
Forwarding forwardDirectly(const QStringList& actions, int timeoutMs = 3000, QString* error = nullptr,
                           const QByteArray& busAddress = QByteArray());

// The one line a command that could not deliver its actions prints.
QString failureLine(const QString& error);

} // namespace CommandLineActions
