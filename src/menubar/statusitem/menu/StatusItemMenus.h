// The status item's menu of running timings and recent tasks, and its submenus: what they
// hold and what their items do. Choosing a task starts its timer, choosing a running timing
// stops it; each running timing also offers to add or edit its note, to assign it to
// another task, to move its start back and to stop it some minutes ago, at the last system
// sleep or at the last system wake.
//
// The menus are described as plain items (StatusItemMenuItem), built anew each time they
// show; the submenus are filled when they open. The presenter turns them into real menus
// and reports back: the menu opened (recentTasksMenuWillOpen) and closed, a submenu opened
// (submenuItems), an item was chosen (perform). The menu's first ten entries answer the
// keys 1 to 9 and 0; with Ctrl held an entry gives way to its alternate (the strip's menu
// swaps them, the tray's lists the alternates in a submenu of their own).
//
// Main thread only. Held by the status item's model, which it reaches by reference.
//
// StatusItemMenuItem, one entry of the menus, is plain data of the class and stays with it.
#pragma once

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>

class HVCDTask;
class HVCDTiming;
class StatusItemModel;

struct StatusItemMenuItem
{
    enum class Kind {
        // ---- The menu of running timings and recent tasks
        Header,               // "Recent tasks:", disabled; smallHeader when a timing comes first
        Separator,
        RecentTask,           // a task (starts its timer) or a running timing (stops it)
        RecentTaskAlternate,  // adds a timing to the entry's task (with Ctrl)
        AddNote,              // adds or edits the running timing's note
        Submenu,              // "Assign to Task", "Move start back in time", "Stop timer"
        Quit,
        // ---- Submenu items
        Label,                // a disabled text
        AssignTask,           // assigns the timing to the task named by `assignment`
        TaskGroup,            // a task with children: a submenu of them (`children`)
        SetTimerAhead,        // moves the start back by `tag` seconds
        StopTimerAgo,         // stops `tag` seconds ago
        DeleteTiming,         // deletes the running timing
    };

    Kind kind = Kind::Separator;
    // A recent task and its alternate keep the two-line title of HVRecentTaskMenuItem
    // (" \n <path>", " \nAdd Timing to <path>"); the menu shows its second line.
    QString title;
    // "1"-"9", "0" or empty; the alternates answer the same key with Ctrl.
    QString keyEquivalent;
    bool isAlternate = false;
    bool checked = false;   // a running timing's entry
    bool enabled = true;
    bool hidden = false;
    bool smallHeader = false;
    qint64 tag = 0;
    // Submenu: "AssignToTask", "SetAhead" or "StopTimer", by which it is filled.
    QString submenuTitle;
    // The task or timing the item stands for (RecentTask, its alternate, AddNote, Submenu).
    WeakObjectHandle<ManagedObject> object;
    // AssignTask: "<task uuid>|||||<timing uuid>".
    QString assignment;
    // TaskGroup: the child tasks' items.
    QList<StatusItemMenuItem> children;
};

class StatusItemMenus
{
public:
    // Titles by which the menu and its submenus are recognised.
    static inline const QString kRecentTasksMenu = QStringLiteral("RecentTasks");
    static inline const QString kAssignToTaskMenu = QStringLiteral("AssignToTask");
    static inline const QString kSetAheadMenu = QStringLiteral("SetAhead");
    static inline const QString kStopTimerMenu = QStringLiteral("StopTimer");
    static inline const QString kAssignmentSeparator = QStringLiteral("|||||");
    // The tag of the delete item: it sorts last.
    static constexpr qint64 kDeleteTimingTag = std::numeric_limits<qint64>::max() - 1;
    // The tag that keeps the sleep and wake stop items out (timers stop at sleep).
    static constexpr qint64 kExcludedTag = std::numeric_limits<qint64>::max();
    static constexpr double kMenuDidCloseDelay = 0.2;

    explicit StatusItemMenus(StatusItemModel& model);
    ~StatusItemMenus();
    StatusItemMenus(const StatusItemMenus&) = delete;
    StatusItemMenus& operator=(const StatusItemMenus&) = delete;

    // Builds the menu from the main context's running timings and recent tasks and pops it
    // up through the presenter. Nothing while the menu is open, or until 0.2 s after it
    // closed.
    void showRecentTasks();
    // The menu of the main context's running timings and recent tasks as they are now.
    QList<StatusItemMenuItem> recentTasksMenuItems() const;
    // The menu for `entries` (running timings first, then tasks).
    QList<StatusItemMenuItem> createStackMenuWithRunningTimingsAndMostRecentTasks(const QList<ManagedObject*>& entries) const;

    // The presenter reports the menu's opening and closing.
    void recentTasksMenuWillOpen();
    void recentTasksMenuDidClose();
    bool stackMenuIsOpen() const { return m_stackMenuIsOpen; }
    // The items of the submenu `title`, opened from an item that stands for `represented`
    // (a running timing); empty for anything else.
    QList<StatusItemMenuItem> submenuItems(const QString& title, ManagedObject* represented);

    // Carries out a chosen item. `parent`: what the item's submenu stands for (the timing
    // of the set-ahead, stop and delete items).
    void perform(const StatusItemMenuItem& item, ManagedObject* parent = nullptr);

    // ---- The actions -----------------------------------------------------------------------
    // Posts "HVRecentTaskClicked" with the task or timing.
    void recentTaskClicked(ManagedObject* object);
    // Posts "HVRecentTaskAlternateClicked" with the task (a timing's task).
    void recentTaskAlternateClicked(ManagedObject* object);
    void addNoteMenuItemClicked(ManagedObject* object);
    // Refused with the refusal sound unless the task exists, has no children and is not the
    // timing's own task, and the timing exists. One undo step "Assign Task", saved.
    void assignTask(const QString& assignment);
    // Refused with the refusal sound when the timing no longer runs (it was stopped while
    // the menu was open). One undo step, saved; then "HVTimeUpdate".
    void setTimerAhead(qint64 seconds, ManagedObject* parent);
    // Refused with the refusal sound when the timing no longer runs.
    void stopTimerXMinutesAgo(qint64 seconds, ManagedObject* parent);
    void deleteTimingStop(ManagedObject* parent);
    void quitApplication();

    // ---- The reusable items of the timing submenus ------------------------------------------
    // Every item of "Move start back in time", the two specials set up for `timing`, sorted
    // by tag (hidden ones included).
    QList<StatusItemMenuItem> setTimerAheadMenuItems(HVCDTiming* timing);
    // The items of "Stop timer" for `timing`: those below the limit (its elapsed seconds +
    // 10), sorted by tag, and the delete item.
    QList<StatusItemMenuItem> stopTimerMenuItems(HVCDTiming* timing);
    // The special items as last set up.
    const StatusItemMenuItem& setAheadSinceLastTiming() const { return m_setAheadSinceLastTiming; }
    const StatusItemMenuItem& setAheadSinceWoke() const { return m_setAheadSinceWoke; }
    const StatusItemMenuItem& stopWhenPutToSleep() const { return m_stopWhenPutToSleep; }
    const StatusItemMenuItem& stopWhenWokeFromSleep() const { return m_stopWhenWokeFromSleep; }

    // "%luh %lum %lus <suffix>", "%lum %lus <suffix>" or "%lu seconds <suffix>" of `seconds`.
    static QString specialTitle(qint64 seconds, const QString& suffix);

private:
    void setupSetAheadSpecialMenuItemsForRunningTiming(HVCDTiming* timing);
    void setupStopTimerSpecialMenuItemsForRunningTiming(HVCDTiming* timing);
    QList<StatusItemMenuItem> assignToTaskItems(HVCDTiming* timing);
    StatusItemMenuItem taskTreeItem(HVCDTask* task, HVCDTiming* timing, int tier);
    HVCDTiming* runningTimingOf(ManagedObject* parent) const;
    static void refuse();

    StatusItemModel& m_model;
    bool m_stackMenuIsOpen = false;
    QList<StatusItemMenuItem> m_setTimerAheadMenuItems;
    QList<StatusItemMenuItem> m_stopTimerMenuItems;
    StatusItemMenuItem m_setAheadSinceLastTiming;
    StatusItemMenuItem m_setAheadSinceWoke;
    StatusItemMenuItem m_stopWhenPutToSleep;
    StatusItemMenuItem m_stopWhenWokeFromSleep;
    StatusItemMenuItem m_deleteTiming;
};
