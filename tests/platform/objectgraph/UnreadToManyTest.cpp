// Changes of a to-many set nobody has read yet (its members hold the key: a note's folder).
// Each edit sequence runs twice on the same saved store, once with the folder's set read
// before the first edit and once without; every reader must get the same answer both ways
// (the members in their order, the change dictionaries, the changed keys, the key
// observers, the objects-did-change report, undo and redo, rollback, the store reopened).
// And a change of such a set must not read its members, nor telling that it changed.
#include "ObjectsDidChangeRecorder.h"
#include "StoreFixture.h"

#include "platform/objectgraph/ChangedKeys.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/objectgraph/RowFilter.h"

#include <QSet>

namespace {

// f holds n0..n5 and g holds m0 (saved in that order); x and y are in no folder. Each
// note has its own day, so one note can be read alone.
const char* const kInF[] = {"n0", "n1", "n2", "n3", "n4", "n5"};
const char* const kLoose[] = {"x", "y"};

struct Step
{
    enum Op {
        Add,          // f.addToMany("notes", note)
        Remove,       // f.removeFromMany("notes", note)
        Join,         // note.setToOne("folder", f): the inverse side, as a new timing's origin
        Leave,        // note.setToOne("folder", null)
        Delete,       // the note deleted (the delete rule at the event's end)
        DeleteOwner,  // f deleted
        NewNote,      // a note inserted with f as its folder
        Read,         // f's set read (its count)
        ReadNotes,    // the note's row read by itself (joins f's set if it is f's)
        EndEvent,     // a fetch of another entity ends the event
        Save,         // saved
        ChildJoins,   // a worker's child context puts the note in f and saves into this one
        Tag,          // note.addToMany("tags", t): a many-to-many, whose link table is unread
        Untag,        // t.removeFromMany("notes", note)
    };
    Op op;
    const char* note = nullptr;
};

struct Case
{
    const char* name;
    std::vector<const char*> readFirst; // notes read alone before anything else
    std::vector<Step> steps;
    // Rows read one by one take their places in the order of the reads, where a read of
    // the set takes them in the store's order: compared without order.
    bool readsInBetween = false;
};

const std::vector<Case>& cases()
{
    using S = Step;
    static const std::vector<Case> table = {
        {"add", {"x"}, {{S::Add, "x"}}},
        {"add through the inverse", {"x"}, {{S::Join, "x"}}},
        {"a new member", {}, {{S::NewNote, "new"}}},
        {"remove", {"n2"}, {{S::Remove, "n2"}}},
        {"remove through the inverse", {"n4"}, {{S::Leave, "n4"}}},
        {"add then remove", {"x"}, {{S::Add, "x"}, {S::Remove, "x"}}},
        {"add then remove in another event", {"x"}, {{S::Add, "x"}, {S::EndEvent}, {S::Remove, "x"}}},
        {"remove a member read before, add it back", {"n1"}, {{S::Remove, "n1"}, {S::EndEvent}, {S::Add, "n1"}}},
        {"remove two, add two", {"n0", "n3", "x", "y"},
         {{S::Remove, "n3"}, {S::Join, "x"}, {S::EndEvent}, {S::Remove, "n0"}, {S::Add, "y"}}},
        {"move from another folder", {"m0"}, {{S::Join, "m0"}}},
        {"delete a member", {"n2"}, {{S::Delete, "n2"}, {S::EndEvent}, {S::Join, "x"}}},
        {"delete a member added before", {"x"}, {{S::Add, "x"}, {S::EndEvent}, {S::Delete, "x"}}},
        {"delete the owner", {"x"}, {{S::Add, "x"}, {S::EndEvent}, {S::DeleteOwner}}},
        {"a read in between", {"x", "y"}, {{S::Add, "x"}, {S::Read}, {S::Add, "y"}}},
        {"rows read in between", {"x"},
         {{S::Add, "x"}, {S::ReadNotes, "n3"}, {S::EndEvent}, {S::ReadNotes, "n1"}, {S::Remove, "n3"}},
         true},
        {"saved in between", {"x", "y"}, {{S::Add, "x"}, {S::Save}, {S::Join, "y"}}},
        {"saved then the added one removed", {"x"}, {{S::Add, "x"}, {S::Save}, {S::Remove, "x"}}},
        {"members read first, then added to", {"n5", "n2"}, {{S::NewNote, "new"}, {S::Remove, "n2"}}},
        {"a worker's save merged", {"x"}, {{S::Join, "x"}, {S::EndEvent}, {S::ChildJoins, "y"}}},
        {"a new note tagged", {}, {{S::NewNote, "new"}, {S::Tag, "new"}}},
        {"a new note tagged, saved, then untagged", {}, {{S::NewNote, "new"}, {S::Tag, "new"}, {S::Save}, {S::Untag, "new"}}},
        {"a new note tagged then untagged", {}, {{S::NewNote, "new"}, {S::Tag, "new"}, {S::EndEvent}, {S::Untag, "new"}}},
        {"a saved note tagged (reads the links)", {"y"}, {{S::Tag, "y"}, {S::NewNote, "new"}, {S::Tag, "new"}}},
    };
    return table;
}


class UnreadToManyTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        undo.undoStack.clear();
    }

    // The saved store of every case, then a fresh context that has read nothing.
    void freshStore(const QString& name)
    {
        ctx.reset();
        psc.reset();
        undo.undoStack.clear();
        undo.redoStack.clear();
        path = dir.filePath(name);
        open();
        int day = 0;
        auto* f = newFolder("f");
        auto* g = newFolder("g");
        auto make = [&](const char* text, ManagedObject* folder) {
            days.insert(text, ++day);
            newNote(text, folder, day);
        };
        for (const char* n : kInF)
            make(n, f);
        make("m0", g);
        for (const char* n : kLoose)
            make(n, nullptr);
        auto* t = ctx->insertNewObject("Tag");
        t->setValue("label", "t");
        for (const char* n : {"n0", "n2", "x"})
            t->addToMany("notes", only("Note", pred::key("text") == QString(n)));
        save();
        open();
        ctx->setUndoManager(&undo);
    }

    // The note of that text, its row read by itself (by its day) when it is not in memory.
    ManagedObject* note(const QString& text)
    {
        if (auto* n = notes.value(text))
            return n;
        const auto r = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, days.value(text)));
        EXPECT_EQ(r.size(), 1) << text.toStdString();
        if (r.size() != 1)
            return nullptr;
        notes.insert(text, r.front());
        return r.front();
    }

    QString namesOf(const ObjectList& list)
    {
        QStringList n;
        for (auto* o : list)
            n << o->stringValue(o->entity()->name() == "Folder" ? "name" : "text");
        if (withoutOrder)
            n.sort();
        return n.join(',');
    }
    QString namesOf(const QVariant& v) { return namesOf(v.value<ObjectList>()); }
    static QStringList sortedChangedKeys(const ManagedObject* o)
    {
        QStringList keys = changedKeysOf(o);
        keys.sort();
        return keys;
    }

    // What every reader says of f at this point (it reads the set).
    QString readers(ManagedObject* f, ObjectsDidChangeRecorder& recorder)
    {
        QStringList out;
        if (!f->isValid() || f->isDeleted()) {
            out << "f gone";
        } else {
            // The event's dictionary first: it is the old set of an event still open.
            const QVariantMap event = f->changedValuesForCurrentEvent();
            out << "event old " + (event.contains("notes") ? namesOf(event.value("notes")) : QString("-"));
            out << "members " + namesOf(f->toMany("notes"));
            out << "count " + QString::number(f->toManyCount("notes"));
            const QVariantMap changed = f->changedValues();
            out << "changed " + (changed.contains("notes") ? namesOf(changed.value("notes")) : QString("-"));
            EXPECT_EQ(sortedChangedKeys(f), changed.keys()) << "the changed keys without the values differ";
            out << "committed " + namesOf(f->committedValuesForKeys({"notes"}).value("notes"));
        }
        if (tag && tag->isValid()) {
            out << "tagged " + namesOf(tag->toMany("notes"));
            const QVariantMap changed = tag->changedValues();
            out << "tag changed " + (changed.contains("notes") ? namesOf(changed.value("notes")) : QString("-"));
            EXPECT_EQ(sortedChangedKeys(tag), changed.keys()) << "the tag's changed keys without the values differ";
            out << "tag committed " + namesOf(tag->committedValuesForKeys({"notes"}).value("notes"));
        }
        for (const char* n : {"x", "y", "new"})
            if (auto* o = notes.value(n); o && o->isValid() && !o->isDeleted())
                out << QStringLiteral("%1 tags %2").arg(n).arg(o->toManyCount("tags"));
        out << withoutReading(f, recorder);
        return out.join('\n');
    }

    // What the readers that need no member say (the set stays unread).
    QString withoutReading(ManagedObject* f, ObjectsDidChangeRecorder& recorder)
    {
        QStringList out;
        if (f->isValid() && !f->isDeleted())
            out << QStringLiteral("has changes %1, updated %2, changed keys %3")
                       .arg(f->hasChanges())
                       .arg(f->isUpdated())
                       .arg(sortedChangedKeys(f).join(','));
        if (tag && tag->isValid())
            out << QStringLiteral("tag has changes %1, changed keys %2")
                       .arg(tag->hasChanges())
                       .arg(sortedChangedKeys(tag).join(','));
        for (const char* n : {"x", "y", "n2", "m0", "new"})
            if (auto* o = notes.value(n); o && o->isValid() && !o->isDeleted())
                out << QStringLiteral("%1 in f %2").arg(n).arg(o->toOne("folder") == f);
        out << QStringLiteral("context changes %1").arg(ctx->hasChanges());
        for (const auto& p : recorder.posts)
            out << "did change: inserted " + namesOf(p.inserted) + "; updated " +
                       QString::number(p.updated.contains(f)) + "; deleted " + namesOf(p.deleted);
        recorder.posts.clear();
        return out.join('\n');
    }

    void apply(ManagedObject*& f, const Step& s, ObjectsDidChangeRecorder& recorder, QStringList& transcript)
    {
        switch (s.op) {
        case Step::Add:
            f->addToMany("notes", note(s.note));
            break;
        case Step::Remove:
            f->removeFromMany("notes", note(s.note));
            break;
        case Step::Join:
            note(s.note)->setToOne("folder", f);
            break;
        case Step::Leave:
            note(s.note)->setToOne("folder", nullptr);
            break;
        case Step::Delete:
            ctx->deleteObject(note(s.note));
            ctx->processPendingChanges();
            break;
        case Step::DeleteOwner:
            ctx->deleteObject(f);
            ctx->processPendingChanges();
            break;
        case Step::NewNote:
            notes.insert(s.note, newNote(s.note, f, 99));
            break;
        case Step::Read:
            transcript << "read " + QString::number(f->toManyCount("notes"));
            break;
        case Step::Tag:
            note(s.note)->addToMany("tags", tag);
            break;
        case Step::Untag:
            tag->removeFromMany("notes", note(s.note));
            break;
        case Step::ReadNotes:
            note(s.note);
            break;
        case Step::EndEvent:
            fetch("Folder");
            undo.endEvent();
            break;
        case Step::Save:
            save();
            break;
        case Step::ChildJoins: {
            ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
            child.setParentUndoActionName("Worker");
            child.performAndWait([&] {
                auto folders = child.executeFetchRequest(FetchRequest("Folder", pred::key("name") == QString("f")));
                auto found = child.executeFetchRequest(FetchRequest("Note", pred::key("text") == QString(s.note)));
                ASSERT_EQ(folders.size(), 1);
                ASSERT_EQ(found.size(), 1);
                found.front()->setToOne("folder", folders.front());
                ASSERT_TRUE(child.save());
            });
            ctx->processPendingChanges();
            break;
        }
        }
        transcript << withoutReading(f, recorder);
    }

    // The case run once, with f's set read before the edits or not; what every reader said.
    QStringList run(const Case& c, bool readBefore, bool rollbackAtTheEnd)
    {
        QStringList t;
        notes.clear();
        ManagedObject* f = only("Folder", pred::key("name") == QString("f"));
        EXPECT_NE(f, nullptr);
        if (!f)
            return t;
        tag = only("Tag");
        EXPECT_NE(tag, nullptr);
        for (const char* n : c.readFirst)
            note(n);
        if (readBefore) {
            EXPECT_EQ(f->toManyCount("notes"), 6);
            EXPECT_EQ(tag->toManyCount("notes"), 3);
        }
        ObjectsDidChangeRecorder recorder(ctx.get());
        QStringList keyChanges;
        f->addObserver("notes", [&](const KeyChange& k) {
            keyChanges << QStringLiteral("%1 %2 %3").arg(int(k.kind)).arg(k.prior).arg(namesOf(k.objects));
        });
        for (const Step& s : c.steps)
            apply(f, s, recorder, t);
        t << "key changes: " + keyChanges.join("; ");
        t << readers(f, recorder);
        fetch("Folder");
        undo.endEvent();
        if (rollbackAtTheEnd) {
            ctx->rollback();
            ctx->processPendingChanges();
            t << "rolled back";
            t << readers(f, recorder);
        } else {
            // Every step undone, newest first, then every step redone.
            for (int i = 0; i < 10 && !undo.undoStack.empty(); ++i) {
                undo.undo();
                ctx->processPendingChanges();
                t << "undo" << readers(f, recorder);
            }
            for (int i = 0; i < 10 && !undo.redoStack.empty(); ++i) {
                undo.redo();
                ctx->processPendingChanges();
                t << "redo" << readers(f, recorder);
            }
        }
        save();
        open();
        ctx->setUndoManager(&undo);
        notes.clear();
        QStringList stored;
        for (auto* n : fetch("Note")) {
            if (auto* folder = n->toOne("folder"))
                stored << n->stringValue("text") + " in " + folder->stringValue("name");
            if (n->toManyCount("tags") > 0)
                stored << n->stringValue("text") + " tagged";
        }
        stored.sort();
        t << "stored: " + stored.join(", ");
        return t;
    }

    QHash<QString, ManagedObject*> notes;
    QHash<QString, int> days;
    bool withoutOrder = false;
    ManagedObject* tag = nullptr;
};

TEST_F(UnreadToManyTest, EveryReaderAnswersAsIfTheSetHadBeenReadFirst)
{
    int k = 0;
    for (bool rollback : {false, true}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + (rollback ? ", rolled back" : ", undone and redone"));
            QStringList runs[2];
            withoutOrder = c.readsInBetween;
            for (bool readBefore : {true, false}) {
                freshStore(QStringLiteral("store-%1.sqlite").arg(++k));
                runs[readBefore ? 0 : 1] = run(c, readBefore, rollback);
            }
            ASSERT_EQ(runs[0].size(), runs[1].size());
            for (qsizetype i = 0; i < runs[0].size(); ++i)
                EXPECT_EQ(runs[1][i].toStdString(), runs[0][i].toStdString()) << "at step " << i;
        }
    }
}

// A new member of a folder of thousands of notes, saved: nothing of the others is read.
// Reading the set afterwards finds them all, the new one last, as if it had been read first.
TEST_F(UnreadToManyTest, AddingToALargeUnreadSetReadsNoMember)
{
    auto* big = newFolder("big");
    auto* bigTag = ctx->insertNewObject("Tag");
    bigTag->setValue("label", "big");
    for (int i = 0; i < 3000; ++i)
        newNote(QString::number(i), big, i)->addToMany("tags", bigTag);
    save();
    open();
    ctx->setUndoManager(&undo);
    ManagedObject* f = only("Folder", pred::key("name") == QString("big"));
    ManagedObject* t = only("Tag");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(t, nullptr);
    const qsizetype objectsBefore = ctx->registeredObjectCount();

    ManagedObject* added = newNote("added", f, 5000);
    added->addToMany("tags", t);
    ctx->processPendingChanges();
    EXPECT_TRUE(f->hasChanges());
    EXPECT_EQ(changedKeysOf(f), QStringList{"notes"});
    EXPECT_EQ(changedKeysOf(t), QStringList{"notes"});
    EXPECT_EQ(ctx->registeredObjectCount(), objectsBefore + 1) << "telling the changed keys read the members";
    save();
    undo.endEvent();
    ManagedObject* other = newNote("second", nullptr, 5001);
    other->setToOne("folder", f);
    ctx->processPendingChanges();
    EXPECT_EQ(changedKeysOf(f), QStringList{"notes"});
    EXPECT_TRUE(changedKeysOf(t).isEmpty());
    EXPECT_EQ(ctx->registeredObjectCount(), objectsBefore + 2) << "the set's members were read";
    EXPECT_EQ(f->toManyInMemory("notes"), (ObjectList{added, other}));
    EXPECT_EQ(t->toManyInMemory("notes"), ObjectList{added}) << "the tag's links were read";
    EXPECT_EQ(t->toManyCount("notes"), 3001);
    EXPECT_EQ(t->toMany("notes").back(), added);
    EXPECT_EQ(added->toMany("tags"), ObjectList{t});

    const ObjectList members = f->toMany("notes");
    ASSERT_EQ(members.size(), 3002);
    EXPECT_EQ(members[3000], added);
    EXPECT_EQ(members[3001], other);
    EXPECT_EQ(QSet<ManagedObject*>(members.begin(), members.end()).size(), 3002);

    undo.endEvent();
    undo.undo();
    EXPECT_EQ(f->toManyCount("notes"), 3001);
    EXPECT_FALSE(f->toManyContains("notes", other));
    save();
    open();
    EXPECT_EQ(only("Folder", pred::key("name") == QString("big"))->toManyCount("notes"), 3001);
}

} // namespace
