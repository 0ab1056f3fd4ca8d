/*
 * Joins the main menu to the main window in both directions: handlers carry menu commands to the
 * window, and the host methods answer what the menu asks about it. The constructor registers the
 * host and the handlers before it creates the bar; the destructor takes all of that back. The
 * tree, picker and display are looked up through the window controller on every call, so a display
 * that is swapped or built later needs no new registration. A part that is absent yields a neutral
 * answer such as -1, 0 or null, or turns the command into a no-op.
 */
#include "mainwindow/chrome/MainWindowMenu.h"

#include "mainwindow/sidebar/HVDataDisplayViewController.h"
#include "mainwindow/tree/commands/HVDataSelectionCommands.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/sidebar/HVSidebarController.h"
#include "mainwindow/chrome/HVWindow.h"

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/delegate/AppDelegate.h"
#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenu.h"
#include "app/delegate/MissingViews.h"
#include "controls/buttons/HVSegmentedControl.h"

#include <QAction>
#include <QApplication>

namespace {
namespace C = HVDataSelectionCommandNames;

// The task menu's items and the tree commands they send.
const QList<QPair<const char*, QString>> kTaskItems = {
    {"taskGetInfo", C::getInfo},
    {"addChildTaskMenuItem", C::addChildTask},
    {"addTimedEntryMenuItem", C::addTimedEntry},
    {"archiveTaskMenuItem", C::toggleArchiveTask},
    {"deleteTaskMenuItem", C::deleteTaskAndDescendants},
    {"deleteTaskAndDescendants", C::deleteTaskAndDescendants},
    {"deleteTaskKeepDescendants", C::deleteTaskAndKeepDescendants},
    {"selectAllDescendantTasksMenuItem", C::selectAllDescendantTasks},
    {"deselectAllDescendantTasksMenuItem", C::deselectAllDescendantTasks},
};

// These names are matched as text in missingViewOf(), so they must equal the menu's item names
// exactly.
const QStringList kRangeItems = {QStringLiteral("selectLastDay"), QStringLiteral("customDateRange"),
                                 QStringLiteral("selectAllTime")};
const QStringList kTimingsItems = {QStringLiteral("timingGetInfo"), QStringLiteral("deleteTiming"),
                                   QStringLiteral("addTiming"), QStringLiteral("compactTimings")};
// Used twice: setTriggers() gives these items their handler, and missingViewOf() decides whether
// they have a sheet to open.
const QStringList kExportItems = {QStringLiteral("exportData"), QStringLiteral("exportChart")};

// isAncestorOf() does not count a widget as its own ancestor, so the column itself holding the
// focus needs the equality test. A null column contains nothing.
bool within(const QWidget* area, const QWidget* widget)
{
    return area && widget && (area == widget || area->isAncestorOf(widget));
}
} // namespace

MainWindowMenu::MainWindowMenu(AppDelegate& app, HVMainMenuController& menu, HVMainWindowController& window)
    : m_app(app), m_menu(menu), m_window(window)
{
    m_menu.setHost(this);
    // The window must already exist here, since the lines below use it without a null check.
    setTriggers();
    HVWindow* shell = m_window.window();
    m_bar = MainMenu::create(m_menu, shell);
    shell->setMenuBar(m_bar);
    // F11 is the View menu's now.
    shell->removeAction(shell->fullScreenAction());
}

MainWindowMenu::~MainWindowMenu()
{
    // The handlers capture this object, so each one recorded must be replaced by an empty one
    // before the object goes; otherwise a menu item would call into freed memory.
    for (const QString& name : std::as_const(m_triggered))
        m_menu.actions().setTrigger(name, {});
    // A host that has been set since then stays in place.
    if (m_menu.host() == this)
        m_menu.setHost(nullptr);
    if (HVWindow* shell = m_window.window()) {
        shell->setMenuBar(nullptr);
        shell->addAction(shell->fullScreenAction());
    }
    // The bar is held by a QPointer, so if it has already been destroyed this deletes null, which
    // does nothing.
    delete m_bar.data();
}

MainMenu* MainWindowMenu::menuBar() const
{
    return m_bar;
}

void MainWindowMenu::setTriggers()
{
    // Every handler has to go through this helper, because the destructor clears only the names
    // listed in m_triggered.
    const auto set = [this](const QString& name, std::function<void()> trigger) {
        m_menu.actions().setTrigger(name, std::move(trigger));
        m_triggered << name;
    };
    // The init capture gives each handler its own copy of the command name, which also avoids
    // capturing a structured binding directly.
    for (const auto& [item, command] : kTaskItems)
        set(QString::fromLatin1(item), [this, command = command] { treeCommand(command); });
    set(QStringLiteral("toggleFullScreen"), [this] {
        if (HVWindow* shell = m_window.window())
            shell->toggleFullScreen();
    });
    // Select All: the tree's own while it has the focus, else the focused widget's.
    set(QStringLiteral("selectAll"), [this] {
        // The call on the focused widget goes by name, so it works only where selectAll is a slot
        // or invokable, as in QLineEdit. Elsewhere the invocation fails and nothing is selected.
        if (focusNumber() == HVDataSelectionTableView::kFirstResponderNumber)
            treeCommand(C::selectAllTasks);
        else if (QWidget* focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, "selectAll");
    });
    // Both export items share one handler, which asks for the shown display at the moment of the
    // click.
    for (const QString& name : kExportItems)
        set(name, [this] {
            if (HVSidebarController* sidebar = m_window.sidebarController())
                if (HVDataDisplayViewController* shown = sidebar->viewController())
                    shown->exportButtonPressed();
        });
}

void MainWindowMenu::treeCommand(const QString& command) const
{
    HVDataSelectionTableView* table = m_window.dataSelectionTableView();
    // The selected row is passed on as it is, so a command has to cope with whatever selectedRow()
    // reports when no row is selected.
    if (HVDataSelectionCommands* commands = table ? table->commands() : nullptr)
        commands->performCommand(command, table->selectedRow());
}

// ---- What the menus read ------------------------------------------------------------------------

int MainWindowMenu::selectionModeSegment() const
{
    HVSegmentedControl* control = m_window.selectionModeControl();
    return control ? control->selectedSegment() : -1;
}

void MainWindowMenu::selectSelectionModeSegment(int segment)
{
    HVSegmentedControl* control = m_window.selectionModeControl();
    HVDataSelectionTableViewController* tree = m_window.dataSelectionController();
    // Both are needed before anything changes; otherwise the control could show a mode that the
    // tree never received.
    if (!control || !tree)
        return;
    // The tree is handed the control and not the segment, so the control must carry the new
    // segment first.
    control->setSelectedSegment(segment);
    tree->allSelection(control);
}

int MainWindowMenu::rangeModeSegment() const
{
    const DatePickerViewInterface* picker = m_window.datePickerView();
    // The answer -1 covers both a picker that is absent and one that takes no ranges.
    return picker && picker->selectsRanges() ? picker->rangeModeSegment() : -1;
}

void MainWindowMenu::selectRangeModeSegment(int segment)
{
    // A picker that takes no ranges leaves the items disabled (missingViewOf).
    DatePickerViewInterface* picker = m_window.datePickerView();
    if (picker && picker->selectsRanges())
        picker->selectRangeModeSegment(segment);
}

bool MainWindowMenu::isFullScreen() const
{
    return m_window.window() && m_window.window()->isFullScreen();
}

QWidget* MainWindowMenu::addTimingButton() const
{
    HVSidebarController* sidebar = m_window.sidebarController();
    // The button belongs to whichever display is shown now, so callers ask again each time and do
    // not keep the pointer.
    HVDataDisplayViewController* shown = sidebar ? sidebar->viewController() : nullptr;
    return shown ? shown->addTimingButton() : nullptr;
}

bool MainWindowMenu::hasAddTimingButton() const
{
    return addTimingButton() != nullptr;
}

bool MainWindowMenu::addTimingButtonEnabled() const
{
    const QWidget* button = addTimingButton();
    return button && button->isEnabled();
}

bool MainWindowMenu::timingsTableHasFocus() const
{
    // Only the timings table has an add-timing button.
    return focusNumber() == 3 && hasAddTimingButton();
}

int MainWindowMenu::selectedTimingRows() const
{
    // The timings table (not built yet) will tell.
    return 0;
}

int MainWindowMenu::selectedTaskTreeRow() const
{
    HVDataSelectionTableView* table = m_window.dataSelectionTableView();
    return table ? table->selectedRow() : -1;
}

int MainWindowMenu::taskTreeRowCount() const
{
    HVDataSelectionTableView* table = m_window.dataSelectionTableView();
    return table ? table->numberOfRows() : 0;
}

HVCDTask* MainWindowMenu::taskAtTaskTreeRow(int row) const
{
    HVDataSelectionTableViewDelegate* tree = m_window.dataSelectionDelegate();
    return tree ? tree->taskAtRow(row) : nullptr;
}

int MainWindowMenu::focusNumber() const
{
    const HVWindow* shell = m_window.window();
    const QWidget* focus = QApplication::focusWidget();
    // The focus may be in a dialog or another top-level window of the application; that counts as
    // 0, the same as no focus at all.
    if (!shell || !focus || focus->window() != shell)
        return 0;
    // The numbers run from 1 to 4 for tree, picker, display and sidebar. Other methods here
    // compare against 2 and 3 directly, so renumbering a column means changing them too.
    if (within(shell->dataSelectionColumn(), focus))
        return 1;
    if (within(shell->datePickerColumn(), focus))
        return 2;
    if (within(shell->dataDisplayColumn(), focus))
        return 3;
    if (within(shell->sidebarColumn(), focus))
        return 4;
    return 0;
}

bool MainWindowMenu::displayIsPlaceholder() const
{
    HVSidebarController* sidebar = m_window.sidebarController();
    HVDataDisplayViewController* shown = sidebar ? sidebar->viewController() : nullptr;
    // A controller without a display counts as a placeholder, but having no controller at all does
    // not.
    return shown && (!shown->display() || shown->display()->isPlaceholder());
}

bool MainWindowMenu::pickerSelectsRanges() const
{
    const DatePickerViewInterface* picker = m_window.datePickerView();
    return picker && picker->selectsRanges();
}

// An empty result means that no view is missing. The first group that holds the name decides, and
// a name in no group gets the empty result.
QString MainWindowMenu::missingViewOf(const QString& name) const
{
    // The popovers are not built yet: nothing hands the tree or the application one.
    if (name == QLatin1String("taskGetInfo")) {
        HVDataSelectionTableView* table = m_window.dataSelectionTableView();
        return table && table->taskGetInfoPopover() ? QString() : MissingViews::TaskInfoPopover;
    }
    if (name == QLatin1String("addTimedEntryMenuItem"))
        return m_app.addTimingPopover() ? QString() : MissingViews::AddTimingPopover;
    if (kRangeItems.contains(name))
        return pickerSelectsRanges() ? QString() : MissingViews::DateRangePicker;
    if (kTimingsItems.contains(name))
        return displayIsPlaceholder() ? MissingViews::TimingsTable : QString();
    if (kExportItems.contains(name)) {
        HVSidebarController* sidebar = m_window.sidebarController();
        HVDataDisplayViewController* shown = sidebar ? sidebar->viewController() : nullptr;
        // With no display shown the answer is empty, so a missing sheet is reported only for a
        // display that exists and has no export target.
        return shown && !shown->exportActionTarget() ? MissingViews::ExportSheet : QString();
    }
    // For this item the answer depends on the focus: only the picker and display columns can lack
    // a view, and focus elsewhere gives the empty result.
    if (name == QLatin1String("selectAll")) {
        // Select All Time and Select All Timings belong to views not built yet.
        const int focus = focusNumber();
        if (focus == 2 && !pickerSelectsRanges())
            return MissingViews::DateRangePicker;
        if (focus == 3 && displayIsPlaceholder())
            return MissingViews::TimingsTable;
    }
    return QString();
}
