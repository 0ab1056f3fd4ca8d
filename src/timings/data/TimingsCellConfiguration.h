// What one row of the timings table shows, as a value: the texts of the date, the start and
// the end, the zone they are shown in, the duration and whether it may be edited, whether
// the colour dot pulses, the separator between the times and whether a note shows under
// the row. The row's cell view applies it; tests read it.
//
// A timing shows its day and times in the zone it was recorded in (a zone name no reader
// accepts shows the local zone); a running timing shows "now" as its end and counts its
// duration up from its start (0 for a start in the future); a finished one shows end −
// start, or, with rounded durations shown, rounding on and a rounding code of 101 or more
// for its task, the rounded duration, which cannot be edited. A timing set's row hides the
// date and times, shows its day's sum (rounded by the options) and cannot be edited; its
// dot pulses only while it runs on today's day.
//
// Bad rows are shown with what can be read: a timing without task has no rounding, an end
// before the start gives a duration of 0, an unknown zone the local zone; each such timing
// is logged once per run, and nothing is written back.
//
// TimingsCellOptions is plain data of this class and stays with it. Main thread (the
// logging of bad rows remembers which it logged).
#pragma once

#include "platform/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>

class HVTimingSetOrTiming;

struct TimingsCellOptions
{
    bool showNotes = false;
    bool searchTermEntered = false;
    bool showRoundedDurations = false;
    bool roundAfterCompact = false;
    bool roundingEnabled = false;
    Date now;
    // Today's day number with the new-day hour.
    qint64 today = 0;
    // The zone rows of unknown zones show.
    QTimeZone localZone = QTimeZone::utc();
};

class TimingsCellConfiguration
{
public:
    static TimingsCellConfiguration of(const HVTimingSetOrTiming* item, const TimingsCellOptions& options);

    // The zone a stored zone name gives; std::nullopt when no reader accepts it.
    static std::optional<QTimeZone> zoneNamed(const QString& name);
    // "»" when the times lie on different calendar days (a running timing: its start and
    // now), else "-". Days are the zone's calendar days, the new-day hour not applied.
    static QString dashText(Date start, std::optional<Date> end, Date now, const QTimeZone& zone);

    bool timingRow = false;
    bool pickersShown = false;
    QTimeZone zone = QTimeZone::utc();
    QString dateText;
    QString startText;
    QString endText;
    // The end shows a text instead of a time (a running timing).
    bool endShowsText = false;
    // The separator between the times: "»" or "-" (dashText).
    QString separator;
    double duration = 0;
    bool durationEditable = false;
    bool running = false;
    bool noteShown = false;
    bool noteEditable = false;
    // The row's item could not be read whole (logged once).
    bool damaged = false;

    static constexpr const char* kNowText = "now";
};
