/*
 * Serves the application's scripting commands and results on the D-Bus session bus. A command slot
 * checks the caller, converts the bus arguments, then builds a command object and runs it; the
 * reply is a yes or no, or a bus error for the parameter error. What a command found stays in the
 * application object, where the script reads it through the properties. Values are converted both
 * ways: incoming numbers become dates, while outgoing tasks and timings become maps with dates as
 * seconds since 1970. Scripts reach the object only after registerOn() has succeeded.
 */
#include "app/ScriptingAdaptor.h"

#include "app/HVApplication.h"
#include "app/HVCreateTaskCommand.h"
#include "app/HVCreateTimingCommand.h"
#include "app/HVGetTaskIDsCommand.h"
#include "app/HVGetTaskWithIDCommand.h"
#include "app/HVGetTimingIDsCommand.h"
#include "app/HVGetTimingWithIDCommand.h"
#include "app/HVScriptTask.h"
#include "app/HVScriptTiming.h"
#include "app/HVToggleTaskCommand.h"
#include "platform/Date.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>


namespace {

// The name Qt gives its connection to the system bus.
const QString kSystemBusConnectionName = QStringLiteral("qt_default_system_bus");

// Unwraps nested variants, then reads a number of the listed types as seconds since 1970, whatever
// its argument is called: 86400 becomes 2 January 1970, 00:00 UTC. Text and booleans pass
// unchanged, as textValue() and booleanValue() insist on those exact types.
QVariant scriptValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return scriptValue(value.value<QDBusVariant>().variant());
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QVariant::fromValue(Date::fromTimeIntervalSince1970(value.toDouble()));
    default:
        return value;
    }
}

// D-Bus has no null, so a missing date goes out as 0.0 and the entry keeps its type.
QVariant busDate(const std::optional<Date>& date)
{
    return date ? QVariant(date->timeIntervalSince1970()) : QVariant(0.0);
}

} // namespace

ScriptingAdaptor::ScriptingAdaptor(HVApplication& application, QObject* parent)
    : QObject(parent), m_application(application)
{
    // Qt cannot marshal a list of maps until the type is registered; tasks() returns one.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

ScriptingAdaptor::~ScriptingAdaptor() = default;

bool ScriptingAdaptor::registerOn(QDBusConnection bus)
{
    // Tested before anything is exported, so a refused bus never sees the object.
    if (bus.name() == kSystemBusConnectionName) {
        qWarning() << "The scripting interface is served on the session bus only";
        return false;
    }
    // An unconnected bus is the one failure that returns without a warning.
    if (!bus.isConnected())
        return false;
    // Slots are exported under their C++ names, so renaming one changes the interface scripts
    // call.
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
        qWarning().noquote() << "The scripting interface could not be served:" << bus.lastError().message();
        return false;
    }
    return true;
}

// ---- Conversions ----------------------------------------------------------------------------

QVariantMap ScriptingAdaptor::scriptArguments(const QVariantMap& busArguments)
{
    QVariantMap arguments;
    for (auto it = busArguments.cbegin(); it != busArguments.cend(); ++it)
        arguments.insert(it.key(), scriptValue(it.value()));
    return arguments;
}

// Gives an empty map for a missing wrapper or one without a task, so a script tests for emptiness
// where C++ would test for null.
QVariantMap ScriptingAdaptor::describeTask(const HVScriptTask* task)
{
    if (!task || !task->task())
        return {};
    return {{QStringLiteral("uniqueID"), task->uniqueID()},
            {QStringLiteral("name"), task->name()},
            {QStringLiteral("parentTaskID"), task->parentTaskID()}};
}

// Follows describeTask(): an empty map stands for no timing. Both dates pass through busDate(), so
// their entries are present even when a date is missing.
QVariantMap ScriptingAdaptor::describeTiming(const HVScriptTiming* timing)
{
    if (!timing || !timing->timing())
        return {};
    return {{QStringLiteral("uniqueID"), timing->uniqueID()},
            {QStringLiteral("relatedTaskID"), timing->relatedTaskID()},
            {QStringLiteral("startDate"), busDate(timing->startDate())},
            {QStringLiteral("endDate"), busDate(timing->endDate())},
            {QStringLiteral("durationInSeconds"), timing->durationInSeconds()},
            {QStringLiteral("durationIncludingRounding"), timing->durationIncludingRounding()}};
}

// ---- Properties -------------------------------------------------------------------------------

QVariantMap ScriptingAdaptor::previousTask() const
{
    return describeTask(m_application.previousTask().get());
}

QVariantMap ScriptingAdaptor::previousTiming() const
{
    return describeTiming(m_application.previousTiming().get());
}

QStringList ScriptingAdaptor::previousTaskIDs() const
{
    return m_application.previousTaskIDs();
}

QStringList ScriptingAdaptor::previousTimingIDs() const
{
    return m_application.previousTimingIDs();
}

QStringList ScriptingAdaptor::runningTaskIDs() const
{
    return m_application.runningTaskIDs();
}

// Built anew on each read; an entry without a task gives an empty map and keeps its place in the
// list.
QList<QVariantMap> ScriptingAdaptor::tasks() const
{
    QList<QVariantMap> list;
    for (const std::shared_ptr<HVScriptTask>& task : m_application.tasks())
        list.append(describeTask(task.get()));
    return list;
}

bool ScriptingAdaptor::userScriptFound() const
{
    return m_application.userScriptFound();
}

// ---- Commands ---------------------------------------------------------------------------------

bool ScriptingAdaptor::callerAllowed()
{
    // A direct C++ call has no bus connection or message to examine, so it passes before either is
    // touched.
    if (!calledFromDBus() || m_callers.allow(connection(), message()))
        return true;
    // Stops Qt from sending the slot's return value as a second reply.
    setDelayedReply(true); // the refusal is the reply
    return false;
}

// Turns the parameter error into a D-Bus error. sendErrorReply() also suppresses the automatic
// reply, so the false returned below is not sent as well. Without that error the returned value is
// the reply.
bool ScriptingAdaptor::run(HVScriptCommand& command)
{
    const bool result = command.performDefaultImplementation();
    if (command.scriptErrorNumber() == HVScriptCommand::kParameterErrorNumber && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, command.scriptErrorString());
    return result;
}

// The command object lives only for this call; its result outlasts it in the application object.
// The other command slots follow the same steps, with the caller check ahead of any conversion.
bool ScriptingAdaptor::CreateTask(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVCreateTaskCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::CreateTiming(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVCreateTimingCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

// A script that gets yes here reads the task from previousTask in a second call; another command
// in between may have replaced it.
bool ScriptingAdaptor::GetTaskWithID(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVGetTaskWithIDCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTimingWithID(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVGetTimingWithIDCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::ToggleTask(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVToggleTaskCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

// The reply says only whether the command succeeded; the ids themselves are read from
// previousTaskIDs.
bool ScriptingAdaptor::GetTaskIDs(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVGetTaskIDsCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTimingIDs(const QVariantMap& arguments)
{
    if (!callerAllowed())
        return false;
    HVGetTimingIDsCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

// Answers with the new task's map directly, so the script learns its uniqueID without a second
// read. The map is empty if no task was made.
QVariantMap ScriptingAdaptor::MakeTask()
{
    if (!callerAllowed())
        return {};
    const std::shared_ptr<HVScriptTask> task = HVScriptTask::makeNew(m_application);
    return describeTask(task.get());
}

void ScriptingAdaptor::SetTaskName(const QString& uniqueID, const QString& name)
{
    if (!callerAllowed())
        return;
    // An unknown id changes nothing and sends no error.
    if (const std::shared_ptr<HVScriptTask> task = m_application.taskWithUniqueID(uniqueID))
        task->setName(name);
}

void ScriptingAdaptor::SetTaskParentTaskID(const QString& uniqueID, const QString& parentTaskID)
{
    if (!callerAllowed())
        return;
    // Only the task to be moved is looked up here; the parent's id goes to setParentTaskID() as
    // given.
    if (const std::shared_ptr<HVScriptTask> task = m_application.taskWithUniqueID(uniqueID))
        task->setParentTaskID(parentTaskID);
}
