// The main window's menu bar, built from MainMenuModel: one QAction per item, named after
// it (objectName), triggering its named action in the controller's registry. Before the
// view, task and timings menus open, the controller's validation is applied to them; the
// key equivalents are also brought up to date whenever the focus moves, so Ctrl+I and
// Ctrl+Backspace reach the timings table's items while it has the focus and the task
// tree's otherwise. While the panel hangs under the status item every menu opens with its
// items disabled. An item whose action has no handler yet is disabled.
//
// Keys. Qt acts on a key equivalent with the menus closed, from the item's state at that
// moment, so just before a key that one of its items carries is acted on in its window,
// the menus are validated as if opened (the original looks key equivalents up in menus it
// validates first): an item the window gave its handler after the bar was built, or a
// task selected since the focus last moved, acts as its menu would show it. A key that an
// action of the window itself already carries (the window's own F11, or its own Undo and
// Redo made before the bar) is left to that action, so one key never names two enabled
// actions (Qt would then run neither); the item takes the key back once the window's
// action is gone.
//
// The menu bar belongs to the window it is made for and reads the controller, which must
// outlive it. Main thread only.
#pragma once

#include "app/menu/MainMenuModel.h"
#include "app/menu/MainMenuValidation.h"

#include <QMenuBar>
#include <QPointer>

class HVMainMenuController;
class QAction;
class QMenu;

class MainMenu : public QMenuBar
{
    Q_OBJECT
public:
    // Builds the menu bar for `controller` (see HVMainMenuController for how the main
    // window installs it).
    static MainMenu* create(HVMainMenuController& controller, QWidget* parent = nullptr);
    // Builds the menu bar for `controller` and puts it at the top of `window` (not null),
    // which owns it: a QMainWindow takes it as its menu bar, a window with a layout as that
    // layout's menu bar; in any other window it is a child across the window's top, as
    // wide as the window, and a window that places its children itself keeps its
    // height() free at its top.
    static MainMenu* install(HVMainMenuController& controller, QWidget* window);

    // The action of an item; nullptr for an unknown name.
    QAction* action(const QString& name) const;
    // The menu of `id`.
    QMenu* menu(MainMenuId id) const;

    // Applies what the controller's validation says of `id` now (what opening it does).
    void update(MainMenuId id);
    // Brings the Edit menu's undo, redo and Select All items and the key equivalents of the
    // three validated menus up to date.
    void refresh();
    // Validates every menu as if it were opened (what a key equivalent does first).
    void validateAll();
    // The keys the rules give the item `name`, whether or not it carries them now (see
    // "Keys" above).
    QList<QKeySequence> keysOf(const QString& name) const;

    ~MainMenu() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainMenu(HVMainMenuController& controller, QWidget* parent);
    void applyHiddenItems();
    void build();
    void apply(MainMenuId id, const MainMenuUpdate& update);
    void updateEditMenu();
    // The widget with the focus has the slot `slot` (cut, copy, paste, selectAll).
    static bool focusAnswers(const char* slot);
    void updateAvailability(MainMenuId id);
    // Gives `action` the keys `keys`, less those an action of the window carries.
    void setKeys(QAction* action, const QList<QKeySequence>& keys);
    void applyKeys();
    bool isWindowsOwnKey(const QKeySequence& key) const;
    bool isOwnAction(const QAction* action) const;
    void watchWindow();
    void placeAtTop();

    HVMainMenuController& m_controller;
    QHash<QString, QAction*> m_actions;
    QHash<QAction*, QList<QKeySequence>> m_wantedKeys;
    QHash<MainMenuId, QMenu*> m_menus;
    QHash<int, MainMenuId> m_menuTags;
    QObject* m_watcher = nullptr; // owned (a child)
    QPointer<QWidget> m_watchedWindow;
    bool m_followsWindowWidth = false;
};
