/*
 * Assembles the main window: it creates the window, wires the task tree to its data and commands,
 * restores the stored layout, then adds the display column, undo and redo, and keyboard focus.
 * Most objects know each other through plain pointers set here, so the order of construction
 * matters and the destructor takes the wiring apart before it frees anything the wires point to.
 * Views belong to the window through Qt parents, while the controllers and delegates are held
 * here. Window resizes and divider drags both come back to layoutTreeColumn(), which keeps the
 * tree's parts aligned.
 */
#include "mainwindow/chrome/HVMainWindowController.h"
#include "platform/widgets/WindowShowing.h"

#include "mainwindow/tree/decorations/HVDataSelectionScrollFrameView.h"
#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/commands/HVDataSelectionTableCommands.h"
#include "mainwindow/sidebar/HVDividerView.h"
#include "mainwindow/chrome/bars/HVMaxMinButtonController.h"
#include "mainwindow/sidebar/HVDataDisplayViewController.h"
#include "mainwindow/sidebar/HVSidebarController.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVFirstResponderIndicatorView.h"
#include "mainwindow/chrome/HVMainWindowArtwork.h"
#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVMainWindowContentView.h"
#include "mainwindow/chrome/HVMainWindowDelegate.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"
#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/MainWindowMenu.h"
#include "mainwindow/chrome/MainWindowFocusOrder.h"
#include "mainwindow/chrome/MainWindowSizeLimits.h"
#include "platform/widgets/KeyboardFocusFrame.h"

#include "app/delegate/AppDelegate.h"
#include "app/menu/HVMainMenuController.h"
#include "app/delegate/SyncIndicatorState.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "app/tasklists/TaskAtScreenPoint.h"
#include "app/interfaces/TaskColorPickerInterface.h"
#include "app/menu/UndoCommands.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

// The steps depend on each other. buildTree() needs the window delegate, windowDidLoad() lays out
// and wakes what buildTree() made, and the later steps use the tree controller as the context of
// their connections. The focus order is applied last, when the controls it walks exist.
HVMainWindowController::HVMainWindowController(AppDelegate& app, HVMainMenuController* mainMenu)
    : m_app(app), m_mainMenu(mainMenu)
{
    m_window = new HVWindow;
    m_windowDelegate = std::make_unique<HVMainWindowDelegate>(app, *m_window);
    m_window->setWindowDelegate(m_windowDelegate.get());
    // The menu controller is looked up at each call rather than stored, so the window gets
    // whatever the application delegate holds at that moment.
    m_window->setMainMenuSource([&app] { return app.mainMenuController(); });
    buildTree();
    windowDidLoad();
    buildDisplayColumn();
    installMainMenu();
    // Where the keyboard focus is shows, and Tab walks the controls in reading order.
    new KeyboardFocusFrame(m_window);
    m_focusOrder = new MainWindowFocusOrder(m_window);
    m_focusOrder->apply();
}

// Each object is detached from those that point to it before it is destroyed. The window is
// deleted after the controllers that work on it but before the rows' delegate, the window delegate
// and the array controller. The row model is not named here: it goes with the members, after this
// body.
HVMainWindowController::~HVMainWindowController()
{
    // The query is set through a static call and would outlive this window, so it is withdrawn
    // first.
    TaskColorDrop::setQuery({});
    if (m_treeDelegate)
        m_treeDelegate->setColorPicker(nullptr);
    // The tree delegate held only a plain pointer to the picker, which was cleared just above.
    m_colorPicker.reset();
    m_menu.reset();
    m_maxMin.reset();
    m_sidebarController.reset();
    if (m_table)
        m_table->setCommands(nullptr);
    // The tree controller has no parent and must be deleted by hand. Its child, the commands
    // object, goes with it, which is why the table let go of the commands first. Connections that
    // use the controller as context end here too, so a late resize of the window can no longer
    // call into this object.
    delete m_treeController;
    if (m_table)
        m_table->setDataSelectionDelegate(nullptr);
    if (m_window)
        m_window->setWindowDelegate(nullptr);
    // The window was created without a parent, so nothing else deletes it. The table, the settings
    // strip and the other child views go with it.
    delete m_window.data();
    m_treeDelegateOwned.reset();
    m_windowDelegate.reset();
    m_arrayControllerOwned.reset();
}

HVWindow* HVMainWindowController::window() const
{
    return m_window;
}

void HVMainWindowController::buildTree()
{
    QWidget* column = m_window->dataSelectionColumn();
    m_rowModel = std::make_unique<HVDataSelectionTableRowModel>();
    // The array controller, the row model and the tree delegate are held here rather than parented
    // to a view, so they can outlast the table that uses them.
    m_arrayControllerOwned = std::make_unique<HVTasksArrayController>(m_app.managedObjectContext());
    m_arrayController = m_arrayControllerOwned.get();
    m_arrayController->setOwner(kTreeOwner);

    auto* treeFrame = new HVDataSelectionScrollFrameView(0, column);
    treeFrame->setUnderlay(HVMainWindowChrome::contentBackground());
    m_treeFrame = treeFrame;
    m_table = new HVDataSelectionTableView(column);
    m_treeDelegateOwned = std::make_unique<HVDataSelectionTableViewDelegate>(m_app);
    m_treeDelegate = m_treeDelegateOwned.get();
    m_treeDelegate->setTableView(m_table);
    m_treeDelegate->setArrayController(m_arrayController);
    m_treeDelegate->setTableRowModel(m_rowModel.get());
    // The table and its delegate now point at each other; the destructor breaks this link before
    // the window deletes the table.
    m_table->setDataSelectionDelegate(m_treeDelegate);
    m_colorPicker = TaskColorPickers::make();
    m_treeDelegate->setColorPicker(m_colorPicker.get());
    // While the window is open, a colour dragged anywhere lands on the tree's row under it.
    TaskColorDrop::setQuery([tree = QPointer<HVDataSelectionTableViewDelegate>(m_treeDelegate)](QPoint point) {
        // The weak pointer makes the query answer "no task" once the delegate is gone, instead of
        // reaching into a destroyed object.
        return tree ? tree->taskAtScreenPoint(point) : std::nullopt;
    });

    QWidget* bar = m_window->dataSelectionBottomBar();
    m_allSelector = new HVSegmentedControl(4, bar);
    m_allSelector->setObjectName(QStringLiteral("allSelector"));
    m_allSelector->setAccessibleName(QStringLiteral("Selection mode"));
    // Segment numbers are also the indexes of the image names, so the two must keep the same
    // order. The images are made for the pixel ratio the window has at this moment.
    for (int segment = 0; segment < 4; ++segment)
        m_allSelector->setSegmentImage(
            segment, HVMainWindowArtwork::image(HVMainWindowArtwork::selectionModeImageName(segment),
                                                m_window->devicePixelRatioF()));
    m_allSelector->setIdentifier(QStringLiteral("DataSelectionMode"));
    // Half of the height left over goes above the control, which centres it vertically in the bar.
    m_allSelector->move(8, (MainWindowLayout::kColumnBarHeight - HVSegmentedControl::kHeight) / 2);

    // The strip is a child of the content view, not of the bar, so it can be taller than the bar
    // without being clipped. Stacked under the bar, it is covered by it where the two overlap.
    m_settings = new HVDataSelectionSettingsView(m_window->contentView());
    m_settings->stackUnder(bar);
    QObject::connect(m_settings, &HVDataSelectionSettingsView::showRoundingToggled, m_treeDelegate,
                     &HVDataSelectionTableViewDelegate::toggleShowRounding);

    m_treeDelegate->setAllSelector(m_allSelector);
    m_treeDelegate->setAdvancedSettingsView(m_settings);
    m_table->setTitleBarView(m_window->titleBarView());
    // The tree's focus notch sits on the header's bottom edge over the tree.
    if (QWidget* header = m_window->titleBarView() ? m_window->titleBarView()->parentWidget() : nullptr)
        m_treeIndicator = new HVFirstResponderIndicatorView(HVDataSelectionTableView::kFirstResponderNumber, header);

    // A second object works on the same table, array controller, row model and selector as the
    // tree delegate. Both must be given the same instances, or the rows and the commands would act
    // on different data.
    m_treeController = new HVDataSelectionTableViewController(m_app);
    m_treeController->setTableView(m_table);
    m_treeController->setArrayController(m_arrayController);
    m_treeController->setTableRowModel(m_rowModel.get());
    m_treeController->setAllSelector(m_allSelector);
    m_windowDelegate->setDataSelectionTableViewController(m_treeController);
    // The commands object is parented to the tree controller and shares its lifetime; the table
    // only borrows it.
    m_treeCommands = new HVDataSelectionTableCommands(m_app, m_treeController);
    m_treeCommands->setTableView(m_table);
    m_treeCommands->setController(m_treeController);
    m_treeCommands->setAllSelector(m_allSelector);
    m_table->setCommands(m_treeCommands);

    // Used as the context of the connections below, so they are cut when the controller is
    // deleted, even though the window and its buttons live a little longer.
    HVDataSelectionTableViewController* tree = m_treeController;
    QObject::connect(m_window->showArchivedTasksButton(), &QAbstractButton::clicked, tree,
                     &HVDataSelectionTableViewController::toggleArchivedTasks);
    QObject::connect(m_window->showCurrentTasksButton(), &QAbstractButton::clicked, tree,
                     &HVDataSelectionTableViewController::toggleCurrentTasks);
    QObject::connect(m_window, &HVWindow::windowDidResize, tree, [this] { layoutTreeColumn(); });
}

void HVMainWindowController::installMainMenu()
{
    // With a menu bar the window gets no actions of its own, so undoAction() and redoAction() stay
    // null.
    if (m_mainMenu) {
        m_menu = std::make_unique<MainWindowMenu>(m_app, *m_mainMenu, *this);
        return;
    }
    // No menu bar: the window's own keys, each once (the desktop's Redo is often
    // Ctrl+Shift+Z itself, and one key on one action twice is ambiguous to Qt).
    m_undo = new QAction(QStringLiteral("Undo"), m_window);
    m_undo->setShortcut(QKeySequence::Undo);
    QObject::connect(m_undo, &QAction::triggered, m_treeController, [this] { undo(); });
    // Ctrl+Shift+Z comes first and is always present; the platform's other keys are appended.
    // Bindings of Ctrl+Y and Ctrl+Shift+Z, for example, give the list Ctrl+Shift+Z, Ctrl+Y.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    m_redo = new QAction(QStringLiteral("Redo"), m_window);
    m_redo->setShortcuts(redoKeys);
    QObject::connect(m_redo, &QAction::triggered, m_treeController, [this] { redo(); });
    // Being the actions' parent only settles ownership; their shortcuts work once the actions are
    // added to the window.
    m_window->addAction(m_undo);
    m_window->addAction(m_redo);
}

// Runs between buildTree() and buildDisplayColumn(). The size limits come first, then the layout
// model, and only then the relayout, so the tree is fitted to a column that already has its
// restored width.
void HVMainWindowController::windowDidLoad()
{
    UserDefaults& defaults = UserDefaults::standard();
    const bool hidden = defaults.boolForKey(MainWindowKeys::HVDataDisplayHidden);
    m_window->applySizeLimits(MainWindowSizeLimits::forState(hidden ? MainWindowSizeState::LoadedWithDisplayHidden
                                                                    : MainWindowSizeState::LoadedWithDisplayShown));
    m_window->layoutModel() =
        MainWindowLayout::loaded(hidden, defaults.doubleForKey(HVMainWindowDelegate::kDataSelectionWidthKey));
    // Only narrows: a width of 1200 becomes 916, while 800 stays as it is.
    if (hidden)
        m_window->resize(std::min(m_window->width(), 916), m_window->height());
    m_window->relayout();
    layoutTreeColumn();
    // Woken only now, when the controller has all its parts from buildTree() and the column has
    // its size.
    m_treeController->awakeFromNib();
    installSyncIndicator();
}

void HVMainWindowController::installSyncIndicator()
{
    m_syncIndicator = new HVSyncIndicatorView(QStringLiteral("main"));
    m_window->setSyncIndicator(m_syncIndicator);
    SyncIndicatorState& sync = SyncIndicatorState::shared();
    // The current state is applied before connecting, because the signal reports only later
    // changes.
    m_syncIndicator->setSyncStateTo(sync.syncIndicatorState(), false);
    // The indicator is the connection's context, so the connection ends with it and the shared
    // state object never calls a dead view.
    QObject::connect(&sync, &SyncIndicatorState::syncStateChanged, m_syncIndicator,
                     [this](int state, bool animate) {
                         // A change that arrives while the window is not visible is not passed on
                         // to the indicator.
                         if (m_window && m_window->isVisible() && m_syncIndicator)
                             m_syncIndicator->setSyncStateTo(state, animate);
                     });
}

// The date picker and the data displays come from optional factories. Without them the column is
// still built, with a null date picker and an empty display factory.
void HVMainWindowController::buildDisplayColumn()
{
    const ViewFactories& factories = m_app.viewFactories();
    if (factories.datePickerView)
        m_datePickerView = factories.datePickerView(
            m_app, DatePickerHost{m_window->datePickerColumn(), m_window->titleBarContainer(),
                                  m_window->datePickerBottomBar(), HVMainWindowChrome::contentBackground()});

    HVSidebarController::DisplayFactory displays;
    if (factories.dataDisplay) {
        // The application pointer and the factory are copied into the closure, because the sidebar
        // controller keeps it after this function's locals are gone.
        AppDelegate* app = &m_app;
        auto make = factories.dataDisplay;
        displays = [app, make](const QString& name, const DataDisplayHost& host) { return make(*app, name, host); };
    }
    m_sidebarController = std::make_unique<HVSidebarController>(*m_window, std::move(displays));
    m_sidebarController->awakeFromNib();

    m_divider = new HVDividerView(*m_window, m_window->dataSelectionColumn());
    // A drag of the divider changes the column's width without resizing the window, so it needs
    // its own route to the tree's layout.
    QObject::connect(m_divider, &HVDividerView::columnResized, m_treeController, [this] { layoutTreeColumn(); });

    auto* toggle = new HVStatusbarButton(m_window->datePickerBottomBar());
    // Made after the date picker, whose plain pointer it receives; the pointer is null when there
    // is no factory for it.
    m_maxMin = std::make_unique<HVMaxMinButtonController>(*m_window, toggle, &m_app, m_datePickerView.get());
    m_maxMin->awakeFromNib();
}

// Safe to repeat: the positions are worked out anew from the column and the bar, so it runs after
// loading, on each window resize and on each divider drag.
void HVMainWindowController::layoutTreeColumn()
{
    if (!m_window)
        return;
    QWidget* column = m_window->dataSelectionColumn();
    m_table->setGeometry(column->rect());
    m_treeFrame->setGeometry(column->rect());
    if (m_treeIndicator && m_treeIndicator->parentWidget()) {
        // The notch is centred on the column and set on the header's bottom edge. The column's x
        // is used directly as a header coordinate, so both parents must start at the same left
        // edge.
        const QSize notch = m_treeIndicator->size();
        m_treeIndicator->move(column->geometry().center().x() - notch.width() / 2,
                              m_treeIndicator->parentWidget()->height() - notch.height());
    }
    QWidget* bar = m_window->dataSelectionBottomBar();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a bar at y 563 and
    // 37 high it is 599, so a strip 100 high starts at 500 and ends level with the bar. The closed
    // height is the least the strip is given.
    m_settings->setGeometry(bar->geometry().x(), bar->geometry().bottom() + 1 - m_settings->height(),
                            bar->width(), std::max(m_settings->height(), HVDataSelectionSettingsView::kClosedHeight));
}

void HVMainWindowController::showWindow()
{
    if (!m_window)
        return;
    // The first opening, without a saved frame, fits the screen: the window's own size is
    // wider than a 1024-point screen, where its right edge and close button would be out of
    // reach.
    if (!m_framePlaced) {
        // Without a screen there is nothing to fit to, and the window keeps its size.
        if (const QScreen* screen = m_window->screen())
            m_window->resize(MainWindowSizeLimits::fittedToScreen(m_window->size(), m_window->minimumSize(),
                                                                  screen->availableGeometry().size()));
        // Later calls skip the fitting, so a size the user has chosen survives hiding and showing
        // the window.
        m_framePlaced = true;
    }
    // A minimized window comes back too: restored, raised and activated.
    WindowShowing::showInFront(m_window);
}

void HVMainWindowController::close()
{
    if (m_window)
        m_window->closeWithoutAsking();
}

void HVMainWindowController::setFrame(const QRect& frame)
{
    if (!m_window)
        return;
    // A frame saved on a screen that is gone (or out of reach now) keeps its size only.
    QList<QRect> screens;
    // The primary screen is put at the head of the list, and the loop below skips it so that it
    // appears only once.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    m_window->setGeometry(MainWindowSizeLimits::placedOnScreens(frame, screens, m_window->minimumSize()));
    // Keeps showWindow() from fitting the window to the screen again, so a saved frame has to be
    // set before the first showing.
    m_framePlaced = true;
}

void HVMainWindowController::endInPlaceEditing()
{
    // A task name being typed in the tree is committed (its own "Rename Task" step), and so
    // is an edit in the shown data display: the quit and a timer's stop save right after this.
    if (!m_window)
        return;
    // The search covers every level below the window. Fields that are not being edited are left
    // alone.
    for (HVTaskTextField* field : m_window->findChildren<HVTaskTextField*>())
        if (field->isEditing())
            field->endEditing();
    // Each link may be missing: the sidebar controller, a shown view controller, or a display
    // inside it. Then only the tree's fields are committed.
    if (m_sidebarController)
        if (HVDataDisplayViewController* shown = m_sidebarController->viewController())
            if (DataDisplayInterface* display = shown->display())
                display->endInPlaceEditing();
}

// Takes the undo manager from the application delegate at each call, so the shortcut action and
// other callers act on the same history.
void HVMainWindowController::undo()
{
    UndoCommands::undo(m_app.undoManager());
}

void HVMainWindowController::redo()
{
    UndoCommands::redo(m_app.undoManager());
}
