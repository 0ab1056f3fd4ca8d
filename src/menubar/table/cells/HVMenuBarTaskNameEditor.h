// Editing a task's name in place in a row of the menu-bar panel's task table: the editor
// (an HVTaskFieldEditor) lies over the row cell's name label with the name selected. The end
// of the edit (Return, which then goes no further and hands the focus to the table, the
// focus leaving, Escape handing the focus to the table) commits:
// one undo group "Rename Task" around the change, then a save on the next turn of the event
// loop; an empty name becomes "Untitled Task"; an unchanged name opens no group. A task
// deleted while its name is edited is left alone. A reload of the table that takes the cell
// away from under the editor does not end the edit: the editor moves to the cell that shows
// its task on the next turn (the edit ends when the task is no longer listed); the window
// losing its activation does not end it either. Main thread only.
#pragma once

#include "controls/fields/HVTaskFieldEditor.h"
#include "model/tasks/HVCDTask.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>
#include <QPointer>

class HVMenuBarTableCellView;
class HVMenuBarTableView;

class HVMenuBarTaskNameEditor : public QObject
{
    Q_OBJECT

public:
    static inline const QString kRenameTaskActionName = QStringLiteral("Rename Task");

    explicit HVMenuBarTaskNameEditor(HVMenuBarTableView* table = nullptr, QObject* parent = nullptr);
    ~HVMenuBarTaskNameEditor() override;

    // Starts editing the name of the cell's task (ending an edit under way first); false
    // when the cell shows no task.
    bool beginEditing(HVMenuBarTableCellView* cell);
    // The editor while a name is edited; nullptr otherwise.
    HVTaskFieldEditor* editor() const { return m_editor; }
    bool isEditing() const { return m_editor != nullptr; }
    // Ends the edit as the editor's end of editing does (commits the typed name).
    void endEditing();

signals:
    void editingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit(const QString& typed);
    void editorFinished();
    void place(HVMenuBarTableCellView* cell);
    void reseat();

    QPointer<HVMenuBarTableView> m_table;
    QPointer<HVTaskFieldEditor> m_editor;
    QPointer<HVMenuBarTableCellView> m_cell;
    WeakObjectHandle<HVCDTask> m_task;
    bool m_ending = false;
};
