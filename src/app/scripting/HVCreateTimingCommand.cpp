#include "app/scripting/HVCreateTimingCommand.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/HVScriptTiming.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QCoreApplication>

namespace {
const QString kAddTimingActionName = QStringLiteral("Add Timing (Script)");
// The end must lie more than this after the start.
constexpr double kShortestTiming = 10.0;
} // namespace

bool HVCreateTimingCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    if (reportParameterErrorIfEmpty() || !ctx) {
        app.setPreviousTiming(nullptr);
        return false;
    }
    if (reportInvalidArguments({}, {QStringLiteral("startDate"), QStringLiteral("endDate")})) {
        app.setPreviousTiming(nullptr);
        return false;
    }
    const std::optional<QString> taskID = textValue(argument(QStringLiteral("taskID")));
    const std::optional<Date> start = dateValue(argument(QStringLiteral("startDate")));
    const std::optional<Date> end = dateValue(argument(QStringLiteral("endDate")));
    HVCDTask* task = taskID ? HVCDTask::getCoreDataTaskWithUUIDOrUID(*taskID, ctx) : nullptr;
    if (!task || task->hasChildren() || !start || !end ||
        !(end->timeIntervalSince1970() - kShortestTiming > start->timeIntervalSince1970())) {
        app.setPreviousTiming(nullptr);
        return false;
    }
    // The store's mark of a running timing: a finished timing cannot end there. A timing
    // longer than any the application makes (its running timings are split at 96 hours)
    // would give it a timing set for every day of a span of up to two centuries.
    const QString refused = *end == Date::referenceDate() ? runningMarkError()
                            : end->timeIntervalSince1970() - start->timeIntervalSince1970() > kLongestTiming
                                ? tooLongError()
                                : QString();
    if (!refused.isEmpty()) {
        setError(kInvalidArgumentErrorNumber, refused);
        app.setPreviousTiming(nullptr);
        return false;
    }
    const QString note = textValue(argument(QStringLiteral("note"))).value_or(QString());

    if (reportChangeRefused()) {
        app.setPreviousTiming(nullptr);
        return false;
    }
    HVCDTiming* timing = nullptr;
    ctx->processPendingChanges();
    {
        HVNamedUndoGroup group(ctx, kAddTimingActionName);
        // Origin kind 0: made in this application on this device; a new uuid.
        timing = HVCDTiming::createCoreDataTimingWithStartDate(*start, *end, task, note.isEmpty() ? QString() : note,
                                                               0, QString(), ctx);
        app.saveContext();
    }
    if (!timing) {
        app.setPreviousTiming(nullptr);
        return false;
    }
    app.setPreviousTiming(std::make_shared<HVScriptTiming>(timing));
    return !reportChangeNotSaved();
}

QString HVCreateTimingCommand::runningMarkError()
{
    return QCoreApplication::translate("HVCreateTimingCommand",
                                       "The end date %1 (2001-01-01 00:00:00 UTC) is not taken: the data file marks "
                                       "a running timing with it.")
        .arg(QString::number(Date::referenceDate().timeIntervalSince1970(), 'f', 0));
}

QString HVCreateTimingCommand::tooLongError()
{
    return QCoreApplication::translate("HVCreateTimingCommand",
                                       "The timing is not taken: it lasts longer than %1 hours, the longest a timing "
                                       "may last.")
        .arg(QString::number(kLongestTiming / 3600, 'f', 0));
}
