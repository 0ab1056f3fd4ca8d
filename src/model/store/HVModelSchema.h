// The store's model: the six entities of the data, their attributes with defaults,
// relationships with inverses and delete rules, and the indexes of the keys the model
// queries. Built once; shared by every coordinator and context.
#pragma once

#include <QString>

#include <vector>

class ManagedObjectModel;

namespace HVEntity {
inline const QString Task = QStringLiteral("HVCDTask");
inline const QString Timing = QStringLiteral("HVCDTiming");
inline const QString TimingSet = QStringLiteral("HVCDTimingSet");
inline const QString Origin = QStringLiteral("HVCDOrigin");
inline const QString Preferences = QStringLiteral("HVCDPreferences");
inline const QString ExportPreferences = QStringLiteral("HVCDExportPreferences");
} // namespace HVEntity

namespace HVModelSchema {
// Version written into the store file.
constexpr int kModelVersion = 15;
// The finalized model (made on first use, thread-safe).
const ManagedObjectModel& model();
} // namespace HVModelSchema

// ---- Migration of older stores -----------------------------------------------------------
struct MigrationStep;
namespace HVModelSchema {
// The steps that bring an older store of this model up to kModelVersion, for
// StoreOptions::migrationSteps when the store is opened.
std::vector<MigrationStep> migrationSteps();
} // namespace HVModelSchema
