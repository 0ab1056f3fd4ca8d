/*
 * Connects the table's drag calls to the rules that judge a drop, and shows their verdict on the
 * rows. An event filter on the viewport first notes the pointer, modifier keys and source, which
 * the delegate calls do not carry; decide() then combines them with the dragged row and the
 * proposed place. validateDrop() replaces the old feedback with that of the new decision, while
 * acceptDrop() decides afresh and performs the action. The search state is read when a drag starts
 * and stays fixed for the validations that follow.
 */
#include "menubar/table/HVMenuBarTableDragDrop.h"

#include "menubar/table/drawing/HVMenuBarRowDropTargetView.h"
#include "menubar/table/drawing/HVMenuBarTableRowView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/panel/MenuBarPanelNames.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/table/RowTableView.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace {

TaskDropPosition positionOf(DropProposal proposal)
{
    return proposal.position == DropPosition::On ? TaskDropPosition::On : TaskDropPosition::Above;
}

DropOperation operationOf(TaskDropAnswer answer)
{
    switch (answer) {
    case TaskDropAnswer::Generic:
        return DropOperation::Generic;
    case TaskDropAnswer::Move:
        return DropOperation::Move;
    case TaskDropAnswer::None:
        break;
    }
    return DropOperation::None;
}

// Gives -1 without data or without an encoded row. Only the first row counts, even if several were
// written.
int draggedRowOf(const QMimeData* data)
{
    if (!data)
        return -1;
    const QList<int> rows = RowTableView::decodeRowIndexes(data->data(MenuBarPanelNames::kDropType));
    return rows.isEmpty() ? -1 : rows.first();
}

} // namespace

HVMenuBarTableDragDrop::HVMenuBarTableDragDrop(AppDelegate& app, HVMenuBarTableViewDelegate& rows)
    : m_app(app), m_rows(rows)
{
    sourceIsTable = [this](const QDropEvent* event) { return m_table && event->source() == m_table.data(); };
}

// The target view is created without a parent, so it is deleted here only if it still has none;
// otherwise its parent deletes it. The QPointer is null if that has already happened.
HVMenuBarTableDragDrop::~HVMenuBarTableDragDrop()
{
    if (m_target && !m_target->parent())
        delete m_target.data();
}

void HVMenuBarTableDragDrop::setTableView(RowTableView* table)
{
    // The old viewport must lose the filter before m_table changes, as it can be reached only
    // through the old pointer. A null table just detaches.
    if (m_table && m_table->viewport())
        m_table->viewport()->removeEventFilter(this);
    m_table = table;
    if (table)
        table->viewport()->installEventFilter(this);
}

bool HVMenuBarTableDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (m_table && watched == m_table->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // The cast holds because enter and move events derive from QDropEvent. A leave event
            // does not, so it is not among these cases.
            auto* drop = static_cast<QDropEvent*>(event);
            m_pointer = drop->position().toPoint();
            m_modifiers = drop->modifiers();
            m_fromTable = sourceIsTable && sourceIsTable(drop);
            break;
        }
        default:
            break;
        }
    }
    // The event is only observed, not consumed. Filters run before the viewport's own handling, so
    // the noted values are current when the table asks for validation.
    return QObject::eventFilter(watched, event);
}

QList<HVCDTask*> HVMenuBarTableDragDrop::arranged() const
{
    HVTasksArrayController* controller = m_rows.arrayController();
    return controller ? controller->arrangedObjects() : QList<HVCDTask*>();
}

// Reads the search field as it is now, whereas m_searchTermEntered keeps the answer from the start
// of the drag. A table of another class counts as having no search term.
bool HVMenuBarTableDragDrop::searchTermEntered() const
{
    auto* table = qobject_cast<HVMenuBarTableView*>(m_table.data());
    QLineEdit* field = table ? table->searchField() : nullptr;
    return field && !field->text().isEmpty();
}

// ---- The drag source --------------------------------------------------------------------------

bool HVMenuBarTableDragDrop::writeRows(RowTableView&, const QList<int>& rows, QMimeData* data)
{
    m_searchTermEntered = searchTermEntered();
    m_rows.setSearchTermEntered(m_searchTermEntered);
    // Returning false without writing anything refuses the drag.
    if (m_searchTermEntered || rows.isEmpty() || !data)
        return false;
    data->setData(MenuBarPanelNames::kDropType, RowTableView::encodeRowIndexes(rows));
    return true;
}

void HVMenuBarTableDragDrop::draggingSessionWillBegin(RowTableView& table, QPoint, const QList<int>& rows)
{
    table.selectRowIndexes({}, false);
    if (auto* panelTable = qobject_cast<HVMenuBarTableView*>(&table))
        panelTable->removeRowHighlight(true);
    m_searchTermEntered = searchTermEntered();
    m_rows.setSearchTermEntered(m_searchTermEntered);
    if (!m_searchTermEntered && !rows.isEmpty())
        m_rows.hideDescendantsOfTaskAtRow(rows.first());
}

void HVMenuBarTableDragDrop::draggingSessionEnded(RowTableView&, DropOperation operation)
{
    hideLabel();
    // Any other operation means that a drop was taken, and acceptDrop() has already removed its
    // feedback.
    if (operation == DropOperation::None)
        cleanUpDragging();
}

void HVMenuBarTableDragDrop::draggingExited(RowTableView&)
{
    cleanUpDragging();
}

void HVMenuBarTableDragDrop::cleanUpDragging()
{
    // The wide row is read before the delegate's own clean-up further down, since it tells which
    // row carries the mark: with row 3 widened, that is row 2. Row 0 has no row above it.
    const qint64 wide = m_rows.wideRow();
    if (wide > 0)
        setAboveWideRow(int(wide - 1), false);
    if (m_target && m_table && m_table->hasOverlay(m_target))
        m_table->removeOverlay(m_target);
    hideLabel();
    m_rows.cleanUpDragging();
    m_decision = {};
}

// ---- Validation -------------------------------------------------------------------------------

TaskDropDecision HVMenuBarTableDragDrop::decide(const QMimeData* data, DropProposal proposal) const
{
    TaskDropRequest request =
        TaskListRules::makeDropRequest(arranged(), draggedRowOf(data), proposal.row, positionOf(proposal), m_modifiers);
    // The flag is only ever added here, so a request already marked as foreign stays so.
    // m_fromTable starts false, so a drag counts as foreign until the filter has seen an event
    // from this table.
    request.fromOtherSource = request.fromOtherSource || !m_fromTable;
    request.searchTermEntered = m_searchTermEntered;
    return TaskListRules::validateDrop(request, TaskListPolicy::menuBarPanel());
}

void HVMenuBarTableDragDrop::setAboveWideRow(int row, bool above)
{
    if (!m_table || row < 0)
        return;
    // A row that has no such widget at the moment is passed over.
    if (auto* view = dynamic_cast<HVMenuBarTableRowView*>(m_table->rowWidgetAtRow(row, false))) {
        view->setAboveWideRow(above);
        view->update();
    }
}

void HVMenuBarTableDragDrop::removeFeedback()
{
    const qint64 old = m_rows.wideRow();
    if (old >= 0) {
        if (old > 0)
            setAboveWideRow(int(old - 1), false);
        // The wide row is reset before the table is told of the height change, because the height
        // depends on it; the other way round the row could be measured wide again.
        m_rows.setWideRow(HVMenuBarTableViewDelegate::kNoWideRow);
        if (m_table)
            m_table->noteHeightOfRowsChanged({int(old)});
    }
    if (m_target) {
        if (m_table && m_table->hasOverlay(m_target))
            m_table->removeOverlay(m_target);
        m_target->setMerge(false);
    }
}

void HVMenuBarTableDragDrop::applyFeedback(const TaskDropDecision& d)
{
    if (!m_table)
        return;
    if (d.wideRow >= 0) {
        m_rows.setWideRow(d.wideRow);
        m_table->noteHeightOfRowsChanged({d.wideRow});
        if (d.aboveWideRow >= 0)
            setAboveWideRow(d.aboveWideRow, true);
    }
    if (d.showsDropTarget) {
        if (!m_target)
            m_target = new HVMenuBarRowDropTargetView;
        m_target->setDropTargetRowTier(d.dropTargetRowTier);
        m_target->setMerge(d.merge);
        m_table->addOverlay(m_target, d.dropTargetFrame);
    }
    showLabel(d);
}

DropOperation HVMenuBarTableDragDrop::validateDrop(RowTableView&, const QMimeData* data, DropProposal proposal)
{
    // A drag under a search term lays no feedback, so hiding the label and clearing the decision
    // is enough.
    if (m_searchTermEntered) {
        hideLabel();
        m_decision = {};
        return DropOperation::None;
    }
    // The old feedback goes while the delegate still knows the old wide row; applyFeedback()
    // overwrites it.
    removeFeedback();
    m_decision = decide(data, proposal);
    if (m_decision.draggedTaskNumberOfTiers > 0) {
        m_rows.setDraggingRow(draggedRowOf(data));
        m_rows.setDraggedTaskNumberOfTiers(m_decision.draggedTaskNumberOfTiers);
    }
    applyFeedback(m_decision);
    return operationOf(m_decision.answer);
}

// ---- The pointer's label ----------------------------------------------------------------------

void HVMenuBarTableDragDrop::showLabel(const TaskDropDecision& d)
{
    if (d.label.isEmpty() || !m_table) {
        hideLabel();
        return;
    }
    // The label is a window of its own, so the viewport position noted by the filter is turned
    // into screen coordinates.
    m_label.show(d.label, d.labelSize, m_table->viewport()->mapToGlobal(m_pointer), m_table->devicePixelRatioF());
}

void HVMenuBarTableDragDrop::hideLabel()
{
    m_label.hide();
}

bool HVMenuBarTableDragDrop::dropTargetShown() const
{
    return m_target && m_table && m_table->hasOverlay(m_target);
}

// ---- The drop ---------------------------------------------------------------------------------

bool HVMenuBarTableDragDrop::acceptDrop(RowTableView&, const QMimeData* data, DropProposal proposal)
{
    hideLabel();
    m_lastDropTaken = false;
    // The rules again, with the keys held at the drop.
    const TaskDropDecision decision = decide(data, proposal);
    if (decision.action == TaskDropAction::Nothing) {
        cleanUpDragging();  // nothing changes; the drag's clean-up follows too
        return false;
    }
    if (m_target && m_table && m_table->hasOverlay(m_target))
        m_table->removeOverlay(m_target);
    const qint64 wide = m_rows.wideRow();
    if (wide > 0)
        setAboveWideRow(int(wide - 1), false);
    // The heights follow with the reload after the save.
    m_rows.setWideRow(HVMenuBarTableViewDelegate::kNoWideRow);
    HVManagedObjectContext* context = m_app.managedObjectContext();
    AppDelegate& app = m_app;
    // The dragged row and the proposed row are indexes into the arranged tasks, so the list is
    // passed along with them. Saving is left to the callback.
    const bool done = TaskListRules::performDrop(decision, arranged(), draggedRowOf(data), proposal.row,
                                                 TaskListPolicy::menuBarPanel(), context,
                                                 [&app](HVManagedObjectContext* c) { app.saveContext(c); });
    m_decision = {};
    // A failed action does not count as a drop, so the rest of the drag's state is cleared here as
    // well.
    if (!done)
        cleanUpDragging();
    m_lastDropTaken = done;
    return done;
}
