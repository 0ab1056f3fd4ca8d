// The totals line under the timings table: how many timings the rows (or the selected rows)
// hold and how long they last, as one text. A pure function of the rows and the selection;
// the table gathers its input from the array controller (gather) and writes the text under
// itself on every reload and every change of the selection.
//
// Rows count as timings when the last row is a timing, else as timing sets (no rows too).
// With two or more rows selected the numbers and the duration are those of the selection;
// otherwise of all rows. A timing spread over two days belongs to two sets: with one or no
// set selected the timings of all sets are counted once each; with two or more selected sets
// they are counted per set.
#pragma once

#include <QList>
#include <QString>

#include <vector>

struct TimingsRow;

struct TimingsTotalsInput
{
    bool rowsAreTimings = false;
    // Per row: its duration in seconds (a running row up to now).
    std::vector<double> seconds;
    // Per row, rows of timing sets only: the keys (any value unique to a timing) of its timings.
    std::vector<std::vector<quintptr>> setTimings;
    // The selected rows; indexes outside the rows are ignored.
    QList<int> selected;
};

class TimingsTotals
{
public:
    static QString text(const TimingsTotalsInput& input);
    // The input of the rows as arranged and the given selection.
    static TimingsTotalsInput gather(const std::vector<TimingsRow>& rows, const QList<int>& selected);
};
