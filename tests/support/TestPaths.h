// Where the tests find the checkout's files and the build's programs and picture folder.
//
// The paths are compiled into one generated source of the build tree (tests/TestPaths.cpp),
// never into a test source's command line: an absolute path among a compile's -D flags
// differs between two clones of the same tree, so every test source of a fresh clone would
// miss the compiler cache.
#pragma once

#include <QString>

namespace hvtest {

QString fixturesDir();   // tests/fixtures of the checkout
QString resourcesDir();  // resources/ of the checkout
QString sourceDir();     // the checkout's top
QString artifactsDir();  // test-artifacts/ of the build tree (made when asked): pictures for a person to look at
QString programPath();   // the built horavant the user runs (the command-line front)
QString privateProgramPath();  // the program behind it, in its private folder with the login launcher
QString tmpfsScenariosPath();  // the small-tmpfs scenarios of the platform tests
QString appTmpfsScenariosPath();  // the small-tmpfs scenarios of the application tests
QString saveLoopPath();        // the object store's save-until-killed child
QString backupTmpfsScenariosPath();  // the small-tmpfs scenarios of the backups

}  // namespace hvtest
