// The sync alert windows as an engine would use them, offscreen: each button ends its
// window's modal run with its code and closes it, a conflict's text grows its window, the
// window comes to the front only while the application is inactive, and every window lets
// the preferences window stay open.
#include "model/ModelTestSupport.h"

#include "app/delegate/ApplicationState.h"
#include "preferences/HVCohortAlertsWindowController.h"
#include "preferences/settings/HVPreferencePanelDelegate.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Each test has its own HVCohortAlertsWindowController and uses its windows in an engine's order:
// prepare a window, run it modally, then read the code and the check box. A modal run blocks its
// caller, so runAndClick() queues the click before it enters the loop. ScriptedApplicationState
// stands in for the shared ApplicationState as long as the fixture lives: a test sets active and
// reads from activations whether a window asked to come to the front.
class ScriptedApplicationState : public ApplicationState
{
public:
    bool isActive() const override { return active; }
    bool modalOrPopupShown() const override { return false; }
    void activateIgnoringOtherApps() override { ++activations; }
    // True by default, so preparing a conflict leaves its window hidden unless a test says
    // otherwise.
    bool active = true;
    int activations = 0;
};

// Runs `window` modally and clicks the button named `identifier` once it is up.
int runAndClick(QDialog* window, const QString& identifier)
{
    // The zero timer fires only once exec() runs its event loop. If no button has that name,
    // done(-1) ends the run, so a wrong name gives a wrong code and the test does not hang.
    QTimer::singleShot(0, window, [window, identifier] {
        if (auto* button = window->findChild<QPushButton*>(identifier))
            button->click();
        else
            window->done(-1);
    });
    return window->exec();
}

class SyncAlertWindowsTest : public StoreFixture
{
protected:
    SyncAlertWindowsTest() { ApplicationState::setShared(&appState); }
    // Withdraws the pointer before appState, a member, is destroyed.
    ~SyncAlertWindowsTest() override { ApplicationState::setShared(nullptr); }
    ScriptedApplicationState appState;
    HVCohortAlertsWindowController alerts;
};

TEST_F(SyncAlertWindowsTest, EveryButtonEndsItsWindowsRunWithItsCodeAndClosesIt)
{
    struct Case
    {
        QDialog* window;
        const char* identifier;
        int code;
    };
    // A code has meaning only together with its window: 0 is useCloud in one and cancel in the
    // other. Running the same window several times also shows that it can be used again after
    // closing.
    const Case cases[] = {
        {alerts.mergeConflictWindow(), "useCloud", 0},
        {alerts.mergeConflictWindow(), "useLocal", 1},
        {alerts.cloudDataAvailableWindow(), "continueMerge", 2},
        {alerts.cloudDataAvailableWindow(), "deleteCloudData", 1},
        {alerts.cloudDataAvailableWindow(), "cancel", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(runAndClick(c.window, QString::fromLatin1(c.identifier)), c.code);
        EXPECT_FALSE(c.window->isVisible());
    }
    for (QDialog* window : {alerts.releechWindow(), alerts.genericAlertWindow()}) {
        runAndClick(window, QStringLiteral("ok"));
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(SyncAlertWindowsTest, AConflictShowsItsTextAndTheWindowGrowsToHoldIt)
{
    HVCDTask* home = task(QStringLiteral("Home"));
    // The name contains characters special to HTML, and the parent makes the full task name differ
    // from the plain one.
    HVCDTask* garden = child(QStringLiteral("Garden <&> \"Yard\""), home);
    alerts.setupMergeConflictWindowForObject(garden, QStringLiteral("isArchived"), true);
    QLabel* message = alerts.mergeConflictMessage();
    // The text as plain words (markup in a name stays text), one paragraph a line.
    EXPECT_TRUE(message->text().contains(garden->getFullTaskName().toHtmlEscaped())) << message->text().toStdString();
    EXPECT_FALSE(message->text().contains(QStringLiteral("<&>")));
    // The space after "<p" counts opening tags that carry attributes, one for each of the three
    // paragraphs.
    EXPECT_EQ(message->text().count(QStringLiteral("<p ")), 3);
    const int width = alerts.mergeConflictWindow()->width();
    const int shortHeight = alerts.mergeConflictWindow()->height();
    // The text is measured at 40 pixels less than the window's width, and the constant adds the
    // height of everything around it.
    EXPECT_EQ(shortHeight, message->heightForWidth(width - 40) + HVCohortAlertsWindowController::kConflictWindowExtraHeight);

    QString longText;
    for (int line = 0; line < 12; ++line)
        longText += QStringLiteral("A long line of a conflict that wraps at least once in the window's width, line %1\n").arg(line);
    // trimmed() removes the last line break, which would otherwise leave an empty line at the end.
    // Twelve lines that each wrap at least once make 24 or more, hence the growth of over 200
    // pixels.
    alerts.setConflictMessage(longText.trimmed());
    EXPECT_EQ(alerts.mergeConflictWindow()->width(), width) << "the width stays";
    EXPECT_GT(alerts.mergeConflictWindow()->height(), shortHeight + 200);
    EXPECT_EQ(alerts.mergeConflictWindow()->height(),
              message->heightForWidth(width - 40) + HVCohortAlertsWindowController::kConflictWindowExtraHeight);

    // The engine reads the check box after the run.
    alerts.mergeConflictApplyToAllCheckbox()->setChecked(true);
    EXPECT_EQ(runAndClick(alerts.mergeConflictWindow(), QStringLiteral("useLocal")), 1);
    EXPECT_TRUE(alerts.mergeConflictApplyToAllCheckbox()->isChecked());
}

TEST_F(SyncAlertWindowsTest, TheConflictComesToTheFrontOnlyWhileTheApplicationIsInactive)
{
    HVCDTask* home = task(QStringLiteral("Home"));
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        appState.active = active;
        // Both passes share one appState and one window, so the count and the visibility are reset
        // before each call.
        appState.activations = 0;
        alerts.mergeConflictWindow()->hide();
        alerts.setupMergeConflictWindowForObject(home, QStringLiteral("taskColor"), {});
        EXPECT_EQ(appState.activations, active ? 0 : 1);
        // While the application is active, the window stays hidden after the setup and appears
        // only when it is run.
        EXPECT_EQ(alerts.mergeConflictWindow()->isVisible(), !active);
        if (!active) {
            const QRect screen = alerts.mergeConflictWindow()->screen()->availableGeometry();
            // QRect::center() rounds to whole pixels, so each axis may be off by one, which gives
            // a distance of up to 2.
            EXPECT_LE((alerts.mergeConflictWindow()->frameGeometry().center() - screen.center()).manhattanLength(), 2);
        }
    }
}

TEST_F(SyncAlertWindowsTest, EveryWindowIsASyncAlertAboveOtherWindows)
{
    for (QDialog* window : {alerts.mergeConflictWindow(), alerts.cloudDataAvailableWindow(), alerts.releechWindow(),
                            alerts.genericAlertWindow()}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(window->property(HVPreferencePanelDelegate::kSyncAlertProperty).toBool());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Holds before any run, so the windows are modal by their own setting and not just through
        // exec().
        EXPECT_TRUE(window->isModal());
    }
    alerts.genericAlertWindowMessage()->setText(QStringLiteral("<b>not bold</b>"));
    // With Qt's automatic format the tags above would be taken for rich text. The conflict message
    // escapes names instead, because it is built from paragraphs of markup.
    EXPECT_EQ(alerts.genericAlertWindowMessage()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alerts.genericAlertWindowMessageAddtl()->textFormat(), Qt::PlainText);
}

} // namespace
