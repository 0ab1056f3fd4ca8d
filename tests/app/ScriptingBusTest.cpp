// The scripting interface on a real session bus (dbus-run-session): every command and
// property from another connection, the parameter error as InvalidArgs, wrongly typed
// arguments, the shipped introspection, and the documented gdbus calls.
#include "BusTestSupport.h"
#include "ScriptingTestSupport.h"

#include "app/scripting/HVScriptCommand.h"
#include "app/scripting/ScriptingAdaptor.h"
#include "util/text/TaskNameWidth.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QXmlStreamReader>
#include "support/TestPaths.h"

#include <limits>

namespace {

const QString kService = ScriptingBusClient::kService;

// Serves the application's adaptor on the session bus and talks to it through a client of its own.
// The tests built on it carry the DISABLED_ prefix, so a plain run skips them and only the child
// process under dbus-run-session executes them.
class ScriptingBus : public ScriptingFixture
{
public:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes googletest skip the test body, so outside the child
        // process no service is registered and no call is sent.
        ASSERT_TRUE(inBusChild()) << "runs under dbus-run-session, started by ScriptingBusOnSessionBus";
        QString error;
        ASSERT_TRUE(bus.serve(adaptor, &error)) << error.toStdString();
    }
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) { return bus.call(method, arguments); }
    bool callBool(const QString& method, const QVariantMap& arguments) { return bus.callBool(method, arguments); }
    QPair<QString, QString> errorOf(const QString& method, const QVariantList& arguments)
    {
        return bus.errorOf(method, arguments);
    }
    QVariant property(const QString& name) { return bus.property(name); }
    QVariantMap mapProperty(const QString& name) { return bus.mapProperty(name); }
    QStringList listProperty(const QString& name) { return bus.listProperty(name); }
    // Runs gdbus (a client of another program) while the event loop turns; its exit code.
    int gdbus(const QStringList& arguments, QString* output)
    {
        // An empty path means that the tool was not found; the text put into the output then tells
        // the reader how to get it.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        if (program.isEmpty()) {
            *output = QStringLiteral("gdbus is not installed (bash scripts/setup.sh installs libglib2.0-bin)");
            // Differs from 0, so a caller that expects success fails and prints the text above. A
            // caller that expects gdbus to fail cannot tell the two cases apart by the code and
            // has to look at the output too.
            return -1;
        }
        // The adaptor answers from this very process. A blocking wait would keep the reply from
        // being sent, and gdbus and the test would wait for each other.
        return runWhileServing(program, arguments, output);
    }
    // The application is dereferenced while the fixture is being constructed, before SetUp() runs,
    // so the base class must have made it by then.
    ScriptingAdaptor adaptor{*application};
    // Declared after the adaptor and therefore destroyed before it, so the client that serves the
    // adaptor does not outlive it.
    ScriptingBusClient bus;
};

} // namespace

TEST(ScriptingBusOnSessionBus, RunsTheBusTestsUnderDbusRunSession)
{
    // The pattern names the disabled tests of the fixture above, so this one test stands for all
    // of them in a normal run and fails if the child run fails.
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral("ScriptingBus.DISABLED_*")));
}

TEST(ScriptingAdaptorAlone, IsNeverServedOnTheSystemBus)
{
    QTemporaryDir dir;
    // Set before the delegate and the application exist, so that paths they ask for lie in the
    // temporary directory. It is reset at the end because the directory is removed with this test
    // and later tests must not point at it.
    AppPaths::setRootForTesting(dir.path());
    AppDelegate delegate;
    HVApplication application(delegate);
    ScriptingAdaptor adaptor(application);
    // This is Qt's own name for the system bus connection. The constructor that takes a name only
    // looks up an existing connection and opens none, so the test needs no system bus on the
    // machine.
    EXPECT_FALSE(adaptor.registerOn(QDBusConnection(QStringLiteral("qt_default_system_bus"))));
    AppPaths::setRootForTesting(QString());
}

// Numbers are dates (seconds since 1970), strings text, booleans booleans; anything else
// keeps its type and so counts as a wrongly typed argument.
TEST(ScriptingAdaptorAlone, BusArgumentsBecomeScriptArguments)
{
    // The double and the 64-bit integer hold the same moment: 1488715200 seconds after 1970 began
    // is 5 March 2017, 12:00 UTC, so both must give an equal Date.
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
    // Zero is a date like any other, the first moment of 1970, and must not be taken for a missing
    // value.
    EXPECT_EQ(converted.value(QStringLiteral("u")).value<Date>(), Date::fromTimeIntervalSince1970(0));
    EXPECT_EQ(converted.value(QStringLiteral("s")), QVariant(QStringLiteral("text")));
    EXPECT_EQ(converted.value(QStringLiteral("b")), QVariant(true));
    // The bus wraps values of a dictionary in a variant; the wrapper has to come off, or a command
    // would see a QDBusVariant where it looks for a text.
    EXPECT_EQ(converted.value(QStringLiteral("v")), QVariant(QStringLiteral("inner")));
    EXPECT_EQ(converted.value(QStringLiteral("as")).typeId(), QMetaType::QStringList);
}

TEST_F(ScriptingBus, DISABLED_EveryCommandAndPropertyFromAnotherConnection)
{
    // Create a task, then a subtask under it by its former id.
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"), {{"name", QStringLiteral("Client")}}));
    // The command itself answers only true or false. What it made or found is read afterwards from
    // a property, so the read has to come before the next command that replaces it.
    const QVariantMap client = mapProperty(QStringLiteral("PreviousTask"));
    EXPECT_EQ(client.value(QStringLiteral("name")).toString(), QStringLiteral("Client"));
    const QString clientID = client.value(QStringLiteral("uniqueID")).toString();
    ASSERT_FALSE(clientID.isEmpty());
    // D-Bus has no null value, so a task without a parent carries an empty text here.
    EXPECT_EQ(client.value(QStringLiteral("parentTaskID")).toString(), QString());
    HVCDTask* clientTask = HVCDTask::getCoreDataTaskWithUUID(clientID, context());
    // The former id is written straight into the record. The next command must find the parent by
    // t1/1, while the new task's dictionary names that parent by its uuid.
    clientTask->setUids(QStringLiteral("t1/1"));
    save();
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"),
                         {{"name", QStringLiteral("Call")}, {"parentTaskID", QStringLiteral("t1/1")}}));
    const QString callID = mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString();
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("parentTaskID")).toString(), clientID);

    // A timing of an hour, dates in seconds since 1970 (a double and an integer).
    const double start = appTestDate(2017, 3, 1, 9).timeIntervalSince1970();
    // The start travels as a double and the end as a 64-bit integer 3600 seconds later; both must
    // be read as dates for the timing to come out as one hour.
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
    // t1 is only the beginning of t1/1, and an id has to match as a whole. The failed look-up also
    // empties the property, so a script cannot mistake the client found before for the answer to
    // this call.
    EXPECT_FALSE(callBool(QStringLiteral("GetTaskWithID"), {{QString(), QStringLiteral("t1")}}));
    EXPECT_TRUE(mapProperty(QStringLiteral("PreviousTask")).isEmpty()) << "cleared";
    EXPECT_TRUE(callBool(QStringLiteral("GetTimingWithID"), {{QString(), timingID}}));
    EXPECT_EQ(mapProperty(QStringLiteral("PreviousTiming")).value(QStringLiteral("uniqueID")).toString(), timingID);

    // Lists.
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"name", QStringLiteral("Call")}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")), QStringList{callID});
    // The filter names the client, but the timing belongs to its subtask Call: filtering by a task
    // takes in the tasks below it.
    EXPECT_TRUE(callBool(QStringLiteral("GetTimingIDs"), {{"taskID", clientID}, {"startDate", start}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTimingIDs")), QStringList{timingID});

    // The toggle starts the timer; the running ids show it.
    EXPECT_TRUE(callBool(QStringLiteral("ToggleTask"), {{QString(), callID}}));
    EXPECT_EQ(listProperty(QStringLiteral("RunningTaskIDs")), QStringList{callID});
    // Toggling keeps the plain action name, unlike the changes made through script objects below,
    // whose names end in (Script).
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Start Timer"));

    // The script objects: a new task, renamed, moved under the client.
    const QDBusMessage made = call(QStringLiteral("MakeTask"));
    // MakeTask replies with the task's dictionary instead of a boolean. The type is asserted
    // first, because an error reply carries no dictionary and the steps below would work with an
    // empty id.
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    // A dictionary nested in a reply arrives as a QDBusArgument that still has to be unpacked;
    // qdbus_cast does that.
    const QVariantMap madeTask = qdbus_cast<QVariantMap>(made.arguments().value(0));
    const QString madeID = madeTask.value(QStringLiteral("uniqueID")).toString();
    EXPECT_EQ(madeTask.value(QStringLiteral("name")).toString(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(call(QStringLiteral("SetTaskName"), {madeID, QStringLiteral("Review")}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Task (Script)"));
    EXPECT_EQ(call(QStringLiteral("SetTaskParentTaskID"), {madeID, clientID}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rearrange Task (Script)"));
    // Looked up in the context by the id that came over the bus, which shows that the id leads to
    // the real record and not just to a matching reply.
    HVCDTask* review = HVCDTask::getCoreDataTaskWithUUID(madeID, context());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->taskName(), QStringLiteral("Review"));
    EXPECT_EQ(review->parentTask(), clientTask);

    // Every task as a dictionary.
    const QList<QVariantMap> tasks = qdbus_cast<QList<QVariantMap>>(property(QStringLiteral("Tasks")));
    QStringList names;
    for (const QVariantMap& task : tasks)
        names << task.value(QStringLiteral("name")).toString();
    // Sorted because the order of the Tasks property does not matter here. The same sorted list is
    // compared with the names in the store's file below.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Call"), QStringLiteral("Client"), QStringLiteral("Review")}));
    EXPECT_FALSE(property(QStringLiteral("UserScriptFound")).toBool());

    // Every change answered true is in the store's file, as the next start finds it.
    EXPECT_EQ(taskNamesOnDisk(), names);
    const QStringList timings = timingIDsOnDisk();
    // One timing comes from CreateTiming and one from ToggleTask. The running one has to be in the
    // file although nothing has stopped it yet.
    EXPECT_EQ(timings.size(), 2) << "the new timing and the running one";
    EXPECT_TRUE(timings.contains(timingID));
    // Looks the moved task up in the file instead of the live context. A missing task or parent
    // gives an empty text, so the comparison fails without following a null pointer.
    EXPECT_TRUE(readOnDisk(AppPaths::storePath(), [&](HVManagedObjectContext* onDisk) {
                    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(madeID, onDisk);
                    return QStringList{task && task->parentTask() ? task->parentTask()->uuid() : QString()};
                }) == QStringList{clientID})
        << "the moved task is under the client";
}

TEST_F(ScriptingBus, DISABLED_TheParameterErrorIsInvalidArgsWithItsMessage)
{
    // Each of these commands needs at least one parameter, so an empty dictionary is enough to
    // bring out the parameter error. The loop checks the error's name and its text, since clients
    // may rely on both.
    for (const char* method : {"CreateTask", "CreateTiming", "GetTaskWithID", "GetTimingWithID", "ToggleTask"}) {
        SCOPED_TRACE(method);
        const QDBusMessage reply = call(QString::fromLatin1(method), {QVariantMap()});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        EXPECT_EQ(reply.errorMessage(), HVScriptCommand::kParameterErrorString);
    }
    // With nothing to filter by, these two answer true and not with an error, even while there are
    // no tasks at all.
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
    // Kept as the id of the one task that is not archived; the list checks below expect exactly
    // this id.
    const QString id = mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString();
    // A text for a date refuses the new timing.
    EXPECT_FALSE(callBool(QStringLiteral("CreateTiming"),
                          {{"taskID", id}, {"startDate", QStringLiteral("yesterday")}, {"endDate", 1488715200.0}}));
    EXPECT_TRUE(mapProperty(QStringLiteral("PreviousTiming")).isEmpty());
    // A number for includeArchived is no boolean: archived tasks stay out.
    HVCDTask* archived = makeTask(QStringLiteral("Old"));
    archived->setIsArchived(true);
    save();
    // Numbers are turned into dates on their way in, so this 1 does not reach the command as true.
    // The filter counts as absent, and only the boolean in the second call brings the archived
    // task into the list.
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"includeArchived", 1}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")), QStringList{id});
    EXPECT_TRUE(callBool(QStringLiteral("GetTaskIDs"), {{"includeArchived", true}}));
    EXPECT_EQ(listProperty(QStringLiteral("PreviousTaskIDs")).size(), 2);
    // A text in place of the dictionary: the bus answers that no such method takes it.
    const QDBusMessage wrong = call(QStringLiteral("CreateTask"), {QStringLiteral("Write")});
    // The method is declared with a dictionary, and D-Bus matches calls by the types of their
    // arguments, so this call ends before the command runs. The count of two below, Untitled Task
    // and Old, shows that no third task was made.
    EXPECT_EQ(wrong.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 2);
    EXPECT_EQ(taskNamesOnDisk(), (QStringList{QStringLiteral("Old"), QStringLiteral("Untitled Task")}));
}

// The live interface is the one shipped in resources/.
TEST_F(ScriptingBus, DISABLED_ServesTheShippedInterface)
{
    QFile file(hvtest::resourcesDir() + QStringLiteral("/org.horavant.Horavant.Scripting.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the introspection file is shipped";
    const QString shipped = QString::fromUtf8(file.readAll());
    // Introspect belongs to a standard D-Bus interface that Qt answers for the registered object,
    // so the reply describes what is really served.
    const QDBusMessage reply =
        callAndWait(bus.connection(), kService, ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                    QStringLiteral("Introspect"), {});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    // The live description also lists the standard D-Bus interfaces and is laid out differently
    // from the shipped file. Comparing only the members of this one interface leaves such
    // differences out.
    const QStringList live = membersOf(reply.arguments().value(0).toString(), ScriptingAdaptor::kInterface);
    // Two empty lists would be equal, so a wrong interface name could pass the comparison below
    // without this check.
    EXPECT_FALSE(live.isEmpty());
    EXPECT_EQ(membersOf(shipped, ScriptingAdaptor::kInterface), live);
}

// Two of the calls docs/scripting.md shows, made by gdbus as another program would.
TEST_F(ScriptingBus, DISABLED_TheDocumentedGdbusCallsWork)
{
    QString output;
    // The last argument is in GVariant text form. The angle brackets wrap each text as a variant,
    // which the values of the dictionary have to be; the reply (true,) is a tuple with one element
    // in the same notation.
    ASSERT_EQ(gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kService,
                     QStringLiteral("--object-path"), ScriptingAdaptor::kPath, QStringLiteral("--method"),
                     ScriptingAdaptor::kInterface + QStringLiteral(".CreateTask"),
                     QStringLiteral("{'name': <'Write report'>, 'description': <'quarterly'>}")},
                    &output),
              0)
        << output.toStdString();
    EXPECT_EQ(output, QStringLiteral("(true,)"));
    // The served application lives in this process, so the task that gdbus asked for can be looked
    // up directly in the fixture's context.
    ASSERT_EQ(HVCDTask::getTasksWithName(QStringLiteral("Write report"), false, context()).size(), 1);
    EXPECT_NE(gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kService,
                     QStringLiteral("--object-path"), ScriptingAdaptor::kPath, QStringLiteral("--method"),
                     ScriptingAdaptor::kInterface + QStringLiteral(".ToggleTask"), QStringLiteral("{}")},
                    &output),
              0);
    // A nonzero code alone proves little, since a gdbus that is not installed gives one too. The
    // error's name and text show that the refusal came from the command.
    EXPECT_TRUE(output.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Parameter Error"))) << output.toStdString();
}

// Dates no one means are refused before any work with the documented error, and nothing
// changes; the ends of the span are taken, and a restart finds what was answered true.
TEST_F(ScriptingBus, DISABLED_HostileDatesAreRefusedWithInvalidArgs)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    const QString id = task->uuid();
    const double start = appTestDate(2017, 3, 1, 9).timeIntervalSince1970();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* label;
        QVariant start;
        QVariant end;
    };
    // Several cases isolate one rule. NaN compares false with every number, so a test for too
    // small or too large alone would let it through. The end at 978307200 is in range and its
    // timing lasts only 7200 seconds, so only the mark can refuse it. 345601 is 96 * 3600 + 1, one
    // second too long. In the last case both ends, 0 and 7258118400, are taken elsewhere in this
    // test, so only the length is wrong.
    const QList<Case> cases = {
        {"an end of +inf", start, infinity},
        {"a start of -inf", -infinity, start + 3600},
        {"both infinite", -infinity, infinity},
        {"not a number", start, std::numeric_limits<double>::quiet_NaN()},
        {"an end of 1e308", start, 1e308},
        {"an end in milliseconds", start, start * 1000},
        {"an end of INT64_MAX", start, qlonglong(std::numeric_limits<qint64>::max())},
        {"an end in the year 10000", start, 253402300800.0},
        {"a start before 1970", -1.0, start},
        {"an end at the data file's mark of a running timing", 978300000.0, 978307200.0},
        {"a timing longer than 96 hours", start, start + 345601},
        {"a timing of two centuries", 0.0, 7258118400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The dates are passed as variants, so a double and a 64-bit integer reach the bus as the
        // types they were given.
        const auto [name, message] = errorOf(
            QStringLiteral("CreateTiming"), {QVariantMap{{"taskID", id}, {"startDate", c.start}, {"endDate", c.end}}});
        EXPECT_EQ(name, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        EXPECT_TRUE(message.contains(QStringLiteral("is not taken"))) << message.toStdString();
        EXPECT_TRUE(mapProperty(QStringLiteral("PreviousTiming")).isEmpty());
    }
    // A list command that only reads applies the same limits to its date filter.
    EXPECT_EQ(errorOf(QStringLiteral("GetTimingIDs"), {QVariantMap{{"startDate", infinity}}}).first,
              QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_TRUE(task->timings().isEmpty());
    // An end equal to the mark of a running timing would read back as a timer still going, so the
    // task is checked for that as well as for having no timings.
    EXPECT_FALSE(task->hasARunningTiming()) << "no end became a running timer";

    // The first and the last hours of the span are taken, and a timing of 96 hours.
    QStringList answeredTrue;
    // The pairs touch the limits from inside: the first hour after 0, the last hour up to
    // 7258118400, and exactly 345600 seconds, which is 96 hours. One second more was refused
    // above.
    for (const auto& [from, to] : {std::pair{0.0, 3600.0}, std::pair{7258118400.0 - 3600, 7258118400.0},
                                   std::pair{start, start + 345600}}) {
        ASSERT_TRUE(callBool(QStringLiteral("CreateTiming"), {{"taskID", id}, {"startDate", from}, {"endDate", to}}));
        answeredTrue << mapProperty(QStringLiteral("PreviousTiming")).value(QStringLiteral("uniqueID")).toString();
    }
    // The ids do not follow the order of creation, so they are sorted for the comparison with the
    // file. Equality also shows that none of the refused timings was stored.
    answeredTrue.sort();
    EXPECT_EQ(timingIDsOnDisk(), answeredTrue);
}

// Texts of any size are measured before any work: too long ones are refused with the
// documented error, a name wider than a task's name may be is cut at a character boundary.
TEST_F(ScriptingBus, DISABLED_HostileSizesAreRefusedOrCutBeforeAnyWork)
{
    // 1 << 20 gives 1048576 characters, far beyond what any of the texts below may hold.
    const QString megabyte(1 << 20, u'x');
    HVCDTask* leaf = makeTask(QStringLiteral("Leaf"));
    save();
    const QString id = leaf->uuid();
    const double start = appTestDate(2017, 3, 1, 9).timeIntervalSince1970();
    struct Case
    {
        const char* label;
        QString method;
        QVariantList arguments;
    };
    // The long text goes through dictionary values, the direct parameter under the empty key, and
    // the plain arguments of the two setters, because each way in has to measure it. The
    // description case has a valid name, so a check made too late would leave a task called Ok
    // behind.
    const QList<Case> cases = {
        {"a name", QStringLiteral("CreateTask"), {QVariantMap{{"name", megabyte}}}},
        {"a description", QStringLiteral("CreateTask"), {QVariantMap{{"name", QStringLiteral("Ok")}, {"description", megabyte}}}},
        {"a note", QStringLiteral("CreateTiming"),
         {QVariantMap{{"taskID", id}, {"startDate", start}, {"endDate", start + 3600}, {"note", megabyte}}}},
        {"a name of 1001 characters", QStringLiteral("CreateTask"), {QVariantMap{{"name", QString(1001, u'i')}}}},
        {"a new name", QStringLiteral("SetTaskName"), {id, megabyte}},
        {"an id", QStringLiteral("SetTaskParentTaskID"), {id, megabyte}},
        {"a name filter", QStringLiteral("GetTaskIDs"), {QVariantMap{{"name", megabyte}}}},
        {"a direct parameter", QStringLiteral("GetTaskWithID"), {QVariantMap{{QString(), megabyte}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [name, message] = errorOf(c.method, c.arguments);
        EXPECT_EQ(name, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        EXPECT_TRUE(message.contains(QStringLiteral("is too long"))) << message.toStdString();
    }
    // Still only the leaf: no refused CreateTask has left a task, and the two refused setters have
    // not touched the leaf's name.
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 1);
    EXPECT_EQ(leaf->taskName(), QStringLiteral("Leaf"));
    EXPECT_TRUE(leaf->timings().isEmpty());

    // Too wide for a task's name: cut to fit, never inside a character.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(300);
    // Each of the 300 letters is an e followed by a combining accent, so the name has 600 UTF-16
    // units. That is less than the 1001 refused above, so the name is accepted and cut to width.
    ASSERT_TRUE(callBool(QStringLiteral("CreateTask"), {{"name", accented}}));
    const QString cut = mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("name")).toString();
    // The result has to be a true beginning of the input and shorter than it; without the size
    // check an uncut name would pass too.
    EXPECT_TRUE(accented.startsWith(cut));
    EXPECT_LT(cut.size(), accented.size());
    EXPECT_TRUE(cut.endsWith(QChar(0x0301))) << "the accent stays with its letter";
    EXPECT_TRUE(TaskNameWidth::fits(cut));

    // The character lies outside the 16-bit range, so QString stores it as two units and 300 of
    // them make 600. An even length after the cut means that it fell between two characters.
    const QString faces = QString(QStringLiteral("\U0001F600")).repeated(300);
    EXPECT_EQ(call(QStringLiteral("SetTaskName"), {id, faces}).type(), QDBusMessage::ReplyMessage);
    const QString renamed = leaf->taskName();
    EXPECT_TRUE(faces.startsWith(renamed) && renamed.size() < faces.size());
    EXPECT_EQ(renamed.size() % 2, 0) << "no half of a surrogate pair";
    EXPECT_TRUE(TaskNameWidth::fits(renamed));

    // The file must hold the shortened names and not the texts that were sent. In the sorted list
    // the one starting with e comes before the emoji.
    EXPECT_EQ(taskNamesOnDisk(), (QStringList{cut, renamed}));
}
