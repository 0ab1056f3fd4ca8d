// The timings data display: the table of the considered tasks' timings (or daily sets) in
// the range, in the display column of the main window, with its controls in the window's
// title bar (the compact-mode toggle, the show-notes box) and its bottom bar (the
// add-timing button and the totals line).
//
// Adding (the button, the main menu's "HVAddTimingDataDisplay"): in compact mode the mode is
// switched off and the add runs again 0.4 s later; else TimingsAddChoice picks task and
// moment, one "Add Timing" step makes a finished timing of zero duration, saved, and its row
// is selected 0.1 s later. The button is enabled while a considered task is a leaf (none
// given: disabled). A range that excludes today with no rows goes to all time first.
// Searching: the notes search field in the title bar (HVTimingsSearchField) filters the rows
// through HVTimingsSearchFieldController; letters typed in the table and Ctrl+F go to it.
// Editing in the row: Return on the marked day, start or end (or a double click on it) opens
// an HVTimedEntriesDatePicker over the text; the row shows its corrections at once, the
// commit is one "Modify Timing" step; a day edit that leaves the range widens it to all
// time and selects the row 0.4 s later. The marked duration opens an
// HVTimedEntriesDurationEditor the same way; it goes a pass after the focus left it (its
// field wrote the duration as it gave up the focus). One editor at a time, made for the edit
// and deleted after it. endInPlaceEditing commits an open edit and a note being edited at once.
// Assigning: the context menu's two assign menus move the selected rows (TimingsAssignment);
// an assignment that changes nothing plays the refusal sound.
//
// Refreshing: every change of the rows schedules one reload 0.1 s later (a burst reloads
// once). While an in-row editor or a note of the table has the focus, the reload waits 3 s
// at a time.
// After a reload, "HideLogo" when there are rows (and, at most three times per machine and
// once per opening, the edit hint under the last row when there is room below it),
// "ShowLogo" when there are none; nothing while the controller shows nothing (an entity
// switch under way, no tasks shown).
//
// Focus: the table posts "FirstResponderChanged" {"Sender": 3} (object: the table) when it
// takes the focus and takes it on "MakeDataDisplayFirstResponder".
//
// Rows: its own array controller, or one kept by the caller across displays (the main
// window's), which it resumes when made (the notes search and selection start empty, as
// in a new table) and suspends when it goes, so that the table comes back from a chart
// with its rows and without fetching them again.
//
// Its widgets are children of the host's widgets and are held by guarded pointers (the
// column may delete them first); releaseHostingView and the destructor delete those still
// alive. Delays run on Scheduler::shared() and are cancelled when it goes. Main thread.
#pragma once

#include "app/interfaces/ExportControllerInterface.h"

#include "timings/data/HVTimedEntriesArrayController.h"

#include "timings/display/HVTimingsSearchField.h"
#include "timings/row/HVTimedEntriesDatePicker.h"
#include "timings/row/HVTimedEntriesDurationEditor.h"
#include "timings/table/HVTimedEntriesTableView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "app/interfaces/DataDisplayInterface.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVAddTaskView.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class HVCDTask;
class HVMainMenuController;
class HVManagedObjectContext;
class HVTimedEntriesAssignMenus;
class HVTimedEntriesTableCellView;
class HVTimingsSearchFieldController;
class ManagedObject;
class QMenu;
class ThemedProgressIndicator;

class HVTimedEntriesTableViewController : public QObject, public DataDisplayInterface
{
    Q_OBJECT

public:
    HVTimedEntriesTableViewController(HVManagedObjectContext* context, const DataDisplayHost& host,
                                      HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory,
                                      QObject* parent = nullptr);
    // On rows kept by the caller (see above); `keptRows` may go first.
    HVTimedEntriesTableViewController(HVTimedEntriesArrayController* keptRows, const DataDisplayHost& host,
                                      HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory,
                                      QObject* parent = nullptr);
    ~HVTimedEntriesTableViewController() override;

    // ---- DataDisplayInterface -------------------------------------------------------------
    QWidget* view() const override { return m_topView; }
    QWidget* addTimingButton() const override;
    void releaseHostingView() override;
    void endInPlaceEditing() override;
    ExportControllerInterface* exportActionTarget() const override { return m_exportController.get(); }
    // The export controller the composition root made for this display (kept by it).
    void setExportController(std::unique_ptr<ExportControllerInterface> controller)
    {
        m_exportController = std::move(controller);
    }

    using ConsideredTasks = std::function<QList<HVCDTask*>()>;
    // The considered tasks adding chooses among (none: adding is disabled).
    void setConsideredTasks(ConsideredTasks source);

    // The main menu the notes show Copy Special and hide Undo and Redo in.
    void setMainMenuSource(std::function<HVMainMenuController*()> source);

    // Adds a timing (see above).
    void addTiming();
    // Moves the selected rows to the task of `uuid`.
    void assignTask(const QString& uuid);
    // Writes the totals line.
    void reloadBottomInfo();
    // The bottom bar's spinner follows the rows' worker.
    void showWorkerFetch();
    // Selects the row of `object` alone and scrolls to it; nothing when it has no row.
    void selectRowWithObject(ManagedObject* object);
    // The context menu for a click at `viewportPoint` (selects the row under it unless selected).
    QMenu* contextMenuAt(QPoint viewportPoint);
    // Opens the in-row editor of a row's marked control (1 day, 2 start, 3 end, 4 duration);
    // refused with the sound for anything else (a set, a running end, no start, a rounded
    // duration).
    void editRow(int row, int highlight);
    HVTimedEntriesDatePicker* inRowEditor() const { return m_editor; }
    HVTimedEntriesDurationEditor* durationEditor() const { return m_durationEditor; }
    HVTimedEntriesAssignMenus* assignMenus() const { return m_assignMenus.get(); }
    QLabel* bottomInfo() const { return m_bottomInfo; }
    HVTimingsSearchField* searchField() const { return m_searchField; }
    HVTimingsSearchFieldController* searchController() const { return m_searchController.get(); }

    HVTimedEntriesTableView* tableView() const { return m_table; }
    HVTimedEntriesArrayController* arrayController() const { return m_controller; }
    HVTimedEntriesTableViewDelegate* tableDelegate() const { return m_delegate.get(); }
    QPushButton* compactButton() const { return m_compactButton; }
    QCheckBox* showNotesCheckBox() const { return m_showNotes; }
    // The edit hint while it shows, else nullptr.
    HVAddTaskView* editHint() const;

    // Schedules the reload (see above).
    void updateTableView();
    void reallyUpdateTableView();
    // Reads the rows into the table and notes their arrangement.
    void reloadTable();

    static constexpr double kReloadDelay = 0.1;
    static constexpr double kEditingPostponement = 3.0;
    static constexpr int kEditHintTimes = 3;
    static constexpr double kAddRetryDelay = 0.4;
    static constexpr double kSelectNewDelay = 0.1;

private:
    void build(const DataDisplayHost& host, HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory);
    bool userIsEditingARow() const;
    void updateAddButton();
    void switchRangeToAllTime();
    void editEnded(TimeSpanCommit::Result result);
    void showEditedValues();
    void editDuration(HVTimedEntriesTableCellView* cell, HVCDTiming* timing);
    void showEditedDuration();
    void focusChanged(QWidget* old, QWidget* now);
    void closeDurationEditor();
    bool selectionHasRunningRow() const;
    void showEditTimingHint();
    void removeEditHint();
    void placeBars();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_container;
    QPointer<QWidget> m_titleBarContainer;
    QPointer<QWidget> m_bottomBarContainer;
    QPointer<QWidget> m_topView;
    QPointer<HVTimedEntriesTableView> m_table;
    QPointer<HVScroller> m_scroller;
    QPointer<QWidget> m_titleBar;
    QPointer<QWidget> m_bottomBar;
    QPointer<QPushButton> m_compactButton;
    QPointer<QCheckBox> m_showNotes;
    QPointer<QPushButton> m_addButton;
    QPointer<HVAddTaskView> m_hint;
    QPointer<QLabel> m_bottomInfo;
    // Turns while a worker reads the rows (a long history's all time).
    QPointer<ThemedProgressIndicator> m_spinner;
    QPointer<HVTimingsSearchField> m_searchField;
    std::unique_ptr<HVTimingsSearchFieldController> m_searchController;
    std::unique_ptr<QMenu> m_contextMenu;
    std::unique_ptr<HVTimedEntriesAssignMenus> m_assignMenus;
    ConsideredTasks m_consideredTasks;
    QPointer<HVTimedEntriesDatePicker> m_editor;
    QPointer<QWidget> m_editedCell;
    QPointer<HVTimedEntriesDurationEditor> m_durationEditor;
    // The timing last edited in a row.
    WeakObjectHandle<HVCDTiming> m_recentlyEdited;
    // The task tree had the focus last ("FirstResponderChanged" from the tree).
    bool m_treeHasFocus = false;
    // Its own rows, or none when kept by the caller; m_controller is the one used.
    std::unique_ptr<HVTimedEntriesArrayController> m_ownController;
    QPointer<HVTimedEntriesArrayController> m_controller;
    std::unique_ptr<HVTimedEntriesTableViewDelegate> m_delegate;
    bool m_hintShownHere = false;
    // The rows' arrangement the table last read (the controller's arrangement()).
    std::optional<quint64> m_readArrangement;
    std::unique_ptr<ExportControllerInterface> m_exportController;
};
