// Timings of a store written by model version 14, migrated to the current version.
#include "ModelTestSupport.h"

#include "model/repairs/HVCDTimingV13OrV14ToV15MigrationPolicy.h"
#include "model/timings/HVCDTiming.h"

#include "util/dates/Calendar.h"
#include "platform/objectgraph/ManagedObjectModel.h"

namespace {

// 4000-01-01 00:00 GMT in seconds since the reference date.
constexpr double kDistantMaxDate = 64060588800.0 - Date::kReferenceDateSince1970;

// The offset is in seconds east of GMT, as QTimeZone takes it, so the same wall time names an
// earlier instant further east: zoneDate(2016, 5, 10, 5, 0, 3600) is 04:00 GMT.
Date zoneDate(int year, int month, int day, int hour, int minute, int offset)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(offset)));
}

// A migration row holds its dates as plain seconds since the reference date, not as Date values.
// The expected values go through the same conversion, so the comparisons below are between equal
// kinds of variant.
QVariant dateValue(Date d) { return QVariant(d.timeIntervalSinceReferenceDate()); }

struct PolicyCase
{
    const char* name;
    QVariant offset;   // the stored timezoneOffset (invalid: none)
    QVariant maxDate;  // seconds since the reference date (invalid: none)
    QString zone;      // expected zone name (null: none)
    // Seconds from midnight to the start of a day, read from the time of day of maxDate in the
    // stored zone: 05:00 at one hour east gives 5 * 3600 = 18000. The date part of maxDate does
    // not matter.
    int newDayOffset;
};

TEST(TimingMigrationPolicyTest, ZoneNewDayOffsetBillingAndModified)
{
    const Date end = utcDate(2016, 5, 10, 18);
    // The last row shows that the day's start is worked out from the bare offset even when no zone
    // name is found: 07:00 GMT plus 20 hours is 03:00 on the next day, hence 10800. The two rows
    // that expect 0 with a good offset are those where maxDate tells nothing, being absent or the
    // far-off maximum.
    const std::vector<PolicyCase> cases = {
        {"an hour east, day ends at 05:00 there", 3600, dateValue(zoneDate(2016, 5, 10, 5, 0, 3600)), "UTC+01", 18000},
        {"-1 is GMT: the day starts at 0 s too", -1, dateValue(utcDate(2016, 5, 10, 4)), "UTC", 14400},
        {"no offset stored reads as 0", QVariant(), dateValue(utcDate(2016, 5, 10, 2, 30)), "UTC", 9000},
        {"five hours west, 23:30 there", -18000, dateValue(zoneDate(2016, 5, 10, 23, 30, -18000)), "UTC-05", 84600},
        {"offset stored as a real number", 7200.0, dateValue(zoneDate(2016, 5, 10, 6, 0, 7200)), "UTC+02", 21600},
        {"no maxDate", 3600, QVariant(), "UTC+01", 0},
        {"maxDate at 4000-01-01", 3600, QVariant(kDistantMaxDate), "UTC+01", 0},
        {"no zone has the offset", 20 * 3600, dateValue(utcDate(2016, 5, 9, 7, 0)) /* 03:00 there */, QString(), 10800},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        MigrationRow row;
        // newDayOffset starts at -1, a value that no case expects, so a policy that left the field
        // alone would fail every row of the table. The other new fields start as null, and the
        // dates, note and uuid are there to show that they pass through unchanged.
        row.values = {{"startDate", dateValue(end.addingTimeInterval(-600))},
                      {"endDate", dateValue(end)},
                      {"note", "n"},
                      {"uuid", "T-1"},
                      {"timezoneOffset", c.offset},
                      {"maxDate", c.maxDate},
                      {"billing", QVariant()},
                      {"modified", QVariant()},
                      {"timezone", QVariant()},
                      {"newDayOffset", -1}};
        // A failed ASSERT returns from the whole test, so the cases after it do not run; the
        // EXPECT checks below let the loop go on.
        ASSERT_TRUE(HVCDTimingV13OrV14ToV15MigrationPolicy::createDestinationInstancesForSourceInstance(
            HVEntity::Timing, row, nullptr));
        EXPECT_EQ(row.values.value("timezone").toString(), c.zone);
        // A null and an empty QString compare equal, so the check of the name alone can't tell a
        // missing zone from an empty one. This one demands that the field stays null when no zone
        // fits.
        EXPECT_EQ(row.values.value("timezone").isValid(), !c.zone.isNull());
        if (!c.zone.isNull()) {
            // The stored name reads back as the zone of the offset.
            const int offset = c.offset.isValid() && c.offset.toInt() != -1 ? c.offset.toInt() : 0;
            // A zone such as UTC+01 has a fixed offset without daylight saving, so the present
            // moment serves as well as any date in 2016.
            EXPECT_EQ(Calendar::timeZoneWithName(c.zone).offsetFromUtc(QDateTime::currentDateTimeUtc()), offset);
        }
        EXPECT_EQ(row.values.value("newDayOffset").toInt(), c.newDayOffset);
        EXPECT_EQ(row.values.value("billing").toInt(), 0);
        EXPECT_EQ(row.values.value("modified"), dateValue(end));
        EXPECT_EQ(row.values.value("startDate"), dateValue(end.addingTimeInterval(-600)));
        EXPECT_EQ(row.values.value("note"), "n");
        EXPECT_EQ(row.values.value("uuid"), "T-1");
    }
}

TEST(TimingMigrationPolicyTest, OtherEntitiesAreLeftToTheDefaultMigration)
{
    MigrationRow row;
    row.values = {{"taskName", "A"}, {"timezoneOffset", 3600}};
    // The copy keeps its contents when the row is changed later, so it can stand for the state
    // before the call.
    const QVariantMap before = row.values;
    EXPECT_TRUE(HVCDTimingV13OrV14ToV15MigrationPolicy::createDestinationInstancesForSourceInstance(HVEntity::Task,
                                                                                                  row, nullptr));
    EXPECT_EQ(row.values, before);
    EXPECT_FALSE(row.remove);
}

// The timing and task entities as model version 14 had them.
std::unique_ptr<ManagedObjectModel> version14Model()
{
    // The model has none of the fields that the test below reads as new: billing, modified,
    // timezone and newDayOffset on the timing, and rounding on the task. The two relations name
    // each other as inverses, so setting a timing's task also fills the task's timings.
    auto model = std::make_unique<ManagedObjectModel>(14);
    model->addEntity(HVEntity::Task)
        .addAttribute("taskName", AttributeType::String)
        .addAttribute("uuid", AttributeType::String)
        .addToMany("timings", HVEntity::Timing, "task", DeleteRule::Cascade);
    model->addEntity(HVEntity::Timing)
        .addAttribute("startDate", AttributeType::Date)
        .addAttribute("endDate", AttributeType::Date)
        .addAttribute("note", AttributeType::String)
        .addAttribute("uuid", AttributeType::String)
        .addAttribute("timezoneOffset", AttributeType::Int32)
        .addAttribute("maxDate", AttributeType::Date)
        .addToOne("task", HVEntity::Task, "timings");
    // An ASSERT would not compile here, because it returns without a value from a function that
    // has to return the model.
    EXPECT_TRUE(model->finalize());
    return model;
}

class TimingMigrationTest : public DefaultsFixture
{
};

TEST_F(TimingMigrationTest, Version14StoreOpensMigratedWithItsTimingsAndTasks)
{
    const QString path = tempPath("old.sqlite");
    const auto oldModel = version14Model();
    const Date start = zoneDate(2016, 5, 10, 9, 0, 3600);
    const Date end = zoneDate(2016, 5, 10, 11, 0, 3600);
    {
        // The braces end the old context and coordinator before the same path is opened with the
        // current model. Within them the context goes first, being declared last, and oldModel
        // outlives both.
        PersistentStoreCoordinator coordinator(oldModel.get());
        ASSERT_TRUE(coordinator.addStore(path));
        ManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
        ManagedObject* task = context.insertNewObject(HVEntity::Task);
        task->setValue("taskName", "Work");
        task->setValue("uuid", "TASK");
        ManagedObject* timing = context.insertNewObject(HVEntity::Timing);
        timing->setValue("startDate", QVariant::fromValue(start));
        timing->setValue("endDate", QVariant::fromValue(end));
        timing->setValue("note", "written");
        timing->setValue("uuid", "TIMING");
        timing->setValue("timezoneOffset", 3600);
        // Five in the morning of the following day, one hour east. Its time of day becomes the
        // newDayOffset of 18000 checked at the end.
        timing->setValue("maxDate", QVariant::fromValue(zoneDate(2016, 5, 11, 5, 0, 3600)));
        timing->setToOne("task", task);
        StoreError error;
        ASSERT_TRUE(context.save(&error)) << error.message.toStdString();
    }

    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    StoreOptions options;
    // The store at this path was written under model 14 while the coordinator now holds the
    // current one; the steps in the options lead from one to the other.
    options.migrationSteps = HVModelSchema::migrationSteps();
    StoreError error;
    ASSERT_TRUE(coordinator.addStore(path, options, &error)) << error.message.toStdString();
    EXPECT_EQ(coordinator.storeVersion(), HVModelSchema::kModelVersion);

    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    const QList<HVCDTiming*> timings = context.fetch<HVCDTiming>(HVEntity::Timing);
    ASSERT_EQ(timings.size(), 1);
    const HVCDTiming* timing = timings.first();
    EXPECT_EQ(timing->uuid(), "TIMING");
    EXPECT_EQ(timing->note(), "written");
    EXPECT_EQ(timing->startDate(), start);
    EXPECT_EQ(timing->endDate(), end);
    EXPECT_EQ(timing->modified(), end);
    EXPECT_EQ(timing->billing(), 0);
    EXPECT_EQ(timing->timezone(), "UTC+01");
    EXPECT_EQ(timing->newDayOffset(), 18000);
    ASSERT_NE(timing->task(), nullptr);
    EXPECT_EQ(timing->task()->taskName(), "Work");
    EXPECT_EQ(timing->task()->rounding(), -1);
}

} // namespace
