#include "controls/buttons/HVButton.h"

#include "platform/Feedback.h"

#include <QKeyEvent>
#include <QShortcut>

HVButton::HVButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // The default look of the focused button comes from the key equivalent, not Qt's
    // dialog default.
    setAutoDefault(false);
    // A click does not take the focus (Tab does): Return stays with the field being typed in.
    setFocusPolicy(Qt::TabFocus);
}

HVButton::~HVButton()
{
    setReturnKeyEquivalent(false);
}

void HVButton::setReturnKeyEquivalent(bool on)
{
    if (on == hasReturnKeyEquivalent())
        return;
    if (!on) {
        for (const QPointer<QShortcut>& shortcut : std::as_const(m_keyEquivalents))
            delete shortcut.data();
        m_keyEquivalents.clear();
        return;
    }
    // A window shortcut: the key equivalent outlives the focus when the button is disabled
    // while it has it, as a default button of the window would.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), window(), nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &HVButton::performClick);
        m_keyEquivalents.append(shortcut);
    }
}

void HVButton::performClick()
{
    if (!isEnabled())
        Feedback::shared().playRefusalSound();
    setReturnKeyEquivalent(false);
    click();
}

bool HVButton::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            && m_nextKey) {
            m_nextKey->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QPushButton::event(event);
}

void HVButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        performClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void HVButton::focusInEvent(QFocusEvent* event)
{
    if (isEnabled())
        setReturnKeyEquivalent(true);
    QPushButton::focusInEvent(event);
}

void HVButton::focusOutEvent(QFocusEvent* event)
{
    if (isEnabled() && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        setReturnKeyEquivalent(false);
    QPushButton::focusOutEvent(event);
}

void HVButton::mousePressEvent(QMouseEvent* event)
{
    setReturnKeyEquivalent(false);
    QPushButton::mousePressEvent(event);
}
