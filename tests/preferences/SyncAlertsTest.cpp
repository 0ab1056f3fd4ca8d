// The texts and answers of the sync alerts: every row of the merge-conflict text for tasks
// and timings (with the full task path or only the name where the text says so), the parent
// and archived lines, and the response codes of the alerts' buttons.
#include "model/ModelTestSupport.h"

#include "model/timings/HVCDTiming.h"
#include "preferences/SyncAlerts.h"

namespace {

using HVMergeConflictMessage::getMergeConflictMessage;

// The fixture adds nothing to StoreFixture; it only names the group of tests that need real tasks
// and timings in a store. The first test builds a small task tree and one timing, then compares
// whole messages from a table, so a changed word, line break or quote shows up. The second needs
// no store, because the button answers are plain functions from an identifier string to a number.
// Both tables also hold unknown input, which fixes what the fallback texts and codes are.
class SyncAlertsTest : public StoreFixture
{
};

TEST_F(SyncAlertsTest, EveryConflictTextOfATaskAndATiming)
{
    // Roses sits two levels below Home, so its full path differs from its bare name and the rows
    // can tell which one a text uses. Work is a root, so its path is just "Work".
    HVCDTask* home = task(QStringLiteral("Home"));
    HVCDTask* garden = child(QStringLiteral("Garden"), home);
    HVCDTask* roses = child(QStringLiteral("Roses"), garden);
    HVCDTask* work = task(QStringLiteral("Work"));
    HVCDTiming* timing = HVCDTiming::createCoreDataTimingWithStartDate(
        utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10), roses, QString(), 0, QStringLiteral("T-1"), context());
    // Stops here on failure, since a null timing would turn the timing rows into copies of the
    // null-object row.
    ASSERT_NE(timing, nullptr);
    const QString full = roses->getFullTaskName();
    // Starts with a space and ends with the period, so it can follow a closing quote directly. The
    // rounding row chops the period and adds it again before its line break.
    const QString since = QStringLiteral(" has been changed since the last connection with the cloud.");

    struct Case
    {
        const ManagedObject* object;
        QString type;
        // The local side of the conflict. With "Tulips" passed for the task Roses, the text gives
        // Roses as the cloud value and Tulips as the local one.
        QVariant value;
        QString text;
    };
    // A parentTask value is a uuid, and one that finds no task reads as "no parent task", like an
    // empty value. Both isArchived rows use the same unchanged task, so the cloud line is the
    // opposite of the value passed. Types are case-sensitive: "TaskName" gets the general text.
    const Case cases[] = {
        {roses, "taskName", QStringLiteral("Tulips"),
         "A task's name has been changed since the last connection with the cloud.\nCloud value: Roses\nLocal value: "
         "Tulips"},
        {roses, "taskDescription", {}, "The description of the task \"" + full + "\"" + since},
        {roses, "taskColor", {}, "The color of the task \"" + full + "\"" + since},
        {roses, "parentTask", work->uuid(),
         "The task \"" + full + "\" has been rearranged.\nCloud value: parent task: \"" + garden->getFullTaskName() +
             "\"\nLocal value: parent task: \"Work\""},
        {roses, "parentTask", QStringLiteral("no-such-uuid"),
         "The task \"" + full + "\" has been rearranged.\nCloud value: parent task: \"" + garden->getFullTaskName() +
             "\"\nLocal value: no parent task"},
        {work, "parentTask", QVariant(), "The task \"Work\" has been rearranged.\nCloud value: no parent task\nLocal "
                                         "value: no parent task"},
        {roses, "date", {}, "The created date of task \"Roses\"" + since},
        {roses, "isArchived", false,
         "The archived status of task \"" + full + "\"" + since + "\nCloud value: archived\nLocal value: not archived"},
        {roses, "isArchived", true,
         "The archived status of task \"" + full + "\"" + since + "\nCloud value: not archived\nLocal value: archived"},
        {roses, "merged", {},
         "The task \"" + full + "\" has been merged with one or more tasks since the last connection with the "
                                "cloud.\nUse Cloud: undo the merge\nUse Local: keep the merge"},
        {roses, "rounding", {},
         "The rounding of task \"" + full + "\"" + since.chopped(1) +
             ".\nDo you want the task's rounding setting as it was last synchronized to the cloud or its local "
             "rounding setting?"},
        {roses, "TaskName", {}, "A value of a task" + since},
        {timing, "date", {}, "The date and/or duration of a timing that is assigned to the task \"" + full + "\"" + since},
        {timing, "note", {}, "The note of a timing that is assigned to the task \"" + full + "\"" + since},
        {timing, "timezone", {}, "The time zone of a timing that is assigned to the task \"" + full + "\"" + since},
        {timing, "newDay", {},
         "The 'new day starts at' setting of a timing that is assigned to the task \"" + full + "\"" + since},
        {timing, "taskName", {}, "A value of a timing" + since},
        {nullptr, "taskName", {}, "A value" + since},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getMergeConflictMessage(c.object, c.type, c.value), c.text) << c.type.toStdString();
    // The timing's task, with the local task given.
    EXPECT_EQ(getMergeConflictMessage(timing, QStringLiteral("task"), {}, work),
              "The assigned task of a timing has been changed since the last connection with the cloud.\nCloud value: " +
                  full + "\nLocal value: Work");
}

TEST(SyncAlertResponsesTest, ButtonsGiveTheirCodes)
{
    using namespace SyncAlertResponses;
    EXPECT_EQ(mergeConflictResponse(QStringLiteral("useCloud")), 0);
    // The match is exact: an empty, differently cased or longer identifier counts as keeping the
    // local value.
    for (const char* other : {"useLocal", "", "usecloud", "useCloud2"})
        EXPECT_EQ(mergeConflictResponse(QString::fromLatin1(other)), 1) << other;
    struct Case
    {
        const char* identifier;
        int code;
    };
    // Here "continueSync" and "deleteCloudData" are accepted beside the short forms, but
    // "Continue" and "xcontinue" are not. Whatever is not recognised gives 0, the same as cancel,
    // so it neither continues nor deletes.
    for (const Case& c : {Case{"continue", 2}, Case{"continueSync", 2}, Case{"delete", 1}, Case{"deleteCloudData", 1},
                          Case{"cancel", 0}, Case{"", 0}, Case{"Continue", 0}, Case{"xcontinue", 0}})
        EXPECT_EQ(cloudDataAvailableResponse(QString::fromLatin1(c.identifier)), c.code) << c.identifier;
}

} // namespace
