#include "platform/Alerts.h"
#include "platform/Feedback.h"
#include "platform/testing/ScriptedAlerts.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

// Below the windows nothing installs message boxes: an alert is logged and answered as
// Escape would answer it, never with the first (default, often destructive) button.
TEST(AlertsDefault, AnswersAsEscapeWithoutAWindowLayer)
{
    struct Case
    {
        QStringList buttons;
        int answer;
    };
    const Case cases[] = {
        {{}, 0},                              // the one "OK"
        {{"Delete", "Cancel", "Later"}, 1},   // "Cancel" answers Escape
        {{"Stop", "Keep"}, 1},                // no "Cancel": the last button
        {{"OK"}, 0},
    };
    for (const Case& c : cases) {
        const AlertRequest request{"Title", "Message", "", "", c.buttons};
        EXPECT_EQ(Alerts::escapeAnswer(request), c.answer) << c.buttons.join(",").toStdString();
        EXPECT_EQ(Alerts::shared().runModal(request), c.answer);
    }
}

TEST(AlertsDefault, InstalledAlertsWinOverTheDefaultAndFeedbackIsSilent)
{
    ScriptedAlerts scripted;
    scripted.pushAnswer(0);
    Alerts::setShared(&scripted);
    EXPECT_EQ(Alerts::shared().runModal({"", "", "", "", {"Delete", "Cancel"}}), 0);
    Alerts::setShared(nullptr);
    EXPECT_EQ(Alerts::shared().runModal({"", "", "", "", {"Delete", "Cancel"}}), 1);
    Feedback::shared().playRefusalSound(); // nothing to hear, nothing to crash
}
