// The popover, the progress indicator and the segmented control on a real X server:
// shown in a small window, clicked with real X input (xdotool), checked at a few pixels,
// and saved as a screenshot under the build folder's test-artifacts/.
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/drawing/Compositing.h"
#include "controls/buttons/HVKnobView.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/views/ThemedProgressIndicator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

#include <gtest/gtest.h>
#include "support/TestPaths.h"

namespace {

// Runs the event loop until `done` holds or `timeoutMs` passes.
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = hvtest::kRealXPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done();
}

QImage segmentImage(int segment)
{
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i <= segment; ++i)
        painter.drawEllipse(QRectF(1 + i * 3, 4, 5, 5));
    return image;
}

TEST(ControlsOnRealX, PopoverProgressAndSegmentedControl)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("ControlsOnRealXChild.DISABLED_ShowClickAndLook")));
}

// The same under a compositing manager: the popover finds it at run time and is drawn
// translucent with its shadow.
TEST(ControlsOnRealX, PopoverUnderACompositingManager)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startHelper(QStringLiteral("xcompmgr"), {}))
        << "xcompmgr could not be started; install the xcompmgr package (scripts/setup.sh)";
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("ControlsOnRealXChild.DISABLED_ShowClickAndLook"), {QStringLiteral("HV_EXPECT_COMPOSITING=1")}));
}

TEST(ControlsOnRealXChild, DISABLED_ShowClickAndLook)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Xvfb alone has no compositing manager: the popover is drawn opaque and cut to its
    // outline. Under one it is translucent.
    const bool composited = qEnvironmentVariableIsSet("HV_EXPECT_COMPOSITING");
    EXPECT_TRUE(waitUntil([&] { return Compositing::isCompositingManagerRunning() == composited; }));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    window.setGeometry(40, 40, 700, 260);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xe8, 0xe8, 0xe8));
    window.setPalette(palette);

    auto* progress = new ThemedProgressIndicator(&window);
    progress->setGeometry(20, 20, 300, 20);
    progress->setMinValue(0);
    progress->setMaxValue(1);
    progress->setDoubleValue(0.6);
    progress->setStatusLabel(QStringLiteral("Connected"));
    progress->startAnimation();

    auto* striped = new ThemedProgressIndicator(&window);
    striped->setGeometry(20, 56, 300, 20);
    striped->setTheme(3);
    striped->setIndeterminate(true);
    striped->startAnimation();

    auto* segmented = new HVSegmentedControl(4, &window);
    segmented->move(20, 100);
    for (int i = 0; i < 4; ++i)
        segmented->setSegmentImage(i, segmentImage(i));
    segmented->setSelectedSegment(0, false);

    auto* target = new QLabel(QStringLiteral("target"), &window);
    target->setGeometry(340, 180, 60, 20);
    // Under the popover's body, which lets clicks through.
    auto* below = new QPushButton(QStringLiteral("below"), &window);
    below->setGeometry(480, 180, 80, 20);
    int belowClicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++belowClicks; });

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));

    auto* content = new QLabel(QStringLiteral("  Write report   1:23"));
    content->resize(200, 30);
    ArrowPopoverController popover(content);
    popover.presentPopoverFromRect(QRectF(target->rect()), target, ArrowPopover::ArrowLeft, true);
    ASSERT_TRUE(popover.popoverIsVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.popoverWindow(), hvtest::kRealXPatienceMs));
    EXPECT_EQ(popover.arrowDirection(), 1u);
    EXPECT_FALSE(popover.popoverWindow()->isActiveWindow());
    EXPECT_EQ(popover.popoverWindow()->isTranslucent(), composited);

    // A real click on the third segment.
    const QPoint segmentCentre = segmented->mapToGlobal(QPoint(2 * 34 + 17, 12));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(segmentCentre.x()),
                            QString::number(segmentCentre.y()), QStringLiteral("click"), QStringLiteral("1")}))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return segmented->selectedSegment() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return segmented->knobView()->x() == 68; }));
    // A real drag of the knob to the last segment.
    const QPoint knob = segmented->mapToGlobal(QPoint(68 + 17, 12));
    const QPoint last = segmented->mapToGlobal(QPoint(3 * 34 + 20, 12));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(knob.x()), QString::number(knob.y()),
                            QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                            QString::number(knob.x() + 20), QString::number(knob.y()), QStringLiteral("mousemove"),
                            QString::number(last.x()), QString::number(last.y()), QStringLiteral("mouseup"),
                            QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return segmented->selectedSegment() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return segmented->knobView()->x() == 102; }));
    // The progress bar has risen and its particles have moved.
    ASSERT_TRUE(waitUntil([&] { return progress->internalDoubleValue() == 0.6; }));
    EXPECT_GT(progress->animationStep(), 0);

    // A click on the popover reaches the button below it.
    const QPoint throughPopover = below->mapToGlobal(QPoint(40, 10));
    ASSERT_TRUE(popover.popoverWindow()->geometry().contains(throughPopover));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(throughPopover.x()),
                            QString::number(throughPopover.y()), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return belowClicks == 1; }));
    EXPECT_TRUE(popover.popoverIsVisible());

    const QImage screen = hvtest::grabSettledScreen();
    const QString artifacts = hvtest::artifactsDir();
    const QString path = artifacts
        + (composited ? QStringLiteral("/controls-real-x-composited.png") : QStringLiteral("/controls-real-x.png"));
    EXPECT_TRUE(screen.save(path)) << path.toStdString();

    // A few pixels: the popover's opaque body, its darker border, the bar's green, the knob.
    const QRect popoverFrame = popover.popoverWindow()->geometry();
    const QColor body = screen.pixelColor(popoverFrame.topLeft() + QPoint(100, 20));
    EXPECT_NEAR(body.red(), 240, 12);
    EXPECT_EQ(body.red(), body.blue());
    // Outside the outline the window shows through: cut away, or transparent.
    const QColor outside = screen.pixelColor(popoverFrame.topLeft() + QPoint(2, 2));
    EXPECT_EQ(outside, QColor(0xe8, 0xe8, 0xe8));
    const QColor bar = screen.pixelColor(progress->mapToGlobal(QPoint(100, 6)));
    EXPECT_GT(bar.green(), bar.red() + 20);
    const QColor knobPixel = screen.pixelColor(segmented->mapToGlobal(QPoint(102 + 3, 18)));
    EXPECT_GT(knobPixel.red(), 150);
}

} // namespace

// A popover taller than the target's row, taking the focus, under a window manager.
TEST(ControlsOnRealX, TallPopoverKeepsItsSize)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startWindowManager(QStringLiteral("openbox"), {}))
        << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("ControlsOnRealXChild.DISABLED_TallPopover")));
}

namespace {

// A window with a small target at `targetY`, and a popover of a red 300 × 300 content that
// takes the focus, shown from the target with its arrow on the left where it fits.
struct TallPopoverScene
{
    QWidget window;
    QLabel* target = new QLabel(QStringLiteral("target"), &window);
    QWidget* content = new QWidget;
    std::unique_ptr<ArrowPopoverController> popover;

    void show(int targetY)
    {
        window.setGeometry(40, 40, 700, 500);
        target->setGeometry(40, targetY, 60, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
        hvtest::grabSettledScreen(window.frameGeometry());
        content->setAutoFillBackground(true);
        QPalette p = content->palette();
        p.setColor(QPalette::Window, Qt::red);
        content->setPalette(p);
        content->resize(300, 300);
        popover = std::make_unique<ArrowPopoverController>(content);
        popover->setTakesFocus(true);
        popover->setContentSize(QSizeF(300, 300));
        popover->presentPopoverFromRect(QRectF(target->rect()), target, ArrowPopover::ArrowLeft, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popoverWindow(), hvtest::kRealXPatienceMs));
        hvtest::grabSettledScreen(popover->popoverWindow()->frameGeometry());
    }
};

} // namespace

TEST(ControlsOnRealXChild, DISABLED_TallPopover)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    TallPopoverScene scene;
    ASSERT_NO_FATAL_FAILURE(scene.show(100));
    ArrowPopoverController& popover = *scene.popover;
    QWidget* content = scene.content;
    // The X window is as large as the frame around its content, under a window manager too.
    QWindow* handle = popover.popoverWindow()->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_GE(handle->height(), 300);
    EXPECT_GE(handle->width(), 300);
    EXPECT_EQ(content->size(), QSize(300, 300));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(hvtest::artifactsDir() + QStringLiteral("/tall-popover.png"));
}

// A tall popover beside its target (the arrow at its side's middle, as the colour picker and
// the add-timing popover show), under a window manager without compositing: the window is
// cut to its outline, which must hold the whole content, its top and bottom rows included.
TEST(ControlsOnRealX, TallPopoverBesideItsTargetIsWhole)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startWindowManager(QStringLiteral("openbox"), {}))
        << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("ControlsOnRealXChild.DISABLED_TallPopoverBesideItsTarget")));
}

TEST(ControlsOnRealXChild, DISABLED_TallPopoverBesideItsTarget)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    TallPopoverScene scene;
    ASSERT_NO_FATAL_FAILURE(scene.show(240));
    ArrowPopoverController& popover = *scene.popover;
    QWidget* content = scene.content;
    ASSERT_EQ(popover.arrowDirection(), unsigned(ArrowPopover::ArrowLeft));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(hvtest::artifactsDir() + QStringLiteral("/tall-popover-beside.png"));
    // The content's corners (a couple of pixels in) and the middles of its top and bottom rows.
    for (const QPoint& at : {QPoint(150, 1), QPoint(150, 298), QPoint(3, 3), QPoint(296, 3), QPoint(3, 296),
                             QPoint(296, 296)}) {
        const QPoint onScreen = content->mapToGlobal(at);
        EXPECT_EQ(screen.pixelColor(onScreen), QColor(Qt::red)) << "content point " << at.x() << "," << at.y();
    }
}
