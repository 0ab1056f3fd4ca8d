// A many-to-many set read for one object reads that object's links alone; the link table
// read whole later (a bulk reader, or past the count of sets read alone) joins them
// without doubling a link. Each sequence runs twice on the same saved store: once with
// the link table read whole before anything else, once reading each set alone when asked;
// both runs must say the same after every step, after the save and with the store reopened.
#include "StoreFixture.h"

#include <QHash>
#include <QSet>

namespace {

// Saved: tag a holds p, q, r; tag b holds q, s; tag c holds none. kFillers more tags
// without notes let a run read enough sets to make the table be read whole.
constexpr int kFillers = 70;

struct Step
{
    enum Op {
        ReadTag,    // the tag's notes, in order
        ReadNote,   // the note's tags, in order
        Link,       // note.addToMany("tags", tag)
        Unlink,     // tag.removeFromMany("notes", note)
        New,        // a note inserted (not saved)
        Save,
        DeleteNote,
        DeleteTag,
        EndEvent,
        Undo,
        Redo,
        Reopen,     // saved, the store opened again
        Whole,      // every tag's set read: past the count read alone, the table is read whole
    };
    Op op;
    const char* note = nullptr;
    const char* tag = nullptr;
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<Case>& cases()
{
    using S = Step;
    static const std::vector<Case> table = {
        {"a tag, then a note, then another tag", {{S::ReadTag, nullptr, "a"}, {S::ReadNote, "q"}, {S::ReadTag, nullptr, "b"}}},
        {"a note first", {{S::ReadNote, "q"}, {S::ReadTag, nullptr, "a"}, {S::ReadNote, "s"}}},
        {"linked in memory before the read", {{S::Link, "s", "a"}, {S::ReadTag, nullptr, "a"}, {S::ReadNote, "s"}}},
        {"linked in memory after the read", {{S::ReadTag, nullptr, "a"}, {S::Link, "s", "a"}, {S::ReadNote, "s"}, {S::ReadTag, nullptr, "a"}}},
        {"a new note linked, saved, then read", {{S::New, "n"}, {S::Link, "n", "a"}, {S::Save}, {S::ReadTag, nullptr, "a"}, {S::ReadNote, "n"}}},
        {"a new note linked, read before the save", {{S::New, "n"}, {S::Link, "n", "a"}, {S::ReadTag, nullptr, "a"}, {S::Save}, {S::ReadNote, "n"}, {S::ReadTag, nullptr, "b"}}},
        {"a new note linked to two tags, saved, read whole", {{S::New, "n"}, {S::Link, "n", "b"}, {S::Link, "n", "c"}, {S::Save}, {S::Whole}, {S::ReadNote, "n"}}},
        {"unlinked from the note's side read first", {{S::ReadNote, "q"}, {S::Unlink, "q", "a"}, {S::ReadTag, nullptr, "a"}, {S::ReadTag, nullptr, "b"}}},
        {"unlinked, both unread", {{S::Unlink, "r", "a"}, {S::ReadNote, "r"}, {S::ReadTag, nullptr, "a"}}},
        {"saved in between, then read whole", {{S::ReadTag, nullptr, "a"}, {S::Link, "s", "a"}, {S::Save}, {S::ReadTag, nullptr, "b"}, {S::Whole}, {S::ReadNote, "s"}}},
        {"read alone, linked, then read whole", {{S::ReadTag, nullptr, "a"}, {S::ReadNote, "s"}, {S::Link, "s", "c"}, {S::Whole}, {S::ReadTag, nullptr, "b"}}},
        {"a note deleted", {{S::ReadTag, nullptr, "a"}, {S::DeleteNote, "q"}, {S::ReadTag, nullptr, "b"}, {S::Save}}},
        {"a tag deleted", {{S::DeleteTag, nullptr, "a"}, {S::ReadNote, "p"}, {S::ReadNote, "q"}, {S::Save}}},
        {"undo and redo", {{S::Link, "s", "a"}, {S::EndEvent}, {S::Unlink, "p", "a"}, {S::EndEvent}, {S::Undo}, {S::ReadTag, nullptr, "a"}, {S::Undo}, {S::ReadTag, nullptr, "a"}, {S::Redo}, {S::ReadNote, "s"}}},
        {"a deletion undone", {{S::DeleteNote, "q"}, {S::EndEvent}, {S::Undo}, {S::ReadTag, nullptr, "b"}, {S::ReadNote, "q"}}},
        {"the store reopened", {{S::Link, "s", "a"}, {S::Save}, {S::Reopen}, {S::ReadNote, "s"}, {S::ReadTag, nullptr, "a"}, {S::Whole}, {S::ReadTag, nullptr, "b"}}},
    };
    return table;
}

class ManyToManyReadTest : public StoreFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void makeStore()
    {
        undo.endEvent(); // a group the last run left open
        undo.undoStack.clear();
        undo.redoStack.clear();
        auto tag = [&](const char* label) {
            auto* t = ctx->insertNewObject("Tag");
            t->setValue("label", QString(label));
            return t;
        };
        ManagedObject* a = tag("a");
        ManagedObject* b = tag("b");
        tag("c");
        for (int i = 0; i < kFillers; ++i)
            tag(("z" + std::to_string(i)).c_str());
        QHash<QString, ManagedObject*> n;
        for (const char* text : {"p", "q", "r", "s"})
            n.insert(text, newNote(text));
        for (const char* text : {"p", "q", "r"})
            n[text]->addToMany("tags", a);
        for (const char* text : {"q", "s"})
            n[text]->addToMany("tags", b);
        save();
        open();
        ctx->setUndoManager(&undo);
    }

    ManagedObject* tag(const char* label) { return only("Tag", pred::key("label") == QString(label)); }
    ManagedObject* note(const char* text) { return only("Note", pred::key("text") == QString(text)); }

    void readWhole()
    {
        for (auto* t : fetch("Tag"))
            t->toManyCount("notes");
    }

    static QString list(const ObjectList& objects, const char* key)
    {
        QStringList r;
        for (auto* o : objects)
            r << o->stringValue(key);
        return r.join(' ');
    }

    // Every named set, in order (reads them all).
    QString everything()
    {
        QStringList out;
        for (const char* t : {"a", "b", "c"})
            if (auto* o = tag(t))
                out << QStringLiteral("%1: %2").arg(t, list(o->toMany("notes"), "text"));
        for (const char* n : {"p", "q", "r", "s", "n"})
            if (auto* o = note(n))
                out << QStringLiteral("%1: %2").arg(n, list(o->toMany("tags"), "label"));
        return out.join(" | ");
    }

    QStringList run(const Case& c, bool wholeFirst)
    {
        path = dir.filePath(wholeFirst ? "whole.sqlite" : "alone.sqlite");
        open();
        makeStore();
        if (wholeFirst)
            readWhole();
        QStringList t;
        for (const Step& s : c.steps) {
            switch (s.op) {
            case Step::ReadTag:
                t << QStringLiteral("%1: %2").arg(s.tag, list(tag(s.tag)->toMany("notes"), "text"));
                break;
            case Step::ReadNote:
                t << QStringLiteral("%1: %2").arg(s.note, list(note(s.note)->toMany("tags"), "label"));
                break;
            case Step::Link:
                note(s.note)->addToMany("tags", tag(s.tag));
                break;
            case Step::Unlink:
                tag(s.tag)->removeFromMany("notes", note(s.note));
                break;
            case Step::New:
                newNote(s.note);
                break;
            case Step::Save:
                save();
                break;
            case Step::DeleteNote:
                ctx->deleteObject(note(s.note));
                ctx->processPendingChanges();
                break;
            case Step::DeleteTag:
                ctx->deleteObject(tag(s.tag));
                ctx->processPendingChanges();
                break;
            case Step::EndEvent:
                ctx->processPendingChanges();
                undo.endEvent();
                break;
            case Step::Undo:
                undo.undo();
                ctx->processPendingChanges();
                break;
            case Step::Redo:
                undo.redo();
                ctx->processPendingChanges();
                break;
            case Step::Reopen:
                save();
                open();
                ctx->setUndoManager(&undo);
                if (wholeFirst)
                    readWhole();
                break;
            case Step::Whole:
                readWhole();
                break;
            }
        }
        t << "end " + everything();
        save();
        open();
        t << "stored " + everything();
        return t;
    }
};

TEST_P(ManyToManyReadTest, OneObjectAtATimeAnswersAsTheWholeTableRead)
{
    const Case& c = GetParam();
    const QStringList whole = run(c, true);
    const QStringList alone = run(c, false);
    EXPECT_EQ(alone.join('\n').toStdString(), whole.join('\n').toStdString()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, ManyToManyReadTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class OneObjectLinks : public StoreFixture
{
};

TEST_F(OneObjectLinks, ReadingOneSetReadsOnlyItsLinks)
{
    auto* a = ctx->insertNewObject("Tag");
    a->setValue("label", QString("a"));
    auto* b = ctx->insertNewObject("Tag");
    b->setValue("label", QString("b"));
    for (const char* text : {"p", "q"})
        newNote(text)->addToMany("tags", a);
    for (const char* text : {"r", "s"})
        newNote(text)->addToMany("tags", b);
    newNote("t")->addToMany("tags", a);
    only("Note", pred::key("text") == QString("t"))->addToMany("tags", b);
    save();
    open();

    auto* ta = only("Tag", pred::key("label") == QString("a"));
    auto* tb = only("Tag", pred::key("label") == QString("b"));
    ASSERT_TRUE(ta && tb);
    EXPECT_EQ(sortedNames(ta->toMany("notes"), "text"), (QStringList{"p", "q", "t"}));
    EXPECT_TRUE(tb->toManyInMemory("notes").isEmpty()) << "the other tag's links were read";
    for (auto* n : fetch("Note"))
        EXPECT_TRUE(n->toManyInMemory("tags").isEmpty()) << n->stringValue("text").toStdString();

    // From the other side: one note's tags, nothing else.
    auto* s = only("Note", pred::key("text") == QString("s"));
    auto* t = only("Note", pred::key("text") == QString("t"));
    EXPECT_EQ(sortedNames(t->toMany("tags"), "label"), (QStringList{"a", "b"}));
    EXPECT_TRUE(tb->toManyInMemory("notes").isEmpty());
    EXPECT_TRUE(s->toManyInMemory("tags").isEmpty());
    EXPECT_EQ(ta->toManyInMemory("notes").size(), 3);
}

// The sets of many objects read for a caller that needs exactly them (the rows a table
// shows): each object's links alone, past the count after which sets used one by one have
// the whole link table read; the sets hold what the whole table would give them.
TEST_F(OneObjectLinks, SetsReadForTheirObjectsStayOneByOnePastTheWholeReadsCount)
{
    constexpr int kNotes = 100;
    auto* a = ctx->insertNewObject("Tag");
    a->setValue("label", QString("a"));
    auto* b = ctx->insertNewObject("Tag");
    b->setValue("label", QString("b"));
    for (int i = 0; i < kNotes; ++i) {
        auto* n = newNote(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), nullptr, i);
        n->addToMany("tags", i % 3 == 0 ? b : a);
        if (i % 7 == 0)
            n->addToMany("tags", b == n->toMany("tags").value(0) ? a : b);
    }
    save();
    open();
    const ObjectList notes = fetch("Note", {}, {SortDescriptor{"day", true}});
    ASSERT_EQ(notes.size(), kNotes);
    int reads = 0;
    psc->setAfterReadHookForTesting([&] { ++reads; });
    EXPECT_TRUE(ctx->readToManyOf(notes, QStringLiteral("tags")));
    EXPECT_EQ(reads, kNotes) << "one read an object";
    auto* ta = only("Tag", pred::key("label") == QString("a"));
    ASSERT_NE(ta, nullptr);
    EXPECT_TRUE(ta->toManyInMemory("notes").isEmpty()) << "the link table was read whole";
    reads = 0;
    EXPECT_TRUE(ctx->readToManyOf(notes, QStringLiteral("tags")));
    EXPECT_EQ(reads, 0) << "sets read already were read again";
    for (int i = 0; i < kNotes; ++i) {
        QStringList expected{i % 3 == 0 ? QStringLiteral("b") : QStringLiteral("a")};
        if (i % 7 == 0)
            expected.append(i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        expected.sort();
        EXPECT_EQ(sortedNames(notes[i]->toManyInMemory("tags"), "label"), expected) << i;
    }
    psc->setAfterReadHookForTesting({});
}

// The members of a set read alone are faults; each reads its own row when its values are
// asked for, while the entity is unread. Past 64 such reads the next fault reads the entity
// whole, and a whole read after single rows makes no object twice and keeps what memory
// changed.
TEST_F(OneObjectLinks, AFaultReadsItsOwnRowUntilTheEntityIsReadWhole)
{
    constexpr int kNotes = 100;
    auto* a = ctx->insertNewObject("Tag");
    a->setValue("label", QString("a"));
    for (int i = 0; i < kNotes; ++i) {
        auto* n = newNote(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), nullptr, i);
        if (i % 10 == 0)
            n->addToMany("tags", a);
    }
    save();
    open();
    int reads = 0;
    psc->setAfterReadHookForTesting([&] { ++reads; });

    auto* ta = only("Tag", pred::key("label") == QString("a"));
    ASSERT_NE(ta, nullptr);
    const ObjectList members = ta->toMany("notes");
    ASSERT_EQ(members.size(), 10);
    const qsizetype objects = ctx->registeredObjectCount();
    reads = 0;
    EXPECT_EQ(sortedNames(members, "text"),
              (QStringList{"n000", "n010", "n020", "n030", "n040", "n050", "n060", "n070", "n080", "n090"}));
    EXPECT_EQ(reads, 10) << "one row read per member";
    EXPECT_EQ(ctx->registeredObjectCount(), objects + 10) << "rows other than the members' were read";
    ManagedObject* thirty = nullptr;
    for (ManagedObject* n : members)
        if (n->stringValue("text") == QString("n030"))
            thirty = n;
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->value("day").toInt(), 30);

    // A member changed in memory, then the entity read whole: every note once, the change kept.
    thirty->setValue("text", QString("changed"));
    const ObjectList all = fetch("Note", {}, {SortDescriptor{"day", true}});
    ASSERT_EQ(all.size(), kNotes);
    EXPECT_EQ(all[30], thirty);
    EXPECT_EQ(all[30]->stringValue("text"), QString("changed"));
    EXPECT_EQ(all[31]->stringValue("text"), QString("n031"));
    EXPECT_EQ(ctx->registeredObjectCount(), objects + kNotes);

    // Past 64 faults read alone, the next one reads the entity whole.
    open();
    psc->setAfterReadHookForTesting([&] { ++reads; });
    for (int i = 0; i < kNotes; ++i)
        only("Tag", pred::key("label") == QString("a"))->addToMany("notes", newNote(QStringLiteral("m%1").arg(i)));
    save();
    open();
    psc->setAfterReadHookForTesting([&] { ++reads; });
    const ObjectList many = only("Tag", pred::key("label") == QString("a"))->toMany("notes");
    ASSERT_EQ(many.size(), 10 + kNotes);
    reads = 0;
    QStringList texts;
    for (ManagedObject* n : many)
        texts << n->stringValue("text");
    EXPECT_EQ(reads, 65) << "64 rows read alone, then the entity whole";
    EXPECT_TRUE(texts.contains(QString("n000")));
    EXPECT_TRUE(texts.contains(QString("m%1").arg(kNotes - 1)));
    EXPECT_FALSE(texts.contains(QString()));
    EXPECT_EQ(fetch("Note").size(), 2 * kNotes);
    EXPECT_EQ(reads, 65) << "the fetch read the entity again";
    psc->setAfterReadHookForTesting({});
}

// Rows of a large entity read one at a time, far apart and from the top down, then a note
// saved, then the entity read whole: each row is one object throughout, the ones read
// first keep their place, their changes and their id.
TEST_F(OneObjectLinks, RowsReadOneAtATimeAcrossALargeEntityStayTheirObjects)
{
    constexpr int kNotes = 3000;
    for (int i = 0; i < kNotes; ++i)
        newNote(QStringLiteral("n%1").arg(i), nullptr, i);
    save();
    open();
    const qsizetype before = ctx->registeredObjectCount();
    QHash<int, ManagedObject*> early;
    for (int day : {2999, 1500, 2000, 7, 2998, 2500, 1200, 600, 2001, 0}) {
        const ObjectList r = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, day));
        ASSERT_EQ(r.size(), 1) << day;
        early.insert(day, r.front());
    }
    early.value(1500)->setValue("text", QString("changed"));
    ManagedObject* added = newNote("added", nullptr, kNotes);
    save();
    EXPECT_EQ(ctx->registeredObjectCount(), before + qsizetype(early.size()) + 1);

    const ObjectList all = fetch("Note", {}, {SortDescriptor{"day", true}});
    ASSERT_EQ(all.size(), kNotes + 1);
    EXPECT_EQ(ctx->registeredObjectCount(), before + kNotes + 1) << "a row became a second object";
    for (auto it = early.cbegin(); it != early.cend(); ++it) {
        EXPECT_EQ(all[it.key()], it.value()) << it.key();
        EXPECT_EQ(ctx->existingObjectWithID(it.value()->objectID()), it.value()) << it.key();
    }
    EXPECT_EQ(all[kNotes], added);
    EXPECT_EQ(all[1500]->stringValue("text"), QString("changed"));
    EXPECT_EQ(all[1501]->stringValue("text"), QString("n1501"));
    EXPECT_EQ(QSet<ManagedObject*>(all.begin(), all.end()).size(), kNotes + 1);
}

} // namespace
