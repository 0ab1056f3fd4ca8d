/*
 * Checks the data model's defaults and derived values, what a save keeps, and how the preferences
 * records are made, changed and repaired. Objects are inserted bare where a default matters, and
 * read back through a fresh context where the store's content matters. The preferences code saves
 * through the context's delegate, so the fixture's fake delegate counts the saves and a context
 * without one leaves its changes unsaved. The new-day hour takes another way: it is read from the
 * record that a delegate hands out, so a test has to give the delegate that record first.
 */
#include "ModelTestSupport.h"

#include "model/records/HVCDExportPreferences.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVTimingSupport.h"

#include "util/undo/GroupUndoManager.h"
#include "platform/objectgraph/ManagedObjectModel.h"

namespace {

using namespace pred;

class SchemaTest : public StoreFixture
{
};

TEST_F(SchemaTest, EntitiesAreNamedAsTheStoreNamesThem)
{
    for (const QString& name : {HVEntity::Task, HVEntity::Timing, HVEntity::TimingSet, HVEntity::Origin,
                                HVEntity::Preferences, HVEntity::ExportPreferences})
        EXPECT_NE(HVModelSchema::model().entity(name), nullptr) << name.toStdString();
}

TEST_F(SchemaTest, NewObjectsTakeTheDecidedDefaults)
{
    // Inserted directly and not through the fixture's helpers, which would fill in fields, so the
    // values below come from the model alone.
    auto* task = context()->insertNew<HVCDTask>(HVEntity::Task);
    auto* timing = context()->insertNew<HVCDTiming>(HVEntity::Timing);
    auto* set = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    auto* preferences = context()->insertNew<HVCDPreferences>(HVEntity::Preferences);
    ASSERT_TRUE(task && timing && set && preferences);
    EXPECT_EQ(task->rounding(), -1);
    EXPECT_EQ(timing->newDayOffset(), -1);
    EXPECT_EQ(set->cachedRounding(), -1);
    // A length below zero cannot be mistaken for a day whose time rounds to 0.
    EXPECT_LT(set->roundedDuration(), 0.0);
    EXPECT_EQ(preferences->uuid(), "PREFERENCES");
    EXPECT_EQ(preferences->newDay(), 0);
    EXPECT_FALSE(preferences->allowMultipleTimers());
}

TEST_F(SchemaTest, ATimingWithoutEndDateRunsUntilNow)
{
    auto* timing = context()->insertNew<HVCDTiming>(HVEntity::Timing);
    timing->setValue("startDate", QVariant::fromValue(utcDate(2017, 3, 5, 9)));
    EXPECT_TRUE(timing->running());
    EXPECT_EQ(timing->currentEndDate(), clock().now());

    // The reference date as an end counts as no end at all, so code that asks whether a timing
    // runs must use running() and not test the field for null.
    timing->setValue("endDate", QVariant::fromValue(Date::referenceDate()));
    EXPECT_TRUE(timing->running());
    timing->setValue("endDate", QVariant::fromValue(utcDate(2017, 3, 5, 10)));
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(timing->currentEndDate(), utcDate(2017, 3, 5, 10));
    EXPECT_EQ(timing->absDay(), 0);   // no timing set yet
}

TEST_F(SchemaTest, EveryTimingSetAnswersTheSameUuid)
{
    auto* a = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    auto* b = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    a->setAbsDay(17230);
    // The answer is the same with a day set and without one, so a set's uuid cannot tell two sets
    // apart.
    EXPECT_EQ(a->uuid(), "doesnotmatter");
    EXPECT_EQ(b->uuid(), "doesnotmatter");
}

TEST_F(SchemaTest, CreatedDayIsTheCalendarDateWhileTheSetKeepsTheDayNumber)
{
    HVCDTask* t = task("Report");   // the clock stands at 5 March 2017
    EXPECT_EQ(t->createdDay(), 20170305);
    // The two fields count days differently: 20170305 is made of the date's digits, 17230 is the
    // number of days since 1 January 1970. Both mean 5 March 2017, but they must never be compared
    // with each other.
    auto* set = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    set->setAbsDay(qint32(dayNumber(2017, 3, 5)));
    EXPECT_EQ(set->absDay(), 17230);
}

TEST_F(SchemaTest, SettingTheDateStampsTheUpdatedDate)
{
    auto* t = context()->insertNew<HVCDTask>(HVEntity::Task);
    // The clock stands years away from the date set next, so the stamp can only come from the
    // clock and not from the value.
    clock().setNow(utcDate(2018, 1, 2, 8));
    t->setDate(utcDate(2010, 6, 1));
    EXPECT_EQ(t->date(), utcDate(2010, 6, 1));
    EXPECT_EQ(t->updatedDate(), utcDate(2018, 1, 2, 8));
    // The generic setter takes the same road.
    clock().setNow(utcDate(2018, 1, 3, 8));
    t->setValue(QStringLiteral("date"), QVariant::fromValue(utcDate(2011, 1, 1)));
    EXPECT_EQ(t->updatedDate(), utcDate(2018, 1, 3, 8));
}

TEST_F(SchemaTest, DeletingATaskTakesItsTimingsAndSetsButNotItsOrigins)
{
    HVCDTask* t = task("Doomed");
    auto* timing = context()->insertNew<HVCDTiming>(HVEntity::Timing);
    auto* set = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    timing->setToOne("task", t);
    set->setToOne("task", t);
    timing->addToMany("timingSets", set);
    // Fetched before the task goes, since it is needed afterwards. On an empty list value(0) gives
    // null, which the assertion catches.
    HVCDOrigin* origin = t->origins().value(0);
    ASSERT_NE(origin, nullptr);

    context()->deleteObject(t);
    // Lets the deletion pass along the relationships before the checks look at the other objects.
    context()->processPendingChanges();
    EXPECT_TRUE(timing->isDeleted());
    EXPECT_TRUE(set->isDeleted());
    EXPECT_FALSE(origin->isDeleted());
    // The origin outlives the task but must not keep a link to it.
    EXPECT_TRUE(origin->tasks().isEmpty());
}

TEST_F(SchemaTest, TheStoreKeepsTheFieldsAcrossASave)
{
    HVCDTask* parent = task("Parent");
    HVCDTask* kid = child("Kid", parent);
    kid->setRounding(215);
    kid->setUids("A///B");
    ASSERT_TRUE(context()->save());

    // A context of its own has none of the objects made above, so what it answers was read from
    // the store.
    auto other = freshContext();
    HVCDTask* read = HVCDTask::getCoreDataTaskWithUUID(kid->uuid(), other.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->taskName(), "Kid");
    EXPECT_EQ(read->rounding(), 215);
    EXPECT_EQ(read->uids(), "A///B");
    EXPECT_EQ(read->parentTask()->taskName(), "Parent");
    // The order of tasks is saved as well as the tree: the first child comes directly after its
    // parent.
    EXPECT_EQ(read->prevTask()->taskName(), "Parent");
    EXPECT_EQ(read->taskColor().size(), 4);
    EXPECT_EQ(read->origins().size(), 1);
}

// ---- Preferences records ------------------------------------------------------------------

class PreferencesTest : public StoreFixture
{
protected:
    // Goes round the usual lookup, so a test can make several records, and records with any uuid.
    HVCDPreferences* insertPreferences(const QString& uuid)
    {
        auto* p = context()->insertNew<HVCDPreferences>(HVEntity::Preferences);
        p->setUuid(uuid);
        return p;
    }
    QStringList storedUuids()
    {
        QStringList uuids;
        for (HVCDPreferences* p : context()->fetch<HVCDPreferences>(HVEntity::Preferences))
            uuids.append(p->uuid());
        // Sorted because the fetch asks for no order; the tests compare whole lists.
        uuids.sort();
        return uuids;
    }
};

TEST_F(PreferencesTest, TheFirstLookupCreatesOneRecordAndSaves)
{
    HVCDPreferences* first = HVCDPreferences::getPreferences_inContext(context());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->uuid(), "PREFERENCES");
    EXPECT_EQ(delegate.saves, 1);
    EXPECT_TRUE(delegate.saved);
    EXPECT_FALSE(context()->hasChanges());

    EXPECT_EQ(HVCDPreferences::getPreferences_inContext(context()), first);
    // The second lookup finds the record, so it neither makes one nor saves again.
    EXPECT_EQ(delegate.saves, 1);
    EXPECT_EQ(context()->count(HVEntity::Preferences), 1);
}

TEST_F(PreferencesTest, WithoutADelegateTheRecordIsMadeButNotSaved)
{
    // Saving is the delegate's work. Without one the lookup still gives a usable record, but it
    // stays an unsaved change of the context.
    context()->setDelegate(nullptr);
    ASSERT_NE(HVCDPreferences::getPreferences_inContext(context()), nullptr);
    EXPECT_TRUE(context()->hasChanges());
    EXPECT_EQ(delegate.saves, 0);
}

TEST_F(PreferencesTest, TheDelegateLinkIsWeak)
{
    {
        // Destroyed at the end of the inner scope while the context lives on; the context must
        // then answer null and not a pointer to a dead object.
        FakeDelegate shortLived;
        context()->setDelegate(&shortLived);
        EXPECT_EQ(context()->delegate(), &shortLived);
    }
    EXPECT_EQ(context()->delegate(), nullptr);
}

TEST_F(PreferencesTest, ObjectsAreFoundByTheirUri)
{
    // The lookup also saves the record, and only a saved one can be found by another context.
    HVCDPreferences* record = HVCDPreferences::getPreferences_inContext(context());
    const QString uri = record->objectID().URIRepresentation();
    EXPECT_EQ(context()->objectWithURI(uri), record);
    auto other = freshContext();
    // Each context has its own object for the same row, so the result is compared with the other
    // context's lookup and not with the record above.
    EXPECT_EQ(other->objectWithURI(uri), HVCDPreferences::getPreferences_inContext(other.get()));
    EXPECT_EQ(context()->objectWithURI(QStringLiteral("not a uri")), nullptr);
    context()->deleteObject(record);
    ASSERT_TRUE(context()->save());
    EXPECT_EQ(context()->objectWithURI(uri), nullptr);
}

TEST_F(PreferencesTest, TheApplicationDelegateLinkIsWeak)
{
    {
        FakeDelegate shortLived;
        HVDelegate::setApplicationDelegate(&shortLived);
        EXPECT_EQ(HVDelegate::applicationDelegate(), &shortLived);
    }
    EXPECT_EQ(HVDelegate::applicationDelegate(), nullptr);
    // Without a delegate there is no record to ask, and the day begins at midnight.
    EXPECT_EQ(hvNewDayHour(nullptr), 0);
}

TEST_F(PreferencesTest, ChangesAreSavedAtOnceAndStayOutOfTheUndoHistory)
{
    GroupUndoManager undo(&scheduler());
    // Only the group opened by hand below counts, so the result does not depend on an event loop.
    undo.setGroupsByEvent(false);
    context()->setUndoManager(&undo);
    // Makes the record before the group is opened, so that the two setters inside it only change
    // fields.
    HVCDPreferences::getPreferences_inContext(context());

    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Preferences"));
    HVCDPreferences::setAllowMultipleTimersTo(true, context());
    HVCDPreferences::setNewDayTo(4, context());
    undo.endUndoGrouping();
    // The setters must leave registration switched on, or the user's later changes could not be
    // undone either.
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    // The group was opened and even named, yet nothing in it may be offered for undoing.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(HVCDPreferences::isMultipleTimersAllowed_inContext(context()));
    EXPECT_FALSE(context()->hasChanges());

    auto other = freshContext();
    HVCDPreferences* read = HVCDPreferences::getPreferences_inContext(other.get());
    EXPECT_EQ(read->newDay(), 4);
    EXPECT_TRUE(read->allowMultipleTimers());
    // The manager is a local of this test and the context outlives it, so the link is cut first.
    context()->setUndoManager(nullptr);
}

TEST_F(PreferencesTest, ChangingAPreferenceMakesTheRecordWhenMissing)
{
    HVCDPreferences::setNewDayTo(6, context());
    EXPECT_EQ(context()->count(HVEntity::Preferences), 1);
    EXPECT_EQ(HVCDPreferences::getPreferences_inContext(context())->newDay(), 6);
}

TEST_F(PreferencesTest, LookupByUuid)
{
    insertPreferences("X");
    HVCDPreferences* last = insertPreferences("X");
    // When several records share a uuid, the one inserted last is expected.
    EXPECT_EQ(HVCDPreferences::getPreferencesWithUUID("X", context()), last);
    EXPECT_EQ(HVCDPreferences::getPreferencesWithUUID("Y", context()), nullptr);
}

TEST_F(PreferencesTest, RepairOfOneOrNoRecord)
{
    EXPECT_FALSE(HVCDPreferences::fixPreferences_inContext(context()));
    // A single record under another uuid is renamed and kept, so its settings are not lost.
    HVCDPreferences* only = insertPreferences("OLD");
    EXPECT_TRUE(HVCDPreferences::fixPreferences_inContext(context()));
    EXPECT_EQ(only->uuid(), "PREFERENCES");
    EXPECT_FALSE(HVCDPreferences::fixPreferences_inContext(context()));
}

TEST_F(PreferencesTest, RepairPrefersAnOtherRecordOverTheNamedOne)
{
    // The record that already has the right name is the one given up: B stays and takes the name
    // over.
    HVCDPreferences* named = insertPreferences("PREFERENCES");
    HVCDPreferences* other = insertPreferences("B");
    EXPECT_TRUE(HVCDPreferences::fixPreferences_inContext(context()));
    context()->processPendingChanges();
    EXPECT_TRUE(named->isDeleted());
    EXPECT_EQ(other->uuid(), "PREFERENCES");
    EXPECT_EQ(storedUuids(), QStringList{"PREFERENCES"});
}

TEST_F(PreferencesTest, RepairKeepsTheOtherWhoseUuidSortsFirst)
{
    // Inserted as C, A, B, so the one that sorts first was neither the first nor the last to be
    // made.
    insertPreferences("C");
    HVCDPreferences* a = insertPreferences("A");
    insertPreferences("B");
    EXPECT_TRUE(HVCDPreferences::fixPreferences_inContext(context()));
    context()->processPendingChanges();
    EXPECT_EQ(a->uuid(), "PREFERENCES");
    EXPECT_EQ(storedUuids(), QStringList{"PREFERENCES"});
}

TEST_F(PreferencesTest, RepairDoesNotLoseTheKeptRecordWhenOthersShareAUuid)
{
    // Deleting all records with the uuid A would take the kept one too; exactly one has to remain.
    insertPreferences("A");
    insertPreferences("A");
    EXPECT_TRUE(HVCDPreferences::fixPreferences_inContext(context()));
    context()->processPendingChanges();
    EXPECT_EQ(storedUuids(), QStringList{"PREFERENCES"});
}

TEST_F(PreferencesTest, RepairLeavesTwoNamedRecordsAlone)
{
    insertPreferences("PREFERENCES");
    insertPreferences("PREFERENCES");
    insertPreferences("Z");
    // With two records of the right name the repair makes no choice: it changes nothing, leaves
    // the third record too and reports no change.
    EXPECT_FALSE(HVCDPreferences::fixPreferences_inContext(context()));
    EXPECT_EQ(storedUuids(), (QStringList{"PREFERENCES", "PREFERENCES", "Z"}));
}

TEST_F(PreferencesTest, ExportPreferencesAreMadeOnceWithDefaults)
{
    HVCDExportPreferences* record = HVCDExportPreferences::getPreferences_inContext(context());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(delegate.saves, 1);
    EXPECT_EQ(record->imageFileType(), 1);
    EXPECT_TRUE(record->csvColumnTitles());
    // Changed between the two lookups, to show that the second gives back the same record and does
    // not reset it to the defaults.
    record->setCsvDelimiter(2);
    EXPECT_EQ(HVCDExportPreferences::getPreferences_inContext(context()), record);
    EXPECT_EQ(record->csvDelimiter(), 2);
    EXPECT_EQ(context()->count(HVEntity::ExportPreferences), 1);
}

TEST_F(PreferencesTest, TheNewDayHourComesThroughTheApplicationDelegate)
{
    // 2017-03-05 03:30 UTC: with days beginning at 04:00, today is still 4 March.
    clock().setNow(utcDate(2017, 3, 5, 3, 30));
    ScopedApplicationDelegate scoped(&delegate);
    // The start lies after the end and both lie after today; the range is expected to fall back to
    // today.
    HVUserDefaults2::setGeneralStartAndEndDate(dayNumber(2017, 3, 9), dayNumber(2017, 3, 8));
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), dayNumber(2017, 3, 5));   // no record yet: hour 0

    HVCDPreferences::setNewDayTo(4, context());
    // The fake delegate answers only what it was given, so the hour of 4 takes effect from here
    // on.
    delegate.preferences = HVCDPreferences::getPreferences_inContext(context());
    EXPECT_EQ(hvNewDayHour(&delegate), 4);
    HVUserDefaults2::setGeneralStartAndEndDate(dayNumber(2017, 3, 9), dayNumber(2017, 3, 8));
    // 03:30 less the 4 hours is 23:30 of the day before, so today is 4 March and both ends of the
    // range move to it.
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), dayNumber(2017, 3, 4));
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), dayNumber(2017, 3, 4));

    defaults().setInteger(1, HVDefaultsKey::TimeIntervalDuration);
    EXPECT_TRUE(HVUserDefaults2::todayIsWithinSelectedTimeInterval());
    // The calendar already says 5 March, but by the new-day hour it is still the 4th, so a range
    // of only the 5th leaves today out.
    HVUserDefaults2::setGeneralStartAndEndDate(dayNumber(2017, 3, 5), dayNumber(2017, 3, 5));
    EXPECT_FALSE(HVUserDefaults2::todayIsWithinSelectedTimeInterval());
}

// A tool that only needs a context's new-day hour answers the preferences record and
// nothing else; the totals cut their days by it.
TEST_F(PreferencesTest, ADelegateOfOnlyThePreferencesGivesTheNewDayHour)
{
    // Everything but the preferences comes from the null delegate, which shows how little a
    // context needs for its days to be cut at the right hour.
    struct HourOnly : HVNullDelegate
    {
        HVCDPreferences* cdPreferences() override { return record; }
        HVCDPreferences* record = nullptr;
    } hourOnly;
    context()->setDelegate(&hourOnly);
    // The delegate is there but has no record yet: that gives hour 0, as having no delegate does.
    EXPECT_EQ(HVTimingSupport::newDayHour(context()), 0);
    HVCDPreferences::setNewDayTo(5, context());
    // Changing the preference is not enough: the hour is read through the delegate, so the record
    // has to be handed to it.
    hourOnly.record = HVCDPreferences::getPreferences_inContext(context());
    EXPECT_EQ(HVTimingSupport::newDayHour(context()), 5);
    EXPECT_FALSE(HVTimingSupport::roundingEnabled(context()));
}

} // namespace
