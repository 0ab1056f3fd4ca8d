// The main menu as data: the menus of the main window's menu bar in their order, and their
// items, each named once. An item's name is the name of its named action (ActionRegistry)
// and, for the items the menu validation sets up, the name the validation uses. Titles,
// tags and default key equivalents (Ctrl for the original's Command key; Command-Delete is
// Ctrl+Backspace and Ctrl+Delete). Pure data; MainMenu builds the widgets from it.
//
// The structs here are the menus' plain data and stay together.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

enum class MainMenuId { Application, File, Edit, View, Task, Timings, Help };

struct MainMenuItemEntry
{
    QString name;                  // empty for a separator
    QString title;
    QList<QKeySequence> shortcuts; // the default key equivalents
    int tag = -1;
    bool checkable = false;
    QString submenu;               // the name of the submenu item it belongs to; empty: the menu itself
    bool isSubmenu = false;        // an item that holds a submenu
    bool isSeparator() const { return name.isEmpty() || name.startsWith(QLatin1String("separator")); }
};

struct MainMenuEntry
{
    MainMenuId id;
    QString title;
    QList<MainMenuItemEntry> items;
    int tag = -1; // the Edit menu is 1979 (editors hide its Undo 1980 and Redo 1981)
};

namespace MainMenuModel {

// The menus in menu-bar order (the view menu is the fourth, then task and timings).
const QList<MainMenuEntry>& menus();
const MainMenuEntry& menu(MainMenuId id);
// The menu an item is in; nullptr for an unknown name.
const MainMenuEntry* menuOfItem(const QString& name);
// Command-Delete: Ctrl+Backspace and Ctrl+Delete.
QList<QKeySequence> deleteKeys();
// Command-I.
QList<QKeySequence> getInfoKeys();

// The tags the text editors use: they hide the Edit menu's Undo and Redo while they edit,
// so that Ctrl+Z and Ctrl+Shift+Z reach the editor.
constexpr int kEditMenuTag = 1979;
constexpr int kUndoTag = 1980;
constexpr int kRedoTag = 1981;

} // namespace MainMenuModel
