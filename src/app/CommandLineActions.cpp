/*
 * Maps command-line options to action names and calls Trigger on the running application for each
 * of them. options() is the one table behind parsing, help and the order of the results. The names
 * come from requested(), which reads a filled QCommandLineParser, or from plainActions(), which
 * reads argv itself. They are sent by forward() through QtDBus or by forwardDirectly() through
 * libdbus on a connection of its own. Both senders first check that the service name has an owner,
 * then wait for each answer in turn and stop at the first failure.
 */
#include "app/CommandLineActions.h"

#include "app/ActionsAdaptor.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <dbus/dbus.h>

#include <cstring>

namespace {
const QString kService = QStringLiteral("org.horavant.Horavant");

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLineActions", text);
}
} // namespace

const QList<CommandLineActions::Option>& CommandLineActions::options()
{
    // Built once, on the first call, so the descriptions keep the language in force then. The
    // position in this list is also the index plainActions uses for its flags.
    static const QList<Option> list = {
        {QStringLiteral("toggle-timer"), QStringLiteral("hitToggleTimerHotKey"),
         tr("Starts or stops the timer of the task the status item shows.")},
        {QStringLiteral("toggle-timer-add-note"), QStringLiteral("hitToggleTimerAndAddNoteHotKey"),
         tr("Starts or stops the timer of the task used last and asks for a note.")},
        {QStringLiteral("add-note"), QStringLiteral("hitAddNoteHotKey"), tr("Opens the add-note panel.")},
        {QStringLiteral("toggle-panel"), QStringLiteral("hitToggleMenuBarPanelHotKey"),
         tr("Opens or closes the panel of tasks.")},
        {QStringLiteral("recent-tasks"), QStringLiteral("hitShowRecentTasksHotKey"),
         tr("Shows the menu of running timers and recent tasks.")},
    };
    return list;
}

void CommandLineActions::addTo(QCommandLineParser& parser)
{
    for (const Option& option : options())
        parser.addOption(QCommandLineOption(option.name, option.description));
}

QStringList CommandLineActions::requested(const QCommandLineParser& parser)
{
    QStringList actions;
    for (const Option& option : options())
        if (parser.isSet(option.name))
            actions << option.action;
    return actions;
}

CommandLineActions::Forwarding CommandLineActions::forward(const QDBusConnection& bus, const QStringList& actions,
                                                           int timeoutMs, QString* error)
{
    if (!bus.isConnected()) {
        if (error)
            *error = tr("There is no session bus.");
        return Forwarding::NotRunning;
    }
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kService)) {
        if (error)
            *error = tr("Horavant is not running.");
        return Forwarding::NotRunning;
    }
    // Each action gets the full timeout, so two actions can block for up to 6 seconds at 3000 ms.
    // Actions answered before a failure stay delivered, and an empty list gives Delivered.
    for (const QString& action : actions) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, ActionsAdaptor::kPath, ActionsAdaptor::kInterface, QStringLiteral("Trigger"));
        call << action;
        const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            if (error)
                *error = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                             ? tr("Horavant runs but did not answer within %1 seconds.").arg(timeoutMs / 1000.0)
                             : reply.errorMessage();
            return Forwarding::Failed;
        }
    }
    return Forwarding::Delivered;
}

// Accepts a command line only if every argument is exactly one of these options; anything else, or
// no argument at all, gives nullopt. For example, "--add-note --toggle-timer --add-note" sets
// flags 2 and 0 and yields hitToggleTimerHotKey, then hitAddNoteHotKey, once each.
// "--toggle-timer=1" matches no name and gives nullopt.
std::optional<QStringList> CommandLineActions::plainActions(int argc, const char* const* argv)
{
    QList<bool> asked(options().size(), false);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) != 0)
            return std::nullopt;
        const QLatin1StringView name(arg + 2);
        qsizetype found = -1;
        for (qsizetype k = 0; k < options().size() && found < 0; ++k)
            if (options()[k].name == name)
                found = k;
        if (found < 0)
            return std::nullopt;
        asked[found] = true;
    }
    QStringList actions;
    for (qsizetype k = 0; k < options().size(); ++k)
        if (asked[k])
            actions << options()[k].action;
    if (actions.isEmpty())
        return std::nullopt;
    return actions;
}

namespace {

// A libdbus error for one call, freed whatever happens.
struct BusError
{
    // libdbus wants an error that is initialised and not yet set, so one that has been filled must
    // not be passed on to another call.
    BusError() { dbus_error_init(&error); }
    ~BusError() { dbus_error_free(&error); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    bool isSet() const { return dbus_error_is_set(&error); }
    DBusError error;
};

// A private connection, closed and released when it goes: an action whose answer comes
// after its caller gave up finds the caller gone, so it is not run (ActionsAdaptor).
struct PrivateBus
{
    explicit PrivateBus(const QByteArray& address)
    {
        BusError error;
        if (address.isEmpty()) {
            connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error.error);
        } else {
            // dbus_bus_get_private registers with the bus by itself, while a connection opened by
            // address has no unique name until dbus_bus_register succeeds. libdbus demands that a
            // private connection be closed before its last reference is dropped, hence close, then
            // unref.
            connection = dbus_connection_open_private(address.constData(), &error.error);
            if (connection && !dbus_bus_register(connection, &error.error)) {
                dbus_connection_close(connection);
                dbus_connection_unref(connection);
                connection = nullptr;
            }
        }
        // A connection from dbus_bus_get_private would otherwise end the whole process when the
        // bus disconnects.
        if (connection)
            dbus_connection_set_exit_on_disconnect(connection, false);
    }
    ~PrivateBus()
    {
        if (!connection)
            return;
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    DBusConnection* connection = nullptr;
};

} // namespace

CommandLineActions::Forwarding CommandLineActions::forwardDirectly(const QStringList& actions, int timeoutMs,
                                                                   QString* error, const QByteArray& busAddress)
{
    PrivateBus bus(busAddress);
    if (!bus.connection) {
        if (error)
            *error = tr("There is no session bus.");
        return Forwarding::NotRunning;
    }
    const QByteArray service = kService.toUtf8();
    {
        BusError failure;
        // False stands for both no owner and a failed query, so either one ends as NotRunning.
        const bool owned = dbus_bus_name_has_owner(bus.connection, service.constData(), &failure.error);
        if (!owned || failure.isSet()) {
            if (error)
                *error = tr("Horavant is not running.");
            return Forwarding::NotRunning;
        }
    }
    const QByteArray path = ActionsAdaptor::kPath.toUtf8();
    const QByteArray interface = ActionsAdaptor::kInterface.toUtf8();
    for (const QString& action : actions) {
        DBusMessage* call =
            dbus_message_new_method_call(service.constData(), path.constData(), interface.constData(), "Trigger");
        // This must stay alive until the append has copied the text: argument points into it, and
        // libdbus takes the address of that pointer.
        const QByteArray name = action.toUtf8();
        const char* argument = name.constData();
        if (!call || !dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID)) {
            if (call)
                dbus_message_unref(call);
            if (error)
                *error = tr("Out of memory.");
            return Forwarding::Failed;
        }
        BusError failure;
        // An error reply, such as Trigger's refusal of an unknown action, also comes back as a
        // null reply with failure set, so the one test below covers refusals, timeouts and a lost
        // connection.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus.connection, call, timeoutMs, &failure.error);
        dbus_message_unref(call);
        if (reply)
            dbus_message_unref(reply);
        if (!reply || failure.isSet()) {
            // Only NoReply gets the timeout text, where 3000 ms reads as "3 seconds"; other errors
            // show their own message.
            if (error)
                *error = failure.isSet() && std::strcmp(failure.error.name, DBUS_ERROR_NO_REPLY) != 0
                             ? QString::fromUtf8(failure.error.message)
                             : tr("Horavant runs but did not answer within %1 seconds.").arg(timeoutMs / 1000.0);
            return Forwarding::Failed;
        }
    }
    return Forwarding::Delivered;
}

QString CommandLineActions::failureLine(const QString& error)
{
    // Line breaks become spaces, so an error of several lines still prints as one.
    return tr("horavant: the action was not carried out: %1").arg(QString(error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}
