/*
 * Turns the menu model into Qt menus and keeps their state in step with the controller. create()
 * builds the bar once and indexes actions by item name and menus by id; later updates find their
 * items there. Opening a menu runs update(): handler availability first, then the Edit menu's own
 * rules, then the controller's validation, so a later step overrides an earlier one. A focus
 * change runs the lighter refresh(), while controller signals adjust hidden items and exports.
 * Choosing an item triggers its name in the controller's action registry.
 */
#include "app/MainMenu.h"

#include "app/AppDelegate.h"
#include "app/HVMainMenuController.h"
#include "app/HVSelectAllTitleTransformer.h"
#include "app/MainMenuHost.h"
#include "model/HVUndoManager.h"
#include "util/ValueTransformers.h"

#include <QApplication>
#include <QMenu>

MainMenu* MainMenu::create(HVMainMenuController& controller, QWidget* parent)
{
    auto* bar = new MainMenu(controller, parent);
    bar->build();
    return bar;
}

MainMenu::MainMenu(HVMainMenuController& controller, QWidget* parent) : QMenuBar(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("mainMenu"));
    // A native menu bar would move out of the window on platforms with a global menu.
    setNativeMenuBar(false);
    // The destructor makes the matching menuBarRemoved() call.
    m_controller.menuBarAdded();
}

MainMenu::~MainMenu()
{
    m_controller.menuBarRemoved();
}

// The controller knows an item by two tags, its menu's and its own; items with a negative tag are
// left alone. Visibility is set both ways, so an item that is no longer hidden reappears without a
// rebuild.
void MainMenu::applyHiddenItems()
{
    for (auto it = m_menuTags.cbegin(); it != m_menuTags.cend(); ++it)
        for (const MainMenuItemSpec& item : MainMenuModel::menu(it.value()).items)
            if (QAction* action = m_actions.value(item.name); action && item.tag >= 0)
                action->setVisible(!m_controller.isSubmenuItemHidden(it.key(), item.tag));
}

void MainMenu::build()
{
    for (const MainMenuSpec& spec : MainMenuModel::menus()) {
        QMenu* menu = addMenu(spec.title);
        m_menus.insert(spec.id, menu);
        // Holds the submenus of this menu met so far. An item naming a submenu that is not in here
        // yet lands in the menu itself, so the model has to list a submenu before its items.
        QHash<QString, QMenu*> submenus;
        for (const MainMenuItemSpec& item : spec.items) {
            QMenu* into = item.submenu.isEmpty() ? menu : submenus.value(item.submenu, menu);
            if (item.isSeparator()) {
                QAction* separator = into->addSeparator();
                // A named separator is indexed like an item, so that hiding and validation can
                // reach it.
                if (!item.name.isEmpty()) {
                    separator->setObjectName(item.name);
                    m_actions.insert(item.name, separator);
                }
                continue;
            }
            if (item.isSubmenu) {
                QMenu* sub = into->addMenu(item.title);
                sub->menuAction()->setObjectName(item.name);
                m_actions.insert(item.name, sub->menuAction());
                submenus.insert(item.name, sub);
                continue;
            }
            QAction* action = into->addAction(item.title);
            action->setObjectName(item.name);
            action->setShortcuts(item.shortcuts);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setCheckable(item.checkable);
            if (item.tag >= 0)
                action->setData(item.tag);
            const QString name = item.name;
            // The handler is looked up by name at each trigger, so one registered after the menu
            // was built works too.
            connect(action, &QAction::triggered, this, [this, name] { m_controller.actions().trigger(name); });
            m_actions.insert(item.name, action);
        }
        const MainMenuId id = spec.id;
        connect(menu, &QMenu::aboutToShow, this, [this, id] { update(id); });
        if (spec.tag >= 0)
            m_menuTags.insert(spec.tag, spec.id);
    }
    // Cut, copy and paste go to the widget with the focus.
    for (const char* slot : {"cut", "copy", "paste"}) {
        const QString name = QString::fromLatin1(slot);
        // Invoked by name because the focused widget can be of any class. The handler captures the
        // name but not the bar, so it does not dangle in the controller's registry once the bar is
        // gone.
        m_controller.actions().setTrigger(name, [name] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, name.toLatin1().constData());
        });
    }
    // Set only when no handler is available yet, so that a Select All supplied elsewhere keeps its
    // place.
    if (!m_controller.actions().isAvailable(QStringLiteral("selectAll")))
        m_controller.actions().setTrigger(QStringLiteral("selectAll"), [] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, "selectAll");
        });
    if (QAction* notes = action(QStringLiteral("notesOnlyCopy")))
        notes->setVisible(m_controller.notesOnlyCopyVisible());
    connect(&m_controller, &HVMainMenuController::notesOnlyCopyVisibilityChanged, this, [this](bool visible) {
        if (QAction* notes = action(QStringLiteral("notesOnlyCopy")))
            notes->setVisible(visible);
    });
    connect(&m_controller, &HVMainMenuController::exportItemEnabledChanged, this,
            [this] { updateAvailability(MainMenuId::File); });
    connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
    // A hidden item's key equivalent does not act either: the editor gets the keys.
    applyHiddenItems();
    connect(&m_controller, &HVMainMenuController::submenuItemHiddenChanged, this, [this] { applyHiddenItems(); });
    // Availability comes before refresh(), which puts the Edit items' stricter rules on top: undo
    // can have a handler and still have nothing to undo.
    for (const MainMenuSpec& spec : MainMenuModel::menus())
        updateAvailability(spec.id);
    refresh();
}

QAction* MainMenu::action(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* MainMenu::menu(MainMenuId id) const
{
    return m_menus.value(id);
}

// An item is enabled when it has a handler; the two export items also need the controller's flag.
// With a handler for "exportData" but exportItemEnabled() false, the item ends up disabled.
void MainMenu::updateAvailability(MainMenuId id)
{
    const bool exports = m_controller.exportItemEnabled();
    for (const MainMenuItemSpec& item : MainMenuModel::menu(id).items) {
        QAction* action = m_actions.value(item.name);
        // A submenu triggers nothing itself; testing it for a handler could disable it and lock
        // away its items.
        if (!action || item.isSeparator() || item.isSubmenu)
            continue;
        bool enabled = m_controller.actions().isAvailable(item.name);
        if (item.name == QLatin1String("exportData") || item.name == QLatin1String("exportChart"))
            enabled = enabled && exports;
        action->setEnabled(enabled);
    }
}

void MainMenu::update(MainMenuId id)
{
    updateAvailability(id);
    if (id == MainMenuId::Edit)
        updateEditMenu();
    apply(id, m_controller.menuNeedsUpdate(id));
}

// An unset optional leaves that property as it is. `allEnabled` is applied first and single
// entries afterwards: with `allEnabled` false and an entry enabled true, that item ends up
// enabled, provided it has a handler.
void MainMenu::apply(MainMenuId id, const MainMenuUpdate& update)
{
    if (update.allEnabled) {
        const bool enabled = *update.allEnabled;
        for (const MainMenuItemSpec& item : MainMenuModel::menu(id).items)
            if (QAction* action = m_actions.value(item.name); action && !item.isSeparator())
                action->setEnabled(enabled && (item.isSubmenu || m_controller.actions().isAvailable(item.name)));
    }
    for (auto it = update.items.cbegin(); it != update.items.cend(); ++it) {
        QAction* action = m_actions.value(it.key());
        if (!action)
            continue;
        const MainMenuItemState& state = it.value();
        // Validation cannot enable an item without a handler; a submenu is exempt, as it has none
        // of its own.
        if (state.enabled)
            action->setEnabled(*state.enabled && (action->menu() || m_controller.actions().isAvailable(it.key())));
        if (state.checked)
            action->setChecked(*state.checked);
        if (state.visible)
            action->setVisible(*state.visible);
        if (state.title)
            action->setText(*state.title);
        if (state.shortcuts)
            action->setShortcuts(*state.shortcuts);
    }
}

void MainMenu::updateEditMenu()
{
    HVUndoManager* undo = m_controller.delegate().undoManager();
    if (QAction* item = action(QStringLiteral("undo"))) {
        // Without an undo manager the item is disabled and gets its plain title.
        item->setEnabled(undo && undo->canUndo());
        item->setText(undo ? undo->undoMenuItemTitle() : tr("Undo"));
    }
    if (QAction* item = action(QStringLiteral("redo"))) {
        item->setEnabled(undo && undo->canRedo());
        item->setText(undo ? undo->redoMenuItemTitle() : tr("Redo"));
    }
    if (QAction* item = action(QStringLiteral("selectAll"))) {
        // No host counts as focus 0, which gives the plain "Select All" title.
        const int focus = m_controller.host() ? m_controller.host()->focusNumber() : 0;
        item->setText(HVSelectAllTitleTransformer::transformedValue(focus));
        // If no transformer is found under this name, the handler alone decides.
        const ValueTransformer* enable = ValueTransformer::forName(QStringLiteral("HVEnableSelectAllTransformer"));
        item->setEnabled(m_controller.actions().isAvailable(QStringLiteral("selectAll")) &&
                         (!enable || enable->transformedValue(focus).toBool()));
    }
}

void MainMenu::refresh()
{
    updateEditMenu();
    // Key equivalents only: the menu that holds the focus's commands is validated last, so
    // its items carry Ctrl+I and Ctrl+Backspace.
    const MainMenuState state = m_controller.currentState();
    // Takes only the shortcuts from the validation; enabled, checked, visible and title wait for
    // update() when the menu opens.
    const auto keysOnly = [this](MainMenuId id, const MainMenuState& s) {
        MainMenuUpdate update = MainMenuValidation::validate(id, s);
        for (auto it = update.items.cbegin(); it != update.items.cend(); ++it)
            if (it->shortcuts)
                if (QAction* item = action(it.key()))
                    item->setShortcuts(*it->shortcuts);
    };
    // The shortcuts keep their last state while the panel is attached and visible; the Edit items
    // above are updated regardless.
    if (state.panelAttachedAndVisible)
        return;
    if (state.timingsTableHasFocus) {
        keysOnly(MainMenuId::Task, state);
        keysOnly(MainMenuId::Timings, state);
    } else {
        keysOnly(MainMenuId::Timings, state);
        keysOnly(MainMenuId::Task, state);
    }
}
