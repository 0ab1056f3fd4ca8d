/*
 * Checks the shared alert and feedback objects: a test double is installed with setShared(),
 * driven through shared(), then removed with a null so that the real one answers again. The
 * scripted alerts return button indexes given in advance. The Qt ones are built as real message
 * boxes and closed from a zero timer, so that no test waits for a user. Either way an answer is an
 * index into the request's button list.
 */
#include "platform/Alerts.h"
#include "platform/widgets/SystemFeedback.h"
#include "platform/widgets/QtAlerts.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/Feedback.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(ScriptedAlerts, RecordsEveryRequestAndAnswersFromItsScript)
{
    ScriptedAlerts alerts;
    Alerts::setShared(&alerts);
    // Taken in order: the modal call gets 2 and the sheet gets 1, which leaves nothing for the
    // third request.
    alerts.setAnswers({2, 1});
    const AlertRequest request{"Title", "Message", "Informative", "Detail", {"Stop", "Keep", "Cancel"}};
    EXPECT_EQ(Alerts::shared().runModal(request), 2);
    int sheetAnswer = -1;
    // The local is checked on the next line, so the scripted sheet has to call back before
    // beginSheet() returns.
    Alerts::shared().beginSheet({"", "Second", "", "", {"OK"}}, nullptr, [&](int i) { sheetAnswer = i; });
    EXPECT_EQ(sheetAnswer, 1);
    EXPECT_EQ(Alerts::shared().runModal({}), 0) << "the first button once the script is used up";
    // The double lives on this stack and must be uninstalled before the test ends, or shared()
    // would refer to a dead object.
    Alerts::setShared(nullptr);

    ASSERT_EQ(alerts.requests().size(), 3);
    const AlertRequest& first = alerts.requests().first();
    EXPECT_EQ(first.title, "Title");
    EXPECT_EQ(first.informativeText, "Informative");
    EXPECT_EQ(first.detail, "Detail");
    EXPECT_EQ(first.buttons, QStringList({"Stop", "Keep", "Cancel"}));
    EXPECT_EQ(alerts.requests()[1].message, "Second");
    EXPECT_NE(dynamic_cast<QtAlerts*>(&Alerts::shared()), nullptr);
}

TEST(QtAlerts, ShowsTextsFromDataAsPlainTextAndMapsButtons)
{
    const QString markup = "<b>Task</b> <a href='x'>link</a>";
    const AlertRequest request{"Title", markup, markup, "detail", {"Delete", "Cancel", "Later"}};
    std::unique_ptr<QMessageBox> box(QtAlerts::makeMessageBox(request));
    EXPECT_EQ(box->windowTitle(), "Title");
    EXPECT_EQ(box->text(), markup);
    EXPECT_EQ(box->informativeText(), markup);
    EXPECT_EQ(box->detailedText(), "detail");
    // A label left on Qt's automatic format would detect the tags and render them.
    for (QLabel* label : box->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();

    QList<QPushButton*> buttons;
    const QList<QAbstractButton*> all = box->buttons();
    for (const QString& title : request.buttons) {
        // Found by text, since the box may order its buttons differently; the collected list
        // follows the request's order.
        auto found = std::find_if(all.begin(), all.end(), [&](QAbstractButton* b) { return b->text() == title; });
        ASSERT_NE(found, all.end()) << title.toStdString();
        buttons << qobject_cast<QPushButton*>(*found);
    }
    EXPECT_EQ(box->defaultButton(), buttons[0]);
    EXPECT_EQ(box->escapeButton(), buttons[1]) << "\"Cancel\" answers Escape";

    // Clicking a button answers its index; closing without one answers as Escape.
    QTimer::singleShot(0, buttons[2], &QPushButton::click);
    // The zero timer fires inside exec()'s own event loop, so the click reaches an open box and
    // ends it.
    box->exec();
    EXPECT_EQ(QtAlerts::answerOf(*box), 2);
    std::unique_ptr<QMessageBox> closed(QtAlerts::makeMessageBox(request));
    QTimer::singleShot(0, closed.get(), &QMessageBox::reject);
    closed->exec();
    EXPECT_EQ(QtAlerts::answerOf(*closed), 1);
}

TEST(QtAlerts, NoButtonsMeansOneOkThatAlsoAnswersEscape)
{
    std::unique_ptr<QMessageBox> box(QtAlerts::makeMessageBox({"", "Done", "", "", {}}));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), "OK");
    EXPECT_EQ(box->escapeButton(), box->buttons().first());
    QTimer::singleShot(0, box.get(), &QMessageBox::reject);
    box->exec();
    EXPECT_EQ(QtAlerts::answerOf(*box), 0);
}

TEST(Feedback, CountingFeedbackReplacesTheSystemSound)
{
    CountingFeedback counting;
    Feedback::setShared(&counting);
    Feedback::shared().playRefusalSound();
    Feedback::shared().playRefusalSound();
    Feedback::setShared(nullptr);
    EXPECT_EQ(counting.refusalCount(), 2);
    EXPECT_NE(dynamic_cast<SystemFeedback*>(&Feedback::shared()), nullptr);
}
