/*
 * Turns Qt key combinations into key grabs on the X root window and runs an action when the server
 * reports one of them pressed. Registering goes from Qt key to keysym (XcbKeyMapping), from keysym
 * to key codes, and then grabs those codes with each lock variant; the entry is kept in a table
 * that readEvents() matches incoming events against. The socket notifier leads into readEvents(),
 * and so does answerKeysSentSoFar(). Pausing drops the grabs but keeps the table, from which
 * resuming grabs again. The connection, key symbols, NumLock mask and table are shared through
 * Private.
 */
#include "app/hotkeys/XcbHotKeyCenter.h"

#include "app/hotkeys/XcbKeyMapping.h"

#include <QDebug>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr quint32 kNumLockKeysym = 0xff7f;
// The X error a grab gets when another client holds the combination.
constexpr quint8 kBadAccess = 10;

} // namespace

// One combination with what grabbing it needs. The key codes are resolved once, at registration,
// and grab(), ungrab() and readEvents() work from that same list, so they agree on which keys
// belong to it.
struct XcbHotKeyCenter::Registration
{
    QKeySequence combination;
    std::function<void()> action;
    // Holds several codes when several keys carry the keysym; an entry in the table has at least
    // one, since registerHotKey() turns an empty list away.
    QList<xcb_keycode_t> keycodes;
    quint16 modifiers = 0;
    // False for an entry stored or ungrabbed while the centre is paused; readEvents() passes over
    // such entries.
    bool grabbed = false;
    bool down = false; // pressed and not yet released (repeats do not fire)
};

struct XcbHotKeyCenter::Private
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_key_symbols_t* symbols = nullptr;
    // Stays 0 when NumLock sits on no modifier. It is read once, in the constructor: ungrab() must
    // see the value grab() saw, or it would name other variants than those taken.
    quint16 numLockMask = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    QHash<QString, Registration> registrations;
    bool paused = false;

    ~Private()
    {
        // The notifier watches the connection's descriptor, so it has to go before
        // xcb_disconnect() closes that descriptor.
        notifier.reset();
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }

    // The modifier bit that NumLock sets on this server (Mod2 on most).
    quint16 findNumLockMask()
    {
        xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(symbols, kNumLockKeysym);
        if (!numLock)
            return 0;
        quint16 mask = 0;
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (reply) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            // The reply is a flat table of 8 rows, one per modifier bit, each perModifier codes
            // long. With 4 codes per row, NumLock's code at index 16 is in row 4, which gives the
            // mask 1 << 4 = 16.
            for (int modifier = 0; modifier < 8 && !mask; ++modifier)
                for (int i = 0; i < perModifier && !mask; ++i)
                    for (const xcb_keycode_t* n = numLock; *n != XCB_NO_SYMBOL; ++n)
                        if (codes[modifier * perModifier + i] == *n)
                            mask = quint16(1 << modifier);
            std::free(reply);
        }
        std::free(numLock);
        return mask;
    }

    // The server matches a grab against the exact modifier state, locks included, so each lock
    // state needs its own grab. With NumLock on 16 the variants are 0, 2, 16 and 18; for Ctrl+Alt
    // (4 | 8 = 12) that makes grabs for 12, 14, 28 and 30.
    QList<quint16> lockVariants() const
    {
        QList<quint16> variants{0, XcbKeyMapping::kLock};
        if (numLockMask)
            variants << numLockMask << quint16(numLockMask | XcbKeyMapping::kLock);
        return variants;
    }

    // Undoes the variants for comparison: a state of 30 (Ctrl+Alt with both locks on) comes back
    // as 12. The second mask also drops the pointer-button bits that an event's state carries
    // above the eight modifiers.
    quint16 relevantModifiers(quint16 state) const
    {
        return state & ~quint16(XcbKeyMapping::kLock | numLockMask) &
               (XcbKeyMapping::kShift | XcbKeyMapping::kControl | XcbKeyMapping::kMod1 | XcbKeyMapping::kMod4 |
                (1 << 4) | (1 << 5) | (1 << 7));
    }
};

XcbHotKeyCenter::XcbHotKeyCenter(const QString& displayName, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    d->connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // A failed xcb_connect() still returns an object that has to be released. The pointer is
    // cleared afterwards so that ~Private() does not release it a second time.
    if (!d->connection || xcb_connection_has_error(d->connection)) {
        m_error = QStringLiteral("no X server to take global hot keys from (display \"%1\")")
                      .arg(name.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayName);
        if (d->connection)
            xcb_disconnect(d->connection);
        d->connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    // Steps to the screen that the display name selected, whose root window then takes the grabs.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    d->root = screens.data->root;
    d->symbols = xcb_key_symbols_alloc(d->connection);
    // Needs the symbols allocated just before, since NumLock's key codes are looked up in them.
    d->numLockMask = d->findNumLockMask();
    d->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

// Runs while d is still whole, so the connection is open for the ungrabs; ~Private() closes it
// afterwards.
XcbHotKeyCenter::~XcbHotKeyCenter()
{
    if (d->connection) {
        for (Registration& registration : d->registrations)
            ungrab(registration);
        xcb_flush(d->connection);
    }
}

bool XcbHotKeyCenter::isConnected() const
{
    return d->connection && !xcb_connection_has_error(d->connection);
}

bool XcbHotKeyCenter::registerHotKey(const QString& identifier, const QKeySequence& combination,
                                     std::function<void()> action)
{
    // The old entry goes first, so every return of false below leaves the identifier empty, even
    // if an earlier combination under it worked.
    unregisterHotKey(identifier);
    if (!isConnected() || combination.isEmpty())
        return false;
    const std::optional<XcbKeyMapping::GrabKey> key = XcbKeyMapping::grabKey(combination[0]);
    if (!key) {
        qWarning().noquote() << "The hot key" << combination.toString() << "names a key the X server has no name for";
        return false;
    }
    Registration registration;
    registration.combination = combination;
    registration.action = std::move(action);
    registration.modifiers = key->modifiers;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(d->symbols, key->keysym)) {
        for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
            if (!registration.keycodes.contains(*code))
                registration.keycodes.append(*code);
        std::free(codes);
    }
    if (registration.keycodes.isEmpty()) {
        qWarning().noquote() << "The hot key" << combination.toString() << "is on no key of this keyboard";
        return false;
    }
    // While paused the entry is stored without asking the server, so true does not yet mean the
    // combination is free; resume() tries the grab and drops the entry if it is refused.
    if (!d->paused && !grab(registration))
        return false;
    d->registrations.insert(identifier, std::move(registration));
    return true;
}

// All or nothing: two key codes with four lock variants are eight grabs, and if one is refused
// those already granted are given back, so the hot key never works in some lock states only.
bool XcbHotKeyCenter::grab(Registration& registration)
{
    QList<QPair<xcb_keycode_t, quint16>> taken;
    bool refused = false;
    for (xcb_keycode_t code : std::as_const(registration.keycodes)) {
        for (quint16 variant : d->lockVariants()) {
            const quint16 modifiers = registration.modifiers | variant;
            xcb_void_cookie_t cookie = xcb_grab_key_checked(d->connection, 1, d->root, modifiers, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waits for the server's answer, one round trip per grab; null means the grab was
            // granted.
            if (xcb_generic_error_t* error = xcb_request_check(d->connection, cookie)) {
                if (error->error_code != kBadAccess)
                    qWarning() << "The X server refused a hot-key grab with error" << error->error_code;
                std::free(error);
                refused = true;
            } else {
                taken.append({code, modifiers});
            }
        }
    }
    if (refused) {
        for (const auto& [code, modifiers] : std::as_const(taken))
            xcb_ungrab_key(d->connection, code, d->root, modifiers);
        xcb_flush(d->connection);
        qWarning().noquote() << "The hot key" << registration.combination.toString()
                             << "is held by another application and cannot be registered";
        return false;
    }
    registration.grabbed = true;
    xcb_flush(d->connection);
    return true;
}

// Only queues the requests; the callers flush once after their last ungrab.
void XcbHotKeyCenter::ungrab(Registration& registration)
{
    if (!registration.grabbed || !isConnected())
        return;
    for (xcb_keycode_t code : std::as_const(registration.keycodes))
        for (quint16 variant : d->lockVariants())
            xcb_ungrab_key(d->connection, code, d->root, registration.modifiers | variant);
    registration.grabbed = false;
    // The release may not reach this client once the grab is gone. If the flag stayed set, the
    // first press after resume() would be taken for a repeat and skipped.
    registration.down = false;
}

void XcbHotKeyCenter::unregisterHotKey(const QString& identifier)
{
    auto it = d->registrations.find(identifier);
    if (it == d->registrations.end())
        return;
    ungrab(it.value());
    d->registrations.erase(it);
    if (isConnected())
        xcb_flush(d->connection);
}

std::optional<QKeySequence> XcbHotKeyCenter::hotKeyWithIdentifier(const QString& identifier) const
{
    const auto it = d->registrations.constFind(identifier);
    if (it == d->registrations.cend())
        return std::nullopt;
    return it->combination;
}

XcbHotKeyCenter::Probe XcbHotKeyCenter::probe(const QKeySequence& combination)
{
    if (!isConnected())
        return Probe::NoServer;
    const std::optional<XcbKeyMapping::GrabKey> key =
        combination.isEmpty() ? std::nullopt : XcbKeyMapping::grabKey(combination[0]);
    if (!key)
        return Probe::NotOnKeyboard;
    QList<xcb_keycode_t> keycodes;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(d->symbols, key->keysym)) {
        for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
            if (!keycodes.contains(*code))
                keycodes.append(*code);
        std::free(codes);
    }
    if (keycodes.isEmpty())
        return Probe::NotOnKeyboard;
    // Our own grab of it would be taken again and then given up by the probe.
    for (const Registration& registration : std::as_const(d->registrations))
        if (registration.grabbed && registration.modifiers == key->modifiers)
            for (xcb_keycode_t code : keycodes)
                if (registration.keycodes.contains(code))
                    return Probe::Free;
    // One held variant is enough for HeldElsewhere, because grab() would fail on it too.
    bool held = false;
    for (xcb_keycode_t code : std::as_const(keycodes)) {
        for (quint16 variant : d->lockVariants()) {
            const quint16 modifiers = key->modifiers | variant;
            xcb_void_cookie_t cookie = xcb_grab_key_checked(d->connection, 1, d->root, modifiers, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(d->connection, cookie)) {
                held = held || error->error_code == kBadAccess;
                std::free(error);
            } else {
                xcb_ungrab_key(d->connection, code, d->root, modifiers);
            }
        }
    }
    xcb_flush(d->connection);
    return held ? Probe::HeldElsewhere : Probe::Free;
}

void XcbHotKeyCenter::pause()
{
    if (d->paused)
        return;
    d->paused = true;
    // The entries stay in the table, so hotKeyWithIdentifier() still answers during a pause.
    for (Registration& registration : d->registrations)
        ungrab(registration);
    if (isConnected())
        xcb_flush(d->connection);
}

void XcbHotKeyCenter::resume()
{
    if (!d->paused)
        return;
    d->paused = false;
    // A combination another application took meanwhile stays unregistered.
    for (auto it = d->registrations.begin(); it != d->registrations.end();) {
        if (grab(it.value()))
            ++it;
        else
            it = d->registrations.erase(it);
    }
}

void XcbHotKeyCenter::answerKeysSentSoFar()
{
    if (!isConnected())
        return;
    // Waiting for this reply makes xcb read the events sent ahead of it into its own queue. They
    // no longer make the socket readable, so the notifier cannot be relied on for them and
    // readEvents() is called directly.
    std::free(xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr));
    readEvents();
}

void XcbHotKeyCenter::readEvents()
{
    if (!isConnected()) {
        // A broken connection can leave the descriptor readable, which would wake the notifier
        // again and again.
        if (d->notifier)
            d->notifier->setEnabled(false);
        qWarning() << "The connection to the X server for the hot keys was lost";
        return;
    }
    // Everything that came, so that a release can be looked past.
    QList<xcb_generic_event_t*> events;
    while (xcb_generic_event_t* event = xcb_poll_for_event(d->connection))
        events.append(event);

    // Actions are copied here and run after the loop, because an action may register, unregister
    // or pause hot keys and so change the table being walked.
    QList<std::function<void()>> due;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const quint8 type = events[i]->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            continue;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(events[i]);
        for (Registration& registration : d->registrations) {
            if (!registration.grabbed || !registration.keycodes.contains(key->detail))
                continue;
            if (type == XCB_KEY_PRESS) {
                // Fires on the first press only: further presses find down set until a real
                // release clears it.
                if (registration.modifiers == d->relevantModifiers(key->state) && !registration.down) {
                    registration.down = true;
                    due.append(registration.action);
                }
                continue;
            }
            // A release followed at once by a press of the same key at the same moment is
            // the server's key repeat: the key stays down and the press is skipped.
            const auto* next = i + 1 < events.size() && (events[i + 1]->response_type & 0x7f) == XCB_KEY_PRESS
                                   ? reinterpret_cast<const xcb_key_press_event_t*>(events[i + 1])
                                   : nullptr;
            if (next && next->detail == key->detail && next->time == key->time)
                ++i;
            else
                registration.down = false;
            break;
        }
    }
    for (xcb_generic_event_t* event : std::as_const(events))
        std::free(event);
    for (const std::function<void()>& action : std::as_const(due))
        if (action)
            action();
}
