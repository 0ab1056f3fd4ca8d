// AtomicFile and UserDefaults on a real small file system that fills up and goes read-only.
// The scenarios are in helper/TmpfsScenarios.cpp; each runs there under `unshare -rm` (a user
// and mount namespace of its own, where it may mount a tmpfs). A machine that does not
// allow user namespaces fails these tests with the reason: they never pass without running.
#include "TmpfsScenarioRunner.h"
#include "support/TestPaths.h"

namespace {
void runScenario(const char* name)
{
    TmpfsScenarioRunner::runScenario(hvtest::tmpfsScenariosPath(), QStringLiteral("AtomicFileTmpfs"), name);
}
} // namespace

TEST(AtomicFileOnTmpfs, AFullFileSystemFailsTheWriteAndKeepsTheOldFile)
{
    runScenario("AFullFileSystemFailsTheWriteAndKeepsTheOldFile");
}

TEST(AtomicFileOnTmpfs, AReadOnlyFileSystemFailsTheWriteAndKeepsTheOldFile)
{
    runScenario("AReadOnlyFileSystemFailsTheWriteAndKeepsTheOldFile");
}

TEST(AtomicFileOnTmpfs, UserDefaultsKeepTheirValuesUntilTheFileSystemTakesThem)
{
    runScenario("UserDefaultsKeepTheirValuesUntilTheFileSystemTakesThem");
}
