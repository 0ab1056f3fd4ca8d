/*
 * Looks a timing up by the uuid in the direct parameter, leaving it in the previousTiming slot.
 */
#include "app/HVGetTimingWithIDCommand.h"

#include "app/HVApplication.h"
#include "app/HVScriptTiming.h"
#include "model/HVCDTiming.h"

bool HVGetTimingWithIDCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    const std::optional<QString> id = textValue(directParameter());
    // Stays null on refused arguments, a missing context or an id that is not text, which clears
    // the slot.
    HVCDTiming* timing = nullptr;
    if (!reportParameterErrorIfEmpty() && !reportInvalidArguments({}, {}) && ctx && id)
        timing = HVCDTiming::getCoreDataTimingWithUUID(*id, ctx);
    app.setPreviousTiming(timing ? std::make_shared<HVScriptTiming>(timing) : nullptr);
    return timing != nullptr;
}
