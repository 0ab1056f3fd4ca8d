/*
 * Builds the menu bar's widgets from MainMenuModel and keeps them in step with the controller. A
 * menu about to open runs update: availability first, then the Edit menu's own rules, then the
 * validated state, with later steps overriding earlier ones. Keys take a separate path:
 * m_wantedKeys holds what each item asks for, while its action carries just those that the
 * window's own actions leave free. An event filter reapplies the keys when the window's actions
 * change, and validates the menus before a matching key press is tried as a shortcut.
 */
#include "app/menu/MainMenu.h"

#include "app/delegate/AppDelegate.h"
#include "app/menu/HVMainMenuController.h"
#include "app/menu/HVSelectAllTitleTransformer.h"
#include "app/menu/MainMenuHost.h"
#include "model/store/HVUndoManager.h"
#include "util/ValueTransformers.h"

#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>

namespace {

// Watches the menu's window (its actions, its size) and the keys about to be tried as
// shortcuts anywhere in the application. A separate object, because QMenuBar installs and
// removes itself as an event filter of its window and of the application on its own.
class MainMenuWatcher : public QObject
{
public:
    // The menu becomes the parent of the watcher, and the filter calls back into that menu, so the
    // watcher must not outlive it.
    MainMenuWatcher(MainMenu* menu, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(menu), m_filter(std::move(filter))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

} // namespace

// Building is a step of its own after construction, so the bar is complete when the caller gets
// it.
MainMenu* MainMenu::create(HVMainMenuController& controller, QWidget* parent)
{
    auto* bar = new MainMenu(controller, parent);
    bar->build();
    return bar;
}

MainMenu* MainMenu::install(HVMainMenuController& controller, QWidget* window)
{
    // A window is required here, while create accepts a null parent.
    Q_ASSERT(window);
    MainMenu* bar = create(controller, window);
    // Three ways to take the top of the window: a QMainWindow has a slot for a menu bar, another
    // window's layout can reserve the space, and without a layout the bar places itself.
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->setMenuBar(bar);
    } else if (QLayout* layout = window->layout()) {
        layout->setMenuBar(bar);
    } else {
        // Without this flag the Resize case in eventFilter would ignore the window, and the bar
        // would keep its first width.
        bar->m_followsWindowWidth = true;
        bar->placeAtTop();
        // A child made after its window was shown stays hidden until it is shown itself.
        bar->show();
    }
    // Setting the bar on a window or layout can give it another parent, so the watched window is
    // checked again; the call returns at once when it is the same.
    bar->watchWindow();
    bar->applyKeys();
    return bar;
}

MainMenu::MainMenu(HVMainMenuController& controller, QWidget* parent) : QMenuBar(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("mainMenu"));
    // Keeps the bar inside the window even on platforms that would move it to a system-wide menu
    // bar.
    setNativeMenuBar(false);
    // Paired with menuBarRemoved in the destructor; handlesUndoAndRedo is true while this count is
    // above zero.
    m_controller.menuBarAdded();
    m_watcher = new MainMenuWatcher(this, [this](QObject* watched, QEvent* event) {
        return eventFilter(watched, event);
    });
    // Installed on the application because a ShortcutOverride goes to the widget with the focus,
    // which is usually not the window itself.
    qApp->installEventFilter(m_watcher);
    // Done before build, so that the first setKeys calls can already compare with the window's own
    // actions.
    watchWindow();
}

MainMenu::~MainMenu()
{
    // As a child the watcher would be deleted by the QObject destructor, after this class's
    // members are gone. Its filter uses those members, so it goes first.
    delete m_watcher;
    m_watcher = nullptr;
    m_controller.menuBarRemoved();
}

void MainMenu::applyHiddenItems()
{
    // Goes from menu tag to menu, then to the items with a tag of their own. With (1979, 1980)
    // hidden, the menu tagged 1979 is found and its item 1980 turns invisible; the others are set
    // visible. Items without a tag are left alone.
    for (auto it = m_menuTags.cbegin(); it != m_menuTags.cend(); ++it)
        for (const MainMenuItemEntry& item : MainMenuModel::menu(it.value()).items)
            if (QAction* action = m_actions.value(item.name); action && item.tag >= 0)
                action->setVisible(!m_controller.isSubmenuItemHidden(it.key(), item.tag));
}

// Creates the actions in the model's order, connects them to the registry and the controller's
// signals, then brings visibility, availability and keys up to date so the bar is right before a
// menu first opens.
void MainMenu::build()
{
    for (const MainMenuEntry& entry : MainMenuModel::menus()) {
        QMenu* menu = addMenu(entry.title);
        m_menus.insert(entry.id, menu);
        QHash<QString, QMenu*> submenus;
        for (const MainMenuItemEntry& item : entry.items) {
            // An item names its submenu, which must come earlier in the model: a name not found in
            // the map puts the item in the top-level menu instead.
            QMenu* into = item.submenu.isEmpty() ? menu : submenus.value(item.submenu, menu);
            if (item.isSeparator()) {
                QAction* separator = into->addSeparator();
                // A named separator is recorded so that a validation update can hide or show it
                // like an item.
                if (!item.name.isEmpty()) {
                    separator->setObjectName(item.name);
                    m_actions.insert(item.name, separator);
                }
                continue;
            }
            if (item.isSubmenu) {
                QMenu* sub = into->addMenu(item.title);
                sub->menuAction()->setObjectName(item.name);
                // A submenu is stored through its menuAction, so apply can set its title,
                // visibility and enabled state by name.
                m_actions.insert(item.name, sub->menuAction());
                submenus.insert(item.name, sub);
                continue;
            }
            QAction* action = into->addAction(item.title);
            action->setObjectName(item.name);
            // Goes through setKeys and not setShortcuts, so that the wanted keys are recorded even
            // when the window holds one of them.
            setKeys(action, item.shortcuts);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setCheckable(item.checkable);
            if (item.tag >= 0)
                action->setData(item.tag);
            const QString name = item.name;
            // The handler is looked up by name when the item is triggered, so one set or replaced
            // after the bar was built takes effect without a new connection.
            connect(action, &QAction::triggered, this, [this, name] { m_controller.actions().trigger(name); });
            m_actions.insert(item.name, action);
        }
        const MainMenuId id = entry.id;
        connect(menu, &QMenu::aboutToShow, this, [this, id] { update(id); });
        // Menus without a tag stay out of this map, and so applyHiddenItems does not visit them.
        if (entry.tag >= 0)
            m_menuTags.insert(entry.tag, entry.id);
    }
    // Cut, copy and paste go to the widget with the focus.
    for (const char* slot : {"cut", "copy", "paste"}) {
        const QString name = QString::fromLatin1(slot);
        // The focus widget is looked up when the item is triggered, not here. invokeMethod finds
        // the slot by name, so a widget of any class that has it will do, and one that lacks it is
        // left unchanged.
        m_controller.actions().setTrigger(name, [name] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, name.toLatin1().constData());
        });
    }
    // A handler that the main window gave before the bar was built is kept; this one is just the
    // fallback. Cut, copy and paste above are set without that check.
    if (!m_controller.actions().isAvailable(QStringLiteral("selectAll")))
        m_controller.actions().setTrigger(QStringLiteral("selectAll"), [] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, "selectAll");
        });
    // The signal reports changes only, so the present state has to be read once here.
    if (QAction* notes = action(QStringLiteral("notesOnlyCopy")))
        notes->setVisible(m_controller.notesOnlyCopyVisible());
    connect(&m_controller, &HVMainMenuController::notesOnlyCopyVisibilityChanged, this, [this](bool visible) {
        if (QAction* notes = action(QStringLiteral("notesOnlyCopy")))
            notes->setVisible(visible);
    });
    // The signal's argument is not used: updateAvailability reads the flag again and combines it
    // with the items' own availability.
    connect(&m_controller, &HVMainMenuController::exportItemEnabledChanged, this,
            [this] { updateAvailability(MainMenuId::File); });
    connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
    // A hidden item's key equivalent does not act either: the editor gets the keys.
    applyHiddenItems();
    connect(&m_controller, &HVMainMenuController::submenuItemHiddenChanged, this, [this] { applyHiddenItems(); });
    for (const MainMenuEntry& entry : MainMenuModel::menus())
        updateAvailability(entry.id);
    refresh();
}

// Gives nullptr for an unknown name, which is why callers test the result.
QAction* MainMenu::action(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* MainMenu::menu(MainMenuId id) const
{
    return m_menus.value(id);
}

void MainMenu::updateAvailability(MainMenuId id)
{
    const bool exports = m_controller.exportItemEnabled();
    for (const MainMenuItemEntry& item : MainMenuModel::menu(id).items) {
        QAction* action = m_actions.value(item.name);
        // Separators and submenus have no registry entry, so an availability check would not fit
        // them.
        if (!action || item.isSeparator() || item.isSubmenu)
            continue;
        bool enabled = m_controller.isItemAvailable(item.name);
        // The export items need both a handler and the flag: either one missing keeps them
        // disabled.
        if (item.name == QLatin1String("exportData") || item.name == QLatin1String("exportChart"))
            enabled = enabled && exports;
        action->setEnabled(enabled);
    }
}

void MainMenu::update(MainMenuId id)
{
    // The order matters. This sets the plain availability, which the Edit rules and then the
    // validation may narrow; run last, it would enable items that they had disabled.
    updateAvailability(id);
    if (id == MainMenuId::Edit)
        updateEditMenu();
    apply(id, m_controller.menuNeedsUpdate(id));
}

void MainMenu::apply(MainMenuId id, const MainMenuUpdate& update)
{
    // The setting for the whole menu goes first, so that the single items below can still differ
    // from it.
    if (update.allEnabled) {
        const bool enabled = *update.allEnabled;
        for (const MainMenuItemEntry& item : MainMenuModel::menu(id).items)
            if (QAction* action = m_actions.value(item.name); action && !item.isSeparator())
                action->setEnabled(enabled && (item.isSubmenu || m_controller.isItemAvailable(item.name)));
    }
    for (auto it = update.items.cbegin(); it != update.items.cend(); ++it) {
        QAction* action = m_actions.value(it.key());
        if (!action)
            continue;
        const MainMenuItemState& state = it.value();
        // The validation can disable an item but cannot enable one that is unavailable: true with
        // no handler still gives false. An action with a submenu has no handler of its own, so it
        // skips that check.
        if (state.enabled)
            action->setEnabled(*state.enabled && (action->menu() || m_controller.isItemAvailable(it.key())));
        // An unset field means no opinion and leaves the action as it was, here and for the other
        // fields.
        if (state.checked)
            action->setChecked(*state.checked);
        if (state.visible)
            action->setVisible(*state.visible);
        if (state.title)
            action->setText(*state.title);
        if (state.shortcuts)
            setKeys(action, *state.shortcuts);
    }
}

void MainMenu::updateEditMenu()
{
    HVUndoManager* undo = m_controller.delegate().undoManager();
    if (QAction* item = action(QStringLiteral("undo"))) {
        // Without an undo manager both items are disabled and show their plain titles; with one,
        // the title comes from the manager and can change after each step.
        item->setEnabled(undo && undo->canUndo());
        item->setText(undo ? undo->undoMenuItemTitle() : tr("Undo"));
    }
    if (QAction* item = action(QStringLiteral("redo"))) {
        item->setEnabled(undo && undo->canRedo());
        item->setText(undo ? undo->redoMenuItemTitle() : tr("Redo"));
    }
    // Cut, copy and paste act on the widget with the focus: enabled while it has them.
    for (const char* slot : {"cut", "copy", "paste"})
        if (QAction* item = action(QString::fromLatin1(slot)))
            item->setEnabled(m_controller.isItemAvailable(QString::fromLatin1(slot)) && focusAnswers(slot));
    if (QAction* item = action(QStringLiteral("selectAll"))) {
        // Without a host the number is 0, which gives the plain "Select All" title.
        const int focus = m_controller.host() ? m_controller.host()->focusNumber() : 0;
        item->setText(HVSelectAllTitleTransformer::transformedValue(focus));
        const ValueTransformer* enable = ValueTransformer::forName(QStringLiteral("HVEnableSelectAllTransformer"));
        // When no transformer is registered under the name, availability alone decides.
        item->setEnabled(m_controller.isItemAvailable(QStringLiteral("selectAll")) &&
                         (!enable || enable->transformedValue(focus).toBool()));
    }
}

// Asks the widget's meta-object for the signature, so "cut" is looked up as "cut()". indexOfMethod
// gives -1 when it is absent, and no focus widget gives false as well. This finds signals, slots
// and invokable methods, not ordinary member functions.
bool MainMenu::focusAnswers(const char* slot)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->metaObject()->indexOfMethod(QByteArray(slot).append("()").constData()) >= 0;
}

// Runs on each focus change. It updates the Edit menu and the keys of the Task and Timings menus,
// and leaves the full validation to opening a menu or pressing a key.
void MainMenu::refresh()
{
    updateEditMenu();
    // Key equivalents only: the menu that holds the focus's commands is validated last, so
    // its items carry Ctrl+I and Ctrl+Backspace.
    const MainMenuState state = m_controller.currentState();
    // Drops the enabled, checked, title and visible parts of the update and applies the shortcuts
    // alone.
    const auto keysOnly = [this](MainMenuId id, const MainMenuState& s) {
        MainMenuUpdate update = MainMenuValidation::validate(id, s);
        for (auto it = update.items.cbegin(); it != update.items.cend(); ++it)
            if (it->shortcuts)
                if (QAction* item = action(it.key()))
                    setKeys(item, *it->shortcuts);
    };
    // While the attached panel is visible, the keys stay as the last validation left them.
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

// Brings the whole bar up to date as if each menu had been opened once, because a key press does
// not open a menu and so would act on old states.
void MainMenu::validateAll()
{
    // The menu of the focus's commands last, so its items keep Ctrl+I and Ctrl+Backspace.
    const bool timingsFocus = m_controller.currentState().timingsTableHasFocus;
    QList<MainMenuId> order;
    for (const MainMenuEntry& entry : MainMenuModel::menus())
        if (entry.id != MainMenuId::Task && entry.id != MainMenuId::Timings)
            order << entry.id;
    if (timingsFocus)
        order << MainMenuId::Task << MainMenuId::Timings;
    else
        order << MainMenuId::Timings << MainMenuId::Task;
    for (MainMenuId id : order)
        update(id);
}

// Returns the keys the item asks for, including one that is withheld because the window uses it.
// An unknown name gives an empty list.
QList<QKeySequence> MainMenu::keysOf(const QString& name) const
{
    return m_wantedKeys.value(m_actions.value(name));
}

void MainMenu::setKeys(QAction* action, const QList<QKeySequence>& keys)
{
    // The full list is stored before filtering, so that applyKeys can give a key back later. If an
    // item wants F11 and the window has its own F11 action, the item carries nothing; once that
    // action is removed, it carries F11.
    m_wantedKeys.insert(action, keys);
    QList<QKeySequence> carried;
    for (const QKeySequence& key : keys)
        if (!isWindowsOwnKey(key))
            carried << key;
    if (action->shortcuts() != carried)
        action->setShortcuts(carried);
}

// Repeats the filtering of setKeys for the recorded actions from their full lists, after the
// window or its actions have changed.
void MainMenu::applyKeys()
{
    for (auto it = m_wantedKeys.cbegin(); it != m_wantedKeys.cend(); ++it) {
        QList<QKeySequence> carried;
        for (const QKeySequence& key : it.value())
            if (!isWindowsOwnKey(key))
                carried << key;
        // An action whose keys stay the same is not touched, which avoids needless change events.
        if (it.key()->shortcuts() != carried)
            it.key()->setShortcuts(carried);
    }
}

bool MainMenu::isOwnAction(const QAction* action) const
{
    // The cast is needed for the lookup key alone; the action is not modified.
    if (m_wantedKeys.contains(const_cast<QAction*>(action)))
        return true;
    // The titles of the top-level menus have no recorded keys, so they are compared separately.
    for (QMenu* menu : m_menus)
        if (menu->menuAction() == action)
            return true;
    return false;
}

bool MainMenu::isWindowsOwnKey(const QKeySequence& key) const
{
    if (!m_watchedWindow || key.isEmpty())
        return false;
    const QList<QAction*> actions = m_watchedWindow->actions();
    // An action with WidgetShortcut context acts only while its own widget has the focus, so it
    // does not take the key from the menu. The sequence must match exactly.
    for (const QAction* action : actions)
        if (!isOwnAction(action) && action->shortcutContext() != Qt::WidgetShortcut && action->shortcuts().contains(key))
            return true;
    return false;
}

void MainMenu::watchWindow()
{
    // window() gives the top-level ancestor, which can be above the direct parent. A bar without a
    // parent watches nothing.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window == m_watchedWindow)
        return;
    // The filter leaves the old window first, so its later resizes and action changes no longer
    // count as this window's.
    if (m_watchedWindow && m_watcher)
        m_watchedWindow->removeEventFilter(m_watcher);
    m_watchedWindow = window;
    if (m_watchedWindow && m_watcher)
        m_watchedWindow->installEventFilter(m_watcher);
}

void MainMenu::placeAtTop()
{
    if (!m_watchedWindow)
        return;
    // The bar takes the window's full width and its own preferred height, and raise puts it above
    // siblings made earlier.
    setGeometry(0, 0, m_watchedWindow->width(), sizeHint().height());
    raise();
}

bool MainMenu::event(QEvent* event)
{
    // The base class handles the event first; after a change of parent the keys are then compared
    // with the actions of the new window.
    const bool handled = QMenuBar::event(event);
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        applyKeys();
    }
    return handled;
}

// Observes without consuming: false is returned for each event, so the widgets and Qt's shortcut
// handling still get it.
bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key about to be tried as a shortcut in this menu's window: when one of the
        // items carries it, the menus are validated first, as opening them would.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Filtering the whole application also brings events of dialogs and other windows, whose
        // keys must not validate this menu.
        if (!widget || !m_watchedWindow || widget->window() != m_watchedWindow)
            break;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad flag is removed so that Ctrl with a keypad digit matches an item that wants
        // Ctrl with that digit.
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (auto it = m_wantedKeys.cbegin(); it != m_wantedKeys.cend(); ++it)
            if (it.value().contains(pressed)) {
                // One match is enough, as this validates the whole bar. The loop must also end
                // here, because the validation calls setKeys, which writes to the map being
                // iterated.
                validateAll();
                break;
            }
        break;
    }
    // A change to the window's own actions can take a key from an item or free one. Changes to the
    // menu's own actions are left out, as applyKeys causes them itself.
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        // (A removed action is no longer listed when the window hears of it.)
        if (watched == m_watchedWindow && !isOwnAction(static_cast<QActionEvent*>(event)->action()))
            applyKeys();
        break;
    case QEvent::Resize:
        // In the other two placements the main window or the layout sets the bar's geometry.
        if (watched == m_watchedWindow && m_followsWindowWidth)
            placeAtTop();
        break;
    default:
        break;
    }
    return false;
}
