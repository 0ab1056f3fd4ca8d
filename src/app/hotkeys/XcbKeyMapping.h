// How a key combination of Qt's (the stored form of a hot key) is named on an X server: the
// key's X keysym and the X modifier mask (Shift, Control, Mod1 for Alt, Mod4 for Super,
// which Qt calls Meta). Pure functions; the X server's keyboard map turns the keysym into
// key codes (XcbHotKeyCenter).
#pragma once

#include <QKeyCombination>

#include <optional>

namespace XcbKeyMapping {

// X modifier bits.
constexpr quint16 kShift = 1 << 0;
constexpr quint16 kLock = 1 << 1;
constexpr quint16 kControl = 1 << 2;
constexpr quint16 kMod1 = 1 << 3; // Alt
constexpr quint16 kMod4 = 1 << 6; // Super

struct GrabKey
{
    quint32 keysym = 0;
    quint16 modifiers = 0;
    bool operator==(const GrabKey&) const = default;
};

// The keysym and modifier mask of `combination`; none for a key X has no keysym for here
// (and for no key at all). Letters are taken in lower case, as the keyboard map lists them.
std::optional<GrabKey> grabKey(QKeyCombination combination);

// The X modifier mask of Qt's modifiers (the keypad flag plays no part).
quint16 modifierMask(Qt::KeyboardModifiers modifiers);

} // namespace XcbKeyMapping
