// Fixtures of the timing and timing-set tests: a delegate whose rounding switch, user
// script and status item the tests control, and short ways to make timings in any zone.
#pragma once

#include "ModelTestSupport.h"

#include "model/records/HVCDOrigin.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "util/dates/Calendar.h"
#include "util/dates/HVCalendar.h"
#include "util/undo/GroupUndoManager.h"

#include <QTimeZone>

#include <utility>
#include <vector>

class RecordingStatusView : public HVStatusItemViewService
{
public:
    void setSecondsOfLastStopXMinutesAgo(double seconds) override { hints.push_back(seconds); }
    void updateTime() override { ++updates; }
    std::vector<double> hints;
    int updates = 0;
};

class RecordingMenubar : public HVMenubarControllerService
{
public:
    HVStatusItemViewService* statusItemView() override { return &view; }
    RecordingStatusView view;
};

class TimingDelegate : public FakeDelegate
{
public:
    bool roundingEnabled() const override { return rounding; }
    HVMenubarControllerService* menubarController() override { return &menubar; }
    bool userScriptFound() const override { return scriptFound; }
    void executeScriptForCommand(const QString& command, const QString& param) override
    {
        scriptCalls.emplace_back(command, param);
    }

    bool rounding = false;
    bool scriptFound = false;
    RecordingMenubar menubar;
    std::vector<std::pair<QString, QString>> scriptCalls;
};

// The moment of a wall time in the zone named `zoneId`.
inline Date wallTime(const char* zoneId, int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return Calendar(QTimeZone(QByteArray(zoneId))).dateFromComponents(y, mo, d, h, mi, s);
}

class TimingFixture : public StoreFixture
{
protected:
    TimingFixture()
    {
        context()->setDelegate(&app);
        app.preferences = HVCDPreferences::getPreferences_inContext(context());
    }

    void setNewDayHour(int hour) { HVCDPreferences::setNewDayTo(hour, context()); }

    // A finished timing made as the timings table makes one (zone of the working calendar).
    HVCDTiming* finished(HVCDTask* task, Date start, Date end, const QString& note = {})
    {
        return HVCDTiming::createCoreDataTimingWithStartDate(start, end, task, note, 0, QString(), context());
    }
    // A finished timing of another zone and new-day offset, as the XML import makes one.
    HVCDTiming* finishedIn(HVCDTask* task, const char* zone, qint32 offset, Date start, Date end)
    {
        return HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
            start, end, offset, QString::fromLatin1(zone), task, QString(),
            QStringLiteral("T-%1").arg(++m_imported), qint64(0), 0, context());
    }
    HVCDTiming* running(HVCDTask* task)
    {
        return HVCDTiming::createRunningTimingNowForTask(task, 0, context());
    }

    // The days of a timing's sets, ascending.
    static std::vector<qint64> daysOf(const HVCDTiming* t)
    {
        std::vector<qint64> days;
        for (const HVCDTimingSet* set : t->timingSets())
            days.push_back(set->absDay());
        std::sort(days.begin(), days.end());
        return days;
    }
    HVCDTimingSet* setOf(HVCDTask* task, qint64 day) { return task->timingSetForAbsDay(day, context()); }
    qsizetype numberOfSets() { return HVCDTimingSet::getAllTimingSets_inContext(context()).size(); }

    TimingDelegate app;

private:
    int m_imported = 0;
};
