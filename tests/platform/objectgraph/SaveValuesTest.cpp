// What a save writes into the file, value by value: every attribute type and its edge values,
// keys of to-ones and link rows, written by inserts and by updates, by a small save and by a
// large one (a save of thousands of rows, which writes its rows in its own way). The rows are
// read back with SQLite itself, so the stored type and bytes are pinned, not only what the
// model reads back.
#include "StoreFixture.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A stored value as SQLite holds it: its type and its value in that type.
struct Stored
{
    // A default Stored is a null. Of the other three members, the one that belongs to `type`
    // carries the value and the rest stay zero or empty.
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text (UTF-8) or blob

    // The type is compared before the value, so integer 1 and real 1.0 are different here, though
    // SQL would call them equal.
    bool operator==(const Stored& o) const
    {
        if (type != o.type)
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return integer == o.integer;
        // `==` takes 0.0 and -0.0 for equal. Comparing the bytes tells them apart, which lets the
        // negative zero case check that the sign is gone from the file.
        case SQLITE_FLOAT:
            // Bit for bit.
            return std::memcmp(&real, &o.real, sizeof real) == 0;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return bytes == o.bytes;
        default:
            return true;
        }
    }
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the namespace of Stored. The byte count reveals what the printed text can hide, such as a NUL
// inside.
void PrintTo(const Stored& s, std::ostream* os)
{
    switch (s.type) {
    case SQLITE_INTEGER:
        *os << "integer " << s.integer;
        break;
    case SQLITE_FLOAT:
        *os << "real " << s.real << (std::signbit(s.real) ? " (negative sign)" : "");
        break;
    case SQLITE_TEXT:
        *os << "text \"" << s.bytes.toStdString() << "\" (" << s.bytes.size() << " bytes)";
        break;
    case SQLITE_BLOB:
        *os << "blob " << s.bytes.toHex().toStdString();
        break;
    default:
        *os << "null";
    }
}

// This and the next three builders fill the aggregate by position: type, integer, real, bytes.
// Reordering the members of Stored would break them.
Stored integer(qint64 v)
{
    return {SQLITE_INTEGER, v, 0, {}};
}
Stored real(double v)
{
    return {SQLITE_FLOAT, 0, v, {}};
}
Stored text(const QByteArray& utf8)
{
    return {SQLITE_TEXT, 0, 0, utf8};
}
Stored blob(const QByteArray& b)
{
    return {SQLITE_BLOB, 0, 0, b};
}
const Stored null{};

// Reads one column of one row of the file on a connection of its own.
class RawReader
{
public:
    // A separate connection sees committed rows but nothing pending in the store's own connection,
    // and being read-only it cannot disturb the file under test.
    explicit RawReader(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    // sqlite3_close() refuses to close while a statement is open, so column() and links() finalize
    // theirs before they return.
    ~RawReader() { sqlite3_close(m_db); }

    // A failed query or a missing row also returns the null Stored. The recorded test failure is
    // what keeps that from passing as a match where null is expected.
    Stored column(const char* table, const char* column, qint64 pk)
    {
        Stored s;
        const QByteArray sql = QByteArray("SELECT \"") + column + "\" FROM " + table + " WHERE Z_PK = ?";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.constData() << ": " << sqlite3_errmsg(m_db);
            return s;
        }
        sqlite3_bind_int64(st, 1, pk);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // The type has to be read before the value, because SQLite leaves it undefined after a
            // conversion. Each branch then uses the getter for that type. Text and blobs take
            // their length from SQLite, so "a\0b" comes back as three bytes, and an empty blob
            // stays a blob with no bytes.
            s.type = sqlite3_column_type(st, 0);
            if (s.type == SQLITE_INTEGER)
                s.integer = sqlite3_column_int64(st, 0);
            else if (s.type == SQLITE_FLOAT)
                s.real = sqlite3_column_double(st, 0);
            else if (s.type == SQLITE_TEXT)
                s.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                     sqlite3_column_bytes(st, 0));
            else if (s.type == SQLITE_BLOB)
                s.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        } else {
            ADD_FAILURE() << "no row " << pk << " in " << table;
        }
        sqlite3_finalize(st);
        return s;
    }

    // The destinations linked to `source` in the link table between notes and tags.
    std::vector<qint64> links(qint64 source)
    {
        std::vector<qint64> result;
        sqlite3_stmt* st = nullptr;
        // The escaped underscores are literal, so a name must start with "Z_" and have another
        // underscore later: "ZNote" and "Z_METADATA" both fail to match. The first match is used,
        // which relies on the model having one link table.
        sqlite3_prepare_v2(m_db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Z\\_%\\_%' ESCAPE '\\'",
                           -1, &st, nullptr);
        QByteArray table;
        if (sqlite3_step(st) == SQLITE_ROW)
            table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        // The entity named first in the table's name is taken as the Z_SRC side. `source` is a
        // note's key either way, and the test picks the column that holds notes and the one that
        // holds tags.
        const bool fromNote = table.startsWith("Z_Note");
        // ORDER BY 1 sorts by the selected key, so callers must compare with a sorted list.
        const QByteArray sql = "SELECT " + QByteArray(fromNote ? "Z_DST" : "Z_SRC") + " FROM \"" + table + "\" WHERE "
                               + (fromNote ? "Z_SRC" : "Z_DST") + " = ? ORDER BY 1";
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.constData() << ": " << sqlite3_errmsg(m_db);
            return result;
        }
        sqlite3_bind_int64(st, 1, source);
        while (sqlite3_step(st) == SQLITE_ROW)
            result.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

struct ValueCase
{
    const char* what;
    const char* entity;
    const char* key;
    // What is given to setValue(); an invalid QVariant stands for null. `stored` below is what the
    // file must then hold, which can differ, as with -0.0.
    QVariant value;
    Stored stored;
};

const std::vector<ValueCase>& valueCases()
{
    // Built once, so the order stays fixed; the tests pair objects with cases by index. Empty and
    // null are separate cases: an empty string must be text of zero bytes and empty data a blob of
    // zero bytes, not NULL.
    static const std::vector<ValueCase> cases = {
        {"a plain string", "Note", "text", QStringLiteral("plain"), text("plain")},
        {"an empty string", "Note", "text", QString(QLatin1String("")), text("")},
        {"a string outside ASCII and the BMP", "Note", "text", QStringLiteral("Zeit \u23F1 caf\u00E9 \U0001D11E"),
         text("Zeit \xE2\x8F\xB1 caf\xC3\xA9 \xF0\x9D\x84\x9E")},
        {"a string with a NUL inside", "Note", "text", QString::fromUtf8("a\0b", 3), text(QByteArray("a\0b", 3))},
        // Half a surrogate pair is no character: stored as QString::toUtf8() gives it.
        {"a string ending in half a surrogate pair", "Note", "text", QStringLiteral("ab") + QChar(0xD83D),
         text((QStringLiteral("ab") + QChar(0xD83D)).toUtf8())},
        {"a string with the second half of a pair alone inside", "Note", "text",
         QStringLiteral("a") + QChar(0xDD1E) + QStringLiteral("b"), text((QStringLiteral("a") + QChar(0xDD1E) + QStringLiteral("b")).toUtf8())},
        {"a string made null", "Note", "text", QVariant(), null},
        {"a string indexed", "Folder", "uuid", QStringLiteral("0F3A-uuid"), text("0F3A-uuid")},
        {"the smallest 16-bit integer", "Folder", "rank", -32768, integer(-32768)},
        {"the largest 32-bit integer", "Note", "count", std::numeric_limits<int>::max(),
         integer(std::numeric_limits<int>::max())},
        {"the smallest 32-bit integer, indexed", "Note", "day", std::numeric_limits<int>::min(),
         integer(std::numeric_limits<int>::min())},
        {"the largest 64-bit integer", "Note", "big", qlonglong(std::numeric_limits<qint64>::max()),
         integer(std::numeric_limits<qint64>::max())},
        {"the smallest 64-bit integer", "Note", "big", qlonglong(std::numeric_limits<qint64>::min()),
         integer(std::numeric_limits<qint64>::min())},
        {"an integer made null", "Note", "count", QVariant(), null},
        {"true", "Folder", "flag", true, integer(1)},
        {"false", "Folder", "flag", false, integer(0)},
        {"a double with a fraction, indexed", "Note", "length", 0.1, real(0.1)},
        // SQLite keeps a real without a fraction in integer form, and a zero without its sign.
        {"a negative zero", "Note", "length", -0.0, real(0.0)},
        {"the largest double", "Note", "length", std::numeric_limits<double>::max(),
         real(std::numeric_limits<double>::max())},
        {"the smallest positive double", "Note", "length", std::numeric_limits<double>::denorm_min(),
         real(std::numeric_limits<double>::denorm_min())},
        {"a date with a fraction of a second, indexed", "Note", "start", QVariant::fromValue(Date(123456789.123456)),
         real(123456789.123456)},
        {"a date before the reference date", "Folder", "created", QVariant::fromValue(Date(-978307200.0)),
         real(-978307200.0)},
        {"a date made null", "Note", "start", QVariant(), null},
        {"data with zero bytes and high bytes", "Note", "blob", QByteArray("\0\x01\xFF\0", 4),
         blob(QByteArray("\0\x01\xFF\0", 4))},
        {"empty data", "Note", "blob", QByteArray(""), blob(QByteArray())},
        {"data made null", "Note", "blob", QVariant(), null},
    };
    return cases;
}

// Every case's value, first by inserts, then by updates from a different value, in a small
// save or a large one.
class SaveValuesTest : public StoreFixture, public ::testing::WithParamInterface<bool>
{
protected:
    bool large() const { return GetParam(); }
    // A large save: thousands of other rows beside the cases' own.
    void padIfLarge()
    {
        // The pads go into the same save as the cases' own rows. 2,500 is above the 2,100 notes
        // that StoreFileTest uses for a large save.
        if (large())
            for (int i = 0; i < 2500; ++i)
                newNote(QStringLiteral("pad"), nullptr, i);
    }
    // A value of the same type as `v`, different from it (the update's starting point).
    static QVariant other(const ValueCase& c)
    {
        // Chosen by attribute name and not by the value's type, because the cases that write null
        // have a QVariant without a type.
        const auto& a = std::string(c.key);
        if (a == "text" || a == "uuid")
            return QStringLiteral("before");
        if (a == "blob")
            return QByteArray("before");
        if (a == "flag")
            return !c.value.toBool();
        if (a == "start" || a == "created")
            return QVariant::fromValue(Date(42.5));
        if (a == "length")
            return 7.25;
        // Left are the integer attributes rank, count, day and big. None of their cases uses 7, so
        // the later update is a real change.
        return 7;
    }
    void expectStored(const std::vector<ManagedObject*>& objects, const char* step)
    {
        // Opened anew for each check, after the save it looks at. The objects' keys are also read
        // after the save, once they are permanent.
        RawReader raw(path);
        for (size_t i = 0; i < objects.size(); ++i) {
            const ValueCase& c = valueCases()[i];
            SCOPED_TRACE(std::string(step) + ": " + c.what);
            const QByteArray table = QByteArray("Z") + c.entity;
            EXPECT_EQ(raw.column(table.constData(), c.key, objects[i]->objectID().primaryKey()), c.stored);
        }
    }
};

TEST_P(SaveValuesTest, EveryValueTypeIsStoredAsItIsWhenInsertedAndWhenUpdated)
{
    std::vector<ManagedObject*> objects;
    for (const ValueCase& c : valueCases()) {
        ManagedObject* o = ctx->insertNewObject(QString::fromLatin1(c.entity));
        o->setValue(QString::fromLatin1(c.key), c.value);
        objects.push_back(o);
    }
    padIfLarge();
    save();
    expectStored(objects, "inserted");

    // Updates: each value goes to another one and is saved, then comes back.
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->setValue(QString::fromLatin1(valueCases()[i].key), other(valueCases()[i]));
    // This save has no pads, so it is small in both variants. Without it the values would return
    // to what the file already holds, and the second check could pass with no update written.
    save();
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->setValue(QString::fromLatin1(valueCases()[i].key), valueCases()[i].value);
    padIfLarge();
    save();
    expectStored(objects, "updated");

    // And the model reads back what it wrote.
    std::vector<qint64> keys;
    // Keys are carried over open() instead of object pointers, and the objects are looked up again
    // by key in the reopened store.
    for (auto* o : objects)
        keys.push_back(o->objectID().primaryKey());
    open();
    for (size_t i = 0; i < keys.size(); ++i) {
        const ValueCase& c = valueCases()[i];
        SCOPED_TRACE(c.what);
        ManagedObject* o = nullptr;
        for (ManagedObject* candidate : fetch(QString::fromLatin1(c.entity)))
            if (candidate->objectID().primaryKey() == keys[i])
                o = candidate;
        ASSERT_NE(o, nullptr);
        const QVariant back = o->value(QString::fromLatin1(c.key));
        // Validity is checked apart from the value because toString() gives an empty string for
        // null and for "" alike.
        EXPECT_EQ(back.isValid(), c.value.isValid());
        if (c.value.isValid() && c.value.metaType() == QMetaType::fromType<Date>()) {
            EXPECT_EQ(back.value<Date>().timeIntervalSinceReferenceDate(),
                      c.value.value<Date>().timeIntervalSinceReferenceDate());
        } else if (c.stored.type == SQLITE_TEXT) {
            // Half a surrogate pair does not survive toUtf8(), so comparing with the value that
            // was set would fail for those two cases.
            EXPECT_EQ(back.toString(), QString::fromUtf8(c.stored.bytes)); // what was stored, not more
        } else if (c.value.isValid()) {
            EXPECT_EQ(back.toString(), c.value.toString());
        }
    }
}

TEST_P(SaveValuesTest, ToOnesAreStoredAsKeysAndToManysAsLinkRows)
{
    TestFolder* folder = newFolder(QStringLiteral("f"));
    TestFolder* otherFolder = newFolder(QStringLiteral("g"));
    ManagedObject* linked = newNote(QStringLiteral("linked"), folder);
    ManagedObject* loose = newNote(QStringLiteral("loose"));
    ManagedObject* tagA = ctx->insertNewObject(QStringLiteral("Tag"));
    ManagedObject* tagB = ctx->insertNewObject(QStringLiteral("Tag"));
    linked->addToMany("tags", tagA);
    linked->addToMany("tags", tagB);
    padIfLarge();
    save();
    const auto key = [](ManagedObject* o) { return o->objectID().primaryKey(); };
    {
        RawReader raw(path);
        EXPECT_EQ(raw.column("ZNote", "folder", key(linked)), integer(key(folder)));
        // A to-one without a target is NULL in its column, not key 0.
        EXPECT_EQ(raw.column("ZNote", "folder", key(loose)), null);
        std::vector<qint64> both{key(tagA), key(tagB)};
        // links() returns its keys in ascending order, while nothing here promises that tagA got
        // the lower key.
        std::sort(both.begin(), both.end());
        EXPECT_EQ(raw.links(key(linked)), both);
        EXPECT_TRUE(raw.links(key(loose)).empty());
    }

    // Updated: the to-one moved and cleared, one link taken out and one added.
    linked->setToOne("folder", otherFolder);
    loose->setToOne("folder", folder);
    // Replaces the whole set: the link to tagA must go, and the one to tagB must remain exactly
    // once.
    linked->setToMany("tags", {tagB});
    loose->addToMany("tags", tagA);
    padIfLarge();
    save();
    {
        RawReader raw(path);
        EXPECT_EQ(raw.column("ZNote", "folder", key(linked)), integer(key(otherFolder)));
        EXPECT_EQ(raw.column("ZNote", "folder", key(loose)), integer(key(folder)));
        EXPECT_EQ(raw.links(key(linked)), std::vector<qint64>{key(tagB)});
        EXPECT_EQ(raw.links(key(loose)), std::vector<qint64>{key(tagA)});
    }
    // Clearing a to-one that is already in the file is an update to NULL, unlike the first check,
    // where `loose` was inserted without a folder.
    loose->setToOne("folder", nullptr);
    save();
    RawReader raw(path);
    EXPECT_EQ(raw.column("ZNote", "folder", key(loose)), null);
}

INSTANTIATE_TEST_SUITE_P(SmallAndLargeSaves, SaveValuesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the variants in the test output, where GoogleTest would
                             // otherwise append an index. Such names may hold only letters, digits
                             // and underscores.
                             return info.param ? std::string("LargeSave") : std::string("SmallSave");
                         });

} // namespace
