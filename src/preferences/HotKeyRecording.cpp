/*
 * Turns a candidate key combination into a stored and registered global hot key, or into a
 * sentence that says why it can't be one. The free functions normalize, name, parse and compare
 * combinations, and the validator and the controller build on them. A candidate enters at record,
 * which has it checked, lets the centre resume, writes the user default and registers it; if
 * writing or registering fails, the previous value is put back. The combinations live in the user
 * defaults and value reads them afresh, so the controller holds no copy that could go stale. The
 * controller's own state is the recorder last offered a candidate, the pause flag and the keys
 * already logged.
 */
#include "preferences/HotKeyRecording.h"

#include "app/hotkeys/AppController.h"
#include "app/hotkeys/GlobalHotKeyCenter.h"
#include "platform/Feedback.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QKeySequence>

namespace HotKeyRecording {

namespace {
const QString kPrefix = QStringLiteral("The key combination \"%1\" can't be used because ");
} // namespace

QString takenByHotKeyText(const QString& words, const QString& reason)
{
    // A reason comes without its full stop, which is added here. The parentheses keep the choice
    // to the reason alone, since + binds tighter than ?:.
    return kPrefix.arg(words) + (reason.isEmpty() ? QStringLiteral("it's already used") : reason) + QLatin1Char('.');
}

QString takenBySystemText(const QString& words)
{
    // The second sentence names this desktop's settings.
    return kPrefix.arg(words) +
           QStringLiteral("it's already used by a system-wide keyboard shortcut. If you really want to use this key "
                          "combination, most shortcuts can be changed in the keyboard settings of your desktop.");
}

QString takenByMenuText(const QString& words, const QString& menuPath)
{
    // Each arg fills its own string before the two are joined, so a percent sign in a menu title
    // isn't read as a placeholder.
    return kPrefix.arg(words) + QStringLiteral("it's already used by the menu item \"%1\".").arg(menuPath);
}

QString notOnKeyboardText(const QString& words)
{
    return kPrefix.arg(words) + QStringLiteral("no key of this keyboard gives it.");
}

QString unnamedKeyText()
{
    return QStringLiteral("This key can't be used because the keyboard layout has no name for it. Please reenter "
                          "shortcut.");
}

QString registrationRefusedText(const QString& words)
{
    return kPrefix.arg(words) + QStringLiteral("another application uses it.");
}

QString notSavedText(const QString& words)
{
    return QStringLiteral("The key combination \"%1\" could not be saved because the settings file cannot be written. "
                          "The previous shortcut is kept.")
        .arg(words);
}

QKeyCombination normalized(QKeyCombination combination)
{
    // Ctrl with the keypad's 5 and Ctrl with the 5 of the top row come out equal. The mask drops
    // Qt's group-switch flag as well.
    return QKeyCombination(combination.keyboardModifiers() & kAllowedModifiers, combination.key());
}

bool sameCombination(QKeyCombination a, QKeyCombination b)
{
    return normalized(a) == normalized(b);
}

bool isFunctionKey(Qt::Key key)
{
    // Qt numbers the function keys in one run, so a range test is enough. F21 and above count as
    // ordinary keys and need a modifier.
    return key >= Qt::Key_F1 && key <= Qt::Key_F20;
}

bool functionKeyRule(Qt::KeyboardModifiers modifiers, Qt::Key key, Qt::KeyboardModifiers required,
                     Qt::KeyboardModifiers allowed)
{
    // The keypad flag is outside the allowed set, so left in it would fail the test below.
    modifiers &= ~Qt::KeypadModifier;
    return (modifiers & required) == required && !(modifiers & ~allowed) && isFunctionKey(key);
}

bool recorderTakes(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = combination.key();
    // Qt reports a modifier pressed alone as a key of its own; without this test, holding Ctrl on
    // the way to Ctrl+T could already count as a combination.
    if (key == Qt::Key_unknown || key == 0 || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Shift || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
        key == Qt::Key_Super_R)
        return false;
    if (functionKeyRule(modifiers, key))
        return true;
    // T alone fails on the last test and Shift+T passes. With no required modifiers the first test
    // holds for any input; it matters once kRequiredModifiers is changed.
    return (modifiers & kRequiredModifiers) == kRequiredModifiers && !(modifiers & ~kAllowedModifiers) &&
           modifiers != Qt::NoModifier;
}

QString keyName(Qt::Key key)
{
    // Callers take an empty name as the sign of an unusable key: record refuses it, display
    // returns nothing and label asks to reenter.
    if (key == Qt::Key_unknown || key == 0)
        return QString();
    const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    // Qt writes keys it has no name for as their code point or not at all.
    if (name.isEmpty() || (name.size() == 1 && !name.at(0).isPrint()))
        return QString();
    return name;
}

QString words(QKeyCombination combination)
{
    const Qt::KeyboardModifiers m = combination.keyboardModifiers();
    QString text;
    if (m & Qt::ControlModifier)
        text += QStringLiteral("Ctrl-");
    if (m & Qt::AltModifier)
        text += QStringLiteral("Alt-");
    if (m & Qt::MetaModifier)
        text += QStringLiteral("Super-");
    if (m & Qt::ShiftModifier)
        text += QStringLiteral("Shift-");
    return text + keyName(combination.key());
}

QString display(QKeyCombination combination)
{
    // Tested first because the modifiers alone would still give some text, and label relies on an
    // empty result.
    if (keyName(combination.key()).isEmpty())
        return QString();
    return QKeySequence(normalized(combination)).toString(QKeySequence::NativeText);
}

QString storedText(QKeyCombination combination)
{
    return QKeySequence(normalized(combination)).toString(QKeySequence::PortableText);
}

std::optional<QKeyCombination> fromStored(const QVariant& value)
{
    // The type is checked because QVariant converts freely: a stored number 5 would become the
    // text "5" and read as the key 5.
    if (!value.isValid() || value.isNull() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    // A sequence may hold several combinations; the first one counts, so "Ctrl+K, Ctrl+C" reads as
    // Ctrl+K.
    return normalized(sequence[0]);
}

QString label(std::optional<QKeyCombination> stored, bool recording, Qt::KeyboardModifiers held)
{
    QString text;
    held &= kAllowedModifiers;
    // Held modifiers win over the stored combination, so the label follows the fingers while
    // recording.
    if (recording && held != Qt::NoModifier) {
        // The modifiers as the combination would show them, without a key.
        text = QKeySequence(QKeyCombination(held, Qt::Key_A)).toString(QKeySequence::NativeText);
        // The A only serves to make Qt write the modifiers: "Ctrl+Alt+A" loses its last character
        // and becomes "Ctrl+Alt+".
        text.chop(1);
        return text;
    }
    if (stored) {
        text = display(*stored);
        return text.isEmpty() ? kPleaseReenter : text;
    }
    return recording ? kTypeShortcut : kClickToRecord;
}

std::optional<QString> menuItemUsing(const QList<MainMenuEntry>& menus, QKeyCombination combination)
{
    const QKeyCombination wanted = normalized(combination);
    for (const MainMenuEntry& menu : menus) {
        for (const MainMenuItemEntry& item : menu.items) {
            if (item.isSeparator() || item.isSubmenu)
                continue;
            bool uses = false;
            // A shortcut of several strokes is passed over, since a single combination can't equal
            // it.
            for (const QKeySequence& keys : item.shortcuts)
                uses = uses || (keys.count() == 1 && normalized(keys[0]) == wanted);
            if (!uses)
                continue;
            QString path = menu.title + QStringLiteral("➝");
            // Items of a submenu stand in the same list as the item that opens it, linked by name.
            // An item "In" under "Zoom" in the menu "View" gives "View➝Zoom➝In"; the first item
            // that matches is reported.
            if (!item.submenu.isEmpty())
                for (const MainMenuItemEntry& holder : menu.items)
                    if (holder.isSubmenu && holder.name == item.submenu)
                        path += holder.title + QStringLiteral("➝");
            return path + item.title;
        }
    }
    return std::nullopt;
}

} // namespace HotKeyRecording

std::optional<QString> ShortcutValidator::whyTaken(QKeyCombination combination) const
{
    using namespace HotKeyRecording;
    const QString inWords = words(combination);
    // An empty reason still means taken; only nullopt lets the check go on to the desktop.
    if (takenByOwner)
        if (std::optional<QString> reason = takenByOwner(combination))
            return takenByHotKeyText(inWords, *reason);
    if (systemUse) {
        switch (systemUse(combination)) {
        case SystemShortcutUse::HeldElsewhere:
            return takenBySystemText(inWords);
        case SystemShortcutUse::NotOnKeyboard:
            return notOnKeyboardText(inWords);
        case SystemShortcutUse::Free:
            break;
        }
    }
    if (std::optional<QString> path = menuItemUsing(menus, combination))
        return takenByMenuText(inWords, *path);
    return std::nullopt;
}

// ---- HVShortcutsController ---------------------------------------------------------------------

QString HVShortcutsController::defaultsKey(Recorder recorder)
{
    // Indexed by the enum value, so the order must stay that of Recorder. A changed text would
    // leave shortcuts stored under the old key unread.
    static const QString keys[kRecorderCount] = {
        QStringLiteral("HVToggleTimerHotKey"), QStringLiteral("HVAddNoteHotKey"),
        QStringLiteral("HVToggleTimerAndAddNoteHotKey"), QStringLiteral("HVToggleMenuBarPanelHotKey"),
        QStringLiteral("HVShowRecentTasksHotKey")};
    return keys[recorder];
}

HVShortcutsController::HVShortcutsController(Services services) : m_services(std::move(services))
{
    // The callback holds this and reads m_recording when called, so the controller must outlive
    // the validator's use and stay at its address.
    m_validator.takenByOwner = [this](QKeyCombination candidate) {
        return takenByOtherRecorder(m_recording, candidate);
    };
    // Taken from m_services because the parameter has already been moved from.
    m_validator.systemUse = m_services.systemUse;
}

std::optional<QKeyCombination> HVShortcutsController::value(Recorder recorder) const
{
    const QString key = defaultsKey(recorder);
    const QVariant stored = UserDefaults::standard().objectForKey(key);
    std::optional<QKeyCombination> combination = HotKeyRecording::fromStored(stored);
    // Each damaged default is logged once per controller; validation reads the other recorders
    // again for every candidate, which would repeat the warning.
    if (!combination && stored.isValid() && !stored.isNull() && !m_loggedUnreadable.contains(key)) {
        m_loggedUnreadable.append(key);
        qWarning().noquote() << "The hot key" << key << "holds no key combination; it is shown as none:" << stored;
    }
    return combination;
}

std::optional<QString> HVShortcutsController::takenByOtherRecorder(Recorder recorder, QKeyCombination candidate) const
{
    // The order the comparison walks; the recorder being recorded is left out, so its own
    // combination may be entered again.
    static const Recorder order[] = {ToggleTimer, ToggleTimerAndAddNote, ShowRecentTasks, ToggleMenuBarPanel, AddNote};
    for (Recorder other : order) {
        if (other == recorder)
            continue;
        const std::optional<QKeyCombination> held = value(other);
        if (held && HotKeyRecording::sameCombination(*held, candidate))
            return HotKeyRecording::kTakenByHotKeyReason;
    }
    return std::nullopt;
}

void HVShortcutsController::recordingBegan()
{
    // Repeated calls are harmless: the flag lets one pause through until the matching resume.
    if (m_paused)
        return;
    m_paused = true;
    if (m_services.center)
        m_services.center->pause();
}

void HVShortcutsController::recordingEnded()
{
    // After a stored candidate this runs twice, once from record and once when the recorder stops;
    // the second call finds the flag down and does nothing.
    if (!m_paused)
        return;
    m_paused = false;
    if (m_services.center)
        m_services.center->resume();
}

bool HVShortcutsController::write(Recorder recorder, const QVariant& value)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = defaultsKey(recorder);
    // An invalid QVariant stands for no value, so a default that was absent goes back to absent.
    const QVariant previous = defaults.hasKey(key) ? defaults.objectForKey(key) : QVariant();
    defaults.setObject(value, key);
    if (defaults.synchronize())
        return true;
    // The value was set before the save failed; without this step, readers in this session would
    // see a combination that was not saved.
    defaults.setObject(previous, key);
    return false;
}

bool HVShortcutsController::reregister(Recorder recorder)
{
    // With no centre there is nothing to register, and true lets record end as Stored instead of
    // rolling back.
    if (!m_services.center || !m_services.registerHotKey)
        return true;
    return m_services.registerHotKey(defaultsKey(recorder));
}

HVShortcutsController::Outcome HVShortcutsController::record(Recorder recorder, QKeyCombination candidate)
{
    candidate = HotKeyRecording::normalized(candidate);
    const QString inWords = HotKeyRecording::words(candidate);
    auto refuse = [this](const QString& text) {
        Feedback::shared().playRefusalSound();
        if (m_services.showWarning)
            m_services.showWarning(text);
    };
    // Must be set before whyTaken, whose owner callback uses it to leave this recorder's own
    // combination out of the comparison.
    m_recording = recorder;
    // Checked before the validator, whose texts would have only the modifiers to show for such a
    // key. Both refusals return before the centre resumes.
    if (HotKeyRecording::keyName(candidate.key()).isEmpty()) {
        refuse(HotKeyRecording::unnamedKeyText());
        return Outcome::Refused;
    }
    if (std::optional<QString> why = m_validator.whyTaken(candidate)) {
        refuse(*why);
        return Outcome::Refused;
    }
    // The centre takes its keys again before the new one is grabbed, so that a grab the
    // server refuses is seen now and not at the next resume.
    recordingEnded();
    const QString key = defaultsKey(recorder);
    // Read before write replaces it, since the rollback further down needs the old value.
    const QVariant previous = UserDefaults::standard().hasKey(key) ? UserDefaults::standard().objectForKey(key) : QVariant();
    if (!write(recorder, HotKeyRecording::storedText(candidate))) {
        // The write has already restored the old value, so this registers the previous combination
        // again.
        reregister(recorder);
        refuse(HotKeyRecording::notSavedText(inWords));
        return Outcome::NotKept;
    }
    if (reregister(recorder))
        return Outcome::Stored;
    // The combination would do nothing: the previous one comes back.
    write(recorder, previous);
    // Registration goes by the default's key, so the old value must be written back first.
    reregister(recorder);
    refuse(HotKeyRecording::registrationRefusedText(inWords));
    return Outcome::NotKept;
}

bool HVShortcutsController::clear(Recorder recorder)
{
    // An invalid value clears the default; registering afterwards makes the hot key follow
    // whatever the default now holds, on failure the old combination.
    if (!write(recorder, QVariant())) {
        reregister(recorder);
        if (m_services.showWarning)
            m_services.showWarning(
                QStringLiteral("The shortcut could not be removed because the settings file cannot be written."));
        return false;
    }
    reregister(recorder);
    return true;
}
