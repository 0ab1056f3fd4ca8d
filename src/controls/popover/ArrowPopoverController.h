// A small window drawn as a filled outline with an arrow that points at a rectangle of a
// view and follows that view while it moves (the charts show the tasks under the pointer
// in it). The controller owns the window and does all placing and closing.
//
// Placing: the popover stands beside the target in the preferred direction when it fits on
// the screen's available area (the screen under the target's middle, else the view's
// window's), else in the opposite direction, else on the side with more room; a popover
// that still sticks out is moved onto the screen with its arrow pointing at the target
// (ArrowPopoverGeometry).
//
// Focus: by default the popover never takes the keyboard focus and lets clicks through.
// In the focus-taking mode (content with editors) it takes the focus when shown, closes on
// a click outside it or Escape, and gives the focus back to the widget that had it.
//
// Closing rules: Escape (focus-taking mode) when closesWhenEscapeKeyPressed; when
// closesWhenPopoverResignsKey, losing the keyboard focus to another window of this
// application (the popover's and its parent window's focus taken together) — but not
// when focus left the application, unless closesWhenApplicationBecomesInactive; when only
// closesWhenApplicationBecomesInactive, the application becoming inactive; the followed
// view leaving its parent's bounds; the view or its window going away or hiding. Every
// close except forceClosePopover() asks the delegate first.
//
// Lifetimes: the controller owns the window and the content widget (given to it); it holds
// the view it points at weakly. Main thread only; deferred checks run through
// Scheduler::shared().
#pragma once

#include "controls/popover/ArrowPopoverControllerDelegate.h"
#include "controls/popover/ArrowPopoverGeometry.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class ArrowPopoverWindow;
class QVariantAnimation;
class QWidget;

class ArrowPopoverController : public QObject
{
    Q_OBJECT
public:
    // Why closePopover() is asked.
    enum class CloseRequest {
        Direct,                    // a caller, Escape, a click outside (focus-taking mode)
        PopoverResignedKey,        // the keyboard focus left the popover and its parent window
        ApplicationResignedActive, // the application became inactive
    };

    explicit ArrowPopoverController(QObject* parent = nullptr);
    // The same, then setContentViewController(content).
    explicit ArrowPopoverController(QWidget* content, QObject* parent = nullptr);
    ~ArrowPopoverController() override;

    ArrowPopoverWindow* popoverWindow() const { return m_window.get(); }

    // The content widget (owned from here on) and its size. A new content takes its size
    // from the widget: its size when it was resized, else its size hint (its layout). The
    // replaced content is deleted later. An open popover is resized at once.
    QWidget* contentViewController() const { return m_content; }
    void setContentViewController(QWidget* content);
    QWidget* contentView() const;
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);

    // The view pointed at and the target in its coordinates; null and empty when closed.
    QWidget* positionView() const { return m_positionView; }
    QRectF viewRect() const { return m_viewRect; }
    // The target in screen coordinates; empty when closed.
    QRectF screenTarget() const { return m_screenTarget; }

    ArrowPopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ArrowPopoverControllerDelegate* delegate) { m_delegate = delegate; } // not owned

    bool closesWhenEscapeKeyPressed() const { return m_closesWhenEscapeKeyPressed; }
    void setClosesWhenEscapeKeyPressed(bool value) { m_closesWhenEscapeKeyPressed = value; }
    bool closesWhenPopoverResignsKey() const { return m_closesWhenPopoverResignsKey; }
    void setClosesWhenPopoverResignsKey(bool value) { m_closesWhenPopoverResignsKey = value; }
    bool closesWhenApplicationBecomesInactive() const { return m_closesWhenApplicationBecomesInactive; }
    void setClosesWhenApplicationBecomesInactive(bool value) { m_closesWhenApplicationBecomesInactive = value; }
    // Animates size changes of the open popover (setContentSize).
    bool animates() const { return m_animates; }
    void setAnimates(bool value) { m_animates = value; }
    // The focus-taking mode for content with editors; read when the popover is shown.
    bool takesFocus() const { return m_takesFocus; }
    void setTakesFocus(bool value) { m_takesFocus = value; }

    // Appearance, forwarded to the frame view.
    QColor color() const;
    void setColor(const QColor& color);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);
    double borderWidth() const;
    void setBorderWidth(double width);
    QColor topHighlightColor() const;
    void setTopHighlightColor(const QColor& color);
    double cornerRadius() const;
    void setCornerRadius(double radius);
    QSizeF arrowSize() const;
    void setArrowSize(QSizeF size);
    // 0 when not shown, else the direction in use (ArrowPopoverGeometry.h).
    unsigned arrowDirection() const;

    bool popoverIsVisible() const;

    // Shows the popover pointing at `rect` of `view` (nothing while it is visible). With
    // `anchorsToPositionView` it follows the view when the view moves or changes size.
    // A null view: the target keeps the rectangle's size at the screen's origin and no
    // screen limits the placement.
    void presentPopoverFromRect(const QRectF& rect, QWidget* view, unsigned preferredArrowDirection,
                                bool anchorsToPositionView);
    // Closes unless a rule keeps it open (nothing when hidden).
    void closePopover(CloseRequest request = CloseRequest::Direct);
    // Closes without asking (nothing when hidden).
    void forceClosePopover();
    // True while a close is under way (the window hides itself then).
    bool isClosing() const { return m_closing; }

    // The window frame for a content size and direction at the current screen target.
    QRectF popoverFrameWithSize(QSizeF size, unsigned direction) const;

    // Tests: how the controller learns whether the application is active.
    void setApplicationActiveProbe(std::function<bool()> probe) { m_isApplicationActive = std::move(probe); }

signals:
    void popoverDidShow();
    void popoverDidClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    QRectF screenAreaFor(const QRectF& target) const;
    QRectF targetInScreen() const;
    void applyPlacement(const ArrowPopover::Placement& placement, bool animated);
    void followPositionView();
    void scheduleKeyCheck();
    void checkKeyState();
    void applicationStateChanged(Qt::ApplicationState state);
    void stopObserving();
    bool isApplicationActive() const;

    std::unique_ptr<ArrowPopoverWindow> m_window;
    QPointer<QWidget> m_content;
    QSizeF m_contentSize;
    QPointer<QWidget> m_positionView;
    QPointer<QWidget> m_parentWindow;
    QPointer<QWidget> m_previousFocus;
    QRectF m_viewRect;
    QRectF m_screenTarget;
    bool m_anchors = false;
    ArrowPopoverControllerDelegate* m_delegate = nullptr;
    bool m_closesWhenEscapeKeyPressed = true;
    bool m_closesWhenPopoverResignsKey = true;
    bool m_closesWhenApplicationBecomesInactive = false;
    bool m_animates = false;
    bool m_takesFocus = false;
    bool m_closing = false;
    QMetaObject::Connection m_applicationStateConnection;
    QVariantAnimation* m_resizeAnimation = nullptr;
    std::function<bool()> m_isApplicationActive;
};
