// PowerEvents from logind (org.freedesktop.login1 on the system bus): the Manager's
// PrepareForShutdown and PrepareForSleep signals, and delay locks taken with its Inhibit
// method ("shutdown" or "sleep", mode "delay"), held as the file descriptor it returns and
// released by closing it. Without a system bus or without logind it is not available and
// does nothing (the application runs without it). Main thread only.
#pragma once

#include "app/lifecycle/PowerEvents.h"

#include <QDBusConnection>

class LogindPowerEvents final : public PowerEvents
{
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.login1");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

    // `bus`: the system bus (a test's private bus in tests).
    explicit LogindPowerEvents(const QDBusConnection& bus, QObject* parent = nullptr);
    ~LogindPowerEvents() override;

    bool isAvailable() const override { return m_available; }
    bool takeDelay(Delay kind) override;
    void releaseDelay(Delay kind) override;
    bool holdsDelay(Delay kind) const override;

private slots:
    void onPrepareForShutdown(bool start);
    void onPrepareForSleep(bool start);

private:
    int& fdOf(Delay kind) { return kind == Delay::Shutdown ? m_shutdownFd : m_sleepFd; }

    QDBusConnection m_bus;
    bool m_available = false;
    int m_shutdownFd = -1;
    int m_sleepFd = -1;
};
