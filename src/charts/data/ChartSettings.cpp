/*
 * Reads the switches from the raw stored value, judged by its type, and maps the period to and
 * from its stored text through one table, so that reading and writing cannot disagree.
 */
#include "charts/data/ChartSettings.h"

#include "model/records/HVUserDefaults2.h"

#include "platform/UserDefaults.h"

namespace {

// Indexed by the number of a ChartPeriod, so the order must follow the enum, and the bound 4 used
// below must follow its length.
const QString kPeriods[] = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                            QStringLiteral("yearly")};

bool switchOrOff(const QString& key)
{
    // The type is tested before converting because QVariant::toBool() would take a text such as
    // "no" as true.
    const QVariant value = UserDefaults::standard().objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default:
        return false;
    }
}

} // namespace

namespace ChartSettings {

ChartPeriod barChartMeasuringPeriod()
{
    return periodFromStoredValue(HVUserDefaults2::verticalBarChartMeasuringPeriod());
}

ChartPeriod periodFromStoredValue(const QString& value)
{
    for (int i = 0; i < 4; ++i)
        if (value == kPeriods[i])
            return ChartPeriod(i);
    return ChartPeriod::Daily;
}

QString storedValueOfPeriod(ChartPeriod period)
{
    const int i = int(period);
    return i >= 0 && i < 4 ? kPeriods[i] : kPeriods[0];
}

bool barChartDontUseRounding() { return switchOrOff(ChartSettingsKey::BarChartDontUseRounding); }
bool lineChartDontUseRounding() { return switchOrOff(ChartSettingsKey::LineChartDontUseRounding); }
bool pieChartDontUseRounding() { return switchOrOff(ChartSettingsKey::PieChartDontUseRounding); }

} // namespace ChartSettings
