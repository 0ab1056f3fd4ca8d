/*
 * Translates between bus calls and the application's script objects. Commands receive their
 * arguments with numbers turned into dates, run at once, and have their error passed to the bus
 * object as the reply. Direct edits of a task go through changeTask() and makeChange(), which
 * check the texts, find the task, and test before and after the edit whether it can be kept.
 * Properties are read from the application on each request and flattened into maps and lists.
 */
#include "app/scripting/ScriptingAdaptor.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/HVCreateTaskCommand.h"
#include "app/scripting/HVCreateTimingCommand.h"
#include "app/scripting/HVGetTaskIDsCommand.h"
#include "app/scripting/HVGetTaskWithIDCommand.h"
#include "app/scripting/HVGetTimingIDsCommand.h"
#include "app/scripting/HVGetTimingWithIDCommand.h"
#include "app/scripting/HVScriptTask.h"
#include "app/scripting/HVScriptTiming.h"
#include "app/scripting/HVToggleTaskCommand.h"
#include "app/scripting/ScriptChange.h"
#include "platform/Date.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>


namespace {

// Numbers are read as seconds since 1970, whatever key they belong to: 86400 becomes midnight UTC
// on 2 January 1970. Variants inside variants are unwrapped first, so the type test sees the real
// value. Text, booleans and other types pass unchanged.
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

// D-Bus has no null value, so a missing date goes out as 0.0, the same number as the start of
// 1970.
QVariant busDate(const std::optional<Date>& date)
{
    return date ? QVariant(date->timeIntervalSince1970()) : QVariant(0.0);
}

} // namespace

// The bus object is handed `*this` before construction has finished. That works because its
// constructor merely stores the reference and reads the meta-object later, when messages arrive.
ScriptingAdaptor::ScriptingAdaptor(HVApplication& application, QObject* parent)
    : QObject(parent), m_application(application), m_busObject(*this, kInterface)
{
    // Gives the list of maps the D-Bus signature "aa{sv}". Without it a property of this type
    // would have no signature, and the bus object would leave it out.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

ScriptingAdaptor::~ScriptingAdaptor() = default;

bool ScriptingAdaptor::registerOn(QDBusConnection bus)
{
    return m_busObject.registerOn(bus, kPath);
}

// ---- Conversions ----------------------------------------------------------------------------

QVariantMap ScriptingAdaptor::scriptArguments(const QVariantMap& busArguments)
{
    QVariantMap arguments;
    for (auto it = busArguments.cbegin(); it != busArguments.cend(); ++it)
        arguments.insert(it.key(), scriptValue(it.value()));
    return arguments;
}

QVariantMap ScriptingAdaptor::describeTask(const HVScriptTask* task)
{
    // A wrapper may outlive its task, so both are tested. A script sees an empty map then, not a
    // map of empty strings.
    if (!task || !task->task())
        return {};
    return {{QStringLiteral("uniqueID"), task->uniqueID()},
            {QStringLiteral("name"), task->name()},
            {QStringLiteral("parentTaskID"), task->parentTaskID()}};
}

QVariantMap ScriptingAdaptor::describeTiming(const HVScriptTiming* timing)
{
    // The dates leave as seconds since 1970, the unit scriptValue() reads, so a script can hand a
    // date it has read back to a command.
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

bool ScriptingAdaptor::run(HVScriptCommand& command)
{
    // The command sets its error while it runs, so the error is read afterwards. If there is one,
    // the caller receives it in place of this result.
    const bool result = command.performDefaultImplementation();
    replyWithScriptError(command.scriptErrorNumber(), command.scriptErrorString());
    return result;
}

void ScriptingAdaptor::replyWithScriptError(int number, const QString& text)
{
    // An empty text means there is nothing to report, which lets makeChange() pass on the answer
    // of notSaved() untested.
    if (number == 0 || text.isEmpty())
        return;
    switch (number) {
    case HVScriptCommand::kNotSavedErrorNumber:
        SameUserBusObject::replyWithError(kNotSavedError, text);
        return;
    default: // the parameter error and the invalid-argument error
        SameUserBusObject::replyWithError(QDBusError::InvalidArgs, text);
        return;
    }
}

bool ScriptingAdaptor::CreateTask(const QVariantMap& arguments)
{
    HVCreateTaskCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::CreateTiming(const QVariantMap& arguments)
{
    HVCreateTimingCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTaskWithID(const QVariantMap& arguments)
{
    HVGetTaskWithIDCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTimingWithID(const QVariantMap& arguments)
{
    HVGetTimingWithIDCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::ToggleTask(const QVariantMap& arguments)
{
    HVToggleTaskCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTaskIDs(const QVariantMap& arguments)
{
    HVGetTaskIDsCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

bool ScriptingAdaptor::GetTimingIDs(const QVariantMap& arguments)
{
    HVGetTimingIDsCommand command(m_application, scriptArguments(arguments));
    return run(command);
}

QVariantMap ScriptingAdaptor::MakeTask()
{
    // Stays null when the change is refused; describeTask() turns that into an empty map, and the
    // caller gets the refusal as an error.
    std::shared_ptr<HVScriptTask> task;
    makeChange([&] { task = HVScriptTask::makeNew(m_application); });
    return describeTask(task.get());
}

void ScriptingAdaptor::SetTaskName(const QString& uniqueID, const QString& name)
{
    // The check sees the name as the script gave it, and the fitted form is made only when the
    // change really runs.
    changeTask(uniqueID, HVScriptCommand::checkText(QStringLiteral("name"), name, HVScriptCommand::kLongestName),
               [&](HVScriptTask& task) { task.setName(HVScriptCommand::fittedName(name)); });
}

void ScriptingAdaptor::SetTaskParentTaskID(const QString& uniqueID, const QString& parentTaskID)
{
    // A move the task turns down, such as one under a parent with timings, gives no error: the
    // script gets an ordinary reply and has to read the parent again to find out.
    changeTask(uniqueID, HVScriptCommand::checkText(QStringLiteral("parentTaskID"), parentTaskID),
               [&](HVScriptTask& task) { task.setParentTaskID(parentTaskID); });
}

void ScriptingAdaptor::makeChange(const std::function<void()>& change)
{
    // One object spans the whole change, since refusal() notes the failed-save count that
    // notSaved() compares with. A refused change is never started.
    ScriptChange kept(m_application);
    if (const QString refusal = kept.refusal(); !refusal.isEmpty()) {
        replyWithScriptError(HVScriptCommand::kNotSavedErrorNumber, refusal);
        return;
    }
    change();
    // An error here does not mean that nothing happened: the edit stays in the running
    // application.
    replyWithScriptError(HVScriptCommand::kNotSavedErrorNumber, kept.notSaved());
}

void ScriptingAdaptor::changeTask(const QString& uniqueID, const QString& invalidArgument,
                                  const std::function<void(HVScriptTask&)>& change)
{
    // Both texts are checked before the task is looked up and their messages joined, so a script
    // with two bad arguments hears of both in one reply.
    const QString invalid = HVScriptCommand::checkText(QStringLiteral("uniqueID"), uniqueID) + invalidArgument;
    if (!invalid.isEmpty()) {
        replyWithScriptError(HVScriptCommand::kInvalidArgumentErrorNumber, invalid);
        return;
    }
    // An id that finds no task ends the call without a change and without an error.
    if (const std::shared_ptr<HVScriptTask> task = m_application.taskWithUniqueID(uniqueID))
        makeChange([&] { change(*task); });
}
