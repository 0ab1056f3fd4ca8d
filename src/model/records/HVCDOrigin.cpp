/*
 * Finds, creates and merges the records that say where tasks and timings came from. Lookups go by
 * device id, user id and type: no match leads to an insertion, one match is returned, and several
 * are merged into one survivor that takes over their tasks and timings before the rest are
 * deleted. The change dates beside the device and user names decide which names outlast a merge,
 * so a rename stamps them only where the name really differs. Nothing here saves; that is left to
 * the caller.
 */
#include "model/records/HVCDOrigin.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/records/HVDeviceUDID.h"
#include "model/records/HVUserUID.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/records/HVUserDefaults2.h"

#include "platform/Clock.h"
#include "platform/UserDefaults.h"

using namespace pred;

namespace {

// A missing date counts as 0, the same as the reference date itself, so a date before the
// reference date scores lower than none.
double secondsOf(std::optional<Date> date) { return date ? date->timeIntervalSinceReferenceDate() : 0.0; }

// A date is later than no date at all.
bool isLater(std::optional<Date> date, std::optional<Date> than) { return date && (!than || *date > *than); }

// Has to test the same three values as isEqualToOrigin, or lookups and the grouping in
// consolidateOrigins_inContext would disagree about what a duplicate is.
Predicate identity(const QString& udid, qint32 uid, qint16 type)
{
    return key("udid") == udid && key("uid") == uid && key("type") == int(type);
}

// An empty list can mean no match, a null context or a failed read. Only `error` tells a failed
// read apart, so callers that insert on an empty result must pass it.
QList<HVCDOrigin*> fetchOrigins(HVManagedObjectContext* context, const Predicate& predicate = {},
                                StoreError* error = nullptr)
{
    return context ? context->fetch<HVCDOrigin>(HVEntity::Origin, predicate, {}, error) : QList<HVCDOrigin*>();
}

// The records of `member` pass to `survivor`; the member is left without any.
void handOver(HVCDOrigin* member, HVCDOrigin* survivor)
{
    // tasks() returns a list by value, so changing the relationship inside the loop does not
    // disturb the iteration. The survivor is added before the member is removed, so the task is
    // not left without an origin in between.
    for (HVCDTask* task : member->tasks()) {
        task->addOrigin(survivor);
        HVCDTask::Keys::origins.remove(task, member);
    }
    for (HVCDTiming* timing : member->timings())
        timing->setOrigin(survivor);
}

QString defaultsName(const QString& key)
{
    return UserDefaults::standard().stringForKey(key);
}

} // namespace

// Takes the stored number, not the enum: 0 and unknown values such as 7 both fall to the default
// name.
QString HVCDOrigin::nameOfType(qint16 type)
{
    switch (type) {
    case OtherProduct: return QStringLiteral("Clockette");
    case CSVImport: return QStringLiteral("CSV Import");
    case MobileEdition: return QStringLiteral("Horavant Mobile");
    default: return QStringLiteral("Horavant");
    }
}

QList<HVCDTask*> HVCDOrigin::tasks() const { return Keys::tasks.get(this); }
QList<HVCDTiming*> HVCDOrigin::timings() const { return Keys::timings.get(this); }

// Built from the identity on each call, not stored: udid "A1", uid 501 and type 2 give
// "A1//501//2".
QString HVCDOrigin::uuid() const
{
    return QStringLiteral("%1//%2//%3").arg(udid()).arg(uid()).arg(type());
}

bool HVCDOrigin::isEqualToOrigin(const HVCDOrigin* other) const
{
    return other && udid() == other->udid() && uid() == other->uid() && type() == other->type();
}

QString HVCDOrigin::thisDeviceName()
{
    // An empty default counts as unset, so clearing the name brings the system's name back.
    const QString name = defaultsName(HVDefaultsKey::DeviceName);
    return name.isEmpty() ? HVDeviceUDID::localizedHostName() : name;
}

QString HVCDOrigin::thisUserName()
{
    const QString name = defaultsName(HVDefaultsKey::UserName);
    return name.isEmpty() ? HVUserUID::fullUserName() : name;
}

// An origin that already exists is returned with its names as stored; they are not refreshed from
// the current defaults.
HVCDOrigin* HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(qint16 type, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    StoreError error;
    const QList<HVCDOrigin*> found = fetchOrigins(
        inContext, identity(HVDeviceUDID::getDeviceUDID(), qint32(HVUserUID::getUserUID()), type), &error);
    if (found.isEmpty() && error)
        return nullptr; // a failed fetch is not an absence: no second origin
    if (found.isEmpty())
        return createOriginForThisDeviceAndThisUserWithType(type, inContext);
    if (found.size() == 1)
        return found.first();
    return consolidateOriginsWithSameUDIDUIDandType(found, inContext);
}

// Inserts without looking for an existing record, so call it only once a lookup has shown there is
// none.
HVCDOrigin* HVCDOrigin::createOriginForThisDeviceAndThisUserWithType(qint16 type, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    auto* origin = inContext->insertNew<HVCDOrigin>(HVEntity::Origin);
    const Date now = Clock::shared().now();
    origin->setType(type);
    origin->setUdid(HVDeviceUDID::getDeviceUDID());
    origin->setDeviceNameChanged(now);
    origin->setDevice(thisDeviceName());
    // Narrowed exactly as in the lookups; a different conversion here would store an id that they
    // never match.
    origin->setUid(qint32(HVUserUID::getUserUID()));
    origin->setUserNameChanged(now);
    origin->setUser(thisUserName());
    return origin;
}

// Covers the origins of all users and types on this device, since they share its name.
QList<HVCDOrigin*> HVCDOrigin::getAllOriginsForThisDevice_inContext(HVManagedObjectContext* context)
{
    return fetchOrigins(context, key("udid") == HVDeviceUDID::getDeviceUDID());
}

QList<HVCDOrigin*> HVCDOrigin::getAllOriginsForThisDeviceAndThisUser_inContext(HVManagedObjectContext* context)
{
    return fetchOrigins(context, key("udid") == HVDeviceUDID::getDeviceUDID()
                                     && key("uid") == qint32(HVUserUID::getUserUID()));
}

QList<HVCDOrigin*> HVCDOrigin::getAllOrigins_inContext(HVManagedObjectContext* context)
{
    return fetchOrigins(context);
}

// The name and date arguments are used only for an insertion. When several records match, the
// result carries the newest names among them, not the ones passed in.
HVCDOrigin* HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(const QString& device,
                                                                  std::optional<Date> andDeviceNameChanged,
                                                                  const QString& andUDID, const QString& andUser,
                                                                  std::optional<Date> andUserNameChanged, qint32 andUID,
                                                                  qint16 andType, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    StoreError error;
    const QList<HVCDOrigin*> found = fetchOrigins(inContext, identity(andUDID, andUID, andType), &error);
    if (found.isEmpty() && error)
        return nullptr; // a failed fetch is not an absence: no second origin
    if (found.size() == 1)
        return found.first();
    if (found.size() > 1)
        return consolidateOriginsWithSameUDIDUIDandType(found, inContext);
    auto* origin = inContext->insertNew<HVCDOrigin>(HVEntity::Origin);
    origin->setDevice(device);
    origin->setDeviceNameChanged(andDeviceNameChanged);
    origin->setUdid(andUDID);
    origin->setUser(andUser);
    origin->setUserNameChanged(andUserNameChanged);
    origin->setUid(andUID);
    origin->setType(andType);
    return origin;
}

// Trusts the caller that the origins share an identity. Each name is settled by its own date: if
// the first has device "A" from 10 and user "X" from 30, and the second "B" from 20 and "Y"
// without a date, the survivor ends with "B" and "X".
HVCDOrigin* HVCDOrigin::consolidateOriginsWithSameUDIDUIDandType(const QList<HVCDOrigin*>& origins,
                                                                 HVManagedObjectContext* inContext)
{
    if (origins.isEmpty())
        return nullptr;
    HVCDOrigin* survivor = origins.first();
    for (qsizetype i = 1; i < origins.size(); ++i) {
        HVCDOrigin* member = origins.at(i);
        // The survivor may appear again in the list; without this check it would be deleted.
        if (member == survivor)
            continue;
        if (isLater(member->deviceNameChanged(), survivor->deviceNameChanged())) {
            survivor->setDeviceNameChanged(member->deviceNameChanged());
            survivor->setDevice(member->device());
        }
        if (isLater(member->userNameChanged(), survivor->userNameChanged())) {
            survivor->setUserNameChanged(member->userNameChanged());
            survivor->setUser(member->user());
        }
        handOver(member, survivor);
        if (HVManagedObjectContext* context = inContext ? inContext : hvContextOf(member))
            context->deleteObject(member);
    }
    return survivor;
}

bool HVCDOrigin::consolidateOrigins_inContext(HVManagedObjectContext* context)
{
    const QList<HVCDOrigin*> all = fetchOrigins(context);
    if (all.size() < 2)
        return false;
    // Records already assigned to a group, so that each origin lands in exactly one.
    QSet<HVCDOrigin*> placed;
    QList<HVCDOrigin*> doomed;
    for (HVCDOrigin* origin : all) {
        if (placed.contains(origin))
            continue;
        placed.insert(origin);
        QList<HVCDOrigin*> group{origin};
        for (HVCDOrigin* other : all) {
            if (!placed.contains(other) && other->isEqualToOrigin(origin)) {
                placed.insert(other);
                group.append(other);
            }
        }
        if (group.size() < 2)
            continue;
        // The survivor is chosen by the sum of both dates and keeps its names as they are; none
        // are copied between members. Dates of 100 and 0 lose to 60 and 50, as 110 is more than
        // 100. On a tie the earlier one in the fetched list stays.
        auto score = [](const HVCDOrigin* o) { return secondsOf(o->userNameChanged()) + secondsOf(o->deviceNameChanged()); };
        HVCDOrigin* survivor = group.first();
        for (HVCDOrigin* member : group) {
            if (score(member) > score(survivor))
                survivor = member;
        }
        for (HVCDOrigin* member : group) {
            if (member == survivor)
                continue;
            handOver(member, survivor);
            doomed.append(member);
        }
    }
    // Deletion waits until the grouping is done, so `all` holds no deleted record while it is
    // walked.
    for (HVCDOrigin* origin : doomed)
        context->deleteObject(origin);
    return !doomed.isEmpty();
}

void HVCDOrigin::writeDeviceName(const QString& name, HVManagedObjectContext* inContext)
{
    const Date now = Clock::shared().now();
    for (HVCDOrigin* origin : getAllOriginsForThisDevice_inContext(inContext)) {
        // An unchanged name must keep its old date: a fresh stamp would let it win a later merge
        // over a name that was really changed.
        if (origin->device() != name) {
            origin->setDevice(name);
            origin->setDeviceNameChanged(now);
        }
    }
}

// Narrower than writeDeviceName: other accounts on this device keep their own user names.
void HVCDOrigin::writeUserName(const QString& name, HVManagedObjectContext* inContext)
{
    const Date now = Clock::shared().now();
    for (HVCDOrigin* origin : getAllOriginsForThisDeviceAndThisUser_inContext(inContext)) {
        if (origin->user() != name) {
            origin->setUser(name);
            origin->setUserNameChanged(now);
        }
    }
}
