// The application's store on a real small file system: each scenario mounts a tmpfs of its
// own for the store and fills it to the last byte or remounts it read-only, while scripts
// call over a private bus. Nothing answered true may be missing after a restart; a full
// disk and a read-only store are told as such, never as damage.
//
// A child of AppOnTmpfsTest, started as `unshare -rm <this> --gtest_filter=...`
// (SmallTmpfs.h); it refuses to run in its parent's mount namespace, and starts a
// dbus-daemon of its own inside that namespace as its session bus.
#include "../BusTestSupport.h"
#include "../ScriptingTestSupport.h"

#include "app/scripting/ScriptingAdaptor.h"
#include "app/store/StoreStack.h"
#include "platform/widgets/WidgetDefaults.h"

#include "../../platform/helper/SmallTmpfs.h"

#include <QApplication>
#include <QLocale>

namespace {

const QString kNotSaved = ScriptingAdaptor::kNotSavedError;

class AppOnSmallTmpfs : public SmallTmpfs, public AppHarness
{
public:
    AppOnSmallTmpfs() : SmallTmpfs("2m") {}
    void TearDown() override
    {
        closeStore();
        SmallTmpfs::TearDown();
    }

    QString storePath() const { return root + QStringLiteral("/Horavant2/HoravantDB.sqlite"); }
    // Room again.
    void makeRoom() { ASSERT_TRUE(QFile::remove(filler)); }
    // The application on the store of the tmpfs, with its scripting interface on the bus.
    bool openStoreOnTmpfs()
    {
        if (!delegate->buildStoreStack(storePath()))
            return false;
        delegate->loadPreferences();
        delegate->adoptTimerController(std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), nullptr)));
        application = std::make_unique<HVApplication>(*delegate);
        delegate->setApplicationObject(application.get());
        adaptor = std::make_unique<ScriptingAdaptor>(*application);
        bus = std::make_unique<ScriptingBusClient>();
        QString error;
        EXPECT_TRUE(bus->serve(*adaptor, &error)) << error.toStdString();
        return true;
    }
    // The application ends (as at a restart): nothing but the file stays.
    void closeStore()
    {
        bus.reset();
        adaptor.reset();
        if (delegate)
            delegate->setApplicationObject(nullptr);
        application.reset();
        delegate.reset();
    }
    // A new application on the same home, as the next start makes it.
    void startAgain()
    {
        closeStore();
        delegate = std::make_unique<AppDelegate>();
        delegate->setTerminator([this](int status) { terminations << status; });
    }
    // A store with one task, closed (its journal folded into the file, as after a quit).
    void makeStoreWithOneTask()
    {
        ASSERT_TRUE(delegate->buildStoreStack(storePath()));
        delegate->loadPreferences();
        makeTask(QStringLiteral("Before"));
        save();
        startAgain();
        ASSERT_EQ(taskNamesOnDisk(storePath()), QStringList{QStringLiteral("Before")});
    }

    std::unique_ptr<HVApplication> application;
    std::unique_ptr<ScriptingAdaptor> adaptor;
    std::unique_ptr<ScriptingBusClient> bus;
};

// The changes answered true, for the restart's check.
struct Answered
{
    QStringList taskNames;
    QStringList timingIDs;
};

} // namespace

// The disk fills up under a running application: from the first save that fails, no change
// is answered true; the first is answered with the reason, the next are refused before
// anything is made; once there is room again, changes are saved with the one the failed
// save left. A restart finds every change answered true.
TEST_F(AppOnSmallTmpfs, AFullDiskAnswersNoChangeTrueThatIsNotInTheStore)
{
    ASSERT_TRUE(openStoreOnTmpfs());
    Answered answered;
    const auto createTask = [&](const QString& name) {
        const QDBusMessage reply = bus->call(QStringLiteral("CreateTask"), {QVariantMap{{"name", name}}});
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
            answered.taskNames << name;
        return reply;
    };
    ASSERT_EQ(createTask(QStringLiteral("Leaf")).type(), QDBusMessage::ReplyMessage);
    const QString leaf = bus->mapProperty(QStringLiteral("PreviousTask")).value(QStringLiteral("uniqueID")).toString();

    ASSERT_NO_FATAL_FAILURE(fill());
    // Sixteen changes of every kind on the full disk.
    QList<QDBusMessage> replies;
    const double start = appTestDate(2017, 3, 1, 9).timeIntervalSince1970();
    for (int i = 0; i < 4; ++i) {
        replies << createTask(QStringLiteral("Full %1").arg(i));
        replies << bus->call(QStringLiteral("CreateTiming"),
                             {QVariantMap{{"taskID", leaf}, {"startDate", start + i * 7200}, {"endDate", start + i * 7200 + 3600}}});
        if (replies.last().type() == QDBusMessage::ReplyMessage && replies.last().arguments().value(0).toBool())
            answered.timingIDs
                << bus->mapProperty(QStringLiteral("PreviousTiming")).value(QStringLiteral("uniqueID")).toString();
        replies << bus->call(QStringLiteral("SetTaskName"), {leaf, QStringLiteral("Renamed %1").arg(i)});
        replies << bus->call(QStringLiteral("ToggleTask"), {QVariantMap{{QString(), leaf}}});
    }
    QStringList errors;
    for (const QDBusMessage& reply : std::as_const(replies)) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            continue; // a change that still found room in the journal: it is in the store
        EXPECT_EQ(reply.errorName(), kNotSaved) << reply.errorMessage().toStdString();
        EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("The disk is full"))) << reply.errorMessage().toStdString();
        EXPECT_TRUE(reply.errorMessage().contains(storePath())) << reply.errorMessage().toStdString();
        errors << reply.errorMessage();
    }
    ASSERT_GE(errors.size(), 12) << "the disk is full: the changes are not answered true";
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("The change could not be saved"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.last().startsWith(QStringLiteral("Nothing was changed")))
        << "after the first failed save, changes are refused before they are made";
    const qsizetype tasksInMemory = HVCDTask::numberOfTasks_inContext(context());

    // The save-failure alert, once, from the event loop; the user goes on.
    alerts.pushAnswer(1);
    scheduler().runDue();
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.requests()[0].message, QStringLiteral("There was a problem saving to the database."));
    EXPECT_TRUE(alerts.requests()[0].informativeText.contains(QStringLiteral("The disk is full")));
    EXPECT_TRUE(terminations.isEmpty());

    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), tasksInMemory) << "refused changes make nothing";

    // Room again: the next change is saved, with the one the failed save left.
    ASSERT_NO_FATAL_FAILURE(makeRoom());
    ASSERT_TRUE(createTask(QStringLiteral("After")).arguments().value(0).toBool());
    EXPECT_TRUE(delegate->saveFailure().isEmpty());
    EXPECT_FALSE(context()->hasChanges());

    startAgain();
    const QStringList names = taskNamesOnDisk(storePath());
    for (const QString& name : std::as_const(answered.taskNames))
        EXPECT_TRUE(names.contains(name)) << name.toStdString() << " was answered true but is not in the store";
    EXPECT_TRUE(names.contains(QStringLiteral("After")));
    const QStringList timings = timingIDsOnDisk(storePath());
    for (const QString& id : std::as_const(answered.timingIDs))
        EXPECT_TRUE(timings.contains(id)) << "the timing " << id.toStdString() << " was answered true but is not in the store";
}

// A store on a file system mounted read-only opens read-only after the user agreed: the
// alert says what it is, with the path, and never calls it damaged; the data reads, every
// change is refused with the reason, and nothing is answered true.
TEST_F(AppOnSmallTmpfs, AReadOnlyStoreOpensReadOnlyAndRefusesChanges)
{
    makeStoreWithOneTask();
    ASSERT_NO_FATAL_FAILURE(remount(true));

    alerts.pushAnswer(0); // "Open Read-Only"
    ASSERT_TRUE(openStoreOnTmpfs());
    ASSERT_EQ(alerts.requests().size(), 1);
    const AlertRequest told = alerts.requests()[0];
    EXPECT_EQ(told.message, QStringLiteral("The data file is read-only: changes cannot be saved."));
    EXPECT_TRUE(told.informativeText.contains(storePath())) << told.informativeText.toStdString();
    EXPECT_EQ(told.buttons, (QStringList{QStringLiteral("Open Read-Only"), QStringLiteral("Quit")}));
    EXPECT_TRUE(terminations.isEmpty());
    ASSERT_EQ(HVCDTask::getAllTasks_inContext(context()).size(), 1) << "the data reads";
    const QString before = HVCDTask::getAllTasks_inContext(context()).constFirst()->uuid();

    // Scripts: refused with the reason before anything is made.
    for (const auto& [method, arguments] :
         QList<QPair<QString, QVariantList>>{{QStringLiteral("CreateTask"), {QVariantMap{{"name", QStringLiteral("New")}}}},
                                            {QStringLiteral("ToggleTask"), {QVariantMap{{QString(), before}}}},
                                            {QStringLiteral("SetTaskName"), {before, QStringLiteral("Renamed")}},
                                            {QStringLiteral("MakeTask"), {}}}) {
        SCOPED_TRACE(method.toStdString());
        const auto [name, message] = bus->errorOf(method, arguments);
        EXPECT_EQ(name, kNotSaved);
        EXPECT_TRUE(message.contains(QStringLiteral("The data file is read-only: changes cannot be saved")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(storePath())) << message.toStdString();
    }
    EXPECT_EQ(HVCDTask::getAllTasks_inContext(context()).size(), 1);
    EXPECT_FALSE(context()->hasChanges());
    scheduler().runDue();
    EXPECT_EQ(alerts.requests().size(), 1) << "a refused script shows no alert";

    // An edit in a window: the save-failure alert with the reason; the edit stays, unsaved.
    makeTask(QStringLiteral("Typed"));
    save();
    alerts.pushAnswer(1);
    scheduler().runDue();
    ASSERT_EQ(alerts.requests().size(), 2);
    EXPECT_TRUE(alerts.requests()[1].informativeText.contains(QStringLiteral("The data file is read-only")));
    EXPECT_TRUE(context()->hasChanges());

    // Quitting says why the edit cannot be kept, and asks.
    alerts.setAnswers({0, 1});
    EXPECT_EQ(delegate->quitCoordinator().quitExplicitly(), QuitCoordinator::Answer::Cancel);
    ASSERT_EQ(alerts.requests().size(), 4);
    EXPECT_TRUE(alerts.requests()[2].informativeText.contains(QStringLiteral("The data file is read-only")))
        << alerts.requests()[2].informativeText.toStdString();

    startAgain();
    EXPECT_EQ(taskNamesOnDisk(storePath()), QStringList{QStringLiteral("Before")});
}

// The user may also decline: the application ends, the file untouched.
TEST_F(AppOnSmallTmpfs, AReadOnlyStoreEndsTheStartWhenTheUserQuits)
{
    makeStoreWithOneTask();
    ASSERT_NO_FATAL_FAILURE(remount(true));
    alerts.pushAnswer(1); // "Quit"
    EXPECT_FALSE(delegate->buildStoreStack(storePath()));
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    ASSERT_NO_FATAL_FAILURE(remount(false));
    EXPECT_EQ(taskNamesOnDisk(storePath()), QStringList{QStringLiteral("Before")});
}

// A start on a full disk says the disk is full, for a store that exists and for a first
// start alike: when the store cannot be opened, the start's message says so; when it can (its
// journal files are there), the first change says so. Nothing calls the store damaged.
TEST_F(AppOnSmallTmpfs, AStartOnAFullDiskSaysTheDiskIsFull)
{
    makeStoreWithOneTask();
    for (const bool firstStart : {false, true}) {
        SCOPED_TRACE(firstStart ? "a first start" : "a store that exists");
        alerts.clear();
        terminations.clear();
        startAgain();
        const QString path = firstStart ? root + QStringLiteral("/Other/HoravantDB.sqlite") : storePath();
        ASSERT_NO_FATAL_FAILURE(fill());
        if (delegate->buildStoreStack(path)) {
            makeTask(QStringLiteral("On a full disk"));
            save();
            alerts.pushAnswer(1);
            scheduler().runDue();
        } else {
            EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
        }
        ASSERT_FALSE(alerts.requests().isEmpty());
        const AlertRequest told = alerts.requests()[0];
        EXPECT_TRUE(told.message.startsWith(QStringLiteral("The disk is full")) ||
                    told.informativeText.contains(QStringLiteral("The disk is full")))
            << told.message.toStdString() << "\n" << told.informativeText.toStdString();
        for (const AlertRequest& alert : alerts.requests())
            for (const QString& text : {alert.message, alert.informativeText}) {
                EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("not a data store"))) << text.toStdString();
            }
        ASSERT_NO_FATAL_FAILURE(makeRoom());
    }
    startAgain();
    EXPECT_EQ(taskNamesOnDisk(storePath()), QStringList{QStringLiteral("Before")});
}

int main(int argc, char** argv)
{
    // Before anything else: never mount in the parent's (the host's) mount namespace.
    if (mountNamespaceOf(QStringLiteral("self")) == mountNamespaceOf(QString::number(::getppid()))) {
        std::fprintf(stderr, "%s: run me as `unshare -rm %s`: I mount file systems\n", argv[0], argv[0]);
        return 3;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WidgetDefaults::install();
    // The session bus: a daemon of this namespace's own, before anything connects.
    OpenPrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(bus.error()));
        return 4;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
