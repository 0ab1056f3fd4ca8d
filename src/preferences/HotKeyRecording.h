// Recording the five global hot keys, without widgets: the recorder's rules (which
// combinations it takes, its label), the validator that says whether a combination is taken
// and why, and HVShortcutsController, which ties each recorder to its user default,
// re-registers the hot key the moment the default changes and refuses, with the refusal
// sound and a warning, what it cannot use.
//
// A combination is a QKeyCombination: Qt's key and the modifiers Ctrl, Alt, Shift and Meta
// (Super); the keypad flag plays no part. It is stored as portable QKeySequence text
// ("Ctrl+Alt+T"), the form AppController reads at launch. Two combinations are the same
// when key and modifiers are.
//
// Main thread only.
#pragma once

#include "app/menu/MainMenuModel.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class GlobalHotKeyCenter;

namespace HotKeyRecording {

// The recorders' modifier rules: any of the four may be held, none is required, and a key
// without modifiers is taken only when it is a function key (F1 to F20).
inline constexpr Qt::KeyboardModifiers kAllowedModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
inline constexpr Qt::KeyboardModifiers kRequiredModifiers = {};

// The recorder's labels.
inline const QString kClickToRecord = QStringLiteral("Click to record shortcut");
inline const QString kTypeShortcut = QStringLiteral("Type shortcut");
inline const QString kPleaseReenter = QStringLiteral("Please reenter shortcut");

// The reason another recorder gives, and the warnings' texts ("%1" the combination in words).
inline const QString kTakenByHotKeyReason =
    QStringLiteral("it's already used. To use this shortcut, first remove or change the other shortcut");
QString takenByHotKeyText(const QString& words, const QString& reason);
QString takenBySystemText(const QString& words);
QString takenByMenuText(const QString& words, const QString& menuPath);
QString notOnKeyboardText(const QString& words);
QString registrationRefusedText(const QString& words);
// A key the keyboard layout has no name for.
QString unnamedKeyText();
QString notSavedText(const QString& words);

// The combination without the keypad flag.
QKeyCombination normalized(QKeyCombination combination);
// Key and modifiers equal.
bool sameCombination(QKeyCombination a, QKeyCombination b);

// F1 to F20.
bool isFunctionKey(Qt::Key key);
// The function-key rule: every required modifier held, none outside the allowed ones, and
// a function key. True admits the combination even without modifiers.
bool functionKeyRule(Qt::KeyboardModifiers modifiers, Qt::Key key, Qt::KeyboardModifiers required = kRequiredModifiers,
                     Qt::KeyboardModifiers allowed = kAllowedModifiers);
// Whether the recorder takes the combination at all: the function-key rule, else the
// recorder's own rule (required held, only allowed ones, not without modifiers).
bool recorderTakes(QKeyCombination combination);

// The key's name ("T", "F5", "Space"); empty for a key that has none here.
QString keyName(Qt::Key key);
// The combination in words: "Ctrl-", "Alt-", "Super-", "Shift-" for the modifiers held, in
// this order, then the key's name.
QString words(QKeyCombination combination);
// How the recorder shows a combination ("Ctrl+Alt+T"); empty for a key without a name.
QString display(QKeyCombination combination);

// The stored form and back. A value that is absent, empty, not text or names no key reads
// as none.
QString storedText(QKeyCombination combination);
std::optional<QKeyCombination> fromStored(const QVariant& value);

// The recorder's label: when not recording, the stored combination, else "Click to record
// shortcut"; while recording, the allowed modifiers held ("Ctrl+Alt+"), else the stored
// combination, else "Type shortcut". A label naming a key without a name is "Please
// reenter shortcut".
QString label(std::optional<QKeyCombination> stored, bool recording, Qt::KeyboardModifiers held);

// The main-menu item that uses the combination as one of its key equivalents: its path
// from the menu down, each title followed by "➝", the last arrow removed. None when no item
// uses it.
std::optional<QString> menuItemUsing(const QList<MainMenuEntry>& menus, QKeyCombination combination);

} // namespace HotKeyRecording

// What the desktop says of a combination: free, held by another program, or on no key of
// this keyboard.
enum class SystemShortcutUse { Free, HeldElsewhere, NotOnKeyboard };

// Whether a combination is taken, asking in this order and stopping at the first that says
// so: the owner (the other recorders), the desktop, the main menu. The answer is the
// warning's text; none when the combination is free.
class ShortcutValidator
{
public:
    // The owner's reason for a taken combination (empty: "it's already used"); none: free.
    std::function<std::optional<QString>(QKeyCombination)> takenByOwner;
    // Empty: nothing is checked on the desktop.
    std::function<SystemShortcutUse(QKeyCombination)> systemUse;
    QList<MainMenuEntry> menus = MainMenuModel::menus();

    std::optional<QString> whyTaken(QKeyCombination combination) const;
};

class HVShortcutsController
{
public:
    // The recorders, in the order of the pane.
    enum Recorder { ToggleTimer, AddNote, ToggleTimerAndAddNote, ToggleMenuBarPanel, ShowRecentTasks };
    static constexpr int kRecorderCount = 5;
    static QString defaultsKey(Recorder recorder);

    struct Services
    {
        // Pauses while a recorder records; may be nullptr (no global hot keys in this
        // session: values are stored, nothing is registered).
        GlobalHotKeyCenter* center = nullptr;
        // Registers the hot key of a user default again (AppController::registerHotKey):
        // true when it is registered now. Used only when there is a centre.
        std::function<bool(const QString& defaultsKey)> registerHotKey;
        // The desktop's answer for a combination; empty: not asked.
        std::function<SystemShortcutUse(QKeyCombination)> systemUse;
        // Shows the warning sheet with the text.
        std::function<void(const QString& text)> showWarning;
    };

    // What became of a candidate: refused before anything was stored (the recorder goes on
    // recording), stored and registered, or not kept (the previous value is back, the
    // recorder stops).
    enum class Outcome { Refused, Stored, NotKept };

    explicit HVShortcutsController(Services services);

    // The stored combination of a recorder; none when absent or unreadable (logged once).
    std::optional<QKeyCombination> value(Recorder recorder) const;

    // A candidate typed into `recorder`.
    Outcome record(Recorder recorder, QKeyCombination candidate);
    // Clears the recorder: removes the default and unregisters the hot key. False when the
    // defaults could not be written (the value stays; the warning says so).
    bool clear(Recorder recorder);

    // The validator's question to the owner: the other four recorders' values.
    std::optional<QString> takenByOtherRecorder(Recorder recorder, QKeyCombination candidate) const;
    const ShortcutValidator& validator() const { return m_validator; }

    // A recorder began or ended recording: the centre pauses and resumes.
    void recordingBegan();
    void recordingEnded();
    bool isPaused() const { return m_paused; }

private:
    bool write(Recorder recorder, const QVariant& value);
    bool reregister(Recorder recorder);

    Services m_services;
    ShortcutValidator m_validator;
    Recorder m_recording = ToggleTimer;
    bool m_paused = false;
    mutable QList<QString> m_loggedUnreadable;
};
