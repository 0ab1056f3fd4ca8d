// Brings the timings of a store written by model version 13 or 14 up to version 15.
// Those timings kept a fixed zone offset ("timezoneOffset", seconds from GMT) and the
// moment their day ended ("maxDate"); version 15 keeps a zone name, the new-day offset in
// seconds, a billing code and a modification date. The store migrates its rows in place,
// so each row stays the destination of itself and its relationships are kept.
#pragma once

#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QString>

class HVCDTimingV13OrV14ToV15MigrationPolicy
{
public:
    // The version the step migrates to.
    static constexpr int kToVersion = 15;

    // Migrates one row of `entityName`. Rows of other entities are left as the store's
    // default migration made them. Always true: what cannot be derived stays empty (no zone
    // name) or 0 (new-day offset).
    static bool createDestinationInstancesForSourceInstance(const QString& entityName, MigrationRow& row,
                                                            QString* error);

    // The store's migration step to version 15 (the timing transform).
    static MigrationStep migrationStep();

    // The name of the fixed zone `offsetSeconds` east of GMT ("UTC", "UTC+01:00"); a null
    // string when no zone has that offset.
    static QString fixedZoneName(qint32 offsetSeconds);
};
