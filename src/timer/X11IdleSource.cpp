/*
 * Reads idle time from an X server over a private connection. Opening succeeds only after the
 * display, the extension and a first query have all worked, and later queries reuse the same
 * connection and reply buffer.
 */
#include "timer/X11IdleSource.h"

// Xlib's headers define macros (None, Bool, Status, ...) that clash with Qt's: they come last.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

struct X11IdleSource::Connection
{
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    QString displayName;

    // Handles a half-built connection too, so each early return in open() releases whatever was
    // acquired by then.
    ~Connection()
    {
        if (info)
            XFree(info);
        if (display)
            XCloseDisplay(display);
    }
};

std::unique_ptr<X11IdleSource> X11IdleSource::open(const QString& displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(displayName.isNull() ? nullptr : name.constData());
    if (!connection->display)
        return nullptr;
    connection->displayName = QString::fromLocal8Bit(DisplayString(connection->display));
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(connection->display, &eventBase, &errorBase))
        return nullptr;
    connection->info = XScreenSaverAllocInfo();
    if (!connection->info)
        return nullptr;
    std::unique_ptr<X11IdleSource> source(new X11IdleSource(std::move(connection)));
    // A trial query: a server that has the extension but does not answer is rejected here, letting
    // chooseSource() go on to the next candidate.
    if (!source->secondsSinceAnyInput())
        return nullptr;
    return source;
}

X11IdleSource::X11IdleSource(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

X11IdleSource::~X11IdleSource() = default;

std::optional<double> X11IdleSource::secondsSinceAnyInput()
{
    Display* display = m_connection->display;
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_connection->info))
        return std::nullopt;
    // The server reports milliseconds, so 1500 becomes 1.5.
    return double(m_connection->info->idle) / 1000.0;
}

QString X11IdleSource::name() const
{
    return QStringLiteral("X11 screen saver extension on %1").arg(m_connection->displayName);
}
