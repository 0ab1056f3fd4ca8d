/*
 * Maps the array controller's arranged tasks to table rows and fills the cells from the tasks. Two
 * paths lead to configureCell: the table asks for a row through configureRow, or a change notice
 * reaches tasksChanged, which asks the table to reload the rows concerned. Row count, height, kind
 * and selectability all derive from numberOfTaskRows, so they agree on where the footer starts.
 * The table and the array controller have to be set before a change notice has any effect.
 */
#include "mainwindow/HVDataSelectionTableViewDelegate.h"

#include "mainwindow/HVDataSelectionSettingsView.h"
#include "mainwindow/HVDataSelectionTableCellView.h"
#include "mainwindow/HVDataSelectionTableView.h"
#include "mainwindow/HVTaskRoundingView.h"
#include "mainwindow/HVTaskSelectionBoxState.h"
#include "mainwindow/HVTaskSelectionButton.h"
#include "mainwindow/HVTaskTextField.h"

#include "app/AppDelegate.h"
#include "app/HVTasksArrayController.h"
#include "model/HVCDTask.h"
#include "model/HVManagedObjectContext.h"
#include "model/HVTaskQueryState.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "util/HVColorManager.h"

HVDataSelectionTableViewDelegate::HVDataSelectionTableViewDelegate(AppDelegate& app, UserDefaults* defaults,
                                                                   QObject* parent)
    : QObject(parent), m_app(app), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    ManagedObjectContext* context = app.managedObjectContext();
    // Passing the context as the sender limits the notices to changes in the app's own managed
    // object context.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kObjectsDidChangeNotification), context, [this](const Notification& n) {
            const ObjectsDidChange change = ObjectsDidChange::fromNotification(n);
            QList<HVCDTask*> tasks;
            // The updated set can mix object types, so the cast picks out the tasks; a change
            // without any task reloads nothing.
            for (ManagedObject* object : change.updated)
                if (auto* task = dynamic_cast<HVCDTask*>(object))
                    tasks.append(task);
            if (!tasks.isEmpty())
                tasksChanged(tasks);
        });
}

HVDataSelectionTableViewDelegate::~HVDataSelectionTableViewDelegate()
{
    // The observer's lambda captures this, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HVDataSelectionTableViewDelegate::setTableView(HVDataSelectionTableView* table)
{
    m_table = table;
}

void HVDataSelectionTableViewDelegate::setArrayController(HVTasksArrayController* controller)
{
    m_arrayController = controller;
}

int HVDataSelectionTableViewDelegate::numberOfTaskRows() const
{
    // Without an array controller the tree counts as empty, which also makes numberOfRows 0.
    return m_arrayController ? int(m_arrayController->arrangedObjects().size()) : 0;
}

HVCDTask* HVDataSelectionTableViewDelegate::taskAtRow(int row) const
{
    if (!m_arrayController || row < 0 || row >= numberOfTaskRows())
        return nullptr;
    return m_arrayController->arrangedObjects().at(row);
}

void HVDataSelectionTableViewDelegate::toggleSelectionOfTaskAtRowIndex(int) {}

void HVDataSelectionTableViewDelegate::toggleShowRounding(bool shown)
{
    // The stored key says hide while the argument says show, hence the negation: shown true stores
    // false. The reload then lets configureCell read the new value for each cell.
    m_defaults->setBool(!shown, HVDataSelectionSettingsView::kHideRoundingKey);
    if (m_table)
        m_table->reloadData();
}

int HVDataSelectionTableViewDelegate::numberOfRows(const RowTableView&) const
{
    const int tasks = numberOfTaskRows();
    // An empty list has no footer either: 0 tasks give 0 rows, 3 tasks give 4, with row 3 the
    // footer.
    return tasks == 0 ? 0 : tasks + 1;
}

int HVDataSelectionTableViewDelegate::heightOfRow(const RowTableView&, int row) const
{
    return row < numberOfTaskRows() ? kTaskRowHeight : kFooterHeight;
}

int HVDataSelectionTableViewDelegate::kindOfRow(const RowTableView&, int row) const
{
    return row < numberOfTaskRows() ? TaskRow : Footer;
}

QWidget* HVDataSelectionTableViewDelegate::makeCellWidget(RowTableView&, int kind)
{
    // The footer gets no cell widget, so configureRow's cast fails for it and leaves it alone.
    if (kind != TaskRow)
        return nullptr;
    return new HVDataSelectionTableCellView;
}

void HVDataSelectionTableViewDelegate::configureRow(RowTableView&, int row, QWidget*, QWidget* cellWidget)
{
    if (auto* cell = qobject_cast<HVDataSelectionTableCellView*>(cellWidget))
        configureCell(cell, taskAtRow(row));
}

bool HVDataSelectionTableViewDelegate::shouldSelectRow(RowTableView&, int row)
{
    // The footer is never selected.
    return row < numberOfTaskRows();
}

void HVDataSelectionTableViewDelegate::configureCell(HVDataSelectionTableCellView* cell, HVCDTask* task)
{
    // The field gets its task even when that is null, so a cell without a task does not keep an
    // earlier one.
    cell->taskNameTextField()->setTask(task);
    if (!task)
        return;
    const HVTaskQueryState state = HVTaskQueryState::current();
    HVTaskSelectionBoxState::Facts facts;
    // With nothing selected the state's UUID is empty; the first test keeps a task with an empty
    // UUID from matching it.
    facts.isSelectedAlone = !state.selectedTaskUUID.isEmpty() && task->uuid() == state.selectedTaskUUID;
    facts.hasSelectedDescendant = task->hasASelectedDescendantTask(state);
    facts.taskIsSelected = task->taskIsSelected();
    facts.visibleChildren = int(task->numberOfVisibleInDataSelectionChildren(state));
    cell->taskSelectionButton()->setState(HVTaskSelectionBoxState::state(state.selectionState, facts));
    cell->taskSelectionButton()->setAccessibleName(task->taskName());
    QPalette palette = cell->taskNameTextField()->palette();
    palette.setColor(QPalette::Text, HVColorManager::sharedColorManager().darkText());
    cell->taskNameTextField()->setPalette(palette);

    // The rounding column.
    HVTaskRoundingView* rounding = cell->taskRoundingView();
    // Width 0 stands unless one of the two cases below applies, so a cell filled again after its
    // rounding went away loses the column.
    int width = 0;
    if (m_app.roundingEnabled() && !m_defaults->boolForKey(HVDataSelectionSettingsView::kHideRoundingKey)) {
        const qint16 proper = task->getProperRounding();
        // A proper rounding of 100 or more is shown as the task's own. With 99 the task falls to
        // the next case, where only a subtask hidden in the tree can bring the column up.
        if (proper >= 100) {
            rounding->setProperRounding(proper);
            rounding->setRounding(task->rounding());
            rounding->setDescendantTaskRounding(false);
            width = HVTaskRoundingView::kShownWidth;
        } else if (task->aHiddenInDataSelectionSubtaskHasRoundingEnabled()) {
            rounding->setDescendantTaskRounding(true);
            width = HVTaskRoundingView::kShownWidth;
        }
        // The style follows the name field's background and matters only while the column has a
        // width.
        if (width > 0)
            rounding->setStyle(!cell->taskNameTextField()->drawsBackground());
    }
    cell->setRoundingViewWidth(width);
    rounding->update();
}

void HVDataSelectionTableViewDelegate::tasksChanged(const QList<HVCDTask*>& tasks)
{
    if (!m_table || !m_arrayController)
        return;
    QList<int> rows;
    const QList<HVCDTask*>& arranged = m_arrayController->arrangedObjects();
    for (HVCDTask* task : tasks) {
        const qsizetype row = arranged.indexOf(task);
        // Tasks outside the arranged list give index -1 and are skipped, as are rows that have no
        // view at the moment. If tasks 2 and 40 change and only row 2 has a view, just row 2
        // reloads.
        if (row >= 0 && m_table->viewAtRow(int(row), false))
            rows.append(int(row));
    }
    if (!rows.isEmpty())
        m_table->reloadRows(rows);
}
