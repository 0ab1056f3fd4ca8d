// The global hot-key centre: key combinations that reach the application while another
// application has the keyboard, each registered under an identifier with what it does.
// XcbHotKeyCenter is the X11 one; tests use fakes. Main thread only; actions run on it.
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>

class GlobalHotKeyCenter
{
public:
    virtual ~GlobalHotKeyCenter() = default;

    // Registers `combination` (its first key) under `identifier`, replacing what was
    // registered under it. False when the combination cannot be registered (the key does
    // not exist on the keyboard, another application holds it, there is no X server): the
    // identifier then holds nothing.
    virtual bool registerHotKey(const QString& identifier, const QKeySequence& combination,
                                std::function<void()> action) = 0;
    // Removes what is registered under `identifier` (nothing when nothing is).
    virtual void unregisterHotKey(const QString& identifier) = 0;
    // The combination registered under `identifier`.
    virtual std::optional<QKeySequence> hotKeyWithIdentifier(const QString& identifier) const = 0;
    // While paused no hot key acts and the keys reach the focused window (a shortcut is
    // being recorded); resume() takes them again.
    virtual void pause() = 0;
    virtual void resume() = 0;
};
