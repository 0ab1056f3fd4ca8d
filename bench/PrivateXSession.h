// A private desktop session for the benchmarks that put windows on a real X server: Debian's
// Xvfb on a display it picks (1280 × 800, 24 bits) and, when asked, a session bus of its
// own (dbus-daemon). Both stop when the object goes.
//
// The server does not reset when its last client leaves (-noreset), as a desktop's server
// with its other clients never does: a reset rebuilds the keyboard map (two runs of xkbcomp
// at each start of a program, about 100 ms of a benchmark's two cores), which is the
// server's work, not the program's. The server and the bus inherit the benchmark's CPUs, so
// their work in a measured frame lands on the same cores as the program's.
//
// Main thread; QProcess needs a QCoreApplication.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace BenchSupport {

class PrivateXSession
{
public:
    enum class Bus { Without, With };
    explicit PrivateXSession(Bus bus = Bus::With);
    ~PrivateXSession();
    PrivateXSession(const PrivateXSession&) = delete;
    PrivateXSession& operator=(const PrivateXSession&) = delete;

    // The server answers (and the bus, when one was asked for).
    bool ready() const;
    // ":<n>", empty when the server did not start.
    const QString& display() const { return m_display; }
    // The server's process id (0 when it did not start): its CPU is the other side of a frame.
    qint64 serverPid() const { return m_xvfb.processId(); }
    // The bus's address, empty without one.
    const QString& busAddress() const { return m_address; }
    // `base` with DISPLAY (and DBUS_SESSION_BUS_ADDRESS) of this session, the X platform
    // chosen (QT_QPA_PLATFORM removed: an X11 client picks xcb) and no system bus.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

private:
    bool m_wantsBus;
    QProcess m_xvfb;
    QProcess m_bus;
    QString m_display;
    QString m_address;
};

} // namespace BenchSupport
