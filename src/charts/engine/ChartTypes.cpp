/*
 * Sums a column's stacks, strips marker texts from labels and replaces undrawable values by 0.
 */
#include "charts/engine/ChartTypes.h"

#include <QDebug>

#include <atomic>
#include <cmath>

double BarEntry::y() const
{
    double sum = 0;
    // Each stack is checked on its own, so one NaN or negative value adds 0 and leaves the rest of
    // the sum intact.
    forEachStack([&sum](qsizetype, double v) { sum += ChartValues::drawable(v); });
    return sum;
}

namespace ChartMarkers {

QString stripSmallSlice(const QString& label, bool* found)
{
    const bool has = label.startsWith(kSmallSlice);
    if (found)
        *found = has;
    return has ? label.mid(kSmallSlice.size()) : label;
}

QString stripMonthLine(const QString& label, bool* found)
{
    const bool has = label.endsWith(kMonthLine);
    if (found)
        *found = has;
    return has ? label.chopped(kMonthLine.size()) : label;
}

}  // namespace ChartMarkers

namespace ChartValues {

double drawable(double value)
{
    if (std::isfinite(value) && value >= 0)
        return value;
    static std::atomic_bool logged = false;
    // The exchange returns false to a single caller, so the warning appears once even when several
    // threads meet bad values together.
    if (!logged.exchange(true))
        qWarning() << "Chart value" << value << "drawn as 0 (negative, infinite or not a number)";
    return 0.0;
}

}  // namespace ChartValues
