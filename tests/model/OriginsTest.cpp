/*
 * These tests check how origins, the records of which device, user and kind a task or timing came
 * from, are identified, looked up, merged and renamed. Most of them insert origins by hand into a
 * temporary store, call the static functions of HVCDOrigin on the same context, and read the
 * result back through the pointers they kept. The fixture fixes the device id at "0123456789ab"
 * and stops the clock, so ids and dates compare exactly. Merges delete the losing origins, and the
 * tests process the pending changes before they ask which ones are deleted. The last test needs no
 * store and uses the real device id.
 */
#include "ModelTestSupport.h"
#include "model/records/HVUserUID.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTiming.h"

#include <unistd.h>

namespace {

// The helpers insert rows directly, without the lookups under test, so a test can set up
// duplicates that a lookup would have merged or reused.
class OriginsTest : public StoreFixture
{
protected:
    HVCDOrigin* origin(const QString& udid, qint32 uid, qint16 type, const QString& device = "Mac",
                       std::optional<Date> deviceChanged = std::nullopt, const QString& user = "Ann",
                       std::optional<Date> userChanged = std::nullopt)
    {
        auto* o = context()->insertNew<HVCDOrigin>(HVEntity::Origin);
        o->setUdid(udid);
        o->setUid(uid);
        o->setType(type);
        o->setDevice(device);
        o->setDeviceNameChanged(deviceChanged);
        o->setUser(user);
        o->setUserNameChanged(userChanged);
        return o;
    }
    HVCDTiming* timingWith(HVCDOrigin* o)
    {
        auto* t = context()->insertNew<HVCDTiming>(HVEntity::Timing);
        t->setOrigin(o);
        return t;
    }
    HVCDTask* taskWith(HVCDOrigin* o)
    {
        auto* t = context()->insertNew<HVCDTask>(HVEntity::Task);
        t->addOrigin(o);
        return t;
    }
    // The id of the user running the tests, since the lookups for "this user" match against it.
    // The cast follows the signed uid field, so an id above 2147483647 becomes negative here.
    const qint32 me = qint32(HVUserUID::getUserUID());
};

TEST_F(OriginsTest, UuidJoinsDeviceUserAndKind)
{
    EXPECT_EQ(origin("abc", 501, 2)->uuid(), "abc//501//2");
    // Negative ids and kinds keep their sign in the joined text.
    EXPECT_EQ(origin("abc", -1, -3)->uuid(), "abc//-1//-3");
    EXPECT_TRUE(origin("abc", 501, 2)->uuid().endsWith("//501//2"));
}

TEST_F(OriginsTest, SameOriginIgnoresNamesAndDates)
{
    HVCDOrigin* a = origin("dev", 501, 0, "One", utcDate(2017, 1, 1), "Ann");
    EXPECT_TRUE(a->isEqualToOrigin(origin("dev", 501, 0, "Two", utcDate(2018, 1, 1), "Bob")));
    // From here each origin differs from the first in exactly one part of the identity: kind, then
    // user id, then device id.
    EXPECT_FALSE(a->isEqualToOrigin(origin("dev", 501, 2)));
    EXPECT_FALSE(a->isEqualToOrigin(origin("dev", 502, 0)));
    EXPECT_FALSE(a->isEqualToOrigin(origin("dew", 501, 0)));
    EXPECT_FALSE(a->isEqualToOrigin(nullptr));
}

TEST_F(OriginsTest, KindNames)
{
    EXPECT_EQ(HVCDOrigin::nameOfType(0), "Horavant");
    EXPECT_EQ(HVCDOrigin::nameOfType(1), "Clockette");
    EXPECT_EQ(HVCDOrigin::nameOfType(2), "CSV Import");
    EXPECT_EQ(HVCDOrigin::nameOfType(3), "Horavant Mobile");
    // A number without a name of its own gets the name of kind 0.
    EXPECT_EQ(HVCDOrigin::nameOfType(7), "Horavant");
}

TEST_F(OriginsTest, ThisDevicesOriginIsMadeOnceWithTheDefaultsNames)
{
    // The names must be in the defaults before the call, because the new origin copies them when
    // it is made.
    defaults().setString("Studio", HVDefaultsKey::DeviceName);
    defaults().setString("Ann Smith", HVDefaultsKey::UserName);
    HVCDOrigin* made = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->udid(), "0123456789ab");
    EXPECT_EQ(made->uid(), me);
    EXPECT_EQ(made->type(), 0);
    EXPECT_EQ(made->device(), "Studio");
    EXPECT_EQ(made->user(), "Ann Smith");
    // The manual clock moves only when a test advances it, so the stamped date equals now()
    // exactly.
    EXPECT_EQ(made->deviceNameChanged(), clock().now());
    EXPECT_EQ(made->userNameChanged(), clock().now());

    EXPECT_EQ(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context()), made);
    // The kind is part of the identity: the same device and user with kind 2 get a second origin,
    // which makes two in all.
    HVCDOrigin* csv = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(2, context());
    EXPECT_NE(csv, made);
    EXPECT_EQ(HVCDOrigin::getAllOrigins_inContext(context()).size(), 2);
}

TEST_F(OriginsTest, EmptyNamesInTheDefaultsMeanTheSystemNames)
{
    defaults().setString("", HVDefaultsKey::DeviceName);
    HVCDOrigin* made = HVCDOrigin::createOriginForThisDeviceAndThisUserWithType(0, context());
    EXPECT_EQ(made->device(), HVDeviceUDID::localizedHostName());
    // This test writes no user name to the defaults, so the name comes from the system.
    EXPECT_EQ(made->user(), HVUserUID::fullUserName());
    EXPECT_FALSE(made->user().isEmpty());
}

TEST_F(OriginsTest, ALookupMergesDuplicatesOfThisDevice)
{
    // The dates are crossed: the first origin has the later user date (June against May), the
    // second the later device date (February against January). Each name must therefore be decided
    // by its own date.
    HVCDOrigin* first = origin("0123456789ab", me, 0, "Old", utcDate(2017, 1, 1), "Ann", utcDate(2017, 6, 1));
    HVCDOrigin* second = origin("0123456789ab", me, 0, "New", utcDate(2017, 2, 1), "Bob", utcDate(2017, 5, 1));
    HVCDTiming* timing = timingWith(second);
    HVCDTask* task = taskWith(second);

    HVCDOrigin* survivor = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context());
    EXPECT_EQ(survivor, first);
    // The later device name wins; the survivor's later user name stays.
    EXPECT_EQ(first->device(), "New");
    EXPECT_EQ(first->deviceNameChanged(), utcDate(2017, 2, 1));
    EXPECT_EQ(first->user(), "Ann");
    // Whatever pointed at the duplicate now points at the survivor, both the timing's single
    // origin and the task's list.
    EXPECT_EQ(timing->origin(), first);
    EXPECT_EQ(task->origins(), QList<HVCDOrigin*>{first});
    context()->processPendingChanges();
    EXPECT_TRUE(second->isDeleted());
}

TEST_F(OriginsTest, ImportedOriginsAreFoundOrInserted)
{
    HVCDOrigin* existing = origin("phone", 7, 3, "Phone", utcDate(2017, 1, 1), "Ann", utcDate(2017, 1, 1));
    // The match is on "phone", 7 and 3 alone. The names and dates passed in are ignored although
    // 2019 is later than the stored 2017, unlike the merge for this device, where the later name
    // wins.
    HVCDOrigin* found = HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
        "Other name", utcDate(2019, 1, 1), "phone", "Other user", utcDate(2019, 1, 1), 7, 3, context());
    EXPECT_EQ(found, existing);
    EXPECT_EQ(existing->device(), "Phone");   // an existing origin keeps its own names

    HVCDOrigin* inserted = HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
        "Tablet", utcDate(2019, 1, 1), "tab", "Bob", std::nullopt, -2, 1, context());
    ASSERT_NE(inserted, existing);
    EXPECT_EQ(inserted->device(), "Tablet");
    EXPECT_EQ(inserted->udid(), "tab");
    EXPECT_EQ(inserted->uid(), -2);
    EXPECT_EQ(inserted->type(), 1);
    EXPECT_EQ(inserted->user(), "Bob");
    // A missing date stays missing and is not replaced by the current time.
    EXPECT_FALSE(inserted->userNameChanged().has_value());
}

TEST_F(OriginsTest, StoreWideMergeKeepsTheOriginWithTheLargestDateSum)
{
    // Counted in days from 1 January 2017, a has 0 + 151 and b has 31 + 120, so both sums are 151.
    // utcDate puts every date at noon, which makes the tie exact.
    HVCDOrigin* a = origin("dev", 501, 0, "A", utcDate(2017, 1, 1), "Ann", utcDate(2017, 6, 1));
    HVCDOrigin* b = origin("dev", 501, 0, "B", utcDate(2017, 2, 1), "Bob", utcDate(2017, 5, 1));
    HVCDOrigin* c = origin("dev", 501, 0, "C", utcDate(2018, 1, 1), "Cy", std::nullopt);   // sum lower: no user date
    // Same device and user but another kind, so it belongs to no group of duplicates and must
    // survive.
    HVCDOrigin* csv = origin("dev", 501, 2);
    HVCDTask* taskA = taskWith(a);
    HVCDTask* taskB = taskWith(b);
    // With a duplicate and an unrelated origin on one task, the merge has to swap b for a and
    // leave csv in place.
    taskB->addOrigin(csv);
    HVCDTiming* timingC = timingWith(c);

    // a and b have equal sums: the first stays.
    EXPECT_TRUE(HVCDOrigin::consolidateOrigins_inContext(context()));
    context()->processPendingChanges();
    EXPECT_FALSE(a->isDeleted());
    EXPECT_TRUE(b->isDeleted());
    EXPECT_TRUE(c->isDeleted());
    EXPECT_FALSE(csv->isDeleted());
    // The device name "B" has a later date but is not taken over, unlike in the lookup for this
    // device.
    EXPECT_EQ(a->device(), "A");   // the survivor keeps its own names
    EXPECT_EQ(taskA->origins(), QList<HVCDOrigin*>{a});
    const QList<HVCDOrigin*> originsOfB = taskB->origins();
    // Compared as sets because the order of the origins doesn't matter. The extra parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(QSet<HVCDOrigin*>(originsOfB.cbegin(), originsOfB.cend()), (QSet<HVCDOrigin*>{a, csv}));
    EXPECT_EQ(timingC->origin(), a);
    // The result tells whether anything was merged, so a second run over the merged store returns
    // false.
    EXPECT_FALSE(HVCDOrigin::consolidateOrigins_inContext(context()));
}

TEST_F(OriginsTest, StoreWideMergePicksALaterMember)
{
    HVCDOrigin* a = origin("dev", 501, 0, "A", utcDate(2017, 1, 1), "Ann", utcDate(2017, 1, 1));
    // The user dates are equal and the device date is 31 days later, so b has the larger sum and
    // wins although it was inserted second.
    HVCDOrigin* b = origin("dev", 501, 0, "B", utcDate(2017, 2, 1), "Bob", utcDate(2017, 1, 1));
    HVCDTiming* timing = timingWith(a);
    EXPECT_TRUE(HVCDOrigin::consolidateOrigins_inContext(context()));
    context()->processPendingChanges();
    EXPECT_TRUE(a->isDeleted());
    EXPECT_EQ(timing->origin(), b);
    EXPECT_EQ(b->device(), "B");
}

TEST_F(OriginsTest, FewerThanTwoOriginsMergeNothing)
{
    EXPECT_FALSE(HVCDOrigin::consolidateOrigins_inContext(context()));
    origin("dev", 1, 0);
    EXPECT_FALSE(HVCDOrigin::consolidateOrigins_inContext(context()));
}

TEST_F(OriginsTest, NamesAreWrittenIntoThisDevicesOrigins)
{
    // One origin of this device and user, one of this device with another user, and one of another
    // device with this user's id, to show how far each write reaches.
    HVCDOrigin* mine = origin("0123456789ab", me, 0, "Old", utcDate(2017, 1, 1), "Old user", utcDate(2017, 1, 1));
    HVCDOrigin* mineOtherUser = origin("0123456789ab", me + 1, 0, "Old", utcDate(2017, 1, 1), "Other", utcDate(2017, 1, 1));
    HVCDOrigin* foreign = origin("ffffffffffff", me, 0, "Old", utcDate(2017, 1, 1), "Old user", utcDate(2017, 1, 1));
    EXPECT_EQ(HVCDOrigin::getAllOriginsForThisDevice_inContext(context()).size(), 2);
    EXPECT_EQ(HVCDOrigin::getAllOriginsForThisDeviceAndThisUser_inContext(context()), QList<HVCDOrigin*>{mine});

    // The device name goes to the origins of every user on this device, the user name only to
    // those of this user.
    HVCDOrigin::writeDeviceName("Laptop", context());
    HVCDOrigin::writeUserName("New user", context());
    EXPECT_EQ(mine->device(), "Laptop");
    EXPECT_EQ(mine->deviceNameChanged(), clock().now());
    EXPECT_EQ(mine->user(), "New user");
    EXPECT_EQ(mineOtherUser->device(), "Laptop");
    EXPECT_EQ(mineOtherUser->user(), "Other");
    EXPECT_EQ(foreign->device(), "Old");
    // A name already right keeps its date.
    clock().advance(60);
    HVCDOrigin::writeDeviceName("Laptop", context());
    // The clock has moved on 60 seconds, so now minus 60 is the time of the first write. A second
    // stamp would have given now itself.
    EXPECT_EQ(mine->deviceNameChanged(), clock().now().addingTimeInterval(-60));
}

// Without the fixture no override is set, so this reads the id of the machine running the tests.
TEST(DeviceIdentityTest, TheDeviceIdIsTwelveStableLowerCaseHexDigits)
{
    const QString udid = HVDeviceUDID::getDeviceUDID();
    // A null id is accepted, and the checks on its form are then skipped.
    if (!udid.isNull()) {
        EXPECT_EQ(udid.size(), 12);
        EXPECT_EQ(udid, udid.toLower());
        bool ok = false;
        // Twelve hex digits are 48 bits and fit the 64-bit result, so ok turns false only for a
        // character that is no hex digit.
        udid.toULongLong(&ok, 16);
        EXPECT_TRUE(ok);
        EXPECT_EQ(HVDeviceUDID::getDeviceUDID(), udid);
    }
    const QString derived = HVDeviceUDID::udidFromMachineId("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(derived.size(), 12);
    EXPECT_EQ(derived, HVDeviceUDID::udidFromMachineId("0123456789abcdef0123456789abcdef"));
    // The two inputs differ only in their last digit, so the whole machine id must count towards
    // the result.
    EXPECT_NE(derived, HVDeviceUDID::udidFromMachineId("0123456789abcdef0123456789abcdee"));
    EXPECT_FALSE(QString("0123456789abcdef").startsWith(derived));   // the machine id is not exposed
    // The effective user id is expected, which can differ from the real one in a process running
    // with changed rights.
    EXPECT_EQ(HVUserUID::getUserUID(), quint32(::geteuid()));
}

} // namespace
