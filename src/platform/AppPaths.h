// Every folder and file of the application's data, below the XDG data and config homes.
// Nothing here creates folders: callers create what they write into.
//
//   <data>/Horavant/Group                                   group container
//     Library/Application Support/Horavant2/HoravantDB.sqlite  the store
//     Library/Application Support/Horavant                  the older group data folder
//     Library/Application Support/Transfer, .../Backup      transfer and default backup folders
//   <data>/Horavant/Application Support                     the user's own Application Support
//     Horavant/Horavant.sqlite                              the first-version store
//   <data>/Horavant/Scripts                                 the user's scripts
//   <config>/Horavant/UserDefaults.json, GroupDefaults.json the user defaults
//
// setRootForTesting(dir) moves all of them below `dir` (data in dir/data, config in
// dir/config); an empty string moves them back.
#pragma once

#include <QString>

class AppPaths
{
public:
    static QString dataHome();   // the XDG data home (or <root>/data)
    static QString configHome(); // the XDG config home (or <root>/config)

    static QString groupContainer();
    // "Library/Application Support" inside the group container.
    static QString groupApplicationSupport();
    // The current data folder "Horavant2" and the store in it.
    static QString groupApplicationFilesDirectory();
    static QString storePath();
    // The older group data folder "Horavant".
    static QString oldGroupApplicationFilesDirectory();
    static QString transferFolder();
    static QString defaultBackupFolder();

    // The user's own Application Support folder, its "Horavant" folder and the
    // first-version store in it.
    static QString userApplicationSupport();
    static QString applicationFilesDirectory();
    static QString firstVersionStorePath();

    static QString userDefaultsFolder();
    static QString standardDefaultsFile();
    static QString groupDefaultsFile();

    static QString scriptsFolder();

    static void setRootForTesting(const QString& dir);
};
