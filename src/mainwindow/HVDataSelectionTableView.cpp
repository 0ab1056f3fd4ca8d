/*
 * Keeps the tree's selected task and finds the name field of a row for the code that wants to edit
 * it. Row numbers are checked against the delegate's task count, so a delegate must be set before
 * editing can start. Editing then runs through two scheduled calls, one that moves the focus and
 * one that closes the field again.
 */
#include "mainwindow/HVDataSelectionTableView.h"

#include "mainwindow/HVDataSelectionTableCellView.h"
#include "mainwindow/HVDataSelectionTableViewController.h"
#include "mainwindow/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/HVTaskTextField.h"

#include "model/HVCDTask.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"

namespace {
const QString kMakeEditingKey = QStringLiteral("makeFieldFirstResponder");
const QString kRefuseKey = QStringLiteral("fieldRefusesFirstResponder");
} // namespace

HVDataSelectionTableView::HVDataSelectionTableView(QWidget* parent) : RowTableView(parent)
{
    setObjectName(QStringLiteral("dataSelectionTableView"));
    setAccessibleName(QStringLiteral("Tasks"));
    setFrameShape(QFrame::NoFrame);
    // The tree draws no background of its own: the window's shows between the rows.
    viewport()->setAutoFillBackground(false);
}

HVDataSelectionTableView::~HVDataSelectionTableView()
{
    // Calls still scheduled for this table, such as the two of an edit just begun, are dropped
    // with it.
    Scheduler::shared().cancelAll(this);
}

HVDataSelectionTableView* HVDataSelectionTableView::enclosingTree(const QWidget* widget)
{
    // The walk starts at the parent, so a tree passed in does not find itself.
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

HVCDTask* HVDataSelectionTableView::selectedTask() const
{
    // The downcast holds because setSelectedTask, the one writer of the handle, takes only
    // HVCDTask pointers.
    return static_cast<HVCDTask*>(m_selectedTask.get());
}

void HVDataSelectionTableView::setSelectedTask(HVCDTask* task)
{
    m_selectedTask = WeakObjectHandle<ManagedObject>(task);
}

HVTaskTextField* HVDataSelectionTableView::nameFieldOfRow(int row) const
{
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(const_cast<HVDataSelectionTableView*>(this)->viewAtRow(row, false));
    return cell ? cell->taskNameTextField() : nullptr;
}

void HVDataSelectionTableView::makeTaskAtRowEditing(int row)
{
    const int taskRows = m_dataSelectionDelegate ? m_dataSelectionDelegate->numberOfTaskRows() : 0;
    // The task count leaves out the footer: with 3 tasks rows 0 to 2 qualify, while row 3 is
    // refused like a row without a cell.
    HVTaskTextField* field = row >= 0 && row < taskRows ? nameFieldOfRow(row) : nullptr;
    if (!field) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // The cell may be deleted before the scheduled calls run, so they hold a guarded pointer and
    // test it.
    QPointer<HVTaskTextField> target(field);
    // The field must accept focus before the first call asks for it; the second call, 0.2 s later,
    // makes it refuse again.
    field->setRefusesFirstResponder(false);
    Scheduler::shared().scheduleAfter(this, kMakeEditingKey, 0, [target] {
        if (target)
            target->becomeFirstResponder();
    });
    Scheduler::shared().scheduleAfter(this, kRefuseKey, kEditingWindow, [target] {
        if (target)
            target->setRefusesFirstResponder(true);
    });
    scrollRowToVisible(row);
}
