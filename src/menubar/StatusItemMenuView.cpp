/*
 * Shows the recent-tasks menu from a list of items and sends clicks back to StatusItemMenus.
 * setItems() rebuilds all actions and pairs each recent task with its alternate; the strip swaps
 * the two while Ctrl is held, whereas the tray form lists alternates in a submenu of their own.
 * Other submenus are filled each time they are about to open. Digit keys reach the paired actions
 * through the entries recorded by setItems().
 */
#include "menubar/StatusItemMenuView.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

using Item = StatusItemMenuItem;
using Kind = StatusItemMenuItem::Kind;

const QString kAlternatePrefix = QStringLiteral("Add Timing to ");

// The title with its key equivalent in the menu's shortcut column.
QString titleWithKey(const Item& item)
{
    if (item.keyEquivalent.isEmpty())
        return item.title;
    // QMenu shows the text after a tab in its shortcut column. It is only a label, such as
    // "Ctrl+3"; keyPressEvent() does the actual key handling.
    return item.title + QLatin1Char('\t') + (item.isAlternate ? QStringLiteral("Ctrl+") : QString()) + item.keyEquivalent;
}

} // namespace

StatusItemMenuView::StatusItemMenuView(StatusItemMenus& menus, Form form, QWidget* parent)
    : QMenu(parent), m_menus(menus), m_form(form)
{
    setObjectName(QStringLiteral("RecentTasks"));
    setAccessibleName(QStringLiteral("Running timers and recent tasks"));
    connect(this, &QMenu::aboutToShow, this, [this] { m_menus.recentTasksMenuWillOpen(); });
    connect(this, &QMenu::aboutToHide, this, [this] { m_menus.recentTasksMenuDidClose(); });
}

void StatusItemMenuView::setItems(const QList<StatusItemMenuItem>& items)
{
    // Submenus are children of this menu; clear() leaves them, so they go here.
    const QList<QMenu*> old = findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    clear();
    qDeleteAll(old);
    // The entries hold plain pointers to actions that were just deleted, so they must go before
    // anything looks up a key.
    m_entries.clear();
    // Alternates start out hidden below, and the flag has to say so or the next
    // setShowsAlternates(true) might return early.
    m_showsAlternates = false;

    QMenu* alternates = nullptr;
    QAction* lastSeparator = nullptr;
    for (const Item& item : items) {
        if (item.kind == Kind::RecentTaskAlternate && m_form == Form::Tray) {
            if (!alternates)
                alternates = new QMenu(QStringLiteral("Add Timing to"), this);
            Item plain = item;
            // The submenu's title already carries the prefix, so "Add Timing to Report" is listed
            // as "Report".
            plain.title = item.title.startsWith(kAlternatePrefix) ? item.title.mid(kAlternatePrefix.size()) : item.title;
            QAction* action = addItem(alternates, plain, {});
            // An alternate belongs to the task added just before it; the key check keeps it from
            // being tied to another task.
            if (!m_entries.empty() && m_entries.back().key == item.keyEquivalent)
                m_entries.back().alternate = action;
            continue;
        }
        QAction* action = addItem(this, item, {});
        if (item.kind == Kind::Separator)
            lastSeparator = action;
        if (item.kind == Kind::RecentTask) {
            m_entries.push_back({action, nullptr, item.keyEquivalent});
        } else if (item.kind == Kind::RecentTaskAlternate && !m_entries.empty()) {
            m_entries.back().alternate = action;
            action->setVisible(false);
        }
    }
    // The submenu goes before the last separator, above the closing section, or at the end if
    // there is no separator.
    if (alternates) {
        if (lastSeparator)
            insertMenu(lastSeparator, alternates);
        else
            addMenu(alternates);
    }
}

// Adds one item to a menu and returns its action. Groups add their children by recursion with the
// same parent, which is handed to perform() on a click.
QAction* StatusItemMenuView::addItem(QMenu* menu, const StatusItemMenuItem& item,
                                     const WeakObjectHandle<ManagedObject>& parent)
{
    if (item.kind == Kind::Separator)
        return menu->addSeparator();
    const bool group = item.kind == Kind::TaskGroup;
    if (item.kind == Kind::Submenu || (group && !item.children.isEmpty())) {
        QMenu* submenu = new QMenu(item.title, menu);
        QAction* action = menu->addMenu(submenu);
        if (group) {
            for (const Item& child : item.children)
                addItem(submenu, child, parent);
        } else {
            submenu->setObjectName(item.submenuTitle);
            // Filled on opening, not now, so the content is current each time. The item is
            // captured by value because the list it came from may be gone by then.
            connect(submenu, &QMenu::aboutToShow, this, [this, submenu, item] { fillSubmenu(submenu, item); });
        }
        action->setVisible(!item.hidden);
        return action;
    }
    QAction* action = menu->addAction(titleWithKey(item));
    // A task with children but no current child is listed without an action.
    action->setEnabled(item.enabled && item.kind != Kind::Header && item.kind != Kind::Label && !group);
    action->setVisible(!item.hidden);
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // Disabled actions get no connection, so enabling one later would not make it work.
    if (action->isEnabled())
        connect(action, &QAction::triggered, this, [this, item, parent] {
            // The parent is resolved at the click, not when the menu was built.
            m_menus.perform(item, parent.get());
        });
    return action;
}

void StatusItemMenuView::fillSubmenu(QMenu* submenu, const StatusItemMenuItem& opener)
{
    // Collected before the refill, as findChildren() would also return the new submenus.
    const QList<QMenu*> old = submenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    submenu->clear();
    qDeleteAll(old);
    for (const Item& item : m_menus.submenuItems(opener.submenuTitle, opener.object.get()))
        addItem(submenu, item, opener.object);
}

QAction* StatusItemMenuView::actionForKey(const QString& key, bool alternate) const
{
    // Entries without a key store an empty string, which an empty search would otherwise match.
    if (key.isEmpty())
        return nullptr;
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return alternate ? entry.alternate : entry.main;
    return nullptr;
}

void StatusItemMenuView::setShowsAlternates(bool show)
{
    // In the tray form the alternates sit in their own submenu and must stay visible.
    if (m_form != Form::Strip || show == m_showsAlternates)
        return;
    m_showsAlternates = show;
    for (const Entry& entry : m_entries) {
        // A task without an alternate stays visible while Ctrl is held, or it would vanish from
        // the menu.
        if (!entry.alternate)
            continue;
        entry.main->setVisible(!show);
        entry.alternate->setVisible(show);
    }
}

void StatusItemMenuView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control) {
        setShowsAlternates(true);
    } else if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
        const QString key = QString::number(event->key() - Qt::Key_0);
        QAction* action = actionForKey(key, event->modifiers() & Qt::ControlModifier);
        if (action && action->isEnabled()) {
            // The menu is closed before the action runs, and returning keeps QMenu from handling
            // the same key again. Unmatched or disabled digits fall through to it.
            close();
            action->trigger();
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

void StatusItemMenuView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        setShowsAlternates(false);
    QMenu::keyReleaseEvent(event);
}

void StatusItemMenuView::showEvent(QShowEvent* event)
{
    // Ctrl may already be down when the menu opens, in which case no key press arrives, so the
    // keyboard is asked directly.
    setShowsAlternates(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    QMenu::showEvent(event);
}
