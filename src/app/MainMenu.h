// The main window's menu bar, built from MainMenuModel: one QAction per item, named after
// it (objectName), triggering its named action in the controller's registry. Before the
// view, task and timings menus open, the controller's validation is applied to them; the
// key equivalents are also brought up to date whenever the focus moves, so Ctrl+I and
// Ctrl+Backspace reach the timings table's items while it has the focus and the task
// tree's otherwise. While the panel hangs under the status item every menu opens with its
// items disabled. An item whose action has no handler yet is disabled.
//
// The menu bar belongs to the window it is made for and reads the controller, which must
// outlive it. Main thread only.
#pragma once

#include "app/MainMenuModel.h"
#include "app/MainMenuValidation.h"

#include <QMenuBar>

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

    // The action of an item; nullptr for an unknown name.
    QAction* action(const QString& name) const;
    // The menu of `id`.
    QMenu* menu(MainMenuId id) const;

    // Applies what the controller's validation says of `id` now (what opening it does).
    void update(MainMenuId id);
    // Brings the Edit menu's undo, redo and Select All items and the key equivalents of the
    // three validated menus up to date.
    void refresh();

    ~MainMenu() override;

private:
    MainMenu(HVMainMenuController& controller, QWidget* parent);
    void applyHiddenItems();
    void build();
    void apply(MainMenuId id, const MainMenuUpdate& update);
    void updateEditMenu();
    void updateAvailability(MainMenuId id);

    HVMainMenuController& m_controller;
    QHash<QString, QAction*> m_actions;
    QHash<MainMenuId, QMenu*> m_menus;
    QHash<int, MainMenuId> m_menuTags;
};
