/*
 * Rewrites each Timing row in place during migration: the numeric GMT offset becomes a zone id,
 * and the absolute maxDate becomes seconds past the start of its day. The step hands rows to the
 * transform, which reads the old columns from the same map it writes the new ones to. Numbers that
 * cannot be represented fall back to 0 instead of failing the row.
 */
#include "model/repairs/HVCDTimingV13OrV14ToV15MigrationPolicy.h"

#include "model/store/HVModelSchema.h"

#include "util/dates/DateAdditions.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// 4000-01-01 00:00 GMT, which the older versions stored as "no day end", in seconds since
// the reference date (64060588800 seconds after 1970-01-01).
constexpr double kDistantMaxDate = 64060588800.0 - Date::kReferenceDateSince1970;

// A stored number as the signed 32-bit value the older models read from it (0 for none).
qint32 int32Of(const QVariant& v)
{
    if (!v.isValid())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return 0;
    // Keeps the qint64 cast in range, as converting a larger double is undefined. The low 32 bits
    // are then kept, so 4294967295 becomes -1.
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint32(quint32(quint64(qint64(d))));
}

qint32 truncatedToInt32(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // Truncating before the range test lets 2147483647.9 pass as 2147483647.
    const double t = std::trunc(seconds);
    if (t > double(std::numeric_limits<qint32>::max()) || t < double(std::numeric_limits<qint32>::min()))
        return 0;
    return qint32(t);
}

} // namespace

QString HVCDTimingV13OrV14ToV15MigrationPolicy::fixedZoneName(qint32 offsetSeconds)
{
    const QTimeZone zone(offsetSeconds);
    return zone.isValid() ? QString::fromUtf8(zone.id()) : QString();
}

bool HVCDTimingV13OrV14ToV15MigrationPolicy::createDestinationInstancesForSourceInstance(const QString& entityName,
                                                                                        MigrationRow& row,
                                                                                        QString* error)
{
    Q_UNUSED(error);
    if (entityName != HVEntity::Timing)
        return true;
    QVariantMap& v = row.values;
    // startDate, endDate, note and uuid keep their columns and values.
    v.insert(QStringLiteral("billing"), 0);
    // Rows without an endDate get an invalid value here.
    v.insert(QStringLiteral("modified"), v.value(QStringLiteral("endDate")));

    qint32 offset = int32Of(v.value(QStringLiteral("timezoneOffset")));
    // A stored -1 counts as offset 0, for both the zone name and the day start below.
    if (offset == -1)
        offset = 0;
    const QString zoneName = fixedZoneName(offset);
    // An offset QTimeZone rejects gives a null name, stored as an empty variant rather than an
    // empty string.
    v.insert(QStringLiteral("timezone"), zoneName.isNull() ? QVariant() : QVariant(zoneName));

    qint32 newDayOffset = 0;
    const QVariant maxDate = v.value(QStringLiteral("maxDate"));
    // With no maxDate, or exactly the "no day end" value, the offset stays 0.
    if (maxDate.isValid() && maxDate.toDouble() != kDistantMaxDate) {
        const Date max(maxDate.toDouble());
        const Date dayStart = DateAdditions::beginningOfDayIgnoringHVNewDayUsingTimezoneOffset(max, offset);
        // A maxDate 7200 seconds after dayStart gives 7200.
        newDayOffset = truncatedToInt32(max.timeIntervalSinceDate(dayStart));
    }
    v.insert(QStringLiteral("newDayOffset"), newDayOffset);
    return true;
}

MigrationStep HVCDTimingV13OrV14ToV15MigrationPolicy::migrationStep()
{
    MigrationStep step;
    step.toVersion = kToVersion;
    step.description = QStringLiteral("Timings: zone names, new-day offsets, billing and modification dates");
    step.transforms.push_back({HVEntity::Timing, [](MigrationRow& row, QString* error) {
                                   return createDestinationInstancesForSourceInstance(HVEntity::Timing, row, error);
                               }});
    return step;
}
