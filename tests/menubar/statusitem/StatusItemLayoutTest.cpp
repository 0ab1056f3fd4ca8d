// The widths of the status item, the shortening of its name when it does not fit, and its
// reactions to the preferences.
#include "StatusItemTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "menubar/statusitem/drawing/StatusItemLayout.h"

#include "util/colours/HVColorManager.h"

namespace {

// Checks how the width of the status item is made up and what gives way when there is too little
// room. The first tests call StatusItemLayout directly, with a measurer of fixed character width
// so that each sum can be done by hand. The fitting tests build a whole item: room is set before
// makeStatusItem(), while presenter->room changes the room of an item that already exists and
// shows its effect at the next layout. The preference tests change settings on a live item and
// read back its design, widths, images and seconds counter.
TextAttributes attributesOfSize(double designSize)
{
    TextAttributes a;
    a.charFormat.setFont(HVColorManager::uiFont(designSize));
    return a;
}

// Every character 3.75 points wide (the coloured design's 10-point fonts).
class StatusItemLayoutWidths : public ::testing::Test
{
protected:
    StatusItemLayoutWidths() : m_scoped(m_measurer) {}

    StatusItemLayoutResult layout(bool name, bool time, const QString& taskName, std::optional<QString> timeText,
                                  bool counter = false)
    {
        StatusItemLayoutInput in;
        in.showTaskName = name;
        in.showTime = time;
        in.taskName = taskName;
        in.time = timeText;
        in.secondsCounterShowing = counter;
        in.textAttrs = attributesOfSize(10);
        in.textMonospaceAttrs = attributesOfSize(10);
        // A layout without a time hands this origin back unchanged, which is why the cases without
        // a time expect 7.
        in.previousTimeXOrigin = 7;
        return StatusItemLayout::calculateSizes(in);
    }

private:
    // Has to be declared before m_scoped, which is constructed from it. Members are built in this
    // order and destroyed in reverse, so the measurer outlives its user.
    FixedWidthTextMeasurer m_measurer;
    ScopedTextMeasurer m_scoped;
};

TEST_F(StatusItemLayoutWidths, ItemWidthAndTimeOriginForWhatIsShown)
{
    const QString name = QStringLiteral("Writing"); // 26.25
    const QString time = QStringLiteral("1h 5m");   // 18.75
    // The item is as wide as its texts plus a fixed part: 36 with name and time (26.25 + 18.75 +
    // 36 = 81), 31 with one of them (18.75 + 31 = 49.75). The time starts 30 points after a name
    // (26.25 + 30 = 56.25) and at 25 without one. The counter's six characters give 22.5 - 2 =
    // 20.5, so 51.5 in all.
    const struct { const char* what; StatusItemLayoutResult r; double item, origin, nameW, timeW; } cases[] = {
        {"time and name", layout(true, true, name, time), 81, 56.25, 26.25, 18.75},
        {"time and an empty name", layout(true, true, QStringLiteral(""), time), 49.75, 25, 0, 18.75},
        {"time only", layout(false, true, name, time), 49.75, 25, 0, 18.75},
        {"name only (origin kept)", layout(true, false, name, std::nullopt), 57.25, 7, 26.25, 0},
        {"an empty name only", layout(true, false, QStringLiteral(""), std::nullopt), 26, 7, 0, 0},
        {"neither", layout(false, false, name, time), 27, 7, 0, 0},
        {"no name: the seven characters of No T&$i", layout(true, false, QString(), std::nullopt), 57.25, 7, 26.25, 0},
        {"no time: the width of 0h 0m", layout(false, true, name, std::nullopt), 49.75, 25, 0, 18.75},
        {"the seconds counter: 0m 55s less 2", layout(false, true, name, time, true), 51.5, 25, 0, 20.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.r.itemWidth, c.item) << c.what;
        EXPECT_DOUBLE_EQ(c.r.timeXOrigin, c.origin) << c.what;
        EXPECT_DOUBLE_EQ(c.r.taskNameWidth, c.nameW) << c.what;
        EXPECT_DOUBLE_EQ(c.r.timeWidth, c.timeW) << c.what;
    }
    // A null name is replaced in the result itself and not just for measuring, so the text and its
    // width belong together.
    EXPECT_EQ(layout(true, false, QString(), std::nullopt).taskName, StatusItemNames::kNoTaskName);
}

TEST_F(StatusItemLayoutWidths, ANameWiderThan180PointsIsCutTo180)
{
    const QString name(60, QLatin1Char('x')); // 225 points
    const StatusItemLayoutResult r = layout(true, false, name, std::nullopt);
    // At 3.75 points a character the two bounds leave 46 to 48 characters, dots included: 45 would
    // be 168.75 points and 49 would be 183.75.
    EXPECT_LE(r.taskNameWidth, 180);
    EXPECT_GT(r.taskNameWidth, 170);
    EXPECT_TRUE(r.taskName.endsWith(QStringLiteral("..."))) << r.taskName.toStdString();
    // The width reported is that of the shortened name, not the 225 points of the full one.
    EXPECT_DOUBLE_EQ(r.taskNameWidth, r.taskName.size() * 3.75);
}

TEST(StatusItemLayout, EachShorteningDropsFiveCharactersAndAddsDots)
{
    // Five characters go and three dots come, so a pass shortens by two: 14, 12, 10, 8, 6, 4. From
    // the four of "W..." nothing is left to keep, and the result is empty, which also ends the
    // loop.
    QStringList steps{QStringLiteral("Writing report")};
    while (!steps.last().isEmpty())
        steps << StatusItemLayout::abbreviatedTaskName(steps.last());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Writing report"), QStringLiteral("Writing r..."),
                                  QStringLiteral("Writing..."), QStringLiteral("Writi..."), QStringLiteral("Wri..."),
                                  QStringLiteral("W..."), QStringLiteral("")}));
}

// ---- Fitting the item into the room it has --------------------------------------------------

class StatusItemFittingTest : public StatusItemFixture
{
protected:
    // The item is not made here because the tests have to set the room first.
    void SetUp() override
    {
        task = makeTask(QStringLiteral("Writing the quarterly report")); // 28 characters
        save();
        setCode(2); // "0h 0m": 18.75 points
    }
    // The item's width with a name of n characters: n · 3.75 + 18.75 + 36.
    static double widthWithName(int n) { return n * 3.75 + 54.75; }

    HVCDTask* task = nullptr;
};

TEST_F(StatusItemFittingTest, TheNameLosesFiveCharactersPerPassUntilItFits)
{
    // That is 144.75 points. The full 28 characters need 159.75, the first pass leaves 26 and
    // 152.25, the second 24 and exactly the room, so an equal width counts as fitting.
    room = widthWithName(24);
    makeStatusItem();
    EXPECT_EQ(model().taskName(), QStringLiteral("Writing the quarterly..."));
    EXPECT_TRUE(model().isAbbreviated());
    EXPECT_DOUBLE_EQ(presenter->length(), widthWithName(24));
    // A name that is merely shortened does not open the main window.
    EXPECT_EQ(mainWindowsMade, 0);

    // More room (the screen changed): the whole name comes back.
    presenter->room = 1000;
    // Changing the presenter's room does nothing by itself. This call leads to the new check,
    // which has been made by the time half a second has passed.
    model().foremostAppChanged();
    advance(0.5);
    EXPECT_EQ(model().taskName(), task->taskName());
    EXPECT_FALSE(model().isAbbreviated());
}

TEST_F(StatusItemFittingTest, ANameBelowSixCharactersIsDroppedAndTheMainWindowOpensWhileLaunching)
{
    // Less than the time alone needs, so no length of name can fit. The 28 characters shrink to 4
    // in twelve passes, and the thirteenth empties the name.
    room = 20;
    makeStatusItem();
    EXPECT_EQ(model().taskName(), QStringLiteral(""));
    EXPECT_TRUE(model().isAbbreviated());
    // The empty name leaves the time alone: 18.75 + 31.
    EXPECT_DOUBLE_EQ(model().itemWidth(), 49.75);
    EXPECT_EQ(mainWindowsMade, 1);
    // No time has passed since the item was made, so it is not the grace period running out that
    // ends the launch here.
    EXPECT_FALSE(model().justLaunched());
}

TEST_F(StatusItemFittingTest, AtMostSixteenPassesInOneCheck)
{
    task->setTaskName(QString(60, QLatin1Char('w'))); // cut to 47 characters first
    save();
    room = 10;
    makeStatusItem();
    // Each pass takes two characters net: 47 - 2 · 16.
    EXPECT_EQ(model().taskName().size(), 47 - 32);
    // The window opens although 15 characters of the name are left: running out of passes counts
    // as not fitting, just as losing the whole name does.
    EXPECT_EQ(mainWindowsMade, 1);
}

TEST_F(StatusItemFittingTest, ATimeOnlyItemShrinksTo25Points)
{
    HVUserDefaults2::setShowTaskNameInStatusIcon(false);
    room = 30;
    makeStatusItem();
    // A time of 18.75 points normally makes an item of 49.75, which does not fit into 30. The item
    // falls back to 25 and counts as abbreviated although there is no name to shorten.
    EXPECT_DOUBLE_EQ(model().itemWidth(), 25);
    EXPECT_DOUBLE_EQ(presenter->length(), 25);
    EXPECT_TRUE(model().isAbbreviated());
}

TEST_F(StatusItemFittingTest, AfterTheLaunchGraceTheMainWindowStaysClosed)
{
    makeStatusItem();
    advance(3);
    EXPECT_FALSE(model().justLaunched());
    // The item exists already, so the room is changed on its presenter. The renaming and saving
    // below make it lay itself out again.
    presenter->room = 20;
    task->setTaskName(QStringLiteral("Writing the annual report"));
    save();
    EXPECT_EQ(model().taskName(), QStringLiteral(""));
    EXPECT_EQ(mainWindowsMade, 0);
}

// ---- Preferences ---------------------------------------------------------------------------

class StatusItemPreferencesTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        task = makeTask(QStringLiteral("Reading"));
        // One finished hour is what the time texts below show. It has to lie on the fixture's
        // current day, since AllTasksToday is expected to count it too.
        makeTiming(task, appTestDate(2017, 3, 15, 9), appTestDate(2017, 3, 15, 10));
        save();
    }
    HVCDTask* task = nullptr;
};

TEST_F(StatusItemPreferencesTest, SwitchingTheTimeOnAndOff)
{
    makeStatusItem();
    EXPECT_FALSE(model().showTime());
    EXPECT_EQ(model().design(), StatusItemDesign::Coloured);
    EXPECT_DOUBLE_EQ(model().itemWidth(), widthOf(QStringLiteral("Reading"), 10) + 31);

    setCode(2);
    EXPECT_TRUE(model().showTime());
    EXPECT_EQ(model().time(), QStringLiteral("1h 0m"));
    // Showing both texts adds 36 points to their widths, against 31 for the name alone.
    EXPECT_DOUBLE_EQ(model().itemWidth(),
                     widthOf(QStringLiteral("Reading"), 10) + widthOf(QStringLiteral("1h 0m"), 10) + 36);

    setCode(7);
    EXPECT_EQ(model().statusIconDuration(), HVStatusIconDuration::AllTasksToday);

    setCode(0);
    EXPECT_FALSE(model().showTime());
    EXPECT_DOUBLE_EQ(model().itemWidth(), widthOf(QStringLiteral("Reading"), 10) + 31);

    // Back to the code that was applied before: the time shows again.
    setCode(7);
    // 7 was also the last code before 0, so it must not be skipped as already applied.
    EXPECT_TRUE(model().showTime());
    EXPECT_EQ(model().time(), QStringLiteral("1h 0m"));
}

TEST_F(StatusItemPreferencesTest, NameAndTimeOffLeaveTheIconAlone)
{
    makeStatusItem();
    // The item shows no time to begin with, so taking the name away leaves neither text.
    HVUserDefaults2::setShowTaskNameInStatusIcon(false);
    EXPECT_EQ(model().design(), StatusItemDesign::IconOnly);
    EXPECT_DOUBLE_EQ(model().itemWidth(), 27);
    EXPECT_EQ(model().images().image, QStringLiteral("HVStatusItemFullOffNew"));
    HVUserDefaults2::setShowTaskNameInStatusIcon(true);
    EXPECT_EQ(model().design(), StatusItemDesign::Coloured);
    EXPECT_EQ(model().taskName(), QStringLiteral("Reading"));
}

TEST_F(StatusItemPreferencesTest, TheSimpleDesignAndTheDarkDesktopDrawPlain)
{
    setCode(2);
    makeStatusItem();
    defaults().setBool(true, StatusItemNames::kSimpleStatusItemDesign);
    EXPECT_EQ(model().design(), StatusItemDesign::Plain);
    // The plain design measures in 11 points.
    EXPECT_DOUBLE_EQ(model().taskNameWidth(), widthOf(QStringLiteral("Reading"), 11));
    // The simple design has to be off again before the dark desktop is tried. Both lead to Plain,
    // and the Coloured check in between shows that the second Plain comes from the desktop alone.
    defaults().setBool(false, StatusItemNames::kSimpleStatusItemDesign);
    EXPECT_EQ(model().design(), StatusItemDesign::Coloured);
    model().handleInterfaceStyleChanged(true);
    EXPECT_EQ(model().design(), StatusItemDesign::Plain);
    EXPECT_EQ(model().images().image, QStringLiteral("HVStatusItemFullOffWhiteNew"));
}

TEST_F(StatusItemPreferencesTest, TheSecondsCounterComesAndGoesWithItsSetting)
{
    // With a counter on offer and the time shown from the start, the seconds setting is the one
    // condition still unmet when the counter is found missing.
    offerCounter = true;
    setCode(2);
    makeStatusItem();
    EXPECT_EQ(model().secondsView(), nullptr) << "no counter while the seconds setting is 0";
    defaults().setInteger(60, HVDefaultsKey::StatusIconShowSecondsDuration);
    ASSERT_NE(model().secondsView(), nullptr);
    // Taken once the counter exists. The later check asks for more resets rather than for a
    // number, so it does not depend on how often one change recomputes the time.
    const int resets = presenter->counter->resets;
    defaults().setInteger(120, HVDefaultsKey::StatusIconShowSecondsDuration);
    EXPECT_DOUBLE_EQ(presenter->counter->limit, 120);
    EXPECT_GT(presenter->counter->resets, resets) << "every recomputation of the time resets the counter";
    // While the counter shows, the time is measured as "0m 55s" less 2.
    EXPECT_DOUBLE_EQ(model().timeWidth(), widthOf(QStringLiteral("0m 55s"), 10) - 2);
    defaults().setInteger(0, HVDefaultsKey::StatusIconShowSecondsDuration);
    EXPECT_EQ(model().secondsView(), nullptr);
    EXPECT_EQ(presenter->counter, nullptr);
    // No time, no counter.
    defaults().setInteger(60, HVDefaultsKey::StatusIconShowSecondsDuration);
    // The seconds setting is 60 again at this point, so the counter is missing because the time is
    // hidden.
    setCode(0);
    EXPECT_EQ(model().secondsView(), nullptr);
}

TEST_F(StatusItemPreferencesTest, TheAnimationLoadsThePointerAndDropsTheBadge)
{
    setCode(2);
    makeStatusItem();
    EXPECT_FALSE(model().images().pointer.has_value());
    // The setting alone brings the pointer image. Its rotation also needs a running timer, so the
    // two are checked separately.
    defaults().setBool(true, StatusItemNames::kAnimateStatusItem);
    ASSERT_TRUE(model().images().pointer.has_value());
    EXPECT_EQ(model().images().pointer->frame, QRectF(7, 5, 13, 13));
    EXPECT_FALSE(presenter->pointerRotating) << "no timer runs";
    startTimer(task);
    EXPECT_TRUE(presenter->pointerRotating);
}

} // namespace
