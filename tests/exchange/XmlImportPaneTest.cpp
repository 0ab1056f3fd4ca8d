// The import pane's rows: each row keeps its own file and check, a choice in one row
// disarms the other (Import never runs a restore), a restore passes its warning, the
// file-edited sheet's Cancel forgets the file, refused files say why; clearing all data.
#include "ExchangeTestSupport.h"

#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlImportPane.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/store/HVUndoManager.h"

#include <QAbstractButton>
#include <QFile>

namespace {

using Mode = XmlImportRun::Mode;

// Drives a real pane and run over the fixture's store. The constructor prepares one good file and
// several damaged ones; the tests pick a row, wait for its check, press its start button and
// answer the sheet that opens.
class XmlImportPaneTest : public ExchangeFixture
{
public:
    // Exports a store holding "From file", empties it, then adds "Mine". File and store therefore
    // share no task: a merge ends with both names, a restore with "From file" alone.
    XmlImportPaneTest() : run(*delegate), pane(*delegate, run)
    {
        installFakes();
        HVCDTask* a = task(QStringLiteral("From file"), QStringLiteral("F1"));
        timing(a, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("FG1"));
        save();
        // Taken after the save and before the records are deleted, so the bytes hold the task F1
        // and its timing FG1.
        const QByteArray bytes = WholeStoreExport::document(context()).bytes;
        EXPECT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
        task(QStringLiteral("Mine"), QStringLiteral("M1"));
        save();
        backup = writeFile(QStringLiteral("Backup 1.xml"), bytes);
        QByteArray changed = bytes;
        // Changing a name keeps the file well-formed and valid, but its content no longer matches
        // its id, which is what opens the question sheet.
        edited = writeFile(QStringLiteral("edited.xml"), changed.replace("From file", "From elsewhere"));
        // Works on a copy because replace() edits in place. The XML stays well-formed and only
        // lacks a required element, so it is the schema check that refuses it.
        invalid = writeFile(QStringLiteral("invalid.xml"), QByteArray(bytes).replace("<archived>0</archived>", ""));
        broken = writeFile(QStringLiteral("broken.xml"), bytes.left(100));
        // Cuts into the closing tags, so the parse error comes after nearly the whole document has
        // been read.
        brokenAtItsEnd = writeFile(QStringLiteral("broken at its end.xml"), bytes.left(bytes.size() - 12));
        QByteArray late = bytes;
        // Placed before the last note, so the file stays well-formed and the schema error comes
        // late, after the records before it.
        late.insert(late.lastIndexOf("<note"), "<unknown/>");
        invalidAtItsEnd = writeFile(QStringLiteral("invalid at its end.xml"), late);
    }
    // The file is closed, and so flushed, when it goes out of scope, before the caller can use the
    // returned path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Chooses a file and runs the event loop until its check has ended. Reading the status in
    // between proves that the check does not finish inside selectFile().
    void select(Mode mode, const QString& path)
    {
        bool done = false;
        // Connected before the file is chosen, so the signal cannot be missed.
        QMetaObject::Connection c = QObject::connect(&pane, &XmlImportPane::checked, [&] { done = true; });
        pane.selectFile(mode, path);
        EXPECT_EQ(pane.statusText(mode), QStringLiteral("Validating XML file..."));
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        // The lambda writes to a local variable, so it must not outlive this call: the next
        // selection would emit the same signal.
        QObject::disconnect(c);
    }
    // Finds the button by role rather than by its text and clicks the first match. A missing box
    // or button fails the test.
    void answer(QMessageBox* box, QMessageBox::ButtonRole role)
    {
        ASSERT_TRUE(box);
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == role) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no such button";
    }
    // Waits for the sheet as well as for the run, because "not running" is also true before a run
    // has started.
    bool waitForResult()
    {
        return pumpUntil([&] { return !run.isRunning() && !pane.sheetInformativeText().isEmpty(); });
    }
    // Sorted, so comparisons do not depend on the order of the fetch.
    QStringList taskNames()
    {
        QStringList names;
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
            names << t->taskName();
        names.sort();
        return names;
    }

    // Must stay declared before the pane, which takes it in its constructor; the pane is then also
    // destroyed first.
    XmlImportRun run;
    XmlImportPane pane;
    QString backup, edited, invalid, broken, brokenAtItsEnd, invalidAtItsEnd;
};

} // namespace

TEST_F(XmlImportPaneTest, ChosenFilesShowTheirCheckInTheirOwnRow)
{
    struct Case
    {
        const char* name;
        QString* path;
        QString status;
        bool enabled;
    };
    const Case cases[] = {
        {"valid", &backup, QStringLiteral("Backup 1.xml selected"), true},
        {"schema broken", &invalid, QStringLiteral("The selected file is not a valid Horavant XML file."), false},
        {"not well-formed", &broken, QStringLiteral("Validation generated an error"), false},
    };
    // Before any file, each row names the product correctly.
    for (Mode mode : {Mode::Import, Mode::Restore})
        EXPECT_EQ(pane.statusText(mode), QStringLiteral("No Horavant XML file selected"));
    // The files go through the same row one after another, so the refused ones also show that the
    // start button armed by the valid file is switched off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(Mode::Import, *c.path);
        EXPECT_EQ(pane.statusText(Mode::Import), c.status);
        EXPECT_EQ(pane.startEnabled(Mode::Import), c.enabled);
        EXPECT_EQ(pane.openQuestion(), nullptr) << "no sheet for a file that matches its id or is refused";
    }
    // Never written to disk: a file that cannot be opened gives the same status as one that cannot
    // be parsed.
    select(Mode::Import, dir() + QStringLiteral("/missing.xml"));
    EXPECT_EQ(pane.statusText(Mode::Import), QStringLiteral("Validation generated an error"));

    // An edited file: selected behind the sheet; Cancel forgets it.
    select(Mode::Import, edited);
    EXPECT_EQ(pane.statusText(Mode::Import), QStringLiteral("edited.xml selected"));
    EXPECT_TRUE(pane.startEnabled(Mode::Import));
    answer(pane.openQuestion(), QMessageBox::RejectRole);
    EXPECT_EQ(pane.statusText(Mode::Import), XmlImportPane::kNoFileSelected);
    EXPECT_FALSE(pane.startEnabled(Mode::Import));
    // Proceed keeps it.
    select(Mode::Import, edited);
    answer(pane.openQuestion(), QMessageBox::AcceptRole);
    EXPECT_TRUE(pane.startEnabled(Mode::Import));
}

TEST_F(XmlImportPaneTest, AChoiceInOneRowDisarmsTheOtherSoImportNeverRestores)
{
    select(Mode::Restore, backup);
    EXPECT_TRUE(pane.startEnabled(Mode::Restore));
    select(Mode::Import, backup);
    EXPECT_FALSE(pane.startEnabled(Mode::Restore));
    EXPECT_EQ(pane.statusText(Mode::Restore), XmlImportPane::kNoFileSelected);
    // Pressing start in the disarmed row must have no effect, even though the other row holds the
    // same file.
    pane.pressStart(Mode::Restore);
    EXPECT_FALSE(run.isRunning());

    pane.pressStart(Mode::Import);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(pane.sheetMessage(), QStringLiteral("Horavant data successfully imported!"));
    EXPECT_EQ(taskNames(), (QStringList{"From file", "Mine"})) << "merged, not restored";
    EXPECT_EQ(pane.statusText(Mode::Import), XmlImportPane::kNoFileSelected) << "a run forgets its file";
}

TEST_F(XmlImportPaneTest, ARestorePassesItsWarning)
{
    select(Mode::Restore, backup);
    pane.pressStart(Mode::Restore);
    EXPECT_FALSE(run.isRunning());
    // Until the question is answered the restore has not begun. Cancel leaves the row armed, so
    // start can be pressed again without choosing the file anew.
    answer(pane.openQuestion(), QMessageBox::RejectRole);
    EXPECT_FALSE(run.isRunning());
    EXPECT_TRUE(pane.startEnabled(Mode::Restore)) << "Cancel keeps the file";

    pane.pressStart(Mode::Restore);
    answer(pane.openQuestion(), QMessageBox::AcceptRole);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(pane.sheetMessage(), QStringLiteral("Horavant data successfully restored!"));
    EXPECT_EQ(pane.sheetInformativeText(), QStringLiteral("1 tasks restored\n1 timings restored"));
    EXPECT_EQ(taskNames(), QStringList{"From file"});
}

TEST_F(XmlImportPaneTest, ClearingAllDataIsOneSaveAllOrNothing)
{
    // Makes sure there is an origin to delete, or the check for none at the end would prove
    // nothing.
    ASSERT_FALSE(HVCDOrigin::getAllOrigins_inContext(context()).isEmpty());
    delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("beforeCommit"));
    EXPECT_FALSE(pane.clearAllData());
    delegate->persistentStoreCoordinator()->setFailureInjection(QString());
    EXPECT_EQ(taskNames(), QStringList{"Mine"}) << "a failed save changes nothing";
    // The deletions of the failed attempt must not stay pending in the context, where a later save
    // would write them.
    EXPECT_FALSE(context()->hasChanges());

    EXPECT_TRUE(pane.clearAllData());
    EXPECT_TRUE(taskNames().isEmpty());
    EXPECT_TRUE(HVCDTiming::getAllTimings_inContext(context()).isEmpty());
    EXPECT_TRUE(HVCDOrigin::getAllOrigins_inContext(context()).isEmpty());
    EXPECT_NE(delegate->cdPreferences(), nullptr) << "the preferences record stays";
    EXPECT_FALSE(delegate->undoManager()->canUndo());
    EXPECT_FALSE(delegate->automaticUIUpdate());
    // The test moves the clock itself and runs what has come due, so nothing really waits 0.3 s.
    clock().advance(0.3);
    scheduler().runDue();
    EXPECT_TRUE(delegate->automaticUIUpdate()) << "the refresh comes back 0.3 s later";
}

// A chosen file is read ahead while it is checked; nothing of it reaches the store until
// its restore is started: a file that fails its check at its end (after most of it was
// read) and a restore cancelled at its warning leave the store as it was, and the restore
// the user confirms takes what was read.
TEST_F(XmlImportPaneTest, AFileReadAheadOfItsCheckChangesNothingUntilItsRestoreStarts)
{
    const QByteArray before = WholeStoreExport::document(context()).bytes;
    // Compares a whole export byte for byte, so a change to any exported value shows, not just a
    // changed task name. Pending changes are checked separately.
    const auto unchanged = [&] {
        EXPECT_TRUE(pumpUntil([&] { return run.childrenBeingFreed() == 0; }));
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_EQ(WholeStoreExport::document(context()).bytes, before);
    };
    struct Case
    {
        const char* name;
        QString* path;
        QString status;
    };
    const Case refused[] = {
        {"not well-formed at its end", &brokenAtItsEnd, QStringLiteral("Validation generated an error")},
        {"invalid at its end", &invalidAtItsEnd, QStringLiteral("The selected file is not a valid Horavant XML file.")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        select(Mode::Restore, *c.path);
        EXPECT_EQ(pane.statusText(Mode::Restore), c.status);
        EXPECT_FALSE(run.hasReadAhead()) << "what was read is dropped with the check";
        unchanged();
    }

    select(Mode::Restore, backup);
    EXPECT_TRUE(run.hasReadAhead());
    pane.pressStart(Mode::Restore);
    answer(pane.openQuestion(), QMessageBox::RejectRole);
    EXPECT_FALSE(run.hasReadAhead()) << "a cancelled restore keeps no read";
    unchanged();

    // The cancelled restore dropped its read, so the file is chosen again to start a new one.
    select(Mode::Restore, backup);
    // Waits for the end of the read, so the store is compared once the whole file has been read
    // and not halfway through.
    EXPECT_TRUE(pumpUntil([&] { return run.readAheadDone(); }));
    unchanged();
    // Stays empty until the signal arrives, so a run that never reports its result fails the
    // assertion below.
    std::optional<XmlImportRun::Result> result;
    QObject::connect(&run, &XmlImportRun::finished, [&](const XmlImportRun::Result& r) { result = r; });
    pane.pressStart(Mode::Restore);
    answer(pane.openQuestion(), QMessageBox::AcceptRole);
    ASSERT_TRUE(waitForResult());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->tookReadAhead);
    EXPECT_EQ(pane.sheetInformativeText(), QStringLiteral("1 tasks restored\n1 timings restored"));
    EXPECT_EQ(taskNames(), QStringList{"From file"});
}
