#include "menubar/panel/MenuBarPanelFactory.h"

#include "menubar/extras/HVIdleTimePanelView.h"
#include "menubar/panel/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/panel/HVMenuBarPanelController.h"
#include "menubar/extras/HVStatusItemPanel.h"
#include "menubar/panel/PanelFrameViews.h"
#include "menubar/panel/MenuBarPanelGeometry.h"
#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/StatusItemModel.h"

#include "app/AppDelegate.h"
#include "app/TimerControllerAdapter.h"
#include "timer/HVTimerControllerOSX.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>

namespace {

constexpr QSize kContentSize(400, 480);

// The controller with the widgets it drives; they go before it.
class AppMenuBarPanelController : public HVMenuBarPanelController
{
public:
    explicit AppMenuBarPanelController(AppDelegate& delegate) : HVMenuBarPanelController(delegate)
    {
        auto itemGeometry = [&delegate]() -> std::optional<QRect> {
            StatusItemModel* model = statusItemModelOf(delegate);
            return model ? model->itemGeometry() : std::nullopt;
        };
        setItemPlaceIsComing([&delegate] {
            StatusItemModel* model = statusItemModelOf(delegate);
            return model && model->itemPlaceIsComing();
        });
        content = new HVMenuBarPanelContentView(delegate);
        QSize size = kContentSize;
        const QString kept = UserDefaults::standard().stringForKey(MenuBarPanelNames::kFrameKey);
        if (const auto frame = HVMenuBarPanel::frameFromString(kept))
            size = QSize(frame->width(), frame->height() - int(MenuBarPanelGeometry::kArrowRoom));
        window = std::make_unique<HVMenuBarPanel>(MenuBarPanelGeometry::kMainPanel, content, size, itemGeometry);
        window->setDelegate(this);
        content->setPanelController(this);
        setMainPanel(window.get(), content);
        connect(this, &HVMenuBarPanelController::saveFrameRequested, window.get(), [w = window.get()] {
            UserDefaults::standard().setString(HVMenuBarPanel::frameString(w->geometry()), MenuBarPanelNames::kFrameKey);
        });

        idleView = std::make_unique<HVIdleTimePanelView>(itemGeometry);
        idleView->setController(nullptr);
        setIdleTimePanelView(idleView.get());
        idleView->setController(&idleTimePanelController());
        idleView->panel().setDelegate(this);

        HVStatusItemPanel::Services timers;
        timers.statusItem = [&delegate] { return statusItemModelOf(delegate); };
        timers.context = [&delegate] { return delegate.managedObjectContext(); };
        timers.stopTiming = [&delegate](HVCDTiming* timing) {
            if (auto* adapter = dynamic_cast<TimerControllerAdapter*>(delegate.timerController()))
                if (HVTimerControllerOSX* controller = adapter->controller())
                    controller->stopTiming(timing, true);
        };
        timers.hidePanel = [this] { hideAdditionalTimersPanel(); };
        timersPanel = std::make_unique<HVStatusItemPanel>(std::move(timers));
        setAdditionalTimersView(timersPanel.get());

        // Resting on the panel's edges brings it to the front.
        content->setMouseTracking(true);
        new PanelEdgeHover(window.get());
        auto* welcomeView = new HVMenuBarWelcomePanelView([](const QUrl& url) { QDesktopServices::openUrl(url); },
                                                          [this] { hideWelcomePanel(); });
        welcome = std::make_unique<HVMenuBarPanel>(QStringLiteral("welcome"), welcomeView, welcomeView->size(),
                                                   itemGeometry);
        setWelcomePanel(welcome.get());

        // The panels hanging under the status item follow it when it moves.
        if (StatusItemModel* model = statusItemModelOf(delegate)) {
            connect(model, &StatusItemModel::itemMoved, window.get(), &HVMenuBarPanel::statusItemViewDidMove);
            connect(model, &StatusItemModel::itemMoved, &idleView->panel(), &HVMenuBarPanel::statusItemViewDidMove);
        }
    }

    ~AppMenuBarPanelController() override
    {
        setAdditionalTimersView(nullptr);
        timersPanel.reset();
        setWelcomePanel(nullptr);
        welcome.reset();
        setIdleTimePanelView(nullptr);
        setMainPanel(nullptr, nullptr);
        if (idleView)
            idleView->panel().setDelegate(nullptr);
        idleView.reset();
        window->setDelegate(nullptr);
        window.reset(); // deletes the content with it
    }

    std::unique_ptr<HVMenuBarPanel> window;
    HVMenuBarPanelContentView* content = nullptr;
    std::unique_ptr<HVIdleTimePanelView> idleView;
    std::unique_ptr<HVStatusItemPanel> timersPanel;
    std::unique_ptr<HVMenuBarPanel> welcome;
};

} // namespace

std::unique_ptr<PanelControllerInterface> makeMenuBarPanelController(AppDelegate& delegate)
{
    return std::make_unique<AppMenuBarPanelController>(delegate);
}

HVMenuBarPanel* menuBarPanelWindowOf(PanelControllerInterface* controller)
{
    auto* ours = dynamic_cast<AppMenuBarPanelController*>(controller);
    return ours ? ours->window.get() : nullptr;
}

HVMenuBarPanelContentView* menuBarPanelContentOf(PanelControllerInterface* controller)
{
    auto* ours = dynamic_cast<AppMenuBarPanelController*>(controller);
    return ours ? ours->content : nullptr;
}
