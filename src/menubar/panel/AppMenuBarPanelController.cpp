/*
 * Builds the main, idle-time, additional-timers and welcome panels and registers each with the
 * base controller. This class owns the windows and lends the base plain pointers, so the
 * destructor withdraws the pointers before it deletes what they point to. The panels reach the
 * status item and the app through functions evaluated at each call, which allows for either having
 * nothing to offer at that moment.
 */
#include "menubar/panel/AppMenuBarPanelController.h"

#include "menubar/extras/HVIdleTimePanelView.h"
#include "menubar/extras/HVStatusItemPanel.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/panel/HVMenuBarWelcomePanelView.h"
#include "menubar/panel/window/PanelEdgeHover.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"

#include "app/delegate/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>

namespace {
// The content's size when no saved frame can be read.
constexpr QSize kContentSize(400, 480);
} // namespace

AppMenuBarPanelController::AppMenuBarPanelController(AppDelegate& delegate,
                                                     std::function<StatusItemModel*()> statusItem)
    : HVMenuBarPanelController(delegate)
{
    // Comes first because the functions below and the connections at the end all ask statusItem().
    setStatusItem(std::move(statusItem));
    // Shared by the main, idle and welcome panels. It gives no value while there is no status
    // item, and it captures this, so the panels must not outlive the controller.
    auto itemGeometry = [this]() -> std::optional<QRect> {
        StatusItemModel* model = this->statusItem();
        return model ? model->itemGeometry() : std::nullopt;
    };
    setItemPlaceIsComing([this] {
        StatusItemModel* model = this->statusItem();
        return model && model->itemPlaceIsComing();
    });
    m_content = new HVMenuBarPanelContentView(delegate);
    m_content->tableDelegate().setStatusItem([this] { return this->statusItem(); });
    QSize size = kContentSize;
    const QString kept = UserDefaults::standard().stringForKey(MenuBarPanelNames::kFrameKey);
    // Only the size of the saved frame is used here. The saved frame is the whole window with the
    // arrow's room, which the content does not have: were that room 10, a frame 490 high would
    // give content 480 high.
    if (const auto frame = HVMenuBarPanel::frameFromString(kept))
        size = QSize(frame->width(), frame->height() - int(MenuBarPanelGeometry::kArrowRoom));
    m_window = std::make_unique<HVMenuBarPanel>(MenuBarPanelGeometry::kMainPanel, m_content, size, itemGeometry);
    m_window->setDelegate(this);
    m_content->setPanelController(this);
    setSyncIndicator(m_content->syncIndicator());
    setMainPanel(m_window.get(), m_content);
    // The window is the connection's context, so Qt drops the connection with it and the captured
    // pointer is not used afterwards.
    connect(this, &HVMenuBarPanelController::saveFrameRequested, m_window.get(), [w = m_window.get()] {
        UserDefaults::standard().setString(HVMenuBarPanel::frameString(w->geometry()), MenuBarPanelNames::kFrameKey);
    });

    m_idleView = std::make_unique<HVIdleTimePanelView>(itemGeometry);
    m_idleView->setController(nullptr);
    setIdleTimePanelView(m_idleView.get());
    // The view keeps this as a plain pointer and gets it only after it has itself been registered.
    m_idleView->setController(&idleTimePanelController());
    m_idleView->panel().setDelegate(this);

    HVStatusItemPanel::Services timers;
    timers.statusItem = [this] { return this->statusItem(); };
    timers.context = [&delegate] { return delegate.managedObjectContext(); };
    timers.stopTiming = [&delegate](HVCDTiming* timing) {
        // Looked up at each click; without a timer controller the click stops nothing. The true
        // asks for the stop to be saved.
        if (TimerControllerInterface* controller = delegate.timerController())
            controller->stopTiming(timing, true);
    };
    timers.hidePanel = [this] { hideAdditionalTimersPanel(); };
    m_timersPanel = std::make_unique<HVStatusItemPanel>(std::move(timers));
    setAdditionalTimersView(m_timersPanel.get());

    // Resting on the panel's edges brings it to the front.
    m_content->setMouseTracking(true);
    new PanelEdgeHover(m_window.get());
    auto* welcomeView = new HVMenuBarWelcomePanelView([](const QUrl& url) { QDesktopServices::openUrl(url); },
                                                      [this] { hideWelcomePanel(); });
    m_welcome = std::make_unique<HVMenuBarPanel>(QStringLiteral("welcome"), welcomeView, welcomeView->size(),
                                                 itemGeometry);
    setWelcomePanel(m_welcome.get());

    // The panels hanging under the status item follow it when it moves.
    if (StatusItemModel* model = this->statusItem()) {
        // The panels are the receivers, so these connections end when either the panel or the item
        // is deleted.
        connect(model, &StatusItemModel::itemMoved, m_window.get(), &HVMenuBarPanel::statusItemViewDidMove);
        connect(model, &StatusItemModel::itemMoved, &m_idleView->panel(), &HVMenuBarPanel::statusItemViewDidMove);
    }
}

// The base class's destructor runs after this one, so it must not be left with pointers to deleted
// views.
AppMenuBarPanelController::~AppMenuBarPanelController()
{
    setAdditionalTimersView(nullptr);
    m_timersPanel.reset();
    setWelcomePanel(nullptr);
    m_welcome.reset();
    setIdleTimePanelView(nullptr);
    setMainPanel(nullptr, nullptr);
    if (m_idleView)
        m_idleView->panel().setDelegate(nullptr);
    m_idleView.reset();
    // Cleared first, so that closing the window cannot call back into a controller that is being
    // destroyed.
    m_window->setDelegate(nullptr);
    m_window.reset(); // deletes the content with it
}
