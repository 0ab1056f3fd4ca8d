// The main window: the window manager's decorations stay, and a 37-point header strip at
// the top stands for the custom title bar (the title-bar area with the column separators
// and the data displays' controls, the line under it, the sync indicator's place, the
// fading strip at its right end, and the show-tasks toggles over the task tree). Below it
// the four columns (task tree, date picker, sidebar, data display) with their bars, and
// the window-wide bottom bar, placed by the layout model (MainWindowLayout).
//
// It is marked as the main window (the property "hvMainWindow", and its class name), so
// that views which change their look with the main window tell it from other windows.
// The main menu's bar sits across the window's top, above all of this (setMenuBar). Size
// limits come from MainWindowSizeLimits; full screen is F11, enabled only while the
// collection behaviour is 128, announced by windowWillEnterFullScreen and
// windowWillExitFullScreen. A close request goes to the window delegate, which decides on
// the next turn (the application delegate closes and drops the window itself).
//
// Main thread only.
#pragma once

#include "mainwindow/chrome/MainWindowLayout.h"
#include "mainwindow/chrome/MainWindowSizeLimits.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class HVBottomBarView;
class HVBottomInfoController;
class HVDataDisplayBottomBarView;
class HVLogoView;
class HVMainWindowContentView;
class HVMainWindowDelegate;
class HVSidebarBottomView;
class HVStatusbarButton;
class HVStatusbarButtonContainerView;
class HVTitleBarFadeView;
class HVTitleBarSeparatorView;
class HVTitleBarView;
class MainMenuControllerInterface;
class QAction;
class QLabel;

class HVWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HVWindow(QWidget* parent = nullptr);
    ~HVWindow() override;

    // The main menu of the main window holding `widget`, or nullptr.
    static MainMenuControllerInterface* mainMenuControllerOf(const QWidget* widget);

    // ---- Outlets other parts fill or read ------------------------------------------------
    HVTitleBarView* titleBarView() const { return m_titleBarView; }
    QWidget* titleBarContainer() const { return m_header; }
    QWidget* dataDisplayBottomBarContainerView() const;
    // The sync indicator's place (20 × 20, 9 points below the header's top, 70 from its
    // left); the indicator view is placed into it with setSyncIndicator, keeping its own
    // visibility.
    QWidget* syncIndicator() const { return m_syncIndicator; }
    void setSyncIndicator(QWidget* indicator);
    MainMenuControllerInterface* mainMenuController() const
    {
        return m_mainMenuSource ? m_mainMenuSource() : m_mainMenuController;
    }
    void setMainMenuController(MainMenuControllerInterface* controller) { m_mainMenuController = controller; }
    // Asked whenever the main menu is wanted (the application's main menu can go before
    // the window does, as at the program's end); it takes precedence over the setter's.
    void setMainMenuSource(std::function<MainMenuControllerInterface*()> source) { m_mainMenuSource = std::move(source); }
    HVMainWindowContentView* contentView() const { return m_content; }
    HVBottomBarView* bottomBarView() const { return m_bottomBar; }
    HVTitleBarSeparatorView* titleBarSeparator() const { return m_separator; }
    HVTitleBarFadeView* titleBarFade() const { return m_fade; }
    HVStatusbarButtonContainerView* showTasksContainer() const { return m_showTasks; }
    HVStatusbarButton* showArchivedTasksButton() const { return m_showArchived; }
    HVStatusbarButton* showCurrentTasksButton() const { return m_showCurrent; }
    HVLogoView* logoView() const { return m_logo; }
    QLabel* bottomInfoText() const { return m_infoText; }

    // The columns and their bars (containers the parts of the window are placed into).
    QWidget* dataSelectionColumn() const { return m_treeColumn; }
    QWidget* datePickerColumn() const { return m_datePicker; }
    QWidget* sidebarColumn() const { return m_sidebar; }
    QWidget* dataDisplayColumn() const { return m_display; }
    QWidget* dataSelectionBottomBar() const { return m_treeBar; }
    QWidget* datePickerBottomBar() const { return m_datePickerBar; }
    QWidget* sidebarBottomBar() const { return m_sidebarBar; }

    // ---- The menu bar ---------------------------------------------------------------------
    // Puts `bar` (the main menu's bar; the window takes it) across the window's top, above
    // the content; the size limits grow by its height. nullptr takes the bar away (without
    // deleting it).
    void setMenuBar(QWidget* bar);
    QWidget* menuBar() const { return m_menuBar; }

    // ---- Layout ---------------------------------------------------------------------------
    MainWindowLayout& layoutModel() { return m_layout; }
    // The size the layout model lays out: the window's, less the menu bar.
    QSize contentSize() const;
    // Places everything by the layout model (after a change of its constants).
    void relayout();
    int dataSelectionWidth() const;

    // ---- Size limits and full screen -------------------------------------------------------
    void applySizeLimits(const MainWindowSizeLimits& limits);
    int collectionBehavior() const { return m_collectionBehavior; }
    void setCollectionBehavior(int behavior);
    QAction* fullScreenAction() const { return m_fullScreen; }
    void toggleFullScreen();

    void setWindowDelegate(HVMainWindowDelegate* delegate) { m_delegate = delegate; }
    HVMainWindowDelegate* windowDelegate() const { return m_delegate; }
    // Closes the window without asking the delegate (the application delegate's close).
    void closeWithoutAsking();

signals:
    void windowWillEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidResize();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildHeader();
    void buildColumns();

    MainWindowLayout m_layout;
    HVMainWindowContentView* m_content;
    QWidget* m_header = nullptr;
    HVTitleBarView* m_titleBarView = nullptr;
    HVTitleBarSeparatorView* m_separator = nullptr;
    HVTitleBarFadeView* m_fade = nullptr;
    QWidget* m_syncIndicator = nullptr;
    HVStatusbarButtonContainerView* m_showTasks = nullptr;
    HVStatusbarButton* m_showArchived = nullptr;
    HVStatusbarButton* m_showCurrent = nullptr;
    QWidget* m_treeColumn = nullptr;
    QWidget* m_datePicker = nullptr;
    QWidget* m_sidebar = nullptr;
    HVSidebarBottomView* m_sidebarBottom = nullptr;
    QWidget* m_display = nullptr;
    HVLogoView* m_logo = nullptr;
    HVBottomBarView* m_bottomBar = nullptr;
    QWidget* m_treeBar = nullptr;
    QWidget* m_datePickerBar = nullptr;
    QWidget* m_sidebarBar = nullptr;
    HVDataDisplayBottomBarView* m_displayBar = nullptr;
    QLabel* m_infoText = nullptr;
    HVBottomInfoController* m_infoController = nullptr;
    QPointer<QWidget> m_menuBar;
    std::optional<MainWindowSizeLimits> m_sizeLimits; // the last applied
    MainMenuControllerInterface* m_mainMenuController = nullptr;
    std::function<MainMenuControllerInterface*()> m_mainMenuSource;
    HVMainWindowDelegate* m_delegate = nullptr;
    QAction* m_fullScreen = nullptr;
    int m_collectionBehavior = MainWindowSizeLimits::kCollectionBehaviorFullScreenPrimary;
    bool m_closingWithoutAsking = false;
};
