// The task tree's drag and drop: the delegate's part (see HVDataSelectionTableViewDelegate.h).
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"

#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetTitlebarView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/TaskListRules.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

#include <QMimeData>

namespace {

// An answer that matches no case leaves the switch and refuses the drop, so None is also the
// fallback for values not listed.
DropOperation toOperation(TaskDropAnswer answer)
{
    switch (answer) {
    case TaskDropAnswer::Generic: return DropOperation::Generic;
    case TaskDropAnswer::Move: return DropOperation::Move;
    case TaskDropAnswer::None: break;
    }
    return DropOperation::None;
}

TaskDropPosition toPosition(DropPosition position)
{
    return position == DropPosition::On ? TaskDropPosition::On : TaskDropPosition::Above;
}

// The first dragged row of tree drag data, or -1.
int draggedRowOf(const QMimeData* data)
{
    // The type is checked before decoding, so foreign drag data gives -1 and its bytes are never
    // read as row indexes.
    if (!HVDataSelectionDrag::isTaskDrag(data))
        return -1;
    const QList<int> rows = RowTableView::decodeRowIndexes(data->data(QString::fromLatin1(kDataSelectionDropType)));
    return rows.isEmpty() ? -1 : rows.first();
}

} // namespace

// Prepares the drag around the first of the rows, collapsing that task's descendants on the way.
// An empty row list, null data or a row without a task returns false before the tree is touched.
bool HVDataSelectionTableViewDelegate::writeRows(RowTableView&, const QList<int>& rows, QMimeData* data)
{
    if (rows.isEmpty() || !data || !taskAtRow(rows.first()))
        return false;
    // A parent travels collapsed; the collapse stays out of the undo history.
    HVManagedObjectContext* context = m_app.managedObjectContext();
    // Changes already pending are processed while undo registration is still on, and the
    // collapse's own changes before it comes back on. Without both calls, earlier edits could miss
    // the undo history or the collapse could land in it.
    if (context)
        context->processPendingChanges();
    {
        UndoRegistrationDisabler disabled(context ? context->undoManager() : nullptr);
        hideDescendantsOfTaskAtRow(rows.first());
        if (context)
            context->processPendingChanges();
    }
    // Looked up again after the collapse, which may have changed the arranged rows, instead of
    // relying on the earlier lookup.
    HVCDTask* task = taskAtRow(rows.first());
    if (!task)
        return false;
    data->setData(QString::fromLatin1(kDataSelectionDropType), RowTableView::encodeRowIndexes(rows));
    // The date picker and the path controls take a leaf task by its uuid.
    if (task->childTasks().isEmpty())
        data->setText(task->uuid());
    return true;
}

void HVDataSelectionTableViewDelegate::draggingSessionWillBegin(RowTableView& table, QPoint, const QList<int>&)
{
    table.viewport()->setCursor(Qt::ClosedHandCursor);
    // Clears the row selection and takes the highlight away.
    table.selectRowIndexes({}, false);
}

void HVDataSelectionTableViewDelegate::draggingSessionEnded(RowTableView& table, DropOperation operation)
{
    table.viewport()->unsetCursor();
    hideDragLabel();
    // None means no drop was taken, so a gap or drop target from the last validateDrop may still
    // be up. After a taken drop, acceptDrop has already removed them.
    if (operation == DropOperation::None)
        cleanUpDragging();
}

void HVDataSelectionTableViewDelegate::draggingExited(RowTableView&)
{
    cleanUpDragging();
}

// Has to be called before validateDrop or acceptDrop for the same event: both read the modifiers
// stored here, and showDragLabel maps the point, which is in viewport coordinates, to the screen.
void HVDataSelectionTableViewDelegate::setDragEventState(Qt::KeyboardModifiers modifiers, QPoint viewportPoint)
{
    m_dragModifiers = modifiers;
    m_dragPoint = viewportPoint;
}

// Gives the extra height of the widened row: its present height less the plain height of its kind.
// With 3 task rows, row 2 is measured against kTaskRowHeight and row 3 against kFooterHeight.
int HVDataSelectionTableViewDelegate::dropGapOfRow(const RowTableView& table, int row) const
{
    if (m_wideRow < 0 || row != m_wideRow)
        return 0;
    return heightOfRow(table, row) - (row >= numberOfTaskRows() ? kFooterHeight : kTaskRowHeight);
}

// m_wideRow is set to -2, meaning no gap, before the table is told, so that a gap asked for during
// the notice is already 0. With an old row of 4, row 3 loses its mark and row 4 is measured again.
void HVDataSelectionTableViewDelegate::closeDropGap()
{
    const qint64 old = m_wideRow;
    m_wideRow = -2;
    if (old < 0 || !m_table)
        return;
    // Row 0 has no row above it to unmark; a missing widget or one of another class is skipped.
    if (old > 0) {
        if (auto* above = qobject_cast<HVDataSelectionTableRowView*>(m_table->rowWidgetAtRow(int(old) - 1, false))) {
            above->setAboveWideRow(false);
            above->update();
        }
    }
    m_table->noteHeightOfRowsChanged({int(old)});
}

// The views are hidden, not deleted, so the next move can reuse them; the overlay also goes back
// to its non-merge state.
void HVDataSelectionTableViewDelegate::removeDropTargets()
{
    if (m_rowDropTargetView) {
        if (m_table && m_table->hasOverlay(m_rowDropTargetView))
            m_table->removeOverlay(m_rowDropTargetView);
        m_rowDropTargetView->hide();
        m_rowDropTargetView->setMerge(false);
    }
    if (m_rowDropTargetTitlebarView)
        m_rowDropTargetTitlebarView->hide();
}

void HVDataSelectionTableViewDelegate::cleanUpDragging()
{
    closeDropGap();
    removeDropTargets();
    hideDragLabel();
}

QString HVDataSelectionTableViewDelegate::dragLabelText() const
{
    return m_dragLabel.text();
}

void HVDataSelectionTableViewDelegate::showDragLabel(const QString& text, QSize size)
{
    if (!m_table) {
        hideDragLabel();
        return;
    }
    // The label's window stays up from move to move (hiding and showing it again at each
    // move would flicker); it goes when a move offers no label.
    m_dragLabel.show(text, size, m_table->viewport()->mapToGlobal(m_dragPoint), m_table->devicePixelRatioF());
}

void HVDataSelectionTableViewDelegate::hideDragLabel()
{
    m_dragLabel.hide();
}

// Each call first undoes the gap and targets of the previous move, then shows those of the new
// decision, so two moves never leave two gaps. The label is left up in between.
DropOperation HVDataSelectionTableViewDelegate::validateDrop(RowTableView& table, const QMimeData* data,
                                                              DropProposal proposal)
{
    table.viewport()->setCursor(Qt::ClosedHandCursor);
    closeDropGap();
    removeDropTargets();
    if (!m_arrayController) {
        hideDragLabel();
        return DropOperation::None;
    }
    m_draggingRow = draggedRowOf(data);
    const QList<HVCDTask*>& arranged = m_arrayController->arrangedObjects();
    const TaskDropRequest request = TaskListRules::makeDropRequest(arranged, int(m_draggingRow), proposal.row,
                                                                   toPosition(proposal.position), m_dragModifiers);
    const TaskDropDecision decision = TaskListRules::validateDrop(request, TaskListPolicy::taskTree());
    // A decision without a positive tier count leaves the last known count in place.
    if (decision.draggedTaskNumberOfTiers > 0)
        m_draggedTaskNumberOfTiers = decision.draggedTaskNumberOfTiers;

    // m_wideRow is set before the height notice, because dropGapOfRow reports a gap only for the
    // row stored there.
    if (decision.wideRow != TaskDropDecision::kNoRow) {
        m_wideRow = decision.wideRow;
        if (decision.aboveWideRow >= 0) {
            if (auto* above = qobject_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(decision.aboveWideRow, false))) {
                above->setAboveWideRow(true);
                above->update();
            }
        }
        table.noteHeightOfRowsChanged({decision.wideRow});
    }

    if (decision.showsDropTarget) {
        HVCDTask* target = taskAtRow(proposal.row);
        if (!m_rowDropTargetView)
            m_rowDropTargetView = new HVDataSelectionRowDropTargetView;
        m_rowDropTargetView->setMerge(decision.merge);
        m_rowDropTargetView->setDropTargetRowTier(decision.dropTargetRowTier);
        // The selected state is set only for a merge, and a row without a task counts as not
        // selected.
        if (decision.merge)
            m_rowDropTargetView->setDropTargetRowIsSelected(
                target && (target->isSelectedInDataSelection() || target->hasASelectedDescendantTask()));
        const QPoint origin = decision.dropTargetFrame.topLeft();
        table.addOverlay(m_rowDropTargetView,
                         QRect(origin, HVDataSelectionDecorations::kDropTargetSize.toSize()));
        m_rowDropTargetView->show();
        QWidget* titleBar = m_table ? m_table->titleBarView() : nullptr;
        if (proposal.row == 0 && titleBar && titleBar->parentWidget()) {
            QWidget* host = titleBar->parentWidget();
            // The view is built for one host, so it is made anew when the title bar sits under
            // another parent.
            if (!m_rowDropTargetTitlebarView || m_rowDropTargetTitlebarView->parentWidget() != host) {
                delete m_rowDropTargetTitlebarView.data();
                m_rowDropTargetTitlebarView = new HVDataSelectionRowDropTargetTitlebarView(host);
            }
            m_rowDropTargetTitlebarView->move(
                HVDataSelectionDecorations::dropTargetTitlebarOrigin(host->height()).toPoint());
            m_rowDropTargetTitlebarView->show();
            m_rowDropTargetTitlebarView->raise();
        }
        showDragLabel(decision.label, decision.labelSize);
    } else {
        hideDragLabel();
    }
    return toOperation(decision.answer);
}

// The decision is worked out afresh from the data, the proposal and the stored modifiers, not kept
// from validateDrop. Both build the request in the same way and use the same policy, so a change
// to one belongs in the other too.
bool HVDataSelectionTableViewDelegate::acceptDrop(RowTableView& table, const QMimeData* data, DropProposal proposal)
{
    // The rows follow with the reload after the save.
    if (m_wideRow >= 0)
        m_wideRow = -2;
    removeDropTargets();
    hideDragLabel();
    table.viewport()->unsetCursor();
    if (!m_arrayController)
        return false;
    const int dragged = draggedRowOf(data);
    // The list may change under the save: the drop works on the rows as they were.
    const QList<HVCDTask*> arranged = m_arrayController->arrangedObjects();
    const TaskDropRequest request = TaskListRules::makeDropRequest(arranged, dragged, proposal.row,
                                                                   toPosition(proposal.position), m_dragModifiers);
    const TaskDropDecision decision = TaskListRules::validateDrop(request, TaskListPolicy::taskTree());
    return TaskListRules::performDrop(decision, arranged, dragged, proposal.row, TaskListPolicy::taskTree(),
                                      m_app.managedObjectContext(),
                                      [this](HVManagedObjectContext* context) { m_app.saveContext(context); });
}
