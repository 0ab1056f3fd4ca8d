// The main window on a real X server (Xvfb, started by the test): opened as the
// application opens it, its archived toggle clicked and a task renamed with real X input
// (xdotool), checked at a few pixels, and saved as a screenshot under the build folder's
// test-artifacts/ for a person to look at.
#include "MainWindowTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "support/RealXWaits.h"
#include "support/XvfbSession.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/chrome/bars/HVStatusbarButtonContainerView.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "util/colours/HVColorManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include "support/TestPaths.h"

namespace {

TEST(MainWindowOnRealX, OpensTogglesRenamesAndLooks)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MainWindowOnRealXChild.DISABLED_OpenClickRenameAndLook")));
}

class MainWindowOnRealXChild : public MainWindowFixture
{
};

TEST_F(MainWindowOnRealXChild, DISABLED_OpenClickRenameAndLook)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Real text widths here.
    ScopedTextMeasurer fonts(TextMeasurer::shared());
    TextMeasurer::setShared(nullptr);
    makeTree();
    for (int i = 1; i <= 6; ++i)
        makeTask(QStringLiteral("Project %1").arg(i));
    beta->setRounding(215);
    save();
    delegate->setRoundingEnabled(true);
    scheduler().runDue();

    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    window->setGeometry(40, 40, 1100, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    window->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isActiveWindow(); }));
    HVTasksArrayController* tasks = controller->tasksArrayController();
    ASSERT_EQ(tasks->arrangedObjects().size(), 8);

    // A real click on the archived-tasks toggle in the header.
    HVStatusbarButton* archived = window->showArchivedTasksButton();
    ASSERT_TRUE(XvfbSession::clickAt(archived->mapToGlobal(archived->rect().center())))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(pumpUntil([&] { return HVUserDefaults2::showTasks() == HVShowTasks::All; }));
    ASSERT_TRUE(pumpUntil([&] { return tasks->arrangedObjects().size() == 9; }));

    // Beta's name into editing, typed over with real keys, Return.
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    const int row = int(tasks->arrangedObjects().indexOf(beta));
    table->makeTaskAtRowEditing(row);
    turn();
    HVTaskTextField* field = table->nameFieldOfRow(row);
    ASSERT_TRUE(field && field->isEditing());
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == field->fieldEditor(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Gamma")}));
    ASSERT_TRUE(pumpUntil([&] { return field->fieldEditor() && field->fieldEditor()->text() == QStringLiteral("Gamma"); }));
    // A look at the editing background while the name is typed.
    const QImage editing = hvtest::grabSettledScreen();
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(pumpUntil([&] { return beta->taskName() == QStringLiteral("Gamma"); }));
    turn();
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Rename Task"));
    // The toggle's glow has faded by now.
    clock().advance(0.3);
    EXPECT_EQ(archived->glowOpacity(), 0);
    const QImage shot = hvtest::grabSettledScreen();
    const QString folder = hvtest::artifactsDir();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/mainwindow-realx.png")));
    EXPECT_TRUE(editing.save(folder + QStringLiteral("/mainwindow-realx-editing.png")));

    // A few pixels: the content's background, the separator at the tree's right edge in the
    // header, the pressed segment behind both show-tasks toggles, the editing background.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0)) * shot.devicePixelRatio();
    auto pixel = [&](const QImage& image, QPoint local) { return image.pixelColor(origin + local); };
    const QColor background = HVColorManager::sharedColorManager().mainWindowBackgroundColor();
    const QColor inDisplay = pixel(shot, QPoint(window->width() - 60, 200));
    EXPECT_LE(std::abs(inDisplay.red() - background.red()), 3) << inDisplay.name().toStdString();
    const int treeEdge = window->dataSelectionWidth() - 1;
    EXPECT_LT(pixel(shot, QPoint(treeEdge, 20)).lightness(), pixel(shot, QPoint(treeEdge - 20, 20)).lightness());
    const QPoint toggles = window->showTasksContainer()->mapTo(window, QPoint(0, 11));
    EXPECT_LT(pixel(shot, toggles).lightness(), pixel(shot, toggles + QPoint(-6, 0)).lightness());
    const QPoint nameField = field->parentWidget()->mapTo(window, QPoint(field->parentWidget()->width() - 8, 10));
    EXPECT_LT(pixel(editing, nameField).lightness(), pixel(shot, nameField).lightness());
}

} // namespace
