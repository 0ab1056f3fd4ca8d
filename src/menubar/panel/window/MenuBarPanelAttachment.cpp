/*
 * Switches a panel between hanging at its anchor and floating, and keeps the drag and live-resize
 * state this depends on. The geometry functions compute each frame and the Host applies it. A drag
 * runs from mousePressed through mouseDragged, which moves the window and lets windowMoved snap or
 * detach it, to mouseReleased. For an attached panel liveResizeStarted must come before
 * liveResizeFrame, which measures from the frame stored there.
 */
#include "menubar/panel/window/MenuBarPanelAttachment.h"

#include "menubar/panel/window/MenuBarPanelWindow.h"

using namespace MenuBarPanelGeometry;

MenuBarPanelAttachment::MenuBarPanelAttachment(Host& host, const QString& identifier)
    : m_host(host), m_identifier(identifier)
{}

MenuBarPanelGeometry::AttachedPlacement MenuBarPanelAttachment::placement() const
{
    const QRectF anchor = m_host.anchor();
    return attachedPlacement(anchor, m_host.frame().size(), m_host.availableArea(anchor.center()));
}

QPointF MenuBarPanelAttachment::originForAttachedState()
{
    const AttachedPlacement place = placement();
    m_xOffset = place.xOffset;
    return place.origin;
}

void MenuBarPanelAttachment::moveTo(QPointF origin)
{
    QRectF frame = m_host.frame();
    frame.moveTopLeft(origin);
    m_host.setFrame(frame);
}

void MenuBarPanelAttachment::reposition()
{
    if (m_attached)
        moveTo(originForAttachedState());
}

void MenuBarPanelAttachment::setAttachedToMenuBar(bool attached)
{
    if (attached == m_attached)
        return;
    m_attached = attached;
    // The height changes before any move, so that placement() below works with the new size.
    m_host.setFrame(frameAfterAttaching(m_host.frame(), attached, m_identifier));
    if (const auto size = minimumSize(m_identifier, attached))
        m_host.setMinimumSize(*size);
    // During a drag the panel stays where the pointer put it. Otherwise detaching drops it 25 + 10
    // = 35 points from its attached place, beyond the snap distance, so the next windowMoved does
    // not pull it back.
    if (!m_dragging) {
        if (attached)
            moveTo(originForAttachedState());
        else
            moveTo(m_host.frame().topLeft() + QPointF(0, m_snapDistance + kDetachDrop));
    }
    m_host.setLevel(attached ? WindowLevel::PopUpMenu : WindowLevel::Normal);
    m_host.attachmentChanged(attached);
}

void MenuBarPanelAttachment::mousePressed(QPointF mouse)
{
    m_justAttached = false;
    m_dragStartLocation = mouse;
    m_dragStartFrame = m_host.frame();
    m_dragging = true;
}

void MenuBarPanelAttachment::mouseDragged(QPointF mouse)
{
    if (m_justAttached || !m_dragging)
        return;
    // Measured from the press, not from the last step, so the pointer's whole travel counts even
    // though windowMoved puts an attached panel back after each short move.
    const auto origin =
        draggedOrigin(m_dragStartFrame.topLeft(), m_dragStartLocation, mouse, m_attached, m_host.frame().topLeft());
    if (!origin)
        return;
    moveTo(*origin);
    windowMoved();
}

void MenuBarPanelAttachment::mouseReleased(int clickCount)
{
    // A double click on a detached panel would minimise it on the other platform; panels
    // are not minimised here, so it only ends the drag.
    if (!m_attached && clickCount == 2 && m_dragging) {
        m_dragging = false;
        return;
    }
    if (m_dragging) {
        const QRectF frame = m_host.frame();
        const QPointF origin = originAfterDrop(frame, m_host.availableArea(frame.center()));
        if (origin != frame.topLeft()) {
            moveTo(origin);
            // m_dragging is still true here, so a state switch in windowMoved adds no move of its
            // own.
            windowMoved();
        }
    }
    m_dragging = false;
}

void MenuBarPanelAttachment::windowMoved()
{
    if (m_justAttached || m_inLiveResize)
        return;
    const AttachedPlacement place = placement();
    if (m_detachable && isBeyondSnapDistance(m_host.frame(), place, m_snapDistance)) {
        if (m_attached)
            setAttachedToMenuBar(false);
        return;
    }
    m_xOffset = place.xOffset;
    moveTo(place.origin);
    if (!m_attached) {
        // Set before the switch, so a windowMoved call made during it returns early; the flag
        // holds until the next mousePressed.
        m_justAttached = true;
        setAttachedToMenuBar(true);
    }
}

void MenuBarPanelAttachment::liveResizeStarted(double mouseX)
{
    m_inLiveResize = true;
    m_rectWhenLiveResizeStarted = m_host.frame();
    m_resizeRightEdge = mouseX > m_rectWhenLiveResizeStarted.center().x();
}

std::optional<QRectF> MenuBarPanelAttachment::liveResizeFrame(const QRectF& proposed, double mouseX) const
{
    if (!m_attached || !m_inLiveResize)
        return proposed == m_host.frame() ? std::nullopt : std::optional<QRectF>(proposed);
    return attachedLiveResizeFrame(m_rectWhenLiveResizeStarted, m_resizeRightEdge, mouseX, proposed);
}
