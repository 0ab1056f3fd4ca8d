// Global hot keys on an X server: each combination is grabbed on the root window through a
// connection of its own (xcb), once as it is and once with each of CapsLock, NumLock and
// both, so that the locks do not stop it. The server refuses a grab that another client
// holds: the registration then fails and the identifier holds nothing (the centre gives up
// the variants it had already taken). A key held down fires once: the server's repeats are
// not counted. On a Wayland session an X11 client gets no global keys; the same actions are
// reachable as command-line options there (CommandLineActions).
//
// Main thread only: the connection is read by a socket notifier on the thread that made the
// centre, where the actions run.
#pragma once

#include "app/hotkeys/GlobalHotKeyCenter.h"

#include <QHash>
#include <QObject>

#include <memory>

class QSocketNotifier;

class XcbHotKeyCenter : public QObject, public GlobalHotKeyCenter
{
    Q_OBJECT
public:
    // Connects to the X server `displayName` (":1"); empty: the one $DISPLAY names. Without
    // a server every registration fails (isConnected() tells, error() says why).
    explicit XcbHotKeyCenter(const QString& displayName = QString(), QObject* parent = nullptr);
    ~XcbHotKeyCenter() override;

    bool isConnected() const;
    QString error() const { return m_error; }

    bool registerHotKey(const QString& identifier, const QKeySequence& combination,
                        std::function<void()> action) override;
    void unregisterHotKey(const QString& identifier) override;
    std::optional<QKeySequence> hotKeyWithIdentifier(const QString& identifier) const override;
    void pause() override;
    void resume() override;

    // Whether another client holds `combination` on the root window: a grab of it (with each
    // lock variant) is tried and given back at once; BadAccess says another client holds it.
    // A combination one of our own registrations holds counts as free.
    enum class Probe { Free, HeldElsewhere, NotOnKeyboard, NoServer };
    Probe probe(const QKeySequence& combination);

    // Answers at once every key the server has sent so far, without waiting for the event
    // loop: after one round trip every event sent before it has arrived. So a caller that
    // has had a key sent and has it answered here knows the key did all it will do.
    void answerKeysSentSoFar();

private:
    struct Private;
    struct Registration;
    bool grab(Registration& registration);
    void ungrab(Registration& registration);
    void readEvents();

    std::unique_ptr<Private> d;
    QString m_error;
};
