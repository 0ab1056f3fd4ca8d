/*
 * Builds the main window's widgets once and afterwards only moves, shows and hides them. Geometry
 * flows one way: a resize, a new menu bar or an outside call reaches relayout, which asks the
 * layout model to solve the content size and copies the result onto the widgets. The window
 * delegate takes part in resizing by changing the layout model between two such passes. A user's
 * close is turned into a request to the delegate, and only closeWithoutAsking lets the window
 * really close while a delegate is set. The menu bar's height is kept apart from the content in
 * both layout and size limits.
 */
#include "mainwindow/chrome/HVWindow.h"

#include "mainwindow/chrome/bars/HVBottomBarView.h"
#include "mainwindow/chrome/bars/HVBottomInfoController.h"
#include "mainwindow/sidebar/HVDataDisplayBottomBarView.h"
#include "mainwindow/sidebar/HVDataDisplayContainerView.h"
#include "mainwindow/sidebar/HVLogoView.h"
#include "mainwindow/chrome/HVMainWindowArtwork.h"
#include "mainwindow/chrome/HVMainWindowContentView.h"
#include "mainwindow/chrome/HVMainWindowDelegate.h"
#include "mainwindow/sidebar/HVSidebarBottomView.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/chrome/bars/HVStatusbarButtonContainerView.h"
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"
#include "mainwindow/chrome/titlebar/HVTitleBarContainerView.h"
#include "mainwindow/chrome/titlebar/HVTitleBarFadeView.h"
#include "mainwindow/chrome/titlebar/HVTitleBarSeparatorView.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"
#include "mainwindow/chrome/HVWindowLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>

namespace {
constexpr int kSyncIndicatorX = 70;
constexpr int kSyncIndicatorY = 9;
constexpr int kSyncIndicatorSize = 20;
// The show-tasks toggles sit over the task tree, right-aligned with a small margin before
// the tree's edge (the title-bar area's separator at 150).
constexpr int kShowTasksX = 150 - 2 * HVStatusbarLooks::kSegmentWidth - 8;
constexpr int kShowTasksY = 7;
constexpr int kShowTasksHeight = 23;
} // namespace

// The content view exists before the body runs because both build methods parent their widgets to
// it. The full-screen action must be created before size limits are applied, since
// setCollectionBehavior uses it without a check.
HVWindow::HVWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_content(new HVMainWindowContentView(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setProperty(HVWindowLook::kMainWindowProperty, true);
    setWindowTitle(QStringLiteral("Horavant"));
    // Closing only hides the window; its owner decides when it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildColumns();
    buildHeader();

    m_fullScreen = new QAction(QStringLiteral("Enter Full Screen"), this);
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    m_fullScreen->setShortcutContext(Qt::WindowShortcut);
    connect(m_fullScreen, &QAction::triggered, this, &HVWindow::toggleFullScreen);
    addAction(m_fullScreen);
    resize(1100, 640);
}

HVWindow::~HVWindow() = default;

// Works from any depth, since it goes through the widget's top-level window. A null widget, or one
// in a dialog or another window, gives nullptr.
MainMenuControllerInterface* HVWindow::mainMenuControllerOf(const QWidget* widget)
{
    auto* window = widget ? qobject_cast<HVWindow*>(widget->window()) : nullptr;
    return window ? window->mainMenuController() : nullptr;
}

void HVWindow::buildHeader()
{
    m_header = new HVTitleBarContainerView(m_content);
    m_titleBarView = new HVTitleBarView(m_header);
    m_separator = new HVTitleBarSeparatorView(m_header);
    m_syncIndicator = new QWidget(m_header);
    m_syncIndicator->setObjectName(QStringLiteral("syncIndicator"));
    m_syncIndicator->setGeometry(kSyncIndicatorX, kSyncIndicatorY, kSyncIndicatorSize, kSyncIndicatorSize);
    // The place stays hidden until setSyncIndicator puts something into it.
    m_syncIndicator->hide();
    m_fade = new HVTitleBarFadeView(m_header);

    // The toggles are children of the title-bar view, which starts 151 points left of the tree's
    // right edge, so a fixed x follows the tree as it changes width. Their right end is at 150 - 8
    // = 142 in that view, 9 points before the tree's edge.
    m_showTasks = new HVStatusbarButtonContainerView(HVStatusbarLooks::kShowTasksIdentifier, m_titleBarView);
    m_showTasks->setGeometry(kShowTasksX, kShowTasksY, 2 * HVStatusbarLooks::kSegmentWidth, kShowTasksHeight);
    m_showArchived = new HVStatusbarButton(m_showTasks);
    m_showArchived->setObjectName(QStringLiteral("showArchivedTasks"));
    m_showArchived->setIconName(HVMainWindowArtwork::kShowArchivedTasks);
    m_showArchived->setTooltipString(QStringLiteral("Show archived tasks"));
    m_showArchived->setGeometry(0, 0, HVStatusbarLooks::kSegmentWidth, kShowTasksHeight);
    m_showCurrent = new HVStatusbarButton(m_showTasks);
    m_showCurrent->setObjectName(QStringLiteral("showCurrentTasks"));
    m_showCurrent->setIconName(HVMainWindowArtwork::kShowCurrentTasks);
    m_showCurrent->setTooltipString(QStringLiteral("Show current tasks"));
    m_showCurrent->setGeometry(HVStatusbarLooks::kSegmentWidth, 0, HVStatusbarLooks::kSegmentWidth, kShowTasksHeight);
}

// Siblings created later stack above earlier ones, so the order here matters where areas overlap:
// the bars come after the columns, and the sidebar's own bar lies over the sidebar's bottom view,
// which relayout extends beneath it.
void HVWindow::buildColumns()
{
    m_bottomBar = new HVBottomBarView(m_content);
    m_treeColumn = new QWidget(m_content);
    m_treeColumn->setObjectName(QStringLiteral("dataSelection"));
    m_datePicker = new QWidget(m_content);
    m_datePicker->setObjectName(QStringLiteral("datePicker"));
    m_sidebar = new QWidget(m_content);
    m_sidebar->setObjectName(QStringLiteral("sideBar"));
    m_sidebarBottom = new HVSidebarBottomView(m_content);
    m_display = new HVDataDisplayContainerView(m_content);
    m_display->setObjectName(QStringLiteral("dataDisplay"));
    m_logo = new HVLogoView(m_display);

    m_treeBar = new QWidget(m_content);
    m_treeBar->setObjectName(QStringLiteral("dataSelectionBottomBar"));
    m_datePickerBar = new QWidget(m_content);
    m_datePickerBar->setObjectName(QStringLiteral("datePickerBottomBar"));
    m_sidebarBar = new QWidget(m_content);
    m_sidebarBar->setObjectName(QStringLiteral("sidebarBottomBar"));
    m_displayBar = new HVDataDisplayBottomBarView(m_content);
    m_infoText = new QLabel(m_datePickerBar);
    m_infoText->setObjectName(QStringLiteral("bottomInfoText"));
    m_infoText->setAlignment(Qt::AlignCenter);
    m_infoController = new HVBottomInfoController(m_infoText);
}

QWidget* HVWindow::dataDisplayBottomBarContainerView() const
{
    return m_displayBar;
}

void HVWindow::setSyncIndicator(QWidget* indicator)
{
    if (!indicator)
        return;
    // The place shows; the indicator keeps its own visibility (hidden while nothing syncs).
    const bool shown = !indicator->isHidden();
    // The hidden state is read before this call because setParent hides the widget. isHidden is
    // used rather than isVisible, which would also be false merely because a parent is not shown
    // yet.
    indicator->setParent(m_syncIndicator);
    indicator->setGeometry(0, 0, kSyncIndicatorSize, kSyncIndicatorSize);
    indicator->setVisible(shown);
    m_syncIndicator->show();
}

int HVWindow::dataSelectionWidth() const
{
    return m_treeColumn->width();
}

void HVWindow::setMenuBar(QWidget* bar)
{
    if (m_menuBar == bar)
        return;
    // The former bar is hidden but stays a child of this window, so it is still deleted with it
    // unless it is given another parent.
    if (m_menuBar)
        m_menuBar->hide();
    m_menuBar = bar;
    if (bar) {
        bar->setParent(this);
        bar->show();
    }
    // The limits in force include the old bar's height, so they are worked out again from the
    // stored content limits.
    if (m_sizeLimits)
        applySizeLimits(*m_sizeLimits);
    relayout();
}

QSize HVWindow::contentSize() const
{
    // A window 640 high with a bar of 24 leaves 616 for the content. The clamp below keeps the
    // height from going negative when the window is shorter than the bar.
    const int top = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    return QSize(width(), std::max(0, height() - top));
}

void HVWindow::relayout()
{
    const QSize content = contentSize();
    if (m_menuBar) {
        m_menuBar->setGeometry(0, 0, width(), height() - content.height());
        m_menuBar->raise();
    }
    // The first pass yields the tree's width, from which the title offset follows; a second pass
    // is needed only if that offset has changed. The exact comparison of doubles works because an
    // unchanged tree width gives the same result from the same subtraction.
    MainWindowLayout::Geometry g = m_layout.solve(content);
    // The tree's column keeps the title-bar area 151 points left of its right edge.
    const double offset = g.tree.width() - MainWindowLayout::kTitleOffsetFromTreeEdge;
    if (m_layout.titleBarLeading != offset) {
        m_layout.titleBarLeading = offset;
        g = m_layout.solve(content);
    }
    m_content->setGeometry(0, height() - content.height(), content.width(), content.height());
    m_header->setGeometry(g.header);
    m_titleBarView->setGeometry(g.titleBar);
    // The line takes the header's last row: y = 36 in a header 37 high.
    m_separator->setGeometry(0, g.header.height() - 1, g.header.width(), 1);
    m_fade->setGeometry(g.header.width() - HVTitleBarFadeView::kWidth, 9, HVTitleBarFadeView::kWidth,
                        g.header.height() - 18);
    m_bottomBar->setGeometry(g.bottomBar);
    m_treeColumn->setGeometry(g.tree);
    m_datePicker->setGeometry(g.datePicker);
    m_sidebar->setGeometry(g.sidebar);
    m_sidebar->setVisible(g.sidebar.width() > 0);
    // Starts below the sidebar's buttons and runs past the column's lower edge by the height of a
    // column bar, so that it also fills the area behind the sidebar's bar.
    m_sidebarBottom->setGeometry(g.sidebar.x(), g.sidebar.y() + MainWindowLayout::kSidebarButtonsHeight,
                                 g.sidebar.width(),
                                 g.sidebar.height() - MainWindowLayout::kSidebarButtonsHeight
                                     + MainWindowLayout::kColumnBarHeight);
    m_sidebarBottom->setVisible(g.sidebar.width() > 0);
    m_display->setGeometry(g.display);
    m_display->setVisible(g.display.width() > 0);
    m_treeBar->setGeometry(g.treeBar);
    m_datePickerBar->setGeometry(g.datePickerBar);
    // The label is a child of the date picker's bar, so it takes the bar's rect, in the bar's own
    // coordinates, and not the solved geometry.
    m_infoText->setGeometry(m_datePickerBar->rect());
    m_sidebarBar->setGeometry(g.sidebarBar);
    m_displayBar->setGeometry(g.displayBar);
    m_displayBar->setVisible(g.display.width() > 0);
    // The message stands in the middle of the display, above its bar.
    const QSize logo = HVLogoView::kSize;
    m_logo->setGeometry(qRound(g.display.width() / 2.0) - logo.width() / 2,
                        qRound(g.display.height() / 2.0) - logo.height() / 2, logo.width(), logo.height());
    m_header->raise();
    m_treeBar->raise();
    // A required width of 0 means that there is none. On a shown window the resize event arrives
    // inside this call and runs relayout again, so this stays the last step: anything placed after
    // it would use outdated geometry. The nesting ends once the width matches or the size limits
    // allow no further change.
    if (g.requiredWindowWidth > 0 && g.requiredWindowWidth != width())
        resize(g.requiredWindowWidth, height());
}

void HVWindow::applySizeLimits(const MainWindowSizeLimits& limits)
{
    m_sizeLimits = limits;
    // The limits are the content's; the menu bar comes on top.
    const int bar = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    const QSize minimum = MainWindowSizeLimits::widgetSize(limits.minimum);
    const QSize maximum = MainWindowSizeLimits::widgetSize(limits.maximum);
    // The sum is capped because an unlimited size is already QWIDGETSIZE_MAX, and adding the bar's
    // height would exceed what Qt accepts.
    setMinimumSize(minimum.width(), std::min(minimum.height() + bar, QWIDGETSIZE_MAX));
    setMaximumSize(maximum.width(), std::min(maximum.height() + bar, QWIDGETSIZE_MAX));
    // Reapplying the limits, as setMenuBar does, therefore also puts back the collection behaviour
    // stored with them.
    setCollectionBehavior(limits.collectionBehavior);
}

void HVWindow::setCollectionBehavior(int behavior)
{
    m_collectionBehavior = behavior;
    // The action stays enabled in full screen whatever the behaviour says, so that the user can
    // always get out again.
    m_fullScreen->setEnabled(MainWindowSizeLimits::allowsFullScreen(behavior) || isFullScreen());
}

void HVWindow::toggleFullScreen()
{
    if (isFullScreen()) {
        emit windowWillExitFullScreen();
        showNormal();
    } else {
        if (!MainWindowSizeLimits::allowsFullScreen(m_collectionBehavior))
            return;
        // Both signals are emitted before the state changes, so listeners still see the window in
        // its old state and size.
        emit windowWillEnterFullScreen();
        showFullScreen();
    }
    m_fullScreen->setText(isFullScreen() ? QStringLiteral("Exit Full Screen") : QStringLiteral("Enter Full Screen"));
    // The enabled state depends on isFullScreen, so it is worked out again: after leaving full
    // screen the action goes off if the behaviour no longer allows it.
    setCollectionBehavior(m_collectionBehavior);
}

void HVWindow::closeWithoutAsking()
{
    // close() delivers its event before returning, so the flag covers exactly this one close.
    m_closingWithoutAsking = true;
    close();
    m_closingWithoutAsking = false;
}

void HVWindow::closeEvent(QCloseEvent* event)
{
    if (m_closingWithoutAsking || !m_delegate) {
        // Runs before the event is accepted, while a shown window is still visible; the delegate's
        // storeFrame skips a window that is not.
        if (m_delegate)
            m_delegate->windowWillClose();
        event->accept();
        return;
    }
    // The application delegate closes (and drops) the window on the next turn, when it
    // allows it.
    m_delegate->windowShouldClose();
    event->ignore();
}

// The order matters: the first relayout gives the columns their new widths, the delegate then
// measures the tree and may alter the layout model, and the second relayout applies that. The
// frame is stored and the signal emitted only after the final placement.
void HVWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    if (m_delegate) {
        m_delegate->windowDidResize();
        relayout();
        m_delegate->windowDidMoveOrResize();
    }
    emit windowDidResize();
}

void HVWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A plain pointer, also used by the close and resize handlers, so it has to be reset through
    // setWindowDelegate if the delegate goes first.
    if (m_delegate)
        m_delegate->windowDidMoveOrResize();
}

