// What the status item's model asks of whatever shows it on screen: the tray icon
// (StatusItemTrayPresenter) or the strip window (StatusItemStripPresenter); tests use a
// fake. The model keeps every decision (shown task, time text, widths, designs, menus);
// a presenter draws the model's picture, passes clicks back and pops up the menus the
// model builds. Main thread only.
#pragma once

#include <QList>
#include <QRect>

#include <optional>

class StatusItemSecondsCounter;
struct StatusItemMenuItem;

// The two ways the item shows: an icon in the desktop's system tray, or a strip window of
// its own.
enum class StatusItemPresenterKind { Tray, Strip };

// Where the item is to show and why: the strip because the preferences ask for it
// (`chosenInPreferences`), or because the desktop has no system tray; else the tray.
struct StatusItemPresenterChoice
{
    StatusItemPresenterChoice(StatusItemPresenterKind kind, bool chosenInPreferences = false)
        : kind(kind), chosenInPreferences(chosenInPreferences)
    {
    }
    StatusItemPresenterKind kind;
    bool chosenInPreferences;
};

class StatusItemPresenter
{
public:
    virtual ~StatusItemPresenter() = default;

    // The item's width changed (in points); the strip resizes, the tray ignores it.
    virtual void setLength(double width) = 0;
    // Something the item draws changed.
    virtual void redraw() = 0;
    // The item can be shown whole at its present length (the strip: it fits the room it
    // may take on the screen; the tray: always).
    virtual bool isListed() const = 0;
    // The model is set up: the item appears.
    virtual void show() = 0;
    // The item goes (the application ends).
    virtual void close() = 0;
    // Where the item is on the screen (global coordinates), for the panel that hangs under
    // it; std::nullopt when it cannot tell (the panel then opens near the pointer).
    virtual std::optional<QRect> itemGeometry() const { return std::nullopt; }
    // Whether itemGeometry() is unknown now but will be told shortly (a tray icon that was
    // just shown and is not docked yet): a panel about to open under the item may wait.
    virtual bool itemPlaceIsComing() const { return false; }

    // Pops up the menu of running timings and recent tasks (`items`, in order) from the
    // item. The presenter reports the menu's opening and closing, the opening of its
    // submenus and the chosen items to the model's StatusItemMenus.
    virtual void popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items) = 0;

    // ---- Hooks for later pieces of the status item ----------------------------------------
    // Makes the seconds counter; nullptr when this presenter has none. The presenter owns
    // it until removeSecondsCounter.
    virtual StatusItemSecondsCounter* addSecondsCounter() { return nullptr; }
    virtual void removeSecondsCounter() {}
    // The pointer over the clock turns (a timer runs and the animation is on) or not.
    virtual void setPointerRotating(bool /*rotating*/) {}
};
