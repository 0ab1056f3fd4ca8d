// The window of the menu-bar panel and of the panels that open in its place (the idle-time
// panel, the welcome panel). Attached, it is a frameless tool window hanging under the status
// item with an arrow at its top (11 points of the window, above the content); detached, the
// user has dragged it away by its background and it floats where it was dropped. Dragged back
// within 25 points of its place under the item, it snaps back. While attached it resizes on
// both sides at once from its left and right edges (400 to 700 points wide) and from its
// bottom edge.
//
// The decisions are MenuBarPanelAttachment's (the state machine) and MenuBarPanelGeometry's
// (the numbers); this widget applies them: it moves and resizes itself, paints the arrow and
// background, tells its delegate when it attaches, detaches, gains or loses the focus,
// resizes, and when Escape reached it without a control taking it.
//
// The anchor is the status item's geometry (the tray icon's or the strip's, from
// `itemGeometry`); when that cannot tell, a 1-point rectangle at the pointer. The screen is the
// one that holds the anchor, and the panel stays inside its available geometry.
//
// Window levels are kept as numbers (no effect on this desktop). Main thread only; the
// delegate must outlive the window or be unset.
#pragma once

#include "menubar/panel/window/MenuBarPanelAttachment.h"
#include "menubar/panel/window/MenuBarPanelWindow.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPropertyAnimation;

class HVMenuBarPanel : public QWidget, public MenuBarPanelWindow, private MenuBarPanelAttachment::Host
{
    Q_OBJECT

public:
    // How far from the left, right and bottom edges a press starts a live resize.
    static constexpr int kResizeHandle = 6;
    // The window names its class for the focus question: a window with this object name is
    // the preferences window; one with kExpandedDatePickerName the date picker's calendar.
    static inline const QString kPreferencePanelName = QStringLiteral("PreferencePanel");
    static inline const QString kExpandedDatePickerName = QStringLiteral("ExpandedDatePickerWindow");

    using ItemGeometry = std::function<std::optional<QRect>()>;

    // `identifier`: "mmain" for the menu-bar panel. The content is placed below the arrow
    // room while attached and fills the window while detached; it is reparented into the
    // window. `contentSize`: the content's size (the window adds the arrow room).
    HVMenuBarPanel(const QString& identifier, QWidget* content, QSize contentSize, ItemGeometry itemGeometry,
                   QWidget* parent = nullptr);
    ~HVMenuBarPanel() override;

    void setDelegate(MenuBarPanelWindowDelegate* delegate) { m_delegate = delegate; }
    QWidget* content() const { return m_content; }
    MenuBarPanelAttachment& attachment() { return m_attachment; }
    const MenuBarPanelAttachment& attachment() const { return m_attachment; }
    // The anchor the attached panel hangs under now (see the class comment).
    QRect anchorRect() const;
    // The content's fill colour (its "fillColor" property); invalid when it has none.
    QColor contentFillColour() const;
    // Where the arrow is drawn (window coordinates): while attached, when the status item's
    // place is known and the content has a fill colour; centred under the item's middle.
    std::optional<QRectF> arrowRect() const;
    // Whether the window draws with alpha (a compositing manager runs); else it takes the
    // body's shape as its mask.
    bool isTranslucent() const;
    // The frame ("x y width height") kept under the panel's name; empty when none.
    static QString frameString(const QRect& frame);
    static std::optional<QRect> frameFromString(const QString& text);

    // ---- MenuBarPanelWindow ---------------------------------------------------------------
    QString identifier() const override { return m_identifier; }
    bool isVisible() const override { return QWidget::isVisible(); }
    bool attachedToMenuBar() const override { return m_attachment.attachedToMenuBar(); }
    void setAttachedToMenuBar(bool attached) override { m_attachment.setAttachedToMenuBar(attached); }
    void setDetachable(bool detachable) override { m_attachment.setDetachable(detachable); }
    int level() const override { return m_level; }
    void setLevel(int level) override { m_level = level; }
    double alpha() const override { return windowOpacity(); }
    void setAlpha(double alpha) override;
    void fadeTo(double alpha, double seconds, std::function<void()> done = {}) override;
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    bool isKeyWindow() const override { return isActiveWindow(); }
    double width() const override { return QWidget::width(); }
    void reposition() override { m_attachment.reposition(); }
    // The status item moved: a visible attached panel moves under its new place (not while
    // the user drags or resizes it; the end of that places it anyway).
    void statusItemViewDidMove();

    // ---- Live resize (the edge handles; also driven directly by tests and the benchmark) -----
    void beginLiveResize(QPoint globalMouse, Qt::Edges edges);
    void liveResizeTo(QPoint globalMouse);
    void endLiveResize();
    bool inLiveResize() const { return m_resizeEdges != Qt::Edges(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- MenuBarPanelAttachment::Host ------------------------------------------------------
    QRectF frame() const override { return QRectF(geometry()); }
    void setFrame(const QRectF& frame) override;
    void setMinimumSize(const QSizeF& size) override;
    QRectF anchor() const override { return QRectF(anchorRect()); }
    QRectF availableArea(QPointF point) const override;
    void attachmentChanged(bool attached) override;

    Qt::Edges edgesAt(QPoint windowPoint) const;
    void layoutContent();
    void reportFocusChange();
    // The rounded body with the arrow (while it is drawn), in the window's coordinates.
    QPainterPath bodyPath() const;
    // Translucent where a compositing manager runs (set while hidden, before a show), else
    // shaped to the body.
    void configureTranslucency();
    void updateShape();

    QString m_identifier;
    QPointer<QWidget> m_content;
    ItemGeometry m_itemGeometry;
    MenuBarPanelAttachment m_attachment;
    MenuBarPanelWindowDelegate* m_delegate = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    int m_level = WindowLevel::PopUpMenu;
    Qt::Edges m_resizeEdges;
    QRect m_resizeStartFrame;
    QPoint m_resizeStartMouse;
    bool m_focusCheckPending = false;
    bool m_hadFocusSinceShown = false;
};
