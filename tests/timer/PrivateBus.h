// A private D-Bus message bus for one test (its own dbus-daemon, stopped at the end), and a
// fake desktop service on it that answers one method with a number of milliseconds. The
// service runs on a thread of its own, so that a blocking call from the test's thread is
// answered.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

class PrivateBus
{
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            m_error = QStringLiteral("dbus-daemon is not installed (bash scripts/setup.sh installs it)");
            return;
        }
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
        if (!m_process.waitForStarted(5000) || !waitForLine()) {
            m_error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        m_address = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString error() const { return m_error; }

    // A new connection to the bus under a name of its own.
    QDBusConnection connect()
    {
        const QString name = QStringLiteral("hv-test-bus-%1").arg(++s_counter);
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    bool waitForLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000))
                return false;
        return true;
    }
    static inline std::atomic<int> s_counter{0};
    QProcess m_process;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

// Answers `method` on `path` with `milliseconds` (a uint64, or a uint32 when `as32Bits`).
class FakeIdleService : public QDBusVirtualObject
{
public:
    FakeIdleService(QString interface, QString method, quint64 milliseconds, bool as32Bits)
        : m_interface(std::move(interface)), m_method(std::move(method)), m_milliseconds(milliseconds),
          m_as32Bits(as32Bits)
    {
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != m_interface || message.member() != m_method)
            return false;
        const QVariant value = m_as32Bits ? QVariant::fromValue(quint32(m_milliseconds.load()))
                                          : QVariant::fromValue(quint64(m_milliseconds.load()));
        connection.send(message.createReply(value));
        ++calls;
        return true;
    }
    std::atomic<int> calls{0};

private:
    QString m_interface;
    QString m_method;
    std::atomic<quint64> m_milliseconds;
    bool m_as32Bits;
};

// Owns `name` on `bus` and serves a FakeIdleService at `path` from its own thread.
class ServiceThread
{
public:
    ServiceThread(PrivateBus& bus, const QString& name, const QString& path, const QString& interface,
                  const QString& method, quint64 milliseconds, bool as32Bits)
        : m_connection(bus.connect()), m_name(name)
    {
        m_thread.start();
        m_service = std::make_unique<FakeIdleService>(interface, method, milliseconds, as32Bits);
        m_service->moveToThread(&m_thread);
        registered = m_connection.registerVirtualObject(path, m_service.get()) &&
                     m_connection.registerService(name);
    }
    ~ServiceThread()
    {
        m_connection.unregisterService(m_name);
        m_connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        m_thread.quit();
        m_thread.wait();
    }
    int calls() const { return m_service->calls.load(); }
    bool registered = false;

private:
    QDBusConnection m_connection;
    QString m_name;
    QThread m_thread;
    std::unique_ptr<FakeIdleService> m_service;
};
