/*
 * Checks a key-value store kept in a JSON file: how values are typed and converted, when changes
 * reach the file, and what is left in memory and on disk when loading or writing fails. The
 * fixture gives its tests a temporary folder and puts a manual clock and scheduler in place of the
 * real ones, so a delayed write happens only when a test advances the clock. A typical test
 * changes one store, then brings about a write by synchronize(), the clock, or the store's
 * destruction, and opens a second store on the same path to see what the file really holds. Write
 * failures are forced at a chosen step of AtomicFile by a scoped object, which has to be alive
 * while the write runs and gone before the retry that should succeed. The last test uses no
 * fixture and runs a real event loop instead.
 */
#include "platform/Clock.h"
#include "platform/testing/ManualClock.h"
#include "platform/Date.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ScopedAtomicFileFailure.h"
#include "platform/ScopedScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include <sys/stat.h>

#include "support/TestSupport.h"

namespace {
// Member order matters here. The scheduler refers to the clock and the scope to the scheduler, so
// they are built in that order and destroyed in reverse. A store local to a test body is gone
// before any of them, so its final write still finds the folder and the scheduler in place.
struct UserDefaultsTest : ::testing::Test
{
    QTemporaryDir dir;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scope{scheduler};
    // The two folders in this path do not exist at first: a store's first write has to create
    // them, unless writeFile() did so before.
    QString path = dir.filePath("config/Horavant/UserDefaults.json");

    // Gives empty bytes for a missing file as well as for an empty one, so a test that must tell
    // them apart checks QFile::exists() too.
    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT leaves only this helper, not the calling test. The bytes are flushed when f
    // is destroyed, so the file is complete on return.
    static void writeFile(const QString& p, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Same type and same value (QVariant's own == converts between numbers).
::testing::AssertionResult sameTypeAndValue(const QVariant& got, const QVariant& want)
{
    // The type is compared first: qint64(1) and 1.0 would otherwise pass as equal, and the tests
    // rely on telling them apart.
    if (got.metaType() != want.metaType())
        return ::testing::AssertionFailure() << "type " << got.typeName() << ", want " << want.typeName();
    // Dates are compared as Date values. NaN is not equal to itself, so a wanted NaN asks only
    // that the result is NaN too. All else uses QVariant's ==, which takes -0.0 and 0.0 as equal.
    const bool equal = got.metaType() == QMetaType::fromType<Date>() ? got.value<Date>() == want.value<Date>()
                       : got.metaType().id() == QMetaType::Double && std::isnan(want.toDouble()) ? std::isnan(got.toDouble())
                                                                                                  : got == want;
    if (!equal)
        return ::testing::AssertionFailure() << "value " << got.toString().toStdString() << ", want "
                                             << want.toString().toStdString();
    return ::testing::AssertionSuccess();
}
} // namespace

// Writes with one store and reads with another, so the values compared have passed through the
// file and do not come from the writer's memory.
TEST_F(UserDefaultsTest, EveryTypeSurvivesTheFileUnchanged)
{
    // All 256 byte values, with NUL and sequences that are not valid UTF-8, so bytes put into the
    // JSON as plain text would not survive.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    struct Case { const char* key; QVariant value; };
    // Picked for what plain JSON loses. 9007199254740993 is 2^53 + 1, which a double rounds to
    // 9007199254740992, so it must not pass through one. 5.0 must come back as a double and not as
    // the integer 5. Infinity and NaN have no JSON number. The map with a "$type" key looks like
    // the store's own tagged form for bytes, yet must come back as a map.
    const Case cases[] = {
        {"string", QString("héllo ❯ \"quoted\"")},
        {"numericString", QString("42")},
        {"emptyString", QString("")},
        {"integer", QVariant(qint64(7))},
        {"hugeInteger", QVariant(std::numeric_limits<qint64>::min() + 1)},
        {"beyondDoublePrecision", QVariant(qint64(9007199254740993LL))},
        {"wholeDouble", QVariant(5.0)},
        {"fractionDouble", QVariant(0.1)},
        {"hugeDouble", QVariant(1.5e300)},
        {"negativeZero", QVariant(-0.0)},
        {"infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"nan", QVariant(std::numeric_limits<double>::quiet_NaN())},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"data", QVariant(allBytes)},
        {"emptyData", QVariant(QByteArray(""))},
        {"date", QVariant::fromValue(Date(123456789.25))},
        {"list", QVariantList{qint64(1), 2.5, QString("x"), QVariantList{}, QByteArray("\x01")}},
        {"map", QVariantMap{{"a", qint64(1)}, {"nested", QVariantMap{{"d", QVariant::fromValue(Date(-5.0))}}}}},
        {"mapWithTagKey", QVariantMap{{"$type", QString("data")}, {"base64", QString("not really")}}},
    };
    {
        // The writer lives in a block of its own, so it is destroyed before the file is read
        // again.
        UserDefaults d(path);
        for (const Case& c : cases)
            d.setObject(c.value, c.key);
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults reread(path);
    for (const Case& c : cases) {
        // Asked separately, since a missing key should fail as missing and not just as a value of
        // the wrong type.
        EXPECT_TRUE(reread.hasKey(c.key)) << c.key;
        EXPECT_TRUE(sameTypeAndValue(reread.objectForKey(c.key), c.value)) << c.key;
    }
    // The comparison above cannot see the sign of a zero; signbit can.
    EXPECT_TRUE(std::signbit(reread.doubleForKey("negativeZero")));
}

// The conversion has to show in the same store straight after the set, without a trip through the
// file, so a caller gets the same type before and after a restart.
TEST_F(UserDefaultsTest, ValuesAreKeptInTheirStoredForm)
{
    UserDefaults d(path);
    struct Case { const char* key; QVariant in; QVariant stored; };
    // Integers widen to qint64, float to double, and containers become QVariantList or QVariantMap
    // with their elements converted too. The date-time is one minute past midnight UTC on 1
    // January 2001 and is expected as Date(60.0), so Date counts seconds from that midnight.
    const Case cases[] = {
        {"int", QVariant(int(3)), QVariant(qint64(3))},
        {"uint", QVariant(uint(4)), QVariant(qint64(4))},
        {"float", QVariant(1.5f), QVariant(1.5)},
        {"dateTime", QDateTime(QDate(2001, 1, 1), QTime(0, 1), QTimeZone::utc()), QVariant::fromValue(Date(60.0))},
        {"stringList", QStringList{"a", "b"}, QVariantList{QString("a"), QString("b")}},
        {"hash", QVariantHash{{"k", int(1)}}, QVariantMap{{"k", qint64(1)}}},
    };
    for (const Case& c : cases) {
        d.setObject(c.in, c.key);
        EXPECT_TRUE(sameTypeAndValue(d.objectForKey(c.key), c.stored)) << c.key;
    }
    // Types that cannot be stored are refused; a null value removes.
    d.setObject(QVariant::fromValue(QSizeF(1, 2)), "size");
    EXPECT_FALSE(d.hasKey("size"));
    // One element that cannot be stored refuses the whole list; it is not stored with a gap.
    d.setObject(QVariantList{QVariant::fromValue(QSizeF(1, 2))}, "listOfSize");
    EXPECT_FALSE(d.hasKey("listOfSize"));
    // A null QString removes the key, unlike an empty one that is not null, which is a value to
    // keep.
    d.setString(QString(), "int");
    EXPECT_FALSE(d.hasKey("int"));
    d.setObject(QVariant(), "uint");
    EXPECT_FALSE(d.hasKey("uint"));
}

// Pins how each getter reads a value stored as another type. No getter fails: what cannot be
// converted gives a null string, 0, false or an empty container.
TEST_F(UserDefaultsTest, TypedGettersConvertLikeTheOriginalStore)
{
    UserDefaults d(path);
    d.setString("42abc", "s42");
    d.setString("  -12.7", "sNeg");
    d.setString("abc", "sText");
    d.setString("YES", "sYes");
    d.setString("no", "sNo");
    d.setString("007", "s007");
    d.setString("000", "s000");
    d.setBool(true, "bTrue");
    d.setDouble(3.9, "d");
    d.setInteger(42, "i");
    d.setData("raw", "data");
    d.setObject(QVariantList{qint64(1)}, "list");

    struct Case { const char* key; QString str; qint64 integer; bool boolean; double dbl; };
    // A string gives the number it starts with: "42abc" is 42, and "  -12.7" skips the blanks and
    // is cut toward zero to -12. Booleans follow rules of their own: "YES" is true although its
    // integer is 0, and leading zeros are passed over, so "007" is true and "000" false. Bytes,
    // lists and absent keys look alike to all four getters.
    const Case cases[] = {
        {"s42", "42abc", 42, true, 42.0},
        {"sNeg", "  -12.7", -12, true, -12.7},
        {"sText", "abc", 0, false, 0.0},
        {"sYes", "YES", 0, true, 0.0},
        {"sNo", "no", 0, false, 0.0},
        {"s007", "007", 7, true, 7.0},
        {"s000", "000", 0, false, 0.0},
        {"bTrue", "1", 1, true, 1.0},
        {"d", "3.9", 3, true, 3.9},
        {"i", "42", 42, true, 42.0},
        {"data", QString(), 0, false, 0.0},
        {"list", QString(), 0, false, 0.0},
        {"absent", QString(), 0, false, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.stringForKey(c.key), c.str) << c.key;
        // QString's == takes null and empty as equal, so the line above alone would let an empty
        // string pass for "no string".
        EXPECT_EQ(d.stringForKey(c.key).isNull(), c.str.isNull()) << c.key;
        EXPECT_EQ(d.integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(d.boolForKey(c.key), c.boolean) << c.key;
        EXPECT_DOUBLE_EQ(d.doubleForKey(c.key), c.dbl) << c.key;
    }
    EXPECT_EQ(d.dataForKey("data"), QByteArray("raw"));
    // The container and data getters do not convert: a string is not turned into bytes or a list,
    // nor a list into a dictionary.
    EXPECT_TRUE(d.dataForKey("s42").isEmpty());
    EXPECT_EQ(d.arrayForKey("list").size(), 1);
    EXPECT_TRUE(d.arrayForKey("s42").isEmpty());
    EXPECT_TRUE(d.dictionaryForKey("list").isEmpty());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNotStored)
{
    {
        // No synchronize() is called in this block; the store's destructor writes the file that is
        // read below.
        UserDefaults d(path);
        d.registerDefaults({{"shown", true}, {"count", 5}});
        // hasKey() looks at stored values alone, while the getters fall back on the registered
        // ones. That is how a caller tells a user's choice from a default.
        EXPECT_FALSE(d.hasKey("count"));
        EXPECT_EQ(d.integerForKey("count"), 5);
        d.setInteger(9, "count");
        EXPECT_TRUE(d.hasKey("count"));
        EXPECT_EQ(d.integerForKey("count"), 9);
        d.removeObjectForKey("count");
        EXPECT_EQ(d.integerForKey("count"), 5) << "back to the registered default";
        d.setBool(false, "shown"); // a stored false is present and wins
        EXPECT_TRUE(d.hasKey("shown"));
        EXPECT_FALSE(d.boolForKey("shown"));
        EXPECT_FALSE(d.objectForKey("missing").isValid());
    }
    // Read as raw JSON, since a second store's getters would not show which keys the file holds.
    // "count" was removed again and its default is never written, so "shown" stands alone.
    const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(written.keys(), QStringList({"shown"}));
}

TEST_F(UserDefaultsTest, ChangeSignalOncePerRealChangeOnTheChangingThread)
{
    UserDefaults d(path);
    QStringList keys;
    QList<QThread*> threads;
    // A direct connection runs the lambda on the thread that made the change. An automatic one
    // would queue the worker's signal to this thread, where no event loop runs to deliver it. The
    // lists need no lock, because this thread only waits in join() while the worker appends.
    QObject::connect(&d, &UserDefaults::valueChanged, &d, [&](const QString& k) {
        keys << k;
        threads << QThread::currentThread();
    }, Qt::DirectConnection);
    d.setInteger(1, "a");
    d.setInteger(1, "a");   // no change
    d.setDouble(1.0, "a");  // a double is not the integer it equals
    d.removeObjectForKey("a");
    d.removeObjectForKey("a"); // nothing to remove
    d.registerDefaults({{"b", 1}}); // defaults are not changes
    // The three entries are the first set, the change of type from 1 to 1.0, and the first
    // removal.
    EXPECT_EQ(keys, QStringList({"a", "a", "a"}));

    QThread* worker = nullptr;
    std::thread t([&] {
        // Only the pointer is kept, to be compared after the thread has ended; it must not be
        // dereferenced then.
        worker = QThread::currentThread();
        d.setString("x", "fromWorker");
    });
    t.join();
    // Three changes from this thread and one from the worker. An ASSERT, because last() needs a
    // list that is not empty.
    ASSERT_EQ(threads.size(), 4);
    EXPECT_EQ(threads.last(), worker);
    EXPECT_EQ(keys.last(), "fromWorker");
}

// A burst of changes is written once, a short while after its first change; a change after
// that write schedules the next one.
TEST_F(UserDefaultsTest, ABurstOfChangesIsWrittenOnceAShortWhileAfterItsFirstChange)
{
    // The changes come at 0, 0.4 and 0.8 of the delay, and the write is expected at 1.0, counted
    // from the first. If each change restarted the wait, the write would come at 1.8 and the
    // checks after the last step would fail. So a steady stream of changes cannot put off the
    // write for ever.
    constexpr double delay = UserDefaults::kWriteDelaySeconds;
    UserDefaults d(path);
    d.setInteger(1, "a");
    clock.advance(delay * 0.4);
    d.setInteger(2, "b");
    clock.advance(delay * 0.4);
    d.setInteger(3, "c");
    EXPECT_EQ(scheduler.pendingCount(), 1) << "one write for a burst of changes";
    // Runs what is due at 0.8 of the delay, which must not include the write.
    scheduler.runDue();
    EXPECT_FALSE(QFile::exists(path)) << "not in the pass after a change";
    clock.advance(delay * 0.2);
    EXPECT_EQ(UserDefaults(path).integerForKey("c"), 3);
    EXPECT_EQ(UserDefaults(path).integerForKey("a"), 1);

    // Nothing more is written for that burst (a second write would bring the file back).
    ASSERT_TRUE(QFile::remove(path));
    clock.advance(delay * 10);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(scheduler.pendingCount(), 0);

    d.setInteger(4, "c");
    // The finished write must have cleared the store's note that one is scheduled, or this change
    // would never get its own.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    clock.advance(delay);
    EXPECT_EQ(UserDefaults(path).integerForKey("c"), 4);
}

// synchronize() writes at once; a change after it is written by the coalesced write.
TEST_F(UserDefaultsTest, SynchronizeWritesAtOnceAndLaterChangesStillFollow)
{
    // The clock stands still until after the first check, so "first" can only have come from
    // synchronize().
    UserDefaults d(path);
    d.setString("first", "k");
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path).stringForKey("k"), "first");
    d.setString("second", "k");
    clock.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(UserDefaults(path).stringForKey("k"), "second");
}

// Nothing waiting for the coalesced write is lost: the destructor writes it, and so does
// the application's quit (the store may outlive the event loop).
TEST_F(UserDefaultsTest, ACoalescedChangeIsWrittenAtDestructionAndAtQuit)
{
    // Held by pointer so that the test can end the store's life while the clock and scheduler go
    // on.
    auto d = std::make_unique<UserDefaults>(path);
    d->setInteger(4, "c");
    d.reset();
    EXPECT_EQ(UserDefaults(path).integerForKey("c"), 4) << "written by the destructor";
    // Passes the time at which the destroyed store's write was due; a call that still reached into
    // the store would use freed memory.
    clock.advance(UserDefaults::kWriteDelaySeconds); // the orphaned call does nothing

    // This store stays alive through the check and the clock is not advanced, which leaves the
    // quit as the only cause of the write.
    UserDefaults kept(path);
    kept.setInteger(5, "c");
    // Posted as a timer so that quit() runs inside exec(); called before the loop starts, it would
    // have no effect and exec() would not return.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(UserDefaults(path).integerForKey("c"), 5) << "written when the application quits";
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideAndNeverOverwritten)
{
    // "[1, 2]" is valid JSON but not an object, so it counts as damaged just like text that does
    // not parse.
    const QByteArray cases[] = {
        "{ not json",
        "[1, 2]",
        "",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.constData());
        // Each round clears both files, so the copy set aside gets the plain ".corrupt" name
        // again.
        QFile::remove(path);
        QFile::remove(path + ".corrupt");
        writeFile(path, bytes);
        // The damaged file is set aside while the store is being built, before any value is asked
        // for or changed.
        UserDefaults d(path);
        EXPECT_TRUE(d.dictionaryRepresentation().isEmpty());
        EXPECT_TRUE(QFile::exists(path + ".corrupt"));
        EXPECT_EQ(readFile(path + ".corrupt"), bytes);
        d.setInteger(1, "fresh");
        EXPECT_TRUE(d.synchronize());
        EXPECT_EQ(UserDefaults(path).integerForKey("fresh"), 1);
    }
    // A second damaged file does not replace the first one set aside.
    writeFile(path, "second");
    UserDefaults again(path);
    // Still holds the bytes of the loop's last case; the new file goes to the next free name.
    EXPECT_EQ(readFile(path + ".corrupt"), QByteArray(""));
    EXPECT_EQ(readFile(path + ".corrupt-2"), QByteArray("second"));
}

// A value that cannot be read costs its own key alone: every other value is kept, the file
// as it was is kept for the user, and the next write leaves the unreadable keys out.
TEST_F(UserDefaultsTest, AnUnreadableValueCostsItsOwnKeyAlone)
{
    const struct
    {
        const char* name;
        QByteArray value;
    } cases[] = {
        {"null", "null"},
        {"data that is not base64", R"({"$type": "data", "base64": "!!!"})"},
        {"a form of a newer version", R"({"$type": "from a newer version", "x": 1})"},
        {"a list holding null", "[1, null]"},
        {"an object holding null", R"({"a": null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(path + ".corrupt");
        // The bad value sits between good ones, so a loader that stopped at it would lose the two
        // keys after it.
        const QByteArray bytes = R"({"HVToggleTimerHotKey": "Ctrl+Alt+T", "bad": )" + c.value +
                                 R"(, "HVAutoBackupCount": 8, "HVShowTasks": 3})";
        writeFile(path, bytes);
        UserDefaults d(path);
        // Checked before any change, so these values come from loading the file as it stands.
        EXPECT_EQ(d.stringForKey("HVToggleTimerHotKey"), "Ctrl+Alt+T");
        EXPECT_EQ(d.integerForKey("HVAutoBackupCount"), 8);
        EXPECT_EQ(d.integerForKey("HVShowTasks"), 3);
        EXPECT_FALSE(d.hasKey("bad"));
        EXPECT_EQ(readFile(path + ".corrupt"), bytes) << "the file as it was, for the user";
        EXPECT_EQ(readFile(path), bytes) << "untouched until the next write";
        d.setInteger(1, "fresh");
        ASSERT_TRUE(d.synchronize());
        const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
        // QJsonObject gives its keys sorted, capitals before small letters, so "fresh" comes last.
        // "bad" is gone from the file and lives on only in the copy.
        EXPECT_EQ(written.keys(), (QStringList{"HVAutoBackupCount", "HVShowTasks", "HVToggleTimerHotKey", "fresh"}));
    }
}

// Where no copy can be kept, the file is never written over (its unreadable values would be
// lost); the readable ones still count.
TEST_F(UserDefaultsTest, AnUnreadableValueWithoutRoomForACopyLeavesTheFileAlone)
{
    const QByteArray bytes = R"({"kept": 5, "bad": null})";
    writeFile(path, bytes);
    // Set up before the store is built, because the copy is made during loading and that is the
    // step that has to fail.
    ScopedAtomicFileFailure failure(AtomicFile::Step::Open, 1, ENOSPC);
    UserDefaults d(path);
    EXPECT_EQ(d.integerForKey("kept"), 5);
    EXPECT_FALSE(QFile::exists(path + ".corrupt"));
    d.setInteger(1, "fresh");
    // The store reports failure and does not trade the only copy of "bad" for its own new value.
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(UserDefaultsTest, UnwritableFolderFailsWithoutLosingValues)
{
    // A plain file where a folder is needed stops the folder from being made even for root, whom
    // permissions would not stop.
    writeFile(dir.filePath("blocker"), "a file where the folder belongs");
    const QString badPath = dir.filePath("blocker/UserDefaults.json");
    UserDefaults d(badPath);
    d.setString("kept", "k");
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(d.stringForKey("k"), "kept");
    clock.advance(UserDefaults::kWriteDelaySeconds); // the scheduled write fails too, quietly apart from a warning
    // Once the folder can be made, the next synchronize writes what was pending.
    QFile::remove(dir.filePath("blocker"));
    // Nothing has changed since the failures, so this works only if a failed write leaves the
    // store marked as having something to write.
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(badPath).stringForKey("k"), "kept");
}

// Each round breaks one step of the atomic write, checks that neither the file nor the memory
// suffered, then lets the scheduled write finish the job. That success gives the next round its
// new old file.
TEST_F(UserDefaultsTest, AFailedWriteKeepsTheOldFileAndTheValuesUntilTheNextWrite)
{
    using Step = AtomicFile::Step;
    const Step steps[] = {Step::Open, Step::Write, Step::SyncFile, Step::Close, Step::Rename, Step::SyncFolder};
    UserDefaults d(path);
    d.setInteger(1, "n");
    ASSERT_TRUE(d.synchronize());
    qint64 n = 1;
    for (Step step : steps) {
        SCOPED_TRACE(int(step));
        const QByteArray old = readFile(path);
        // A new number each round, 2 in the first and 7 in the sixth, so a stale file or a
        // leftover from an earlier round cannot pass for the right one.
        d.setInteger(++n, "n");
        d.setString(QString("while failing %1").arg(n), "s");
        {
            // Confined to this block, so the failure is lifted before the scheduled write below.
            ScopedAtomicFileFailure failure(step, 1, ENOSPC);
            EXPECT_FALSE(d.synchronize());
            // Shows that the named step was reached and failed, and that synchronize() did not
            // return false for some other reason.
            EXPECT_TRUE(failure.fired());
        }
        EXPECT_EQ(readFile(path), old);
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // be seen.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"UserDefaults.json"});
        EXPECT_EQ(d.integerForKey("n"), n) << "the value stays in memory";
        // The scheduled write tries again and succeeds.
        clock.advance(UserDefaults::kWriteDelaySeconds);
        EXPECT_EQ(UserDefaults(path).integerForKey("n"), n);
        EXPECT_EQ(UserDefaults(path).stringForKey("s"), QString("while failing %1").arg(n));
    }
}

// The coalesced write fails as synchronize() does: the old file stays, the values stay in
// memory, and the next write (a change's, synchronize(), the destructor's) brings them.
TEST_F(UserDefaultsTest, AFailedCoalescedWriteKeepsTheValuesForTheNextWrite)
{
    auto d = std::make_unique<UserDefaults>(path);
    d->setString("old", "k");
    ASSERT_TRUE(d->synchronize());
    const QByteArray old = readFile(path);
    d->setString("new", "k");
    {
        ScopedAtomicFileFailure failure(AtomicFile::Step::Rename, 1, ENOSPC);
        // The delayed write runs inside this call, so its failure is over and done with when the
        // block ends.
        clock.advance(UserDefaults::kWriteDelaySeconds);
        EXPECT_TRUE(failure.fired());
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(d->stringForKey("k"), "new");
    // Touches another key on purpose: a write saves the whole store, so it also brings along
    // "new", which the failed write left behind.
    d->setString("newer", "other");
    clock.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(UserDefaults(path).stringForKey("k"), "new") << "the next change's write takes the failed one's values";
    EXPECT_EQ(UserDefaults(path).stringForKey("other"), "newer");

    d->setString("at the end", "k");
    {
        ScopedAtomicFileFailure failure(AtomicFile::Step::Open, 1, ENOSPC);
        clock.advance(UserDefaults::kWriteDelaySeconds);
    }
    // The delayed write has already been tried and has failed, so the destructor must go by what
    // is unsaved and not by whether a call is still scheduled.
    d.reset();
    EXPECT_EQ(UserDefaults(path).stringForKey("k"), "at the end") << "the destructor writes what failed";
}

TEST_F(UserDefaultsTest, TheFileAndItsNewFoldersAreForTheUserOnly)
{
    // Under this common mask, files made with the usual modes would be 0644 and folders 0755, so
    // the strict modes below must be asked for by the store. The mask belongs to the whole process
    // and is put back afterwards.
    const mode_t oldMask = ::umask(022);
    UserDefaults d(path);
    d.setString("personal", "name");
    ASSERT_TRUE(d.synchronize());
    ::umask(oldMask);
    struct stat file{}, folder{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder), 0);
    // 07777 drops the file-type bits of st_mode and keeps the permissions with the setuid, setgid
    // and sticky bits, so none of those may be set either.
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
}

// Four writers share one key and have one key each, while this thread reads as well. The shared
// key shows whether a reader ever sees a broken value, the separate ones whether a write is lost.
TEST_F(UserDefaultsTest, ConcurrentReadersAndWritersSeeWholeValues)
{
    UserDefaults d(path);
    d.setString("shared", "start");
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                d.setInteger(i, QString("t%1").arg(t));
                d.setString(QString("value %1").arg(i), "shared");
                if (!d.stringForKey("shared").startsWith("value") && d.stringForKey("shared") != "start")
                    bad = true;
                // The result is not used; the call walks the whole store while other threads
                // change it.
                d.dictionaryRepresentation();
            }
        });
    for (int i = 0; i < 300; ++i)
        d.integerForKey("t0");
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(bad);
    ASSERT_TRUE(d.synchronize());
    UserDefaults reread(path);
    // The last of the 300 rounds stores 299, and no other thread writes that key, so any other
    // number is a lost update.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(reread.integerForKey(QString("t%1").arg(t)), 299);
}

TEST_F(UserDefaultsTest, StandardAndGroupCanBeReplaced)
{
    UserDefaults mine(path);
    UserDefaults group(dir.filePath("group.json"));
    // The store is handed over by address and remains a local of this test, so both settings are
    // taken back before it goes out of scope.
    UserDefaults::setStandard(&mine);
    UserDefaults::setGroup(&group);
    EXPECT_EQ(&UserDefaults::standard(), &mine);
    EXPECT_EQ(&UserDefaults::group(), &group);
    UserDefaults::setStandard(nullptr);
    UserDefaults::setGroup(nullptr);
    // After the reset each accessor answers with a store of its own again, and the two are not the
    // same one.
    EXPECT_NE(&UserDefaults::standard(), &mine);
    EXPECT_NE(&UserDefaults::standard(), &UserDefaults::group());
}

// A plain TEST, as the fixture would install its manual scheduler. The worker has no event loop
// and ends at once, so the write has to be carried out by this thread's loop.
TEST(UserDefaultsOnTheEventLoop, AChangeOnAWorkerIsWrittenWhenTheLoopTurns)
{
    // The application's own scheduler, not a manual one.
    QTemporaryDir dir;
    const QString path = dir.filePath("UserDefaults.json");
    UserDefaults d(path);
    std::thread worker([&] { d.setInteger(5, "fromWorker"); });
    worker.join();
    // This thread has not run its loop since the change, so the write cannot have happened yet.
    EXPECT_FALSE(QFile::exists(path));
    QElapsedTimer t;
    t.start();
    // Turns the loop in slices of 5 ms and stops as soon as the file appears. After 2 seconds it
    // gives up, and the check below fails with 0 instead of 5 where the test would otherwise hang.
    while (!QFile::exists(path) && t.elapsed() < 2000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(UserDefaults(path).integerForKey("fromWorker"), 5);
}
