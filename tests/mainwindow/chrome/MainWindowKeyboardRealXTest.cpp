// The main window under a window manager (openbox on Xvfb, real X input by xdotool): a
// minimized window comes back when it is asked to show (the panel's button, a menu item
// and a second start all ask through openMainWindow), its frame is kept as it is moved,
// and Tab and Shift+Tab walk its controls, each showing its focus (the area's notch, or
// the focus frame of a small control).
#include "MainWindowTestSupport.h"

#include "support/TestPaths.h"
#include "support/XvfbSession.h"

#include "controls/views/FocusFrames.h"
#include "mainwindow/chrome/HVFirstResponderIndicatorView.h"
#include "mainwindow/chrome/HVMainWindowDelegate.h"
#include "mainwindow/chrome/HVStatusbarButton.h"
#include "mainwindow/sidebar/HVSideBar.h"
#include "platform/UserDefaults.h"

#include <QFocusFrame>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace {

TEST(MainWindowOnRealX, ComesBackFromMinimizedKeepsItsFrameAndWalksByTab)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        << "openbox did not start (bash scripts/setup.sh installs it)";
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MainWindowKeysOnRealXChild.DISABLED_MinimizedFrameAndTab"), {},
                                        120000));
}

class MainWindowKeysOnRealXChild : public MainWindowFixture
{
protected:
    // The window manager's state of the window: "Normal", "Iconic", or empty.
    static QString wmState(const QWidget* window)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                              QStringLiteral("WM_STATE")});
        if (!xprop.waitForFinished(10000))
            return QString();
        const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        for (const QString& state : {QStringLiteral("Normal"), QStringLiteral("Iconic")})
            if (output.contains(QStringLiteral("window state: ") + state))
                return state;
        return QString();
    }
    static bool press(const QString& key) { return XvfbSession::xdotool({QStringLiteral("key"), key}); }
    // The widget that shows where the focus is: the notch of a focus area, or the focus
    // frame around a small control; nullptr when nothing shows it.
    static QWidget* focusShownBy(QWidget* focused, HVWindow* window)
    {
        if (!focused)
            return nullptr;
        if (FocusFrames::isMarked(focused)) {
            QFocusFrame* frame = FocusFrames::shownFrame();
            return frame && frame->widget() == focused ? frame : nullptr;
        }
        for (auto* notch : window->findChildren<HVFirstResponderIndicatorView*>())
            if (notch->isVisible())
                return notch;
        return nullptr;
    }
};

TEST_F(MainWindowKeysOnRealXChild, DISABLED_MinimizedFrameAndTab)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    makeTree();
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(pumpUntil([&] { return wmState(window) == QLatin1String("Normal"); }))
        << "the window manager did not manage the window: " << wmState(window).toStdString();

    // Minimized by the window manager, then asked to show (what the panel's button, the
    // menu item and a second start do): it is restored, raised and active.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("windowminimize"), QString::number(window->winId())}));
    ASSERT_TRUE(pumpUntil([&] { return wmState(window) == QLatin1String("Iconic"); }))
        << "the window did not become iconic: " << wmState(window).toStdString();
    delegate->openMainWindow();
    EXPECT_TRUE(pumpUntil([&] { return wmState(window) == QLatin1String("Normal"); }))
        << "the minimized window stayed " << wmState(window).toStdString();
    EXPECT_TRUE(pumpUntil([&] { return window->isActiveWindow(); })) << "the restored window is not the active one";

    // Moved and resized by the window manager: the frame is stored as it changes, before
    // any closing (a program that ends with the window open finds it there again).
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("windowsize"), QString::number(window->winId()),
                                      QStringLiteral("1150"), QStringLiteral("640")}));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("windowmove"), QString::number(window->winId()),
                                      QStringLiteral("60"), QStringLiteral("70")}));
    const auto stored = [] { return UserDefaults::standard().stringForKey(AppWindows::kMainWindowFrameKey); };
    EXPECT_TRUE(pumpUntil([&] {
        return window->width() == 1150 && window->height() == 640 &&
               stored() == HVMainWindowDelegate::frameString(window->geometry());
    })) << "stored " << stored().toStdString() << ", the window is at "
        << HVMainWindowDelegate::frameString(window->geometry()).toStdString();

    // Tab from the tree walks the controls and comes back to the tree; each shows its focus.
    window->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isActiveWindow(); }));
    HVDataSelectionTableView* tree = controller->dataSelectionTableView();
    tree->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == tree; }));
    QList<QWidget*> walked{tree};
    QStringList names;
    for (int step = 0; step < 12; ++step) {
        QWidget* before = QApplication::focusWidget();
        ASSERT_TRUE(press(QStringLiteral("Tab")));
        ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() != before; }))
            << "Tab did not move the focus from " << (before ? before->objectName().toStdString() : "nothing");
        QWidget* now = QApplication::focusWidget();
        names << (now ? now->objectName() + QLatin1Char('/') + QString::fromLatin1(now->metaObject()->className())
                      : QStringLiteral("nothing"));
        EXPECT_TRUE(pumpUntil([&] { return focusShownBy(now, window) != nullptr; }))
            << "nothing shows the focus of " << names.last().toStdString();
        if (step == 0) {
            QTest::qWait(100);
            window->screen()->grabWindow(0).toImage().save(hvtest::artifactsDir() +
                                                           QStringLiteral("/mainwindow-keys-tab.png"));
        }
        if (now == tree)
            break;
        walked << now;
    }
    EXPECT_EQ(QApplication::focusWidget(), tree) << "Tab did not come back to the tree: " << names.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(walked.contains(controller->selectionModeControl())) << names.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(std::any_of(walked.begin(), walked.end(), [](QWidget* w) { return qobject_cast<HVSideBar*>(w); }))
        << "the sidebar is not on the way: " << names.join(QLatin1String(", ")).toStdString();

    // Shift+Tab walks the same way back.
    QList<QWidget*> back;
    for (int step = 0; step < walked.size(); ++step) {
        QWidget* before = QApplication::focusWidget();
        ASSERT_TRUE(press(QStringLiteral("shift+Tab")));
        ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() != before; }))
            << "Shift+Tab did not move the focus from " << (before ? before->objectName().toStdString() : "nothing");
        back << QApplication::focusWidget();
    }
    const QList<QWidget*> expectedBack(walked.rbegin(), walked.rend());
    EXPECT_EQ(back, expectedBack) << names.join(QLatin1String(", ")).toStdString();
}

} // namespace
