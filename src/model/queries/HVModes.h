// The modes the task queries, totals and lists switch on. Each enumerator's value is the
// integer the user defaults store, and a stored value outside the named ones is kept as
// it is (an enum with a fixed underlying type holds any value of it): each query says
// what it does for "any other" value, as before. Integers become these types only where
// HVUserDefaults2 reads and writes the defaults.
#pragma once

#include <QtGlobal>

// "HVShowTasks": which tasks the lists, totals and exports take by their archived state;
// a two-bit set, 1 archived tasks, 2 current tasks.
enum class HVShowTasks : qint64 {
    None = 0,
    Archived = 1,
    Current = 2,
    All = 3,
};

// "HVSelectionState": which tasks the data display takes.
enum class HVSelectionState : qint64 {
    NoTask = 0,
    OneTask = 1,     // the task whose uuid "HVSelectedTaskInDataSelection" holds
    SomeTasks = 2,   // the tasks whose taskIsSelected flag is set
    AllTasks = 3,    // every task the show-tasks mode shows
};

// "HVStatusIconDuration": which time the status item shows. The status item counts a stored
// value outside these as None; the refresh pass compares the stored value as it is.
enum class HVStatusIconDuration : qint64 {
    None = 0,
    RunningTiming = 1,      // the elapsed time of the shown running timing
    TaskToday = 2,          // the shown task with its descendants, today
    TaskThisWeek = 3,
    TaskThisMonth = 4,
    TaskThisYear = 5,
    TaskAllTime = 6,
    AllTasksToday = 7,      // all tasks (archived ones left out when the menu bar says so)
    AllTasksThisWeek = 8,
    AllTasksThisMonth = 9,
    AllTasksThisYear = 10,
    AllTasksAllTime = 11,
};

// A period of the menu-bar times ("HVMenuBarCustomDuration") and of the period totals.
// Any other value counts as Today.
enum class HVPeriod : qint64 {
    Today = 0,
    ThisWeek = 1,
    ThisMonth = 2,
    ThisYear = 3,
};
