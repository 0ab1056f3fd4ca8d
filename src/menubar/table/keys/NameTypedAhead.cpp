/*
 * Collects the keystrokes between begin() and finish(), judging the wait by the times the caller
 * passes in.
 */
#include "menubar/table/keys/NameTypedAhead.h"

#include <algorithm>

void NameTypedAhead::begin(Date now)
{
    cancel();
    m_began = now;
}

bool NameTypedAhead::isActive(Date now) const
{
    if (!m_began)
        return false;
    // A negative span, as after the clock was set back, ends the wait too.
    const double since = now.timeIntervalSinceDate(*m_began);
    return since >= 0 && since < kLimit;
}

bool NameTypedAhead::take(int key, Qt::KeyboardModifiers modifiers, const QString& text, Date now)
{
    // After Return further keys are not taken, but the kept text stays for finish().
    if (!isActive(now) || m_typed.returnPressed)
        return false;
    const Qt::KeyboardModifiers kept = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (kept == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_typed.returnPressed = true;
            return true;
        case Qt::Key_Backspace:
            // On empty text chop() does nothing, yet the key is still taken.
            m_typed.text.chop(1);
            return true;
        default:
            break;
        }
        const bool printable = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isPrint();
        });
        if (printable) {
            m_typed.text += text;
            return true;
        }
    }
    // A key with Ctrl or Alt, or one without printable text such as Escape, discards what was
    // kept.
    cancel();
    return false;
}

NameTypedAhead::Typed NameTypedAhead::finish()
{
    Typed typed = m_typed;
    cancel();
    return typed;
}
