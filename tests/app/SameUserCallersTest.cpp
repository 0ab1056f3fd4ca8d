// Only programs of the user who runs Horavant reach its objects on the bus. A private
// dbus-daemon that admits every user stands in for a session bus shared with others; a
// caller of another user id is gdbus started through setpriv (the tests run as root). Every
// kind of message is tried: methods, property reads, introspection.
#include "BusTestSupport.h"
#include "ScriptingTestSupport.h"

#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/ActionsAdaptor.h"
#include "app/hotkeys/AppController.h"
#include "app/launch/SingleInstance.h"
#include "app/scripting/ScriptingAdaptor.h"

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.horavant.Horavant");
const QString kConnection = QStringLiteral("hv-callers-service");
// Used as both user id and group id. It is text because it only ever goes into setpriv's command
// line.
constexpr char kNobodyUid[] = "65534";

// The objects under test live in this process while the caller is a child process, so gdbus runs
// through runWhileServing: a plain blocking wait here would leave its calls unanswered until they
// timed out.
class OtherUsers : public ScriptingFixture
{
public:
    // gdbus on the private bus, as root (`asNobody` false) or as another user; its exit
    // code and output.
    int gdbus(bool asNobody, const QString& path, const QString& method, const QStringList& arguments, QString* output)
    {
        QStringList call{QStringLiteral("call"),        QStringLiteral("--address"),     bus.address(),
                         QStringLiteral("--dest"),      kService,                        QStringLiteral("--object-path"),
                         path,                          QStringLiteral("--method"),      method};
        // These come last because gdbus takes what follows the method name as the method's
        // arguments, each in GVariant text form.
        call += arguments;
        const QString gdbusProgram = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        if (!asNobody)
            return runWhileServing(gdbusProgram, call, output);
        // setpriv changes the ids and then runs gdbus in its place, so the exit code is still that
        // of gdbus. Clearing the groups drops root's supplementary ones, which a new uid and gid
        // alone would leave. The "--" ends setpriv's own options, so that "--address" and the rest
        // reach gdbus.
        return runWhileServing(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                               QStringList{QStringLiteral("--reuid=") + kNobodyUid, QStringLiteral("--regid=") + kNobodyUid,
                                           QStringLiteral("--clear-groups"), QStringLiteral("--"), gdbusProgram} +
                                   call,
                               output);
    }

    // Being a fixture member, the bus outlives the connection and the adaptors, which are locals
    // of the test body.
    OpenPrivateBus bus;
};

} // namespace

TEST_F(OtherUsers, AnotherUserReachesNothingOfTheApplicationsObjects)
{
    ASSERT_EQ(::geteuid(), 0u) << "the test calls as another user through setpriv, which needs root";
    for (const char* tool : {"gdbus", "setpriv"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (bash scripts/setup.sh installs it)";
    ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), kConnection);
    ASSERT_TRUE(service.isConnected()) << service.lastError().message().toStdString();

    // The name doubles as a marker: it must be absent from each refused caller's output and
    // present in the admitted caller's.
    HVCDTask* mine = makeTask(QStringLiteral("Mine"));
    save();
    ScriptingAdaptor scripting(*application);
    ASSERT_TRUE(scripting.registerOn(service));
    ActionRegistry registry;
    QStringList ran;
    QStringList hotKeys;
    // Each handler only notes its action's name, so a trigger that gets through shows in `ran` and
    // does nothing else. The name is captured by copy because the loop's reference is gone by the
    // time an action runs.
    for (const AppController::HotKey& hotKey : AppController::hotKeys()) {
        hotKeys << hotKey.action;
        registry.add({hotKey.action, hotKey.action, QKeySequence(), [&ran, name = hotKey.action] { ran << name; }});
    }
    ActionsAdaptor actions(registry, hotKeys);
    ASSERT_TRUE(actions.registerOn(service));
    SingleInstance instance(service);
    int activations = 0;
    // Connected before the claim, so that no activation can arrive uncounted.
    QObject::connect(&instance, &SingleInstance::activationRequested, [&activations] { ++activations; });
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owned);

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    struct Case
    {
        const char* label;
        QString path;
        QString method;
        QStringList arguments;
    };
    // The last column is GVariant text: {'name': <'Intruder'>} is a dictionary whose value is a
    // variant holding a string.
    const QList<Case> cases = {
        {"a command", ScriptingAdaptor::kPath, ScriptingAdaptor::kInterface + QStringLiteral(".CreateTask"),
         {QStringLiteral("{'name': <'Intruder'>}")}},
        {"a new task", ScriptingAdaptor::kPath, ScriptingAdaptor::kInterface + QStringLiteral(".MakeTask"), {}},
        {"a rename", ScriptingAdaptor::kPath, ScriptingAdaptor::kInterface + QStringLiteral(".SetTaskName"),
         {mine->uuid(), QStringLiteral("Taken")}},
        {"a property", ScriptingAdaptor::kPath, properties + QStringLiteral(".Get"),
         {ScriptingAdaptor::kInterface, QStringLiteral("Tasks")}},
        {"every property", ScriptingAdaptor::kPath, properties + QStringLiteral(".GetAll"), {ScriptingAdaptor::kInterface}},
        {"the introspection", ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect"), {}},
        {"an action", ActionsAdaptor::kPath, ActionsAdaptor::kInterface + QStringLiteral(".Trigger"),
         {QStringLiteral("hitToggleTimerHotKey")}},
        {"the activation", SingleInstance::kPath, SingleInstance::kInterface + QStringLiteral(".Activate"), {}},
        {"the application's property", SingleInstance::kPath, properties + QStringLiteral(".Get"),
         {SingleInstance::kInterface, QStringLiteral("Active")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString output;
        EXPECT_NE(gdbus(true, c.path, c.method, c.arguments, &output), 0) << output.toStdString();
        // A failing exit code alone would also come from a missing service or a mistyped path; the
        // error's name shows that the call was refused.
        EXPECT_TRUE(output.contains(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("Mine"))) << "nothing of the data reaches another user";
    }
    // The condition is never true, so this handles events for the full 200 ms. An effect queued by
    // a refused call would land before the checks below, not after them.
    pumpUntil([] { return false; }, 200);
    // Had the create and make calls both been carried out, the count would be 3; the rename would
    // have left "Taken".
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 1);
    EXPECT_EQ(mine->taskName(), QStringLiteral("Mine"));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(activations, 0);

    // The user who runs it is answered.
    QString output;
    // The same property read and trigger as in the cases above, now as root. Their success shows
    // that the refusals came from the caller's user id and not from a wrong path, method or
    // argument.
    EXPECT_EQ(gdbus(false, ScriptingAdaptor::kPath, properties + QStringLiteral(".Get"),
                    {ScriptingAdaptor::kInterface, QStringLiteral("Tasks")}, &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Mine"))) << output.toStdString();
    EXPECT_EQ(gdbus(false, ActionsAdaptor::kPath, ActionsAdaptor::kInterface + QStringLiteral(".Trigger"),
                    {QStringLiteral("hitToggleTimerHotKey")}, &output),
              0)
        << output.toStdString();
    // Comparing the whole list also proves that the action ran once and that no earlier, refused
    // trigger was merely delayed.
    EXPECT_TRUE(pumpUntil([&] { return ran == QStringList{QStringLiteral("hitToggleTimerHotKey")}; }, 5000));

    // The objects leave the bus while their adaptors still exist. Disconnecting by name only drops
    // the name's hold on the connection; it closes once the last handle, such as `service`, is
    // gone.
    service.unregisterObject(ScriptingAdaptor::kPath);
    service.unregisterObject(ActionsAdaptor::kPath);
    QDBusConnection::disconnectFromBus(kConnection);
}
