// The controller of the main window's menu bar: its actions (forwarded to the application
// delegate, to the main window through MainMenuHost, or posted as notifications the main
// window's parts follow), the validation of the view, task and timings menus each time one
// opens (MainMenuValidation over the state read here), the export items' enabled flag and
// the notes-only copy item.
//
// Every item is a named action in the controller's registry (actions()), named as in
// MainMenuModel. The actions the Part gives the controller are registered here; the items
// whose work belongs to the main window's parts (get info, delete, archive and the other
// task and timing commands, full screen, the exports) are registered without a handler,
// and the main window gives them theirs with actions().setTrigger(name, ...); until then
// their items are disabled. So is an item that leads to a view this version has not built
// (isItemAvailable).
//
// One controller lives for the whole run; the application delegate holds it as its
// mainMenuController() (MainMenuControllerInterface, through which the text editors hide
// the Edit menu's Undo and Redo while they edit). How the main window installs the menu
// when it opens:
//
//     auto* menu = static_cast<HVMainMenuController*>(appDelegate.mainMenuController());
//     menu->setHost(this);                                              // a MainMenuHost
//     menu->actions().setTrigger("taskGetInfo", [this] { ... });        // its own commands
//     MainMenu* bar = MainMenu::install(*menu, window);                 // the top-level widget
//
// (menu->setHost(nullptr) and the triggers cleared when it closes), and it calls
// addCopySpecial()/removeCopySpecial() when a note view with time tags takes or loses the
// focus. Triggers may be given before or after install(): an item acts as soon as its
// handler is there. A window that places its children itself (no layout) keeps
// bar->height() free at its top; the window's own actions keep their keys (its F11, its own
// Undo and Redo) and the menu's items take a key only while no such action carries it.
// Main thread only.
#pragma once

#include "app/hotkeys/ActionRegistry.h"
#include "app/interfaces/ShellServices.h"
#include "app/menu/MainMenuModel.h"
#include "app/menu/MainMenuValidation.h"

#include <QObject>
#include <QPair>
#include <QSet>
#include <QUrl>

#include <functional>

class AppDelegate;
class MainMenuHost;

class HVMainMenuController : public QObject, public MainMenuControllerInterface
{
    Q_OBJECT
public:
    // Opens an address; false when it could not.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `host` (the main window) may be nullptr: the menu then reads an empty window. The
    // delegate must outlive the controller, the host its time as the host.
    HVMainMenuController(AppDelegate& delegate, MainMenuHost* host, QObject* parent = nullptr);
    ~HVMainMenuController() override;

    ActionRegistry& actions() { return m_actions; }
    const ActionRegistry& actions() const { return m_actions; }
    MainMenuHost* host() const { return m_host; }
    // The main window, while it is open; nullptr: the menus read an empty window.
    void setHost(MainMenuHost* host) { m_host = host; }

    // ---- MainMenuControllerInterface ----------------------------------------------------------
    // Hides or shows the item tagged `itemTag` of the menu tagged `submenuTag` (the Edit
    // menu 1979: Undo 1980, Redo 1981); kept for menu bars built later.
    void setSubmenuItemHidden(int submenuTag, int itemTag, bool hidden) override;
    bool isSubmenuItemHidden(int submenuTag, int itemTag) const;
    // True once a menu bar of this controller exists: its Undo and Redo act on the main
    // window.
    bool handlesUndoAndRedo() const override { return m_menuBars > 0; }
    // A menu bar of this controller was built / destroyed (MainMenu calls these).
    void menuBarAdded() { ++m_menuBars; }
    void menuBarRemoved() { --m_menuBars; }
    AppDelegate& delegate() const { return m_delegate; }

    // Whether the item `name` can act now: it has a handler, and the view it leads to exists
    // (the preferences window; the host's views, MainMenuHost::missingViewOf). An item that
    // leads to a view not built yet says so in the log, once (MissingViews).
    bool isItemAvailable(const QString& name) const;

    // ---- Validation -----------------------------------------------------------------------
    // The state the menus are validated against, read now.
    MainMenuState currentState() const;
    // The menu is about to open: what its items show (menuNeedsUpdate:).
    MainMenuUpdate menuNeedsUpdate(MainMenuId menu) const;

    // ---- Actions --------------------------------------------------------------------------
    void launchPreferencePanel();
    void synchronize();
    void backup();
    void import();
    // Closes the main window on the next turn (its menu bar goes with it).
    void closeMainWindow();
    void aboutHoravant();
    void toggleDataDisplay();
    void copySpecial();
    void timingGetInfo();
    void deleteTiming();
    void addTimingDataDisplay();
    void toggleCompactTimings();
    // The view menu's selection-mode items (tags 0-3), range-mode items (tags 0-2) and data
    // display items (tags 0-3).
    void setAllSelector(int tag);
    void setTimeIntervalDurationSelector(int tag);
    void setDataDisplayView(int tag);
    void horavantHelp();
    void horavantSupport();
    void whatsNew();
    void featureRequests();
    void bugReports();
    void emailUs();
    void visitWebsite();
    // The address each help item opens.
    static QUrl linkOf(const QString& action);
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // ---- The notes-only copy item and the export items -------------------------------------
    void addCopySpecial();
    void removeCopySpecial();
    bool notesOnlyCopyVisible() const { return m_notesOnlyCopyVisible; }
    void enableButton();
    void disableButton();
    bool exportItemEnabled() const { return m_exportItemEnabled; }

signals:
    void notesOnlyCopyVisibilityChanged(bool visible);
    void submenuItemHiddenChanged(int submenuTag, int itemTag, bool hidden);
    void exportItemEnabledChanged(bool enabled);

private:
    void registerActions();
    void post(const QString& name);
    void open(const QString& action);

    AppDelegate& m_delegate;
    MainMenuHost* m_host;
    ActionRegistry m_actions;
    UrlOpener m_openUrl;
    QSet<QPair<int, int>> m_hiddenItems;
    int m_menuBars = 0;
    bool m_notesOnlyCopyVisible = false;
    bool m_exportItemEnabled = false;
};
