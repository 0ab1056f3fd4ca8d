/*
 * Checks that one test root moves all the listed data and config locations, and that clearing it
 * brings back the standard folders. A table pairs each path function with the path expected below
 * the root, and a loop compares them.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(AppPaths, EveryLocationMovesWithTheTestRootAndBack)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    AppPaths::setRootForTesting(root);
    // Plain function pointers let one loop call every path function. The store path, for example,
    // is the root, then /data, the group container, its Library/Application Support, Horavant2 and
    // the file name.
    struct Case { QString (*path)(); QString expected; };
    const Case cases[] = {
        {AppPaths::dataHome, root + "/data"},
        {AppPaths::configHome, root + "/config"},
        {AppPaths::groupContainer, root + "/data/Horavant/Group"},
        {AppPaths::groupApplicationSupport, root + "/data/Horavant/Group/Library/Application Support"},
        {AppPaths::groupApplicationFilesDirectory, root + "/data/Horavant/Group/Library/Application Support/Horavant2"},
        {AppPaths::storePath, root + "/data/Horavant/Group/Library/Application Support/Horavant2/HoravantDB.sqlite"},
        {AppPaths::oldGroupApplicationFilesDirectory, root + "/data/Horavant/Group/Library/Application Support/Horavant"},
        {AppPaths::transferFolder, root + "/data/Horavant/Group/Library/Application Support/Transfer"},
        {AppPaths::defaultBackupFolder, root + "/data/Horavant/Group/Library/Application Support/Backup"},
        {AppPaths::userApplicationSupport, root + "/data/Horavant/Application Support"},
        {AppPaths::applicationFilesDirectory, root + "/data/Horavant/Application Support/Horavant"},
        {AppPaths::firstVersionStorePath, root + "/data/Horavant/Application Support/Horavant/Horavant.sqlite"},
        {AppPaths::userDefaultsFolder, root + "/config/Horavant"},
        {AppPaths::standardDefaultsFile, root + "/config/Horavant/UserDefaults.json"},
        {AppPaths::groupDefaultsFile, root + "/config/Horavant/GroupDefaults.json"},
        {AppPaths::scriptsFolder, root + "/data/Horavant/Scripts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path(), c.expected);
    // The temporary root starts out empty, so a data folder could only exist if one of the calls
    // above had made it.
    EXPECT_FALSE(QDir(root + "/data").exists()) << "asking for a path creates nothing";

    // An empty root ends the redirection. The setting is global, so leaving it would point later
    // code in this process at a folder that is deleted with the test.
    AppPaths::setRootForTesting(QString());
    // The expected base folders are asked from Qt, so the check holds whatever XDG settings the
    // machine has.
    const QString xdgData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString xdgConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(AppPaths::storePath(), xdgData + "/Horavant/Group/Library/Application Support/Horavant2/HoravantDB.sqlite");
    EXPECT_EQ(AppPaths::standardDefaultsFile(), xdgConfig + "/Horavant/UserDefaults.json");
}
