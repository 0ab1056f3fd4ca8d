// The two windows the shell builds itself, offscreen: the about window and the window that
// asks about running timers at an explicit quit.
#include "AppTestSupport.h"

#include "app/delegate/HVAboutWindowController.h"
#include "app/lifecycle/TimersRunningOnQuitWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include "support/TestPaths.h"

using ShellWidgetsTest = AppFixture;

namespace {

// Saves a picture of `window` under test-artifacts/ for a person to look at; the image.
QImage keepPicture(QWidget* window, const QString& name)
{
    const QImage image = window->grab().toImage();
    // The checks use the image in memory, so they do not depend on the file being written.
    image.save(hvtest::artifactsDir() + QStringLiteral("/") + name);
    return image;
}

} // namespace

TEST_F(ShellWidgetsTest, TheAboutWindowShowsTheVersion)
{
    HVAboutWindowController about(QStringLiteral("1.2.3"));
    about.showWindow();
    EXPECT_TRUE(about.window()->isVisible());
    EXPECT_EQ(about.version()->text(), "Version 1.2.3");
    EXPECT_EQ(about.window()->windowTitle(), "About Horavant");
    EXPECT_NE(about.window()->findChild<QPushButton*>(QStringLiteral("website")), nullptr);
    const QImage picture = keepPicture(about.window(), QStringLiteral("about-window.png"));
    // Stops here on an empty picture, since the pixel read below needs a real one.
    ASSERT_FALSE(picture.isNull());
    // Samples a point near the lower left corner: in a picture 200 high that is (2, 198).
    // Lightness runs from 0 to 255, so anything above 180 counts as light.
    EXPECT_GT(picture.pixelColor(2, picture.height() - 2).lightness(), 180) << "the window's light background";
}

// One window object goes through three rounds, which also shows that show() can be used again
// after a click or Escape. The answers list is never cleared, so each check covers the earlier
// rounds too.
TEST_F(ShellWidgetsTest, TheTimersRunningWindowAnswersAfterItClosedAndEscapeAnswersNothing)
{
    TimersRunningOnQuitWindow window;
    QStringList answers;
    window.show(QStringLiteral("A timer is running."), QStringLiteral("Do you want to stop it?"),
                [&] { answers << "stop"; }, [&] { answers << "keep"; });
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.mainMessageTextField()->text(), "A timer is running.");
    EXPECT_EQ(window.secondaryMessageTextField()->text(), "Do you want to stop it?");
    EXPECT_TRUE(window.window()->windowFlags() & Qt::WindowStaysOnTopHint);
    const QImage picture = keepPicture(window.window(), QStringLiteral("timers-running-on-quit.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), window.stopButton()->width() + window.keepButton()->width()) << "both buttons fit";

    // The click hides the window at once but only schedules the answer; runDue() delivers it.
    window.stopButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(answers.isEmpty()) << "not from inside the click";
    scheduler().runDue();
    EXPECT_EQ(answers, QStringList{"stop"});

    window.show(QStringLiteral("There are two timers running."), QStringLiteral("Do you want to stop them?"),
                [&] { answers << "stop"; }, [&] { answers << "keep"; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window and handled before the call returns, so no keyboard focus is
    // needed offscreen.
    QApplication::sendEvent(window.window(), &escape);
    EXPECT_FALSE(window.isVisible());
    // Gives a wrongly scheduled answer the chance to arrive before the list is checked.
    scheduler().runDue();
    EXPECT_EQ(answers, QStringList{"stop"}) << "closed without an answer: the quit stays pending";

    window.show(QStringLiteral("A timer is running."), QStringLiteral("Do you want to stop it?"),
                [&] { answers << "stop"; }, [&] { answers << "keep"; });
    // The list then holds exactly one entry for each click and none for the Escape round between
    // them.
    window.keepButton()->click();
    scheduler().runDue();
    EXPECT_EQ(answers, (QStringList{"stop", "keep"}));
}
