// The timings export sheet over a store: reached through its export controller, options
// stored at once without undo, the preview, the file's bytes, and the failures the sheet
// reports instead of closing as a success (an unwritable file, fields the encoding cannot
// carry). Offscreen; the save dialog is replaced by a chooser that answers at once.
#include "ExchangeTestSupport.h"

#include "exchange/csv/CsvEncodings.h"
#include "exchange/sheets/HVExportTimedEntriesController.h"
#include "exchange/sheets/HVExportTimingsWindowController.h"

#include "app/interfaces/TimedEntriesSource.h"
#include "controls/popover/HVSheetWindow.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/store/HVUndoManager.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Plays the table behind the sheet. The tests may change `rows` while a sheet is open, since the
// controller is given this object itself and asks it for the rows.
class FakeRows : public TimedEntriesSource
{
public:
    QList<HVTimingSetOrTiming*> rows;
    bool compact = false;
    QList<HVTimingSetOrTiming*> arrangedObjects() const override { return rows; }
    bool isCompact() const override { return compact; }
};

// Holds two tasks, Client inside Work, with one timing each: 1:30 for Client on 4 March and 0:15
// for Work on 3 March, 1:45 together. The controller is declared after the window and the source
// it is given, and so is destroyed before them.
class ExportTimingsSheetTest : public ExchangeFixture
{
protected:
    ExportTimingsSheetTest()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        work = task("Work", "T1");
        client = task("Client", "T2", work);
        // Newest first, as the table lists them.
        late = timing(client, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10, 30), "M2", "Met \"Bob\"");
        // The times are given in UTC and written in the Berlin zone, one hour ahead in March
        // before summer time: 08:00 to 08:15 here is 09:00 to 09:15 in the expected lines.
        early = timing(work, appTestDate(2017, 3, 3, 8), appTestDate(2017, 3, 3, 8, 15), "M1");
        save();
        source.rows = {late, early};
        prefs = HVCDExportPreferences::getPreferences_inContext(context());
        // Sets the options that the expected lines rest on, so that those lines do not depend on
        // the defaults of a new record. A test then changes just the option it is about.
        setPrefs([](HVCDExportPreferences* p) {
            p->setTimingsExport(0);
            p->setCsvColumnTitles(true);
            p->setCsvSplitTask(false);
            p->setCsvStartDates(true);
            p->setCsvStartTimes(true);
            p->setCsvEndDates(false);
            p->setCsvEndTimes(true);
            p->setCsvDurations(true);
            p->setCsvNotes(true);
            p->setCsvTaskDescInNotes(false);
            p->setCsvTaskDescriptions(false);
            p->setCsvTotalTime(false);
            p->setCsvShowSeconds(false);
            p->setCsvDurationFormat(1);
            p->setCsvDateFormat(0);
            p->setCsvEncoding(0);
            p->setCsvDelimiter(0);
            p->setCsvRounding(0);
        });
        window.resize(800, 600);
    }

    // Saves right after the change, so that a later hasChanges() tells about the sheet's own edits
    // and not about this setup.
    void setPrefs(const std::function<void(HVCDExportPreferences*)>& change)
    {
        change(prefs);
        save();
    }

    // Opens the sheet through the display's export controller.
    HVExportTimingsWindowController* open()
    {
        controller = std::make_unique<HVExportTimedEntriesController>(
            context(), [] { return false; }, source, &window);
        controller->exportAction();
        HVExportTimingsWindowController* sheet = controller->exportTimingsWindowController();
        if (sheet)
            sheet->setFileChooser([this](QWidget*, const QString& name, const QString& extension,
                                         std::function<void(const QString&)> chosen) {
                // Noted before the answer is looked at, so a test with an empty answer, the
                // cancelled dialog, can still check the name and extension.
                proposed = name + "." + extension;
                if (!answer.isEmpty())
                    chosen(answer);
            });
        return sheet;
    }

    QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QString homePath() const { return dir.path(); }

    QTemporaryDir dir;
    QWidget window;
    FakeRows source;
    HVCDTask* work = nullptr;
    HVCDTask* client = nullptr;
    HVCDTiming* late = nullptr;
    HVCDTiming* early = nullptr;
    HVCDExportPreferences* prefs = nullptr;
    std::unique_ptr<HVExportTimedEntriesController> controller;
    QString answer;
    QString proposed;
};

TEST_F(ExportTimingsSheetTest, OpensWithHeadingAndColouredPreviewAndReleasesItsControllerWhenCancelled)
{
    HVExportTimingsWindowController* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_EQ(sheet->heading(), "Exporting 2 Timings");
    // The rows come out oldest first although the source lists the newest first, and the closing
    // dots end a preview without a total line.
    EXPECT_EQ(sheet->preview()->toPlainText(),
              "Task Name,Timing Start Date,Timing Start Time,Timing End Time,Timing Duration,Timing Notes\n"
              "Work,3/3/17,09:00,09:15,0:15,\n"
              "Work > Client,3/4/17,10:00,11:30,1:30,Met \"Bob\"\n"
              "...")
        << "the notes as the file holds them";
    // Fields alternate red and green; the delimiters stay uncoloured.
    QTextCursor cursor(sheet->preview()->document());
    // charFormat() describes the character before the cursor, so position 1 reads the "T" of "Task
    // Name". The next position, 11, lies just behind the first letter of the second field.
    cursor.setPosition(1);
    const QColor first = cursor.charFormat().foreground().color();
    cursor.setPosition(QStringLiteral("Task Name,T").size());
    const QColor second = cursor.charFormat().foreground().color();
    EXPECT_GT(first.redF(), 0.6);
    EXPECT_GT(second.greenF(), 0.5);
    EXPECT_NE(first, second);

    // Cancelling hides the window at once, but the controller's pointer is checked only after the
    // pending events have run, which leaves room for a queued release.
    sheet->cancelSheet();
    EXPECT_FALSE(sheet->window()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->exportTimingsWindowController(), nullptr);

    // Escape (the dialog's reject) cancels as well.
    sheet = open();
    sheet->window()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->exportTimingsWindowController(), nullptr);
}

TEST_F(ExportTimingsSheetTest, AnOptionIsStoredAtOnceWithoutUndoAndShownInThePreview)
{
    HVExportTimingsWindowController* sheet = open();
    ASSERT_NE(sheet, nullptr);
    // Creating the tasks and timings may have left undo actions behind. With the stack emptied
    // here, canUndo() below can be true only if the click registered one.
    delegate->undoManager()->removeAllActions();
    QCheckBox* split = sheet->checkBox("csvSplitTask");
    split->click();
    EXPECT_TRUE(prefs->csvSplitTask());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(delegate->undoManager()->canUndo());
    // A split path takes one column for each level: "Work" and "Client" stand apart, then an empty
    // task column follows before the date.
    EXPECT_TRUE(sheet->preview()->toPlainText().contains("Work,Client,,3/4/17"));

    // Dependent controls: descriptions in notes only with notes; with seconds the minute
    // rounding does not apply.
    sheet->checkBox("csvNotes")->click();
    EXPECT_FALSE(sheet->checkBox("csvTaskDescInNotes")->isEnabled());
    // Checked while seconds are still off, so that the disabled state after the next click is
    // shown to come from that click.
    EXPECT_TRUE(sheet->popup("csvRounding")->isEnabled());
    sheet->checkBox("csvShowSeconds")->click();
    EXPECT_FALSE(sheet->popup("csvRounding")->isEnabled());
    // The entries of the duration list are rewritten for seconds while their indexes stay, so the
    // stored format 1 keeps its meaning.
    EXPECT_EQ(sheet->popup("csvDurationFormat")->itemText(1), "0:00:00");

    // A reopened sheet shows the stored choices.
    sheet->cancelSheet();
    QCoreApplication::processEvents();
    // The first sheet was cancelled, not exported, so the ticks seen here also show that
    // cancelling does not roll back the options.
    sheet = open();
    EXPECT_TRUE(sheet->checkBox("csvSplitTask")->isChecked());
    EXPECT_TRUE(sheet->checkBox("csvShowSeconds")->isChecked());
}

TEST_F(ExportTimingsSheetTest, ExportWritesTheFileAndEndsTheSheet)
{
    const QString path = homePath() + "/export.csv";
    answer = path;
    HVExportTimingsWindowController* sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->nextSheet();
    EXPECT_EQ(proposed, "Horavant Export (all time).csv");
    // The file differs from the preview in two ways: an empty line follows the titles, and a field
    // with quotes is enclosed in quotes with the inner ones doubled, so Met "Bob" becomes "Met
    // ""Bob""".
    EXPECT_EQ(fileBytes(path), "Task Name,Timing Start Date,Timing Start Time,Timing End Time,Timing Duration,Timing Notes\n"
                               "\n"
                               "Work,3/3/17,09:00,09:15,0:15,\n"
                               "Work > Client,3/4/17,10:00,11:30,1:30,\"Met \"\"Bob\"\"\"\n");
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(ExportTimingsSheetTest, ARunningTimingIsExportedAsIfStoppedNow)
{
    // Started at 11:00 UTC (12:00 in Berlin); the clock says 12:00 UTC.
    HVCDTiming* running = timing(work, appTestDate(2017, 3, 5, 11), appTestDate(2017, 3, 5, 11, 30), "R1");
    ASSERT_NE(running, nullptr);
    running->setEndDate(Date::referenceDate()); // running: the stored end of 2001
    save();
    ASSERT_TRUE(running->running());
    // The running timing is the only row, so the total must equal its own duration: from 11:00 to
    // the clock's 12:00 is 1:00.
    source.rows = {running};
    setPrefs([](HVCDExportPreferences* p) { p->setCsvTotalTime(true); });
    answer = homePath() + "/running.csv";
    HVExportTimingsWindowController* sheet = open();
    sheet->nextSheet();
    const QByteArray bytes = fileBytes(answer);
    EXPECT_TRUE(bytes.contains("Work,3/5/17,12:00,13:00,1:00,\n")) << bytes.toStdString();
    // The label stands in the column before the duration, here that of the end times, and the
    // total below the durations. No field follows for the notes, so the line ends with the total.
    EXPECT_TRUE(bytes.endsWith(",,,Total Time:,1:00\n")) << bytes.toStdString();
}

// The preview keeps the rows it read from one option change to the next; what changes the
// rows shows at the next rebuild all the same.
TEST_F(ExportTimingsSheetTest, ThePreviewsTotalFollowsEditsListedRowsAndARunningTiming)
{
    setPrefs([](HVCDExportPreferences* p) { p->setCsvTotalTime(true); });
    HVExportTimingsWindowController* sheet = open();
    ASSERT_NE(sheet, nullptr);
    QCheckBox* notes = sheet->checkBox("csvNotes");
    // Clicking the notes box makes the sheet rebuild its preview; whether notes are on or off does
    // not alter the total. The value is what follows the last comma of the last line, the total
    // line.
    const auto totalAfterAnOptionChange = [&] {
        notes->click();
        const QStringList lines = sheet->preview()->toPlainText().split(u'\n');
        return lines.last().section(u',', -1);
    };
    EXPECT_EQ(totalAfterAnOptionChange(), "1:45");

    struct Step
    {
        const char* name;
        std::function<void()> change;
        const char* total;
    };
    // Declared outside the steps because the last one stops the timing that the third one creates.
    HVCDTiming* running = nullptr;
    // The steps build on each other, so their order matters. Late now ends at 11:00 and lasts
    // 2:00, with early 2:15; without early 2:00; the running timing adds 1:00 up to the clock's
    // 12:00, then 1:30 once the clock has moved half an hour; stopped at 11:45 it adds 0:45, which
    // gives 2:45.
    const Step steps[] = {
        {"an edited end", [&] { late->setEndDate(appTestDate(2017, 3, 4, 11)); save(); }, "2:15"},
        {"a row left out of the list", [&] { source.rows = {late}; }, "2:00"},
        {"a running timing listed",
         [&] {
             running = timing(work, appTestDate(2017, 3, 5, 11), appTestDate(2017, 3, 5, 11, 30), "R2");
             running->setEndDate(Date::referenceDate());
             save();
             source.rows = {running, late};
         },
         "3:00"},
        {"the clock moved on", [&] { clock().advance(30 * 60); }, "3:30"},
        {"the running timing stopped", [&] { running->setEndDate(appTestDate(2017, 3, 5, 11, 45)); save(); }, "2:45"},
    };
    for (const Step& step : steps) {
        // The change itself does not touch an option; the total is read after the click that
        // follows, the next rebuild.
        step.change();
        EXPECT_EQ(totalAfterAnOptionChange(), step.total) << step.name;
    }
}

TEST_F(ExportTimingsSheetTest, AnUnwritableFileIsReportedAndTheSheetStaysOpen)
{
    struct Case
    {
        const char* name;
        QString path;
        // Empty for the real failure of a missing folder, otherwise the step of the atomic write
        // that is made to fail.
        std::optional<AtomicFile::Step> injected;
    };
    const QString existing = homePath() + "/kept.csv";
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old content");
    keep.close();
    const Case cases[] = {
        {"missing folder", homePath() + "/no/such/folder/out.csv", std::nullopt},
        {"failed write", existing, AtomicFile::Step::Write},
        {"failed sync", existing, AtomicFile::Step::SyncFile},
        {"failed rename", existing, AtomicFile::Step::Rename},
    };
    for (const Case& c : cases) {
        alerts.clear();
        HVExportTimingsWindowController* sheet = open();
        // Put in place after the sheet has opened and removed by reset() straight after the
        // export, so that neither opening the sheet nor a later case meets the injected failure.
        std::optional<ScopedAtomicFileFailure> failure;
        if (c.injected)
            failure.emplace(*c.injected);
        EXPECT_FALSE(sheet->exportTo(c.path)) << c.name;
        failure.reset();
        EXPECT_TRUE(sheet->window()->isVisible()) << c.name;
        ASSERT_EQ(alerts.requests().size(), 1) << c.name;
        EXPECT_EQ(alerts.lastRequest().message, "The file could not be written.");
        EXPECT_TRUE(alerts.lastRequest().informativeText.contains(c.path)) << c.name;
        // The old content must survive whichever step fails, as the target is not to be replaced
        // before the new file is complete.
        EXPECT_EQ(fileBytes(existing), "old content") << c.name;
        sheet->cancelSheet();
        QCoreApplication::processEvents();
    }
}

TEST_F(ExportTimingsSheetTest, FieldsTheEncodingCannotCarryAreAnnouncedBeforeWriting)
{
    // The "ë" has no place in ASCII, and this note is the one field of the two rows that holds
    // such a character, hence the count of 1 in the message.
    late->setNote(QStringLiteral("Zoë"));
    save();
    setPrefs([](HVCDExportPreferences* p) { p->setCsvEncoding(98); }); // ASCII
    const QString path = homePath() + "/ascii.csv";
    HVExportTimingsWindowController* sheet = open();

    // The answer has to be queued before the export, because exportTo() asks its question and acts
    // on the answer before it returns.
    alerts.pushAnswer(0); // Cancel
    EXPECT_FALSE(sheet->exportTo(path));
    EXPECT_EQ(alerts.lastRequest().message, "1 field cannot be written in the chosen encoding.");
    EXPECT_TRUE(alerts.lastRequest().informativeText.endsWith("Zoë"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(sheet->window()->isVisible());

    // The same sheet is used again: after Cancel it is still open and can export without being
    // reopened.
    alerts.pushAnswer(1); // Export with "?"
    EXPECT_TRUE(sheet->exportTo(path));
    // The later timing is written last and its note is the last field, so the file ends with it.
    // The "ë" becomes a single "?", one for the character and not one for each of its UTF-8 bytes.
    EXPECT_TRUE(fileBytes(path).endsWith(",Zo?\n"));
}

TEST_F(ExportTimingsSheetTest, AnEncodingWithoutConverterStaysListedDisabledAndExportsUtf8)
{
    setPrefs([](HVCDExportPreferences* p) { p->setCsvEncoding(4); });
    HVExportTimingsWindowController* sheet = open();
    QComboBox* encodings = sheet->popup("csvEncoding");
    // An entry that cannot be used stays in the list, since removing it would shift the indexes of
    // those after it and the stored choice could no longer be shown.
    ASSERT_EQ(encodings->count(), CsvEncodings::kCount);
    EXPECT_EQ(encodings->currentIndex(), 4);
    auto* model = qobject_cast<QStandardItemModel*>(encodings->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(4)->isEnabled());
    EXPECT_TRUE(model->item(0)->isEnabled());
    // isHidden() looks at the note's own flag, so the result does not depend on whether its window
    // is on screen.
    EXPECT_FALSE(sheet->encodingNote()->isHidden());
    const QString path = homePath() + "/fallback.csv";
    EXPECT_TRUE(sheet->exportTo(path));
    // The titles start at the very first byte, so no byte order mark is written before them.
    EXPECT_TRUE(fileBytes(path).startsWith("Task Name,"));
}

TEST_F(ExportTimingsSheetTest, TabAndSpaceDelimitersOfferTxt)
{
    answer.clear();
    // Going from 4 back to 1 also shows that the extension follows the stored delimiter each time
    // and is not kept from an earlier sheet.
    for (const auto& [index, extension] : {std::pair{3, "txt"}, std::pair{4, "txt"}, std::pair{1, "csv"}}) {
        // The init capture copies the value, as C++17 does not let a lambda capture a structured
        // binding by its plain name.
        setPrefs([index = index](HVCDExportPreferences* p) { p->setCsvDelimiter(qint16(index)); });
        HVExportTimingsWindowController* sheet = open();
        sheet->nextSheet(); // cancelled: no answer
        EXPECT_TRUE(proposed.endsWith(QLatin1String(".") + extension)) << index;
        EXPECT_TRUE(sheet->window()->isVisible());
    }
}

TEST_F(ExportTimingsSheetTest, CompactModeShowsTimeOptionsOffButKeepsThem)
{
    source.compact = true;
    // In compact mode the table lists timing sets in place of single timings, so the rows are
    // replaced to match the flag.
    source.rows = {late->firstTimingSet(), early->firstTimingSet()};
    HVExportTimingsWindowController* sheet = open();
    for (const char* id : {"csvStartTimes", "csvEndTimes", "csvUseRoundedEndTimes"}) {
        // The fixture stored start and end times as on, so the cleared boxes show what compact
        // mode allows, not what is stored; the preferences are checked below for that reason.
        EXPECT_FALSE(sheet->checkBox(id)->isEnabled()) << id;
        EXPECT_FALSE(sheet->checkBox(id)->isChecked()) << id;
    }
    EXPECT_TRUE(prefs->csvStartTimes());
    // The two time columns stay in place with "-" as their content, so the columns after them do
    // not move.
    EXPECT_TRUE(sheet->preview()->toPlainText().contains("Work,3/3/17,-,-,0:15,\n"));
    EXPECT_TRUE(sheet->preview()->toPlainText().contains("Bob")) << "the day's notes";
    EXPECT_FALSE(sheet->roundAfterCompactingCheckBox()->isEnabled());
}

TEST_F(ExportTimingsSheetTest, XmlModeIsStoredCountsTasksAndWritesAValidFile)
{
    HVExportTimingsWindowController* sheet = open();
    sheet->chooseXML();
    EXPECT_EQ(prefs->timingsExport(), 1);
    EXPECT_FALSE(context()->hasChanges());
    // Each of the two timings belongs to a different task, Work and Client, and both tasks are
    // counted.
    EXPECT_EQ(sheet->heading(), "Exporting 2 Tasks and 2 Timings");
    EXPECT_TRUE(sheet->xmlView()->isVisibleTo(sheet->window()));
    EXPECT_FALSE(sheet->csvView()->isVisibleTo(sheet->window()));
    const QString path = homePath() + "/selection.xml";
    EXPECT_TRUE(sheet->exportTo(path));
    EXPECT_TRUE(isProvenV3(fileBytes(path)));

    // The next sheet opens in XML mode.
    QCoreApplication::processEvents();
    sheet = open();
    EXPECT_TRUE(sheet->xmlView()->isVisibleTo(sheet->window()));
    // Switching back is stored at once too, without an export or a cancel.
    sheet->chooseCSV();
    EXPECT_EQ(prefs->timingsExport(), 0);
}

} // namespace
