// A window of panes chosen in a toolbar: choosing an item puts that pane into the window,
// titles the window after the pane (PrefsWindowLayout) and resizes the window to the pane,
// its top edge kept, over 0.25 s (1.25 s with Shift held, when Shift may slow it). It
// knows nothing about settings: a subclass declares its panes in setupToolbar(), which
// every showWindow() calls again. Ctrl+W closes the window. The pane views belong to the
// subclass; they are children of the window's pane container. Main thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QToolBar;
class QVariantAnimation;
class QWidget;
class PrefsWindow;

class PrefsWindowController : public QObject
{
    Q_OBJECT
public:
    // `shiftHeld`: whether the input event being handled holds Shift.
    explicit PrefsWindowController(std::function<bool()> shiftHeld, QObject* parent = nullptr);
    ~PrefsWindowController() override;

    QWidget* window() const;
    QToolBar* toolbar() const { return m_toolbar; }
    // The pane container, below the toolbar.
    QWidget* contentSubview() const { return m_contentSubview; }

    // Declares a pane: nothing when `view` is null. The identifier is the label as given
    // (spacing characters and all); the icon is looked up by `iconName` in the theme.
    void addView(QWidget* view, const QString& label, const QString& iconName = QString());

    // Rebuilds the panes (setupToolbar), then shows the pane `firstID` (pane 0 when it names
    // none) without animation and shows the window. Nothing without panes.
    void showWindow();
    // Shows the pane of `identifier`: nothing when it is the pane shown.
    void displayViewForIdentifier(const QString& identifier, bool animate);
    // Closes the window (as Ctrl+W does).
    void close();

    const QStringList& toolbarIdentifiers() const { return m_identifiers; }
    QWidget* viewForIdentifier(const QString& identifier) const { return m_views.value(identifier); }
    QAction* itemForIdentifier(const QString& identifier) const { return m_items.value(identifier); }
    // The pane shown (the view added last), or null.
    QWidget* shownView() const;

    int firstID() const { return m_firstID; }
    void setFirstID(int firstID) { m_firstID = firstID; }
    bool crossFade() const { return m_crossFade; }
    void setCrossFade(bool on) { m_crossFade = on; }
    bool shiftSlowsAnimation() const { return m_shiftSlowsAnimation; }
    void setShiftSlowsAnimation(bool on) { m_shiftSlowsAnimation = on; }
    // The length of the running or last pane change, in seconds; 0 before any.
    double lastAnimationDuration() const { return m_lastDuration; }
    bool isAnimating() const;

signals:
    // The window closed (by the user, Ctrl+W or close()).
    void windowClosed();

protected:
    // Declares the panes with addView; nothing here.
    virtual void setupToolbar() {}

private:
    friend class PrefsWindow;
    void crossFadeView(QWidget* oldView, QWidget* newView);
    void animationDidEnd();
    QSize sizeForView(const QWidget* view) const;
    void removeAllBut(QWidget* keep);

    std::function<bool()> m_shiftHeld;
    PrefsWindow* m_window;
    QToolBar* m_toolbar;
    QWidget* m_contentSubview;
    QActionGroup* m_group;
    QVariantAnimation* m_animation;
    QStringList m_identifiers;
    QHash<QString, QPointer<QWidget>> m_views;
    QHash<QString, QAction*> m_items;
    // The panes in the container in the order they were put there; the last is shown.
    QList<QPointer<QWidget>> m_stack;
    int m_firstID = 0;
    bool m_crossFade = true;
    bool m_shiftSlowsAnimation = true;
    double m_lastDuration = 0;
};
