// The main window's side of the main menu. Made by the main window's controller once the
// window is built, it installs the menu bar (MainMenu) across the window's top, answers
// what the menus read of the window (MainMenuHost) and gives the items whose work belongs
// to the window their handlers: the task menu's commands go to the task tree's commands,
// full screen to the window, Select All to the tree while it has the focus, the export
// items to the shown display's export. Going, it takes them back and unsets the host, so
// the menu reads an empty window again.
//
// One owner per key: while the bar is installed the window's own full-screen action
// carries no key (the View menu's item has F11), and the window makes no Undo and Redo
// actions of its own (the Edit menu's items have Ctrl+Z and Ctrl+Shift+Z).
//
// Items whose view this version does not have (the task info and add-timing popovers, the
// export sheet, the date range picker, the timings table) are disabled through
// missingViewOf, and the log names each once.
//
// Main thread only. The window controller, the window and the menu controller must outlive
// it.
#pragma once

#include "app/menu/MainMenuHost.h"

#include <QPointer>
#include <QStringList>

class AppDelegate;
class HVMainMenuController;
class HVMainWindowController;
class MainMenu;

class MainWindowMenu : public MainMenuHost
{
public:
    MainWindowMenu(AppDelegate& app, HVMainMenuController& menu, HVMainWindowController& window);
    ~MainWindowMenu() override;
    MainWindowMenu(const MainWindowMenu&) = delete;
    MainWindowMenu& operator=(const MainWindowMenu&) = delete;

    MainMenu* menuBar() const;

    // ---- MainMenuHost --------------------------------------------------------------------
    int selectionModeSegment() const override;
    void selectSelectionModeSegment(int segment) override;
    int rangeModeSegment() const override;
    void selectRangeModeSegment(int segment) override;
    bool isFullScreen() const override;
    bool hasAddTimingButton() const override;
    bool addTimingButtonEnabled() const override;
    bool timingsTableHasFocus() const override;
    int selectedTimingRows() const override;
    int selectedTaskTreeRow() const override;
    int taskTreeRowCount() const override;
    HVCDTask* taskAtTaskTreeRow(int row) const override;
    int focusNumber() const override;
    QString missingViewOf(const QString& name) const override;

private:
    void setTriggers();
    void treeCommand(const QString& command) const;
    QWidget* addTimingButton() const;
    // The shown display is a stand-in for a display not built yet.
    bool displayIsPlaceholder() const;
    // The date picker exists and takes range selections.
    bool pickerSelectsRanges() const;

    AppDelegate& m_app;
    HVMainMenuController& m_menu;
    HVMainWindowController& m_window;
    QPointer<MainMenu> m_bar;
    QStringList m_triggered; // the items given handlers here
};
