// The settings button: its icon follows the chart's show-settings default, it fires on the
// press and flips its state 0.1 s later, and it dims while its window is not active.
#include "charts/display/HVToolbarSettingsButton.h"

#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Each test gets its own settings store, a file in a temporary directory installed as the standard
// defaults, so stored settings elsewhere stay out of it. Time moves only when a test advances the
// manual clock, so the delayed flip can be checked at exact moments without waiting. The tests
// cover the icon, the press and the colours.
class HVToolbarSettingsButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
    }
    // The standard defaults were set from a raw pointer, so it is cleared before the fixture's
    // members are destroyed.
    void TearDown() override { UserDefaults::setStandard(nullptr); }

    // Members are destroyed in reverse order: the scheduler before the clock it was built on, the
    // defaults before the directory holding their file.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
};

TEST_F(HVToolbarSettingsButtonTest, IconFollowsTheChartsDefault)
{
    struct Case
    {
        QString identifier;
        QString key;
    };
    for (const Case& c : {Case{"bar", "HVBarChartShowSettings"}, Case{"line", "HVLineChartShowSettings"},
                          Case{"pie", "HVPieChartShowSettings"}, Case{"table", ""}}) {
        HVToolbarSettingsButton button(c.identifier);
        EXPECT_EQ(HVToolbarSettingsButton::showSettingsKey(c.identifier), c.key);
        EXPECT_FALSE(button.drawsCross()) << c.identifier.toStdString();
        if (c.key.isEmpty())
            continue;
        // The button already exists when the default changes, so drawsCross has to follow the
        // current value, not one read at construction.
        UserDefaults::standard().setBool(true, c.key);
        EXPECT_TRUE(button.drawsCross()) << c.identifier.toStdString();
    }
}

TEST_F(HVToolbarSettingsButtonTest, FiresOnThePressAndFlipsItsStateLater)
{
    HVToolbarSettingsButton button(QStringLiteral("bar"));
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "on the press";
    EXPECT_FALSE(button.state());
    clock.advance(0.05);
    EXPECT_FALSE(button.state());
    clock.advance(0.05);
    EXPECT_TRUE(button.state());
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "not again on the release";

    // Gone within 0.1 s of a press: the delayed flip does not run.
    auto gone = std::make_unique<HVToolbarSettingsButton>(QStringLiteral("bar"));
    QTest::mousePress(gone.get(), Qt::LeftButton);
    gone.reset();
    // Time passes the moment the flip was due, with the button already deleted and its state no
    // longer readable.
    clock.advance(0.2);
}

TEST_F(HVToolbarSettingsButtonTest, DimsWhileItsWindowIsNotMainUnlessFullScreen)
{
    QWidget window;
    auto* button = new HVToolbarSettingsButton(QStringLiteral("bar"), &window);
    const QColor main = button->color();
    button->mainWindowChanged(false);
    EXPECT_GT(button->color().lightnessF(), main.lightnessF());
    EXPECT_NEAR(button->colorLight().redF(), 0.63, 0.01);
    button->mainWindowChanged(true);
    EXPECT_EQ(button->color(), main);
    // The same call lightened the colour above; only full screen differs now.
    window.showFullScreen();
    button->mainWindowChanged(false);
    EXPECT_EQ(button->color(), main) << "full screen keeps the colours";
}
