#include "app/launch/ProgramEntry.h"

#include "app/delegate/AppVersion.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QDir>

int ProgramEntry::entriesIn(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
}

void ProgramEntry::prepareDefaults()
{
    // The font size and font smoothing defaults that the program wrote at start (the size
    // through a shell command) have no counterpart on this desktop: nothing is written.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setInteger(AppVersion::kSystemMinorVersion, kSystemVersionKey);
    defaults.setInteger(entriesIn(AppPaths::applicationFilesDirectory()), kFilesInOldDirectoryKey);
    defaults.setInteger(entriesIn(AppPaths::oldGroupApplicationFilesDirectory()), kFilesInNewDirectoryKey);
}
