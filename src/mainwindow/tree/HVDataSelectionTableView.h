// The task tree's table: the shared table view with what the tree adds to it.
//
// Rows are 26 points high (the footer 15), row r at y = 26 r. One row is selected at a time
// (the row selection: what keys, the context menu and the info popover act on); its task is
// `selectedTask`, held by a handle that notices deletion. The selected task row carries the
// highlight (HVDataSelectionRowHighlightView, an overlay over it and its two neighbours);
// while row 0 is selected and drawn selected the highlight continues in the header strip
// above the tree (the title-bar part, fading out as the tree scrolls down), and the strip
// above row 0 (HVDataSelectionTopView) shows while the tree is pulled past its top.
//
// Mouse: a click on the footer or below the rows changes nothing; a click on a task row
// selects it; a second click on the same row within 0.3 s puts its name into editing
// (HVDataSelectionClickTracker). A right click opens the add-task menu below the rows, no
// menu on the footer, and on a task row selects the row first and opens the task menu,
// whose items follow HVDataSelectionMenuRules when it is about to show. Menu items and
// keys (HVDataSelectionKeyMap) send the tree's commands by name (HVDataSelectionCommands).
//
// Focus: taking the focus posts "FirstResponderChanged" with {"Sender": 1};
// "MakeDataSelectionFirstResponder" gives the tree the focus. When the timings table takes
// the focus the row selection and highlight go while `selectedTask` stays; the next change
// of focus selects its row again.
//
// Main thread only (reloadData from another thread is sent to the main thread). The
// controller, the delegate, the commands and the title-bar view are not owned.
#pragma once

#include "controls/table/RowTableView.h"
#include "mainwindow/tree/commands/HVDataSelectionClickTracker.h"
#include "mainwindow/tree/commands/HVDataSelectionKeyMap.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightTitlebarView.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QPointer>

class HVCDTask;
class HVDataSelectionCommands;
class HVDataSelectionContextMenus;
class HVDataSelectionRowHighlightTitlebarView;
class HVDataSelectionRowHighlightView;
class HVDataSelectionTableViewController;
class HVDataSelectionTableViewDelegate;
class HVDataSelectionTopView;
class QAction;
class QMenu;
class TaskInfoPopoverInterface;
class TaskPopoverInterface;

class HVDataSelectionTableView : public RowTableView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 26;
    // How long a field put into editing by the table may take the focus.
    static constexpr double kEditingWindow = 0.2;
    static constexpr int kTitleBarPartWidthBeyondTitleBar = 150;
    static constexpr int kFirstResponderNumber = 1;

    explicit HVDataSelectionTableView(QWidget* parent = nullptr);
    ~HVDataSelectionTableView() override;

    // The task tree that holds `widget` (a row control), or nullptr.
    static HVDataSelectionTableView* enclosingTree(const QWidget* widget);

    HVDataSelectionTableViewController* tableViewController() const;
    void setTableViewController(HVDataSelectionTableViewController* controller);
    HVDataSelectionTableViewDelegate* dataSelectionDelegate() const { return m_dataSelectionDelegate; }
    // Sets the table's delegate too.
    void setDataSelectionDelegate(HVDataSelectionTableViewDelegate* delegate);
    // Where menu items and keys send the tree's commands; none: they do nothing.
    void setCommands(HVDataSelectionCommands* commands) { m_commands = commands; }
    HVDataSelectionCommands* commands() const { return m_commands; }
    // The view of the header strip beside which the title-bar part of the highlight shows
    // (in its parent); none: no title-bar part.
    void setTitleBarView(QWidget* view);
    QWidget* titleBarView() const { return m_titleBarView; }

    bool justAddedTaskManually() const { return m_justAddedTaskManually; }
    void setJustAddedTaskManually(bool added) { m_justAddedTaskManually = added; }
    // The task of the selected row; nullptr when none (or deleted).
    HVCDTask* selectedTask() const;
    void setSelectedTask(HVCDTask* task);
    // The task info popover of the tree, nullptr until one exists.
    TaskInfoPopoverInterface* taskGetInfoPopover() const { return m_infoPopover; }
    // Not owned (the tree's controller keeps it).
    void setTaskGetInfoPopover(TaskInfoPopoverInterface* popover) { m_infoPopover = popover; }
    // Shows the info popover beside a row (the popover shows the task it is given by its
    // owner; here it moves).
    void showTaskGetInfoForTask(HVCDTask* task, int row);

    // Reloads the cell of one row.
    void reloadDataForRowIndex(int row) { reloadRows({row}); }
    void reloadData() override;
    void selectRowIndexes(const QList<int>& rows, bool byExtendingSelection) override;
    // Puts the name of a task row on screen into editing on the next turn (the name field
    // may take the focus for 0.2 s); any other row: the refusal sound.
    void makeTaskAtRowEditing(int row);
    // The name field of a row on screen, or nullptr.
    class HVTaskTextField* nameFieldOfRow(int row) const;

    // ---- Highlight ------------------------------------------------------------------------
    void addRowHighlightForRow(int row);
    void updateRowHighlightForRow(int row);
    HVDataSelectionRowHighlightView* rowHighlightView() const { return m_highlight; }
    HVDataSelectionRowHighlightTitlebarView* rowHighlightTitlebarView() const { return m_titlebarPart; }
    bool highlightShown() const;
    bool titleBarPartShown() const;
    HVDataSelectionTopView* topView() const { return m_topView; }

    // ---- Menus and keys -------------------------------------------------------------------
    // The menu a right click on `row` opens (-1: below the rows), after selecting the row;
    // nullptr for none. The task menu is filled when it is about to show.
    QMenu* menuForRow(int row);
    QMenu* taskMenu() const;
    QMenu* addTaskMenu() const;
    // The task menu's item that sends `command`, or nullptr.
    QAction* menuAction(const QString& command) const;
    // Sends a command to the commands by name with the selected row; false when none takes it.
    bool sendCommand(const QString& name);
    // What a key does now.
    HVDataSelectionKeyMap::Facts keyFacts() const;

    // ---- Scrolling ------------------------------------------------------------------------
    void scrollPageUp();
    void scrollPageDown();
    // The space below the last row kept clear for the settings strip (37 closed, 63 open).
    void setBottomInset(int points);
    int bottomInset() const { return m_bottomInset; }
    void flashScroller();

    const HVDataSelectionClickTracker& clickTracker() const { return m_clicks; }

protected:
    void keyDown(QKeyEvent* event) override;
    QPixmap dragImageForRows(const QList<int>& rows, QPoint contentPoint, QPoint* hotSpot) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt hands the second press of a quick pair over as a double-click event only: it is a
    // mouse-down like any other here (the tree tells double clicks by its own 0.3 s).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A drag's moves and drop tell the delegate their modifiers and point first.
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillTaskMenu();
    void handleDoubleClick();
    void editNameOfRow(int row, bool refuseWithoutField);
    void removeHighlights();
    void placeTitleBarPart(bool shown);
    void followScrolling();
    void handleFirstResponderChanged(const void* object);
    void performKeyAction(HVDataSelectionKeyMap::Action action, QKeyEvent* event);

    QPointer<HVDataSelectionTableViewController> m_controller;
    HVDataSelectionTableViewDelegate* m_dataSelectionDelegate = nullptr;
    HVDataSelectionCommands* m_commands = nullptr;
    TaskInfoPopoverInterface* m_infoPopover = nullptr;
    WeakObjectHandle<ManagedObject> m_selectedTask;
    bool m_justAddedTaskManually = false;
    HVDataSelectionClickTracker m_clicks;
    HVDataSelectionRowHighlightView* m_highlight = nullptr;
    QPointer<HVDataSelectionRowHighlightTitlebarView> m_titlebarPart;
    QPointer<QWidget> m_titleBarView;
    HVDataSelectionTopView* m_topView = nullptr;
    HVDataSelectionContextMenus* m_menus = nullptr;
    int m_bottomInset = 0;
};
