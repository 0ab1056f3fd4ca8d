// Objects: typed values and nulls, relationships and their inverses, delete rules, change
// tracking, observers, weak handles.
#include "StoreFixture.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QFile>

#include <cmath>

#include <sqlite3.h>

using namespace pred;

class ObjectTest : public StoreFixture
{
};

// Saves one note per case plus one with nothing set, then reopens the store, so the reads below
// check what was written to the file and not the objects that were set.
TEST_F(ObjectTest, AttributesKeepTypeAndNullThroughSaveAndReopen)
{
    struct Case
    {
        const char* key;
        QVariant value;
        QVariant expected;
    };
    // Zero, empty text and empty bytes must come back as valid values, distinct from the nulls
    // checked further down. The byte array is given its length of 3 because it starts with a zero
    // byte, where a plain C string would end. 1 << 40 does not fit in 32 bits, so it shows that
    // "big" keeps its full width.
    const std::vector<Case> cases = {
        {"text", QString("Grüße ✓"), QString("Grüße ✓")},
        {"text", QString(""), QString("")},
        {"start", QVariant::fromValue(Date(-12.5)), QVariant::fromValue(Date(-12.5))},
        {"start", QVariant::fromValue(Date(0.0)), QVariant::fromValue(Date(0.0))},
        {"length", 1.25, 1.25},
        {"count", -7, -7},
        {"count", 0, 0},
        {"big", qlonglong(1) << 40, qlonglong(1) << 40},
        {"blob", QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3)},
        {"blob", QByteArray(), QByteArray()},
    };
    std::vector<ManagedObject*> notes;
    for (const auto& c : cases) {
        auto* n = ctx->insertNewObject("Note");
        n->setValue(c.key, c.value);
        notes.push_back(n);
    }
    // The note with nothing set is inserted last so that all.back() finds it. Both this and the
    // loop by index rely on the fetch returning the notes in the order of insertion.
    auto* empty = ctx->insertNewObject("Note");
    save();
    open();
    auto all = fetch("Note");
    // This has to stop the test on failure, because the loop below indexes the result by case and
    // would run past the end of a shorter list.
    ASSERT_EQ(all.size(), qsizetype(cases.size() + 1));
    for (size_t i = 0; i < cases.size(); ++i) {
        QVariant v = all[qsizetype(i)]->value(cases[i].key);
        // QVariant equality converts between number types, so an int 5 equals a qlonglong 5. The
        // separate check of the type catches a value that came back in another width.
        EXPECT_EQ(v.metaType(), cases[i].expected.metaType()) << cases[i].key;
        EXPECT_EQ(v, cases[i].expected) << cases[i].key;
    }
    (void)empty;
    for (const char* key : {"text", "start", "length", "count", "big", "blob", "day"})
        EXPECT_FALSE(all.back()->value(key).isValid()) << key << " reads as null, not 0 or empty";

    // The typed reads by number give what value() gives; none for null or another type.
    const EntityDescription* note = model->entity("Note");
    for (size_t i = 0; i < cases.size(); ++i) {
        const ManagedObject* n = all[qsizetype(i)];
        const int number = note->propertyNumber(cases[i].key);
        const QVariant v = n->value(cases[i].key);
        // Dates count as real numbers next to doubles, while int and qlonglong count as integers;
        // text and bytes are neither.
        const bool real = v.metaType() == QMetaType::fromType<Date>() || v.metaType() == QMetaType::fromType<double>();
        const bool integral = v.metaType() == QMetaType::fromType<int>() || v.metaType() == QMetaType::fromType<qlonglong>();
        // The optional keeps "no value" apart from a stored 0. The case 1.25 gives 1.25 here and
        // nothing from integerValue, the case -7 gives nothing here and -7 from integerValue.
        EXPECT_EQ(n->realValue(number), real ? std::optional<double>(n->doubleValue(cases[i].key)) : std::nullopt)
            << cases[i].key;
        EXPECT_EQ(n->integerValue(number), integral ? std::optional<qint64>(v.toLongLong()) : std::nullopt)
            << cases[i].key;
    }
    for (const char* key : {"start", "length", "count", "big", "day"}) {
        EXPECT_EQ(all.back()->realValue(note->propertyNumber(key)), std::nullopt) << key;
        EXPECT_EQ(all.back()->integerValue(note->propertyNumber(key)), std::nullopt) << key;
    }
    // A truth value as 0 or 1, a small integer as its int; a fault is read first.
    auto* folder = newFolder("typed");
    folder->setValue("flag", true);
    folder->setValue("rank", -3);
    newNote("in typed", folder);
    save();
    open();
    // Only the note is fetched, so its folder is still an unread fault when the typed reads begin
    // and the first of them has to load the row.
    const ManagedObject* inFolder = only("Note", key("text") == QStringLiteral("in typed"));
    ASSERT_NE(inFolder, nullptr);
    const ManagedObject* fault = inFolder->value("folder").value<ManagedObject*>(); // the folders unread
    ASSERT_NE(fault, nullptr);
    const EntityDescription* folders = model->entity("Folder");
    EXPECT_EQ(fault->integerValue(folders->propertyNumber("flag")), 1);
    EXPECT_EQ(fault->integerValue(folders->propertyNumber("rank")), -3);
    // An integer attribute is not converted to a real: rank holds -3, yet realValue gives no value
    // instead of -3.0.
    EXPECT_EQ(fault->realValue(folders->propertyNumber("rank")), std::nullopt);
    EXPECT_EQ(fault->integerValue(folders->propertyNumber("name")), std::nullopt);
}

TEST_F(ObjectTest, DefaultsAndCoercion)
{
    auto* f = newFolder("a");
    // Nothing has been set yet, so these are the values a new folder starts with. Other tests
    // count on them, for example when setting rank to -1 has to be no change.
    EXPECT_EQ(f->value("rank"), QVariant(-1));
    EXPECT_EQ(f->value("flag"), QVariant(false));
    EXPECT_FALSE(f->value("uuid").isValid());
    f->setValue("rank", 70000); // int16 wraps like the stored width
    // 70000 - 65536 = 4464 is what remains in 16 bits. The same value is expected again after the
    // refused text below.
    EXPECT_EQ(f->intValue("rank"), qint16(70000));
    f->setValue("flag", 5);
    EXPECT_EQ(f->value("flag"), QVariant(true));
    f->setValue("rank", QString("text")); // not convertible: refused, value kept
    EXPECT_EQ(f->intValue("rank"), qint16(70000));
    // An unknown key reads as an invalid QVariant, the same answer as a null attribute, so a
    // caller cannot tell the two apart from the value alone.
    EXPECT_FALSE(f->value("noSuchKey").isValid());
    EXPECT_EQ(f->awakeInserts, 1);
}

// Every attribute type given a value already in its stored form, one at the edge of its
// width, and one of another type that converts: each reads back in the stored form.
TEST_F(ObjectTest, ValuesInTheirStoredFormOrConvertedReadBackTheSame)
{
    struct Case
    {
        const char* entity;
        const char* key;
        QVariant given;
        QVariant expected;
    };
    // The rank rows wrap by 65536: 32768 becomes -32768 and -32769 becomes 32767. For count, 1 <<
    // 32 | 3 keeps its low 32 bits, which gives 3. Rows whose given and expected values match
    // check that nothing is altered when no conversion is needed, and the others also check that
    // the result has the attribute's own type.
    const std::vector<Case> cases = {
        {"Folder", "rank", QVariant(int(-32768)), QVariant(int(-32768))},
        {"Folder", "rank", QVariant(int(32768)), QVariant(int(-32768))},
        {"Folder", "rank", QVariant(int(-32769)), QVariant(int(32767))},
        {"Folder", "rank", QVariant(qlonglong(5)), QVariant(int(5))},
        {"Note", "count", QVariant(int(-7)), QVariant(int(-7))},
        {"Note", "count", QVariant(qlonglong(1) << 32 | 3), QVariant(int(3))},
        {"Note", "count", QVariant(2.9), QVariant(int(3))}, // rounded, as QVariant converts
        {"Note", "big", QVariant(qlonglong(1) << 40), QVariant(qlonglong(1) << 40)},
        {"Note", "big", QVariant(int(-3)), QVariant(qlonglong(-3))},
        {"Folder", "flag", QVariant(true), QVariant(true)},
        {"Folder", "flag", QVariant(0.5), QVariant(true)},
        {"Folder", "flag", QVariant(int(0)), QVariant(false)},
        {"Note", "length", QVariant(-0.0), QVariant(-0.0)},
        {"Note", "length", QVariant(int(4)), QVariant(4.0)},
        {"Note", "length", QVariant::fromValue(Date(12.5)), QVariant(12.5)},
        {"Note", "start", QVariant::fromValue(Date(-1.25)), QVariant::fromValue(Date(-1.25))},
        {"Note", "start", QVariant(3.5), QVariant::fromValue(Date(3.5))},
        {"Note", "text", QVariant(QString("")), QVariant(QString(""))},
        {"Note", "text", QVariant(int(12)), QVariant(QString("12"))},
        {"Note", "blob", QVariant(QByteArray("\x00z", 2)), QVariant(QByteArray("\x00z", 2))},
        {"Note", "blob", QVariant(QString("ü")), QVariant(QString("ü").toUtf8())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " given " + c.given.toString().toStdString());
        ManagedObject* o = ctx->insertNewObject(c.entity);
        o->setValue(c.key, c.given);
        const QVariant v = o->value(c.key);
        EXPECT_EQ(v.metaType(), c.expected.metaType());
        EXPECT_EQ(v, c.expected);
        // -0.0 and 0.0 compare equal, so the equality check above would miss a lost sign; signbit
        // tells them apart.
        if (c.expected.metaType() == QMetaType::fromType<double>())
            EXPECT_EQ(std::signbit(v.toDouble()), std::signbit(c.expected.toDouble()));
    }
}

TEST_F(ObjectTest, CustomSetterWrapsTheStoredValue)
{
    auto* f = newFolder("a");
    std::vector<std::pair<QString, bool>> seen;
    // The observer reads the name from the object at the time of the call, so the prior call must
    // still see "a" and the second one already "b".
    f->addObserver("name",
                   [&](const KeyChange& c) { seen.emplace_back(c.object->stringValue("name"), c.prior); });
    f->setName("b");
    EXPECT_EQ(f->name(), "b");
    // flag is false on a new folder, so reading true here shows that setName did work of its own
    // besides storing the name.
    EXPECT_TRUE(f->boolValue("flag"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QString("a"), true));
    EXPECT_EQ(seen[1], std::make_pair(QString("b"), false));
}

// Each link is changed from one side and read from the other, which fails if either direction is
// not kept up.
TEST_F(ObjectTest, ToOneAndToManyKeepTheirInverses)
{
    auto* a = newFolder("a");
    auto* b = newFolder("b");
    auto* n = newNote("n", a);
    EXPECT_TRUE(a->toManyContains("notes", n));
    n->setToOne("folder", b);
    EXPECT_FALSE(a->toManyContains("notes", n));
    EXPECT_EQ(b->toMany("notes"), ObjectList{n});
    // The note sits in b at this point. Adding it to a must also take it out of b, because a note
    // has one folder.
    a->addToMany("notes", n);
    EXPECT_EQ(n->toOne("folder"), a);
    EXPECT_EQ(b->toManyCount("notes"), 0);
    a->removeFromMany("notes", n);
    EXPECT_EQ(n->toOne("folder"), nullptr);
}

// next and prev are both to-one, so a new link has to clear the far ends of the two links it
// replaces. If one were left, two folders would claim the same neighbour.
TEST_F(ObjectTest, OneToOneRelinkUnlinksBothOldPartners)
{
    auto* a = newFolder("a");
    auto* b = newFolder("b");
    auto* c = newFolder("c");
    auto* d = newFolder("d");
    a->setToOne("next", b); // a -> b
    c->setToOne("next", d); // c -> d
    EXPECT_EQ(b->toOne("prev"), a);
    a->setToOne("next", d); // a -> d: b loses its prev, c loses its next
    EXPECT_EQ(d->toOne("prev"), a);
    EXPECT_EQ(b->toOne("prev"), nullptr);
    EXPECT_EQ(c->toOne("next"), nullptr);
    // After reopening, the new pair must be linked in both directions and c's cleared next must
    // still be empty, so the unlinking has to reach the file as well as the objects in memory.
    save();
    open();
    auto* a2 = only("Folder", key("name") == "a");
    auto* d2 = only("Folder", key("name") == "d");
    EXPECT_EQ(a2->toOne("next"), d2);
    EXPECT_EQ(d2->toOne("prev"), a2);
    EXPECT_EQ(only("Folder", key("name") == "c")->toOne("next"), nullptr);
}

// Links are added from both ends: n1 takes its tags, t2 takes n2. Both ends feed the same
// relation, so t2 must list two notes although only one was added through it.
TEST_F(ObjectTest, ManyToManySurvivesSaveAndChanges)
{
    auto* n1 = newNote("n1");
    auto* n2 = newNote("n2");
    auto* t1 = ctx->insertNewObject("Tag");
    auto* t2 = ctx->insertNewObject("Tag");
    t1->setValue("label", "t1");
    t2->setValue("label", "t2");
    n1->addToMany("tags", t1);
    n1->addToMany("tags", t2);
    t2->addToMany("notes", n2);
    EXPECT_EQ(t2->toManyCount("notes"), 2);
    save();
    open();
    auto* m1 = only("Note", key("text") == "n1");
    auto* m2 = only("Note", key("text") == "n2");
    auto* u2 = only("Tag", key("label") == "t2");
    // The names are sorted because the order of a to-many after loading is not what this test
    // checks.
    EXPECT_EQ(sortedNames(m1->toMany("tags"), "label"), QStringList({"t1", "t2"}));
    EXPECT_EQ(sortedNames(u2->toMany("notes"), "text"), QStringList({"n1", "n2"}));
    // Takes away the pair n1 and t2 only. The link between n2 and the same tag must survive the
    // save.
    m1->removeFromMany("tags", u2);
    save();
    open();
    EXPECT_EQ(names(only("Tag", key("label") == "t2")->toMany("notes"), "text"), QStringList({"n2"}));
    (void)m2;
}

TEST_F(ObjectTest, DeleteRulesCascadeAndNullify)
{
    // The cascade runs from root through child to grandchild and to the note n. The tag and the
    // folder "other" are linked to objects on that path but are not owned by them, so they must
    // stay, with their links cleared.
    auto* root = newFolder("root");
    auto* child = newFolder("child", root);
    auto* grandchild = newFolder("grandchild", child);
    auto* other = newFolder("other");
    auto* n = newNote("n", child);
    auto* t = ctx->insertNewObject("Tag");
    n->addToMany("tags", t);
    other->setToOne("prev", child);
    save();

    // The handle is taken before the delete and points at the far end of the cascade, so it
    // becomes empty only if the deletion travels all the way down.
    WeakObjectHandle<TestFolder> handle(static_cast<TestFolder*>(grandchild));
    ctx->deleteObject(root);
    EXPECT_TRUE(root->isDeleted());
    // root is marked deleted at once, but the test looks at the cascade and the cleared links only
    // after this call. Code that needs them before the save should process the pending changes
    // first.
    ctx->processPendingChanges();
    for (ManagedObject* o : std::initializer_list<ManagedObject*>{root, child, grandchild, n})
        EXPECT_TRUE(o->isDeleted());
    EXPECT_FALSE(t->isDeleted());
    EXPECT_EQ(t->toManyCount("notes"), 0) << "the nullified side no longer lists the deleted note";
    EXPECT_EQ(other->toOne("prev"), nullptr);
    EXPECT_FALSE(handle);
    // This fetch runs before the save, while the file still has all four folders, so pending
    // deletions must be left out of the result.
    EXPECT_EQ(fetch("Folder"), ObjectList{other});
    save();
    open();
    EXPECT_EQ(names(fetch("Folder")), QStringList({"other"}));
    EXPECT_EQ(fetch("Note").size(), 0);
    EXPECT_EQ(fetch("Tag").size(), 1);
}

// The reads without a QVariant (whether an attribute holds a value, a text, a to-one's object) tell
// what value() tells, for every property of objects in every state: new, with nulls, a
// fault read through them first, deleted, reset, and one whose row is gone.
TEST_F(ObjectTest, PresenceAndToOneReadsAgreeWithValue)
{
    auto* parent = newFolder("parent");
    auto* folder = newFolder("child");
    // The type is spelled out so that the QVariant holds a ManagedObject pointer. Deduced from the
    // argument it would hold a TestFolder pointer, which is another type to QVariant.
    folder->setValue("parent", QVariant::fromValue<ManagedObject*>(parent));
    folder->setValue("created", QVariant::fromValue(Date(5.0)));
    auto* note = newNote("note", folder);
    // A count of 0 is a value that is present, in contrast to the note below, where count was not
    // set.
    note->setValue("count", 0);
    auto* bare = ctx->insertNewObject("Note");
    auto* blank = newNote("", folder);
    auto* gone = newNote("deleted", folder);
    save();
    // The URIs are kept as text because they must find the same rows again after the store has
    // been reopened, when the objects created here no longer serve.
    const QString folderUri = folder->objectID().URIRepresentation();
    const QString noteUri = note->objectID().URIRepresentation();
    ctx->deleteObject(gone);
    save();

    // Goes through all property numbers of the object and takes value() as the reference.
    // toOneValue must give null for attributes and to-many relationships, and textValue a null
    // string for whatever is not a text attribute.
    const auto expectAgreement = [&](const ManagedObject* o, const char* state) {
        const EntityDescription* e = o->entity();
        for (int number = 0; number < e->propertyCount(); ++number) {
            SCOPED_TRACE(std::string(state) + " " + e->propertyName(number).toStdString());
            // The typed reads first: on a fault they are the ones that read its row.
            const bool has = o->hasAttributeValue(number);
            ManagedObject* one = o->toOneValue(number);
            const QString text = o->textValue(number);
            const PropertyRef p = e->property(number);
            const QVariant v = o->value(number);
            EXPECT_EQ(has, p.attribute != nullptr && v.isValid());
            const bool toOne = p.relationship && !p.relationship->toMany;
            EXPECT_EQ(one, toOne ? v.value<ManagedObject*>() : nullptr);
            const bool isText = p.attribute && p.attribute->type == AttributeType::String;
            // A null QString equals an empty one, so this comparison cannot tell them apart; the
            // isNull check that follows does.
            EXPECT_EQ(text, isText ? v.toString() : QString());
            EXPECT_EQ(text.isNull(), !isText || v.toString().isNull()) << "an empty text is not a null one";
        }
    };
    expectAgreement(folder, "new");
    expectAgreement(note, "new");
    expectAgreement(bare, "with nulls");
    expectAgreement(blank, "empty text");
    expectAgreement(gone, "deleted");
    open();
    ManagedObject* reopened = ctx->objectWithURI(noteUri);
    ASSERT_NE(reopened, nullptr);
    // Its folder is not read yet: the to-one holds a fault.
    ManagedObject* fault = reopened->toOneValue(model->entity("Note")->propertyNumber("folder"));
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->objectID().URIRepresentation(), folderUri);
    expectAgreement(fault, "fault");
    expectAgreement(reopened, "reopened");
    // The C++ object can still be read after the reset, but it has lost its values. The typed
    // reads must then report nothing, just as value() does, and must not hand out the folder seen
    // before.
    ctx->reset();
    expectAgreement(reopened, "reset");
    EXPECT_EQ(reopened->toOneValue(model->entity("Note")->propertyNumber("folder")), nullptr);

    // A key is found by its text whether or not it shares the entity's own copy.
    const EntityDescription* notes = model->entity("Note");
    for (int number = 0; number < notes->propertyCount(); ++number) {
        const QString own = notes->propertyName(number);
        // The round trip through UTF-8 gives a string with a buffer of its own, so a lookup that
        // compared only shared data pointers would not find it.
        const QString copy = QString::fromUtf8(own.toUtf8());
        EXPECT_EQ(notes->propertyNumber(own), number);
        EXPECT_EQ(notes->propertyNumber(copy), number);
        // Guards against matching by prefix. The check holds as long as no property name of Note
        // equals another one without its last letter.
        EXPECT_EQ(notes->propertyNumber(own.left(own.size() - 1)), -1) << "a shorter key is another key";
    }
}

TEST_F(ObjectTest, DeletedAndDanglingObjectsReadSafely)
{
    auto* f = newFolder("f");
    auto* n = newNote("n", f);
    save();
    ctx->deleteObject(n);
    save();
    // Once the deletion is saved, the object still says it is deleted, but it is no longer valid
    // and has no context. Reading its link gives null, and setting a value must do no harm.
    EXPECT_TRUE(n->isDeleted());
    EXPECT_FALSE(n->isValid());
    EXPECT_EQ(n->managedObjectContext(), nullptr);
    EXPECT_EQ(n->toOne("folder"), nullptr);
    n->setValue("text", "ignored or harmless");

    // A to-one whose row is gone from the file (written by another program, say) reads
    // as an invalid object.
    auto* g = newFolder("g");
    auto* m = newNote("m", g);
    save();
    qint64 folderKey = g->objectID().primaryKey();
    QString noteUri = m->objectID().URIRepresentation();
    {
        // A separate SQLite connection removes the row without the context knowing. No delete rule
        // runs, so the note's row still names a folder that is not there.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM ZFolder WHERE Z_PK = ?", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, folderKey);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // The reset drops what the context has already read, so the note and its folder are looked up
    // again in the changed file.
    ctx->reset();
    EXPECT_FALSE(g->isValid()) << "reset objects are invalid";
    EXPECT_FALSE(g->value("name").isValid());
    auto* seen = ctx->objectWithURI(noteUri);
    ASSERT_NE(seen, nullptr);
    ManagedObject* target = seen->toOne("folder");
    // The link gives an object and not null, because the note still holds a key; that the row is
    // missing shows only in the target. Callers therefore need isValid() as well as a null check.
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->isValid());
    EXPECT_FALSE(target->value("name").isValid());
    EXPECT_EQ(target->toManyCount("notes"), 0);
    EXPECT_TRUE(fetch("Folder", key("name") == "g").isEmpty());
}

TEST_F(ObjectTest, ChangeTrackingSinceSaveAndForTheEvent)
{
    auto* a = newFolder("a");
    auto* b = newFolder("b");
    auto* n = newNote("n", a);
    EXPECT_TRUE(ctx->hasChanges());
    EXPECT_EQ(ctx->insertedObjects().size(), 3);
    EXPECT_TRUE(n->isInserted());
    save();
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_FALSE(n->isInserted());

    // Ends the event, so that the old values recorded for the next one start from the note being
    // in folder a.
    ctx->processPendingChanges();
    n->setToOne("folder", b);
    n->setValue("text", "n2");
    // Both sides of the link record the change.
    EXPECT_EQ(n->changedValues().keys(), QStringList({"folder", "text"}));
    EXPECT_EQ(a->changedValues().keys(), QStringList({"notes"}));
    EXPECT_EQ(b->changedValues().value("notes").value<ObjectList>(), ObjectList{n});
    // changedValues() gives the new values since the save, while changedValuesForCurrentEvent()
    // gives the old ones from the start of the event. The note moved from a to b, so the latter
    // answers a.
    EXPECT_EQ(n->changedValuesForCurrentEvent().value("folder").value<ManagedObject*>(), a) << "old value";
    ctx->processPendingChanges();
    EXPECT_TRUE(n->changedValuesForCurrentEvent().isEmpty());
    EXPECT_EQ(n->changedValues().size(), 2) << "still changed since the save";
    // Three states now differ: the folder is null at present, was b when this event began and was
    // a at the last save. The two checks below ask for the second and the third.
    n->setToOne("folder", nullptr);
    EXPECT_EQ(n->changedValuesForCurrentEvent().value("folder").value<ManagedObject*>(), b);
    EXPECT_EQ(n->committedValuesForKeys({"folder", "text"}).value("folder").value<ManagedObject*>(), a);
    EXPECT_EQ(n->committedValuesForKeys({"text"}).value("text"), QVariant("n"));

    QSet<ManagedObject*> updated;
    for (auto* o : ctx->updatedObjects())
        updated.insert(o);
    EXPECT_EQ(updated, QSet<ManagedObject*>({a, n})) << "b got the note and lost it again";
    EXPECT_TRUE(n->isUpdated());

    // Setting a value back to its saved value leaves nothing to save for it.
    n->setValue("text", "n");
    // The note's folder is already null here, so this removal finds nothing to take out. The next
    // line is what restores the saved link, and with it the state that needs no save.
    b->removeFromMany("notes", n);
    n->setToOne("folder", a);
    EXPECT_FALSE(n->hasChanges());
    EXPECT_FALSE(ctx->hasChanges());

    ctx->deleteObject(n);
    ctx->processPendingChanges();
    EXPECT_EQ(ctx->deletedObjects(), ObjectList{n});
    EXPECT_EQ(n->committedValuesForKeys({"folder"}).value("folder").value<ManagedObject*>(), a)
        << "committed values stay readable for deleted objects";
    // The deletion takes the note out of a's list, so a counts as changed although nothing was set
    // on it directly.
    EXPECT_EQ(a->changedValues().keys(), QStringList({"notes"}));
}

TEST_F(ObjectTest, ObserversHearSettingsAndSetMutationsOnBothSides)
{
    auto* a = newFolder("a");
    auto* n = newNote("n");
    std::vector<QString> log;
    auto record = [&](const KeyChange& c) {
        // The kind of the change is the index into this table, so the order must match the enum
        // values behind c.kind: 0 set, 1 insert, 2 remove.
        static const char* kinds[] = {"set", "insert", "remove"};
        log.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(c.object->stringValue(c.object->entity()->name() == "Note" ? "text" : "name"),
                               c.key, kinds[c.kind], c.prior ? "will" : "did"));
    };
    // Only this id is kept, since only this observer is removed later; the one on the note goes on
    // listening to the end.
    int id = a->addObserver("notes", record);
    n->addObserver("folder", record);
    n->setToOne("folder", a);
    n->setToOne("folder", a); // no change, no notification
    a->removeFromMany("notes", n);
    a->removeObserver(id);
    a->addToMany("notes", n);
    // The other side is told first. setToOne on the note logs the folder's insert pair before the
    // note's own set pair, and removeFromMany on the folder logs the note's set pair before the
    // folder's remove pair. The last two entries come from addToMany, where only the note still
    // has an observer.
    EXPECT_EQ(log, (std::vector<QString>{"a notes insert will", "a notes insert did", "n folder set will",
                                         "n folder set did", "n folder set will", "n folder set did",
                                         "a notes remove will", "a notes remove did", "n folder set will",
                                         "n folder set did"}));
}

// A primitive set stores the value on one object only. The note then points at the folder while
// the folder's list stays empty, so a caller who sets a relationship this way has to update the
// other side too.
TEST_F(ObjectTest, PrimitiveSetBypassesInverseAndObservers)
{
    auto* a = newFolder("a");
    auto* n = newNote("n");
    int calls = 0;
    n->addObserver("text", [&](const KeyChange&) { ++calls; });
    n->setPrimitiveValue("text", "quiet");
    n->setPrimitiveValue("folder", QVariant::fromValue<ManagedObject*>(a));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(n->toOne("folder"), a);
    EXPECT_EQ(a->toManyCount("notes"), 0) << "no inverse maintenance";
    EXPECT_EQ(n->changedValues().value("text"), QVariant("quiet")) << "still recorded";
}

TEST_F(ObjectTest, LargeToManyStaysConsistentUnderRemovals)
{
    auto* f = newFolder("f");
    std::vector<ManagedObject*> notes;
    for (int i = 0; i < 200; ++i)
        notes.push_back(newNote(QString::number(i), f));
    // Deletes the notes with even numbers, 100 of the 200, all within one event, so the folder's
    // list has to drop many entries at once and keep the odd ones.
    for (int i = 0; i < 200; i += 2)
        ctx->deleteObject(notes[size_t(i)]);
    ctx->processPendingChanges();
    EXPECT_EQ(f->toManyCount("notes"), 100);
    EXPECT_TRUE(f->toManyContains("notes", notes[1]));
    EXPECT_FALSE(f->toManyContains("notes", notes[0]));
    // This note is only unlinked and not deleted, which takes the count from 100 to 99 by the
    // other way of leaving a to-many.
    notes[1]->setToOne("folder", nullptr);
    EXPECT_EQ(f->toManyCount("notes"), 99);
    save();
    open();
    EXPECT_EQ(only("Folder")->toManyCount("notes"), 99);
}

TEST_F(ObjectTest, FetchedObjectsAreInstancesOfTheRegisteredClass)
{
    newFolder("a");
    save();
    open();
    auto* f = dynamic_cast<TestFolder*>(only("Folder"));
    ASSERT_NE(f, nullptr);
    // An object made from a stored row gets the fetch hook once and the insert hook not at all, so
    // set-up done on insertion does not run again on loading.
    EXPECT_EQ(f->awakeFetches, 1);
    EXPECT_EQ(f->awakeInserts, 0);
    EXPECT_EQ(f->name(), "a");
    auto* tag = ctx->insertNewObject("Tag");
    EXPECT_EQ(dynamic_cast<TestFolder*>(tag), nullptr) << "entities without a factory make plain objects";
}

TEST_F(ObjectTest, DelegateIsAWeakLink)
{
    auto* delegate = new QObject();
    ctx->setDelegateObject(delegate);
    EXPECT_EQ(ctx->delegateObject(), delegate);
    // The test owns the delegate and deletes it while the context still refers to it. The context
    // must then answer null and not a dangling pointer.
    delete delegate;
    EXPECT_EQ(ctx->delegateObject(), nullptr);
}
