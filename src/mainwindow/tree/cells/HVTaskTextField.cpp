/*
 * Shows a task's name read-only and lays an editor over itself for a rename. becomeFirstResponder
 * builds the editor with its validator; Return, a loss of focus or a change of task leads to
 * endEditing, which writes the name inside an undo group, schedules a save and takes the editor
 * away. The task is held by a weak handle, so it is looked up again at each use and may be null.
 */
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "mainwindow/tree/cells/HVTaskNameValidator.h"
#include "mainwindow/chrome/HVWindow.h"

#include "app/interfaces/ShellServices.h"

#include "controls/table/HVEnclosingTable.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "controls/fields/HVTaskTextFieldCell.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "platform/Scheduler.h"
#include "util/colours/HVColorManager.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
const QString kSaveKey = QStringLiteral("saveAfterRename");

HVManagedObjectContext* hvContextOf(ManagedObject* object)
{
    return object ? dynamic_cast<HVManagedObjectContext*>(object->managedObjectContext()) : nullptr;
}
} // namespace

HVTaskTextField::HVTaskTextField(QWidget* parent) : HVTextFieldFontSmoothing(parent)
{
    setObjectName(QStringLiteral("taskNameTextField"));
    setFrame(false);
    setReadOnly(true);
    setIdle(true);
}

HVTaskTextField::~HVTaskTextField()
{
    // The scheduled save captures this field and must not run once it is gone.
    Scheduler::shared().cancelAll(this);
    // A rename made just before the field goes is still saved.
    if (auto* context = dynamic_cast<HVManagedObjectContext*>(m_pendingSave))
        context->saveThroughDelegate();
}

void HVTaskTextField::setIdle(bool idle)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, idle);
}

void HVTaskTextField::setTask(HVCDTask* task)
{
    // The edit ends before m_task changes, so the typed name goes to the task it was typed for.
    if (isEditing() && task != this->task())
        endEditing();
    m_task = WeakObjectHandle<ManagedObject>(task);
    if (!isEditing())
        reloadName();
}

HVCDTask* HVTaskTextField::task() const
{
    // The static cast relies on setTask having stored an HVCDTask.
    return static_cast<HVCDTask*>(m_task.get());
}

void HVTaskTextField::reloadName()
{
    const HVCDTask* current = task();
    const QString name = current ? current->taskName() : QString();
    if (text() != name)
        setText(name);
    setAccessibleName(name);
}

bool HVTaskTextField::becomeFirstResponder()
{
    if (m_refusesFirstResponder || !task() || !isVisible())
        return false;
    // A second request during an edit only returns the focus; the typed text stays.
    if (isEditing()) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return true;
    }
    auto* editor = new HVTaskFieldEditor(this);
    // Owned by the editor, so it is deleted together with it.
    m_validator = new HVTaskNameValidator(editor);
    editor->setFont(font());
    editor->setFieldDrawsBackground(drawsBackground());
    // The editor is clear over the darkened background; the text is the dark text colour.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, HVColorManager::sharedColorManager().darkText());
    editor->setPalette(palette);
    // The name goes in before the validator is attached, so one that is already too wide opens
    // unchanged; reset makes it the text the first change is compared with.
    editor->setText(text());
    m_validator->reset(editor->text());
    editor->setValidator(m_validator);
    connect(editor, &QLineEdit::textChanged, m_validator, &HVTaskNameValidator::reset);
    editor->setAccessibleName(QStringLiteral("Task name"));
    editor->installEventFilter(this);
    // Set before placing and focusing, because placeEditor and eventFilter both work through
    // m_editor.
    m_editor = editor;
    placeEditor();
    editor->show();
    editor->selectAll();
    editor->setFocus(Qt::OtherFocusReason);

    m_editingLook = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (parentWidget())
        parentWidget()->update();
    update();
    setMenuItemsHidden(true);
    emit editingStarted();
    return true;
}

void HVTaskTextField::placeEditor()
{
    if (m_editor)
        m_editor->setGeometry(HVTaskTextFieldCell::editingFrame(rect(), drawsBackground()));
}

void HVTaskTextField::resizeEvent(QResizeEvent* event)
{
    HVTextFieldFontSmoothing::resizeEvent(event);
    placeEditor();
}

void HVTaskTextField::endEditing()
{
    // m_ending stops a second pass: a focus loss or a setTask arriving while the name is being
    // committed returns here at once.
    if (!m_editor || m_ending)
        return;
    if (!textShouldEndEditing())
        return;
    m_ending = true;
    const QString typed = m_editor->text();
    commitName(typed);
    textDidEndEditing();
    m_ending = false;
}

void HVTaskTextField::commitName(const QString& typed)
{
    HVCDTask* current = task();
    HVManagedObjectContext* context = hvContextOf(current);
    if (!current || !context)
        return;
    const QString name = typed.isEmpty() ? kUntitledTaskName : typed;
    {
        // Opened here, when the edit really ends, so that a refused end leaves no group open.
        HVNamedUndoGroup group(context, kRenameTaskActionName);
        // An unchanged name is not written to the task, though the save below is still scheduled.
        if (current->taskName() != name)
            current->setTaskName(name);
        // Runs while the undo group is still open, as the group closes with this scope.
        context->processPendingChanges();
    }
    scheduleSave(context);
}

void HVTaskTextField::scheduleSave(ManagedObjectContext* context)
{
    m_pendingSave = context;
    // Dropping the earlier request lets several renames in quick succession end in one save.
    Scheduler::shared().cancel(this, kSaveKey);
    Scheduler::shared().scheduleAfter(this, kSaveKey, 0, [this] {
        auto* pending = dynamic_cast<HVManagedObjectContext*>(m_pendingSave);
        // Cleared before saving, so the destructor does not save again and a request made during
        // the save is not wiped out.
        m_pendingSave = nullptr;
        if (pending)
            pending->saveThroughDelegate();
    });
}

void HVTaskTextField::textDidEndEditing()
{
    setMenuItemsHidden(false);
    HVTaskFieldEditor* editor = m_editor;
    // Cleared, and the filter removed, before hiding: the focus loss that hiding causes then
    // cannot start another end. deleteLater is needed because this may run inside one of the
    // editor's own events.
    m_editor = nullptr;
    m_validator = nullptr;
    if (editor) {
        editor->removeEventFilter(this);
        editor->hide();
        editor->deleteLater();
    }
    m_editingLook = false;
    setIdle(true);
    // Shows what the task now holds, such as the untitled name after an empty entry.
    reloadName();
    if (parentWidget())
        parentWidget()->update();
    update();
    emit editingEnded();
}

void HVTaskTextField::setMenuItemsHidden(bool hidden)
{
    MainMenuControllerInterface* menu = HVWindow::mainMenuControllerOf(this);
    if (!menu)
        return;
    for (int tag : kHiddenWhileEditingTags)
        menu->setSubmenuItemHidden(kEditMenuTag, tag, hidden);
}

bool HVTaskTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The number pad's Enter carries the keypad modifier, so that one is ignored; with
            // Shift or another modifier the key goes on to the editor.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~Qt::KeypadModifier)) {
                // Return ends the edit; the table the row sits in keeps the focus.
                QWidget* table = HVEnclosingTable::of(this);
                if (table)
                    table->setFocus(Qt::OtherFocusReason);
                // Moving the focus to the table normally ends the edit already through FocusOut,
                // and this call then returns at once; it does the work when there is no table.
                endEditing();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening a context menu or switching windows takes the focus only for a while, so the
            // edit stays open.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                endEditing();
        }
    }
    return HVTextFieldFontSmoothing::eventFilter(watched, event);
}

void HVTaskTextField::paintEvent(QPaintEvent* event)
{
    // While the editor is over the field, the field's background is clear and its own text
    // would show through the editor.
    if (m_editingLook)
        return;
    HVTextFieldFontSmoothing::paintEvent(event);
}
