// Fixtures of the menu-bar panel's tests: the status item's fixture (an application
// delegate on a fresh store, the real timer controller, the manual clock and scheduler)
// with the real panel controller driving fake windows that record what they are told.
#pragma once

#include "StatusItemTestSupport.h"

#include "menubar/extras/AdditionalTimersPanelController.h"
#include "menubar/extras/HVIdleTimePanelController.h"
#include "menubar/panel/HVMenuBarPanelController.h"
#include "menubar/panel/MenuBarPanelContent.h"
#include "menubar/panel/window/MenuBarPanelWindow.h"

#include <QStringList>

// The fakes keep window and content state in plain public fields: a test sets what the controller
// will read, then checks the fields and the logs. Calls go from the controller into the fakes
// through the abstract interfaces; the way back is the window's delegate pointer, which
// PanelFixture points at the controller for both the main and the idle window. The fakes add no
// delay of their own unless a test holds the fades.
class FakePanelWindow : public MenuBarPanelWindow
{
public:
    explicit FakePanelWindow(QString id = QStringLiteral("mmain")) : id(std::move(id)) {}

    QString identifier() const override { return id; }
    bool isVisible() const override { return visible; }
    bool attachedToMenuBar() const override { return attached; }
    // The field starts true, so a first call with true logs nothing and calls nobody; a first call
    // with false lowers the level to Normal, logs "detach" and tells the delegate.
    void setAttachedToMenuBar(bool a) override
    {
        if (a == attached)
            return;
        attached = a;
        windowLevel = a ? WindowLevel::PopUpMenu : WindowLevel::Normal;
        log << (a ? QStringLiteral("attach") : QStringLiteral("detach"));
        // Called last, so that a delegate asking for attachedToMenuBar() or level() from inside
        // the callback gets the new values. The delegate is null until a fixture sets it.
        if (delegate) {
            if (a)
                delegate->windowDidAttachToMenuBar(*this);
            else
                delegate->windowDidDetachFromMenuBar(*this);
        }
    }
    void setDetachable(bool d) override { detachable = d; }
    int level() const override { return windowLevel; }
    void setLevel(int l) override { windowLevel = l; }
    double alpha() const override { return windowAlpha; }
    void setAlpha(double a) override { windowAlpha = a; }
    // Fades finish at once unless `holdFades` (then the last one waits in `pendingFade`).
    void fadeTo(double a, double seconds, std::function<void()> done) override
    {
        // fadeTo(0, 0.25) is logged as "fade 0 0.25".
        log << QStringLiteral("fade %1 %2").arg(a).arg(seconds);
        // The alpha jumps to its target even while fades are held; only the completion waits.
        windowAlpha = a;
        if (holdFades) {
            // Nothing here runs the held completion: the test calls pendingFade itself, after
            // checking for an empty function.
            pendingFade = std::move(done);
            return;
        }
        if (done)
            done();
    }
    void makeKeyAndOrderFront() override
    {
        log << QStringLiteral("front");
        visible = true;
        key = true;
    }
    // Alpha, level and attachment stay as they were, so a window faded to 0 and ordered out is
    // still at 0 when it comes to the front again, unless the controller resets it.
    void orderOut() override
    {
        log << QStringLiteral("out");
        visible = false;
        key = false;
    }
    bool isKeyWindow() const override { return key; }
    double width() const override { return windowWidth; }
    void reposition() override { log << QStringLiteral("reposition"); }

    QString id;
    // Not owned; it must outlive every attach or detach made through this window.
    MenuBarPanelWindowDelegate* delegate = nullptr;
    bool visible = false;
    bool attached = true;
    bool detachable = true;
    bool key = false;
    int windowLevel = WindowLevel::PopUpMenu;
    double windowAlpha = 1;
    double windowWidth = 400;
    bool holdFades = false;
    std::function<void()> pendingFade;
    QStringList log;
};

class FakePanelContent : public MenuBarPanelContent
{
public:
    void setClosePinButtonsShown(bool shown) override { closePinShown = shown; }
    void setPinButtonPinned(bool p) override { pinned = p; }
    bool searchFieldHasText() const override { return !searchText.isEmpty(); }
    void selectSearchFieldText() override { log << QStringLiteral("select search"); }
    void makeTableFirstResponder() override { log << QStringLiteral("table focus"); }
    void updateTableLayout() override { ++layouts; }
    // Answers whether a popover was there to close, so a second call in a row returns false.
    bool closeTaskInfoPopoverIfShown() override
    {
        const bool was = infoShown;
        infoShown = false;
        return was;
    }
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override { runningChanges.append(tasks); }
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override { return {}; }
    void reloadTaskRows(const QList<int>& rows) override { reloadedRows.append(rows); }
    void reloadAllTaskRows() override { ++fullReloads; }

    bool closePinShown = false;
    bool pinned = false;
    QString searchText;
    bool infoShown = false;
    int layouts = 0;
    int fullReloads = 0;
    QList<QSet<HVCDTask*>> runningChanges;
    QList<QList<int>> reloadedRows;
    QStringList log;
};

class FakeIdleTimePanelView : public IdleTimePanelView
{
public:
    FakeIdleTimePanelView() : panel(QStringLiteral("idle")) {}
    MenuBarPanelWindow& window() override { return panel; }
    void setMessage(const QString& m) override { message = m; }
    void setStopTitles(const QString& s, const QString& ss) override
    {
        stop = s;
        stopStart = ss;
    }
    void setChoice(int c) override { choice = c; }
    void setResolveEnabled(bool e) override { resolveEnabled = e; }
    // The chosen index refers to the list being replaced, so it goes back to -1; a choice counts
    // only when shown after the items are set.
    void setPutAwayItems(const QList<IdlePutAwayItem>& i) override
    {
        items = i;
        chosen = -1;
    }
    void showPutAwayItemChosen(int index) override { chosen = index; }
    void makeResolveButtonDefault() override { ++defaults; }

    FakePanelWindow panel;
    QString message;
    QString stop;
    QString stopStart;
    int choice = -1;
    // Starts true, so a test that finds false knows the controller disabled the button.
    bool resolveEnabled = true;
    QList<IdlePutAwayItem> items;
    int chosen = -1;
    int defaults = 0;
};

// The status item's world with the real panel controller on fake windows, installed in the
// delegate as the launch installs it.
class PanelFixture : public StatusItemFixture
{
public:
    PanelFixture()
    {
        ViewFactories factories;
        factories.mainWindowController = [this](AppDelegate&) {
            ++mainWindowsMade;
            return std::make_unique<FakeMainWindow>(&windowLog);
        };
        factories.preferencesController = [this](AppDelegate&, std::function<void()> didClose) {
            preferences.didClose = std::move(didClose);
            return std::make_unique<ShellFakesDetail::PreferencesProxy>(preferences);
        };
        factories.aboutWindow = [this] { return std::make_unique<FakeAboutWindow>(&windowLog); };
        delegate->setViewFactories(factories);
        makeStatusItem();
        controller = std::make_unique<HVMenuBarPanelController>(*delegate);
        // Both delegates are set before the windows are handed over, so an attach or detach during
        // the installation would already reach the controller.
        window.delegate = controller.get();
        idleView.panel.delegate = controller.get();
        controller->setMainPanel(&window, &content);
        controller->setIdleTimePanelView(&idleView);
        controller->setAddNoteController(&addNote);
        controller->setUrlOpener([this](const QUrl& url) { openedUrls << url; });
        delegate->setPanelController(controller.get());
    }
    ~PanelFixture() override
    {
        // Cleared before the controller is destroyed, so the application delegate, which outlives
        // this body, is not left with a dangling pointer. The fake windows are members and still
        // exist while the controller goes.
        delegate->setPanelController(nullptr);
        controller.reset();
    }

    HVIdleTimePanelController& idle() { return controller->idleTimePanelController(); }

    FakePanelWindow window;
    FakePanelContent content;
    FakeIdleTimePanelView idleView;
    std::unique_ptr<HVMenuBarPanelController> controller;
    QList<QUrl> openedUrls;
};
