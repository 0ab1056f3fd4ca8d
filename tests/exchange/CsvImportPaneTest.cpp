// The CSV pane over its controller: the stored mapping and formats (read, cleared when they
// cannot be read), the palette and the mapping's chips, typed tokens, file selection with
// its validation and skipped rows, a change after acceptance validating the kept text
// again, and an import from the pane that forgets the file afterwards.
#include "CsvImportTestSupport.h"
#include "ExchangeTestSupport.h"

#include "exchange/csvimport/CsvFormatTitleDelegate.h"
#include "exchange/csvimport/CsvFormatTitles.h"
#include "exchange/csvimport/CsvImportPane.h"
#include "exchange/csvimport/CsvTokenField.h"
#include "model/store/HVUndoManager.h"
#include "util/dates/HVCalendar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>

#include "support/TestPaths.h"

namespace {

// Fixture for the pane's tests: a UTC calendar is the working calendar during a test, and one
// import run is handed to the panes the test builds. Members are constructed in declaration order
// after the base class, so `run` can take `*delegate`, and `m_calendar` exists before
// `m_scopedCalendar` receives it. Panes are locals of the test bodies and so are gone before `run`
// is.
class CsvImportPaneTest : public ExchangeFixture
{
public:
    // The fakes are installed in the body, after `run` and both calendar members have been
    // constructed.
    CsvImportPaneTest() : m_calendar(csvTestCalendar("UTC")), m_scopedCalendar(m_calendar) { installFakes(); }

    // Writes `bytes` to a file in the fixture's folder and returns its path. WriteOnly truncates,
    // so a name used again gets fresh contents. The QFile closes when it goes out of scope, which
    // flushes the bytes before the caller hands the path to a pane. A failed open is an EXPECT, as
    // ASSERT cannot be used in a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Selects `path` and waits for its validation.
    void select(CsvImportPane& pane, const QString& path)
    {
        bool done = false;
        // Connected before the file is selected, so that the signal cannot be missed.
        QMetaObject::Connection c =
            QObject::connect(&pane.controller(), &CsvImportController::validated, [&](bool) { done = true; });
        // The two checks that follow look at the state in between: no events have been pumped yet,
        // so the pane must still say that it is validating and must hold the import back.
        pane.controller().selectFile(path);
        EXPECT_EQ(pane.fileText(), QStringLiteral("Validating CSV file..."));
        EXPECT_FALSE(pane.importEnabled());
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        // The lambda writes to the local `done`, while the controller lives on with the pane. Left
        // connected, a later validation would write to a variable that is gone. A timeout above is
        // an EXPECT, so this line is reached then as well.
        QObject::disconnect(c);
    }
    // Stores a complete mapping, with a format for both its date and its time tokens. Call it
    // before building the pane, which reads the settings as it is constructed.
    void storeDateMapping()
    {
        // The mapping is one string of token titles joined by commas, in column order: a row such
        // as `Design,24/10/2016,09:00,10:30` fits it.
        defaults().setString(QStringLiteral("Task (top level),Date,Start Time,End Time"),
                             QStringLiteral("HVGenericCSVTokens"));
        defaults().setObject(QVariantMap{{"Date", "dd/MM/y"}, {"Time", "HH:mm"}},
                             QStringLiteral("HVGenericCSVTokenFormats"));
    }
    CsvImportRun run{*delegate};

    // Finds a popup by its object name; the result is null when the pane has no combo box of that
    // name.
    static QComboBox* box(CsvImportPane& pane, const char* name)
    {
        return pane.findChild<QComboBox*>(QString::fromLatin1(name));
    }

private:
    Calendar m_calendar;
    ScopedWorkingCalendar m_scopedCalendar;
};

} // namespace

TEST_F(CsvImportPaneTest, FirstUseStoresTheDefaultMappingAndAsksForMoreTokens)
{
    CsvImportPane pane(defaults(), run);
    // Building the pane is enough to write the default mapping to the store; nothing has been
    // clicked yet.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVGenericCSVTokens")), QStringLiteral("Task (top level)"));
    EXPECT_EQ(pane.mappingField()->tokens(), QStringList{"Task (top level)"});
    EXPECT_EQ(pane.palette()->tokens().size(), 10);
    EXPECT_EQ(pane.statusText(), QStringLiteral("Selection of tokens not sufficient."));
    EXPECT_EQ(pane.fileText(), QStringLiteral("No CSV file selected"));
    EXPECT_FALSE(pane.importEnabled());
    EXPECT_EQ(pane.popupTitles(2).size(), 8);
    // Item 0 stands for no selection, so the first real date format is item 1.
    EXPECT_EQ(pane.popupTitles(0).value(1), QStringLiteral("24/10/2016 (day/month/year)"));

    // A palette chip clicked joins the mapping; a typed token is completed.
    emit pane.palette()->tokenClicked(int(pane.palette()->tokens().indexOf(QStringLiteral("Start Date + Time"))));
    // Completion ignores case and takes a beginning: "dura" becomes "Duration". "Colour" begins no
    // token, so it is turned down and the mapping stays as it was.
    EXPECT_TRUE(pane.addTypedToken(QStringLiteral("dura")));
    EXPECT_FALSE(pane.addTypedToken(QStringLiteral("Colour")));
    EXPECT_EQ(pane.mappingField()->tokens(), (QStringList{"Task (top level)", "Start Date + Time", "Duration"}));
    // With a start and a duration the tokens suffice, so the status moves on to the next thing
    // missing, the format.
    EXPECT_EQ(pane.statusText(), QStringLiteral("Select a format for the \"Date + Time\" token."));
    // Dropped back on the palette, a chip leaves the mapping; dropped on the mapping, it moves.
    emit pane.mappingField()->tokenDropped(QStringLiteral("Duration"), 0, pane.mappingField(), 2);
    EXPECT_EQ(pane.mappingField()->tokens(), (QStringList{"Duration", "Task (top level)", "Start Date + Time"}));
    emit pane.palette()->tokenDropped(QStringLiteral("Duration"), 0, pane.mappingField(), 0);
    // The store follows the edits, so it holds what is left after the chip was removed, in the
    // mapping's order.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVGenericCSVTokens")),
              QStringLiteral("Task (top level),Start Date + Time"));
}

// Tokens typed one after another into the entry, each ended with Return while its
// completion list is open: each is taken and the entry is empty for the next. Keys go
// where the application sends them: to the open list, else to the entry.
TEST_F(CsvImportPaneTest, ATypedTokenLeavesTheEntryEmptyForTheNext)
{
    CsvImportPane pane(defaults(), run);
    pane.show();
    // Focus and the completion list depend on a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    auto* entry = pane.findChild<QLineEdit*>(QStringLiteral("csv_token_entry"));
    ASSERT_TRUE(entry);
    entry->activateWindow();
    entry->setFocus();
    // Asked again for every key, because the list opens while the token is being typed: the first
    // characters may go to the entry and the later ones to the list.
    const auto target = [entry]() -> QWidget* {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : entry;
    };
    for (const QString& token : {QStringLiteral("Subtask (level 1)"), QStringLiteral("Duration")}) {
        for (const QChar c : token)
            QTest::keyClicks(target(), QString(c));
        // Without an open list, Return would go straight to the entry and the case under test
        // would be missed.
        ASSERT_TRUE(QApplication::activePopupWidget()) << "the completion list shows while typing";
        QTest::keyClick(target(), Qt::Key_Return);
        // Lets work queued by the Return run before the entry is read, so that text put back late
        // by the completion would be noticed.
        QCoreApplication::processEvents();
        EXPECT_EQ(entry->text(), QString()) << token.toStdString();
    }
    // The first token is the default mapping that a first use stores.
    EXPECT_EQ(pane.mappingField()->tokens(), (QStringList{"Task (top level)", "Subtask (level 1)", "Duration"}));
}

TEST_F(CsvImportPaneTest, StoredSettingsThatCannotBeReadAreClearedAndSaidSo)
{
    // One unknown title spoils the whole list: "Task (top level)" is valid but is dropped together
    // with "Colour".
    defaults().setString(QStringLiteral("Task (top level),Colour"), QStringLiteral("HVGenericCSVTokens"));
    // Formats are judged one by one, unlike the tokens. The date can be read and stays; "HH.mm"
    // and the delimiter 7 cannot, and fall back to an empty format and to 0.
    defaults().setObject(QVariantMap{{"Date", "dd/MM/y"}, {"Time", "HH.mm"}, {"Delimiter", qint64(7)}},
                         QStringLiteral("HVGenericCSVTokenFormats"));
    CsvImportPane pane(defaults(), run);
    EXPECT_TRUE(pane.mappingField()->tokens().isEmpty());
    EXPECT_EQ(pane.statusText(), CsvImportController::kUnreadableSettings);
    EXPECT_EQ(pane.controller().formats(), (CsvImportTokens::Formats{"dd/MM/y", {}, 0, 0}));
    // The unreadable value is removed from the store too, not just ignored: a missing key gives an
    // invalid QVariant.
    EXPECT_EQ(defaults().dictionaryForKey(QStringLiteral("HVGenericCSVTokenFormats")).value("Time"), QVariant());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVGenericCSVTokens")), QString());
}

TEST_F(CsvImportPaneTest, AnAcceptedFileIsValidatedAgainWhenTheMappingChanges)
{
    storeDateMapping();
    CsvImportPane pane(defaults(), run);
    // An empty status means that tokens and formats are complete, so a file can be validated.
    ASSERT_EQ(pane.statusText(), QString());
    // The heading line has "Date" where a date is expected, so it cannot be read as a row. It is
    // listed as skipped while the three rows below it carry the file.
    const QString path = writeFile(QStringLiteral("hours.csv"),
                                   "Task,Date,From,To\nDesign,24/10/2016,09:00,10:30\nDesign,25/10/2016,09:00,10:00\n"
                                   "Build,25/10/2016,11:00,12:00\n");
    select(pane, path);
    EXPECT_EQ(pane.fileText(), QStringLiteral("hours.csv selected"));
    EXPECT_TRUE(pane.importEnabled());
    // For a person to look at: the chips in their frames, the popups, the accepted file.
    pane.resize(560, 420);
    EXPECT_TRUE(pane.grab().save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("csv-import-pane.png"))));
    ASSERT_TRUE(pane.skippedRowsSheet());
    EXPECT_TRUE(pane.skippedRowsSheet()->isVisible());
    // Every field is followed by three spaces, the last one included.
    EXPECT_EQ(pane.skippedRowsText(), QStringLiteral("Line 1: Task   Date   From   To   "));
    pane.skippedRowsSheet()->accept();

    // A format that no longer reads the file: the kept text is refused at once.
    bool done = false;
    QObject::connect(&pane.controller(), &CsvImportController::validated, [&](bool) { done = true; });
    // Read as month/day, 24/10 and 25/10 would need months 24 and 25, so no row can be read any
    // more.
    pane.controller().setDateFormat(QStringLiteral("M/d/yy"));
    // Checked before any events are pumped: the button must go off with the change itself, not
    // with the result of the new validation.
    EXPECT_FALSE(pane.importEnabled()) << "never an import with a mapping that was not validated";
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(pane.fileText(), CsvImportController::kRefused);
    // A refused file leaves no snapshot, so there is nothing an import could start from.
    EXPECT_FALSE(pane.controller().snapshot());

    // Back to the format that reads it.
    done = false;
    // `done` is reset first, as the same connection reports both validations and the earlier
    // result would otherwise end the wait at once.
    pane.controller().setDateFormat(QStringLiteral("dd/MM/y"));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(pane.importEnabled());
    // The snapshot carries the settings its text was validated with.
    EXPECT_EQ(pane.controller().snapshot()->settings.dateFormat, QStringLiteral("dd/MM/y"));
}

TEST_F(CsvImportPaneTest, RefusedFilesSayWhy)
{
    storeDateMapping();
    CsvImportPane pane(defaults(), run);
    struct Case
    {
        const char* name;
        // Three kinds of refusal share one message: bytes that are not UTF-8, a quote that is
        // opened and not closed, although the row before it is sound, and dates with dots where
        // the format has slashes, so that no row can be read.
        QByteArray bytes;
    } const cases[] = {
        {"latin1.csv", "Caf\xE9,24/10/2016,09:00,10:00\n"},
        {"unterminated.csv", "A,24/10/2016,09:00,10:00\n\"B,24/10/2016,09:00,10:00\n"},
        {"otherdates.csv", "A,24.10.2016,09:00,10:00\nB,24.10.2016,09:00,10:00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(pane, writeFile(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(pane.fileText(), QStringLiteral("CSV file does not match tokens or delimiter."));
        EXPECT_FALSE(pane.importEnabled());
    }
}

TEST_F(CsvImportPaneTest, AnImportFromThePaneShowsItsResultAndForgetsTheFile)
{
    storeDateMapping();
    CsvImportPane pane(defaults(), run);
    // Rows have a single date, so 22:00 to 01:00 ends before it starts and is left out. The two
    // Design rows share one task, which gives 1 task and 2 timings; Night creates no task.
    select(pane, writeFile(QStringLiteral("hours.csv"),
                           "Design,24/10/2016,09:00,10:30\nDesign,25/10/2016,09:00,10:00\nNight,25/10/2016,22:00,01:00\n"));
    ASSERT_TRUE(pane.importEnabled());
    pane.pressImport();
    ASSERT_TRUE(pane.sheet());
    // The button is already off while the import runs, so a second press cannot start another.
    EXPECT_FALSE(pane.importEnabled());
    ASSERT_TRUE(pumpUntil([&] { return !run.isRunning(); }));
    EXPECT_EQ(pane.sheetMessage(), QStringLiteral("CSV data successfully imported!"));
    EXPECT_EQ(pane.sheetInformativeText(),
              QStringLiteral("1 tasks created\n2 timings imported\n1 rows not imported: end before start"));
    EXPECT_EQ(pane.fileText(), QStringLiteral("No CSV file selected"));
    EXPECT_FALSE(pane.importEnabled());
    EXPECT_EQ(HVCDTiming::getAllTimings_inContext(context()).size(), 2);
    // The import can be undone under its own name.
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("CSV Data Import"));
}

// After the result the application comes to the front, only when no main window is open.
TEST_F(CsvImportPaneTest, TheResultBringsTheApplicationForwardOnlyWithoutAMainWindow)
{
    storeDateMapping();
    const QString path = writeFile(QStringLiteral("hours.csv"), "Design,24/10/2016,09:00,10:30\n");
    for (bool mainWindowOpen : {false, true}) {
        SCOPED_TRACE(mainWindowOpen ? "main window open" : "no main window");
        delegate->setMainWindowIsOpen(mainWindowOpen);
        // The counter is set back for each round, so the second round does not count the
        // activation of the first.
        appState.activations = 0;
        CsvImportPane pane(defaults(), run);
        select(pane, path);
        ASSERT_TRUE(pane.importEnabled());
        pane.pressImport();
        ASSERT_TRUE(pumpUntil([&] { return !run.isRunning(); }));
        // Success is asserted before the count, since 0 activations would also be what an import
        // that did not finish leaves behind.
        ASSERT_EQ(pane.sheetMessage(), QStringLiteral("CSV data successfully imported!"));
        EXPECT_EQ(appState.activations, mainWindowOpen ? 0 : 1);
    }
    delegate->setMainWindowIsOpen(false);
}

TEST_F(CsvImportPaneTest, TheHelpButtonOpensTheHelpPageAndExplanationsAreGray)
{
    CsvImportPane pane(defaults(), run);
    QList<QUrl> opened;
    // Replaces the opening of links, so the click is recorded and no browser starts.
    pane.setUrlOpener([&opened](const QUrl& url) { opened << url; });
    ASSERT_NE(pane.helpButton(), nullptr);
    pane.helpButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{CsvImportPane::kHelpUrl});

    // Each popup item carries its runs; what is not a sample is gray, the unit letters dark gray.
    using CsvFormatTitles::Run;
    using CsvFormatTitles::Shade;
    struct Case
    {
        const char* popup;
        int item;
        QList<Run> runs;
    };
    const Case cases[] = {
        {"csv_date", 0, {{"None selected", Shade::Default}}},
        {"csv_date", 1, {{"24/10/2016", Shade::Default}, {" (day/month/year)", Shade::Gray}}},
        {"csv_date", 5,
         {{"24-Oct-16", Shade::Default}, {" or ", Shade::Gray}, {"24-October-2016", Shade::Default},
          {" (day-month-year)", Shade::Gray}}},
        {"csv_time", 1, {{"16:05", Shade::Default}}},
        {"csv_duration", 1, {{"1.75", Shade::Default}, {" (decimal hours)", Shade::Gray}}},
        {"csv_duration", 5,
         {{"1h 45m", Shade::Default}, {" or ", Shade::Gray}, {"1h 45m 30s", Shade::Default}, {" (hours ", Shade::Gray},
          {"h", Shade::DarkGray}, {" minutes ", Shade::Gray}, {"m", Shade::DarkGray}, {" seconds ", Shade::Gray},
          {"s", Shade::DarkGray}, {")", Shade::Gray}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + std::to_string(c.item));
        QComboBox* popup = box(pane, c.popup);
        ASSERT_NE(popup, nullptr);
        // The coloured runs are kept under a role of their own beside the item's plain text. The
        // two must agree: the text is the runs joined together.
        const auto runs = popup->itemData(c.item, CsvFormatTitleDelegate::kRunsRole).value<CsvFormatTitles::Title>();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(popup->itemText(c.item), CsvFormatTitles::plainText(c.runs));
    }
    // The afternoon forms of the 12-hour items are joined by gray " or ".
    const auto twelveHour = box(pane, "csv_time")->itemData(3, CsvFormatTitleDelegate::kRunsRole).value<CsvFormatTitles::Title>();
    // Four samples and three joints make seven runs, so the joints are at the odd places 1, 3 and
    // 5.
    ASSERT_EQ(twelveHour.size(), 7);
    for (int i = 1; i < twelveHour.size(); i += 2)
        EXPECT_EQ(twelveHour.at(i), (Run{QStringLiteral(" or "), Shade::Gray}));

    QComboBox* durations = box(pane, "csv_duration");
    pane.resize(pane.sizeHint());
    pane.show();
    durations->showPopup();
    const QImage shot = durations->view()->window()->grab().toImage();
    shot.save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("csv-import-duration-popup.png")));
    // "1.75 (decimal hours)": the sample is drawn darker than its gray explanation, whether
    // or not the popup's window is the active one.
    const QRect row = durations->view()->visualRect(durations->model()->index(1, 0));
    // The row's rectangle is in the viewport's coordinates but the picture is of the whole popup
    // window; this offset leads from one to the other.
    const QPoint offset = durations->view()->viewport()->mapTo(durations->view()->window(), QPoint());
    // The lowest lightness within the row, from `from` up to but not including `to`, measured from
    // the row's left edge. Smoothed edges of letters blend into the light background, so the
    // darkest pixel comes closest to the text's own colour.
    auto darkest = [&](int from, int to) {
        int lightness = 255;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = from; x < to; ++x)
                lightness = std::min(lightness, shot.pixelColor(offset + QPoint(row.left() + x, y)).lightness());
        return lightness;
    };
    // The sample's width splits the row. The first strip reaches 4 pixels past it to allow for the
    // item's margin; the second starts 12 past it, so that no pixel of the sample darkens the
    // measure of the gray text.
    const int width = QFontMetrics(durations->view()->font()).horizontalAdvance(QStringLiteral("1.75"));
    EXPECT_LT(darkest(0, width + 4), 60);
    EXPECT_GT(darkest(width + 12, width + 60), 80);
    durations->hidePopup();
}
