// The CSV export on a real small file system that fills up and goes read-only. The
// scenario is in helper/BackupTmpfsScenarios.cpp; it runs there under `unshare -rm`.
#include "../platform/TmpfsScenarioRunner.h"
#include "support/TestPaths.h"

TEST(CsvExportOnTmpfs, AFileThatDoesNotFitOrAReadOnlyFolderLeavesTheOldFile)
{
    TmpfsScenarioRunner::runScenario(hvtest::backupTmpfsScenariosPath(), QStringLiteral("CsvTmpfs"),
                                     "AFileThatDoesNotFitOrAReadOnlyFolderLeavesTheOldFile");
}
