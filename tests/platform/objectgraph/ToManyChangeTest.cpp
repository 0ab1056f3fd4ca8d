// Changes of to-many sets as the change records see them: the old set each reader gets
// (undo and redo, the event's and the save's change dictionaries, the objects-did-change
// report, the store, a child's push into its parent), with and without a fetch between the
// changes (a fetch ends the event), and no copy of a large set per change.
#include "ObjectsDidChangeRecorder.h"
#include "StoreFixture.h"

#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/objectgraph/ToManySet.h"

#include <QSet>

#include <functional>

namespace {

// One change of folder f's notes, made through one of the ways the object store offers.
struct Edit
{
    enum Op {
        Add,           // f.addToMany("notes", x)
        Remove,        // f.removeFromMany("notes", x)
        JoinFolder,    // x.setToOne("folder", f): the inverse side
        LeaveFolder,   // x.setToOne("folder", null)
        Replace,       // f.setToMany("notes", list)
        RawReplace,    // f.setPrimitiveValue("notes", list): no inverse upkeep
        Delete,        // deleting x
    };
    Op op;
    QStringList names;
};

struct Case
{
    const char* name;
    std::vector<Edit> edits;
};

// f holds n0..n4 (saved in that order); x, y and z are saved in no folder.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"add one", {{Edit::Add, {"x"}}}},
        {"remove from the middle", {{Edit::Remove, {"n2"}}}},
        {"remove the first and the last", {{Edit::Remove, {"n0"}}, {Edit::Remove, {"n4"}}}},
        {"add several then remove one of them", {{Edit::Add, {"x"}}, {Edit::Add, {"y"}}, {Edit::Remove, {"x"}}}},
        {"add then remove the same", {{Edit::Add, {"x"}}, {Edit::Remove, {"x"}}}},
        {"remove then add back (moves it last)", {{Edit::Remove, {"n1"}}, {Edit::Add, {"n1"}}}},
        {"interleaved", {{Edit::Remove, {"n1"}}, {Edit::Add, {"x"}}, {Edit::Remove, {"n3"}}, {Edit::Add, {"y"}},
                         {Edit::Remove, {"n0"}}, {Edit::Remove, {"x"}}, {Edit::Add, {"n3"}}}},
        {"through the inverse", {{Edit::JoinFolder, {"z"}}, {Edit::LeaveFolder, {"n2"}}, {Edit::LeaveFolder, {"z"}}}},
        {"replace", {{Edit::Replace, {"n4", "x", "n0"}}}},
        {"same members in another order", {{Edit::Replace, {"n4", "n3", "n2", "n1", "n0"}}}},
        {"change then replace", {{Edit::Remove, {"n2"}}, {Edit::Add, {"x"}}, {Edit::Replace, {"y", "n1"}}}},
        {"change then raw replace then change", {{Edit::Add, {"x"}}, {Edit::Remove, {"n1"}},
                                                 {Edit::RawReplace, {"n3", "x", "n0"}}, {Edit::Remove, {"n0"}}}},
        {"delete a member", {{Edit::Delete, {"n3"}}, {Edit::Add, {"y"}}}},
    };
    return table;
}

// The set after an edit, by the set's own rules: appended last, removals keep the order.
void applyToModel(QStringList& m, const Edit& e)
{
    switch (e.op) {
    case Edit::Add:
    case Edit::JoinFolder:
        if (!m.contains(e.names[0]))
            m.append(e.names[0]);
        break;
    case Edit::Remove:
    case Edit::LeaveFolder:
    case Edit::Delete:
        m.removeAll(e.names[0]);
        break;
    case Edit::Replace: {
        QStringList next;
        for (const auto& n : m)
            if (e.names.contains(n))
                next.append(n);
        for (const auto& n : e.names)
            if (!next.contains(n))
                next.append(n);
        m = next;
        break;
    }
    case Edit::RawReplace:
        m = e.names;
        break;
    }
}

bool rawIn(const Case& c)
{
    return std::any_of(c.edits.begin(), c.edits.end(), [](const Edit& e) { return e.op == Edit::RawReplace; });
}

QSet<QString> setOf(const QStringList& l)
{
    return QSet<QString>(l.begin(), l.end());
}

QStringList textsOf(const QVariant& v)
{
    QStringList r;
    for (auto* o : v.value<ObjectList>())
        r << o->stringValue("text");
    return r;
}


class ToManyChangeTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        populate();
    }
    // A store of its own for each case of a table.
    void freshStore(int k)
    {
        ctx.reset();
        psc.reset();
        undo.undoStack.clear();
        undo.redoStack.clear();
        path = dir.filePath(QStringLiteral("store-%1.sqlite").arg(k));
        open();
        populate();
    }
    void populate()
    {
        ctx->setUndoManager(&undo);
        f = newFolder("f");
        for (const char* n : {"n0", "n1", "n2", "n3", "n4"})
            newNote(n, f);
        for (const char* n : {"x", "y", "z"})
            newNote(n);
        save();
        ctx->processPendingChanges();
        undo.endEvent();
        undo.undoStack.clear();
    }

    static QHash<QString, ManagedObject*> notesOf(ManagedObjectContext& c)
    {
        QHash<QString, ManagedObject*> r;
        for (auto* n : c.executeFetchRequest(FetchRequest("Note")))
            r.insert(n->stringValue("text"), n);
        return r;
    }
    // Deleting leaves the delete rule to the end of the event.
    static void apply(ManagedObjectContext& c, ManagedObject* folder, const QHash<QString, ManagedObject*>& notes,
                      const Edit& e)
    {
        ObjectList list;
        for (const auto& n : e.names)
            list.append(notes.value(n));
        switch (e.op) {
        case Edit::Add:
            folder->addToMany("notes", list[0]);
            break;
        case Edit::Remove:
            folder->removeFromMany("notes", list[0]);
            break;
        case Edit::JoinFolder:
            list[0]->setToOne("folder", folder);
            break;
        case Edit::LeaveFolder:
            list[0]->setToOne("folder", nullptr);
            break;
        case Edit::Replace:
            folder->setToMany("notes", list);
            break;
        case Edit::RawReplace:
            folder->setPrimitiveValue("notes", QVariant::fromValue(list));
            break;
        case Edit::Delete:
            c.deleteObject(list[0]);
            break;
        }
    }
    // Every note's folder names f exactly when f's set holds it.
    static void expectInversesAgree(ManagedObjectContext& c, ManagedObject* folder)
    {
        const ObjectList members = folder->toMany("notes");
        for (auto* n : c.executeFetchRequest(FetchRequest("Note")))
            EXPECT_EQ(n->toOne("folder") == folder, members.contains(n)) << n->stringValue("text").toStdString();
    }

    TestFolder* f = nullptr;
    TestUndoManager undo;
};

TEST_F(ToManyChangeTest, EveryReaderOfTheOldSetGetsItWithOrWithoutAFetchBetweenChanges)
{
    int k = 0;
    for (bool fetchBetween : {false, true}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + (fetchBetween ? ", a fetch between changes" : ", one event"));
            freshStore(++k);
            ObjectsDidChangeRecorder recorder(ctx.get());
            const auto notes = notesOf(*ctx);
            const QStringList saved = names(f->toMany("notes"), "text");
            QStringList model = saved;
            QStringList eventStart = saved;
            std::vector<std::pair<QStringList, QStringList>> events; // the set as each began and ended
            // Ends the event the way a fetch does and checks what it reported.
            auto endEvent = [&] {
                QVariantMap inEvent = f->changedValuesForCurrentEvent();
                bool changed = setOf(eventStart) != setOf(model);
                EXPECT_EQ(inEvent.contains("notes"), changed);
                if (changed) {
                    EXPECT_EQ(textsOf(inEvent.value("notes")), eventStart) << "the old set, in its old order";
                }
                fetch("Note");
                EXPECT_EQ(recorder.takeUpdated(f), changed);
                events.push_back({eventStart, model});
                eventStart = model;
            };
            for (const Edit& e : c.edits) {
                if (fetchBetween)
                    endEvent();
                apply(*ctx, f, notes, e);
                if (e.op == Edit::Delete) {
                    ctx->processPendingChanges(); // the delete rule takes it out of the set
                    applyToModel(model, e);
                    EXPECT_EQ(recorder.takeUpdated(f), setOf(eventStart) != setOf(model));
                    events.push_back({eventStart, model});
                    eventStart = model;
                } else {
                    applyToModel(model, e);
                }
                EXPECT_EQ(names(f->toMany("notes"), "text"), model);
                EXPECT_EQ(textsOf(f->committedValuesForKeys({"notes"}).value("notes")), saved);
                bool sinceSave = setOf(saved) != setOf(model);
                EXPECT_EQ(f->changedValues().contains("notes"), sinceSave);
                EXPECT_EQ(f->hasChanges(), sinceSave);
            }
            endEvent();
            undo.endEvent();
            const QStringList after = model;
            const bool raw = rawIn(c);

            // Undo puts back each event's old set, newest first, where the members differ
            // (the set has no order of its own to restore); redo puts back what undo found.
            QStringList undone = after;
            bool undoChanges = false;
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (setOf(undone) != setOf(it->first)) {
                    undone = it->first;
                    undoChanges = true;
                }
            QStringList redone = undone;
            for (const auto& [start, end] : events)
                if (setOf(redone) != setOf(end))
                    redone = end;

            undo.undo();
            EXPECT_EQ(names(f->toMany("notes"), "text"), undone) << "undo";
            EXPECT_EQ(setOf(undone), setOf(saved));
            EXPECT_EQ(f->changedValues().contains("notes"), false);
            if (!raw)
                expectInversesAgree(*ctx, f);
            EXPECT_EQ(recorder.takeUpdated(f), undoChanges);
            undo.redo();
            EXPECT_EQ(names(f->toMany("notes"), "text"), redone) << "redo";
            EXPECT_EQ(setOf(redone), setOf(after));
            if (!raw)
                expectInversesAgree(*ctx, f);
            undo.undo();
            EXPECT_EQ(setOf(names(f->toMany("notes"), "text")), setOf(saved)) << "undo after redo";
            undo.redo();

            save();
            open();
            auto* g = only("Folder", pred::key("name") == QString("f"));
            ASSERT_NE(g, nullptr);
            if (!raw) { // the store keeps a note's folder, which a raw replace leaves alone
                EXPECT_EQ(setOf(names(g->toMany("notes"), "text")), setOf(after)) << "the store";
            }
        }
    }
}

TEST_F(ToManyChangeTest, AChildPushesItsSetChangesIntoItsParentAsOneUndoStep)
{
    int k = 0;
    for (const Case& c : cases()) {
        if (rawIn(c))
            continue; // a raw replace leaves the inverses to the caller
        SCOPED_TRACE(c.name);
        freshStore(++k);
        ObjectsDidChangeRecorder recorder(ctx.get());
        const QStringList saved = names(f->toMany("notes"), "text");
        QStringList model = saved;
        {
            ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
            child.setParentUndoActionName("Edit Notes");
            child.performAndWait([&] {
                auto r = child.executeFetchRequest(FetchRequest("Folder", pred::key("name") == QString("f")));
                ASSERT_EQ(r.size(), 1);
                const auto notes = notesOf(child);
                for (const Edit& e : c.edits) {
                    apply(child, r.front(), notes, e);
                    child.executeFetchRequest(FetchRequest("Note")); // ends the event
                    applyToModel(model, e);
                }
                EXPECT_EQ(names(r.front()->toMany("notes"), "text"), model);
                ASSERT_TRUE(child.save());
            });
        }
        ctx->processPendingChanges();
        EXPECT_EQ(setOf(names(f->toMany("notes"), "text")), setOf(model));
        expectInversesAgree(*ctx, f);
        EXPECT_EQ(recorder.takeUpdated(f), setOf(saved) != setOf(model));
        undo.endEvent();
        if (setOf(saved) == setOf(model)) {
            EXPECT_TRUE(undo.undoStack.empty()) << "nothing changed, nothing to undo";
            continue;
        }
        ASSERT_FALSE(undo.undoStack.empty());
        EXPECT_EQ(undo.undoActionName(), "Edit Notes");
        undo.undo();
        EXPECT_EQ(names(f->toMany("notes"), "text"), saved);
        expectInversesAgree(*ctx, f);
        EXPECT_FALSE(ctx->hasChanges());
    }
}

// A set of thousands: every change after a fetch recorded its old value by copying the
// whole set (a quadratic import). The change now records itself; undo still restores the
// set in its old order.
TEST_F(ToManyChangeTest, AChangeAfterAFetchDoesNotCopyALargeSet)
{
    for (int i = 0; i < 3000; ++i)
        newNote(QString::number(i), f);
    save();
    ctx->processPendingChanges();
    undo.endEvent();
    undo.undoStack.clear();
    const ObjectList before = f->toMany("notes");
    ObjectList members = before;

    const quint64 copiesBefore = ToManySet::listsMade();
    for (int i = 0; i < 200; ++i) {
        newNote(QStringLiteral("new %1").arg(i), f);                        // appended by the inverse
        members[i * 7]->setToOne("folder", nullptr);                        // taken out of the middle
        f->addToMany("notes", ctx->insertNewObject("Note"));                 // appended directly
        ctx->executeFetchRequest(FetchRequest("Note", pred::key("day") == i)); // ends the event
    }
    ctx->processPendingChanges();
    EXPECT_EQ(ToManySet::listsMade(), copiesBefore) << "a change copied the whole set";

    EXPECT_EQ(f->toManyCount("notes"), before.size() + 200);
    undo.endEvent();
    undo.undo();
    EXPECT_EQ(f->toMany("notes"), before);
    undo.redo();
    EXPECT_EQ(f->toManyCount("notes"), before.size() + 200);
    undo.undo();
    EXPECT_EQ(f->toMany("notes"), before);
    EXPECT_FALSE(ctx->hasChanges());
}

} // namespace
