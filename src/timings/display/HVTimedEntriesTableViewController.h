// The timings data display: the table of the considered tasks' timings (or daily sets) in
// the range, in the display column of the main window, with its controls in the window's
// title bar (the compact-mode toggle, the show-notes box) and its bottom bar (the
// add-timing button, disabled until adding exists).
//
// Refreshing: every change of the rows schedules one reload 0.1 s later (a burst reloads
// once). While a duration field of the table has the focus, the reload waits 3 s at a time.
// After a reload, "HideLogo" when there are rows (and, at most three times per machine and
// once per opening, the edit hint under the last row when there is room below it),
// "ShowLogo" when there are none; nothing while the controller shows nothing (an entity
// switch under way, no tasks shown).
//
// Focus: the table posts "FirstResponderChanged" {"Sender": 3} (object: the table) when it
// takes the focus and takes it on "MakeDataDisplayFirstResponder".
//
// Its widgets are children of the host's widgets and are held by guarded pointers (the
// column may delete them first); releaseHostingView and the destructor delete those still
// alive. Delays run on Scheduler::shared() and are cancelled when it goes. Main thread.
#pragma once

#include "timings/table/HVTimedEntriesTableView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "app/DataDisplayInterface.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVAddTaskView.h"

#include <QCheckBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <memory>

class HVManagedObjectContext;
class HVTimedEntriesArrayController;

class HVTimedEntriesTableViewController : public QObject, public DataDisplayInterface
{
    Q_OBJECT

public:
    HVTimedEntriesTableViewController(HVManagedObjectContext* context, const DataDisplayHost& host,
                                      HVTimedEntriesTableViewDelegate::PopoverFactory popoverFactory,
                                      QObject* parent = nullptr);
    ~HVTimedEntriesTableViewController() override;

    // ---- DataDisplayInterface -------------------------------------------------------------
    QWidget* view() const override { return m_topView; }
    QWidget* addTimingButton() const override;
    void releaseHostingView() override;

    HVTimedEntriesTableView* tableView() const { return m_table; }
    HVTimedEntriesArrayController* arrayController() const { return m_controller.get(); }
    HVTimedEntriesTableViewDelegate* tableDelegate() const { return m_delegate.get(); }
    QPushButton* compactButton() const { return m_compactButton; }
    QCheckBox* showNotesCheckBox() const { return m_showNotes; }
    // The edit hint while it shows, else nullptr.
    HVAddTaskView* editHint() const;

    // Schedules the reload (see above).
    void updateTableView();
    void reallyUpdateTableView();

    static constexpr double kReloadDelay = 0.1;
    static constexpr double kEditingPostponement = 3.0;
    static constexpr int kEditHintTimes = 3;

private:
    bool userIsEditingARow() const;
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
    std::unique_ptr<HVTimedEntriesArrayController> m_controller;
    std::unique_ptr<HVTimedEntriesTableViewDelegate> m_delegate;
    bool m_hintShownHere = false;
};
