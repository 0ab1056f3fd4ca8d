/*
 * Chooses one source of idle time by trying candidates until one opens. The session's surroundings
 * are first gathered into a plain value, and the choice reads only that, so the same logic serves
 * any display or bus.
 */
#include "timer/IdleSource.h"

#include "timer/DBusIdleSource.h"
#include "timer/X11IdleSource.h"

#include <QDebug>

IdleSource::Places IdleSource::sessionPlaces()
{
    Places places;
    // An unset variable must become an empty string, not a null one: chooseSource() skips the X
    // server for empty, while null would open the default display.
    places.x11Display = qEnvironmentVariableIsSet("DISPLAY") ? qEnvironmentVariable("DISPLAY") : QStringLiteral("");
    places.bus = QDBusConnection::sessionBus();
    places.waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                            !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    return places;
}

std::unique_ptr<IdleSource> IdleSource::chooseSource(const Places& places)
{
    const auto x11 = [&]() -> std::unique_ptr<IdleSource> {
        if (!places.x11Display.isNull() && places.x11Display.isEmpty())
            return nullptr;
        return X11IdleSource::open(places.x11Display);
    };
    const auto bus = [&]() -> std::unique_ptr<IdleSource> {
        if (auto mutter = DBusIdleSource::open(places.bus, DBusIdleSource::mutterIdleMonitor()))
            return mutter;
        return DBusIdleSource::open(places.bus, DBusIdleSource::freedesktopScreenSaver());
    };
    std::unique_ptr<IdleSource> source = places.waylandSession ? bus() : x11();
    // The other kind is tried only when the preferred one gave nothing.
    if (!source)
        source = places.waylandSession ? x11() : bus();
    if (source)
        qInfo().noquote() << "Idle time from" << source->name();
    else
        qWarning("Idle detection is off: neither the X server's screen saver extension nor an idle "
                 "monitor on the session bus answers");
    return source;
}
