// The main window's sidebar and divider on a real X server (Xvfb, started by the test):
// the application's main window on a small store (two projects with subtasks and a few
// timings), a real click on a tree row, a real 30-pixel drag of the divider and a real
// click on the sidebar's "Bar" row (xdotool); the widget states and a few pixels are
// checked, and a screenshot is saved under the build folder's test-artifacts/.
#include "MainWindowTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "mainwindow/sidebar/HVPlaceholderDataDisplay.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"
#include "mainwindow/sidebar/HVDividerView.h"
#include "mainwindow/sidebar/HVSideBar.h"
#include "mainwindow/sidebar/HVSidebarController.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"
#include "util/colours/HVColorManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QCursor>
#include <QScreen>
#include "support/TestPaths.h"

namespace {

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

QStringList moveTo(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

TEST(DisplayColumnOnRealX, ClicksARowDragsTheDividerAndChoosesTheBarChart)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    const XvfbSession::ChildResult result =
        session.runChildTest(QStringLiteral("DisplayColumnOnRealXChild.DISABLED_RowDividerAndBarChart"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.toStdString();
}

class DisplayColumnOnRealXChild : public MainWindowFixture
{
};

TEST_F(DisplayColumnOnRealXChild, DISABLED_RowDividerAndBarChart)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ScopedTextMeasurer fonts(TextMeasurer::shared());
    TextMeasurer::setShared(nullptr);
    // The displays of the application (placeholders until the table and the charts exist).
    ViewFactories factories = delegate->viewFactories();
    factories.dataDisplay = [](AppDelegate&, const QString& name, const DataDisplayHost& host) {
        return std::make_unique<HVPlaceholderDataDisplay>(name, host);
    };
    delegate->setViewFactories(factories);

    // Two projects with subtasks, and a few timings.
    HVCDTask* website = makeTask(QStringLiteral("Website"));
    HVCDTask* design = makeTask(QStringLiteral("Design"), website);
    makeTask(QStringLiteral("Build"), website);
    HVCDTask* garden = makeTask(QStringLiteral("Garden"));
    HVCDTask* hedge = makeTask(QStringLiteral("Hedge"), garden);
    makeTiming(design, appTestDate(2017, 3, 3, 9), appTestDate(2017, 3, 3, 11));
    makeTiming(design, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10, 30));
    makeTiming(hedge, appTestDate(2017, 3, 5, 8), appTestDate(2017, 3, 5, 9));
    save();
    scheduler().runDue();

    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    // Wide enough for the tree to grow 30 points beside the narrowest display (428).
    window->setGeometry(40, 40, 1200, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    window->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isActiveWindow(); }));
    // The first display 1.5 s after loading, choices 0.75 s later.
    clock().advance(HVSidebarController::kInitialLoadDelay);
    clock().advance(HVSidebarController::kAllowSelectDelay);
    turn();
    HVSidebarController* sidebar = controller->sidebarController();
    ASSERT_TRUE(sidebar->sideBar()->allowSelectButton());
    HVTasksArrayController* tasks = controller->tasksArrayController();
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    ASSERT_EQ(tasks->arrangedObjects().size(), 2);

    // A real click on the second row's name selects that task.
    const QPoint row1 = table->viewport()->mapToGlobal(table->mapFromContent(QPoint(150, 26 + 13)));
    ASSERT_TRUE(xdotool(moveTo(row1) << QStringLiteral("click") << QStringLiteral("1")))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    HVCDTask* clicked = tasks->arrangedObjects().at(1);
    ASSERT_TRUE(pumpUntil([&] { return table->selectedTask() == clicked; }));

    // A real drag of the divider 30 pixels to the right.
    HVDividerView* divider = controller->dividerView();
    const int treeBefore = window->dataSelectionWidth();
    const QPoint grip = divider->mapToGlobal(QPoint(divider->width() / 2, 200));
    ASSERT_TRUE(xdotool(moveTo(grip) << QStringLiteral("mousedown") << QStringLiteral("1")));
    ASSERT_TRUE(pumpUntil([&] { return divider->underMouse(); }));
    for (int dx = 10; dx <= 30; dx += 10)
        ASSERT_TRUE(xdotool(moveTo(grip + QPoint(dx, 0))));
    ASSERT_TRUE(pumpUntil([&] { return divider->isDragging() && QCursor::pos().x() == grip.x() + 30; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(pumpUntil([&] { return !divider->isDragging() && window->dataSelectionWidth() == treeBefore + 30; }))
        << window->dataSelectionWidth();
    EXPECT_EQ(window->layoutModel().titleBarLeading, treeBefore + 30 - 151);
    EXPECT_EQ(table->width(), treeBefore + 30);

    // A real click on the sidebar's "Bar" row.
    HVSideBar* bar = sidebar->sideBar();
    ASSERT_TRUE(xdotool(moveTo(bar->mapToGlobal(QPoint(30, 2 * 60 + 30))) << QStringLiteral("click")
                                                                          << QStringLiteral("1")));
    ASSERT_TRUE(pumpUntil([&] { return bar->selectedRow() == 2; }));
    turn();
    clock().advance(HVSidebarController::kContinueDelay);
    turn();
    EXPECT_EQ(UserDefaults::standard().integerForKey(MainWindowKeys::HVSelectedDataDisplay), 2);
    EXPECT_EQ(sidebar->exportButton()->tooltipString(), QStringLiteral("Export bar chart"));
    EXPECT_EQ(table->selectedTask(), clicked) << "the tree keeps its selection";
    // The selection image has slid (0.15 s) and the labels have changed colour.
    const QImage shot = hvtest::grabSettledScreen();
    const QString folder = hvtest::artifactsDir();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/displaycolumn-realx.png")));

    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](QWidget* widget, QPoint local) { return shot.pixelColor(widget->mapToGlobal(local) * ratio); };
    // The selected row shows its tier colour right of its name.
    const QColor tier1 = HVColorManager::sharedColorManager().dataSelectionTier1Color();
    const QColor inRow = pixel(table->viewport(), table->mapFromContent(QPoint(table->viewport()->width() - 30, 26 + 13)));
    EXPECT_LE(std::abs(inRow.red() - tier1.red()) + std::abs(inRow.green() - tier1.green()) +
                  std::abs(inRow.blue() - tier1.blue()),
              6)
        << inRow.name().toStdString();
    // The selection image leaves the chosen row untinted: "Bar" is lighter than "Timings".
    const QColor barRow = pixel(bar, QPoint(8, 2 * 60 + 12));
    const QColor timingsRow = pixel(bar, QPoint(8, 12));
    EXPECT_GT(barRow.lightness(), timingsRow.lightness())
        << barRow.name().toStdString() << " " << timingsRow.name().toStdString();
    const QColor background = HVColorManager::sharedColorManager().mainWindowBackgroundColor();
    EXPECT_LE(std::abs(barRow.red() - background.red()), 3) << barRow.name().toStdString();
}

} // namespace
