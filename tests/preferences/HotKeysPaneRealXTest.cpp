// The Hotkeys pane on a real X server (Xvfb) with the real hot-key centre and AppController:
// a combination another X client holds is refused with the desktop's sentence; a free one,
// typed into the recorder with xdotool, runs its action when pressed anywhere, and no
// longer once the recorder is cleared. The sheet is saved under test-artifacts/.
#include "support/TestPaths.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include "app/hotkeys/AppController.h"
#include "app/delegate/AppDelegate.h"
#include "app/hotkeys/XcbHotKeyCenter.h"
#include "app/hotkeys/XcbKeyMapping.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/UserDefaults.h"
#include "preferences/HotKeysPane.h"
#include "preferences/ShortcutRecorder.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = hvtest::kRealXPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done();
}

// Another X client that holds a combination on the root window.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    bool grab(quint32 keysym, quint16 modifiers)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes)
            return false;
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, codes[0], XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
        std::free(codes);
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

bool key(const QString& keys)
{
    return XvfbSession::xdotool({QStringLiteral("key"), keys});
}

} // namespace

TEST(HotKeysPaneOnRealX, RecordsRefusesAndRegistersWithTheRealCentre)
{
    XvfbSession session(QStringLiteral("800x600x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("HotKeysPaneOnRealXChild.DISABLED_RecordAndPress")));
}

TEST(HotKeysPaneOnRealXChild, DISABLED_RecordAndPress)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    UserDefaults::setStandard(&defaults);
    CountingFeedback feedback;
    Feedback::setShared(&feedback);

    OtherClient other;
    ASSERT_TRUE(other.grab(0x6b /* k */, XcbKeyMapping::kControl | XcbKeyMapping::kMod1));

    // The toggle-timer action without a task shown refuses with the sound: that sound is
    // how this test sees the action run.
    AppDelegate delegate;
    XcbHotKeyCenter center;
    ASSERT_TRUE(center.isConnected()) << center.error().toStdString();
    AppController appController(delegate, &center, nullptr, nullptr, nullptr);
    appController.awakeFromNib();

    HVShortcutsController::Services services;
    services.center = &center;
    services.registerHotKey = [&](const QString& key) { return appController.registerHotKey(key); };
    services.systemUse = [&](QKeyCombination combination) {
        return center.probe(QKeySequence(combination)) == XcbHotKeyCenter::Probe::HeldElsewhere
                   ? SystemShortcutUse::HeldElsewhere
                   : SystemShortcutUse::Free;
    };
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hotkeys"));
    window.setGeometry(60, 60, 520, 260);
    auto* pane = new HotKeysPane(services, &window);
    pane->toggleTimerAndAddNoteLabel()->setText(QStringLiteral("Toggle timer and show 'Add note':"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hvtest::kRealXPatienceMs));

    ASSERT_TRUE(key(QStringLiteral("Num_Lock")));
    ShortcutRecorder* recorder = pane->recorder(HVShortcutsController::ToggleTimer);
    const QPoint centre = recorder->mapToGlobal(QPoint(recorder->width() / 3, recorder->height() / 2));
    ASSERT_TRUE(XvfbSession::clickAt(centre));
    ASSERT_TRUE(waitUntil([&] { return recorder->isRecording(); }));

    // Held by the other client: the sheet says so, nothing is stored. (NumLock is on: the
    // other client grabbed the combination without it, so the keys reach the recorder.)
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(waitUntil([&] { return pane->shortcutTakenWarningSheet() && pane->shortcutTakenWarningSheet()->isVisible(); }));
    EXPECT_EQ(pane->shortcutTakenWarningText(), HotKeyRecording::takenBySystemText(QStringLiteral("Ctrl-Alt-K")));
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("HVToggleTimerHotKey")));
    EXPECT_TRUE(recorder->isRecording());
    hvtest::grabSettledScreen(pane->shortcutTakenWarningSheet()->frameGeometry());
    const QRect area = window.frameGeometry().united(pane->shortcutTakenWarningSheet()->frameGeometry()).adjusted(-10, -10, 10, 10);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("hotkeys-taken-sheet.png")));
    pane->dismissShortcutWarningSheet();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));

    // A free combination: stored, registered at once, and pressed it runs the action.
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+j")));
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("HVToggleTimerHotKey")), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Ctrl+Alt+J"));
    ASSERT_TRUE(center.hotKeyWithIdentifier(QStringLiteral("values.HVToggleTimerHotKey")));
    feedback.reset();
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+j")));
    EXPECT_TRUE(waitUntil([&] { return feedback.refusalCount() == 1; })) << "the action ran";
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(), window.frameGeometry().width(),
                     window.frameGeometry().height())
        .save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("hotkeys-recorded.png")));

    // Cleared: the key does nothing any more.
    const QPoint clearMark = recorder->mapToGlobal(QPoint(recorder->width() - 8, recorder->height() / 2));
    ASSERT_TRUE(XvfbSession::clickAt(clearMark));
    ASSERT_TRUE(waitUntil([&] { return !defaults.hasKey(QStringLiteral("HVToggleTimerHotKey")); }));
    EXPECT_FALSE(center.hotKeyWithIdentifier(QStringLiteral("values.HVToggleTimerHotKey")));
    feedback.reset();
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+j")));
    center.answerKeysSentSoFar();
    QCoreApplication::processEvents();
    EXPECT_EQ(feedback.refusalCount(), 0);
    key(QStringLiteral("Num_Lock"));

    Feedback::setShared(nullptr);
    UserDefaults::setStandard(nullptr);
}
