// The timings table's rows (timings or daily timing sets) as rows of the CSV export. A
// running timing is exported as if it stopped now (the clock's now): its stored end is the
// reference date, which would give a negative duration. Reads the objects when asked, on
// the main thread: each timing's values once per row, and each task's names, description
// and rounding once per task. What was read is kept while the rows live (an export, or the
// sheet's previews until the rows or the objects change): the durations of every timing
// but the running ones, which are read again (with the now of `setNow`).
#pragma once

#include "exchange/csv/TimingsCsv.h"

#include <QHash>
#include <QList>

#include <vector>

class HVCDTask;
class HVTimingSetOrTiming;

class TimingsCsvModelRows : public TimingsCsvRows
{
public:
    // `now`: the end of running timings.
    TimingsCsvModelRows(QList<HVTimingSetOrTiming*> rows, Date now);

    qsizetype count() const override { return m_rows.size(); }
    TimingsCsvRow row(qsizetype index) const override;
    TimingsCsvDurations durations(qsizetype index) const override;
    void read(qsizetype index, TimingsCsvRow& row, TimingsCsvDurations& durations) const override;

    // Whether some row's task rounds its durations.
    bool anyTaskRounds() const;
    // The rows this was made with.
    const QList<HVTimingSetOrTiming*>& items() const { return m_rows; }
    // A new end for running timings.
    void setNow(Date now) { m_now = now; }

private:
    struct TaskValues
    {
        QStringList names;
        QString fullName;
        std::optional<QString> description;
        qint16 rounding = 0;
    };
    const TaskValues& taskValues(HVCDTask* task) const;
    // The durations; for a timing also its start and end (now while it runs); `running`:
    // whether they may change with now (a running timing, a day's set).
    TimingsCsvDurations read(HVTimingSetOrTiming* item, Date* start, Date* end, bool* running = nullptr) const;

    QList<HVTimingSetOrTiming*> m_rows;
    Date m_now;
    mutable QHash<const HVCDTask*, TaskValues> m_tasks;
    // The durations of rows that do not run, by index (empty until the first is read).
    struct Kept
    {
        TimingsCsvDurations durations;
        bool known = false;
    };
    mutable std::vector<Kept> m_kept;
    void keep(qsizetype index, const TimingsCsvDurations& durations) const;
};
