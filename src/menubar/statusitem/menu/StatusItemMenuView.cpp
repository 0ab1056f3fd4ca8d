#include "menubar/statusitem/menu/StatusItemMenuView.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "menubar/statusitem/menu/HVRecentTaskMenuItem.h"
#include "menubar/statusitem/menu/HVStatusItemRecentTasksView.h"

#include "util/colours/HVColorManager.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

using Item = StatusItemMenuItem;
using Kind = StatusItemMenuItem::Kind;

const QString kAlternatePrefix = QStringLiteral("Add Timing to ");

// What the menu shows of an item: a recent task's second line, anything else's title.
QString shownTitle(const Item& item)
{
    const bool recent = item.kind == Kind::RecentTask || item.kind == Kind::RecentTaskAlternate;
    return recent ? HVRecentTaskMenuItem::displayedLine(item.title) : item.title;
}

// A title as the menu shows it: an "&" in a task's name is a character, not the mark of the
// next letter as the item's mnemonic (which would eat it: "Admin & email" read "Admin _email").
// The paths' separator (two blanks, then U+232A right against the next name) was made for a
// font whose bracket is a wide character with its room on the right; this desktop's fonts
// draw a narrow one, so the menu puts one blank on either side of it instead.
QString menuText(QString title)
{
    const QString separator(QChar(0x232A));
    title.replace(QStringLiteral("  ") + separator, QStringLiteral(" ") + separator + QLatin1Char(' '));
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The title with its key equivalent in the menu's shortcut column.
QString titleWithKey(const Item& item)
{
    const QString shown = menuText(shownTitle(item));
    if (item.keyEquivalent.isEmpty())
        return shown;
    return shown + QLatin1Char('\t') + (item.isAlternate ? QStringLiteral("Ctrl+") : QString()) + item.keyEquivalent;
}

// The paths' separator (U+232A) is not in every desktop font; the one the font fallback
// finds draws it small and low. The bundled font that has it comes next after the menu's
// own font (a menu is a window of its own: its font does not pass on to its submenus).
QMenu* withSeparatorFont(QMenu* menu)
{
    QFont font = menu->font();
    const QString bundled = HVColorManager::hvFontFamily();
    if (!font.families().contains(bundled)) {
        // The family the desktop's font resolves to ("Sans Serif" names no font of its own).
        font.setFamilies({QFontInfo(font).family(), bundled});
        menu->setFont(font);
    }
    return menu;
}

// The header "Recent tasks:": 150 × 24, or 150 × 18 when a running timing comes first.
class RecentTasksHeader : public QWidget
{
public:
    RecentTasksHeader(bool firstEntryIsRunningTiming, QWidget* parent)
        : QWidget(parent), m_identifier(HVStatusItemRecentTasksView::identifier(firstEntryIsRunningTiming))
    {
        setObjectName(QStringLiteral("RecentTasksHeader"));
        setAccessibleName(HVStatusItemRecentTasksView::kText);
        setFixedSize(HVStatusItemRecentTasksView::size(firstEntryIsRunningTiming).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = HVColorManager::uiFont(HVStatusItemRecentTasksView::kFontSize);
        painter.setFont(font);
        const QPalette& colours = palette();
        const bool dark = colours.color(QPalette::Window).lightness() < 128;
        painter.setPen(HVStatusItemRecentTasksView::textColour(dark, colours.color(QPalette::Disabled, QPalette::Text)));
        // The point is the text line's bottom-left corner, counted from the view's bottom.
        const QPointF point = HVStatusItemRecentTasksView::textPoint(m_identifier);
        const QFontMetricsF metrics(font, this);
        painter.drawText(QPointF(point.x(), height() - point.y() - metrics.descent()), HVStatusItemRecentTasksView::kText);
    }

private:
    QString m_identifier;
};

} // namespace

StatusItemMenuView::StatusItemMenuView(StatusItemMenus& menus, Form form, QWidget* parent)
    : QMenu(parent), m_menus(menus), m_form(form)
{
    setObjectName(QStringLiteral("RecentTasks"));
    setAccessibleName(QStringLiteral("Running timers and recent tasks"));
    withSeparatorFont(this);
    connect(this, &QMenu::aboutToShow, this, [this] { m_menus.recentTasksMenuWillOpen(); });
    connect(this, &QMenu::aboutToHide, this, [this] { m_menus.recentTasksMenuDidClose(); });
}

void StatusItemMenuView::setItems(const QList<StatusItemMenuItem>& items)
{
    // Submenus are children of this menu; clear() leaves them, so they go here.
    const QList<QMenu*> old = findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    clear();
    qDeleteAll(old);
    m_entries.clear();
    m_showsAlternates = false;

    QMenu* alternates = nullptr;
    QAction* lastSeparator = nullptr;
    for (const Item& item : items) {
        if (item.kind == Kind::RecentTaskAlternate && m_form == Form::Tray) {
            if (!alternates)
                alternates = withSeparatorFont(new QMenu(QStringLiteral("Add Timing to"), this));
            Item plain = item;
            const QString shown = shownTitle(item);
            plain.title = shown.startsWith(kAlternatePrefix) ? shown.mid(kAlternatePrefix.size()) : shown;
            QAction* action = addItem(alternates, plain, {});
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
    if (alternates) {
        if (lastSeparator)
            insertMenu(lastSeparator, alternates);
        else
            addMenu(alternates);
    }
}

QAction* StatusItemMenuView::addItem(QMenu* menu, const StatusItemMenuItem& item,
                                     const WeakObjectHandle<ManagedObject>& parent)
{
    if (item.kind == Kind::Separator)
        return menu->addSeparator();
    if (item.kind == Kind::Header) {
        // Drawn by its own view where our process shows the menu; its text stays the
        // action's for a menu shown by the desktop and for assistive technology.
        auto* header = new QWidgetAction(menu);
        header->setText(item.title);
        header->setDefaultWidget(new RecentTasksHeader(item.smallHeader, menu));
        header->setEnabled(false);
        menu->addAction(header);
        return header;
    }
    const bool group = item.kind == Kind::TaskGroup;
    if (item.kind == Kind::Submenu || (group && !item.children.isEmpty())) {
        QMenu* submenu = withSeparatorFont(new QMenu(menuText(item.title), menu));
        QAction* action = menu->addMenu(submenu);
        if (group) {
            for (const Item& child : item.children)
                addItem(submenu, child, parent);
        } else {
            submenu->setObjectName(item.submenuTitle);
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
    if (action->isEnabled())
        connect(action, &QAction::triggered, this, [this, item, parent] {
            m_menus.perform(item, parent.get());
        });
    return action;
}

void StatusItemMenuView::fillSubmenu(QMenu* submenu, const StatusItemMenuItem& opener)
{
    const QList<QMenu*> old = submenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    submenu->clear();
    qDeleteAll(old);
    for (const Item& item : m_menus.submenuItems(opener.submenuTitle, opener.object.get()))
        addItem(submenu, item, opener.object);
}

QAction* StatusItemMenuView::actionForKey(const QString& key, bool alternate) const
{
    if (key.isEmpty())
        return nullptr;
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return alternate ? entry.alternate : entry.main;
    return nullptr;
}

void StatusItemMenuView::setShowsAlternates(bool show)
{
    if (m_form != Form::Strip || show == m_showsAlternates)
        return;
    m_showsAlternates = show;
    for (const Entry& entry : m_entries) {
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
    setShowsAlternates(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    QMenu::showEvent(event);
}
