// The name of a task in its task-tree row, edited in place.
//
// Idle, the field shows the task's name and takes neither the focus nor clicks (they reach
// the row and the tree). `becomeFirstResponder` (the tree asks for it on a double click or
// Return) puts a task-name editor (HVTaskFieldEditor) over the field with the name
// selected: the field's background goes clear, the background view behind it darkens, and
// the main menu hides the items tagged 1980 and 1981 of the submenu tagged 1979. The
// editor applies the width limit (HVTaskNameValidator). While it edits, Ctrl+Z and
// Ctrl+Shift+Z act on the typing only.
//
// The edit ends when the editor loses the focus to another widget of the window (Return,
// Tab, Escape, a click elsewhere); losing it to a popup or another window is no end. At
// the end, and only then, one undo group "Rename Task" opens on the task's context: an
// empty name becomes "Untitled Task", the name is stored (nothing when it did not change),
// the group closes; the menu items show again, and the context is saved through its
// delegate on the next turn of the event loop (at once, should the field go first). A task
// deleted meanwhile (the field holds it by a handle that notices deletion) gets nothing:
// no group, no save.
//
// Main thread only.
#pragma once

#include "controls/fields/HVTaskFieldEditor.h"
#include "controls/fields/HVTextFieldFontSmoothing.h"

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QPointer>

class HVCDTask;
class HVTaskFieldEditor;
class HVTaskNameValidator;

class HVTaskTextField : public HVTextFieldFontSmoothing
{
    Q_OBJECT

public:
    static inline const QString kRenameTaskActionName = QStringLiteral("Rename Task");
    static inline const QString kUntitledTaskName = QStringLiteral("Untitled Task");
    // The main menu's items hidden while a name is edited.
    static constexpr int kEditMenuTag = 1979;
    static constexpr int kHiddenWhileEditingTags[2] = {1980, 1981};

    explicit HVTaskTextField(QWidget* parent = nullptr);
    ~HVTaskTextField() override;

    // The task whose name the field shows (its name is shown at once unless the field edits
    // that same task).
    void setTask(HVCDTask* task);
    HVCDTask* task() const;
    // Shows the task's present name (after a rename elsewhere, an undo).
    void reloadName();

    bool refusesFirstResponder() const { return m_refusesFirstResponder; }
    void setRefusesFirstResponder(bool refuses) { m_refusesFirstResponder = refuses; }
    // Starts editing; false when the field refuses or has no task.
    bool becomeFirstResponder();
    bool isEditing() const { return m_editor != nullptr; }
    HVTaskFieldEditor* fieldEditor() const { return m_editor; }
    // Ends the edit as the editor's leaving does.
    void endEditing();
    // The editing look: the field's background is clear while it edits.
    bool editingLook() const { return m_editingLook; }

signals:
    void editingStarted();
    void editingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool textShouldEndEditing() const { return true; }
    void commitName(const QString& typed);
    void textDidEndEditing();
    void setMenuItemsHidden(bool hidden);
    void scheduleSave(ManagedObjectContext* context);
    void placeEditor();
    void setIdle(bool idle);

    WeakObjectHandle<ManagedObject> m_task;
    QPointer<HVTaskFieldEditor> m_editor;
    HVTaskNameValidator* m_validator = nullptr;
    // The context whose save waits for the next turn (contexts outlive the windows).
    ManagedObjectContext* m_pendingSave = nullptr;
    bool m_refusesFirstResponder = true;
    bool m_editingLook = false;
    bool m_ending = false;
};
