/*
 * Runs the task tree's table: it turns clicks, keys and menu choices into selection changes, name
 * editing and commands. The selected task is held apart from the base class's row selection, so a
 * reload or a return of focus can look up the task's row again. The delegate supplies the tasks
 * and the row model, and the row's code in that model decides how the highlight and its
 * continuation beside the title bar look. Selecting, resizing and scrolling each bring these
 * decorations up to date, so the model has to be filled before the tree reloads.
 */
#include "mainwindow/tree/HVDataSelectionTableView.h"

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/tree/commands/HVDataSelectionCommands.h"
#include "mainwindow/tree/commands/HVDataSelectionContextMenus.h"
#include "mainwindow/tree/commands/HVDataSelectionMenuRules.h"
#include "mainwindow/tree/decorations/HVDataSelectionHighlightPlacement.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightTitlebarView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"
#include "mainwindow/tree/decorations/HVDataSelectionTopView.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/AddTimingPopoverInterface.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/ShellServices.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "controls/scroll/HVScroller.h"
#include "controls/drag/HVTaskDraggingFrame.h"
#include "model/tasks/HVCDTask.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QThread>

namespace {
const QString kMakeEditingKey = QStringLiteral("makeFieldFirstResponder");
const QString kRefuseKey = QStringLiteral("fieldRefusesFirstResponder");
using H = HVDataSelectionHighlightPlacement;
namespace C = HVDataSelectionCommandNames;

} // namespace

HVDataSelectionTableView::HVDataSelectionTableView(QWidget* parent) : RowTableView(parent)
{
    setObjectName(QStringLiteral("dataSelectionTableView"));
    setAccessibleName(QStringLiteral("Tasks"));
    setFrameShape(QFrame::NoFrame);
    // The tree draws no background of its own: below its rows the bevel frame under it shows.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Tab opens the way into an open popover's notes or day field before it walks on.
    setTakesTabKeys(true);
    registerForDraggedTypes({QString::fromLatin1(kDataSelectionDropType)});
    // Created without a parent, because it joins the tree only when addRowHighlightForRow adds it
    // as an overlay. The destructor deals with the time before that.
    m_highlight = new HVDataSelectionRowHighlightView;
    m_topView = new HVDataSelectionTopView;
    // Placed one row height above the content's origin, so it comes into view when the content is
    // scrolled to a negative y. followScrolling gives it its data in that case.
    addOverlay(m_topView, QRect(0, -kRowHeight, width(), kRowHeight), OverlayWidth::FullWidth);
    m_menus = new HVDataSelectionContextMenus(this, [this](const QString& command) { sendCommand(command); });
    // The menu is filled at each opening, so its items match the task as it is then and not as it
    // was at the last selection.
    connect(m_menus->taskMenu(), &QMenu::aboutToShow, this, [this] { fillTaskMenu(); });
    m_clicks.setSingleClickHandler([] {});
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::MakeDataSelectionFirstResponder, nullptr,
                       [this](const Notification&) { setFocus(Qt::OtherFocusReason); });
    center.addObserver(this, MainWindowNotifications::FirstResponderChanged, nullptr,
                       [this](const Notification& n) { handleFirstResponderChanged(n.object); });
}

HVDataSelectionTableView::~HVDataSelectionTableView()
{
    // The observers and the scheduled calls belong to this tree, and the observers' lambdas
    // capture it, so both are withdrawn before the members go.
    NotificationCenter::defaultCenter().removeObserver(this);
    Scheduler::shared().cancelAll(this);
    // While it is not an overlay the highlight has no parent that would delete it, so the tree
    // does.
    if (!hasOverlay(m_highlight))
        delete m_highlight;
    // This part is a child of the title bar's parent, not of the tree, and would otherwise outlive
    // it there.
    delete m_titlebarPart.data();
}

// The search begins at the parent, so a tree passed in does not find itself. The nearest tree
// wins; null comes back for a null widget or one outside a tree.
HVDataSelectionTableView* HVDataSelectionTableView::enclosingTree(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tree = qobject_cast<HVDataSelectionTableView*>(w))
            return tree;
    return nullptr;
}

HVDataSelectionTableViewController* HVDataSelectionTableView::tableViewController() const
{
    return m_controller;
}

void HVDataSelectionTableView::setTableViewController(HVDataSelectionTableViewController* controller)
{
    m_controller = controller;
}

void HVDataSelectionTableView::setDataSelectionDelegate(HVDataSelectionTableViewDelegate* delegate)
{
    m_dataSelectionDelegate = delegate;
    setDelegate(delegate);
}

void HVDataSelectionTableView::setTitleBarView(QWidget* view)
{
    m_titleBarView = view;
}

HVCDTask* HVDataSelectionTableView::selectedTask() const
{
    // The cast holds because setSelectedTask is the way into this handle and accepts only
    // HVCDTask. The result can be null even after a selection, once the task has been deleted.
    return static_cast<HVCDTask*>(m_selectedTask.get());
}

void HVDataSelectionTableView::setSelectedTask(HVCDTask* task)
{
    m_selectedTask = WeakObjectHandle<ManagedObject>(task);
}

void HVDataSelectionTableView::showTaskGetInfoForTask(HVCDTask* task, int row)
{
    if (!task)
        return;
    if (!m_infoPopover) {
        MissingViews::refuse(HVDataSelectionContextMenus::kGetInfoTitle, MissingViews::TaskInfoPopover);
        return;
    }
    // The row's rectangle is in content coordinates, while the popover is placed relative to the
    // viewport. Subtracting the visible origin converts it: row 5 in a tree scrolled down by two
    // rows lands three row heights below the viewport's top.
    const QRect rect(0, kRowHeight * row, width(), kRowHeight);
    m_infoPopover->setTask(task);
    m_infoPopover->showRelativeToRect(rect.translated(-visibleRect().topLeft()), viewport());
    // Focus goes back to the tree after the popover is shown, so that further keys arrive in
    // keyDown and are judged there with the popover open.
    setFocus(Qt::OtherFocusReason);
}

HVTaskTextField* HVDataSelectionTableView::nameFieldOfRow(int row) const
{
    // The cast gives null when the row has no view or its view is not a task cell, so callers have
    // to check the result.
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(
        const_cast<HVDataSelectionTableView*>(this)->viewAtRow(row, false));
    return cell ? cell->taskNameTextField() : nullptr;
}

// ---- Selection and reload ----------------------------------------------------------------

void HVDataSelectionTableView::selectRowIndexes(const QList<int>& rows, bool byExtendingSelection)
{
    // The first listed row alone decides the selected task and the highlight. Task rows end before
    // the footer: with 3 tasks, rows 0 to 2 select a task, while row 3 or an empty list clears the
    // task and both highlight parts. The base class receives the whole list in either case.
    const int taskRows = m_dataSelectionDelegate ? m_dataSelectionDelegate->numberOfTaskRows() : 0;
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < taskRows) {
        setSelectedTask(m_dataSelectionDelegate->taskAtRow(rows.first()));
        if (selectedTask())
            addRowHighlightForRow(rows.first());
    } else {
        setSelectedTask(nullptr);
        removeHighlights();
    }
    RowTableView::selectRowIndexes(rows, byExtendingSelection);
}

void HVDataSelectionTableView::reloadData()
{
    // Widgets may be touched on the main thread only, so a call from another thread is queued
    // there and returns before anything is reloaded. The QPointer covers a tree that is gone when
    // the queued call runs.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QPointer<HVDataSelectionTableView> self(this);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self)
                self->reloadData();
        }, Qt::QueuedConnection);
        return;
    }
    RowTableView::reloadData();
    if (!m_dataSelectionDelegate || !m_dataSelectionDelegate->arrayController())
        return;
    HVCDTask* task = selectedTask();
    if (!task) {
        // The selected task was deleted: the selection goes with it, and the highlight with
        // it (it stayed over the next row, or below the rows as a stray frame).
        if (selectedRow() >= 0 || highlightShown())
            deselectAll();
        return;
    }
    // The row is looked up again by task, since rows may have moved: if two rows above a task at
    // row 4 were removed, it is found at row 2. Selecting it there also places the highlight anew,
    // from the code the model now holds for that row.
    const qsizetype row = m_dataSelectionDelegate->arrayController()->arrangedObjects().indexOf(task);
    if (row >= 0) {
        selectRowIndexes({int(row)}, false);
    } else if (selectedRow() >= 0) {
        // Hidden by the show-tasks mode: the highlight goes, the selection stays.
        removeOverlay(m_highlight);
    } else {
        removeHighlights();
    }
}

// ---- Highlight ---------------------------------------------------------------------------

bool HVDataSelectionTableView::highlightShown() const
{
    return hasOverlay(m_highlight);
}

bool HVDataSelectionTableView::titleBarPartShown() const
{
    return m_titlebarPart && m_titlebarPart->isVisible();
}

void HVDataSelectionTableView::addRowHighlightForRow(int row)
{
    // The range check also keeps getRowStyleVectorForRow from asserting, so a call for the footer
    // or before the model is filled simply does nothing.
    HVDataSelectionTableRowModel* model = m_dataSelectionDelegate ? m_dataSelectionDelegate->tableRowModel() : nullptr;
    if (!model || row < 0 || row >= int(model->allRows().size()))
        return;
    const H::Placement placement = H::placement(row, model->getRowStyleVectorForRow(row));
    // Mark and tier are set before the view becomes an overlay, so it does not appear with the
    // look of the row highlighted before.
    m_highlight->setRowSelected(placement.rowSelected);
    m_highlight->setHighlightedRowTier(placement.tier);
    addOverlay(m_highlight, H::frame(row, viewport()->width()), OverlayWidth::FullWidth);
    placeTitleBarPart(placement.titleBarPart);
    m_highlight->update();
}

void HVDataSelectionTableView::updateRowHighlightForRow(int row)
{
    HVDataSelectionTableRowModel* model = m_dataSelectionDelegate ? m_dataSelectionDelegate->tableRowModel() : nullptr;
    if (!model || row < 0 || row >= int(model->allRows().size()))
        return;
    const H::Placement placement = H::placement(row, model->getRowStyleVectorForRow(row));
    // For a change of the selected mark on the row already highlighted: frame and tier are left
    // alone, and nothing is redrawn when the mark is the same. To move the highlight to another
    // row, use addRowHighlightForRow.
    if (placement.rowSelected == m_highlight->rowSelected())
        return;
    m_highlight->setRowSelected(placement.rowSelected);
    m_highlight->update();
    placeTitleBarPart(placement.titleBarPart);
}

void HVDataSelectionTableView::placeTitleBarPart(bool shown)
{
    QWidget* host = m_titleBarView ? m_titleBarView->parentWidget() : nullptr;
    // The part is hidden and not deleted, so the next row that needs it can use it again. Without
    // a title bar, or with one that has no parent, there is nowhere to show it.
    if (!shown || !host) {
        if (m_titlebarPart)
            m_titlebarPart->hide();
        return;
    }
    // If the title bar has moved to another parent, the old part sits in the wrong widget and is
    // replaced by one in the new host.
    if (!m_titlebarPart || m_titlebarPart->parentWidget() != host) {
        delete m_titlebarPart.data();
        m_titlebarPart = new HVDataSelectionRowHighlightTitlebarView(host);
    }
    // The part starts at the host's left edge and ends a fixed distance past the title bar's left
    // edge, one row high along the host's bottom. std::max keeps the width from going negative.
    const int right = m_titleBarView->geometry().left() + kTitleBarPartWidthBeyondTitleBar;
    const int height = kRowHeight;
    m_titlebarPart->setGeometry(0, host->height() - height, std::max(0, right), height);
    // Drawing position and alpha start from plain values, and followScrolling then corrects them
    // for the current scroll position. It skips a part that is not visible, so it has to run after
    // show().
    m_titlebarPart->setDrawingYCoordinate(0);
    m_titlebarPart->setAlpha(1);
    m_titlebarPart->show();
    m_titlebarPart->raise();
    followScrolling();
}

void HVDataSelectionTableView::removeHighlights()
{
    removeOverlay(m_highlight);
    if (m_titlebarPart)
        m_titlebarPart->hide();
}

void HVDataSelectionTableView::followScrolling()
{
    const int y = visibleRect().y();
    if (m_titlebarPart && m_titlebarPart->isVisible()) {
        // The result's alpha and drawingY may each be unset, which leaves the present value as it
        // is. The current alpha goes in as well, so the answer can depend on it.
        const H::TitleBarPart part = H::titleBarPart(y, selectedRow(), m_titlebarPart->alpha());
        if (part.alpha)
            m_titlebarPart->setAlpha(*part.alpha);
        if (part.drawingY)
            m_titlebarPart->setDrawingYCoordinate(*part.drawingY);
    }
    // A negative y means the content is pulled down past its top, the one case in which the view
    // above row 0 can be seen. Row 0 has no row above, so codes 11 and 2 give it the vector
    // 501102.
    if (y < 0 && m_dataSelectionDelegate && m_dataSelectionDelegate->tableRowModel())
        m_topView->setRow0(m_dataSelectionDelegate->tableRowModel()->getDisplayStyleVectorForRow(0),
                           selectedRow() == 0);
}

void HVDataSelectionTableView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, because followScrolling reads the new position from
    // visibleRect.
    RowTableView::scrollContentsBy(dx, dy);
    followScrolling();
}

void HVDataSelectionTableView::resizeEvent(QResizeEvent* event)
{
    RowTableView::resizeEvent(event);
    // The frame is computed from the viewport's width, so a shown highlight is placed again with
    // the new one.
    if (highlightShown() && selectedRow() >= 0)
        addOverlay(m_highlight, H::frame(selectedRow(), viewport()->width()), OverlayWidth::FullWidth);
}

// ---- Clicks ------------------------------------------------------------------------------

void HVDataSelectionTableView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAtPoint(mapToContent(event->position().toPoint()));
    // Below the rows or on the footer: the row selection stays as it is.
    if (row < 0 || row >= numberOfRows() - 1) {
        event->accept();
        return;
    }
    RowTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The base class has handled the press by now, and only left presses reach the tracker, so a
    // right click cannot become half of a double click.
    if (m_clicks.mouseDown(row) == HVDataSelectionClickTracker::Click::Double)
        handleDoubleClick();
}

void HVDataSelectionTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here and not to mousePressEvent. Passing it
    // on lets the tracker see both presses and decide for itself.
    mousePressEvent(event);
}

void HVDataSelectionTableView::handleDoubleClick()
{
    editNameOfRow(m_clicks.clickedRow(), false);
}

void HVDataSelectionTableView::editNameOfRow(int row, bool refuseWithoutField)
{
    // refuseWithoutField separates the two callers. A double click passes false and does nothing
    // when the row has no name field; makeTaskAtRowEditing passes true, which plays the refusal
    // sound in that case and otherwise scrolls the row into view.
    const int taskRows = m_dataSelectionDelegate ? m_dataSelectionDelegate->numberOfTaskRows() : 0;
    HVTaskTextField* field = row >= 0 && row < taskRows ? nameFieldOfRow(row) : nullptr;
    if (!field) {
        if (refuseWithoutField)
            Feedback::shared().playRefusalSound();
        return;
    }
    QPointer<HVTaskTextField> target(field);
    // The field accepts focus for a limited time: it is opened here, focused by the call scheduled
    // with delay 0 and closed again after kEditingWindow. Both calls hold a QPointer because the
    // cell may be gone by then, for instance after a reload.
    field->setRefusesFirstResponder(false);
    Scheduler::shared().scheduleAfter(this, kMakeEditingKey, 0, [target] {
        if (target)
            target->becomeFirstResponder();
    });
    Scheduler::shared().scheduleAfter(this, kRefuseKey, kEditingWindow, [target] {
        if (target)
            target->setRefusesFirstResponder(true);
    });
    if (refuseWithoutField)
        scrollRowToVisible(row);
}

void HVDataSelectionTableView::makeTaskAtRowEditing(int row)
{
    editNameOfRow(row, true);
}

// ---- Drag image --------------------------------------------------------------------------

QPixmap HVDataSelectionTableView::dragImageForRows(const QList<int>&, QPoint contentPoint, QPoint* hotSpot)
{
    // The image shows the row that was pressed, whatever rows are passed in.
    const int row = m_clicks.clickedRow();
    if (m_dataSelectionDelegate) {
        // The cell is rebuilt without its text background for the picture and again with it below.
        // The two switches belong together: without the second, the row in the tree would stay
        // without the background.
        m_dataSelectionDelegate->setDrawTextBackground(false);
        reloadDataForRowIndex(row);
    }
    QWidget* cell = viewAtRow(row, true);
    QImage rowImage;
    QSize size;
    if (cell) {
        size = cell->size();
        // A width of 201 becomes 202. The picture is then made in device pixels, so it stays sharp
        // on screens with a higher pixel ratio.
        if (size.width() % 2 == 1)
            size.setWidth(size.width() + 1);
        rowImage = QImage(size * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        rowImage.setDevicePixelRatio(devicePixelRatioF());
        rowImage.fill(Qt::transparent);
        // DrawChildren alone leaves out the widget's window background, so the parts that nothing
        // paints stay transparent.
        cell->render(&rowImage, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (m_dataSelectionDelegate) {
        m_dataSelectionDelegate->setDrawTextBackground(true);
        reloadDataForRowIndex(row);
    }
    // The row one point in from the left of the grey dragging frame two points higher (an
    // odd width grows by one), the darker of the two where they meet.
    QImage frameImage = HVTaskDraggingFrame(QSize(size.width(), size.height() + 2)).image(devicePixelRatioF());
    QPainter painter(&frameImage);
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    painter.drawImage(QPoint(1, 0), rowImage);
    painter.end();
    const QPixmap frame = QPixmap::fromImage(frameImage);
    // The hot spot is halfway down the image. A pixmap's height is in device pixels, so 44 at a
    // ratio of 2 gives 44 / 4 = 11 points, half of 22.
    if (hotSpot)
        *hotSpot = QPoint(contentPoint.x(), frame.height() / int(2 * devicePixelRatioF()));
    return frame;
}

void HVDataSelectionTableView::dragMoveEvent(QDragMoveEvent* event)
{
    // The delegate gets the modifiers and the position before the base class handles the move, so
    // it has the current ones during that handling. dropEvent does the same.
    if (m_dataSelectionDelegate)
        m_dataSelectionDelegate->setDragEventState(event->modifiers(), event->position().toPoint());
    RowTableView::dragMoveEvent(event);
}

void HVDataSelectionTableView::dropEvent(QDropEvent* event)
{
    if (m_dataSelectionDelegate)
        m_dataSelectionDelegate->setDragEventState(event->modifiers(), event->position().toPoint());
    RowTableView::dropEvent(event);
}

// ---- Menus -------------------------------------------------------------------------------

QAction* HVDataSelectionTableView::menuAction(const QString& command) const
{
    return m_menus->actionForCommand(command);
}

bool HVDataSelectionTableView::sendCommand(const QString& name)
{
    // Selecting all tasks can go straight to the controller while no command object is set. Other
    // commands then return false, as does a command that performCommand turns down.
    if (name == C::selectAllTasks && m_controller && !m_commands) {
        m_controller->selectAllTasks();
        return true;
    }
    return m_commands && m_commands->performCommand(name, selectedRow());
}

void HVDataSelectionTableView::fillTaskMenu()
{
    // menuForRow selects the row before it hands out this menu, so the selected task is the
    // clicked one. Without a task the items stay as they were.
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    HVDataSelectionMenuRules::TaskFacts facts;
    facts.descendantTiers = task->numberOfDescendantTiers();
    facts.ancestorTiers = task->numberOfAncestorTiers();
    facts.isArchived = task->isArchived();
    facts.archivedStateOfDescendantLeaves = task->archivedStateOfDescendantLeafTasks();
    facts.hasTimingSets = !task->timingSets().isEmpty();
    facts.hasRunningTiming = task->hasARunningTiming();
    facts.hasChildrenConsideringArchiveState = !task->getChildTasksConsideringArchiveState().isEmpty();
    const HVDataSelectionMenuRules::TaskMenu rules =
        HVDataSelectionMenuRules::taskMenu(facts, HVUserDefaults2::showTasks(), HVUserDefaults2::selectionState());
    m_menus->apply(rules);
    // This runs after the rules are applied, so an item whose popover is not there ends up
    // disabled even if the rules would enable it.
    m_menus->disableItemsWithoutViews(m_infoPopover != nullptr,
                                      m_dataSelectionDelegate && m_dataSelectionDelegate->addTimingPopover());
}

QMenu* HVDataSelectionTableView::menuForRow(int row)
{
    m_menus->enableAddItems();
    const int taskRows = m_dataSelectionDelegate ? m_dataSelectionDelegate->numberOfTaskRows() : 0;
    switch (HVDataSelectionMenuRules::menuForRow(row, taskRows)) {
    case HVDataSelectionMenuRules::Menu::AddTaskMenu:
        return m_menus->addTaskMenu();
    case HVDataSelectionMenuRules::Menu::None:
        selectRowIndexes({}, false);
        return nullptr;
    case HVDataSelectionMenuRules::Menu::TaskMenu:
        // The selection comes first because fillTaskMenu reads the selected task when the menu
        // opens. If the row yields no task, no menu is returned.
        selectRowIndexes({row}, false);
        return selectedTask() ? m_menus->taskMenu() : nullptr;
    }
    return nullptr;
}

void HVDataSelectionTableView::contextMenuEvent(QContextMenuEvent* event)
{
    // The scroll area passes the viewport's events in the viewport's coordinates.
    const QPoint viewportPoint = event->pos();
    // Points outside the viewport count as row -1, so no row is looked up for them.
    const int row = viewport()->rect().contains(viewportPoint) ? rowAtPoint(mapToContent(viewportPoint)) : -1;
    if (QMenu* menu = menuForRow(row))
        menu->popup(event->globalPos());
    event->accept();
}

// ---- Keys --------------------------------------------------------------------------------

HVDataSelectionKeyMap::Facts HVDataSelectionTableView::keyFacts() const
{
    HVDataSelectionKeyMap::Facts facts;
    const int taskRows = m_dataSelectionDelegate ? m_dataSelectionDelegate->numberOfTaskRows() : 0;
    // The footer does not count as a task row: with 3 tasks a selected row 3 gives false. A true
    // value also implies a delegate, since taskRows is 0 without one, so the next line can use it
    // directly.
    facts.taskRowSelected = selectedRow() >= 0 && selectedRow() < taskRows;
    HVCDTask* task = facts.taskRowSelected ? m_dataSelectionDelegate->taskAtRow(selectedRow()) : nullptr;
    facts.selectedTaskHasRunningTiming = task && task->hasARunningTiming();
    facts.infoPopoverShown = m_infoPopover && m_infoPopover->isShown();
    TaskPopoverInterface* addTiming = m_dataSelectionDelegate ? m_dataSelectionDelegate->addTimingPopover() : nullptr;
    facts.addTimingPopoverShown = addTiming && addTiming->isShown();
    facts.tableIsFirstResponder = hasFocus();
    facts.showTasks = HVUserDefaults2::showTasks();
    return facts;
}

void HVDataSelectionTableView::keyDown(QKeyEvent* event)
{
    // The choice of action is kept apart from carrying it out: the key map sees the key and a
    // snapshot of the tree's state, and performKeyAction does the work.
    performKeyAction(HVDataSelectionKeyMap::actionForKey(event->key(), event->text(), event->modifiers(), keyFacts()),
                     event);
}

void HVDataSelectionTableView::performKeyAction(HVDataSelectionKeyMap::Action action, QKeyEvent* event)
{
    using A = HVDataSelectionKeyMap::Action;
    TaskPopoverInterface* addTiming = m_dataSelectionDelegate ? m_dataSelectionDelegate->addTimingPopover() : nullptr;
    const int row = selectedRow();
    switch (action) {
    case A::Default:
        // Default hands the key to the base class, whereas Nothing swallows it without a sound.
        RowTableView::keyDown(event);
        return;
    case A::Nothing:
        return;
    case A::Refuse:
        Feedback::shared().playRefusalSound();
        return;
    case A::SelectAllTasks:
        sendCommand(C::selectAllTasks);
        return;
    case A::CloseInfoPopover:
        m_infoPopover->close();
        return;
    case A::ShowInfoPopover:
        // The task is taken from the selected row again, so the popover shows that row's task even
        // if the remembered one differs.
        setSelectedTask(m_dataSelectionDelegate->taskAtRow(row));
        showTaskGetInfoForTask(selectedTask(), row);
        return;
    case A::AddTask:
        sendCommand(C::addTask);
        return;
    case A::AddChildTaskToSelectedRow:
        sendCommand(C::addChildTaskToTaskAtRow);
        return;
    case A::DeleteTaskAndDescendants:
        sendCommand(C::deleteTaskAndDescendants);
        return;
    case A::ForwardToInfoNotes:
        // The notes take focus first and then receive this same key event, so the key that opened
        // the way into them is not lost.
        m_infoPopover->makeNotesFirstResponder();
        m_infoPopover->notesKeyDownEvent(event);
        return;
    case A::FocusInfoNotes:
        m_infoPopover->makeNotesFirstResponder();
        return;
    case A::FocusAddTimingDatePicker:
        // The delegate returns the general popover interface, and the date picker belongs to a
        // more specific one. The cast gives null for a missing popover or one of another kind, and
        // the key then does nothing.
        if (auto* popover = dynamic_cast<AddTimingPopoverInterface*>(addTiming))
            popover->makeDatePickerFirstResponder();
        return;
    case A::FocusNextKeyView:
        focusNextChild();
        return;
    case A::ToggleDisclosure:
        if (m_dataSelectionDelegate)
            m_dataSelectionDelegate->toggleChildrenDisclosureOfRow(row);
        return;
    case A::PageUp:
        scrollPageUp();
        return;
    case A::PageDown:
        scrollPageDown();
        return;
    case A::MakeSelectedRowEditing:
        makeTaskAtRowEditing(row);
        return;
    case A::CloseAddTimingPopover:
        if (addTiming)
            addTiming->close();
        return;
    case A::ClearRowSelection:
        selectRowIndexes({}, false);
        return;
    case A::ToggleSelection:
        if (m_dataSelectionDelegate)
            m_dataSelectionDelegate->toggleSelectionOfTaskAtRowIndex(row, event->modifiers());
        return;
    }
}

// ---- Scrolling ---------------------------------------------------------------------------

void HVDataSelectionTableView::scrollPageUp()
{
    const QRect v = visibleRect();
    // Clamped to the content: the page keys never pull the tree past its top.
    scrollToPoint(QPoint(v.x(), std::max(0, HVDataSelectionKeyMap::pageUpTarget(v.y(), v.height()))));
}

void HVDataSelectionTableView::scrollPageDown()
{
    const QRect v = visibleRect();
    scrollToPoint(QPoint(v.x(), std::max(0, HVDataSelectionKeyMap::pageDownTarget(v.y(), v.height()))));
}

void HVDataSelectionTableView::setBottomInset(int points)
{
    // With the settings strip closed at 37 points the margin is 0; open at 65 it is 28, the height
    // the strip gains.
    m_bottomInset = points;
    // The space under the settings strip stays clear: the rows end above it.
    const int hidden = std::max(0, points - 37);
    setViewportMargins(0, 0, 0, hidden);
}

void HVDataSelectionTableView::flashScroller()
{
    // Does nothing while the tree has no HVScroller among its children.
    if (auto* scroller = findChild<HVScroller*>())
        scroller->flash();
}

// ---- Focus -------------------------------------------------------------------------------

void HVDataSelectionTableView::focusInEvent(QFocusEvent* event)
{
    RowTableView::focusInEvent(event);
    // The null object marks the tree as sender, so handleFirstResponderChanged takes its second
    // branch and restores the row selection.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey,
                                               kFirstResponderNumber}});
}

void HVDataSelectionTableView::handleFirstResponderChanged(const void* object)
{
    // Only the timings table passes itself as the object of this notification.
    if (object) {
        // The row selection goes but the task is remembered, so the row can be selected again when
        // focus returns. The base method is called directly because this class's own version would
        // clear the task, and the task is set again afterwards in case deselecting has changed it.
        HVCDTask* keep = selectedTask();
        RowTableView::selectRowIndexes({}, false);
        setSelectedTask(keep);
        removeHighlights();
        return;
    }
    HVCDTask* task = selectedTask();
    // An existing row selection is left alone. A remembered task that is not among the arranged
    // ones stays remembered without a selected row.
    if (selectedRow() >= 0 || !task || !m_dataSelectionDelegate || !m_dataSelectionDelegate->arrayController())
        return;
    const qsizetype row = m_dataSelectionDelegate->arrayController()->arrangedObjects().indexOf(task);
    if (row >= 0)
        selectRowIndexes({int(row)}, false);
}

QMenu* HVDataSelectionTableView::taskMenu() const
{
    return m_menus->taskMenu();
}

QMenu* HVDataSelectionTableView::addTaskMenu() const
{
    return m_menus->addTaskMenu();
}
