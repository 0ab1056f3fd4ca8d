// What the program does before the application runs: the defaults that describe this
// system and the folders the launch's migration decision looks at. Main thread, before
// the launch.
#pragma once

#include <QString>

namespace ProgramEntry {

inline const QString kSystemVersionKey = QStringLiteral("HVSystemVersion");
inline const QString kFilesInOldDirectoryKey = QStringLiteral("HVFilesInOldDirectory");
inline const QString kFilesInNewDirectoryKey = QStringLiteral("HVFilesInNewDirectory");

// Writes "HVSystemVersion", then the number of entries of the first-version folder as
// "HVFilesInOldDirectory" and of the old group data folder as "HVFilesInNewDirectory" (a
// folder that cannot be listed counts 0).
void prepareDefaults();

// The number of entries directly in `folder` (hidden ones too); 0 when it cannot be listed.
int entriesIn(const QString& folder);

} // namespace ProgramEntry
