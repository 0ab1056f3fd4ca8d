// One application per session bus: the first start owns the name and serves Activate and
// Active; a second start finds the name taken, asks the first to show itself, and ends.
#include "AppTestSupport.h"

#include "app/launch/SingleInstance.h"

#include "../timer/PrivateBus.h" // the private dbus-daemon of the timer's bus tests

#include <QDBusMessage>
#include <QDBusVariant>

#include <atomic>

namespace {

// The running application's side, served from a thread of its own so that the second
// start's blocking call from the test's thread is answered.
class RunningInstance
{
public:
    explicit RunningInstance(PrivateBus& bus) : connection(bus.connect())
    {
        thread.start();
        instance = std::make_unique<SingleInstance>(connection);
        QObject::connect(instance.get(), &SingleInstance::activationRequested, instance.get(),
                         [this] { ++activations; }, Qt::DirectConnection);
        claimed = instance->claim();
        instance->moveToThread(&thread);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(instance.get(), [this] { instance.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QDBusConnection connection;
    QThread thread;
    std::unique_ptr<SingleInstance> instance;
    SingleInstance::Claim claimed = SingleInstance::Claim::NoBus;
    std::atomic<int> activations{0};
};

} // namespace

using SingleInstanceTest = AppFixture;

TEST_F(SingleInstanceTest, ASecondStartAsksTheFirstToShowItselfAndStandsDown)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    RunningInstance first(bus);
    ASSERT_EQ(first.claimed, SingleInstance::Claim::Owned);

    SingleInstance second(bus.connect());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::AnotherRuns);
    EXPECT_EQ(first.activations.load(), 1);

    // The Active property answers whether the application is the active one.
    for (const bool active : {true, false}) {
        appState.active = active;
        QDBusMessage get = QDBusMessage::createMethodCall(SingleInstance::kService, SingleInstance::kPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << SingleInstance::kInterface << QStringLiteral("Active");
        const QDBusMessage reply = bus.connect().call(get, QDBus::Block, 3000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toBool(), active);
    }
}

TEST_F(SingleInstanceTest, WithoutASessionBusNothingIsGuarded)
{
    SingleInstance alone{QDBusConnection(QStringLiteral("no such bus"))};
    EXPECT_EQ(alone.claim(), SingleInstance::Claim::NoBus);
}
