// Backups on a real small file system that fills up and goes read-only, and moves across
// file systems. The scenarios are in helper/BackupTmpfsScenarios.cpp; each runs there under
// `unshare -rm` (a user and mount namespace of its own, where it may mount a tmpfs).
#include "../platform/TmpfsScenarioRunner.h"
#include "support/TestPaths.h"

namespace {
void runScenario(const char* name)
{
    TmpfsScenarioRunner::runScenario(hvtest::backupTmpfsScenariosPath(), QStringLiteral("BackupTmpfs"), name);
}
} // namespace

TEST(BackupOnTmpfs, AFullAndThenReadOnlyFolderKeepsEveryOlderBackup)
{
    runScenario("AFullAndThenReadOnlyFolderKeepsEveryOlderBackup");
}

TEST(BackupOnTmpfs, BackupsMoveAcrossFileSystemsByAVerifiedCopy)
{
    runScenario("BackupsMoveAcrossFileSystemsByAVerifiedCopy");
}
