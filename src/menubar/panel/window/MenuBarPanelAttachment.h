// Whether a panel hangs under the status item (attached) or floats (detached), and the
// moves that switch between the two: a panel dragged by its background farther than the
// snap distance from its place under the item detaches; dragged back within it, it snaps
// under the item and ignores the rest of that drag; an attached panel can only be pulled
// down, and while attached it resizes on both sides at once. Attaching makes the window
// taller by its arrow room (the top edge stays) and moves it under the item; detaching
// makes it shorter and moves it down, out of the snapping range.
//
// The panel window (HVMenuBarPanel) owns one and is its Host; tests drive it with a fake
// host. The anchor is the status item's frame, or a small rectangle at the pointer when
// the item cannot tell where it is. Window levels are kept as numbers with no effect on
// this desktop (see MenuBarPanelWindow). Main thread only.
#pragma once

#include "menubar/panel/window/MenuBarPanelGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class MenuBarPanelAttachment
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual QRectF frame() const = 0;
        // Moves and resizes the window (no windowMoved call comes back from it).
        virtual void setFrame(const QRectF& frame) = 0;
        virtual void setMinimumSize(const QSizeF& size) = 0;
        virtual void setLevel(int level) = 0;
        // Where the panel hangs: the status item's frame, else a rectangle at the pointer.
        virtual QRectF anchor() const = 0;
        // The available geometry of the screen that holds `point`.
        virtual QRectF availableArea(QPointF point) const = 0;
        // The state changed (the window lays out its content and tells its delegate).
        virtual void attachmentChanged(bool attached) = 0;
    };

    MenuBarPanelAttachment(Host& host, const QString& identifier);

    const QString& identifier() const { return m_identifier; }
    bool attachedToMenuBar() const { return m_attached; }
    // Switches the state (nothing when it is the same): frame, minimum size, the move under
    // the item or out of the snapping range (not while a drag is in progress), the level,
    // then the host hears of it.
    void setAttachedToMenuBar(bool attached);
    bool isDetachable() const { return m_detachable; }
    // A panel that may not be detached snaps back at every move.
    void setDetachable(bool detachable) { m_detachable = detachable; }
    bool justAttached() const { return m_justAttached; }
    bool isDragging() const { return m_dragging; }
    double snapDistance() const { return m_snapDistance; }
    // How far left of centred the attached panel sits (last computed placement).
    double xOffset() const { return m_xOffset; }

    // The attached place for the present size (also updates xOffset).
    QPointF originForAttachedState();
    // An attached panel moves to its attached place (the screens or the item moved).
    void reposition();

    // ---- Dragging (global pointer positions) ------------------------------------------------
    void mousePressed(QPointF mouse);
    void mouseDragged(QPointF mouse);
    // The button went up: after a drag, a panel dropped too low is pulled up.
    void mouseReleased(int clickCount);
    // Every move of the window: detaches or snaps as the distance from the attached place
    // decides. Nothing while just attached or during a live resize.
    void windowMoved();

    // ---- Live resize (the window's own edge handles) --------------------------------------------
    void liveResizeStarted(double mouseX);
    // The frame for `proposed` (what the plain resize would give) at pointer x `mouseX`:
    // symmetric and bounded while attached, `proposed` while detached; std::nullopt: no change.
    std::optional<QRectF> liveResizeFrame(const QRectF& proposed, double mouseX) const;
    void liveResizeEnded() { m_inLiveResize = false; }
    bool inLiveResize() const { return m_inLiveResize; }

private:
    MenuBarPanelGeometry::AttachedPlacement placement() const;
    void moveTo(QPointF origin);

    Host& m_host;
    QString m_identifier;
    bool m_attached = true;
    bool m_detachable = true;
    bool m_justAttached = false;
    bool m_dragging = false;
    bool m_inLiveResize = false;
    double m_snapDistance = MenuBarPanelGeometry::kSnapDistance;
    double m_xOffset = 0;
    QPointF m_dragStartLocation;
    QRectF m_dragStartFrame;
    QRectF m_rectWhenLiveResizeStarted;
    bool m_resizeRightEdge = false;
};
