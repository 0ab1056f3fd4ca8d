// The logind client against a fake logind on a private message bus: the delay lock is a
// real file descriptor passed over the bus, held until released; the shutdown and sleep
// signals arrive. Without a bus, or without logind on it, the client is simply absent.
#include "app/lifecycle/LogindPowerEvents.h"

#include "../timer/PrivateBus.h" // the private dbus-daemon of the timer's bus tests

#include <QCoreApplication>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QMutex>

#include <poll.h>
#include <unistd.h>

namespace {

// Answers Inhibit with the write end of a pipe (the test keeps the read end: it reads
// end-of-file once every copy of the write end is closed, that is, once the lock is gone).
class FakeLogind : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != LogindPowerEvents::kInterface || message.member() != QLatin1String("Inhibit"))
            return false;
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        {
            QMutexLocker lock(&mutex);
            arguments = message.arguments();
            readEnds.append(fds[0]);
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]))));
        ::close(fds[1]); // the reply carried its own copy
        return true;
    }
    QMutex mutex;
    QVariantList arguments;
    QList<int> readEnds;
};

class FakeLogindThread
{
public:
    explicit FakeLogindThread(PrivateBus& bus) : connection(bus.connect())
    {
        thread.start();
        service.moveToThread(&thread);
        registered = connection.registerVirtualObject(LogindPowerEvents::kPath, &service) &&
                     connection.registerService(LogindPowerEvents::kService);
    }
    ~FakeLogindThread()
    {
        connection.unregisterService(LogindPowerEvents::kService);
        connection.unregisterObject(LogindPowerEvents::kPath);
        thread.quit();
        thread.wait();
        for (int fd : service.readEnds)
            ::close(fd);
    }
    void emitSignal(const char* name, bool start)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(LogindPowerEvents::kPath, LogindPowerEvents::kInterface, QString::fromLatin1(name));
        signal << start;
        connection.send(signal);
    }
    QDBusConnection connection;
    QThread thread;
    FakeLogind service;
    bool registered = false;
};

// Whether the lock's pipe reads end-of-file (every write end closed), waiting a little.
bool released(int readEnd, int timeoutMs)
{
    pollfd p{readEnd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char byte;
    return ::read(readEnd, &byte, 1) == 0;
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(LogindPowerEvents, WithoutABusOrWithoutLogindItIsAbsent)
{
    LogindPowerEvents noBus{QDBusConnection(QStringLiteral("no such bus"))};
    EXPECT_FALSE(noBus.isAvailable());
    EXPECT_FALSE(noBus.takeDelay(PowerEvents::Delay::Shutdown));

    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    LogindPowerEvents noLogind(bus.connect());
    EXPECT_FALSE(noLogind.isAvailable());
    EXPECT_FALSE(noLogind.takeDelay(PowerEvents::Delay::Sleep));
}

TEST(LogindPowerEvents, HoldsADelayLockUntilReleasedAndHearsTheSignals)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeLogindThread logind(bus);
    ASSERT_TRUE(logind.registered);

    LogindPowerEvents events(bus.connect());
    ASSERT_TRUE(events.isAvailable());
    ASSERT_TRUE(events.takeDelay(PowerEvents::Delay::Shutdown));
    EXPECT_TRUE(events.holdsDelay(PowerEvents::Delay::Shutdown));
    EXPECT_TRUE(events.takeDelay(PowerEvents::Delay::Shutdown)) << "held already: no second lock";
    int readEnd = -1;
    {
        QMutexLocker lock(&logind.service.mutex);
        ASSERT_EQ(logind.service.readEnds.size(), 1);
        readEnd = logind.service.readEnds.first();
        ASSERT_EQ(logind.service.arguments.size(), 4);
        EXPECT_EQ(logind.service.arguments[0].toString(), "shutdown");
        EXPECT_EQ(logind.service.arguments[1].toString(), "Horavant");
        EXPECT_EQ(logind.service.arguments[3].toString(), "delay");
    }
    EXPECT_FALSE(released(readEnd, 50)) << "the lock is held";

    QList<bool> shutdown;
    QList<bool> sleep;
    QObject::connect(&events, &PowerEvents::prepareForShutdown, [&](bool start) { shutdown << start; });
    QObject::connect(&events, &PowerEvents::prepareForSleep, [&](bool start) { sleep << start; });
    logind.emitSignal("PrepareForShutdown", true);
    logind.emitSignal("PrepareForSleep", false);
    ASSERT_TRUE(waitFor([&] { return shutdown.size() == 1 && sleep.size() == 1; }));
    EXPECT_EQ(shutdown, QList<bool>{true});
    EXPECT_EQ(sleep, QList<bool>{false});

    events.releaseDelay(PowerEvents::Delay::Shutdown);
    EXPECT_FALSE(events.holdsDelay(PowerEvents::Delay::Shutdown));
    EXPECT_TRUE(released(readEnd, 2000)) << "logind sees the lock go";
}
