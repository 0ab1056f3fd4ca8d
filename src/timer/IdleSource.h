// Seconds since the user's last input, for the idle check of the timer's tick and the idle
// record taken when the computer goes to sleep.
//
// The tick asks for five kinds of input (mouse moved, key down, modifier keys changed,
// scroll wheel, left mouse dragged) and takes the smallest answer. Sources that know only
// one "since any input" figure answer it for every kind, which is that smallest answer.
//
// The system's source is chosen once, at run time (chooseSystemSource): the X server's
// screen-saver extension, then the session bus's org.gnome.Mutter.IdleMonitor, then its
// org.freedesktop.ScreenSaver; without any, idle detection is off. A source is used on the
// thread that made it (the main thread in the application).
#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

// The kinds of input the idle check asks for, numbered as the window server numbered them.
enum class HVInputEventType : int {
    MouseMoved = 5,
    LeftMouseDragged = 6,
    KeyDown = 10,
    FlagsChanged = 12,
    ScrollWheel = 22,
};

class IdleSource
{
public:
    virtual ~IdleSource() = default;
    // Seconds since the last input of `type`; std::nullopt when the source cannot answer
    // now (the server went away, a call failed).
    virtual std::optional<double> secondsSinceLastEventType(HVInputEventType type) = 0;
    // Seconds since the last input of any kind; std::nullopt as above.
    virtual std::optional<double> secondsSinceAnyInput() = 0;
    // A short name for the log ("X11 screen saver extension", ...).
    virtual QString name() const = 0;

    // Where chooseSystemSource looks.
    struct Places
    {
        // The X display to open; a null string means $DISPLAY. An empty $DISPLAY (or an
        // empty name) skips the X server.
        QString x11Display;
        // The session bus (or a test's private bus); a disconnected one skips both services.
        QDBusConnection bus = QDBusConnection(QString());
        // True for a Wayland session: the X server (XWayland) sees only the input that goes
        // to X windows, so the bus's services are asked first.
        bool waylandSession = false;
    };
    // The places of this session: $DISPLAY, the session bus, and whether
    // $XDG_SESSION_TYPE is "wayland" or $WAYLAND_DISPLAY is set.
    static Places sessionPlaces();
    // The first source that answers, in the order above; nullptr when none does. Logs the
    // choice (or that idle detection is off) once per call.
    static std::unique_ptr<IdleSource> chooseSource(const Places& places);
    static std::unique_ptr<IdleSource> chooseSystemSource() { return chooseSource(sessionPlaces()); }
};

