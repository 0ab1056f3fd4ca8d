// What the menu-bar panel shows inside its window: the search field with the close and pin
// buttons of the detached panel at its right, the task table, and at the bottom the button
// that opens the main window and the gear button with its menu (preferences and its panes,
// help and support links, about, quit). It is the panel's dark background: a rounded
// rectangle in the colour manager's menuBarBackground with white light buttons; the table
// sits in its container, with the top view above its first row.
//
// It makes and owns the objects that fill the table: the panel's array controller (the tasks
// shown in the menu bar, or those a search marked), the row model, the search controller
// (HVMenubarSearchFieldController, fed by the field's text changes), the table's delegate and
// controller (HVMenuBarTableViewDelegate, HVMenuBarTableViewController) and the buttons'
// controller. It is the panel controller's MenuBarPanelContent; the gear menu's pane and link
// items go to that controller once it is set.
//
// Main thread only; the application delegate and its main context must outlive the view.
#pragma once

#include "menubar/panel/HVMenuBarPanelController.h"
#include "menubar/panel/MenuBarPanelContent.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppDelegate;
class HVMenuBarSearchFieldEditor;
class HVMenuBarTableCommands;
class HVMenuBarTableRowModel;
class HVMenuBarTableView;
class HVMenuBarTableViewController;
class HVMenuBarTableViewDelegate;
class HVMenuBarTotalTimeView;
class HVMenubarButtonController;
class HVMenubarSearchFieldController;
class HVSyncIndicatorView;
class HVTasksArrayController;
class QLineEdit;
class QMenu;
class QToolButton;

class HVMenuBarPanelContentView : public QWidget, public MenuBarPanelContent
{
    Q_OBJECT
    // The dark background's colour; the window's arrow takes it.
    Q_PROPERTY(QColor fillColor READ fillColor)

public:
    static constexpr int kTopBarHeight = 40;
    static constexpr int kBottomBarHeight = 32;

    explicit HVMenuBarPanelContentView(AppDelegate& app, QWidget* parent = nullptr);
    ~HVMenuBarPanelContentView() override;

    // The controller the gear menu's pane and link items and the close and pin buttons go to.
    void setPanelController(HVMenuBarPanelController* controller) { m_panelController = controller; }

    QColor fillColor() const;
    HVMenuBarTableView* table() const { return m_table; }
    // The strip above the table's first row (an overlay of the table).
    QWidget* topView() const { return m_topView; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* pinButton() const { return m_pinButton; }
    QToolButton* gearButton() const { return m_gearButton; }
    // The sync indicator (white, 25 × 25) left of the gear button; hidden while nothing syncs.
    HVSyncIndicatorView* syncIndicator() const { return m_syncIndicator; }
    QToolButton* mainWindowButton() const { return m_mainWindowButton; }
    // The bar's first button: adds a task (the empty list's "Add task" hint points at it).
    QToolButton* addTaskButton() const { return m_addTaskButton; }
    // The total-time fields between the two bottom buttons.
    HVMenuBarTotalTimeView* totalTimeView() const { return m_totalTime; }
    QMenu* gearMenu() const { return m_gearMenu; }
    HVTasksArrayController& arrayController() const { return *m_arrayController; }
    HVMenubarSearchFieldController& searchController() const { return *m_searchController; }
    HVMenuBarTableViewDelegate& tableDelegate() const { return *m_tableDelegate; }
    HVMenuBarTableViewController& tableController() const { return *m_tableController; }
    // The task commands the table's keys and context menu send.
    HVMenuBarTableCommands& tableCommands() const { return *m_tableCommands; }
    // The search field's keys that act on the table.
    HVMenuBarSearchFieldEditor* searchFieldEditor() const { return m_searchFieldEditor; }
    // Pops the gear menu up at the gear button (35 points to the right near the screen's
    // right end).
    void openGearMenu();

    // ---- MenuBarPanelContent ----------------------------------------------------------------
    void setClosePinButtonsShown(bool shown) override;
    void setPinButtonPinned(bool pinned) override;
    bool searchFieldHasText() const override;
    void selectSearchFieldText() override;
    void makeTableFirstResponder() override;
    void updateTableLayout() override;
    bool closeTaskInfoPopoverIfShown() override;
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override;
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override;
    void reloadTaskRows(const QList<int>& rows) override;
    void reloadAllTaskRows() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildGearMenu();

    AppDelegate& m_app;
    QPointer<HVMenuBarPanelController> m_panelController;
    std::unique_ptr<HVTasksArrayController> m_arrayController;
    std::unique_ptr<HVMenuBarTableRowModel> m_rowModel;
    std::unique_ptr<HVMenubarSearchFieldController> m_searchController;
    std::unique_ptr<HVMenubarButtonController> m_buttons;
    QLineEdit* m_searchField;
    QWidget* m_closePinBox;
    QToolButton* m_closeButton;
    QToolButton* m_pinButton;
    HVMenuBarTableView* m_table;
    QWidget* m_topView;
    QToolButton* m_mainWindowButton;
    QToolButton* m_gearButton;
    HVSyncIndicatorView* m_syncIndicator;
    HVMenuBarTotalTimeView* m_totalTime;
    QMenu* m_gearMenu;
    std::unique_ptr<HVMenuBarTableViewDelegate> m_tableDelegate;
    std::unique_ptr<HVMenuBarTableViewController> m_tableController;
    std::unique_ptr<HVMenuBarTableCommands> m_tableCommands;
    HVMenuBarSearchFieldEditor* m_searchFieldEditor = nullptr;
    QToolButton* m_addTaskButton = nullptr;
};
