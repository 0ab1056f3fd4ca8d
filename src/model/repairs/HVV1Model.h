// The first data model: tasks, timed entries and unique ids, kept in their own store file
// ("Horavant.sqlite" in the user's own Application Support folder). Such a store is only
// read, once, to carry its data into the current store; its model is never migrated.
#pragma once

#include <QString>

class ManagedObjectModel;

namespace HVV1Entity {
inline const QString Task = QStringLiteral("CoreDataTask");
inline const QString TimedEntry = QStringLiteral("CoreDataTimedEntry");
inline const QString UniqueID = QStringLiteral("CoreDataUniqueID");
} // namespace HVV1Entity

namespace HVV1Model {
// Version written into a first-version store file.
constexpr int kModelVersion = 1;
// The file name of the first-version store.
inline const QString kStoreFileName = QStringLiteral("Horavant.sqlite");
// The finalized first-version model (made on first use, thread-safe).
const ManagedObjectModel& model();
} // namespace HVV1Model
