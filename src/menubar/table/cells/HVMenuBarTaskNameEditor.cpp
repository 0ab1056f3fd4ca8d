#include "menubar/table/cells/HVMenuBarTaskNameEditor.h"

#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"

#include "app/tasklists/TaskListRules.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "platform/Scheduler.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
const QString kSaveKey = QStringLiteral("saveAfterRename");
const QString kReseatKey = QStringLiteral("reseat");
} // namespace

HVMenuBarTaskNameEditor::HVMenuBarTaskNameEditor(HVMenuBarTableView* table, QObject* parent)
    : QObject(parent), m_table(table)
{}

HVMenuBarTaskNameEditor::~HVMenuBarTaskNameEditor()
{
    Scheduler::shared().cancelAll(this);
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        delete m_editor.data();
    }
}

bool HVMenuBarTaskNameEditor::beginEditing(HVMenuBarTableCellView* cell)
{
    endEditing();
    HVCDTask* task = cell ? cell->objectValue() : nullptr;
    QLabel* label = cell ? cell->taskNameTextField() : nullptr;
    if (!task || !label)
        return false;
    m_cell = cell;
    m_task = task;
    auto* editor = new HVTaskFieldEditor(cell);
    editor->setObjectName(QStringLiteral("taskNameEditor"));
    editor->setAccessibleName(tr("Task name"));
    editor->setFieldDrawsBackground(true);
    editor->setText(task->taskName());
    editor->selectAll();
    m_editor = editor;
    place(cell);
    connect(editor, &QLineEdit::editingFinished, this, &HVMenuBarTaskNameEditor::editorFinished);
    editor->installEventFilter(this);
    return true;
}

bool HVMenuBarTaskNameEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Return ends the edit here and goes no further: a line edit passes the key on to its
    // parents after it finished, where the table would take it for its own Return (edit the
    // selected name again).
    if (event->type() == QEvent::KeyPress && watched == m_editor) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            QPointer<HVMenuBarTableView> table = m_table;
            endEditing();
            if (table)
                table->makeTableViewFirstResponder();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HVMenuBarTaskNameEditor::place(HVMenuBarTableCellView* cell)
{
    HVTaskFieldEditor* editor = m_editor;
    QLabel* label = cell->taskNameTextField();
    if (editor->parentWidget() != cell)
        editor->setParent(cell);
    m_cell = cell;
    // Over the label, as wide as the room left of the durations.
    const int right = cell->durationContainer() ? cell->durationContainer()->x() - 4 : cell->width() - 4;
    QRect frame = label->geometry();
    frame.setRight(qMax(frame.left() + 40, right));
    frame.setHeight(qMax(frame.height(), editor->sizeHint().height()));
    editor->setGeometry(frame);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

void HVMenuBarTaskNameEditor::editorFinished()
{
    // The panel's window losing its activation keeps the edit, as the focus inside the window
    // stays with the editor; the edit ends when the focus moves within the window.
    if (m_editor && m_editor->isVisible() && !m_editor->isActiveWindow())
        return;
    // Hidden with its cell by a reload of the table: follow the task to its new cell.
    if (m_editor && !m_editor->isVisible() && m_table) {
        Scheduler::shared().cancel(this, kReseatKey);
        Scheduler::shared().scheduleAfter(this, kReseatKey, 0, [this] { reseat(); });
        return;
    }
    endEditing();
}

void HVMenuBarTaskNameEditor::reseat()
{
    if (!m_editor || m_editor->isVisible())
        return;
    HVCDTask* task = m_task.get();
    HVMenuBarTableView* table = m_table;
    if (task && table) {
        for (int row = 0; row < table->numberOfTaskRows(); ++row) {
            if (table->taskAtRow(row) != task)
                continue;
            auto* cell = dynamic_cast<HVMenuBarTableCellView*>(table->viewAtRow(row, true));
            if (cell && cell->objectValue() == task) {
                place(cell);
                return;
            }
        }
    }
    endEditing();
}

void HVMenuBarTaskNameEditor::endEditing()
{
    if (!m_editor || m_ending)
        return;
    m_ending = true;
    Scheduler::shared().cancel(this, kReseatKey);
    HVTaskFieldEditor* editor = m_editor;
    m_editor = nullptr;
    const QString typed = editor->text();
    disconnect(editor, nullptr, this, nullptr);
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    commit(typed);
    m_cell = nullptr;
    m_task.reset();
    m_ending = false;
    emit editingEnded();
}

void HVMenuBarTaskNameEditor::commit(const QString& typed)
{
    HVCDTask* task = m_task.get();
    HVManagedObjectContext* context = task ? hvContextOf(task) : nullptr;
    if (!task || !context)
        return;
    const QString name = typed.isEmpty() ? TaskListNames::kUntitledTask : typed;
    if (task->taskName() == name)
        return;
    {
        HVNamedUndoGroup group(context, kRenameTaskActionName);
        task->setTaskName(name);
        context->processPendingChanges();
    }
    // The main context outlives the panel; the call ends with this editor.
    Scheduler::shared().cancel(this, kSaveKey);
    Scheduler::shared().scheduleAfter(this, kSaveKey, 0, [context] { context->saveThroughDelegate(); });
}
