#include "app/CommandLineActions.h"

#include "app/ActionsAdaptor.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.horavant.Horavant");

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLineActions", text);
}
} // namespace

const QList<CommandLineActions::Option>& CommandLineActions::options()
{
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

QString CommandLineActions::failureLine(const QString& error)
{
    return tr("horavant: the action was not carried out: %1").arg(QString(error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}
