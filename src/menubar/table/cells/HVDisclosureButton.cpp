/*
 * Both click paths, mouse release and performClick, record the modifier keys before the base class
 * runs the click; that calls nextCheckState and then emits clicked(), so a handler finds the new
 * state and the keys in place.
 */
#include "menubar/table/cells/HVDisclosureButton.h"

#include "menubar/table/drawing/PanelArtwork.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

HVDisclosureButton::HVDisclosureButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Checkable, so that a click advances the state (nextCheckState) before clicked().
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSide, kSide);
    setAccessibleName(tr("Show or hide subtasks"));
}

DisclosureState HVDisclosureButton::nextState(DisclosureState state)
{
    switch (state) {
    case DisclosureState::Off: return DisclosureState::Mixed;
    case DisclosureState::Mixed: return DisclosureState::On;
    case DisclosureState::On: return DisclosureState::Off;
    }
    // Reached only by a value outside the three cases above.
    return DisclosureState::Off;
}

void HVDisclosureButton::setState(DisclosureState state)
{
    if (m_state == state)
        return;
    m_state = state;
    // Mixed is read out as expanded, since some subtasks show.
    setAccessibleDescription(state == DisclosureState::Off ? tr("Collapsed") : tr("Expanded"));
    update();
}

void HVDisclosureButton::nextCheckState()
{
    // The base version is not called, so a click leaves isChecked() as it was and m_state holds
    // the state.
    setState(nextState(m_state));
}

void HVDisclosureButton::performClick()
{
    // A mouse release with Alt raises the depth to 1, so a performClick from its clicked() handler
    // skips this read and Alt stays recorded.
    if (m_clickDepth == 0)
        m_clickModifiers = QGuiApplication::keyboardModifiers();
    ++m_clickDepth;
    click();
    --m_clickDepth;
}

void HVDisclosureButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_clickModifiers = event->modifiers();
    ++m_clickDepth;
    QAbstractButton::mouseReleaseEvent(event);
    --m_clickDepth;
}

void HVDisclosureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PanelArtwork::DisclosureLook look = PanelArtwork::DisclosureLook::Off;
    if (m_state == DisclosureState::On)
        look = PanelArtwork::DisclosureLook::On;
    else if (m_state == DisclosureState::Mixed)
        look = PanelArtwork::DisclosureLook::Mixed;
    PanelArtwork::paintDisclosure(painter, QRectF(rect()), look, isDown());
}
