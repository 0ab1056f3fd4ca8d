/*
 * Translates a Qt key combination into the keysym and modifier bits an X grab is built from.
 * grabKey() tries function keys, then Latin-1 characters, then the table of special keys, and adds
 * the bits from modifierMask(); it keeps no state beyond that constant table.
 */
#include "app/hotkeys/XcbKeyMapping.h"

#include <QHash>

namespace {

// Qt's keys outside the Latin-1 range and their X keysyms.
const QHash<int, quint32>& specialKeys()
{
    static const QHash<int, quint32> table = {
        {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},      {Qt::Key_Backspace, 0xff08},
        {Qt::Key_Return, 0xff0d},   {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63},
        {Qt::Key_Delete, 0xffff},   {Qt::Key_Pause, 0xff13},    {Qt::Key_Print, 0xff61},
        {Qt::Key_SysReq, 0xff15},   {Qt::Key_Clear, 0xff0b},    {Qt::Key_Home, 0xff50},
        {Qt::Key_End, 0xff57},      {Qt::Key_Left, 0xff51},     {Qt::Key_Up, 0xff52},
        {Qt::Key_Right, 0xff53},    {Qt::Key_Down, 0xff54},     {Qt::Key_PageUp, 0xff55},
        {Qt::Key_PageDown, 0xff56}, {Qt::Key_Menu, 0xff67},     {Qt::Key_Help, 0xff6a},
        {Qt::Key_ScrollLock, 0xff14},
    };
    return table;
}

} // namespace

quint16 XcbKeyMapping::modifierMask(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Alt gives 4 | 8 = 12; no modifiers give 0.
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= kShift;
    if (modifiers & Qt::ControlModifier)
        mask |= kControl;
    if (modifiers & Qt::AltModifier)
        mask |= kMod1;
    if (modifiers & Qt::MetaModifier)
        mask |= kMod4;
    return mask;
}

std::optional<XcbKeyMapping::GrabKey> XcbKeyMapping::grabKey(QKeyCombination combination)
{
    const int key = combination.key();
    std::optional<quint32> keysym;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        // Function keys run in step in Qt and X: F5 is 4 past F1, so 0xffbe + 4 = 0xffc2.
        keysym = 0xffbe + quint32(key - Qt::Key_F1);
    } else if (key >= 0x20 && key <= 0xff && key != 0x7f && !(key > 0x7e && key < 0xa0)) {
        // Latin-1: the keysym is the character; capitals are listed in lower case.
        const bool capital = (key >= 'A' && key <= 'Z') || (key >= 0xc0 && key <= 0xde && key != 0xd7);
        // 'A' (0x41) becomes 0x61. 0xd7, the multiplication sign, lies among the accented capitals
        // but has no lower case, so it is kept as it is.
        keysym = quint32(capital ? key + 0x20 : key);
    } else if (const auto it = specialKeys().constFind(key); it != specialKeys().cend()) {
        keysym = it.value();
    }
    // Reached with no keysym for key 0 and for keys in none of the three groups.
    if (!keysym)
        return std::nullopt;
    return GrabKey{*keysym, modifierMask(combination.keyboardModifiers())};
}
