// Fixtures of the status item's tests: the application delegate on a fresh store (the real
// save and refresh pass, so every save hands the running timings to the status item), the
// real timer controller, a panel that records what the status item asks of it, a fake
// presenter whose room on screen the test sets, and the status item controller built as
// the application builds it (AppStatusItemHost), on the manual clock and scheduler and
// fixed text widths.
#pragma once

#include "support/RealXWaits.h"
#include "app/AppTestSupport.h"

#include "menubar/statusitem/AppStatusItemHost.h"
#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemHost.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/drawing/StatusItemSecondsCounter.h"
#include "menubar/statusitem/menu/StatusItemMenus.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/TextMeasurer.h"
#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "timer/HVTimerControllerOSX.h"
#include "timer/IdleSource.h"
#include "timer/AnyInputIdleSource.h"
#include "timer/TimerAddNoteRequests.h"
#include "timer/TimerIdlePanel.h"
#include "timer/TimerNames.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class FakeSecondsCounter : public StatusItemSecondsCounter
{
public:
    double maxSeconds() const override { return limit; }
    void setMaxSeconds(double seconds) override { limit = seconds; }
    bool isHidden() const override { return hidden; }
    void currentlyDisplayedSecondsChanged() override { ++resets; }
    void monospaceTextChanged() override { ++fontChanges; }
    void redraw() override { ++redraws; }
    double limit = 60;
    bool hidden = false;
    int resets = 0;
    int fontChanges = 0;
    int redraws = 0;
};

// A presenter with `room` points of width: the item is listed while it fits.
class FakePresenter : public StatusItemPresenter
{
public:
    void setLength(double width) override { lengths.push_back(width); }
    void redraw() override { ++redraws; }
    bool isListed() const override { return lengths.empty() || lengths.back() <= room; }
    void show() override { ++shows; }
    void close() override { ++closes; }
    void popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items) override { menus.push_back(items); }
    StatusItemSecondsCounter* addSecondsCounter() override
    {
        if (!offerCounter)
            return nullptr;
        counter = std::make_unique<FakeSecondsCounter>();
        return counter.get();
    }
    void removeSecondsCounter() override { counter.reset(); }
    void setPointerRotating(bool rotating) override { pointerRotating = rotating; }

    double length() const { return lengths.empty() ? 0 : lengths.back(); }

    double room = std::numeric_limits<double>::infinity();
    std::vector<double> lengths;
    int redraws = 0;
    int shows = 0;
    int closes = 0;
    std::vector<QList<StatusItemMenuItem>> menus;
    bool offerCounter = false;
    std::unique_ptr<FakeSecondsCounter> counter;
    bool pointerRotating = false;
};

class FakeAdditionalTimersPanel : public AdditionalTimersPanel
{
public:
    bool isVisible() const override { return visible; }
    void showWithSortedTimings(const QList<HVCDTiming*>& timings, bool hideMainPanel) override
    {
        visible = true;
        shows.push_back({timings, hideMainPanel});
    }
    void hide() override
    {
        visible = false;
        ++hides;
    }
    void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) override { rebuilds.push_back(timings); }
    void reposition() override { ++repositions; }
    bool isUnderMouse() const override { return underMouse; }

    bool visible = false;
    bool underMouse = false;
    std::vector<std::pair<QList<HVCDTiming*>, bool>> shows;
    int hides = 0;
    std::vector<QList<HVCDTiming*>> rebuilds;
    int repositions = 0;
};

class RecordingIdleTimePanel : public TimerIdlePanel
{
public:
    void showIdleTimePanel(Date idleSince) override { shownFor.push_back(idleSince); }
    void closeIdleTimePanel() override { ++closes; }
    std::vector<Date> shownFor;
    int closes = 0;
};

class RecordingAddNotePanel : public TimerAddNoteRequests
{
public:
    void setTiming(HVCDTiming*) override {}
    void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing, bool considerModifierKeys) override
    {
        requests.push_back({int(type), timing, considerModifierKeys});
    }
    struct Request
    {
        int type;
        HVCDTiming* timing;
        bool considerModifierKeys;
    };
    std::vector<Request> requests;
};

// The panel as the status item sees it: the shell's panel fake with the additional-timers
// panel and the attached flag.
class StatusItemTestPanel : public FakePanel
{
public:
    bool mainPanelIsOpenAndAttached() const override { return visible && attached; }
    AdditionalTimersPanel* additionalTimersPanel() override { return withTimersPanel ? &timersPanel : nullptr; }
    FakeAdditionalTimersPanel timersPanel;
    bool withTimersPanel = true;
};

// Idleness the test sets: the user's last input at `lastInput`; without one the user is
// busy (no idle time), so the timer's own idle check stays quiet.
class SettableIdleSource : public AnyInputIdleSource
{
public:
    std::optional<double> secondsSinceAnyInput() override
    {
        return lastInput ? Clock::shared().now().timeIntervalSinceDate(*lastInput) : 0.0;
    }
    QString name() const override { return QStringLiteral("settable"); }
    std::optional<Date> lastInput;
};

class StatusItemFixture : public AppFixture
{
public:
    StatusItemFixture() : m_scopedMeasurer(m_measurer)
    {
        // A Wednesday in the middle of a month and a week (weeks begin on Sundays here).
        clock().setNow(appTestDate(2017, 3, 15, 12));
        defaults().setInteger(16, StatusItemNames::kSystemVersion);
        ViewFactories factories;
        factories.mainWindowController = [this](AppDelegate&) {
            ++mainWindowsMade;
            return std::make_unique<FakeMainWindow>(&windowLog);
        };
        delegate->setViewFactories(factories);
        openStore();
        panel.addNote = &addNote;
        panel.idlePanel = &idlePanel;
        delegate->setPanelController(&panel);
        auto source = std::make_unique<SettableIdleSource>();
        idleSource = source.get();
        auto timer = std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), std::move(source));
        timerController = timer.get();
        delegate->adoptTimerController(std::make_unique<TimerControllerAdapter>(std::move(timer)));
    }
    ~StatusItemFixture() override
    {
        delegate->setMenubarController(nullptr);
        statusItem.reset();
        delegate->setPanelController(nullptr);
    }

    // Makes the status item as the launch does (after the store and the timer controller).
    void makeStatusItem()
    {
        statusItem.reset();
        presenter = nullptr;
        statusItem = std::make_unique<HVMenubarController>(
            std::make_unique<AppStatusItemHost>(*delegate), [this](StatusItemModel&) {
                auto p = std::make_unique<FakePresenter>();
                p->room = room;
                p->offerCounter = offerCounter;
                presenter = p.get();
                return p;
            });
        delegate->setMenubarController(statusItem.get());
    }
    // Makes the status item with a presenter of the test's choice.
    void makeStatusItemWith(const HVMenubarController::PresenterFactory& factory)
    {
        statusItem.reset();
        presenter = nullptr;
        statusItem = std::make_unique<HVMenubarController>(std::make_unique<AppStatusItemHost>(*delegate), factory);
        delegate->setMenubarController(statusItem.get());
    }
    StatusItemModel& model() { return statusItem->model(); }
    // The model as the application hands it to the panel: nullptr without a status item.
    StatusItemModel* statusItemModel() { return statusItem ? &statusItem->model() : nullptr; }
    StatusItemMenus& menus() { return statusItem->model().menus(); }

    HVCDTiming* startTimer(HVCDTask* task)
    {
        timerController->toggleTask(task, true);
        return task->getMostRecentlyModifiedRunningTiming();
    }
    QList<HVCDTiming*> running()
    {
        return HVCDTiming::getRunningTimingsSortedByLastModified_inContext(context()).value_or(QList<HVCDTiming*>());
    }
    void setNewDayHour(int hour)
    {
        HVCDPreferences::setNewDayTo(hour, context());
    }
    void setCode(int code) { defaults().setInteger(code, HVDefaultsKey::StatusIconDuration); }
    // Moves the clock and runs what fell due.
    void advance(double seconds) { clock().advance(seconds); }
    void turn() { scheduler().runDue(); }
    // Waits up to `timeoutMs` of real time for `done` while the manual clock moves along
    // with it, so that what the program does on its own timers runs (real-X tests).
    bool waitMoving(const std::function<bool()>& done, int timeoutMs = hvtest::kRealXPatienceMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            QTest::qWait(20);
            advance(0.02);
            turn();
        }
        return done();
    }

    // Text widths: every character half the font's point size (the UI font at a design
    // size s has the point size s * 0.75).
    static double widthOf(const QString& text, double designSize) { return text.size() * designSize * 0.75 * 0.5; }

    StatusItemTestPanel panel;
    RecordingIdleTimePanel idlePanel;
    RecordingAddNotePanel addNote;
    SettableIdleSource* idleSource = nullptr;
    HVTimerControllerOSX* timerController = nullptr;
    std::unique_ptr<HVMenubarController> statusItem;
    FakePresenter* presenter = nullptr;
    double room = std::numeric_limits<double>::infinity();
    bool offerCounter = false;
    int mainWindowsMade = 0;
    QStringList windowLog;

private:
    FixedWidthTextMeasurer m_measurer;
    ScopedTextMeasurer m_scopedMeasurer;
};
