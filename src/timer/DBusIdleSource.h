// Idle time from a desktop service on the session bus: GNOME's
// org.gnome.Mutter.IdleMonitor (GetIdletime, milliseconds as a uint64) or
// org.freedesktop.ScreenSaver (GetSessionIdleTime, milliseconds as a uint32, as KDE's
// screen locker answers it). Each query is one blocking call with a short timeout.
#pragma once

#include "timer/IdleSource.h"
#include "timer/AnyInputIdleSource.h"

#include <memory>

class DBusIdleSource final : public AnyInputIdleSource
{
public:
    struct Service
    {
        QString name;
        QString path;
        QString interface;
        QString method;
        QString description;
    };
    static const Service& mutterIdleMonitor();
    static const Service& freedesktopScreenSaver();

    // A source for `service` on `bus` when one query answers; nullptr otherwise.
    static std::unique_ptr<DBusIdleSource> open(const QDBusConnection& bus, const Service& service);

    std::optional<double> secondsSinceAnyInput() override;
    QString name() const override { return m_service.description; }

private:
    DBusIdleSource(const QDBusConnection& bus, const Service& service) : m_bus(bus), m_service(service) {}
    QDBusConnection m_bus;
    Service m_service;
};
