// The scripting interface on a real session bus (dbus-run-session): every command and
// property from another connection, the parameter error as InvalidArgs, wrongly typed
// arguments, the shipped introspection, and the documented gdbus calls.
#include "BusTestSupport.h"
#include "ScriptingTestSupport.h"

#include "app/HVScriptCommand.h"
#include "app/ScriptingAdaptor.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QXmlStreamReader>
#include "support/TestPaths.h"

namespace {

const QString kService = QStringLiteral("org.horavant.Horavant");

class ScriptingBus : public ScriptingFixture
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(inBusChild()) << "runs under dbus-run-session, started by ScriptingBusOnSessionBus";
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(adaptor.registerOn(bus));
        ASSERT_TRUE(bus.registerService(kService));
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hv-scripting-client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("hv-scripting-client"));
        QDBusConnection::sessionBus().unregisterService(kService);
        QDBusConnection::sessionBus().unregisterObject(ScriptingAdaptor::kPath);
    }
    QDBusMessage call(const QString& method, const QVariantList& arguments = {})
    {
        return callAndWait(client, kService, ScriptingAdaptor::kPath, ScriptingAdaptor::kInterface, method, arguments);
    }
    bool callBool(const QString& method, const QVariantMap& arguments)
    {
        const QDBusMessage reply = call(method, {arguments});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toBool();
    }
    QVariant property(const QString& name)
    {
        const QDBusMessage reply =
            callAndWait(client, kService, ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("Get"), {ScriptingAdaptor::kInterface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap mapProperty(const QString& name) { return qdbus_cast<QVariantMap>(property(name)); }
    QStringList listProperty(const QString& name) { return qdbus_cast<QStringList>(property(name)); }
    // Runs gdbus (a client of another program) while the event loop turns; its exit code.
    int gdbus(const QStringList& arguments, QString* output)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        if (program.isEmpty()) {
            *output = QStringLiteral("gdbus is not installed (bash scripts/setup.sh installs libglib2.0-bin)");
            return -1;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        pumpUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    ScriptingAdaptor adaptor{*application};
    QDBusConnection client{QString()};
};

} // namespace

TEST(ScriptingBusOnSessionBus, RunsTheBusTestsUnderDbusRunSession)
{
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral("ScriptingBus.DISABLED_*")));
}

TEST(ScriptingAdaptorAlone, IsNeverServedOnTheSystemBus)
{
    QTemporaryDir dir;
    AppPaths::setRootForTesting(dir.path());
    AppDelegate delegate;
    HVApplication application(delegate);
    ScriptingAdaptor adaptor(application);
    EXPECT_FALSE(adaptor.registerOn(QDBusConnection(QStringLiteral("qt_default_system_bus"))));
    AppPaths::setRootForTesting(QString());
}

// Numbers are dates (seconds since 1970), strings text, booleans booleans; anything else
// keeps its type and so counts as a wrongly typed argument.
TEST(ScriptingAdaptorAlone, BusArgumentsBecomeScriptArguments)
{
    const QVariantMap converted = ScriptingAdaptor::scriptArguments(
        {{QStringLiteral("d"), 1488715200.0},
         {QStringLiteral("x"), qlonglong(1488715200)},
         {QStringLiteral("u"), uint(0)},
         {QStringLiteral("s"), QStringLiteral("text")},
         {QStringLiteral("b"), true},
         {QStringLiteral("v"), QVariant::fromValue(QDBusVariant(QStringLiteral("inner")))},
         {QStringLiteral("as"), QStringList{QStringLiteral("a")}}});
    EXPECT_EQ(converted.value(QStringLiteral("d")).value<Date>(), appTestDate(2017, 3, 5, 12));
    EXPECT_EQ(converted.value(QStringLiteral("x")).value<Date>(), appTestDate(2017, 3, 5, 12));
    EXPECT_EQ(converted.value(QStringLiteral("u")).value<Date>(), Date::fromTimeIntervalSince1970(0));
    EXPECT_EQ(converted.value(QStringLiteral("s")), QVariant(QStringLiteral("text")));
    EXPECT_EQ(converted.value(QStringLiteral("b")), QVariant(true));
    EXPECT_EQ(converted.value(QStringLiteral("v")), QVariant(QStringLiteral("inner")));
    EXPECT_EQ(converted.value(QStringLiteral("as")).typeId(), QMetaType::QStringList);
}

TEST_F(ScriptingBus, DISABLED_EveryCommandAndPropertyFromAnotherConnection)
{
    // Create a task, then a subtask under it by its former id.
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"), {{"name", QStringLiteral("Client")}}));
    const QVariantMap client = mapProperty(QStringLiteral("PreviousTask"));
    EXPECT_EQ(client.value(QStringLiteral("name")).toString(), QStringLiteral("Client"));
    const QString clientID = client.value(QStringLiteral("uniqueID")).toString();
    ASSERT_FALSE(clientID.isEmpty());
    EXPECT_EQ(client.value(QStringLiteral("parentTaskID")).toString(), QString());
    HVCDTask* clientTask = HVCDTask::getCoreDataTaskWithUUID(clientID, context());
    clientTask->setUids(QStringLiteral("t1/1"));
    save();
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"),
                         {{"name", QStringLiteral("Call")}, {"parentTaskID", QStringLiteral("t1/1")}}));
    const QString callID = mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString();
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("parentTaskID")).toString(), clientID);

    // A timing of an hour, dates in seconds since 1970 (a double and an integer).
    const double start = appTestDate(2017, 3, 1, 9).timeIntervalSince1970();
    ASSERT_TRUE(callBool(QStringLiteral("CreateTiming"), {{"taskID", callID},
                                                          {"startDate", start},
                                                          {"endDate", qlonglong(start) + 3600},
                                                          {"note", QStringLiteral("kick-off")}}));
    const QVariantMap timing = mapProperty(QStringLiteral("PreviousTiming"));
    const QString timingID = timing.value(QStringLiteral("uniqueID")).toString();
    EXPECT_EQ(timing.value(QStringLiteral("relatedTaskID")).toString(), callID);
    EXPECT_DOUBLE_EQ(timing.value(QStringLiteral("startDate")).toDouble(), start);
    EXPECT_DOUBLE_EQ(timing.value(QStringLiteral("endDate")).toDouble(), start + 3600);
    EXPECT_DOUBLE_EQ(timing.value(QStringLiteral("durationInSeconds")).toDouble(), 3600);
    EXPECT_DOUBLE_EQ(timing.value(QStringLiteral("durationIncludingRounding")).toDouble(), 3600);

    // Look-ups.
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskWithID"), {{QString(), QStringLiteral("t1/1")}}));
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString(), clientID);
    EXPECT_FALSE(callBool(QStringLiteral("GetTaskWithID"), {{QString(), QStringLiteral("t1")}}));
    EXPECT_TRUE(mapProperty(QStringLiteral("PreviousTask")).isEmpty()) << "cleared";
    EXPECT_TRUE(callBool(QStringLiteral("GetTimingWithID"), {{QString(), timingID}}));
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTiming")).value(QStringLiteral("uniqueID")).toString(), timingID);

    // Lists.
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"name", QStringLiteral("Call")}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")), QStringList{callID});
    EXPECT_TRUE(callBool(QStringLiteral("GetTimingIDs"), {{"taskID", clientID}, {"startDate", start}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTimingIDs")), QStringList{timingID});

    // The toggle starts the timer; the running ids show it.
    EXPECT_TRUE(callBool(QStringLiteral("ToggleTask"), {{QString(), callID}}));
    EXPECT_EQ(listProperty(QStringLiteral("RunningTaskIDs")), QStringList{callID});
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Start Timer"));

    // The script objects: a new task, renamed, moved under the client.
    const QDBusMessage made = call(QStringLiteral("MakeTask"));
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    const QVariantMap madeTask = qdbus_cast<QVariantMap>(made.arguments().value(0));
    const QString madeID = madeTask.value(QStringLiteral("uniqueID")).toString();
    EXPECT_EQ(madeTask.value(QStringLiteral("name")).toString(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(call(QStringLiteral("SetTaskName"), {madeID, QStringLiteral("Review")}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Task (Script)"));
    EXPECT_EQ(call(QStringLiteral("SetTaskParentTaskID"), {madeID, clientID}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rearrange Task (Script)"));
    HVCDTask* review = HVCDTask::getCoreDataTaskWithUUID(madeID, context());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->taskName(), QStringLiteral("Review"));
    EXPECT_EQ(review->parentTask(), clientTask);

    // Every task as a dictionary.
    const QList<QVariantMap> tasks = qdbus_cast<QList<QVariantMap>>(property(QStringLiteral("Tasks")));
    QStringList names;
    for (const QVariantMap& task : tasks)
        names << task.value(QStringLiteral("name")).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Call"), QStringLiteral("Client"), QStringLiteral("Review")}));
    EXPECT_FALSE(property(QStringLiteral("UserScriptFound")).toBool());
}

TEST_F(ScriptingBus, DISABLED_TheParameterErrorIsInvalidArgsWithItsMessage)
{
    for (const char* method : {"CreateTask", "CreateTiming", "GetTaskWithID", "GetTimingWithID", "ToggleTask"}) {
        SCOPED_TRACE(method);
        const QDBusMessage reply = call(QString::fromLatin1(method), {QVariantMap()});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        EXPECT_EQ(reply.errorMessage(), HVScriptCommand::kParameterErrorString);
    }
    for (const char* method : {"GetTaskIDs", "GetTimingIDs"}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(callBool(QString::fromLatin1(method), {})) << "the lists run without filters";
    }
}

TEST_F(ScriptingBus, DISABLED_WronglyTypedArgumentsCountAsAbsentOrRefuse)
{
    // A number for the name: absent, so "Untitled Task".
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"), {{"name", 5}}));
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("name")).toString(),
              QStringLiteral("Untitled Task"));
    const QString id = mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString();
    // A text for a date refuses the new timing.
    EXPECT_FALSE(callBool(QStringLiteral("CreateTiming"),
                          {{"taskID", id}, {"startDate", QStringLiteral("yesterday")}, {"endDate", 1488715200.0}}));
    EXPECT_TRUE(mapProperty(QStringLiteral("PreviousTiming")).isEmpty());
    // A number for includeArchived is no boolean: archived tasks stay out.
    HVCDTask* archived = makeTask(QStringLiteral("Old"));
    archived->setIsArchived(true);
    save();
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"includeArchived", 1}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")), QStringList{id});
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"includeArchived", true}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")).size(), 2);
    // A text in place of the dictionary: the bus answers that no such method takes it.
    const QDBusMessage wrong = call(QStringLiteral("CreateTask"), {QStringLiteral("Write")});
    EXPECT_EQ(wrong.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 2);
}

// The live interface is the one shipped in resources/.
TEST_F(ScriptingBus, DISABLED_ServesTheShippedInterface)
{
    QFile file(hvtest::resourcesDir() + QStringLiteral("/org.horavant.Horavant.Scripting.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the introspection file is shipped";
    const QString shipped = QString::fromUtf8(file.readAll());
    const QDBusMessage reply =
        callAndWait(client, kService, ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                    QStringLiteral("Introspect"), {});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QStringList live = membersOf(reply.arguments().value(0).toString(), ScriptingAdaptor::kInterface);
    EXPECT_FALSE(live.isEmpty());
    EXPECT_EQ(membersOf(shipped, ScriptingAdaptor::kInterface), live);
}

// Two of the calls docs/scripting.md shows, made by gdbus as another program would.
TEST_F(ScriptingBus, DISABLED_TheDocumentedGdbusCallsWork)
{
    QString output;
    ASSERT_EQ(gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kService,
                     QStringLiteral("--object-path"), ScriptingAdaptor::kPath, QStringLiteral("--method"),
                     ScriptingAdaptor::kInterface + QStringLiteral(".CreateTask"),
                     QStringLiteral("{'name': <'Write report'>, 'description': <'quarterly'>}")},
                    &output),
              0)
        << output.toStdString();
    EXPECT_EQ(output, QStringLiteral("(true,)"));
    ASSERT_EQ(HVCDTask::getTasksWithName(QStringLiteral("Write report"), false, context()).size(), 1);
    EXPECT_NE(gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kService,
                     QStringLiteral("--object-path"), ScriptingAdaptor::kPath, QStringLiteral("--method"),
                     ScriptingAdaptor::kInterface + QStringLiteral(".ToggleTask"), QStringLiteral("{}")},
                    &output),
              0);
    EXPECT_TRUE(output.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Parameter Error"))) << output.toStdString();
}
