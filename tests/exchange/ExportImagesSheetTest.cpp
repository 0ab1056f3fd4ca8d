// The chart image export sheet over a store and a fake chart: reached through the display's
// export controller, its heading and option controls by chart kind and file type, options
// stored at once without undo, the file written atomically, and the failures it reports
// instead of closing as a success (a chart that gives no image for each reason, the
// abstract plot item, an unwritable file). Offscreen; the save dialog answers at once.
#include "ExchangeTestSupport.h"

#include "exchange/sheets/HVExportDataDisplayImageController.h"
#include "exchange/sheets/HVExportImagesWindowController.h"

#include "app/interfaces/PlotItemInterface.h"
#include "controls/popover/HVSheetWindow.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>

namespace {

// Stands in for a real chart: a test sets `kind` and `answer` before opening the sheet, and
// getExportData() hands the answer back unchanged without rendering anything. By default that is
// the five bytes "bytes" with no failure, which the export test looks for in the written file.
class FakeChart : public PlotItemInterface
{
public:
    PlotItemKind kind = PlotItemKind::Bar;
    ChartExportData answer{QByteArray("bytes"), ChartExportData::Failure::None};
    int asked = 0;
    PlotItemKind plotItemKind() const override { return kind; }
    ChartExportData getExportData() override
    {
        ++asked;
        return answer;
    }
};

// Drives the sheet the way a display does. The controller is declared after the window and the
// chart it is given, so it is destroyed before them; keep that order when adding members.
class ExportImagesSheetTest : public ExchangeFixture
{
protected:
    // The default locale holds for the whole process and is fixed here so that the English texts
    // expected below do not depend on the machine. The stored type 1 and quality 80 are starting
    // values that the tests read back from the sheet's controls.
    ExportImagesSheetTest()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        prefs = HVCDExportPreferences::getPreferences_inContext(context());
        prefs->setImageFileType(1);
        prefs->setImageQuality(80);
        prefs->setImageTransparent(false);
        prefs->setImageLegend(false);
        save();
        window.resize(800, 600);
    }

    // Makes a new controller for each call and runs its export action, then swaps the save dialog
    // for a chooser that calls back before it returns. nextSheet() therefore has its answer at
    // once and needs no event loop. The result is null if the action opened no sheet.
    HVExportImagesWindowController* open(PlotItemInterface& chart)
    {
        controller = std::make_unique<HVExportDataDisplayImageController>(context(), chart, &window);
        controller->exportAction();
        HVExportImagesWindowController* sheet = controller->exportImagesWindowController();
        if (sheet)
            sheet->setFileChooser([this](QWidget*, const QString& name, const QString& extension,
                                         std::function<void(const QString&)> chosen) {
                // Recorded before the answer is looked at, so the proposed name can be checked
                // even when no file is chosen.
                proposed = name + "." + extension;
                // An empty answer plays the cancelled dialog: the callback is not called and
                // nothing is written.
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

    QTemporaryDir dir;
    QWidget window;
    FakeChart chart;
    HVCDExportPreferences* prefs = nullptr;
    std::unique_ptr<HVExportDataDisplayImageController> controller;
    QString answer;
    QString proposed;
};

}  // namespace

TEST_F(ExportImagesSheetTest, HeadingAndOptionsFollowTheChartAndTheType)
{
    struct Case
    {
        PlotItemKind kind;
        const char* heading;
        bool legend;
    } const cases[] = {
        {PlotItemKind::Bar, "Exporting Bar Chart", true},
        {PlotItemKind::Line, "Exporting Line Chart", false},
        {PlotItemKind::Pie, "Exporting Pie Chart", false},
        {PlotItemKind::Other, "Exporting Chart", false},
    };
    for (const Case& c : cases) {
        chart.kind = c.kind;
        HVExportImagesWindowController* sheet = open(chart);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->heading(), QString::fromUtf8(c.heading));
        EXPECT_EQ(sheet->selectedType(), 1) << "the stored type";
        QWidget* w = sheet->window();
        // isVisibleTo() asks whether the box would show once the window does, so the check covers
        // the box and the parents below the window, not the state of the window itself.
        EXPECT_EQ(sheet->legendCheckBox()->isVisibleTo(w), c.legend);
        EXPECT_TRUE(sheet->transparentCheckBox()->isVisibleTo(w)) << "PNG";
        EXPECT_FALSE(sheet->qualitySlider()->isVisibleTo(w));
        sheet->typeChoice(2)->click();
        EXPECT_FALSE(sheet->transparentCheckBox()->isVisibleTo(w)) << "JPEG";
        EXPECT_TRUE(sheet->qualitySlider()->isVisibleTo(w));
        // The slider has not been touched yet, so 80 can only come from the quality the fixture
        // stored.
        EXPECT_EQ(sheet->qualitySlider()->value(), 80);
        sheet->typeChoice(0)->click();
        EXPECT_FALSE(sheet->transparentCheckBox()->isVisibleTo(w)) << "PDF";
        EXPECT_FALSE(sheet->qualitySlider()->isVisibleTo(w));
        // A choice of type is stored as soon as it is clicked and cancelling does not take it
        // back. Without this return to type 1, the next case would open with type 0 and fail its
        // check of the stored type.
        sheet->typeChoice(1)->click();
        sheet->cancelSheet();
        // Runs the pending events first, so that a release queued by the end of the sheet has
        // happened before the controller is asked for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->exportImagesWindowController(), nullptr) << "released when the sheet ends";
    }
}

TEST_F(ExportImagesSheetTest, OptionsAreStoredAtOnce)
{
    HVExportImagesWindowController* sheet = open(chart);
    // Type 2 comes first because the quality slider belongs to it; the transparency box is used
    // further down, after the switch to type 1.
    sheet->typeChoice(2)->click();
    EXPECT_EQ(prefs->imageFileType(), 2);
    sheet->qualitySlider()->setValue(35);
    EXPECT_EQ(prefs->imageQuality(), 35);
    // The fixture stored the legend as off and the fake chart is a bar chart by default, the kind
    // that offers this box, so one click turns the legend on.
    sheet->legendCheckBox()->click();
    EXPECT_TRUE(prefs->imageLegend());
    EXPECT_TRUE(sheet->legendFullNameCheckBox()->isEnabled()) << "full names only with a legend";
    sheet->legendFullNameCheckBox()->click();
    EXPECT_TRUE(prefs->imageLegendFullName());
    // The second click turns the legend off again, and the box for full names must follow it at
    // once.
    sheet->legendCheckBox()->click();
    EXPECT_FALSE(sheet->legendFullNameCheckBox()->isEnabled());
    sheet->typeChoice(1)->click();
    sheet->transparentCheckBox()->click();
    EXPECT_TRUE(prefs->imageTransparent());
    // The test calls no save() after its clicks, so an unchanged context means that the sheet has
    // saved the options itself.
    EXPECT_FALSE(context()->hasChanges()) << "saved";
    sheet->cancelSheet();
}

TEST_F(ExportImagesSheetTest, ExportWritesTheChartsBytesAndEndsTheSheet)
{
    struct Case
    {
        qint16 type;
        PlotItemKind kind;
        const char* name;
    } const cases[] = {
        {0, PlotItemKind::Bar, "Horavant Bar Chart (all time).pdf"},
        {1, PlotItemKind::Line, "Horavant Line Chart (all time).png"},
        {2, PlotItemKind::Pie, "Horavant Pie Chart (all time).jpg"},
    };
    // The range from 0 to 99999999 stands for no limit and gives the "(all time)" in the names
    // below; any narrower range would put dates there.
    HVUserDefaults2::setGeneralStartDate(0);
    HVUserDefaults2::setGeneralEndDate(99999999);
    for (const Case& c : cases) {
        chart.kind = c.kind;
        HVExportImagesWindowController* sheet = open(chart);
        sheet->typeChoice(c.type)->click();
        // The chosen path has no extension, for example "0" in the temporary folder. The bytes are
        // read back from exactly that path, so the sheet must not append the proposed extension to
        // it.
        answer = dir.filePath(QString::number(c.type));
        sheet->nextSheet();
        EXPECT_EQ(proposed, QString::fromUtf8(c.name));
        // The fake gives the same bytes for each type, so this checks that they reach the file
        // unchanged, not how an image is encoded.
        EXPECT_EQ(fileBytes(answer), "bytes");
        EXPECT_FALSE(sheet->window()->isVisible());
        QCoreApplication::processEvents();
    }
}

// Calls exportTo() directly and so passes by the chooser. Each round must give false, one alert
// and no file, with the sheet still visible so that the user can try again.
TEST_F(ExportImagesSheetTest, AChartWithoutImageIsReportedAndTheSheetStaysOpen)
{
    const QString path = dir.filePath("chart.png");
    for (auto failure : {ChartExportData::Failure::NoPreferences, ChartExportData::Failure::NothingToRender,
                         ChartExportData::Failure::EncodingFailed}) {
        // Emptied in each round, as the count of one below is meant for this export alone.
        alerts.clear();
        chart.answer = ChartExportData::failed(failure);
        HVExportImagesWindowController* sheet = open(chart);
        EXPECT_FALSE(sheet->exportTo(path));
        EXPECT_TRUE(sheet->window()->isVisible());
        ASSERT_EQ(alerts.requests().size(), 1);
        EXPECT_EQ(alerts.lastRequest().informativeText, ChartExportData::reasonText(failure));
        EXPECT_FALSE(QFile::exists(path)) << "no empty file";
        // A failed export leaves the sheet open, so the test has to end it before the next round
        // opens another.
        sheet->cancelSheet();
        QCoreApplication::processEvents();
    }

    // The abstract plot item is asked for its representations, which give nothing.
    HVPlotItem abstract;
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        alerts.clear();
        HVExportImagesWindowController* sheet = open(abstract);
        sheet->typeChoice(type)->click();
        EXPECT_FALSE(sheet->exportTo(path)) << type;
        EXPECT_TRUE(sheet->window()->isVisible());
        EXPECT_EQ(alerts.requests().size(), 1);
        EXPECT_FALSE(QFile::exists(path));
        sheet->cancelSheet();
        QCoreApplication::processEvents();
    }
}

TEST_F(ExportImagesSheetTest, AnUnwritableFileIsReportedAndTheOldFileKept)
{
    const QString existing = dir.filePath("kept.png");
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old content");
    keep.close();
    struct Case
    {
        const char* name;
        QString path;
        // Without a value the failure is a real one, the missing folder; with a value that step of
        // the atomic write is made to fail.
        std::optional<AtomicFile::Step> injected;
    } const cases[] = {
        {"missing folder", dir.filePath("no/such/folder/out.png"), std::nullopt},
        {"failed write", existing, AtomicFile::Step::Write},
        {"failed rename", existing, AtomicFile::Step::Rename},
    };
    for (const Case& c : cases) {
        alerts.clear();
        HVExportImagesWindowController* sheet = open(chart);
        // Held in an optional so that the injected failure starts after the sheet has opened and
        // ends with reset(), before the old file is read back and the next case begins.
        std::optional<ScopedAtomicFileFailure> failure;
        if (c.injected)
            failure.emplace(*c.injected);
        EXPECT_FALSE(sheet->exportTo(c.path)) << c.name;
        failure.reset();
        EXPECT_TRUE(sheet->window()->isVisible()) << c.name;
        ASSERT_EQ(alerts.requests().size(), 1) << c.name;
        EXPECT_EQ(alerts.lastRequest().message, "The file could not be written.");
        // Holds for the failed write and the failed rename because the target is not replaced
        // until the new content is complete; the missing folder does not touch this file at all.
        EXPECT_EQ(fileBytes(existing), "old content") << c.name;
        sheet->cancelSheet();
        QCoreApplication::processEvents();
    }
}
