// The task table of the menu-bar panel: the shared RowTableView with what the panel adds.
// Rows 0 to n - 1 show the n listed tasks (36 points high), row n is the footer (never a
// task row); the rows, their cells and the timer buttons are the table delegate's
// (HVMenuBarTableViewDelegate), the reloads after changes the table controller's.
//
// This view decides how clicks and keys act on the rows:
//   - a click in the period strip of a task row (right of the name area, left of the total)
//     cycles "HVMenuBarCustomDuration" today → week → month → year → today and posts
//     "MenuBar_customDurationChanged"; the strip lies 12 points further right at a width of
//     exactly 400;
//   - the selected task row wears the highlight over three rows at its task's tier;
//   - a reload with keepRowSelection selects the selected task again at its new row;
//   - keys (MenuBarTableKeyMap): typed letters and digits go on in the search field, Escape
//     and Ctrl+W close the panel, Space starts or stops the selected task's timer (or opens
//     or closes its subtasks), Ctrl+Z / Ctrl+Shift+Z undo and redo, Ctrl+, Ctrl+S Ctrl+B
//     Ctrl+O open the preferences' panes, Ctrl+M the main window, Ctrl+F the search field,
//     Up on the first row and Down on the last deselect, Page Up/Down move by a page and a row;
//   - the context menu shows, hides, enables and disables its items by
//     MenuBarContextMenuRules for the clicked task.
//   - Return, or a double click on a row's name, edits the task's name in place; after a
//     refused Ctrl+N the name the user goes on to type is dropped (TypingAfterRefusedAdd)
//     instead of narrowing the list through the search field; what is typed while an
//     accepted add's name editor is on its way goes to that editor (the commands keep it).
// Commands that add, delete or show tasks go to the table controller's MenuBarTableCommands
// when the panel has one; without one they are refused with the refusal sound. The task info
// and add-timing popovers come with the popovers; until then their keys are refused.
//
// It offers the delegate and the controller MenuBarTableServices. Main thread only; the
// application delegate must outlive the view, the other collaborators are held weakly.
#pragma once

#include "controls/table/RowTableView.h"
#include "menubar/table/drawing/HVMenuBarRowHighlightView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/table/keys/MenuBarContextMenuRules.h"
#include "menubar/table/keys/MenuBarTableKeyMap.h"
#include "menubar/table/keys/TypingAfterRefusedAdd.h"
#include "menubar/table/MenuBarTableServices.h"
#include "app/interfaces/TaskInfoPopoverInterface.h"

#include <QLineEdit>
#include <QPointer>

class AppDelegate;
class HVCDTask;
class MenuBarTableCommands;
class QMenu;

class HVMenuBarTableView : public RowTableView, public MenuBarTableServices
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 36;

    explicit HVMenuBarTableView(AppDelegate& app, QWidget* parent = nullptr);
    ~HVMenuBarTableView() override;

    // ---- Outlets ------------------------------------------------------------------------------
    void setRows(HVMenuBarTableViewDelegate* rows);
    HVMenuBarTableViewDelegate* rows() const { return m_rows; }
    void setSearchField(QLineEdit* field) { m_searchField = field; }
    QLineEdit* searchField() const { return m_searchField; }
    void setCommands(MenuBarTableCommands* commands) { m_commands = commands; }
    HVMenuBarRowHighlightView* rowHighlightView() const { return m_highlight.data(); }

    // ---- Rows ---------------------------------------------------------------------------------
    int numberOfTaskRows() const;
    bool isTaskRow(int row) const { return row >= 0 && row < numberOfTaskRows(); }
    HVCDTask* taskAtRow(int row) const;
    // The task of the selected row when it is a task row.
    HVCDTask* selectedTask() const;

    // ---- MenuBarTableServices -----------------------------------------------------------------
    bool keepRowSelection() const override { return m_keepRowSelection; }
    void setKeepRowSelection(bool keep) override { m_keepRowSelection = keep; }
    bool justAddedTaskManually() const override { return m_justAddedTaskManually; }
    void setJustAddedTaskManually(bool added) override { m_justAddedTaskManually = added; }
    TaskPopoverInterface* taskGetInfoPopover() const override { return m_infoPopover.get(); }
    void showTaskGetInfoForTask(HVCDTask* task, int andRow) override;
    void makeTableViewFirstResponder() override;

    // ---- Reloads and selection ---------------------------------------------------------------------
    void reloadData() override;
    void selectRowIndexes(const QList<int>& rows, bool byExtendingSelection) override;
    // Lays the highlight over `row` at `tier` (0: the row's task's tier).
    void addRowHighlightForRow(int row, int withTier);
    void removeRowHighlight(bool animated);

    // ---- Commands of the keys ------------------------------------------------------------------
    void toggleTimerOfSelectedTask();
    void scrollPageUp();
    void scrollPageDown();
    void scrollToBegining();
    void scrollToEnd();
    // Types `text` at the end of the search field's text (the search follows), and leaves the
    // keyboard focus in the field.
    void typeIntoSearchField(const QString& text);
    // Edits the name of the row's task in place; the refusal sound for a row without a
    // task or a panel without commands.
    void makeTaskAtRowEditing(int row);
    // Carries out one key action; false when the inherited handling should take the key.
    bool performKeyAction(MenuBarTableKeyAction action, bool autoRepeat, const QString& text);

    // ---- Clicks and the context menu ---------------------------------------------------------------
    // A click at `contentPoint`: true when the period strip took it (the duration stepped).
    bool handlePeriodStripClick(QPoint contentPoint);
    // The context menu for a click at `contentPoint`; nullptr when the row is not a task row.
    // The menu belongs to the table.
    // A task with subtasks gets the submenu "Duplicate Subtasks": the command "New Task with
    // Copies of Subtasks" and three check boxes for its options ("Copy Colors", "Copy
    // Descriptions", "Include Parent Task"), which show and change the commands' options and
    // keep the menu open when clicked.
    QMenu* menuForPoint(QPoint contentPoint);
    // Closes the context menu when it shows.
    void closeContextMenu();

protected:
    void keyDown(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A double click on a task row's name edits it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refuse() const;
    void closePanel();
    void addDuplicateSubmenu(const MenuBarContextMenuState::Item& rule, int row);
    int tierOfRow(int row) const;

    // The task info popover: made by the view factory on first use (none without it).
    TaskInfoPopoverInterface* ensureInfoPopover();
    // Ctrl+Return and Ctrl+I: closes a shown info popover, else opens it for the selection.
    void toggleInfoPopover(HVCDTask* task, int row);

    AppDelegate& m_app;
    std::unique_ptr<TaskInfoPopoverInterface> m_infoPopover;
    QPointer<HVMenuBarTableViewDelegate> m_rows;
    QPointer<QLineEdit> m_searchField;
    MenuBarTableCommands* m_commands = nullptr;
    QPointer<HVMenuBarRowHighlightView> m_highlight;
    QMenu* m_contextMenu = nullptr;
    bool m_keepRowSelection = false;
    bool m_justAddedTaskManually = false;
    TypingAfterRefusedAdd m_typingAfterRefusedAdd;
};
