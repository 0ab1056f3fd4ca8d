// The two assign menus of the timings table's context menu, "Assign to recent Task" and
// "Assign to Task" (the task tree as nested submenus): filled from TimingsAssignment each
// time they open, emptied a turn after they close. Their items carry the task's uuid; choosing one
// calls the assign callback with it. Main thread only.
#pragma once

#include "timings/data/TimingsAssignment.h"

#include <QObject>
#include <QPointer>

#include <functional>

class HVManagedObjectContext;
class QMenu;

class HVTimedEntriesAssignMenus : public QObject
{
    Q_OBJECT

public:
    // `unarchivedOnly` is asked at each opening of "Assign to Task" (true while a selected
    // row runs).
    HVTimedEntriesAssignMenus(HVManagedObjectContext* context, std::function<bool()> unarchivedOnly,
                              std::function<void(const QString& uuid)> assign, QObject* parent = nullptr);
    ~HVTimedEntriesAssignMenus() override;

    // Adds both menus as submenus of `menu`.
    void addTo(QMenu* menu);
    QMenu* recentMenu() const { return m_recent; }
    QMenu* taskMenu() const { return m_tasks; }

    // What aboutToShow / aboutToHide do (public for tests).
    void fill(QMenu* menu);
    void empty(QMenu* menu);

    static QString recentTitle();
    static QString taskTitle();

private:
    void addEntries(QMenu* menu, const QList<TimingsAssignEntry>& entries);

    HVManagedObjectContext* m_context;
    std::function<bool()> m_unarchivedOnly;
    std::function<void(const QString&)> m_assign;
    QPointer<QMenu> m_recent;
    QPointer<QMenu> m_tasks;
};
