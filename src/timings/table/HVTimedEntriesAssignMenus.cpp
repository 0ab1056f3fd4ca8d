/*
 * Keeps two long-lived menus whose items exist only around an opening. aboutToShow leads to fill,
 * which clears the menu and asks TimingsAssignment for entries; addEntries turns these into
 * actions and nested menus, and aboutToHide queues empty. Nothing is kept between openings, so
 * each one reads the context afresh.
 */
#include "timings/table/HVTimedEntriesAssignMenus.h"

#include <QMenu>

HVTimedEntriesAssignMenus::HVTimedEntriesAssignMenus(HVManagedObjectContext* context,
                                                     std::function<bool()> unarchivedOnly,
                                                     std::function<void(const QString&)> assign, QObject* parent)
    : QObject(parent), m_context(context), m_unarchivedOnly(std::move(unarchivedOnly)), m_assign(std::move(assign))
{
    // Neither menu gets a parent, so the destructor deletes both. The QPointers turn null if
    // something else deletes a menu first.
    m_recent = new QMenu(recentTitle());
    m_tasks = new QMenu(taskTitle());
    for (QMenu* menu : {m_recent.data(), m_tasks.data()}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill(menu); });
        // The chosen item triggers after its menu hid: empty on the next turn, unless the
        // menu opened again meanwhile.
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            // Naming this as the context object drops the queued call if the object dies first;
            // the QPointer covers a menu deleted in between.
            QMetaObject::invokeMethod(
                this, [this, menu = QPointer<QMenu>(menu)] {
                    if (menu && !menu->isVisible())
                        empty(menu);
                },
                Qt::QueuedConnection);
        });
    }
}

HVTimedEntriesAssignMenus::~HVTimedEntriesAssignMenus()
{
    delete m_recent.data();
    delete m_tasks.data();
}

QString HVTimedEntriesAssignMenus::recentTitle()
{
    return tr("Assign to recent Task");
}

QString HVTimedEntriesAssignMenus::taskTitle()
{
    return tr("Assign to Task");
}

void HVTimedEntriesAssignMenus::addTo(QMenu* menu)
{
    // QMenu::addMenu does not take ownership of a menu passed to it, so the same two can be added
    // to another menu later.
    menu->addMenu(m_recent);
    menu->addMenu(m_tasks);
}

void HVTimedEntriesAssignMenus::fill(QMenu* menu)
{
    empty(menu);
    if (menu == m_recent)
        addEntries(menu, TimingsAssignment::recentTasks(m_context));
    else if (menu == m_tasks)
        addEntries(menu, TimingsAssignment::taskTree(m_context, m_unarchivedOnly && m_unarchivedOnly()));
}

void HVTimedEntriesAssignMenus::empty(QMenu* menu)
{
    if (menu != m_recent && menu != m_tasks)
        return;
    // Submenus made by fill are children of their menu and go with clear's actions.
    const QList<QMenu*> submenus = menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu->clear();
    // clear does not delete the submenus, whose menu actions belong to the submenus themselves.
    // Deeper levels go with their parents.
    qDeleteAll(submenus);
}

void HVTimedEntriesAssignMenus::addEntries(QMenu* menu, const QList<TimingsAssignEntry>& entries)
{
    for (const TimingsAssignEntry& entry : entries) {
        // An entry without a uuid becomes a submenu of its children, even an empty one. An entry
        // with a uuid becomes an item, and its children are not read.
        if (entry.uuid.isEmpty()) {
            auto* sub = new QMenu(entry.title, menu);
            addEntries(sub, entry.children);
            menu->addMenu(sub);
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        action->setData(entry.uuid);
        const QString uuid = entry.uuid;
        connect(action, &QAction::triggered, this, [this, uuid] {
            if (m_assign)
                m_assign(uuid);
        });
    }
}
