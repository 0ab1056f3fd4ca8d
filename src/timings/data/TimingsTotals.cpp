#include "timings/data/TimingsTotals.h"

#include "timings/data/HVTimedEntriesArrayController.h"

#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/dates/NumberAdditions.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TimingsTotals", text);
}

QString ofTimings(qint64 part, qint64 all, double seconds)
{
    return tr("%1 of %2 timings - %3").arg(part).arg(all).arg(NumberAdditions::getStringRepresentationOfSeconds_hms_truncAt10h(seconds));
}

QString timings(qint64 count, double seconds)
{
    const QString duration = NumberAdditions::getStringRepresentationOfSeconds_hms_truncAt10h(seconds);
    return count == 1 ? tr("1 timing - %1").arg(duration) : tr("%1 timings - %2").arg(count).arg(duration);
}

} // namespace

QString TimingsTotals::text(const TimingsTotalsInput& input)
{
    const qsizetype rows = qsizetype(input.seconds.size());
    QList<int> selected;
    selected.reserve(input.selected.size());
    for (int row : input.selected)
        if (row >= 0 && row < rows)
            selected.append(row);
    double all = 0;
    for (double s : input.seconds)
        all += s;
    auto setSize = [&](int row) -> qint64 {
        return row < qsizetype(input.setTimings.size()) ? qint64(input.setTimings[size_t(row)].size()) : 0;
    };

    if (selected.size() >= 2) {
        double seconds = 0;
        qint64 part = 0;
        for (int row : selected) {
            seconds += input.seconds[size_t(row)];
            part += input.rowsAreTimings ? 1 : setSize(row);
        }
        qint64 whole = rows;
        if (!input.rowsAreTimings) {
            whole = 0;
            for (int row = 0; row < rows; ++row)
                whole += setSize(row);
        }
        return ofTimings(part, whole, seconds);
    }
    if (input.rowsAreTimings)
        return timings(rows, all);

    QSet<quintptr> distinct;
    for (const auto& keys : input.setTimings)
        for (quintptr key : keys)
            distinct.insert(key);
    const qint64 count = distinct.size();
    if (count != 1 && selected.size() == 1 && rows >= 2 && setSize(selected.first()) >= 2)
        return ofTimings(setSize(selected.first()), count, all);
    return timings(count, all);
}

TimingsTotalsInput TimingsTotals::gather(const std::vector<TimingsRow>& rows, const QList<int>& selected)
{
    TimingsTotalsInput input;
    input.selected = selected;
    input.rowsAreTimings = !rows.empty() && rows.back().timing;
    input.seconds.reserve(rows.size());
    if (!input.rowsAreTimings)
        input.setTimings.reserve(rows.size());
    for (const TimingsRow& row : rows) {
        input.seconds.push_back(row.seconds());
        if (input.rowsAreTimings)
            continue;
        std::vector<quintptr> keys;
        if (const auto* set = dynamic_cast<HVCDTimingSet*>(row.item()))
            for (HVCDTiming* timing : set->timings())
                keys.push_back(quintptr(timing));
        input.setTimings.push_back(std::move(keys));
    }
    return input;
}
