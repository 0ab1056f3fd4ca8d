// The small entity model of the object-store tests, a minimal undo manager and a store
// fixture. Folders form a tree (cascade) and a display chain (prev/next, one-to-one);
// notes belong to a folder (nullify) and carry tags (many-to-many).
#pragma once

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/ManagedObjectModel.h"
#include "platform/NotificationCenter.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/UndoRegistrar.h"

#include <QString>

#include <memory>
#include <vector>

// A folder with a setter of its own and counters of its awake calls, so that tests can tell
// whether the store goes through the subclass.
class TestFolder : public ManagedObject
{
public:
    QString name() const { return stringValue("name"); }
    // Custom setter: stores the name and marks the folder as renamed.
    void setName(const QString& name) { setValue("name", name); }
    // Overridden here rather than in setName, so that setting the name by key takes the custom
    // path as well. The primitive write stands between the two change notices, which announce it.
    // The flag is set through the base class, even when the new name equals the old.
    void setValue(const QString& key, const QVariant& value) override
    {
        if (key == QLatin1String("name")) {
            willChangeValueForKey(key);
            setPrimitiveValue(key, value);
            didChangeValueForKey(key);
            ManagedObject::setValue(QStringLiteral("flag"), true);
            return;
        }
        ManagedObject::setValue(key, value);
    }
    // Counted per object, so a test can see whether an object was woken as new or as fetched, and
    // how often.
    int awakeInserts = 0;
    int awakeFetches = 0;

protected:
    void awakeFromInsert() override { ++awakeInserts; }
    void awakeFromFetch() override { ++awakeFetches; }
};

// Relationships name their target and inverse as strings, and each pair must name the other:
// Folder.notes gives folder, Note.folder gives notes. Folder refers to Note before that entity is
// added, so finalize() comes after all three.
inline std::unique_ptr<ManagedObjectModel> makeTestModel(int version = 2)
{
    auto model = std::make_unique<ManagedObjectModel>(version);
    auto& folder = model->addEntity("Folder");
    folder.addAttribute("name", AttributeType::String)
        .addAttribute("rank", AttributeType::Int16, -1)
        .addAttribute("uuid", AttributeType::String, {}, Indexed::Yes)
        .addAttribute("flag", AttributeType::Bool, false)
        .addAttribute("created", AttributeType::Date)
        .addToOne("parent", "Folder", "children")
        .addToMany("children", "Folder", "parent", DeleteRule::Cascade)
        .addToOne("prev", "Folder", "next")
        .addToOne("next", "Folder", "prev")
        .addToMany("notes", "Note", "folder", DeleteRule::Cascade)
        .setFactory<TestFolder>();
    auto& note = model->addEntity("Note");
    note.addAttribute("text", AttributeType::String)
        .addAttribute("start", AttributeType::Date, {}, Indexed::Yes)
        .addAttribute("length", AttributeType::Double, {}, Indexed::Yes)
        .addAttribute("count", AttributeType::Int32)
        .addAttribute("big", AttributeType::Int64)
        .addAttribute("blob", AttributeType::Data)
        .addAttribute("day", AttributeType::Int32, {}, Indexed::Yes)
        .addToOne("folder", "Folder", "notes")
        .addToMany("tags", "Tag", "notes");
    model->addEntity("Tag").addAttribute("label", AttributeType::String).addToMany("notes", "Note", "tags");
    model->finalize();
    return model;
}

// Groups by event like the application's manager: the first registration opens a group,
// endEvent() closes it. Posts the checkpoint when a group closes and on undo/redo.
class TestUndoManager : public UndoRegistrar
{
public:
    // The target is only compared by address, to remove its calls; it is not dereferenced here.
    struct Call
    {
        const void* target;
        QString selector;
        std::function<void()> fn;
    };
    struct Group
    {
        QString name;
        std::vector<Call> calls;
    };
    std::vector<Group> undoStack, redoStack;

    void registerUndoWithTarget(const void* target, const QString& selector,
                                std::function<void()> call) override
    {
        if (m_disabled > 0)
            return;
        // The group opened here stays open, so later registrations join it until endEvent().
        if (m_level == 0)
            beginUndoGrouping();
        stack().back().calls.push_back({target, selector, std::move(call)});
        // A new change makes the undone ones impossible to redo. During a replay the redo stack
        // must stay: undo is filling it, and redo may have groups left in it.
        if (!m_undoing && !m_redoing)
            redoStack.clear();
    }
    bool isUndoRegistrationEnabled() const override { return m_disabled == 0; }
    // Disabling nests: after two calls it takes two enabling calls before anything is registered
    // again.
    void disableUndoRegistration() override { ++m_disabled; }
    void enableUndoRegistration() override { --m_disabled; }
    bool isUndoing() const override { return m_undoing; }
    bool isRedoing() const override { return m_redoing; }
    void beginUndoGrouping() override
    {
        if (m_disabled > 0)
            return;
        // Only the outermost level makes a group; calls registered in an inner one land in that
        // same group.
        if (m_level == 0)
            stack().push_back({});
        else
            checkpoint();
        ++m_level;
    }
    void endUndoGrouping() override
    {
        if (m_level == 0)
            return;
        // Posted before the level drops, so that changes an observer registers in answer still
        // join this group, and before the test for an empty group, so that they keep it.
        checkpoint();
        if (--m_level == 0 && stack().back().calls.empty())
            stack().pop_back();
    }
    qint64 groupingLevel() const override { return m_level; }
    void setActionName(const QString& name) override
    {
        if (!stack().empty())
            stack().back().name = name;
    }
    void removeAllActionsWithTarget(const void* target) override
    {
        for (auto* s : {&undoStack, &redoStack})
            for (auto& g : *s)
                g.calls.erase(std::remove_if(g.calls.begin(), g.calls.end(),
                                             [&](const Call& c) { return c.target == target; }),
                              g.calls.end());
    }
    void endEvent()
    {
        while (m_level > 0)
            endUndoGrouping();
    }
    void undo() { replay(undoStack, m_undoing); }
    void redo() { replay(redoStack, m_redoing); }
    QString undoActionName() const { return undoStack.empty() ? QString() : undoStack.back().name; }

private:
    // Registrations made while redoing belong on the undo stack, just as ordinary ones do.
    std::vector<Group>& stack() { return m_undoing ? redoStack : undoStack; }
    void checkpoint()
    {
        NotificationCenter::defaultCenter().post(NSUndoManagerCheckpointNotification, this);
    }
    void replay(std::vector<Group>& from, bool& flag)
    {
        // Closes the open group first, so that the changes just made are the ones undone.
        endEvent();
        checkpoint();
        // Tested only after the checkpoint, since a registration made in answer to it can add an
        // undo group or clear the redo stack.
        if (from.empty())
            return;
        // Taken off its stack before its calls run, as those register new calls on the other
        // stack.
        Group g = std::move(from.back());
        from.pop_back();
        flag = true;
        auto& to = (&from == &undoStack) ? redoStack : undoStack;
        // While undoing, registrations go to the redo stack; while redoing to the undo stack.
        m_undoing = &from == &undoStack;
        m_redoing = !m_undoing;
        // The opposite group takes over the action name. With the level at 1, registrations go
        // into it instead of opening another.
        to.push_back({g.name, {}});
        m_level = 1;
        // Newest first: after changes from A to B and B to C the calls are "back to A", "back to
        // B", and running them in reverse ends at A.
        for (auto it = g.calls.rbegin(); it != g.calls.rend(); ++it)
            it->fn();
        // Posted while the direction flags are still set, so that changes registered in answer go
        // to the opposite group too.
        checkpoint();
        m_level = 0;
        if (to.back().calls.empty())
            to.pop_back();
        m_undoing = m_redoing = false;
        flag = false;
    }
    int m_disabled = 0;
    // Depth of open groups; 0 means that the next registration opens one.
    qint64 m_level = 0;
    bool m_undoing = false;
    bool m_redoing = false;
};
