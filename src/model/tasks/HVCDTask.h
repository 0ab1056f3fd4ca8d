// A task of the three-tier task tree. Besides its stored fields it sits in the one
// display-order chain over all tasks (prevTask/nextTask: each task followed by its
// children, each child by its own children).
#pragma once

#include "platform/Date.h"
#include "model/queries/HVDayRange.h"
#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"
#include "model/queries/HVModes.h"
#include "model/queries/HVTotalsOptions.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct HVTaskQueryState;
class HVCDOrigin;
class HVCDTiming;
class HVCDTimingSet;
class HVManagedObjectContext;
class Predicate;
class HVTimingSetDayIndex;

class HVCDTask : public ManagedObject
{
public:
    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::Task};
        static inline const HVAttribute<QString> taskName{entity, "taskName"};
        static inline const HVAttribute<QString> taskDescription{entity, "taskDescription"};
        static inline const HVAttribute<QByteArray> taskColor{entity, "taskColor"};
        static inline const HVAttribute<QString> uuid{entity, "uuid"};
        static inline const HVAttribute<QString> uids{entity, "uids"};
        static inline const HVAttribute<qint32> createdDay{entity, "createdDay"};
        static inline const HVAttribute<std::optional<Date>> date{entity, "date"};
        static inline const HVAttribute<std::optional<Date>> updatedDate{entity, "updatedDate"};
        static inline const HVAttribute<bool> isArchived{entity, "isArchived"};
        static inline const HVAttribute<bool> isVisibleInMenuBar{entity, "isVisibleInMenuBar"};
        static inline const HVAttribute<bool> isVisibleInDataSelection{entity, "isVisibleInDataSelection"};
        static inline const HVAttribute<bool> isVisibleDuringSearch{entity, "isVisibleDuringSearch"};
        static inline const HVAttribute<bool> taskIsSelected{entity, "taskIsSelected"};
        static inline const HVAttribute<qint16> rounding{entity, "rounding", -1};
        static inline const HVToOne<HVCDTask> parentTask{entity, "parentTask"};
        static inline const HVToMany<HVCDTask> childTasks{entity, "childTasks"};
        static inline const HVToOne<HVCDTask> prevTask{entity, "prevTask"};
        static inline const HVToOne<HVCDTask> nextTask{entity, "nextTask"};
        static inline const HVToMany<HVCDTiming> timings{entity, "timings"};
        static inline const HVToMany<HVCDTimingSet> timingSets{entity, "timingSets"};
        static inline const HVToMany<HVCDOrigin> origins{entity, "origins"};
    };

    QString taskName() const { return Keys::taskName.get(this); }
    void setTaskName(const QString& v) { Keys::taskName.set(this, v); }
    QString taskDescription() const { return Keys::taskDescription.get(this); }
    void setTaskDescription(const QString& v) { Keys::taskDescription.set(this, v); }
    // The 4-byte colour form.
    QByteArray taskColor() const { return Keys::taskColor.get(this); }
    void setTaskColor(const QByteArray& v) { Keys::taskColor.set(this, v); }
    QString uuid() const { return Keys::uuid.get(this); }
    void setUuid(const QString& v) { Keys::uuid.set(this, v); }
    // Identities of tasks merged into this one, joined by "///".
    QString uids() const { return Keys::uids.get(this); }
    void setUids(const QString& v) { Keys::uids.set(this, v); }
    // Creation day as year*10000 + month*100 + day.
    qint32 createdDay() const { return Keys::createdDay.get(this); }
    void setCreatedDay(qint32 v) { Keys::createdDay.set(this, v); }
    std::optional<Date> date() const { return Keys::date.get(this); }
    // Also stamps updatedDate with the current time (setValue).
    void setDate(std::optional<Date> v) { Keys::date.set(this, v); }
    std::optional<Date> updatedDate() const { return Keys::updatedDate.get(this); }
    void setUpdatedDate(std::optional<Date> v) { Keys::updatedDate.set(this, v); }
    bool isArchived() const { return Keys::isArchived.get(this); }
    void setIsArchived(bool v) { Keys::isArchived.set(this, v); }
    bool isVisibleInMenuBar() const { return Keys::isVisibleInMenuBar.get(this); }
    void setIsVisibleInMenuBar(bool v) { Keys::isVisibleInMenuBar.set(this, v); }
    bool isVisibleInDataSelection() const { return Keys::isVisibleInDataSelection.get(this); }
    void setIsVisibleInDataSelection(bool v) { Keys::isVisibleInDataSelection.set(this, v); }
    bool isVisibleDuringSearch() const { return Keys::isVisibleDuringSearch.get(this); }
    void setIsVisibleDuringSearch(bool v) { Keys::isVisibleDuringSearch.set(this, v); }
    bool taskIsSelected() const { return Keys::taskIsSelected.get(this); }
    void setTaskIsSelected(bool v) { Keys::taskIsSelected.set(this, v); }
    // -1 follows the parent; otherwise type*100 + minutes.
    qint16 rounding() const { return Keys::rounding.get(this); }
    // Also brings the rounded caches of the timing sets the code applies to up to date.
    void setRounding(qint16 code);

    // ---- Relationships --------------------------------------------------------------------
    HVCDTask* parentTask() const { return Keys::parentTask.get(this); }
    void setParentTask(HVCDTask* t) { Keys::parentTask.set(this, t); }
    QList<HVCDTask*> childTasks() const { return Keys::childTasks.get(this); }
    bool hasChildren() const { return Keys::childTasks.count(this) > 0; }
    HVCDTask* prevTask() const { return Keys::prevTask.get(this); }
    void setPrevTask(HVCDTask* t) { Keys::prevTask.set(this, t); }
    HVCDTask* nextTask() const { return Keys::nextTask.get(this); }
    void setNextTask(HVCDTask* t) { Keys::nextTask.set(this, t); }
    QList<HVCDTiming*> timings() const;
    QList<HVCDTimingSet*> timingSets() const;
    QList<HVCDOrigin*> origins() const;
    void addOrigin(HVCDOrigin* origin);

    HVManagedObjectContext* context() const;

    // ---- Creation (the new task is inserted into the context) ---------------------------
    // A task the user adds: at the top of the display order, origin of this device (kind 0).
    static HVCDTask* createCoreDataTaskWithName(const QString& name, bool saveContext,
                                                HVManagedObjectContext* inContext);
    // A task of a CSV import: directly after its parent, or at the top.
    static HVCDTask* createCoreDataTaskImport(const QString& name, std::optional<Date> andCreatedDate,
                                              HVCDTask* andParentTask, qint16 andOrigin,
                                              HVManagedObjectContext* inContext);
    // A task read from the XML data format (or made by a repair): after its parent's last
    // descendant, or at the bottom. `origins` holds origin objects or origin kinds.
    struct ImportOrigins
    {
        QList<HVCDOrigin*> objects;
        QList<qint16> types;
    };
    // Where the tasks of one import go in the display-order chain, kept by the importer
    // from one task to the next: the chain's last task, and for each parent the last of the
    // descendants that follow it. Without it each task fetches every task to find the
    // chain's end and walks its parent's descendants again (a file of 10,000 tasks took
    // minutes). Valid only while nothing but these creations changes the chain.
    struct ImportChain
    {
        HVCDTask* bottom = nullptr;
        bool bottomKnown = false;
        qsizetype bound = 0; // the walks' bound: the tasks + 2
        QHash<const HVCDTask*, HVCDTask*> lastDescendant;
        QHash<const HVCDTask*, HVCDTask*> firstChild;
    };
    static HVCDTask* createCoreDataTaskImportWithUUID(const QString& uuid, const QString& andUIDs,
                                                      const QString& andName, qint32 andCreatedDay,
                                                      std::optional<Date> andDate, const QString& andDescription,
                                                      std::optional<QColor> andColor, HVCDTask* andParentTask,
                                                      bool andIsArchived, const ImportOrigins& andOrigins,
                                                      qint16 andRounding, HVManagedObjectContext* inContext,
                                                      ImportChain* chain = nullptr);

    // ---- Fetches and lookups ------------------------------------------------------------
    static QList<HVCDTask*> getAllTasks_inContext(HVManagedObjectContext* context);
    static QList<HVCDTask*> getAllUnarchivedTasks_inContext(HVManagedObjectContext* context);
    // The queries below that depend on the show-tasks mode or the selection state read
    // HVTaskQueryState::current(); an overload taking the state is the body they share
    // with the chart queries.
    // By the show-tasks mode: Current, Archived (or holding archived), None no task, else all.
    static QList<HVCDTask*> getAllTasksConsideringArchivedState_inContext(HVManagedObjectContext* context);
    static QList<HVCDTask*> getAllTier1TasksConsideringArchivedState_inContext(HVManagedObjectContext* context);
    // All, Current, Archived (or holding archived); any other mode nothing (std::nullopt)
    // without fetching.
    static std::optional<QList<HVCDTask*>> getAllCoreDataTasks_inContext(HVManagedObjectContext* context);
    static std::optional<QList<HVCDTask*>> getAllCoreDataTasks_inContext(HVManagedObjectContext* context,
                                                                         const HVTaskQueryState& state);
    static QList<HVCDTask*> getAllUnarchivedTier1Tasks_inContext(HVManagedObjectContext* context);
    static QList<HVCDTask*> getAllTier1CoreDataTasks_inContext(HVManagedObjectContext* context);
    static QList<HVCDTask*> getCoreDataTasksUsingFetchPredicate(const Predicate& predicate,
                                                                HVManagedObjectContext* inContext);
    // The archived predicate of show-tasks mode Archived: archived, or holding an archived
    // descendant.
    static Predicate archivedPredicate();

    static HVCDTask* getCoreDataTaskWithUUID(const QString& uuid, HVManagedObjectContext* inContext);
    // By uuid, or by one whole former id (an element of uids).
    static HVCDTask* getCoreDataTaskWithUUIDOrUID(const QString& uuid, HVManagedObjectContext* inContext);
    static bool taskWithUUIDExists(const QString& uuid, HVManagedObjectContext* inContext);
    static bool taskWithUUIDOrUIDExists(const QString& uuid, HVManagedObjectContext* inContext);
    static QStringList getAllUIDs_inContext(HVManagedObjectContext* context);
    static QList<HVCDTask*> getTasksWithName(const QString& name, bool includeArchived,
                                             HVManagedObjectContext* inContext);
    static HVCDTask* getTier1TaskWithName(const QString& name, qint16 andOrigin, HVManagedObjectContext* inContext);
    static HVCDTask* getTaskWithName(const QString& name, HVCDTask* andParentTask, qint16 andOrigin,
                                     HVManagedObjectContext* inContext);
    // The given tasks in display order; tasks the chain does not reach are left out.
    static std::optional<QList<HVCDTask*>> sortArrayOfTasksByViewPosition(const QList<HVCDTask*>& tasks,
                                                                          HVManagedObjectContext* inContext);
    static std::optional<QList<HVCDTask*>> sortSetOfTasksByViewPosition(const QSet<HVCDTask*>& tasks,
                                                                        HVManagedObjectContext* inContext);
    static qsizetype numberOfTasks_inContext(HVManagedObjectContext* context);

    // ---- Display order ------------------------------------------------------------------
    static HVCDTask* getTopTask_inContext(HVManagedObjectContext* context);
    static HVCDTask* getBottomTask_inContext(HVManagedObjectContext* context);
    HVCDTask* getRootTask() const;
    HVCDTask* getNextTaskSkippingDescendants() const;
    HVCDTask* getLastTask() const;
    // Steps back along prevTask to the head; the head is 0.
    qint32 viewPosition() const;
    // Repairs the display-order chain into one valid chain (HVCDTaskChainRepair.cpp); true
    // when anything was found wrong or changed.
    static bool fixTaskChain_inContext(HVManagedObjectContext* context);

    // ---- Tree walks ---------------------------------------------------------------------
    // Children and grandchildren, each child after its own children.
    QList<HVCDTask*> getDescendantTasks() const;
    // Current: unarchived children; Archived: archived children or ones with an archived
    // descendant; otherwise all children.
    QList<HVCDTask*> getChildTasksConsideringArchiveState() const;
    QList<HVCDTask*> getChildTasksConsideringArchiveState(const HVTaskQueryState& state) const;

    // ---- Tiers and ancestry -------------------------------------------------------------
    qint32 numberOfAncestorTiers() const;
    qint32 numberOfDescendantTiers() const;
    quint64 numberOfDescendants() const;
    bool isAncestorOf(const HVCDTask* other) const;
    bool isDescendantOf(const HVCDTask* other) const;
    QSet<HVCDTask*> getAnchestorTasks() const;
    bool hasACommonAncestorWith(const HVCDTask* other) const;
    bool hasARegularChild() const;
    bool hasAnArchivedDescendantTask() const;
    bool hasAnUnarchivedDescendantTask() const;
    bool hasChildrenConsideringShowTasksState() const;

    // ---- Children shown in the two lists ------------------------------------------------
    quint64 numberOfVisibleInMenuBarChildren() const;
    quint64 numberOfVisibleInMenuBarChildrenExludingArchived() const;
    quint64 numberOfVisibleInMenuBarChildrenIgnoringSearchTerm() const;
    // The children getChildTasksConsideringArchiveState lists that the task tree shows.
    quint64 numberOfVisibleInDataSelectionChildren() const;
    quint64 numberOfVisibleInDataSelectionChildren(const HVTaskQueryState& state) const;
    quint64 numberOfVisibleInDataSelectionChildrenIgnoringArchivedState() const;
    quint64 numberOfVisibleInMenuBarDescendants() const;
    quint64 numberOfVisibleInDataSelectionDescendants() const;
    quint64 numberOfVisibleInMenuBarGrandchildren() const;
    quint64 numberOfVisibleInMenuBarGrandchildrenExludingArchived() const;
    quint64 numberOfVisibleInDataSelectionGrandchildren() const;

    // ---- Selection by the selection state and the show-tasks mode -----------------------
    // HVTaskQueryState::selects under the current state.
    bool isSelectedInDataSelection() const;
    bool isDisplayedInDatePicker() const;
    bool hasASelectedAncestorTask() const;
    bool hasASelectedAncestorTask(const HVTaskQueryState& state) const;
    // A child that the state selects and the mode shows (by its own flag).
    bool hasASelectedChildTask() const;
    bool hasASelectedChildTask_inContext(HVManagedObjectContext* context) const;
    bool hasASelectedChildTask_inContext(HVManagedObjectContext* context, const HVTaskQueryState& state) const;
    // A selected descendant that the mode shows, the Archived mode looking also at the
    // descendant's own descendants; under AllTasks: a child the mode shows.
    bool hasASelectedDescendantTask() const;
    bool hasASelectedDescendantTask(const HVTaskQueryState& state) const;
    // A selected descendant that the mode shows by its own flag; under AllTasks: a child
    // that getChildTasksConsideringArchiveState lists.
    bool hasASelectedDescendantTask_inContext(HVManagedObjectContext* context) const;
    bool hasASelectedDescendantTask_inContext(HVManagedObjectContext* context, const HVTaskQueryState& state) const;
    bool hasASelectedDescendantTaskIgnoringSelectionStateAndArchivedState() const;

    // None of these opens an undo group or saves.
    static void selectAllTasks_inContext(HVManagedObjectContext* context);
    static void deselectAllTasks_inContext(HVManagedObjectContext* context);
    static void selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(HVManagedObjectContext* context);
    static void selectAllTier1TasksAndDeslectAllOthers_inContext(HVManagedObjectContext* context);
    static void selectAllTier1TasksAndDeslectAllOthersWithinArray(const QList<HVCDTask*>& tasks);
    void selectAllDescendantLeafTasks();
    void deselectAllDescendantTasks();

    // ---- Colour by uuid -----------------------------------------------------------------
    // The clear colour for an empty uuid, an unknown task or a task without colour.
    static QColor getColorOfTaskWithUUID(const QString& uuid, HVManagedObjectContext* inContext);
    static void setColorOfTaskWithUUID(const QString& uuid, const QColor& to, HVManagedObjectContext* inContext);

    // ---- Rounding and timing sets (HVCDTaskTotals.cpp, HVCDTimingSetOps.cpp) --------------
    // The task's own rounding code when 0 or more, else its parent's effective code; 0 at
    // the top tier.
    qint16 getProperRounding() const;
    // The task's timing set of `day`, or nullptr. Duplicate sets of the day are merged on
    // the spot, outside the undo history.
    HVCDTimingSet* timingSetForAbsDay(qint64 day, HVManagedObjectContext* inContext);
    // Merges the task's timing sets that share a day number into the first of each run.
    // True when it merged (removed) a set.
    bool consolidateTimingSets();

    // ---- Time totals over the leaves' timing sets (HVCDTaskTotals.cpp) --------------------
    // Rounded or not by the application's rounding switch; running timings included unless
    // excluded. The periods are cut by the new-day hour of the task's context.
    double getTimeTodayExcludingRunningTimings(bool excludeRunning) const;
    double getTimeThisWeekExcludingRunningTimings(bool excludeRunning) const;
    double getTimeThisMonthExcludingRunningTimings(bool excludeRunning) const;
    double getTimeThisYearExcludingRunningTimings(bool excludeRunning) const;
    double getTimeBetweenStartHVDate(qint64 first, qint64 andEndHVDate, HVTotalsOptions options = {}) const;

private:
    // The task's timing sets by day, for the totals (made on first use).
    HVTimingSetDayIndex& timingSetDayIndex() const;
    mutable std::shared_ptr<HVTimingSetDayIndex> m_timingSetDayIndex;

public:
    // ---- Menu-bar search and top-level visibility (HVCDTaskSearch.cpp) ---------------------
    // Marks with isVisibleDuringSearch the tasks matching `text` with their parents and
    // grandparents, and clears the flag elsewhere. An archived task is never listed, so it
    // marks nothing: a parent is not listed for an archived child that matches. Several words (split at blanks): each
    // word in the task's, its parent's or its grandparent's name, ignoring case and
    // diacritics. One word: in the task's own name, ignoring case only. Outside the undo
    // history; nothing is saved.
    static void setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(const QString& text,
                                                                                     HVManagedObjectContext* inContext);
    // The same matching, but only leaves get the flag: a matching leaf, and the leaves
    // among a match's children and grandchildren.
    static void setLeafTasksContainingStringInFullTaskNameVisibleDuringSearchAndHideOthers(
        const QString& text, HVManagedObjectContext* inContext);
    static void setAllTier1TasksVisibleInMenuBar_inContext(HVManagedObjectContext* context);
    // Also collapses every list: the flag is cleared on all other tasks.
    static void setAllTier1TasksVisibleInMenuBarAndHideOthers_inContext(HVManagedObjectContext* context);

    // ---- Day ranges and the date picker's colour table (HVCDTaskDayRanges.cpp) ------------
    // Year-month-day range of the sets of this task and, as the show-tasks mode (or all,
    // when ignoring the archive) shows them, its descendants; (99999999, 0) without sets.
    HVDayRange getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(HVManagedObjectContext* context,
                                                                                    bool ignoringArchive) const;
    HVDayRange getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildrenIgnoringArchive(bool ignoringArchive) const;
    // The days (year-month-days) of every saved timing set, by the store key of its task,
    // each task's in no particular order; sets without a task are left out.
    using SetDaysByTask = QHash<qint64, std::vector<qint64>>;
    // Read from the store's rows without making a set (a long history's sets would all be
    // made): for a worker's context without changes, inside a StoreSnapshot, where the
    // saved sets are the ones its tasks would reach. std::nullopt for a context with
    // changes or on a read error (then the context's lastReadError holds it).
    static std::optional<SetDaysByTask> readSetDaysOfEveryTask(HVManagedObjectContext* context);
    // The days `days` holds for `task`; none for a task without saved sets.
    static std::span<const qint64> setDaysOf(const SetDaysByTask& days, const HVCDTask* task);
    // Year-month-day range of the tasks and their descendants as the show-tasks mode shows
    // them; (today, today) without sets. With `days`, each task's sets' days come from it
    // instead of its sets.
    static HVDayRange getEarliestAndLatestHVYearMonthDayOfTasks(const QList<HVCDTask*>& tasks,
                                                                HVManagedObjectContext* inContext,
                                                                const SetDaysByTask* days = nullptr);
    // Day-number range of the tasks and all their descendants; nullopt without sets.
    static std::optional<HVDayRange> getEarliestAndLatestHVDateOfTasks(const QList<HVCDTask*>& tasks,
                                                                      HVManagedObjectContext* inContext);
    static std::optional<HVDayRange> getEarliestAndLatestHVDateOfSelectedTasks_inContext(
        HVManagedObjectContext* context);
    // Day-number range of all sets the show-tasks mode shows; (99999999, 0) without sets.
    static HVDayRange getEarliestAndLatestHVDate_inContext(HVManagedObjectContext* context);
    // One dot per task and day with time, for the months of `range` (year-month-days).
    static HVTaskColorTable getTaskColorsAndTaskIDsOfTasks(const QList<HVCDTask*>& tasks, const HVDayRange& range,
                                                           HVManagedObjectContext* inContext);
    // The days of the colour table without the table: `visit(task, index of the task in
    // `tasks`, month index from the range's first month, day index from 0)` once per task
    // and day with time, tasks in order, each task's days ascending. Costs nothing per
    // month without data, so a range of any length is walked in the time its days take.
    // With `days`, the days come from it instead of the tasks' sets.
    using TaskDayVisitor = std::function<void(const HVCDTask* task, qsizetype taskIndex, qint64 monthIndex, int dayIndex)>;
    static void forEachTaskDayOfTasks(const QList<HVCDTask*>& tasks, const HVDayRange& range,
                                      HVManagedObjectContext* inContext, const TaskDayVisitor& visit,
                                      const SetDaysByTask* days = nullptr);

    // ---- Task paths (HVCDTaskPaths.cpp) ---------------------------------------------------
    // "Grandparent ❯ Parent ❯ Task", as many names as the task has tiers.
    QString getFullTaskName() const;
    QStringList getTaskNameComponents() const;
    // The path without the task's own name, ending in " ❯" ("" at the top tier).
    QString getPrefixTaskName() const;
    std::optional<QStringList> getPrefixTaskNameComponents() const;
    // "Grandparent  〉Parent  〉Task", names shortened to fit the recent-task menus.
    QString getFullTaskNameForRecentTasks() const;
    // "Grandparent > Parent > Task".
    QString getFullTaskNameForExport() const;
    QStringList getArrayOfTaskNameComponents() const;
    // Always three texts, padded with empty ones.
    QStringList getArrayOfTaskNameComponents_fullLength() const;
    // uuid -> taskName of every task (a later task with the same uuid wins).
    static QHash<QString, QString> getTaskNamesAndIDs_inContext(HVManagedObjectContext* context);

    // ---- Selected and exported task sets (HVCDTaskSets.cpp) -------------------------------
    // By the selection state and the show-tasks mode: the task selected alone (without its
    // descendants), the flagged tasks, or all tasks; nullopt in state 3 when the mode shows
    // nothing.
    static std::optional<QList<HVCDTask*>> getSelectedCoreDataTasks_inContext(HVManagedObjectContext* context);
    static std::optional<QList<HVCDTask*>> getSelectedCoreDataTasks_inContext(HVManagedObjectContext* context,
                                                                              const HVTaskQueryState& state);
    // The tasks without children that the selection covers.
    static QList<HVCDTask*> getSelectedLeafTasks_inContext(HVManagedObjectContext* context);
    // NoTask 0, OneTask 1; SomeTasks, AllTasks (and any larger value) the number of flagged
    // tasks; a negative value 0.
    static quint64 numberOfSelectedTasks_inContext(HVManagedObjectContext* context);
    // The tasks an export covers: the selection with the ancestors and descendants it
    // touches, as the show-tasks mode shows them.
    static QSet<HVCDTask*> exportedTasks_inContext(HVManagedObjectContext* context);
    static quint64 numberOfExportedTasks_inContext(HVManagedObjectContext* context);
    // A task's time in the chosen date range ("Time") with its uuid ("ID").
    struct RangeTime
    {
        double time = 0;
        QString ID;
        bool operator==(const RangeTime&) const = default;
    };
    // The innermost selected tasks with time in the chosen date range.
    static QList<RangeTime> getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(
        HVManagedObjectContext* context);
    // Sorts by time, shortest first (stable), and returns the list.
    static QList<RangeTime>& sortTaskIDsAndTimes(QList<RangeTime>& entries);

    void setValue(const QString& key, const QVariant& value) override;
    using ManagedObject::setValue;

    // ---- Moves and the display order ----------------------------------------------------
    // A drop of `task` (with its subtree) before the shown row `droppedIntoRow` of
    // `tasksArray` (the number of rows: below the last row); `origin` 0 the menu-bar
    // panel's list, 1 the task tree. The callers open the undo group and save.
    static void rebuildTaskChainWithTask(HVCDTask* task, qint32 droppedIntoRow, qint32 origin,
                                         const QList<HVCDTask*>& tasksArray, HVManagedObjectContext* inContext);
    // Makes this task (with its subtree) the first child of `parent`; refused beyond three tiers.
    void makeChildOfTask(HVCDTask* parent);
    // Puts this task and `sibling` under a new "Untitled Task" in the sibling's place and
    // saves; nullptr when refused beyond three tiers.
    HVCDTask* makeChildOfNewParentTaskWithSibling(HVCDTask* sibling);
    // Makes every descendant a child of this task's parent; false without children.
    bool convertDescendantsToSiblings();

    // ---- Display-order chain repair and combining (HVCDTaskChainRepair.cpp, HVCDTaskMerge.cpp)
    // A working chain: the members of one piece of the chain, in any order.
    using WorkingChain = QList<HVCDTask*>;
    // One repair pass; pass 0 is fixTaskChain_inContext. At most six passes run.
    static bool fixTaskChainNumberOfRecursions(qint32 n, HVManagedObjectContext* inContext);
    // Steps back along prevTask from this task to `first`; -1 when `first` is not met.
    qint64 getViewPositionWithFirstTask(const HVCDTask* first) const;
    static HVCDTask* getFirstTaskOfChain(const WorkingChain& chain);
    static HVCDTask* getLastTaskOfChain(const WorkingChain& chain);
    // Links the pieces into one chain in list order; splitChains undoes it.
    static void joinChains(const QList<WorkingChain>& chains);
    static void splitChains(const QList<WorkingChain>& chains);
    // Relinks every task: top-level tasks, each followed by its children, each child by its
    // own children; ordered by creation date (newest first) or by the present order.
    static void rebuildTasksUsingDate(bool usingDate, const QList<HVCDTask*>& andAllTasks,
                                      HVManagedObjectContext* inContext);
    bool checkCondition1() const;
    quint64 condition2Metric() const;
    static qint64 condition3MetricWithAllTasks(const QList<HVCDTask*>& tasks);
    // Cuts a closed circle of tasks before the best head.
    static void breakCircleOfChain(const WorkingChain& tasks);
    // Folds `other` into this task (duplicate ids); `other` is deleted.
    void combineWithTask(HVCDTask* other);
    // Converts colour data of the old archived form; true when one was converted.
    static bool migrateColors_inContext(HVManagedObjectContext* context);

    // ---- Descendants, timings of the subtree and removal --------------------------------
    // Descendant order: each child after its own children; the task itself last where included.
    QSet<HVCDTask*> getDescendantTasksSet() const;
    QList<HVCDTask*> getGrandchildTasks() const;
    QList<HVCDTask*> getDescendantTasksAndThisTask() const;
    // Each descendant tested on its own; the task itself whatever its state.
    QList<HVCDTask*> getUnarchivedDescendantTasksAndThisTask() const;
    QList<HVCDTask*> getArchivedDescendantTasksAndThisTask() const;
    QList<HVCDTask*> getArchivedLeafDescendants() const;
    // An archived child is skipped with its children.
    QList<HVCDTask*> getUnarchivedLeafDescendants() const;
    // As getChildTasksConsideringArchiveState, but show-tasks mode 2 also drops children
    // whose descendant leaves are all archived.
    QList<HVCDTask*> getChildTasksConsideringArchiveStateAdvanced() const;
    bool thisTaskOrAnyDescendantHasATiming() const;
    static qsizetype getCountOfTasksNotArchived_inContext(HVManagedObjectContext* context);

    qsizetype numberOfTimingSetsToday() const;
    QList<HVCDTiming*> getAllTimingsOfThisTaskSortedByStartDate() const;
    // By the show-tasks mode (each descendant by its own flag; the task itself whatever its
    // state); std::nullopt for None and any other value.
    std::optional<QList<HVCDTimingSet*>>
    getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(HVManagedObjectContext* context) const;
    // The days (year, month and day as one number) on which the task or one of its
    // descendants `state` shows has a timing set, ascending, each once. Read through the
    // tasks' own sets, so a call per task costs that task's sets, not a walk over every set;
    // with `days`, from it instead (readSetDaysOfEveryTask).
    std::vector<qint64> getDaysOfThisTaskAndAllChildren(const HVTaskQueryState& state,
                                                        const SetDaysByTask* days = nullptr) const;
    QList<HVCDTimingSet*> getTimingSetsSortedByDayBetweenStartHVDate(qint64 first, qint64 andEndHVDate,
                                                                    HVManagedObjectContext* inContext) const;
    // Sorted by start date; without archived timings an archived task gives none.
    // std::nullopt without a context.
    std::optional<QList<HVCDTiming*>>
    getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(bool includeArchivedTimings,
                                                                HVManagedObjectContext* inContext) const;
    // Start dates from `from` to `to`, both included.
    std::optional<QList<HVCDTiming*>>
    getAllTimingsIncludingDescendantTasksWithStartDatesBetween(Date from, Date to, bool includeArchivedTimings,
                                                               HVManagedObjectContext* inContext) const;

    // Each removal is one undo group ("Delete Task" / "Delete Tasks") and saves through the
    // context's delegate. True when a deleted task was selected in the task tree.
    static bool removeCoreDataTaskAndDescendants(HVCDTask* task);
    // The children move up to the task's parent (or the top level) and keep their places.
    static void removeCoreDataTaskAndKeepDescendants(HVCDTask* task);

    // ---- Visibility repairs and selection snapshots (HVCDTaskVisibility.cpp) -------------
    // Task uuid -> 100 (taskIsSelected) + 10 (visible in the task tree) + 1 (in the menu bar).
    using SelectionSnapshot = QHash<QString, qint64>;
    static SelectionSnapshot getSelectionAndVisibilityOfAllTasks_inContext(HVManagedObjectContext* context);
    // Restores a snapshot outside the undo history and saves; true when a selection flag changed.
    static bool setSelectionAndVisibilityOfTasks(const SelectionSnapshot& snapshot,
                                                 HVManagedObjectContext* inContext);
    // Every top-level task shown in both lists, then the majority repairs below each.
    static void fixVisibilitiesSpecial_inContext(HVManagedObjectContext* context);
    // A tier is shown whole or hidden whole; tasks below the third tier are lifted.
    static void fixDataSelectionVisibilities_inContext(HVManagedObjectContext* context);
    static bool fixMenuBarVisibilities_inContext(HVManagedObjectContext* context);
    // Children shown by majority (ties shown), recursively.
    void fixDataSelectionVisibilitiesOfDescendants();
    void fixMenuBarVisibilitiesOfDescendants();

    // ---- Chart-data queries (HVChartQueries.cpp) ------------------------------------------
    // The names the charts' worker contexts call: arrays, never nil; the show-tasks mode,
    // the selection and the rounding switch come from `state`, taken on the main thread.
    // Most forward to the main queries' bodies. Only the sort can change data (the chain
    // repair, unsaved).
    quint64 numberOfVisibleInDataSelectionChildren2(const HVTaskQueryState& state) const;
    QList<HVCDTask*> getChildTasksConsideringArchiveState2(const HVTaskQueryState& state) const;
    bool isDescendantOf2(const HVCDTask* task) const;
    QList<HVCDTask*> getDescendantTasks2() const;
    bool hasAnArchivedDescendantTask2() const;
    bool hasASelectedDescendantTask2(HVManagedObjectContext* context, const HVTaskQueryState& state) const;
    bool hasASelectedChildTask2(HVManagedObjectContext* context, const HVTaskQueryState& state) const;
    qint16 getProperRounding2() const;
    // Whether the task's effective code, or a descendant's own code, is 100 or more.
    bool thisTaskOrAnyDescendantRoundsTimes() const;
    // The task's own sets with start <= absDay <= end, in no order.
    QList<HVCDTimingSet*> getTimingSetsBetweenWithStartHVDate(qint64 start, qint64 endHVDate,
                                                              HVManagedObjectContext* context) const;
    // The leaves' sets (by the show-tasks mode) in [start, end]; rounded while the state's
    // rounding switch is on and not forced off.
    double getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(qint64 start, qint64 end, bool forceNoRounding,
                                                                   HVManagedObjectContext* context,
                                                                   const HVTaskQueryState& state) const;
    static QList<HVCDTask*> getAllCoreDataTasks2(HVManagedObjectContext* context, const HVTaskQueryState& state);
    static HVCDTask* getCoreDataTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context);
    // As getColorOfTaskWithUUID, but colour data that is not 4 bytes long gives black.
    static QColor getColorOfTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context);
    static QList<HVCDTask*> getSelectedCoreDataTasks2(HVManagedObjectContext* context, const HVTaskQueryState& state);
    static QList<HVCDTask*> sortArrayOfTasksByViewPosition2(const QList<HVCDTask*>& tasks,
                                                            HVManagedObjectContext* context);

    // ---- Running timings, recent use and rounding settings ------------------------------
    bool hasARunningTiming() const;
    bool thisTaskOrAnyDescendantHasARunningTiming() const;
    QList<HVCDTiming*> getRunningTimings() const;
    // Per task of getDescendantTasksAndThisTask, in that order.
    QList<HVCDTiming*> getRunningTimingsOfThisTaskAndAllDescendants() const;
    HVCDTiming* getMostRecentlyModifiedRunningTiming() const;
    // The latest modified; on a tie the one of the task met first in descendant order.
    HVCDTiming* getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant() const;
    HVCDTiming* getMostRecentlyModifiedTiming() const;
    // The unarchived task without children used last (updatedDate).
    static HVCDTask* getLastModifiedUnarchivedLeafTask_inContext(HVManagedObjectContext* context);
    static HVCDTask* getMostRecentUnarchivedLeafTask_inContext(HVManagedObjectContext* context);
    // Each change is one undo step ("Set Task Rounding Type" / "Set Task Rounding Minutes")
    // and is saved; asking for what the task already has does nothing.
    // type: -1 inherit, 0 none, 1 up, 2 nearest, 3 down.
    void setRoundingType(qint16 type);
    void setRoundingMinutes(qint16 minutes);
    // Some task's own code is above 100.
    static bool anyTaskHasRoundingEnabled_inContext(HVManagedObjectContext* context);
    // A child with a code of 100 or more (shown under the show-tasks mode) is hidden in the
    // task tree or has a hidden child.
    bool aHiddenInDataSelectionSubtaskHasRoundingEnabled() const;

    // ---- Further time totals (HVCDTaskTotals.cpp) ---------------------------------------
    double getAllTimeExcludingRunningTimings(bool excludeRunning) const;
    // The current period (any other value than the named ones: today); running timings
    // included.
    double getTimeForMenuBarCustomDuration(HVPeriod period, bool excludingArchivedTasks) const;
    // Unrounded, running timings included, archived leaves left out.
    double getAllTimeExcludingArchivedDescendants() const;
    // Unrounded, the children as the show-tasks mode shows them. `inContext` is not used.
    double getTimeConsideringArchivedStateBetweenStartHVDate(qint64 first, qint64 andEndHVDate,
                                                             HVManagedObjectContext* inContext) const;
    // The body: the leaves' sets in [first, last], each set's rounded duration when
    // `rounded`, the children as `state`'s mode shows them.
    double getTimeConsideringArchivedStateBetweenStartHVDate(qint64 first, qint64 andEndHVDate, bool rounded,
                                                             const HVTaskQueryState& state) const;

    // ---- Archive, merge and archived counts (HVCDTaskArchive.cpp, HVCDTaskMerge.cpp) -----
    // Each is one undo step of its own and saves through the context's delegate. Archiving
    // stops the running timers first through the timer controller and is refused (with the
    // refusal sound) when they cannot be stopped.
    void archive();
    void unArchive();
    void archiveSubtasks();
    // Also lists the task's children in the panel again (archiving the subtasks took them
    // out) when the task itself is listed there and not archived.
    void unArchiveSubtasks();
    // Merges `task` into this one and deletes it; no undo group, no save.
    void mergeWithTask(HVCDTask* task);
    void addUID(const QString& uid);
    quint64 numberOfUIDs() const;
    // 0 no descendant leaf archived (or no descendants), 1 all, 2 some.
    qint32 archivedStateOfDescendantLeafTasks() const;
    quint64 numberOfUnarchivedChildren() const;
    qint64 numberOfArchivedSubtasks() const;
    qint64 numberOfUnarchivedSubtasks() const;
    qint64 numberOfArchivedSubtasksAdvanced() const;
    QList<HVCDTask*> archivedSubtasksAdvanced() const;
    qint64 numberOfUnarchivedSubtasksAdvanced() const;
    QList<HVCDTask*> unarchivedSubtasksAdvanced() const;
    static qsizetype numberOfArchivedTasks_inContext(HVManagedObjectContext* context);

    // ---- Data repairs and recent tasks (HVDataRepairs.cpp, HVRecentTasks.cpp) -----------
    // Missing fields, timings on tasks with children, archived parents of current tasks,
    // broken timings; true when anything changed. No save, no undo group.
    static bool fixParentTaskTimingsAndArchive_inContext(HVManagedObjectContext* context);
    // Its task half alone: the tasks' missing fields, archived parents and origins, reading
    // no timing (the launch's probe, whose timings' half reads the store's rows instead:
    // HVTimingsRepairProbe).
    static bool fixTaskFieldsAndArchive_inContext(HVManagedObjectContext* context);
    // Makes task uuids distinct (folding true duplicates into one task).
    static bool fixDuplicateTaskIDs_inContext(HVManagedObjectContext* context);
    static bool fixDuplicateTaskIDs(bool changed, HVManagedObjectContext* inContext);
    // No selected task keeps a selected descendant; saves through the delegate.
    static void fixTaskIsSelectedStates_inContext(HVManagedObjectContext* context);
    void fixSelectedStates();
    // Seconds between the latest end within the last day and `timing`'s start; 0 when none.
    static double secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(HVCDTiming* timing,
                                                                          HVManagedObjectContext* inContext);
    static QList<HVCDTask*> getTasksThatHaveRunningTimings_inContext(HVManagedObjectContext* context);
    // Tasks with running timings, then recently used leaf tasks (at most N + 1).
    static QList<HVCDTask*> getMostRecentTasks_inContext(HVManagedObjectContext* context);
    // Running timings (latest modified first), then recently used leaf tasks without a
    // running timing; each entry a timing or a task.
    static QList<ManagedObject*> getRunningTimingsAndMostRecentTasks_inContext(HVManagedObjectContext* context);
    // "HVNumberOfRecentTasks" from 1 to 20, else 10.
    static qint64 numberOfRecentTasks();
};
