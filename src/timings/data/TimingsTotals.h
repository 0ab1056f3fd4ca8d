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
    // How many rows there are and how long they last together (a running row up to now).
    qint64 rows = 0;
    double seconds = 0;
    // The selected rows inside the rows, in the selection's order, and their durations.
    QList<int> selected;
    std::vector<double> selectedSeconds;
    // Per row, rows of timing sets only: the keys (any value unique to a timing) of its timings.
    std::vector<std::vector<quintptr>> setTimings;

    // The input of rows given by their durations (the rows' count is theirs): the
    // selection's rows outside them are left out.
    static TimingsTotalsInput ofRows(bool rowsAreTimings, const std::vector<double>& seconds,
                                     std::vector<std::vector<quintptr>> setTimings, const QList<int>& selected);
};

class TimingsTotals
{
public:
    static QString text(const TimingsTotalsInput& input);
    // The input of the rows as arranged and the given selection: one pass over the rows
    // (a table of all time holds 300,000 of them), no per-row list of durations.
    static TimingsTotalsInput gather(const std::vector<TimingsRow>& rows, const QList<int>& selected);
};
