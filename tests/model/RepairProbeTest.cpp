// The launch's probe of the timings' repairs, read from the store's rows, against the
// repairs themselves run on the objects: on a sound store both find nothing, and for each
// kind of damage both find it. The damage is written into the saved store with SQL, as a
// crash, an older version or another program could have left it.
#include "TimingTestSupport.h"

#include "model/repairs/HVTimingsRepairProbe.h"
#include "model/tasks/HVCDTask.h"

#include <functional>

namespace {

class RepairProbeTest : public TimingFixture
{
protected:
    // A sound store: timings of one day and of several, in another zone with a later
    // new-day hour, several in one day's set (summed in order), a running one, and a task
    // with children whose time lies on its child.
    void SetUp() override
    {
        m_work = task(QStringLiteral("Work"));
        m_other = task(QStringLiteral("Other"));
        m_parent = task(QStringLiteral("Parent"));
        HVCDTask* leaf = child(QStringLiteral("Leaf"), m_parent);
        m_first = finished(m_work, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10, 7));
        finished(m_work, utcDate(2017, 3, 1, 11), utcDate(2017, 3, 1, 11, 33));
        finished(m_work, utcDate(2017, 3, 1, 13, 3), utcDate(2017, 3, 1, 17, 11));
        m_overnight = finished(m_other, utcDate(2017, 3, 2, 22), utcDate(2017, 3, 4, 2, 30));
        finishedIn(leaf, "Asia/Kolkata", 4 * 3600, wallTime("Asia/Kolkata", 2017, 3, 3, 2), wallTime("Asia/Kolkata", 2017, 3, 3, 6));
        running(m_other);
        // What the repairs would still set right of tasks made this way (the imported
        // child's fields), set right: a store as a launch leaves it.
        HVCDTimingSet::fixTimingSetsAndTimings_inContext(context());
        HVCDTask::fixParentTaskTimingsAndArchive_inContext(context());
        ASSERT_TRUE(context()->save());
    }

    // Whether the probe, on a context of its own, finds something to repair: the rows'
    // check of the timings, and the tasks' half of the second repair on the objects.
    bool probeFinds()
    {
        auto probe = freshContext();
        probe->setDelegate(&app);
        const bool found = HVTimingsRepairProbe::wouldRepair(probe.get())
            || HVCDTask::fixTaskFieldsAndArchive_inContext(probe.get());
        EXPECT_FALSE(probe->entityInMemory(HVEntity::Timing)) << "the probe read the timings as objects";
        EXPECT_FALSE(probe->entityInMemory(HVEntity::TimingSet)) << "the probe read the sets as objects";
        return found;
    }
    // Whether the repairs it stands for change something, run on the objects.
    bool repairsChange()
    {
        auto objects = freshContext();
        objects->setDelegate(&app);
        const bool sets = HVCDTimingSet::fixTimingSetsAndTimings_inContext(objects.get());
        const bool timings = HVCDTask::fixParentTaskTimingsAndArchive_inContext(objects.get());
        return sets || timings;
    }

    qint64 key(const ManagedObject* object) { return object->objectID().primaryKey(); }

    HVCDTask* m_work = nullptr;
    HVCDTask* m_other = nullptr;
    HVCDTask* m_parent = nullptr;
    HVCDTiming* m_first = nullptr;
    HVCDTiming* m_overnight = nullptr;
};

TEST_F(RepairProbeTest, ASoundStoreHasNothingToRepair)
{
    EXPECT_FALSE(repairsChange());
    EXPECT_FALSE(probeFinds());
}

TEST_F(RepairProbeTest, EachDamageIsFoundAsTheRepairsFindIt)
{
    const QString timings = tableOf(HVEntity::Timing);
    const QString sets = tableOf(HVEntity::TimingSet);
    const QString links = QStringLiteral("Z_%1_%2").arg(HVEntity::Timing, QStringLiteral("timingSets"));
    const qint64 first = key(m_first);
    const qint64 firstSet = key(m_first->firstTimingSet());
    const qint64 overnight = key(m_overnight);
    const QString parent = QString::number(key(m_parent));
    struct Damage
    {
        const char* what;
        QString statement;
        bool mended = true; // whether the repairs count it as a change
    };
    const std::vector<Damage> damages{
        {"a stale sum", QStringLiteral("UPDATE %1 SET duration = duration + 1 WHERE Z_PK = %2").arg(sets).arg(firstSet)},
        {"a wrong running flag", QStringLiteral("UPDATE %1 SET running = 1 WHERE Z_PK = %2").arg(sets).arg(firstSet)},
        {"a wrong calendar day", QStringLiteral("UPDATE %1 SET day = 20170101 WHERE Z_PK = %2").arg(sets).arg(firstSet)},
        {"a set without a task", QStringLiteral("UPDATE %1 SET task = NULL WHERE Z_PK = %2").arg(sets).arg(firstSet)},
        {"a set without timings",
         QStringLiteral("INSERT INTO %1 (Z_PK, task, absDay, day, duration, running) "
                        "SELECT 9999, task, absDay + 20, 20170321, 0, 0 FROM %1 WHERE Z_PK = %2")
             .arg(sets).arg(firstSet)},
        {"two sets of a task's day",
         QStringLiteral("INSERT INTO %1 (Z_PK, task, absDay, day, duration, running) "
                        "SELECT 9999, task, absDay, day, 0, 0 FROM %1 WHERE Z_PK = %2; "
                        "INSERT INTO %3 SELECT Z_SRC, 9999 FROM %3 WHERE Z_DST = %2 LIMIT 1")
             .arg(sets).arg(firstSet).arg(links)},
        {"a timing out of its set", QStringLiteral("DELETE FROM %1 WHERE Z_SRC = %2").arg(links).arg(first)},
        // Set right in memory by the repair, but not counted as a change (nor saved alone):
        // the probe answers as the repair does.
        {"a timing without its first set",
         QStringLiteral("UPDATE %1 SET firstTimingSet = NULL WHERE Z_PK = %2").arg(timings).arg(first), false},
        {"a timing on another task's sets",
         QStringLiteral("UPDATE %1 SET task = %2 WHERE Z_PK = %3").arg(timings).arg(key(m_other)).arg(first)},
        {"a timing whose day has no set",
         QStringLiteral("UPDATE %1 SET endDate = endDate + 86400 WHERE Z_PK = %2").arg(timings).arg(overnight)},
        {"a timing without a task", QStringLiteral("UPDATE %1 SET task = NULL WHERE Z_PK = %2").arg(timings).arg(first)},
        {"a timing without an origin",
         QStringLiteral("UPDATE %1 SET origin = NULL WHERE Z_PK = %2").arg(timings).arg(first)},
        {"a timing ending before it starts",
         QStringLiteral("UPDATE %1 SET endDate = startDate - 60 WHERE Z_PK = %2").arg(timings).arg(first)},
        {"a timing without a start",
         QStringLiteral("UPDATE %1 SET startDate = NULL WHERE Z_PK = %2").arg(timings).arg(first)},
        {"a timing without a zone", QStringLiteral("UPDATE %1 SET timezone = NULL WHERE Z_PK = %2").arg(timings).arg(first)},
        {"time on a task with children",
         QStringLiteral("UPDATE %1 SET task = %2 WHERE Z_PK = %3").arg(timings).arg(parent).arg(first)},
    };
    const QString saved = tempPath(QStringLiteral("sound.sqlite"));
    writeToTheStore(QStringLiteral("VACUUM INTO '%1'").arg(saved));
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        writeToTheStore(QStringLiteral("ATTACH '%1' AS sound; DELETE FROM %2; INSERT INTO %2 SELECT * FROM sound.%2; "
                           "DELETE FROM %3; INSERT INTO %3 SELECT * FROM sound.%3; "
                           "DELETE FROM %4; INSERT INTO %4 SELECT * FROM sound.%4; DETACH sound")
                .arg(saved, timings, sets, links));
        ASSERT_FALSE(probeFinds());
        writeToTheStore(damage.statement);
        EXPECT_EQ(repairsChange(), damage.mended);
        EXPECT_EQ(probeFinds(), damage.mended);
    }
}

} // namespace
