// The migration steps of the store's model.
#include "model/store/HVModelSchema.h"

#include "model/repairs/HVCDTimingV13OrV14ToV15MigrationPolicy.h"

std::vector<MigrationStep> HVModelSchema::migrationSteps()
{
    return {HVCDTimingV13OrV14ToV15MigrationPolicy::migrationStep()};
}
