/*
 * Turns command-line options into action names and delivers them to the running application over
 * D-Bus. One route works with Qt: addTo, requested and forward. The other, plainActions and
 * forwardDirectly, converts between Qt's types and the front's standard ones and leaves the work
 * to the front. Both routes report the same three results with an error text, and the options come
 * from the front's table.
 */
#include "app/hotkeys/CommandLineActions.h"

#include "app/hotkeys/ActionsAdaptor.h"
#include "front/ActionForwarding.h"
#include "front/ActionLine.h"
#include "platform/BusNames.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <string>
#include <vector>

namespace {
const QString& kService = BusNames::kService;

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLineActions", text);
}
} // namespace

const QList<CommandLineActions::Option>& CommandLineActions::options()
{
    // The names and actions are the front's table (front/ActionLine), in its order.
    static const char* const descriptions[] = {
        QT_TRANSLATE_NOOP("CommandLineActions",
                          "Starts or stops the timer of the task the status item shows."),
        QT_TRANSLATE_NOOP("CommandLineActions",
                          "Starts or stops the timer of the task used last and asks for a note."),
        QT_TRANSLATE_NOOP("CommandLineActions", "Opens the add-note panel."),
        QT_TRANSLATE_NOOP("CommandLineActions", "Opens or closes the panel of tasks."),
        QT_TRANSLATE_NOOP("CommandLineActions", "Shows the menu of running timers and recent tasks."),
    };
    // Descriptions are matched to the front's table by index, so a new row there needs a text at
    // the same place here. A debug build asserts equal sizes; otherwise a row without a text gets
    // an empty description. The translation happens once, on the first call.
    static const QList<Option> list = [] {
        QList<Option> options;
        const auto table = ActionLine::options();
        Q_ASSERT(table.size() == std::size(descriptions));
        for (size_t k = 0; k < table.size(); ++k)
            options.append({QString::fromLatin1(table[k].name), QString::fromLatin1(table[k].action),
                            k < std::size(descriptions) ? tr(descriptions[k]) : QString()});
        return options;
    }();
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
    // The result follows the table's order, not the command line's, and an option given twice
    // yields its action once.
    for (const Option& option : options())
        if (parser.isSet(option.name))
            actions << option.action;
    return actions;
}

CommandLineActions::Forwarding CommandLineActions::forward(const QDBusConnection& bus,
                                                           const QStringList& actions, int timeoutMs,
                                                           QString* error)
{
    if (!bus.isConnected()) {
        if (error)
            *error = tr("There is no session bus.");
        return Forwarding::NotRunning;
    }
    // Asked before calling, so that an absent application is reported as NotRunning rather than
    // Failed, and the call cannot make the bus try to start it.
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kService)) {
        if (error)
            *error = tr("Horavant is not running.");
        return Forwarding::NotRunning;
    }
    // Must stay in step with the count the application keeps for this connection, since both sides
    // build the claim name from it: the second action is call 2 on either side. `bus` must
    // therefore not have sent a Trigger before.
    quint64 calls = 0;
    // Actions go out one at a time and the first failure ends the loop; those already delivered
    // are not undone.
    for (const QString& action : actions) {
        ++calls;
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, ActionsAdaptor::kPath, ActionsAdaptor::kInterface, QString::fromLatin1(BusNameStrings::kTrigger));
        call << action;
        const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            continue;
        // Any other error settles the matter and its message is passed on as it is. Only NoReply
        // leaves open whether the action runs.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
            if (error)
                *error = reply.errorMessage();
            return Forwarding::Failed;
        }
        // No answer in time. The application may have decided to run it in this very moment:
        // the call's claim says who decided (BusNameStrings::actionClaimName).
        const QString claim =
            QString::fromStdString(BusNameStrings::actionClaimName(bus.baseService().toStdString(), calls));
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed = bus.interface()->registerService(
            claim, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        // Without queueing, "not registered" means that the name already has an owner. If this
        // side gets the name instead, it keeps it: giving it back would let the application claim
        // the call later and run an action reported as failed.
        if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceNotRegistered)
            continue; // the application took it: it runs
        // Dividing by 1000.0 keeps fractions: 2500 ms reads as 2.5 seconds.
        if (error)
            *error = tr("Horavant runs but did not answer within %1 seconds.").arg(timeoutMs / 1000.0);
        return Forwarding::Failed;
    }
    return Forwarding::Delivered;
}

std::optional<QStringList> CommandLineActions::plainActions(int argc, const char* const* argv)
{
    const std::optional<std::vector<std::string>> actions = ActionLine::plainActions(argc, argv);
    // No value is handed on as such, so the caller can tell it from an empty list of actions.
    if (!actions)
        return std::nullopt;
    QStringList names;
    for (const std::string& action : *actions)
        names << QString::fromStdString(action);
    return names;
}

CommandLineActions::Forwarding CommandLineActions::forwardDirectly(const QStringList& actions, int timeoutMs,
                                                                   QString* error,
                                                                   const QByteArray& busAddress)
{
    std::vector<std::string> names;
    for (const QString& action : actions)
        names.push_back(action.toStdString());
    const ActionForwarding::Outcome outcome =
        ActionForwarding::forward(names, timeoutMs, busAddress.toStdString());
    // Written for every result, Delivered included, whereas forward leaves `error` untouched on
    // success.
    if (error)
        *error = QString::fromStdString(outcome.error);
    // Having no default lets the compiler warn when a new result is not handled; Failed leaves the
    // switch for the return below.
    switch (outcome.result) {
    case ActionForwarding::Result::Delivered:
        return Forwarding::Delivered;
    case ActionForwarding::Result::NotRunning:
        return Forwarding::NotRunning;
    case ActionForwarding::Result::Failed:
        break;
    }
    return Forwarding::Failed;
}

QString CommandLineActions::failureLine(const QString& error)
{
    // The wording stays in the front, so a failure reads the same whichever route reports it.
    return QString::fromStdString(ActionForwarding::failureLine(error.toStdString()));
}
