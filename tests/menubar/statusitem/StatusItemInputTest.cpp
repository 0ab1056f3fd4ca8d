// Clicks, modifier clicks, right clicks and hovering over the status item.
#include "StatusItemTestSupport.h"

namespace {

// Feeds mouse positions, modifiers and enter or leave events straight into the status item's model
// and checks which of four things follows: a timer is toggled, the panel is called, the menu is
// presented or the additional timers panel is shown. The panel and the presenter keep records of
// what reached them, and the tests read these records and the running timings instead of looking
// at a window. Settings that the item should start with are written before makeStatusItem(), and
// time passes through advance(), so the delays are exact.
class StatusItemInputTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        task = makeTask(QStringLiteral("Task"));
        // The second between the two tasks keeps them from tying when the latest one is looked
        // for.
        advance(1);
        other = makeTask(QStringLiteral("Other"));
        // With one timer allowed at a time, starting Other would end the timing of Task, and the
        // hover tests need two running timings.
        HVCDPreferences::setAllowMultipleTimersTo(true, context());
        save();
        // Other was made last: it is shown.
        setCode(2);
    }
    // A call of whatever kind counts, and the record keeps growing, so a test that clicks
    // repeatedly has to clear panel.calls first.
    bool panelOpened() const { return !panel.calls.isEmpty(); }
    bool menuShown() const { return !presenter->menus.empty(); }

    HVCDTask* task = nullptr;
    HVCDTask* other = nullptr;
};

TEST_F(StatusItemInputTest, AClickOnTheClockTogglesTheShownTaskAndElsewhereThePanel)
{
    makeStatusItem();
    // 23 already lies outside the clock while 20 further down is still on it, so the two clicks
    // enclose the border.
    model().mouseDown(23, Qt::NoModifier);
    EXPECT_TRUE(panelOpened());
    EXPECT_TRUE(running().isEmpty());

    model().mouseDown(20, Qt::NoModifier);
    ASSERT_EQ(running().size(), 1);
    EXPECT_EQ(running().first()->task(), other);
    advance(60);
    model().mouseDown(20, Qt::NoModifier);
    EXPECT_TRUE(running().isEmpty());
}

TEST_F(StatusItemInputTest, AnItemNarrowerThan30PointsNeverTogglesOnAClick)
{
    setCode(0);
    HVUserDefaults2::setShowTaskNameInStatusIcon(false);
    makeStatusItem();
    // The click at 10 would be on the clock of a wider item. This width is the precondition that
    // makes the panel open instead.
    ASSERT_DOUBLE_EQ(model().itemWidth(), 27);
    model().mouseDown(10, Qt::NoModifier);
    EXPECT_TRUE(panelOpened());
    EXPECT_TRUE(running().isEmpty());
}

TEST_F(StatusItemInputTest, ModifierClicksOnTheCurrentSystem)
{
    // The platform's Option is Alt, its Control is Meta, its Command is Ctrl.
    const struct { Qt::KeyboardModifiers modifiers; const char* expected; } cases[] = {
        {Qt::AltModifier, "menu"},
        {Qt::AltModifier | Qt::MetaModifier, "toggle"},
        {Qt::MetaModifier, "toggle"},
        {Qt::ControlModifier, "panel"},
        {Qt::NoModifier, "panel"},
    };
    for (const auto& c : cases) {
        // A new item starts with no recorded menus. Otherwise the menu of the first case would
        // still be found in the panel cases, because menuShown() is asked before panelOpened().
        makeStatusItem();
        panel.calls.clear();
        // 40 is outside the clock, so a toggle here comes from the modifiers and not from the
        // position.
        model().mouseDown(40, c.modifiers);
        // The order decides what is reported if a click does several things: a running timer hides
        // a menu, and a menu hides a panel call.
        const QString what = !running().isEmpty() ? QStringLiteral("toggle")
                             : menuShown()        ? QStringLiteral("menu")
                             : panelOpened()      ? QStringLiteral("panel")
                                                  : QStringLiteral("nothing");
        EXPECT_EQ(what, QString::fromLatin1(c.expected)) << int(c.modifiers);
        // A timer left running would make the next case read as "toggle" whatever its click did.
        for (HVCDTiming* t : running())
            timerController->stopTiming(t, true);
        advance(1);
    }
}

TEST_F(StatusItemInputTest, ModifierClicksOnAnEarlierSystem)
{
    defaults().setInteger(10, StatusItemNames::kSystemVersion);
    // Two modifiers differ from the current system when pressed alone: Control toggles here
    // instead of opening the panel, and Meta opens the menu instead of toggling.
    const struct { Qt::KeyboardModifiers modifiers; const char* expected; } cases[] = {
        {Qt::AltModifier, "menu"},
        {Qt::AltModifier | Qt::ControlModifier, "toggle"},
        {Qt::MetaModifier, "menu"},
        {Qt::ControlModifier, "toggle"},
        {Qt::NoModifier, "panel"},
    };
    for (const auto& c : cases) {
        makeStatusItem();
        // Confirms that the version written above has reached the model before the table relies on
        // it.
        EXPECT_FALSE(model().isSierra());
        panel.calls.clear();
        model().mouseDown(40, c.modifiers);
        const QString what = !running().isEmpty() ? QStringLiteral("toggle")
                             : menuShown()        ? QStringLiteral("menu")
                             : panelOpened()      ? QStringLiteral("panel")
                                                  : QStringLiteral("nothing");
        EXPECT_EQ(what, QString::fromLatin1(c.expected)) << int(c.modifiers);
        for (HVCDTiming* t : running())
            timerController->stopTiming(t, true);
        advance(1);
    }
}

TEST_F(StatusItemInputTest, ARightClickOnTheClockStopsTheRunningTaskElsewhereItOpensTheMenu)
{
    makeStatusItem();
    model().rightMouseDown(10);
    EXPECT_TRUE(menuShown()) << "nothing runs: the menu";
    presenter->menus.clear();

    HVCDTiming* timing = startTimer(task);
    advance(60);
    model().rightMouseDown(40);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(timing->running());
    presenter->menus.clear();
    // After closing, the menu is held back for a moment. The second that follows is longer than
    // that, so the menu missing below is due to the click on the clock and not to this pause.
    model().menus().recentTasksMenuDidClose();
    advance(1);

    model().rightMouseDown(10);
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(timing->running());
}

TEST_F(StatusItemInputTest, HoveringWithSeveralTimersOpensTheAdditionalTimersPanel)
{
    makeStatusItem();
    startTimer(task);
    // The second timer opens the panel by itself, the menu-bar panel stays.
    startTimer(other);
    ASSERT_EQ(panel.timersPanel.shows.size(), 1u);
    EXPECT_FALSE(panel.timersPanel.shows.back().second);
    EXPECT_EQ(panel.timersPanel.shows.back().first.size(), 2);
    // It closes 1.5 s later unless the pointer is over it.
    advance(1.5);
    EXPECT_FALSE(panel.timersPanel.visible);

    model().mouseEntered();
    // The hover delay lies between 0.7 and 0.8 s: nothing has been added yet here, and one tenth
    // later the second show is recorded.
    advance(0.7);
    EXPECT_EQ(panel.timersPanel.shows.size(), 1u);
    advance(0.1);
    ASSERT_EQ(panel.timersPanel.shows.size(), 2u);
    EXPECT_TRUE(panel.timersPanel.shows.back().second) << "hovering hides the menu-bar panel";

    // Leaving for the panel keeps it; leaving elsewhere hides it 0.3 s later.
    panel.timersPanel.underMouse = true;
    model().mouseExited();
    advance(0.3);
    EXPECT_TRUE(panel.timersPanel.visible);
    panel.timersPanel.underMouse = false;
    // The pointer has already left once, so it enters again to give a fresh exit. The hide then
    // falls between 0.29 and 0.31 s after that exit.
    model().mouseEntered();
    model().mouseExited();
    advance(0.29);
    EXPECT_TRUE(panel.timersPanel.visible);
    advance(0.02);
    EXPECT_FALSE(panel.timersPanel.visible);
}

TEST_F(StatusItemInputTest, AClickCancelsThePendingHoverShow)
{
    makeStatusItem();
    startTimer(task);
    startTimer(other);
    // Lets the panel that the second timer opened by itself close again, so the count taken next
    // is a settled baseline.
    advance(2);
    const size_t shows = panel.timersPanel.shows.size();
    model().mouseEntered();
    // Half a second is still within the hover delay, so the show is pending when the click
    // arrives. The second after the click would have been enough for it to appear.
    advance(0.5);
    model().mouseDown(40, Qt::NoModifier);
    advance(1);
    EXPECT_EQ(panel.timersPanel.shows.size(), shows);
    // With one timer hovering opens nothing.
    timerController->toggleTask(other, true);
    model().mouseEntered();
    advance(1);
    EXPECT_EQ(panel.timersPanel.shows.size(), shows);
}

TEST_F(StatusItemInputTest, AVisibleAdditionalTimersPanelFollowsTheRunningTimings)
{
    makeStatusItem();
    startTimer(task);
    // Set by hand, so that starting the second timer meets a panel that is already open and has to
    // rebuild it with both timings.
    panel.timersPanel.visible = true;
    startTimer(other);
    ASSERT_FALSE(panel.timersPanel.rebuilds.empty());
    EXPECT_EQ(panel.timersPanel.rebuilds.back().size(), 2);
    // Without an additional-timers panel hovering does nothing.
    panel.withTimersPanel = false;
    model().mouseEntered();
    advance(1);
    model().mouseExited();
    advance(1);
}

TEST_F(StatusItemInputTest, AShownTaskThatIsGoneMakesTheClickDoNothing)
{
    makeStatusItem();
    context()->deleteObject(other);
    // Lets the deletion be processed before the click, which lands on the clock and would
    // otherwise toggle the shown task.
    context()->processPendingChanges();
    model().mouseDown(10, Qt::NoModifier);
    EXPECT_TRUE(running().isEmpty());
    EXPECT_FALSE(panelOpened());
}

} // namespace
