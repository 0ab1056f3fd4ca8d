// The chart image export: the bytes by file type (signature, size, quality, transparency),
// the pixel cap of very wide charts, the legend under a bar chart's image, the off-screen
// viewport of a zoomed chart, the failure reasons and the abstract plot item.
#include "charts/bar/HVBarChart.h"
#include "charts/display/ChartImageExport.h"
#include "charts/engine/XYChartGeometry.h"
#include "charts/line/HVLineChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "platform/ScopedScheduler.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "util/dates/Calendar.h"

#include "../../support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests exporting at two levels. First ChartImageExport::render gets a size, options and a paint
// routine, and its bytes are decoded and examined. Then the fixture delivers data to whole bar and
// line charts on real widgets and exports them through getExportData. The charts fetch their
// options through a callback that reads the fixture's options field, so a test picks the format by
// assigning that field before the export. The two colours identify tasks in the resulting pixels,
// and the last test hands the files to external PDF tools.
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 40, 200);

// Covers 20 to 60 both ways, so pixel (40, 40) is well inside the block and (1, 1) shows the
// background.
void paintBlock(QPainter& painter)
{
    painter.fillRect(QRectF(20, 20, 40, 40), kRed);
}

// Bytes that cannot be decoded give a null image, which the callers notice by its size or by
// isNull().
QImage decode(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

ChartImageOptions optionsFor(qint16 type, bool transparent = false, qint16 quality = 90, bool legend = false)
{
    ChartImageOptions options;
    options.imageFileType = type;
    options.imageTransparent = transparent;
    options.imageQuality = quality;
    options.imageLegend = legend;
    return options;
}

// Compares channel by channel with some slack, because JPEG does not give back the exact colour
// that was painted.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ChartImageExport, BytesByFileType)
{
    struct Case
    {
        const char* name;
        qint16 type;
        QByteArray signature;
    } const cases[] = {
        {"PDF", 0, QByteArray("%PDF")},
        {"any other value is PDF", 7, QByteArray("%PDF")},
        {"a negative value is PDF", -1, QByteArray("%PDF")},
        {"PNG", 1, QByteArray("\x89PNG", 4)},
        {"JPEG", 2, QByteArray("\xFF\xD8", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartExportData data = ChartImageExport::render(QSizeF(200, 100), optionsFor(c.type), paintBlock);
        ASSERT_TRUE(data.ok());
        EXPECT_TRUE(data.data.startsWith(c.signature));
        // Only the two pixel formats are decoded; the PDF is recognised by its first bytes alone.
        if (c.type == 1 || c.type == 2) {
            const QImage image = decode(data.data);
            EXPECT_EQ(image.size(), QSize(200, 100)) << "one pixel per point";
            EXPECT_TRUE(near(image.pixelColor(40, 40), kRed));
        }
    }
}

TEST(ChartImageExport, TransparencyOnlyForATransparentPng)
{
    struct Case
    {
        const char* name;
        ChartImageOptions options;
        // JPEG has no alpha channel, so a request for transparency has to end in an opaque white
        // background rather than in undefined pixels.
        int cornerAlpha;
    } const cases[] = {
        {"transparent PNG", optionsFor(1, true), 0},
        {"opaque PNG", optionsFor(1, false), 255},
        {"JPEG asked transparent", optionsFor(2, true), 255},
    };
    for (const Case& c : cases) {
        const QImage image = decode(ChartImageExport::render(QSizeF(100, 100), c.options, paintBlock).data);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), c.cornerAlpha) << c.name;
        if (c.cornerAlpha == 255) {
            EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << c.name;
        }
        EXPECT_TRUE(near(image.pixelColor(40, 40), kRed)) << c.name;
    }
}

TEST(ChartImageExport, JpegQualityIsTheStoredPercentage)
{
    EXPECT_EQ(ChartImageExport::jpegQuality(75), 75);
    EXPECT_EQ(ChartImageExport::jpegQuality(100), 100);
    EXPECT_EQ(ChartImageExport::jpegQuality(-5), 0);
    EXPECT_EQ(ChartImageExport::jpegQuality(500), 100);
    // Two hundred small rectangles in changing hues give the encoder detail to discard; on a plain
    // picture the two qualities could end up nearly the same size.
    const auto noisy = [](QPainter& painter) {
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRectF(i * 3 % 300, i * 7 % 200, 5, 5), QColor::fromHsv(i * 37 % 360, 200, 200));
    };
    const qsizetype low = ChartImageExport::render(QSizeF(300, 200), optionsFor(2, false, 10), noisy).data.size();
    const qsizetype high = ChartImageExport::render(QSizeF(300, 200), optionsFor(2, false, 100), noisy).data.size();
    EXPECT_LT(low, high);
}

TEST(ChartImageExport, VeryWideImagesAreCappedKeepingTheirSizeInPoints)
{
    // The longer side is capped at 65,500 pixels, below the 65,535 that JPEG can store. At the cap
    // the ratio is still 1; at 131,000 it is 65,500 / 131,000 = 0.5, whichever side is the long
    // one.
    EXPECT_DOUBLE_EQ(ChartImageExport::pixelRatioFor(QSizeF(65500, 100)), 1.0);
    EXPECT_DOUBLE_EQ(ChartImageExport::pixelRatioFor(QSizeF(131000, 100)), 0.5);
    EXPECT_DOUBLE_EQ(ChartImageExport::pixelRatioFor(QSizeF(100, 131000)), 0.5);
    for (qint16 type : {qint16(1), qint16(2)}) {
        const ChartExportData data = ChartImageExport::render(QSizeF(131000, 20), optionsFor(type), paintBlock);
        ASSERT_TRUE(data.ok()) << type;
        QBuffer buffer;
        buffer.setData(data.data);
        QImageReader reader(&buffer);
        // Taken before the image is read, so that it is the size the file itself declares.
        const QSize size = reader.size();
        EXPECT_EQ(size, QSize(65500, 10)) << type;
        // The resolution has to shrink with the pixels: 65,500 pixels at 36 per inch are 1819.4
        // inches, or 131,000 points. The 0.2 per cent allowed below covers the rounding of a
        // stored resolution to a whole number.
        const QImage image = reader.read();
        // 36 pixels per inch: the image is still 131,000 points wide.
        EXPECT_NEAR(image.width() / (image.dotsPerMeterX() * 0.0254) * 72.0, 131000.0, 131000.0 * 0.002) << type;
    }
}

TEST(ChartImageExport, NothingToRenderIsAReasonNotAnEmptyFile)
{
    struct Case
    {
        const char* name;
        // The value that is not a number needs its own case, because comparisons such as width <=
        // 0 are false for it.
        QSizeF size;
        // A null routine becomes an empty std::function, and calling that would throw, so it must
        // be turned away before painting starts.
        std::function<void(QPainter&)> paint;
    } const cases[] = {
        {"no size", QSizeF(0, 0), paintBlock},
        {"no height", QSizeF(100, 0), paintBlock},
        {"not a number", QSizeF(qQNaN(), 10), paintBlock},
        {"no routine", QSizeF(100, 100), nullptr},
    };
    for (const Case& c : cases)
        for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
            const ChartExportData data = ChartImageExport::render(c.size, optionsFor(type), c.paint);
            EXPECT_FALSE(data.ok()) << c.name;
            EXPECT_TRUE(data.data.isEmpty()) << c.name;
            EXPECT_EQ(data.failure, ChartExportData::Failure::NothingToRender) << c.name;
        }
    // Each of these reasons needs a text, so that a failed export can be explained to the user.
    for (auto failure : {ChartExportData::Failure::NoPreferences, ChartExportData::Failure::NothingToRender,
                         ChartExportData::Failure::EncodingFailed})
        EXPECT_FALSE(ChartExportData::reasonText(failure).isEmpty());
}

TEST(ChartImageExport, AbstractPlotItemGivesNothing)
{
    HVPlotItem item;
    EXPECT_EQ(item.plotItemKind(), PlotItemKind::Other);
    EXPECT_EQ(item.getExportData().failure, ChartExportData::Failure::NothingToRender);
    EXPECT_TRUE(item.getPDFRepresentation().isEmpty());
    EXPECT_TRUE(item.getJPEGRepresentationAtCompressionFactor(75).isEmpty());
    EXPECT_TRUE(item.getPNGRepresentationAtCompressionFactor(1.0f, QColor()).isEmpty());
    // Has nothing to check afterwards: it is enough that the call on an item without a chart
    // returns.
    item.resizeChart();
    EXPECT_EQ(item.tasksPopover(), nullptr);
    // An arbitrary non-null address, used only for comparison. This works as long as the item
    // neither dereferences nor deletes its popover.
    auto* popover = reinterpret_cast<ArrowPopoverController*>(0x10);
    item.setTasksPopover(popover);
    EXPECT_EQ(item.tasksPopover(), popover);
}

TEST(ChartImageExport, ZoomedChartsExportAllColumnsBetweenTheirMargins)
{
    struct Case
    {
        const char* name;
        double span;
        qsizetype columns;
        double columnWidth;
        double width;
        double offset;
        double margin;
    } const cases[] = {
        // 200 days in 10-point columns: widened to 30, offset 37.
        {"narrow columns", 2000, 200, 30, 200 * 30 + 2 * 38, 37, 38},
        // 100 days of 40 points: the content at its zoom, the original margin.
        {"wide columns", 4000, 100, (4000 + 2 * 38 - 2 * 30) / 100.0, 4000 + 2 * 38, 28, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport visible;
        visible.plot = QRectF(0, 10, 400, 253);
        visible.margin = 38;
        visible.columns = c.columns;
        // The scale is the content's span over the plot's width: 2000 / 400 = 5 for 200 columns of
        // 10 points, and 4000 / 400 = 10 for 100 columns of 40.
        visible.scale = c.span / 400.0;
        // The visible chart is scrolled, and the export must still start at its first column with
        // a translation of 0.
        visible.translation = -500;
        // The narrow columns are widened to 30, so the width is 200 × 30 + 2 × 38 = 6076. The wide
        // ones keep their total width of 4076, but with margins of 30 instead of 38 the columns
        // share 4016 points and become 40.16 wide.
        const XYChartGeometry::ExportViewport out = XYChartGeometry::exportViewport(visible, c.columns, 30, 300);
        EXPECT_DOUBLE_EQ(out.columnWidth, c.columnWidth);
        EXPECT_DOUBLE_EQ(out.width, c.width);
        EXPECT_DOUBLE_EQ(out.viewport.verticalOffset, c.offset);
        EXPECT_DOUBLE_EQ(out.viewport.margin, c.margin);
        EXPECT_DOUBLE_EQ(out.viewport.translation, 0.0);
        EXPECT_NEAR(out.viewport.columnWidth(), c.columnWidth, 1e-9);
        // The first column starts after the left margin, the last ends before the right one.
        EXPECT_NEAR(out.viewport.pixelForX(-0.5), c.margin, 1e-6);
        // Columns are centred on whole x values, so the last one ends at the column count less a
        // half.
        EXPECT_NEAR(out.viewport.pixelForX(double(c.columns) - 0.5), out.width - c.margin, 1e-6);
        // The height of 300 loses the 10 above the plot and the offset below it: 253 with an
        // offset of 37, and 262 with 28.
        EXPECT_DOUBLE_EQ(out.viewport.plot.height(), 300 - 10 - c.offset);
    }
}

// Bar and line charts on offscreen views.
class ChartExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A defaults file in the temporary folder replaces the standard defaults, so the tests
        // neither read nor change the settings of whoever runs them.
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
        window = std::make_unique<QWidget>();
        // 300 for the chart and 10 for the scroller strip below it.
        window->resize(width, 310);
        view = new XYChartView(window.get());
        view->setGeometry(0, 0, width, 300);
        scroller = new HVXYChartScrollerView(window.get());
        scroller->setGeometry(0, 300, width, 10);
        window->show();
        // The window has to be really on screen before charts are laid out on it; otherwise the
        // sizes and pixels compared later could not be relied on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The charts go first because they were given plain pointers to the view and the scroller,
        // which the window owns and deletes.
        bar.reset();
        line.reset();
        window.reset();
        // Uninstalled before the fixture destroys the object, so that the standard defaults do not
        // point at freed memory.
        UserDefaults::setStandard(nullptr);
    }
    void makeBar(bool withPrefs = true)
    {
        HVBarChart::Services services;
        // Left unset when no preferences are wanted, which is one of the two ways to reach the
        // NoPreferences failure. The lambda reads the field at the time of the export, so later
        // changes to options take effect without building a new chart.
        if (withPrefs)
            services.exportOptions = [this] { return options; };
        // Knows only the task "a". The empty answer for "gone" is what makes the chart treat it as
        // deleted, and the flag chooses between the full path and the short name.
        services.taskName = [](const QString& uuid, bool full) -> std::optional<QString> {
            if (uuid == QLatin1String("a"))
                return full ? QStringLiteral("Work / Mail") : QStringLiteral("Mail");
            return std::nullopt;
        };
        bar = std::make_unique<HVBarChart>(services);
        bar->setChartView(view);
        bar->setScroller(scroller);
    }
    void deliverBar(qsizetype columns)
    {
        auto data = std::make_shared<BarChartData>();
        data->taskUUIDs = {"a", "gone"};
        data->taskColors = {kRed, kBlue};
        data->earliestHVDate = Calendar::daysFromCivil(2017, 1, 1);
        // The column count and the first day must be set before columns are filled, and
        // endColumns() closes the filling before the data is delivered. The day number of the
        // first column is also its x value.
        data->setColumns(columns, double(data->earliestHVDate));
        for (qsizetype i = 0; i < columns; ++i) {
            data->beginColumn(i);
            data->add(0, 3600);
            data->add(1, 1800);
            // Kept in step with the two additions above: 3600 + 1800.
            data->totalTime += 5400;
        }
        data->endColumns();
        // Zero columns deliver data marked as not available, which the failure test uses to have
        // nothing to render.
        data->dataAvailable = columns > 0;
        bar->deliver(data, bar->nextRequestNumber());
        // Jumps to the end of any animation, so that layout and pixels are those of the finished
        // bars and not of a moment in between.
        bar->finishAnimations();
    }
    // Even days get 7200 seconds and odd days 3600, so the line is never flat; zero days mean no
    // data, as for the bars.
    void makeLine(qsizetype days)
    {
        HVLineChart::Services services;
        services.exportOptions = [this] { return options; };
        line = std::make_unique<HVLineChart>(services);
        line->setChartView(view);
        line->setScroller(scroller);
        auto data = std::make_shared<LineChartData>();
        for (qsizetype i = 0; i < days; ++i)
            data->dayTotals.append(i % 2 ? 3600 : 7200);
        data->earliestHVDate = Calendar::daysFromCivil(2017, 1, 1);
        data->totalTime = 1;
        data->dataAvailable = days > 0;
        line->deliver(data, line->nextRequestNumber());
        line->finishAnimations();
    }

    int width = 600;
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    // The order of these three members matters: the scheduler takes the clock and the scope takes
    // the scheduler, and members are built from top to bottom and destroyed in reverse.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    // Empty stands for missing preferences; the PNG default suits the tests that do not set it.
    std::optional<ChartImageOptions> options = optionsFor(1);
    std::unique_ptr<QWidget> window;
    // The view and the scroller belong to the window as child widgets, so they are plain pointers
    // and are not deleted here.
    XYChartView* view = nullptr;
    HVXYChartScrollerView* scroller = nullptr;
    std::unique_ptr<HVBarChart> bar;
    std::unique_ptr<HVLineChart> line;
};

TEST_F(ChartExportTest, BarChartWithEveryColumnVisibleExportsTheView)
{
    makeBar();
    deliverBar(10);
    // A scroller of no width means that all ten columns fit, and then the export has the view's
    // own size.
    ASSERT_DOUBLE_EQ(scroller->width(), 0.0);
    const QImage image = decode(bar->getExportData().data);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->size());
    // A column's segments in their tasks' colours.
    const BarLayout layout = view->barLayout();
    // Every column holds one segment of each task, so ten columns must give ten hits per colour.
    int red = 0, blue = 0;
    for (const BarSegment& s : layout.segments) {
        // Near the segment's lower left corner, away from its value label.
        const QColor c = image.pixelColor(int(s.rect.left() + 3), int(s.rect.bottom() - 3));
        red += near(c, kRed) ? 1 : 0;
        blue += near(c, kBlue) ? 1 : 0;
    }
    EXPECT_EQ(red, 10);
    EXPECT_EQ(blue, 10);
}

TEST_F(ChartExportTest, BarLegendIsDrawnForTheExportOnly)
{
    makeBar();
    deliverBar(10);
    EXPECT_EQ(bar->legendItems(false).size(), 2);
    EXPECT_EQ(bar->legendItems(false).at(0).label, QStringLiteral("Mail"));
    EXPECT_EQ(bar->legendItems(true).at(0).label, QStringLiteral("Work / Mail"));
    // The second task has no name to look up, yet it keeps its place and, below, its colour in the
    // legend.
    EXPECT_EQ(bar->legendItems(true).at(1).label, QStringLiteral("(deleted task)"));
    EXPECT_EQ(bar->legendItems(true).at(1).color, kBlue);

    // A picture of the view from before the exports, compared at the end with one taken after
    // them, to show that adding the legend leaves no trace on screen.
    QImage before(view->size(), QImage::Format_ARGB32);
    before.fill(Qt::white);
    view->render(&before);
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        // Seen by the existing chart through its callback; nothing has to be delivered again
        // between the formats.
        options = optionsFor(type, false, 90, true);
        const ChartExportData data = bar->getExportData();
        ASSERT_TRUE(data.ok()) << type;
        if (type != 0) {
            const QImage image = decode(data.data);
            EXPECT_GT(image.height(), view->height()) << "the legend under the chart";
            // The legend's first swatch in the first task's colour.
            bool swatch = false;
            // Searches only the rows below the chart and the first 40 columns, so a red bar cannot
            // be mistaken for the swatch. The tighter tolerance of 4 holds for the JPEG as well.
            for (int y = view->height(); y < image.height() && !swatch; ++y)
                for (int x = 0; x < 40 && !swatch; ++x)
                    swatch = near(image.pixelColor(x, y), kRed, 4);
            EXPECT_TRUE(swatch) << type;
        }
    }
    QImage after(view->size(), QImage::Format_ARGB32);
    after.fill(Qt::white);
    view->render(&after);
    EXPECT_EQ(before, after) << "the visible chart is unchanged";
    options = optionsFor(1, false, 90, false);
    EXPECT_EQ(decode(bar->getExportData().data).height(), view->height()) << "no legend unless asked";
}

TEST_F(ChartExportTest, ZoomedBarChartExportsAllColumns)
{
    makeBar();
    deliverBar(200);
    // Confirms that 200 columns really overflow the view; without that the export would take the
    // simple path tested above.
    ASSERT_GT(scroller->width(), 0.0);
    const XYChartGeometry::ExportViewport exported = bar->exportViewport();
    EXPECT_NEAR(exported.columnWidth, 30.0, 1e-6);
    const QImage image = decode(bar->getExportData().data);
    // The width is computed as a fraction and rounded to whole pixels, so the test rounds it in
    // the same way.
    EXPECT_EQ(image.width(), int(std::lround(exported.width)));
    EXPECT_NEAR(exported.width, 200 * 30 + 2 * view->viewport().margin, 1.0);
    // The last column is in the image.
    const double lastX = exported.viewport.pixelForX(double(Calendar::daysFromCivil(2017, 1, 1) + 199));
    // Scans the full height at that x, since where the red segment lies depends on the value axis.
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y)
        found = near(image.pixelColor(int(lastX), y), kRed);
    EXPECT_TRUE(found);
}

TEST_F(ChartExportTest, FailureReasons)
{
    // No callback at all: the chart has nowhere to get preferences from.
    makeBar(false);
    deliverBar(10);
    EXPECT_EQ(bar->getExportData().failure, ChartExportData::Failure::NoPreferences);
    makeBar(true);
    // Preferences are there now but the data is empty, and the reason must be the same for every
    // file type.
    deliverBar(0);
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        options = optionsFor(type);
        EXPECT_EQ(bar->getExportData().failure, ChartExportData::Failure::NothingToRender) << type;
    }
    // The second way to lack preferences: the callback exists but returns an empty optional.
    options.reset();
    makeLine(5);
    EXPECT_EQ(line->getExportData().failure, ChartExportData::Failure::NoPreferences);
    options = optionsFor(1);
    makeLine(0);
    EXPECT_EQ(line->getExportData().failure, ChartExportData::Failure::NothingToRender);
}

TEST_F(ChartExportTest, ZoomedLineChartExportsAllDaysWithTheAverage)
{
    // Set before the chart is built and given its data, so that the seven-day average is part of
    // what is exported.
    UserDefaults::standard().setInteger(7, LineChartKeys::AveragePeriod);
    makeLine(200);
    ASSERT_GT(scroller->width(), 0.0);
    const XYChartGeometry::ExportViewport exported = line->exportViewport();
    // Fitted 30-point columns: all of them fit the image, no scroller room under it.
    EXPECT_NEAR(exported.columnWidth, 30.0, 1e-6);
    // 28 is the offset of a chart without a scroller; the visible chart has one, but the image
    // shows all days and needs none.
    EXPECT_DOUBLE_EQ(exported.viewport.verticalOffset, 28.0);
    // 200 columns of 30 and two margins of 38 make 6076.
    EXPECT_NEAR(exported.width, 200 * 30 + 2 * 38, 1e-6);
    options = optionsFor(2, false, 80);
    const ChartExportData jpeg = line->getExportData();
    ASSERT_TRUE(jpeg.data.startsWith("\xFF\xD8"));
    EXPECT_EQ(decode(jpeg.data).size(), QSize(int(std::lround(exported.width)), view->height()));
    options = optionsFor(0);
    EXPECT_TRUE(line->getExportData().data.startsWith("%PDF"));
    // Exporting works with another viewport and scale, and none of that may remain on the view.
    EXPECT_TRUE(view->valueAxis().rightLabelsShown) << "the visible chart keeps its scale";
}

// The bar and line charts' files as artefacts; the PDF read back by poppler: one page the
// view's size in points, and rendered, a bar segment in its task's colour.
TEST_F(ChartExportTest, FilesAreWholeDocumentsForOtherPrograms)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // A missing tool fails the test instead of skipping it, so the check on the PDF cannot drop
    // out unnoticed.
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is not installed (bash scripts/setup.sh installs poppler-utils)";
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm is not installed (bash scripts/setup.sh installs poppler-utils)";
    const QDir artifacts(hvtest::artifactsDir());
    // Returns the path for the tools that read the file later. It uses EXPECT because a fatal
    // gtest assertion cannot stand in a function that returns a value.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(artifacts.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << name.toStdString();
        return file.fileName();
    };
    UserDefaults::standard().setInteger(7, LineChartKeys::AveragePeriod);
    makeLine(30);
    // Indexed by the file type, so the order must stay 0 for PDF, 1 for PNG and 2 for JPEG.
    const char* const extensions[] = {"pdf", "png", "jpg"};
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        options = optionsFor(type, type == 1, 90);
        const ChartExportData data = line->getExportData();
        ASSERT_TRUE(data.ok());
        write(QStringLiteral("chart-export-line.%1").arg(QLatin1String(extensions[type])), data.data);
    }
    // The line chart lets go of the view and the scroller before a bar chart is attached to the
    // same two widgets.
    line.reset();
    makeBar();
    deliverBar(10);
    QString barPdf;
    for (qint16 type : {qint16(0), qint16(1), qint16(2)}) {
        options = optionsFor(type, false, 90, true);
        const ChartExportData data = bar->getExportData();
        ASSERT_TRUE(data.ok());
        const QString path = write(QStringLiteral("chart-export-bar.%1").arg(QLatin1String(extensions[type])), data.data);
        if (type == 0)
            barPdf = path;
    }
    // The PDF without a legend: its page is the view.
    options = optionsFor(0);
    // Written separately because the legend makes the other PDF taller, and the page size is
    // compared with the view below.
    const QString plainPdf = write(QStringLiteral("chart-export-bar-plain.pdf"), bar->getExportData().data);

    QProcess info;
    info.start(pdfinfo, {plainPdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // One point in the PDF stands for one pixel of the view, so both sizes are the same numbers.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+%1 x %2 pts").arg(view->width()).arg(view->height()))))
        << text.toStdString();

    QProcess render;
    const QString prefix = artifacts.filePath(QStringLiteral("chart-export-bar-pdf"));
    // At 72 dots per inch a point becomes a pixel, and the segment rectangles can be used as pixel
    // positions. With -singlefile no page number is added to the name, so the output is the prefix
    // plus ".png".
    render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                            QStringLiteral("-singlefile"), barPdf, prefix});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    int red = 0, blue = 0;
    // The legend lies under the chart, so the segments are at the same place as in the view
    // although this page is taller.
    for (const BarSegment& s : view->barLayout().segments) {
        const QColor c = page.pixelColor(int(s.rect.left() + 3), int(s.rect.bottom() - 3));
        red += near(c, kRed) ? 1 : 0;
        blue += near(c, kBlue) ? 1 : 0;
    }
    EXPECT_EQ(red, 10);
    EXPECT_EQ(blue, 10);
}

}  // namespace
