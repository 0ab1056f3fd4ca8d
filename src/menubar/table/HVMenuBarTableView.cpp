/*
 * Turns keys, clicks and reloads on the panel's task table into calls on its collaborators. A key
 * press is mapped to an action and carried out by `performKeyAction`; what that leaves unhandled
 * goes to `RowTableView`. Actions, clicks and the context menu look tasks up through the rows
 * delegate and pass edits to `m_commands`. Either collaborator can be absent, so both are checked
 * at use. Selection changes go through the `selectRowIndexes` override, which keeps the highlight
 * in step, and `m_typingAfterRefusedAdd` carries state from one input event to the next.
 */
#include "menubar/table/HVMenuBarTableView.h"

#include "menubar/table/drawing/HVMenuBarRowHighlightView.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/table/cells/HVTimerToggleButton.h"
#include "menubar/table/cells/HVDisclosureButton.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/table/keys/MenuBarTableCommands.h"
#include "menubar/table/PanelTableNames.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppTimer.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/ShellServices.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

using namespace MenuBarPanelGeometry;

HVMenuBarTableView::HVMenuBarTableView(AppDelegate& app, QWidget* parent)
    : RowTableView(parent), m_app(app), m_highlight(new HVMenuBarRowHighlightView(this))
{
    setObjectName(QStringLiteral("HVMenuBarTableView"));
    setAccessibleName(tr("Tasks"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden until `addRowHighlightForRow` shows it, so a new table with no selection draws no
    // highlight.
    m_highlight->hide();
    // Losing the focus counts as other input, so a typing burst after a refused add does not carry
    // over to the next time the table has the focus.
    connect(this, &RowTableView::focusLost, this, [this] { m_typingAfterRefusedAdd.otherInput(); });
}

HVMenuBarTableView::~HVMenuBarTableView()
{
    // Cleared while this class's members still exist; they are destroyed before the `RowTableView`
    // part, which could otherwise still hold a delegate that works with them.
    setDelegate(nullptr);
    // Off the table the highlight has no parent; on it, it goes with the table's content.
    if (m_highlight && !m_highlight->parent())
        delete m_highlight.data();
}

// Links both ways: the view keeps the delegate weakly and tells it which table it serves. Passing
// null only clears the view's side. With no delegate the table counts zero task rows, so no row
// passes `isTaskRow`.
void HVMenuBarTableView::setRows(HVMenuBarTableViewDelegate* rows)
{
    m_rows = rows;
    if (rows)
        rows->setTableView(this);
}

// ---- Rows ------------------------------------------------------------------------------------------

int HVMenuBarTableView::numberOfTaskRows() const
{
    return m_rows ? m_rows->numberOfTaskRows() : 0;
}

HVCDTask* HVMenuBarTableView::taskAtRow(int row) const
{
    // The range check comes first, so the delegate is not asked for the footer row or for -1, the
    // row number when nothing is selected. Both give null, which callers treat as "no task".
    return m_rows && isTaskRow(row) ? m_rows->taskAtRow(row) : nullptr;
}

HVCDTask* HVMenuBarTableView::selectedTask() const
{
    return taskAtRow(selectedRow());
}

int HVMenuBarTableView::tierOfRow(int row) const
{
    return HVMenuBarTableRowModel::tierOfTask(taskAtRow(row));
}

void HVMenuBarTableView::refuse() const
{
    Feedback::shared().playRefusalSound();
}

// ---- Services ----------------------------------------------------------------------------------------

TaskInfoPopoverInterface* HVMenuBarTableView::ensureInfoPopover()
{
    // A missing factory is not remembered: as long as no popover exists, each call looks for the
    // factory again. Once made, the popover is owned here and used for every later task.
    if (!m_infoPopover && m_app.viewFactories().taskInfoPopover)
        m_infoPopover = m_app.viewFactories().taskInfoPopover(m_app);
    return m_infoPopover.get();
}

void HVMenuBarTableView::showTaskGetInfoForTask(HVCDTask* task, int row)
{
    TaskInfoPopoverInterface* popover = task ? ensureInfoPopover() : nullptr;
    if (!popover) {
        // The missing-view refusal is for a real task only; a null task just gives the focus back
        // to the table.
        if (task)
            MissingViews::refuse(QStringLiteral("Get Info"), MissingViews::TaskInfoPopover);
        makeTableViewFirstResponder();
        return;
    }
    popover->setTask(task);
    // The row's rectangle is built in content coordinates and then moved by the scroll offset,
    // because the popover is placed relative to the viewport. Row 5 starts at 5 * 36 = 180; with
    // the content scrolled down by 100 it is shown at 80.
    const QRect rect(0, row * kRowHeight, width(), kRowHeight);
    popover->showRelativeToRect(rect.translated(-visibleRect().topLeft()), viewport());
    makeTableViewFirstResponder();
}

void HVMenuBarTableView::toggleInfoPopover(HVCDTask* task, int row)
{
    // A shown popover is closed whatever task is passed, so the key pressed on another row closes
    // it first and a second press opens it there.
    if (m_infoPopover && m_infoPopover->isShown()) {
        m_infoPopover->close();
        return;
    }
    // The add-timing popover is closed before this one opens, so the two do not show together.
    if (TaskPopoverInterface* addTiming = m_app.addTimingPopover(); addTiming && addTiming->isShown())
        addTiming->close();
    if (task)
        showTaskGetInfoForTask(task, row);
}

void HVMenuBarTableView::makeTableViewFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
}

// ---- Reloads and selection -----------------------------------------------------------------------------

void HVMenuBarTableView::reloadData()
{
    // Read before the base class reloads, since the selection is what has to be found again
    // afterwards.
    const int selected = selectedRow();
    // An ordinary reload ends with no selection. If the base class kept one, it is cleared through
    // the override, which takes the highlight away too; if not, just the highlight is left to
    // remove.
    if (!m_keepRowSelection) {
        RowTableView::reloadData();
        if (selectedRow() < 0)
            removeRowHighlight(false);
        else
            selectRowIndexes({}, false);
        return;
    }
    if (selected < 0) {
        RowTableView::reloadData();
        return;
    }
    // The task the row shows now: its cell still holds it while the list has changed below it.
    HVCDTask* kept = nullptr;
    if (auto* cell = dynamic_cast<HVMenuBarTableCellView*>(viewAtRow(selected, false)))
        kept = cell->objectValue();
    else
        kept = taskAtRow(selected);
    RowTableView::reloadData();
    // Tasks are compared by pointer. If the task was on row 2 and another was inserted above it,
    // row 2 now shows a different task and the search below finds the kept one on row 3. If it is
    // no longer listed, the highlight goes without animation.
    if (kept && taskAtRow(selected) == kept) {
        selectRowIndexes({selected}, false);
    } else if (kept) {
        int found = -1;
        for (int row = 0; row < numberOfTaskRows(); ++row)
            if (taskAtRow(row) == kept) {
                found = row;
                break;
            }
        if (found >= 0)
            selectRowIndexes({found}, false);
        else
            removeRowHighlight(false);
    }
    // The request holds for one restored selection; whoever wants the next reload to keep the row
    // must set the flag again.
    m_keepRowSelection = false;
}

void HVMenuBarTableView::selectRowIndexes(const QList<int>& rows, bool byExtendingSelection)
{
    // Only the first row decides the highlight, even if several are passed. An empty list or the
    // footer row takes it away with animation. Tier 0 asks for the tier of the row's own task.
    if (!rows.isEmpty() && isTaskRow(rows.first()))
        addRowHighlightForRow(rows.first(), 0);
    else
        removeRowHighlight(true);
    RowTableView::selectRowIndexes(rows, byExtendingSelection);
}

void HVMenuBarTableView::addRowHighlightForRow(int row, int withTier)
{
    if (!m_highlight || !isTaskRow(row))
        return;
    m_highlight->show();
    // A tier above 0 overrides the task's own. The task is looked up now, so the rows delegate
    // must already hold the current list when the highlight is placed.
    m_highlight->placeOverRow(*this, row, withTier > 0 ? withTier : tierOfRow(row));
}

void HVMenuBarTableView::removeRowHighlight(bool animated)
{
    if (m_highlight && m_highlight->isOnTable())
        m_highlight->removeFromTable(animated);
}

// ---- Commands -----------------------------------------------------------------------------------------

void HVMenuBarTableView::toggleTimerOfSelectedTask()
{
    HVCDTask* task = selectedTask();
    // A task with children is refused just as an empty selection is; only a task without children
    // has its timer toggled from here.
    if (!task || task->hasChildren()) {
        refuse();
        return;
    }
    AppTimer::toggleTask(m_app, task, 0, HVTimerControllerOSX::AddNoteOverride::AsUsual, true, true);
}

void HVMenuBarTableView::scrollPageUp()
{
    scrollToPoint(QPoint(0, int(pageUpY(visibleRect()))));
}

void HVMenuBarTableView::scrollPageDown()
{
    scrollToPoint(QPoint(0, int(pageDownY(visibleRect()))));
}

void HVMenuBarTableView::scrollToBegining()
{
    scrollToPoint(QPoint(0, 0));
}

void HVMenuBarTableView::scrollToEnd()
{
    scrollToPoint(QPoint(0, contentHeight()));
}

void HVMenuBarTableView::typeIntoSearchField(const QString& text)
{
    if (!m_searchField)
        return;
    m_searchField->setFocus(Qt::OtherFocusReason);
    m_searchField->deselect();
    // The text is appended at the end wherever the cursor stood: "re" and a typed "p" give "rep".
    // `setText` emits `textChanged` but not `textEdited`, so code that follows this typing has to
    // listen to the former.
    m_searchField->setText(m_searchField->text() + text);
    m_searchField->end(false);
}

void HVMenuBarTableView::closePanel()
{
    PanelControllerInterface* panel = m_app.panelController();
    if (!panel)
        return;
    // Escape closes a detached panel too, as its close button does.
    if (panel->isPanelVisible() && !panel->attachedToMenuBar())
        panel->closeClicked();
    else
        panel->closeMainPanel(true, true, false);
}

// The result tells `keyDown` whether the key is used up. A refused action mostly still returns
// true, so that the inherited handling does not act on the key after the sound. Task and row are
// read once at the start, so each case works on the selection as it was when the key arrived.
bool HVMenuBarTableView::performKeyAction(MenuBarTableKeyAction action, bool autoRepeat, const QString& text)
{
    using A = MenuBarTableKeyAction;
    HVCDTask* task = selectedTask();
    const int row = selectedRow();
    // Gives the commands to `call` if there are any, else plays the refusal sound, so the cases
    // using it need no check of their own.
    auto withCommands = [this](auto call) {
        if (m_commands)
            call(*m_commands);
        else
            refuse();
    };
    switch (action) {
    case A::AddTask:
        withCommands([](MenuBarTableCommands& c) { c.addTask(); });
        return true;
    case A::PreferencesMenuBar:
        m_app.launchPreferencePanelWithFirstID(PreferencePane::MenuBar);
        return true;
    case A::PreferencesSync:
        m_app.launchPreferencePanelWithFirstID(PreferencePane::Sync);
        return true;
    case A::PreferencesBackup:
        m_app.launchPreferencePanelWithFirstID(PreferencePane::Backup);
        return true;
    case A::PreferencesImport:
        m_app.launchPreferencePanelWithFirstID(PreferencePane::Import);
        return true;
    case A::Undo:
    case A::Redo: {
        HVUndoManager* undo = m_app.undoManager();
        const bool redo = action == A::Redo;
        // The manager is asked first whether there is a step to take; an empty history or no
        // manager gives the sound.
        if (!undo || !(redo ? undo->canRedo() : undo->canUndo()))
            refuse();
        else if (redo)
            undo->redo();
        else
            undo->undo();
        return true;
    }
    case A::ShowInMainWindow:
        if (!task)
            refuse();
        else
            withCommands([row](MenuBarTableCommands& c) { c.showTaskOfRowInMainWindow(row); });
        return true;
    case A::FocusSearchField:
        if (m_searchField)
            m_searchField->setFocus(Qt::ShortcutFocusReason);
        return true;
    case A::OpenMainWindow:
        m_app.openMainWindow();
        return true;
    case A::NewTaskOrSubtask: {
        // Starts out true when there are commands, so a plain `addTask` counts as added. Only
        // missing commands or a refused subtask make it false and start the watch on the typing
        // that follows. A selected task with a running timing gets no subtask; `addTask` is called
        // instead.
        bool added = m_commands != nullptr;
        if (!m_commands)
            refuse();
        else if (!task || !task->getRunningTimings().isEmpty())
            m_commands->addTask();
        else
            added = m_commands->addChildTaskToTaskAtRow(row);
        if (!added)
            m_typingAfterRefusedAdd.addRefused(Clock::shared().now());
        return true;
    }
    case A::AddTiming:
        // The selected row's add-timing popover (a parent task closes it).
        if (task && m_rows)
            m_rows->showAddTimingPopoverForRow(row);
        // Without a selected task the key is left to the inherited handling.
        return task != nullptr;
    case A::ClosePanel:
        // Unlike Escape, this does nothing to a panel that is already hidden, apart from giving
        // the table the focus.
        if (PanelControllerInterface* panel = m_app.panelController(); panel && panel->isPanelVisible()) {
            if (panel->attachedToMenuBar())
                panel->closeMainPanel(true, true, false);
            else
                panel->closeClicked();
        }
        makeTableViewFirstResponder();
        return true;
    case A::DeleteTask:
        if (!task)
            return false;
        withCommands([](MenuBarTableCommands& c) { c.deleteTaskAndDescendants(); });
        return true;
    case A::TypeIntoSearch:
        // The time of each typed key decides its fate: it goes on to the search field, is dropped
        // with the sound, or is dropped silently.
        switch (m_typingAfterRefusedAdd.typed(Clock::shared().now())) {
        case TypingAfterRefusedAdd::Verdict::Search:
            typeIntoSearchField(text);
            break;
        case TypingAfterRefusedAdd::Verdict::DropWithSound:
            refuse();
            break;
        case TypingAfterRefusedAdd::Verdict::Drop:
            break;
        }
        return true;
    case A::Up:
        // Only a fresh press deselects. Holding Up therefore stops at the first row instead of
        // running off the list; those repeats go to the inherited handling.
        if (row == 0 && !autoRepeat) {
            selectRowIndexes({}, false);
            return true;
        }
        return false;
    case A::Down:
        // The test for `row >= 0` matters with an empty list: the last row is then 0 - 1 = -1,
        // which equals the row number of no selection. With 4 tasks, a fresh press on row 3
        // deselects.
        if (row >= 0 && row == numberOfTaskRows() - 1 && !autoRepeat) {
            selectRowIndexes({}, false);
            return true;
        }
        return false;
    case A::ToggleDisclosure:
        if (m_rows)
            m_rows->toggleChildrenDisclosureOfRow(row);
        return true;
    case A::ScrollToBeginning:
        scrollToBegining();
        return true;
    case A::ScrollToEnd:
        scrollToEnd();
        return true;
    case A::PageUp:
        scrollPageUp();
        return true;
    case A::PageDown:
        scrollPageDown();
        return true;
    case A::Escape:
        closePanel();
        return true;
    case A::Space: {
        // Space clicks the cell's own button, so the key takes the same path as the mouse. A
        // visible disclosure button wins over the timer button, which is how a task with subtasks
        // opens or closes instead of starting a timer.
        auto* cell = task ? dynamic_cast<HVMenuBarTableCellView*>(viewAtRow(row, true)) : nullptr;
        if (!cell) {
            refuse();
        } else if (cell->childrenDisclosure() && cell->childrenDisclosure()->isVisible()) {
            cell->childrenDisclosure()->click();
        } else if (cell->timerRadioButton()) {
            cell->timerRadioButton()->click();
        }
        return true;
    }
    case A::EditName:
        makeTaskAtRowEditing(row);
        return true;
    case A::BackspaceToSearch:
        // The character is deleted in the field without moving the focus there, so the table goes
        // on receiving keys.
        if (m_searchField)
            m_searchField->backspace();
        return true;
    case A::GetInfo:
    case A::InfoPopover: {
        // Read before the toggle, which closes a shown popover. Asked afterwards it would be
        // false, and with no task selected the key that closed the popover would count as
        // unhandled.
        const bool shown = m_infoPopover && m_infoPopover->isShown();
        toggleInfoPopover(task, row);
        return shown || task != nullptr;
    }
    case A::Tab:
    case A::Inherited:
        return false;
    }
    return false;
}

void HVMenuBarTableView::makeTaskAtRowEditing(int row)
{
    // The checks run from left to right and stop at the first that fails, so the commands see only
    // valid task rows and one refusal gives one sound, including when the commands themselves
    // decline.
    if (!isTaskRow(row) || !m_commands || !m_commands->editNameOfTaskAtRow(row))
        refuse();
}

void HVMenuBarTableView::keyDown(QKeyEvent* event)
{
    // Typed while a new task's name editor is on its way: the name's, kept for the editor.
    if (m_commands && m_commands->takeKeyForComingName(event->key(), event->modifiers(), event->text())) {
        event->accept();
        return;
    }
    const MenuBarTableKeyAction action = MenuBarTableKeyMap::actionFor(event->key(), event->modifiers(), event->text());
    // Only typed text continues the burst after a refused add.
    if (action != MenuBarTableKeyAction::TypeIntoSearch && action != MenuBarTableKeyAction::NewTaskOrSubtask)
        m_typingAfterRefusedAdd.otherInput();
    // Typing while the info popover shows goes into its notes.
    if (action == MenuBarTableKeyAction::TypeIntoSearch && m_infoPopover && m_infoPopover->isShown()) {
        // The event is handed on as well as the focus, because moving the focus alone would lose
        // the character that caused it.
        m_infoPopover->makeNotesFirstResponder();
        m_infoPopover->notesKeyDownEvent(event);
        event->accept();
        return;
    }
    const bool handled = performKeyAction(action, event->isAutoRepeat(), event->text());
    if (!handled) {
        RowTableView::keyDown(event);
        if (action == MenuBarTableKeyAction::Escape || action == MenuBarTableKeyAction::Tab)
            return;
    } else {
        event->accept();
    }
    // Every key but Tab and typed text leaves the table with the focus.
    if (action != MenuBarTableKeyAction::Tab && action != MenuBarTableKeyAction::TypeIntoSearch
        && action != MenuBarTableKeyAction::FocusSearchField)
        makeTableViewFirstResponder();
}

// ---- Clicks ------------------------------------------------------------------------------------------

bool HVMenuBarTableView::handlePeriodStripClick(QPoint contentPoint)
{
    // Zones are measured against the viewport's width, the same width `mouseDoubleClickEvent`
    // uses, so both divide a row alike.
    const double width = viewport()->width();
    if (clickZone(contentPoint.x(), width) != ClickZone::PeriodStrip)
        return false;
    // A strip click below the task rows is still taken, so it changes neither the duration nor the
    // selection.
    if (!isTaskRow(rowAtPoint(contentPoint)))
        return true;
    const qint64 stored = qint64(HVUserDefaults2::menuBarCustomDuration());
    // Values 0 to 2 step up by one; everything else starts over at 0. So 2 becomes 3, 3 becomes 0,
    // and a stored value out of range, such as -1 or 7, also becomes 0.
    const qint64 next = stored >= 0 && stored < 3 ? stored + 1 : 0;
    HVUserDefaults2::setMenuBarCustomDuration(HVPeriod(next));
    // Posted after the new value is stored, so an observer that reads the setting gets the new
    // duration.
    NotificationCenter::defaultCenter().post(PanelTableNames::kMenuBarCustomDurationChanged, this);
    return true;
}

void HVMenuBarTableView::mousePressEvent(QMouseEvent* event)
{
    m_typingAfterRefusedAdd.otherInput();
    // A click the strip takes does not reach the base class, so stepping the duration leaves the
    // selected row as it is.
    if (event->button() == Qt::LeftButton && handlePeriodStripClick(mapToContent(event->position().toPoint()))) {
        event->accept();
        return;
    }
    RowTableView::mousePressEvent(event);
}

void HVMenuBarTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint content = mapToContent(event->position().toPoint());
    const int row = rowAtPoint(content);
    if (event->button() != Qt::LeftButton || !isTaskRow(row)
        || clickZone(content.x(), viewport()->width()) != ClickZone::Name) {
        RowTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // A double click on the description under a raised name asks for the task info, which
    // has no view yet: refused, as its key is.
    auto* cell = dynamic_cast<HVMenuBarTableCellView*>(viewAtRow(row, false));
    QLabel* name = cell ? cell->taskNameTextField() : nullptr;
    // The label's geometry is in the cell's coordinates, so the click is mapped from the viewport
    // into the cell before the two are compared. `mapFrom` requires the viewport to be an ancestor
    // of the cell. Without a cell or a label the test is skipped and the name is edited.
    if (name && doubleClickOpensInfo(kRowHeight, QRectF(name->geometry()),
                                     QPointF(cell->mapFrom(viewport(), event->position().toPoint())))) {
        refuse();
        return;
    }
    makeTaskAtRowEditing(row);
}

QMenu* HVMenuBarTableView::menuForPoint(QPoint contentPoint)
{
    const int row = rowAtPoint(contentPoint);
    HVCDTask* task = taskAtRow(row);
    if (!task)
        return nullptr;
    // The clicked row becomes the selection before the menu is built, so the highlight shows which
    // task the commands will act on.
    selectRowIndexes({row}, false);
    const MenuBarContextMenuState state =
        MenuBarContextMenuRules::stateFor(MenuBarContextMenuRules::factsOf(task, m_app.codds()));

    // Each call builds a new menu and destroys the last one, so a pointer returned earlier must
    // not be used after the next call. Deleting null on the first call does nothing.
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    auto itemIn = [this, row](QMenu* menu, const QString& title, const MenuBarContextMenuState::Item& rule,
                              std::optional<MenuBarContextCommand> command) {
        QAction* action = menu->addAction(title);
        action->setVisible(rule.visible);
        // The rule alone is not enough: an item without a command, or a table without commands,
        // stays disabled.
        action->setEnabled(rule.enabled && command.has_value() && m_commands != nullptr);
        if (command == MenuBarContextCommand::AddTiming && !m_app.addTimingPopover())
            action->setEnabled(MissingViews::logOnce(title, MissingViews::AddTimingPopover));
        if (command)
            connect(action, &QAction::triggered, this, [this, row, c = *command] {
                // Checked again when the item is chosen, since the commands can be taken away
                // while the menu is open. The row is the one captured when the menu was built.
                if (m_commands)
                    m_commands->performContextCommand(c, row);
            });
        return action;
    };
    auto item = [this, &itemIn](const QString& title, const MenuBarContextMenuState::Item& rule,
                                std::optional<MenuBarContextCommand> command) {
        return itemIn(m_contextMenu, title, rule, command);
    };
    // A task with subtasks: what goes with it is chosen in a submenu.
    auto submenu = [this](const QString& title, const MenuBarContextMenuState::Item& rule) {
        QMenu* menu = m_contextMenu->addMenu(title);
        // A submenu's entry is hidden through its `menuAction`; calling `setVisible` on the
        // `QMenu` itself would open or close it as a popup.
        menu->menuAction()->setVisible(rule.visible);
        return menu;
    };
    item(tr("Add Subtask"), state.addChildTask, MenuBarContextCommand::AddChildTask);
    item(tr("Add Timing…"), state.addTiming, MenuBarContextCommand::AddTiming);
    m_contextMenu->addSeparator();
    item(tr("Delete Task"), state.deleteTask, MenuBarContextCommand::DeleteTask);
    QMenu* deleteMenu = submenu(tr("Delete"), state.deleteMenu);
    // Sends the same command as the plain "Delete Task" item above; just the title spells out that
    // the subtasks go too. The archive items below are paired in the same way.
    itemIn(deleteMenu, tr("Delete Task and Subtasks"), {}, MenuBarContextCommand::DeleteTask);
    itemIn(deleteMenu, tr("Delete Task, Keep Subtasks"), {}, MenuBarContextCommand::DeleteTaskKeepSubtasks);
    item(tr("Archive Task"), state.archiveTask, MenuBarContextCommand::ArchiveTask);
    QMenu* archiveMenu = submenu(tr("Archive"), state.archiveMenu);
    itemIn(archiveMenu, tr("Archive Task and Subtasks"), {}, MenuBarContextCommand::ArchiveTask);
    itemIn(archiveMenu, tr("Archive Subtasks"), state.archiveSubtasks, MenuBarContextCommand::ArchiveSubtasks);
    itemIn(archiveMenu, tr("Unarchive Subtasks"), state.unarchiveSubtasks, MenuBarContextCommand::UnarchiveSubtasks);
    QAction* separator = m_contextMenu->addSeparator();
    separator->setVisible(state.lastSeparator.visible);
    addDuplicateSubmenu(state.duplicateSubtasks, row);
    QMenu* moveBack = m_contextMenu->addMenu(tr("Move Start Back"));
    moveBack->menuAction()->setVisible(state.moveTimeBack.visible);
    QMenu* stopEarlier = m_contextMenu->addMenu(tr("Stop Timer"));
    stopEarlier->menuAction()->setVisible(state.stopTimer.visible);
    // The delegate fills the two timing submenus, and the tag tells it which one it is given.
    // Without a delegate they stay empty.
    if (m_rows) {
        m_rows->attachTimingSubmenu(moveBack, HVMenuBarTableViewDelegate::kSetTimerAheadSubmenuTag);
        m_rows->attachTimingSubmenu(stopEarlier, HVMenuBarTableViewDelegate::kStopTimerSubmenuTag);
    }
    return m_contextMenu;
}

void HVMenuBarTableView::addDuplicateSubmenu(const MenuBarContextMenuState::Item& rule, int row)
{
    // `m_contextMenu` must already be the new menu here, so this is called from `menuForPoint`
    // after the menu is made.
    QMenu* submenu = m_contextMenu->addMenu(tr("Duplicate Subtasks"));
    submenu->setObjectName(QStringLiteral("duplicateSubtasksMenu"));
    submenu->menuAction()->setVisible(rule.visible);
    submenu->menuAction()->setEnabled(rule.enabled);
    QAction* command = submenu->addAction(tr("New Task with Copies of Subtasks"));
    command->setObjectName(QStringLiteral("newTaskWithDuplicateSubtasks"));
    command->setEnabled(m_commands != nullptr);
    connect(command, &QAction::triggered, this, [this, row] {
        if (m_commands)
            m_commands->performContextCommand(MenuBarContextCommand::DuplicateSubtasks, row);
    });
    submenu->addSeparator();
    // The options belong to the commands and are read here for the boxes' first state. Without
    // them the boxes show unchecked and disabled.
    TaskListRules::DuplicateOptions* options = m_commands ? m_commands->duplicateOptions() : nullptr;
    // Check boxes inside the menu (not checkable items, which close the menu when clicked),
    // so that the options can be set before the command is chosen.
    auto box = [this, submenu, options](const QString& name, const QString& title, const QString& toolTip,
                                        bool TaskListRules::DuplicateOptions::*option) {
        // Made without a parent; `setDefaultWidget` below hands it to the action, which the
        // submenu owns, so it is destroyed along with the menu.
        auto* check = new QCheckBox(title);
        check->setObjectName(name);
        check->setToolTip(toolTip);
        check->setAccessibleName(title);
        check->setEnabled(options != nullptr);
        // Set before the signal is connected, so showing the current option does not write it
        // back.
        check->setChecked(options && options->*option);
        check->setContentsMargins(22, 2, 12, 2);
        QPointer<HVMenuBarTableView> self(this);
        connect(check, &QCheckBox::toggled, check, [self, option](bool on) {
            // The options are fetched anew on each toggle instead of keeping the pointer from
            // building time, which could be out of date once the commands are replaced. The weak
            // pointer covers a table that is gone, and `option` selects the one field this box
            // changes.
            if (TaskListRules::DuplicateOptions* now = self && self->m_commands ? self->m_commands->duplicateOptions()
                                                                                : nullptr)
                now->*option = on;
        });
        auto* action = new QWidgetAction(submenu);
        action->setObjectName(name);
        action->setDefaultWidget(check);
        submenu->addAction(action);
    };
    box(QStringLiteral("duplicateTaskColorsCheckbox"), tr("Copy Colors"),
        tr("The copies take the colors of the subtasks"), &TaskListRules::DuplicateOptions::colours);
    box(QStringLiteral("duplicateTaskDescriptionsCheckbox"), tr("Copy Descriptions"),
        tr("The copies take the descriptions of the subtasks"), &TaskListRules::DuplicateOptions::descriptions);
    box(QStringLiteral("duplicateIncludeParentCheckbox"), tr("Include Parent Task"),
        tr("The new task also takes this task's rounding and, as chosen above, its color and description"),
        &TaskListRules::DuplicateOptions::includeParent);
}

void HVMenuBarTableView::closeContextMenu()
{
    // The menu is only closed, not deleted; it stays owned by the table until the next one is
    // built.
    if (m_contextMenu && m_contextMenu->isVisible())
        m_contextMenu->close();
}

void HVMenuBarTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuForPoint(mapToContent(viewport()->mapFrom(this, event->pos()))))
        menu->popup(event->globalPos());
    // Accepted even when no menu opens, so a click on the footer is not passed on to a parent
    // widget's context menu.
    event->accept();
}
