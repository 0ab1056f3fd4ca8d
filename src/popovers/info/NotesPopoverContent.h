// What an info popover's controller tells the shared popover (HVNotesPopover) and answers
// it: the path for the header, the notes text, whether the notes are editable, its own
// fields (updateView), and the end of a notes edit. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class NotesPopoverContent
{
public:
    virtual ~NotesPopoverContent() = default;
    virtual QStringList pathComponents() const = 0;
    virtual QString notesText() const = 0;
    // A timing set's combined note: its time tags are styled.
    virtual bool notesHaveTimeTags() const { return false; }
    virtual bool notesEditable() const = 0;
    // Fills the controller's own fields.
    virtual void updateView() = 0;
    // The shown task or timing was deleted (or none is set): the popover closes.
    virtual bool shownObjectIsGone() const = 0;
    // A notes edit ended with `text`: the controller writes it as one undo step.
    virtual void notesEditingEnded(const QString& text) = 0;
    virtual void popoverDidClose() {}
};
