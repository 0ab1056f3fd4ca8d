// Creating timings, stopping them, and the setters that keep a timing in the timing sets
// of its days.
#include "model/timings/HVCDTiming.h"

#include "model/records/HVCDOrigin.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/records/HVModelGenerators.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVTimingSupport.h"
#include "model/timings/HVTimingSetsLater.h"

#include "platform/Clock.h"
#include "util/dates/DateAdditions.h"
#include "platform/Scheduler.h"

#include <QSet>

#include <cmath>

namespace {

// The target under which the user-script calls are scheduled.
const char kUserScriptTarget = 0;

// A timing shorter than this at its stop is deleted.
constexpr double kMinimumTimingSeconds = 10.0;
// A stop in the past shows its duration in the status item when it is shorter than this
// (96 hours less 30 seconds: longer timings are split by the overtime handling).
constexpr double kLongestHintSeconds = 345570.0;
// The older XML formats mark "no max date" with 4000-01-01 00:00:00 GMT.
constexpr double kNoMaxDateSince1970 = 64060588800.0;

// Set by HVTimingSetsLater.
thread_local bool t_timingSetsLater = false;

// These are the same six fields that isCompleteForTimingSets tests, so the two lists must change
// together. A write of another key, such as the note, leaves the sets alone.
bool isSetRelevantKey(const QString& key)
{
    using Keys = HVCDTiming::Keys;
    return key == Keys::startDate.key() || key == Keys::endDate.key() || key == Keys::task.key()
        || key == Keys::timezone.key() || key == Keys::newDayOffset.key() || key == Keys::uuid.key();
}

// Tells the user script about a start or stop, 0.2 s from now. The uuid is copied now, so
// the call goes out even when the timing is gone by then.
void scheduleUserScript(const HVCDTiming* timing, const QString& command)
{
    HVDelegate* delegate = HVTimingSupport::delegateFor(timing);
    const QString uuid = timing->uuid();
    // Without a uuid the script could not be told which timing is meant, so nothing is scheduled.
    if (!delegate || !delegate->userScriptFound() || uuid.isEmpty())
        return;
    // Held weakly because the delegate may be gone when the call comes due; the call is then
    // dropped.
    const HVDelegate::WeakRef weak(delegate);
    Scheduler::shared().scheduleAfter(&kUserScriptTarget, QStringLiteral("executeScriptForCommand"), 0.2,
                                      [weak, command, uuid] {
                                          if (HVDelegate* d = weak.get())
                                              d->executeScriptForCommand(command, uuid);
                                      });
}

HVCDTiming* insertTiming(HVManagedObjectContext* context)
{
    return context->insertNew<HVCDTiming>(HVEntity::Timing);
}

void setOriginFromArgument(HVCDTiming* timing, const HVOriginArgument& origin,
                           HVManagedObjectContext* context)
{
    // A null object pointer fails this test and holds no number either, so it goes on below as
    // kind 0.
    if (const auto* object = std::get_if<HVCDOrigin*>(&origin); object && *object) {
        timing->setOrigin(*object);
        return;
    }
    const qint64* number = std::get_if<qint64>(&origin);
    // The conversion keeps the low 16 bits: 65537 becomes kind 1.
    const auto kind = qint16(number ? *number : 0);
    timing->setOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(kind, context));
}

// The fields an imported timing takes as given, in the order that joins it to its sets last.
HVCDTiming* finishImportedTiming(HVCDTiming* timing, HVCDTask* task, const QString& notes, const QString& uuid,
                                 qint16 billing, const HVOriginArgument& origin, HVManagedObjectContext* context)
{
    // The callers have already set start, end, zone and new-day offset, so with the task in place
    // it is setUuid that completes the six fields and triggers the assignment, once. Moving the
    // uuid up would bring the completion to a later setter.
    timing->setTask(task);
    if (!notes.isEmpty())
        timing->setNote(notes);
    timing->setUuid(uuid);
    timing->setBilling(billing);
    setOriginFromArgument(timing, origin, context);
    return timing;
}

bool validSpan(std::optional<Date> start, std::optional<Date> end)
{
    // A start equal to the end passes, so a timing of zero length is accepted; a missing date is
    // not.
    return start && end && !(*end < *start);
}

HVCDTiming* createRunning(HVCDTask* task, HVManagedObjectContext* context,
                          const std::function<void(HVCDTiming*)>& setOrigin)
{
    if (!task || !context)
        return nullptr;
    // Nothing is inserted before the checks above, so a refused call leaves no half-filled timing
    // in the context.
    HVCDTiming* timing = insertTiming(context);
    setOrigin(timing);
    const Date now = Clock::shared().now();
    timing->setModified(now);
    timing->setStartDate(now.addingTimeInterval(-0.5));
    // The reference date is what marks the timing as running, and being present it also satisfies
    // the completeness test.
    timing->setEndDate(Date::referenceDate());
    task->setUpdatedDate(now);
    timing->setTask(task);
    timing->setTimezone(HVTimingSupport::currentTimeZoneName());
    // The hour is stored in seconds: 4 becomes 14400.
    timing->setNewDayOffset(HVTimingSupport::newDayHour(context) * 3600);
    // The last of the six fields: the timing joins the set of its day here.
    timing->setUuid(HVModelGenerators::newUUID());
    // Must follow setUuid, since the uuid is read at this point and an empty one cancels the call.
    scheduleUserScript(timing, QStringLiteral("timerStartedForTiming"));
    return timing;
}

} // namespace

// ---- Setters ------------------------------------------------------------------------------

void HVCDTiming::setValue(const QString& key, const QVariant& value)
{
    // The value is stored first, so that the completeness test and the assignment already see it.
    ManagedObject::setValue(key, value);
    if (isSetRelevantKey(key) && isCompleteForTimingSets())
        processTimingSet();
}

void HVCDTiming::setTask(HVCDTask* task) { Keys::task.set(this, task); }

bool HVCDTiming::isCompleteForTimingSets() const
{
    // The uuid first: the creators set it last of the six (after the task), so the calls of
    // their earlier setters answer after one look instead of up to five.
    return !Keys::uuid.isNull(this) && startDate() && endDate() && task() && !Keys::timezone.isNull(this)
        && newDayOffset() != -1;
}

// The task's updatedDate is stamped even while the assignment is put off; in that case the result
// is false because no membership has changed yet.
bool HVCDTiming::processTimingSet()
{
    if (HVCDTask* t = task())
        t->setUpdatedDate(Clock::shared().now());
    if (t_timingSetsLater)
        return false;
    return HVCDTimingSet::assignTimingSetsToTiming(this, true, hvContextOf(this));
}

// The earlier flag value is kept so that these objects can be nested: when an inner one ends, the
// flag stays on for the outer one. The flag is per thread, so other threads go on assigning sets
// directly.
HVTimingSetsLater::HVTimingSetsLater() : m_before(t_timingSetsLater)
{
    t_timingSetsLater = true;
}

HVTimingSetsLater::~HVTimingSetsLater()
{
    // Only the flag is restored here. Assignments skipped in the meantime are not made up by this
    // destructor.
    t_timingSetsLater = m_before;
}

void HVCDTiming::assignToTask(HVCDTask* task)
{
    setTask(task);
}

// ---- Creators -----------------------------------------------------------------------------

HVCDTiming* HVCDTiming::createRunningTimingNowForTask(HVCDTask* task, qint16 andOrigin,
                                                      HVManagedObjectContext* inContext)
{
    // The origin is looked up inside the callback, which createRunning calls after its checks, so
    // a null task or context causes no lookup and creates no origin.
    return createRunning(task, inContext, [&](HVCDTiming* timing) {
        timing->setOrigin(
            HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(andOrigin, inContext));
    });
}

HVCDTiming* HVCDTiming::createRunningTimingNowForTask_andOriginObject(HVCDTask* task,
                                                                      HVCDOrigin* andOriginObject,
                                                                      HVManagedObjectContext* inContext)
{
    return createRunning(task, inContext, [&](HVCDTiming* timing) { timing->setOrigin(andOriginObject); });
}

HVCDTiming* HVCDTiming::createCoreDataTimingWithStartDate(std::optional<Date> start,
                                                          std::optional<Date> andEndDate, HVCDTask* andTask,
                                                          const QString& andNotes, qint16 andOrigin,
                                                          const QString& andUUID,
                                                          HVManagedObjectContext* inContext)
{
    // The same checks stand in the function called below, but the origin argument is evaluated
    // before that call; without them a refused timing could still create an origin.
    if (!andTask || !inContext || !validSpan(start, andEndDate))
        return nullptr;
    return createCoreDataTimingWithStartDate_andOriginObject(
        start, andEndDate, andTask, andNotes,
        HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(andOrigin, inContext), andUUID, inContext);
}

HVCDTiming* HVCDTiming::createCoreDataTimingWithStartDate_andOriginObject(
    std::optional<Date> start, std::optional<Date> andEndDate, HVCDTask* andTask, const QString& andNotes,
    HVCDOrigin* andOriginObject, const QString& andUUID, HVManagedObjectContext* inContext)
{
    if (!andTask || !inContext || !validSpan(start, andEndDate))
        return nullptr;
    HVCDTiming* timing = insertTiming(inContext);
    timing->setOrigin(andOriginObject);
    timing->setTimezone(HVTimingSupport::currentTimeZoneName());
    timing->setNewDayOffset(HVTimingSupport::newDayHour(inContext) * 3600);
    timing->setEndDate(andEndDate);
    if (!andNotes.isEmpty())
        timing->setNote(andNotes);
    // Only a null uuid is replaced by a new one; an empty string that is not null is kept as
    // given.
    timing->setUuid(andUUID.isNull() ? HVModelGenerators::newUUID() : andUUID);
    timing->setTask(andTask);
    // In this creator the start is the last of the six fields, so the timing joins its sets here
    // and not at setUuid.
    timing->setStartDate(start);
    // An added timing counts as modified at its end, not at the time of its creation.
    timing->setModified(andEndDate);
    return timing;
}

HVCDTiming* HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
    std::optional<Date> start, std::optional<Date> andEndDate, std::optional<Date> andMaxDate,
    qint32 andTimezoneOffset, HVCDTask* andTask, const QString& andNotes, const QString& andUUID,
    HVOriginArgument andOrigin, qint16 andBilling, HVManagedObjectContext* inContext)
{
    // An imported timing must bring its uuid: null is refused here, where the creator for added
    // timings would make a new one.
    if (andUUID.isNull() || !andTask || !inContext || !validSpan(start, andEndDate))
        return nullptr;
    const qint32 offset = andTimezoneOffset == -1 ? 0 : andTimezoneOffset;
    HVCDTiming* timing = insertTiming(inContext);
    timing->setStartDate(start);
    timing->setEndDate(andEndDate);
    timing->setModified(andEndDate);
    // The offset, in seconds, is stored as the id of a fixed-offset zone, so no daylight saving
    // rule applies to the timing.
    timing->setTimezone(QString::fromUtf8(QTimeZone(offset).id()));
    qint32 newDayOffset = 0;
    if (andMaxDate && andMaxDate->timeIntervalSince1970() != kNoMaxDateSince1970) {
        const Date midnight =
            DateAdditions::beginningOfDayIgnoringHVNewDayUsingTimezoneOffset(*andMaxDate, offset);
        // A max date at 04:00 in that zone gives 14400; fractions of a second are cut off. Without
        // a max date, or with the marker for none, the days begin at midnight.
        newDayOffset = qint32(std::trunc(andMaxDate->timeIntervalSinceDate(midnight)));
    }
    timing->setNewDayOffset(newDayOffset);
    return finishImportedTiming(timing, andTask, andNotes, andUUID, andBilling, andOrigin, inContext);
}

HVCDTiming* HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
    std::optional<Date> start, std::optional<Date> andEndDate, qint32 andNewDayOffset,
    const QString& andTimezone, HVCDTask* andTask, const QString& andNotes, const QString& andUUID,
    HVOriginArgument andOrigin, qint16 andBilling, HVManagedObjectContext* inContext)
{
    if (andUUID.isNull() || !andTask || !inContext || !validSpan(start, andEndDate))
        return nullptr;
    HVCDTiming* timing = insertTiming(inContext);
    timing->setStartDate(start);
    timing->setEndDate(andEndDate);
    timing->setNewDayOffset(andNewDayOffset);
    timing->setModified(andEndDate);
    // The zone must be set in either case: with a null name the timing would stay incomplete and
    // join no set.
    timing->setTimezone(andTimezone.isNull() ? HVTimingSupport::currentTimeZoneName() : andTimezone);
    return finishImportedTiming(timing, andTask, andNotes, andUUID, andBilling, andOrigin, inContext);
}

// ---- Stopping -----------------------------------------------------------------------------

HVCDTiming* HVCDTiming::stopThisTimingSecondsAgo(double seconds)
{
    if (!running())
        return nullptr;
    const Date now = Clock::shared().now();
    const Date end = now.addingTimeInterval(-seconds);
    const std::optional<Date> start = startDate();
    // With a start at 12:00:00 and a stop at 12:00:15 for 10 seconds ago, the end is 12:00:05 and
    // the timing is deleted. One of exactly 10 seconds is kept; one without a start is deleted
    // too.
    if (!start || end.addingTimeInterval(-kMinimumTimingSeconds) < *start) {
        HVManagedObjectContext* context = hvContextOf(this);
        if (!context)
            return nullptr;
        // The sets it leaves are brought up to date at once rather than at the next save,
        // so that no set keeps reporting a timer that is gone.
        const QList<HVCDTimingSet*> sets = timingSets();
        // The list of sets has to be taken before this, while the timing still has its relations.
        context->deleteObject(this);
        context->processPendingChanges();
        bool deletedSet = false;
        for (HVCDTimingSet* set : sets) {
            // A set may itself have gone during the processing above and must not be touched then.
            if (!set->isValid())
                continue;
            // A set left without timings is deleted; one that still has some only needs its
            // duration worked out again.
            if (HVCDTimingSet::Keys::timings.count(set) == 0) {
                context->deleteObject(set);
                deletedSet = true;
            } else {
                set->recalculateDuration();
            }
        }
        if (deletedSet)
            context->processPendingChanges();
        return nullptr;
    }
    // Goes through setValue and so re-assigns the sets when the timing is complete. It has to come
    // before duration(), which would otherwise measure up to now instead of up to the new end.
    setEndDate(end);
    setModified(now);
    const double stopped = duration();
    // A stop at the present moment gives no hint. Stopping five minutes ago a timing that then
    // lasted an hour passes 3600 to the view.
    if (seconds != 0.0 && stopped > 0.0 && stopped < kLongestHintSeconds) {
        HVDelegate* delegate = HVTimingSupport::delegateFor(this);
        HVMenubarControllerService* menubar = delegate ? delegate->menubarController() : nullptr;
        if (HVStatusItemViewService* view = menubar ? menubar->statusItemView() : nullptr) {
            view->setSecondsOfLastStopXMinutesAgo(stopped);
            view->updateTime();
        }
    }
    // Reached only for a timing that is kept; a deleted one returned above, so the script hears of
    // no stop for it.
    scheduleUserScript(this, QStringLiteral("timerStoppedForTiming"));
    return this;
}

HVCDTiming* HVCDTiming::stopThisTimingNow()
{
    return stopThisTimingSecondsAgo(0.0);
}

HVCDTiming* HVCDTiming::stopThisTimingOn(Date date)
{
    // Turns the point in time into a distance from now: a date three minutes back becomes 180
    // seconds.
    return stopThisTimingSecondsAgo(Clock::shared().now().timeIntervalSinceDate(date));
}

double HVCDTiming::duration() const
{
    const std::optional<Date> start = startDate();
    if (!start)
        return 0.0;
    if (running()) {
        const double seconds = Clock::shared().now().timeIntervalSinceDate(*start);
        return seconds > 0.0 ? seconds : 0.0;
    }
    // running() was false, so the end date is present.
    return endDate()->timeIntervalSinceDate(*start);
}
