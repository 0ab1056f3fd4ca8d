// Idle time from the X server's screen-saver extension (XScreenSaverQueryInfo): the
// milliseconds since the last input of any kind the server saw. It opens its own
// connection to the display (no toolkit involved) and closes it when destroyed.
#pragma once

#include "timer/IdleSource.h"
#include "timer/AnyInputIdleSource.h"

#include <memory>

class X11IdleSource final : public AnyInputIdleSource
{
public:
    // Connects to `displayName` (a null string: $DISPLAY) and checks for the extension;
    // nullptr when the display cannot be opened or lacks the extension.
    static std::unique_ptr<X11IdleSource> open(const QString& displayName);
    ~X11IdleSource() override;
    X11IdleSource(const X11IdleSource&) = delete;
    X11IdleSource& operator=(const X11IdleSource&) = delete;

    std::optional<double> secondsSinceAnyInput() override;
    QString name() const override;

private:
    struct Connection;
    explicit X11IdleSource(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};
