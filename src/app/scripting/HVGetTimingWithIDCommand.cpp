/*
 * Resolves one uuid to a timing and answers whether it was found. The slot is overwritten on every
 * path, so after a failure a script reads null there and not an earlier timing.
 */
#include "app/scripting/HVGetTimingWithIDCommand.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/HVScriptTiming.h"
#include "model/timings/HVCDTiming.h"

bool HVGetTimingWithIDCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    const std::optional<QString> id = textValue(directParameter());
    HVCDTiming* timing = nullptr;
    if (!reportParameterErrorIfEmpty() && !reportInvalidArguments({}, {}) && ctx && id)
        timing = HVCDTiming::getCoreDataTimingWithUUID(*id, ctx);
    app.setPreviousTiming(timing ? std::make_shared<HVScriptTiming>(timing) : nullptr);
    return timing != nullptr;
}
