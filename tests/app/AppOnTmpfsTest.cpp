// The application's store on a real small file system that fills up or goes read-only, with
// scripts calling over a private bus. The scenarios are in helper/AppTmpfsScenarios.cpp;
// each runs there under `unshare -rm` (a user and mount namespace of its own, where it may
// mount a tmpfs). Without user namespaces the tests fail and say why: they never pass
// without running.
#include "../platform/TmpfsScenarioRunner.h"
#include "support/TestPaths.h"

namespace {
void runScenario(const char* name)
{
    TmpfsScenarioRunner::runScenario(hvtest::appTmpfsScenariosPath(), QStringLiteral("AppOnSmallTmpfs"), name);
}
} // namespace

TEST(AppOnTmpfs, AFullDiskAnswersNoChangeTrueThatIsNotInTheStore)
{
    runScenario("AFullDiskAnswersNoChangeTrueThatIsNotInTheStore");
}

TEST(AppOnTmpfs, AReadOnlyStoreOpensReadOnlyAndRefusesChanges)
{
    runScenario("AReadOnlyStoreOpensReadOnlyAndRefusesChanges");
}

TEST(AppOnTmpfs, AReadOnlyStoreEndsTheStartWhenTheUserQuits)
{
    runScenario("AReadOnlyStoreEndsTheStartWhenTheUserQuits");
}

TEST(AppOnTmpfs, AStartOnAFullDiskSaysTheDiskIsFull)
{
    runScenario("AStartOnAFullDiskSaysTheDiskIsFull");
}
