/*
 * Supplies Qt's accessibility layer with interfaces for the sidebar, whose rows are not widgets
 * and would otherwise go unseen. Qt calls the factory with a class name and gets a SideBarList for
 * the sidebar; the list makes a SideBarTab for a row on first request. Tabs keep no copy of the
 * sidebar's state: place, selection and availability are read from it at each query. Qt's
 * accessibility cache owns the tabs and the list holds only their ids, so the list has to delete
 * them.
 */
#include "mainwindow/sidebar/SideBarAccessible.h"

#include "mainwindow/sidebar/HVSideBar.h"
#include "mainwindow/sidebar/HVSideBarChoice.h"
#include "mainwindow/sidebar/HVSideBarLook.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <array>
#include <mutex>

namespace {

// One row of the sidebar. It has no widget of its own: its place is the row's part of the
// sidebar.
class SideBarTab : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SideBarTab(HVSideBar* bar, int row) : m_bar(bar), m_row(row) {}

    // The bar is held weakly, because an assistive client may still ask a tab after the sidebar is
    // gone.
    bool isValid() const override { return !m_bar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? HVSideBarLook::label(m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_bar)
            return QRect();
        // Accessibility rectangles are in screen coordinates, while rowRect() is relative to the
        // sidebar.
        const QRect row = m_bar->rowRect(m_row);
        return QRect(m_bar->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_bar || !m_bar->isVisible()) {
            state.invisible = true;
            return state;
        }
        state.selectable = true;
        state.selected = m_bar->selectedRow() == m_row;
        // While a switch is under way the sidebar takes no choice, and its tabs read as disabled.
        state.disabled = !m_bar->allowSelectButton();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the press action only through this cast; without it the tab would offer no
        // action.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_bar)
            m_bar->chooseRow(m_row);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<HVSideBar> m_bar;
    int m_row;
};

// The sidebar itself: the list of its tabs, each made when first asked for and kept with it.
class SideBarList : public QAccessibleWidget
{
public:
    explicit SideBarList(HVSideBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~SideBarList() override
    {
        // An id of 0 marks a tab that was never asked for. Deleting through QAccessible also
        // removes the cache's entry.
        for (QAccessible::Id id : m_tabs)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return HVSideBarChoice::kRowCount; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= HVSideBarChoice::kRowCount)
            return nullptr;
        // Registering hands the new tab to the cache and yields a nonzero id, so later calls
        // return the same object. The array is mutable because this happens in a const method.
        QAccessible::Id& id = m_tabs[std::size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new SideBarTab(static_cast<HVSideBar*>(widget()), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares only tabs already made; a tab not yet made cannot be the one asked about.
        for (int index = 0; index < HVSideBarChoice::kRowCount; ++index)
            if (m_tabs[std::size_t(index)] && QAccessible::accessibleInterface(m_tabs[std::size_t(index)]) == child)
                return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point is in screen coordinates, like rect(). Going through child() makes missing
        // tabs on the way.
        for (int index = 0; index < HVSideBarChoice::kRowCount; ++index)
            if (QAccessibleInterface* tab = child(index); tab && tab->rect().contains(x, y))
                return tab;
        return nullptr;
    }

private:
    mutable std::array<QAccessible::Id, HVSideBarChoice::kRowCount> m_tabs{};
};

QAccessibleInterface* sideBarFactory(const QString& className, QObject* object)
{
    // Qt offers other classes to the factory too; null leaves those to other factories.
    if (className == QLatin1String("HVSideBar") && object && object->isWidgetType())
        return new SideBarList(static_cast<HVSideBar*>(object));
    return nullptr;
}

} // namespace

void SideBarAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(sideBarFactory); });
}
