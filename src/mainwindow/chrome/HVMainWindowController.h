// The main window's controller, made by the application delegate when the main window
// first opens (through the view factories) and dropped when it closes.
//
// It builds the window (HVWindow) and the task tree in it: the tree's array controller
// (with an owner, so the archived view's rules apply), its row model, table, rows and
// controller, the selection-mode control in the tree's bar and the advanced settings
// strip. Loading follows "HVDataDisplayHidden": hidden, the window cannot be wider than
// 916 points nor go full screen; shown, the stored tree width (251…1000) comes back. The
// window's sync indicator (identifier "main", grey) takes the application's sync state
// (SyncIndicatorState) without animation when the window loads, and every later change with
// its animate flag while the window is open (hidden at 0, which is all this program's
// sync source gives). Handed the application's main menu controller
// (the composition root does) it installs the menu bar (MainWindowMenu), whose Edit menu
// undoes and redoes; without one (tests) the window carries its own Undo and Redo (Ctrl+Z,
// Ctrl+Shift+Z).
//
// Main thread only. The application delegate (with its store) must outlive it.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "controls/views/HVSyncIndicatorView.h"

#include <QPointer>

#include <memory>

class AppDelegate;
class DatePickerViewInterface;
class HVDataSelectionSettingsView;
class HVDataSelectionTableCommands;
class HVDataSelectionTableRowModel;
class HVDataSelectionTableView;
class HVDataSelectionTableViewController;
class HVDataSelectionTableViewDelegate;
class TaskColorPickerInterface;
class HVDividerView;
class HVMainMenuController;
class HVMainWindowDelegate;
class HVMaxMinButtonController;
class HVSegmentedControl;
class HVSidebarController;
class HVTasksArrayController;
class HVWindow;
class MainWindowFocusOrder;
class MainWindowMenu;
class QAction;

class HVMainWindowController : public MainWindowControllerInterface
{
public:
    // The owner string of the tree's array controller.
    static inline const QString kTreeOwner = QStringLiteral("HVDataSelection");

    // `mainMenu`: the application's main menu controller, which must outlive the window's
    // controller; nullptr: no menu bar.
    explicit HVMainWindowController(AppDelegate& app, HVMainMenuController* mainMenu = nullptr);
    ~HVMainWindowController() override;
    HVMainWindowController(const HVMainWindowController&) = delete;
    HVMainWindowController& operator=(const HVMainWindowController&) = delete;

    // ---- MainWindowControllerInterface ----------------------------------------------------
    void showWindow() override;
    void close() override;
    void setFrame(const QRect& frame) override;
    void endInPlaceEditing() override;

    HVWindow* window() const;
    HVMainWindowDelegate* windowDelegate() const { return m_windowDelegate.get(); }
    HVDataSelectionTableViewController* dataSelectionController() const { return m_treeController; }
    HVDataSelectionTableView* dataSelectionTableView() const { return m_table; }
    HVDataSelectionTableViewDelegate* dataSelectionDelegate() const { return m_treeDelegate; }
    HVDataSelectionTableCommands* dataSelectionCommands() const { return m_treeCommands; }
    HVTasksArrayController* tasksArrayController() const { return m_arrayController; }
    HVDataSelectionTableRowModel* tableRowModel() const { return m_rowModel.get(); }
    HVSegmentedControl* selectionModeControl() const { return m_allSelector; }
    HVDataSelectionSettingsView* settingsView() const { return m_settings; }
    HVSidebarController* sidebarController() const { return m_sidebarController.get(); }
    HVMaxMinButtonController* maxMinButtonController() const { return m_maxMin.get(); }
    HVDividerView* dividerView() const { return m_divider; }
    DatePickerViewInterface* datePickerView() const { return m_datePickerView.get(); }
    // The main menu's side in this window; nullptr without the application's main menu.
    MainWindowMenu* mainMenu() const { return m_menu.get(); }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    HVSyncIndicatorView* syncIndicator() const { return m_syncIndicator; }
    // The order Tab walks the window's controls in (owned by the window).
    MainWindowFocusOrder* focusOrder() const { return m_focusOrder; }

    // Undo and redo of the main window (refused with the refusal sound when there is
    // nothing to undo or redo).
    void undo();
    void redo();

private:
    void windowDidLoad();
    void installSyncIndicator();
    void buildTree();
    void layoutTreeColumn();
    // The date picker's column, the sidebar with the data display, the divider and the
    // extended-view button.
    void buildDisplayColumn();
    // The menu bar when the application's main menu controller is there, else the window's
    // own Undo and Redo.
    void installMainMenu();

    AppDelegate& m_app;
    HVMainMenuController* m_mainMenu = nullptr;
    // Owned by the window.
    QPointer<HVSyncIndicatorView> m_syncIndicator;
    // Destroyed in the order the destructor gives: the display column's controllers, the
    // tree's controller, the window (with
    // the table and every view), the rows, the array controller, the row model.
    std::unique_ptr<HVDataSelectionTableRowModel> m_rowModel;
    std::unique_ptr<HVTasksArrayController> m_arrayControllerOwned;
    std::unique_ptr<HVDataSelectionTableViewDelegate> m_treeDelegateOwned;
    // The tree's colour picker (TaskColorPickers::make; none without a factory).
    std::unique_ptr<TaskColorPickerInterface> m_colorPicker;
    std::unique_ptr<HVMainWindowDelegate> m_windowDelegate;
    QPointer<HVWindow> m_window;
    std::unique_ptr<DatePickerViewInterface> m_datePickerView;
    std::unique_ptr<HVSidebarController> m_sidebarController;
    std::unique_ptr<HVMaxMinButtonController> m_maxMin;
    std::unique_ptr<MainWindowMenu> m_menu;
    HVDividerView* m_divider = nullptr;
    HVTasksArrayController* m_arrayController = nullptr;
    HVDataSelectionTableView* m_table = nullptr;
    HVDataSelectionTableViewDelegate* m_treeDelegate = nullptr;
    HVDataSelectionTableViewController* m_treeController = nullptr;
    HVDataSelectionTableCommands* m_treeCommands = nullptr;  // a child of the tree controller
    QWidget* m_treeFrame = nullptr;
    QPointer<QWidget> m_treeIndicator;
    HVSegmentedControl* m_allSelector = nullptr;
    HVDataSelectionSettingsView* m_settings = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    MainWindowFocusOrder* m_focusOrder = nullptr;
    // A frame was given (the saved one) or the window has shown: its size is the user's.
    bool m_framePlaced = false;
};
