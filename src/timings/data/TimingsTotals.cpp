/*
 * Sums up the table's rows and words the result as one line. gather() reads the live rows, and
 * ofRows() plain durations, into the same kind of input, and text() works from that input alone.
 * In it, selected and selectedSeconds run in parallel, and setTimings is indexed by row number, so
 * an entry must not be dropped from one list only.
 */
#include "timings/data/TimingsTotals.h"

#include "timings/data/HVTimedEntriesArrayController.h"

#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/dates/NumberAdditions.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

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

TimingsTotalsInput TimingsTotalsInput::ofRows(bool rowsAreTimings, const std::vector<double>& seconds,
                                              std::vector<std::vector<quintptr>> setTimings, const QList<int>& selected)
{
    TimingsTotalsInput input;
    input.rowsAreTimings = rowsAreTimings;
    input.rows = qint64(seconds.size());
    for (double s : seconds)
        input.seconds += s;
    for (int row : selected) {
        // Rows outside the durations are left out of both lists, which keeps the two in step and
        // the index below valid.
        if (row < 0 || row >= input.rows)
            continue;
        input.selected.append(row);
        input.selectedSeconds.push_back(seconds[size_t(row)]);
    }
    input.setTimings = std::move(setTimings);
    return input;
}

QString TimingsTotals::text(const TimingsTotalsInput& input)
{
    const qint64 rows = input.rows;
    const QList<int>& selected = input.selected;
    const double all = input.seconds;
    // A row without a key list counts as holding no timings.
    auto setSize = [&](int row) -> qint64 {
        return row < qsizetype(input.setTimings.size()) ? qint64(input.setTimings[size_t(row)].size()) : 0;
    };

    if (selected.size() >= 2) {
        double seconds = 0;
        qint64 part = 0;
        for (qsizetype i = 0; i < selected.size(); ++i) {
            seconds += i < qsizetype(input.selectedSeconds.size()) ? input.selectedSeconds[size_t(i)] : 0;
            part += input.rowsAreTimings ? 1 : setSize(selected[i]);
        }
        // The whole is counted per set, like the part: with the sets {a, b} and {b, c} both
        // selected, the line says 4 of 4.
        qint64 whole = rows;
        if (!input.rowsAreTimings) {
            whole = 0;
            for (qint64 row = 0; row < rows; ++row)
                whole += setSize(int(row));
        }
        return ofTimings(part, whole, seconds);
    }
    if (input.rowsAreTimings)
        return timings(rows, all);

    // A timing in several sets has the same key in each, so {a, b} and {b, c} give 3 here.
    QSet<quintptr> distinct;
    for (const auto& keys : input.setTimings)
        for (quintptr key : keys)
            distinct.insert(key);
    const qint64 count = distinct.size();
    // A single selected set shows its share, 2 of 3 for {a, b} in that example, while the duration
    // stays that of all rows. A set with fewer than two timings falls through to the plain count.
    if (count != 1 && selected.size() == 1 && rows >= 2 && setSize(selected.first()) >= 2)
        return ofTimings(setSize(selected.first()), count, all);
    return timings(count, all);
}

TimingsTotalsInput TimingsTotals::gather(const std::vector<TimingsRow>& rows, const QList<int>& selected)
{
    TimingsTotalsInput input;
    // The empty check must come first, since back() on an empty vector is undefined.
    input.rowsAreTimings = !rows.empty() && rows.back().timing;
    input.rows = qint64(rows.size());
    if (!input.rowsAreTimings)
        input.setTimings.reserve(rows.size());
    // A running row's duration grows while it is read: what the pass read of it is what the
    // selection counts too (found by row, the rows being passed in order).
    std::vector<std::pair<size_t, double>> running;
    double all = 0;
    for (size_t index = 0; index < rows.size(); ++index) {
        const TimingsRow& row = rows[index];
        const double seconds = row.seconds();
        all += seconds;
        if (row.keptRunning()) [[unlikely]]
            running.emplace_back(index, seconds);
        if (input.rowsAreTimings)
            continue;
        std::vector<quintptr> keys;
        if (const auto* set = dynamic_cast<HVCDTimingSet*>(row.item()))
            for (HVCDTiming* timing : set->timings())
                keys.push_back(quintptr(timing));
        // Added even when it is empty, so that the position in the list remains the row's number.
        input.setTimings.push_back(std::move(keys));
    }
    input.seconds = all;
    input.selected.reserve(selected.size());
    input.selectedSeconds.reserve(size_t(selected.size()));
    for (int row : selected) {
        if (row < 0 || row >= input.rows)
            continue;
        input.selected.append(row);
        double seconds = rows[size_t(row)].seconds();
        if (rows[size_t(row)].keptRunning()) {
            // The running list is sorted by row because the pass above went in order, and
            // -HUGE_VAL sorts before any real duration, so the search lands on the row's own entry
            // if there is one. A row that started running only after the pass has none and keeps
            // the value just read.
            const auto it = std::lower_bound(running.begin(), running.end(), std::pair(size_t(row), -HUGE_VAL));
            if (it != running.end() && it->first == size_t(row))
                seconds = it->second;
        }
        input.selectedSeconds.push_back(seconds);
    }
    return input;
}
