// The launch: builds every long-lived object of the application in a fixed order, repairs
// stored data and settings, moves an older store, recovers timers left running by a crash
// and schedules the maintenance tick. Runs once, on the main thread, when the event loop
// is about to start; every step ends before the next begins, except the repair pass and the
// history's sums, which run on workers started once the first frame is on screen.
//
//  1 version check against "HVVersion" (an older build than the last one quits)
//  2 move of an older store into the current data folder
//  3 the delegate's initial state          4 calendar lock
//  5 store and preferences record          6 user-defaults repairs (not on the first start)
//  7 device and user names of this device's origins
//  8 timer controller, status item, panel (and the considered tasks), the display watch
//  9 "HVShowTasks"                        10 the maintenance tick
// 11 colour manager                       12 first-version migration
// 13 the panel toggle allowed             14 repair pass, history's sums (workers)
// 15 crash recovery                       16 "HVDidQuit" cleared
// 17 first start: the panel opens         18 legacy new-day hour moved into the store
// 19 the main window opens 0.5 s later when asked
// 20 the check of the store file on a worker, 2 s later (the first window is up by then)
//
// What the launch makes comes from factories, so tests run the whole sequence headless with
// fakes and the program wires the real controllers (main.cpp).
//
// LaunchServices, what the launch is handed, is plain data and stays with the class.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "app/launch/LaunchRepairPass.h"
#include "app/launch/OlderStoreMove.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;

// What the launch needs besides the delegate and its view factories; every member may be
// left empty.
struct LaunchServices
{
    // The timer controller; none when empty.
    std::function<std::unique_ptr<TimerControllerInterface>(AppDelegate&)> timerController;
    // Whether the user's calendar is the Gregorian one; Gregorian when empty.
    std::function<bool()> calendarIsGregorian;
    // The calendar lock's reaction (mode 0 at launch). When empty the delegate's lock flag
    // is set and the lock is logged.
    std::function<void(int mode)> handleGregorianAlertWithMode;
    // The first-version migration: its decision and, when it holds, the migration.
    std::function<void()> firstVersionMigration;
    // The repairs of the repair pass; the model's when not given.
    std::optional<QList<LaunchRepairPass::Repair>> repairs;
    // Whether the repairs look on a probe first (see LaunchRepairPass).
    LaunchRepairPass::Mode repairMode = LaunchRepairPass::Mode::ProbeFirst;
    // The file renames of the store move (tests inject failures).
    OlderStoreMove::Mover storeMover;
    // The store to open; the application's when empty.
    QString storePath;
    // This build's version number.
    qint64 bundleVersion = 0;
};

class LaunchSequence
{
public:
    // Delay of the main window's opening after the launch.
    static constexpr double kOpenMainWindowDelay = 0.5;

    LaunchSequence(AppDelegate& delegate, LaunchServices services);

    // Runs the steps. False when the launch ended early: the version check quit, the store
    // move failed, the store could not be opened (the application is ending then).
    bool run();

    // Whether this was the first start (no "HVShowTasks" before the launch).
    bool firstStart() const { return m_firstStart; }

private:
    bool versionCheck();
    bool moveOlderStore();
    void resetDelegateState();
    bool calendarIsGregorian() const;
    void repairUserDefaults();
    void updateOriginNames();
    void makeControllers();
    void moveLegacyNewDayHour();

    AppDelegate& m_delegate;
    LaunchServices m_services;
    bool m_firstStart = false;
};
