// The menu-bar panel on a real X server (Debian's Xvfb), made as the application makes it
// (the status item's and the panel's factories): a real click on the status item's strip
// (xdotool) opens the panel under it; typing narrows the listed tasks; Escape closes it. A
// screenshot goes to the build folder's test-artifacts/.
#include "PanelTestSupport.h"

#include "controls/XvfbSession.h"

#include "menubar/HVMenuBarPanel.h"
#include "menubar/HVMenuBarPanelContentView.h"
#include "menubar/HVMenuBarTableView.h"
#include "menubar/MenuBarPanelFactory.h"
#include "menubar/StatusItemFactory.h"
#include "menubar/StatusItemStripPresenter.h"
#include "util/HVColorManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

TEST(MenuBarPanelOnRealX, AClickOnTheStripOpensThePanelTypingNarrowsEscapeCloses)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MenuBarPanelOnRealXChild.DISABLED_OpensNarrowsCloses")));
}

// The child: real fonts, the real strip, the real panel; the manual clock moves while it
// waits, so that the panel's delayed steps and the postponed search run.
class MenuBarPanelOnRealXChild : public StatusItemFixture
{
protected:
    MenuBarPanelOnRealXChild() { TextMeasurer::setShared(nullptr); }
    ~MenuBarPanelOnRealXChild() override
    {
        delegate->setPanelController(&panel);
        controller.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        for (const char* name : {"Quarterly report", "Groceries", "Garden", "Reading", "Writing"})
            makeTask(QString::fromUtf8(name));
        save();
    }
    template <typename Predicate>
    bool waitUntil(Predicate done, int timeoutMs = 8000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            QTest::qWait(20);
            advance(0.02);
            turn();
        }
        return done();
    }
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            names << table->taskAtRow(row)->taskName();
        names.sort();
        return names;
    }

    std::unique_ptr<PanelControllerInterface> controller;
    HVMenuBarTableView* table = nullptr;
};

TEST_F(MenuBarPanelOnRealXChild, DISABLED_OpensNarrowsCloses)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this display has no tray";
    std::unique_ptr<MenubarControllerInterface> made = makeStatusItemController(*delegate);
    ASSERT_TRUE(dynamic_cast<HVMenubarController*>(made.get()));
    statusItem.reset(static_cast<HVMenubarController*>(made.release()));
    delegate->setMenubarController(statusItem.get());
    auto* strip = dynamic_cast<StatusItemStripPresenter*>(statusItem->presenter());
    ASSERT_TRUE(strip) << "without a tray the strip shows";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip));

    controller = makeMenuBarPanelController(*delegate);
    delegate->setPanelController(controller.get());
    HVMenuBarPanel* window = menuBarPanelWindowOf(controller.get());
    HVMenuBarPanelContentView* content = menuBarPanelContentOf(controller.get());
    ASSERT_TRUE(window && content);
    table = content->table();
    ASSERT_TRUE(waitUntil([&] { return table->numberOfTaskRows() == 5; })) << "the first load";

    // A real click beside the strip's clock opens the panel under the strip.
    const QRect frame = strip->frameGeometry();
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 5),
                         QString::number(frame.center().y()), QStringLiteral("click"), QStringLiteral("1")}))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow(); }))
        << "the panel did not open (or took no focus)";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect panelFrame = window->frameGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panelFrame.top(), frame.bottom() + 1) << "it hangs from the strip's bottom edge";
    EXPECT_TRUE(available.contains(panelFrame));
    EXPECT_LE(panelFrame.right(), available.right() - 10) << "11 points inside the screen's right edge";
    EXPECT_EQ(listed().size(), 5);

    // Typing goes to the search field and narrows the list.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("gro")}));
    ASSERT_TRUE(waitUntil([&] { return content->searchField()->text() == QStringLiteral("gro"); }))
        << "typed: " << content->searchField()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{QStringLiteral("Groceries")}; }))
        << listed().join(QLatin1Char(',')).toStdString();

    QTest::qWait(200);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect shot = frame.united(panelFrame).adjusted(-4, -4, 4, 4) & screen.rect();
    const QString artifacts = QStringLiteral(HV_TEST_ARTIFACTS_DIR);
    QDir().mkpath(artifacts);
    EXPECT_TRUE(screen.copy(shot).save(artifacts + QStringLiteral("/menubar-panel-real-x.png")));
    // The panel's dark background in the bottom bar's middle; beside the arrow at its top
    // the arrow room, lighter than the panel; the arrow itself, under the strip's clock
    // side, in the panel's colour.
    const QColor dark = HVColorManager::sharedColorManager().menuBarBackground();
    const QColor background = screen.pixelColor(panelFrame.center().x(), panelFrame.bottom() - 3);
    EXPECT_EQ(background.rgb(), dark.rgb()) << background.name().toStdString();
    const QColor arrowRoom = screen.pixelColor(panelFrame.left() + 3, panelFrame.top() + 3);
    EXPECT_GT(arrowRoom.lightness(), background.lightness() + 40) << arrowRoom.name().toStdString();
    const auto arrow = window->arrowRect();
    ASSERT_TRUE(arrow.has_value()) << "the strip's place is known";
    const QColor inArrow = screen.pixelColor(panelFrame.topLeft() + QPoint(int(arrow->center().x()), 8));
    EXPECT_EQ(inArrow.rgb(), dark.rgb()) << inArrow.name().toStdString();

    // Escape closes it.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "Escape did not close the panel";
}

} // namespace
