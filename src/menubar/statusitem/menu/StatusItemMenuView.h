// The real menu of running timings and recent tasks, built from StatusItemMenus' items: its
// submenus are filled when they open, its chosen items go back to StatusItemMenus, and its
// opening and closing are reported there.
//
// Two forms. The strip's menu shows the alternates as the item they belong to while Ctrl is
// held ("Add Timing to <task>" in place of the task). A desktop's tray menu may be shown by
// the desktop itself, with no modifier alternates, so the tray's menu lists the alternates
// in a submenu "Add Timing to" of their own instead. Both answer the keys 1 to 9 and 0
// (with Ctrl: the alternate) while our own process shows them. Main thread only.
#pragma once

#include "menubar/statusitem/menu/StatusItemMenus.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QMenu>

#include <vector>

class StatusItemMenuView : public QMenu
{
    Q_OBJECT

public:
    enum class Form { Strip, Tray };

    // `menus` must outlive the view.
    StatusItemMenuView(StatusItemMenus& menus, Form form, QWidget* parent = nullptr);

    // Replaces the menu's entries with `items`.
    void setItems(const QList<StatusItemMenuItem>& items);
    Form form() const { return m_form; }
    // Whether the alternates show (Ctrl held); the strip form only.
    bool showsAlternates() const { return m_showsAlternates; }
    // The action of the entry with the key equivalent `key` (the alternate's with
    // `alternate`); nullptr when there is none.
    QAction* actionForKey(const QString& key, bool alternate) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry
    {
        QAction* main = nullptr;
        QAction* alternate = nullptr;
        QString key;
    };

    QAction* addItem(QMenu* menu, const StatusItemMenuItem& item, const WeakObjectHandle<ManagedObject>& parent);
    void fillSubmenu(QMenu* submenu, const StatusItemMenuItem& opener);
    void setShowsAlternates(bool show);

    StatusItemMenus& m_menus;
    Form m_form;
    bool m_showsAlternates = false;
    std::vector<Entry> m_entries;
};
