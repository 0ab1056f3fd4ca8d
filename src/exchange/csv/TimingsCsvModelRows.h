// The timings table's rows (timings or daily timing sets) as rows of the CSV export. A
// running timing is exported as if it stopped now (the clock's now): its stored end is the
// reference date, which would give a negative duration. Reads the objects when asked, on
// the main thread.
#pragma once

#include "exchange/csv/TimingsCsv.h"

#include <QList>

class HVTimingSetOrTiming;

class TimingsCsvModelRows : public TimingsCsvRows
{
public:
    // `now`: the end of running timings.
    TimingsCsvModelRows(QList<HVTimingSetOrTiming*> rows, Date now);

    qsizetype count() const override { return m_rows.size(); }
    TimingsCsvRow row(qsizetype index) const override;
    TimingsCsvDurations durations(qsizetype index) const override;

    // Whether some row's task rounds its durations.
    bool anyTaskRounds() const;

private:
    QList<HVTimingSetOrTiming*> m_rows;
    Date m_now;
};
