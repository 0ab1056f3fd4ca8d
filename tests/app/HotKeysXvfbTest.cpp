// Global hot keys on a real X server (Xvfb, started here): a grabbed combination pressed
// with xdotool runs its action once, also with NumLock and CapsLock on and when held down;
// a combination another client holds cannot be registered; a paused centre lets keys pass.
// Without an X server the tests fail and say why.
#include "HotKeyFakes.h"
#include "ScriptingTestSupport.h"

#include "support/XvfbSession.h" // the X server of the timer's real-X tests

#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/AppController.h"
#include "app/hotkeys/XcbHotKeyCenter.h"
#include "app/hotkeys/XcbKeyMapping.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Another X client that holds a key combination on the root window.
class OtherClient
{
public:
    explicit OtherClient(const QString& display) : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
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

class HotKeysOnX : public ScriptingFixture
{
public:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.error().toStdString(); }
    // Sends keys with xdotool and lets the events arrive.
    void xdotool(const QStringList& arguments)
    {
        QString output;
        ASSERT_EQ(server.runClient(QStringLiteral("xdotool"), arguments, &output), 0) << output.toStdString();
    }
    XvfbSession server{QStringLiteral("640x480x24")};
};

} // namespace

TEST_F(HotKeysOnX, AGrabbedCombinationRunsItsActionOnceAlsoWithTheLocksOn)
{
    XcbHotKeyCenter center(server.display());
    ASSERT_TRUE(center.isConnected()) << center.error().toStdString();
    int runs = 0;
    ASSERT_TRUE(center.registerHotKey(QStringLiteral("values.HVToggleTimerHotKey"), QKeySequence(QStringLiteral("Ctrl+Alt+T")),
                                      [&] { ++runs; }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    EXPECT_TRUE(pumpUntil([&] { return runs == 1; }, hvtest::kRealXPatienceMs)) << runs;

    // Other modifiers: not this hot key.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+t")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+t")});
    center.answerKeysSentSoFar();
    EXPECT_EQ(runs, 1);

    // NumLock on, then CapsLock on as well.
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    EXPECT_TRUE(pumpUntil([&] { return runs == 2; }, hvtest::kRealXPatienceMs)) << "with NumLock " << runs;
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    EXPECT_TRUE(pumpUntil([&] { return runs == 3; }, hvtest::kRealXPatienceMs)) << "with NumLock and CapsLock " << runs;
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")});

    // Held down for a second (the server repeats the key): once.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+t"), QStringLiteral("sleep"), QStringLiteral("1"),
             QStringLiteral("keyup"), QStringLiteral("ctrl+alt+t")});
    EXPECT_TRUE(pumpUntil([&] { return runs >= 4; }, hvtest::kRealXPatienceMs)) << runs;
    center.answerKeysSentSoFar(); // a repeat taken as a press would have come by now
    EXPECT_EQ(runs, 4);

    // Paused: the keys pass; resumed: they act again. Unregistered: nothing.
    center.pause();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    center.answerKeysSentSoFar();
    EXPECT_EQ(runs, 4);
    center.resume();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    EXPECT_TRUE(pumpUntil([&] { return runs == 5; }, hvtest::kRealXPatienceMs)) << runs;
    center.unregisterHotKey(QStringLiteral("values.HVToggleTimerHotKey"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    center.answerKeysSentSoFar();
    EXPECT_EQ(runs, 5);
}

TEST_F(HotKeysOnX, ACombinationAnotherClientHoldsCannotBeRegistered)
{
    OtherClient other(server.display());
    ASSERT_TRUE(other.grab(0x72 /* r */, XcbKeyMapping::kControl | XcbKeyMapping::kMod1));
    XcbHotKeyCenter center(server.display());
    ASSERT_TRUE(center.isConnected()) << center.error().toStdString();
    int runs = 0;
    EXPECT_FALSE(center.registerHotKey(QStringLiteral("values.HVAddNoteHotKey"), QKeySequence(QStringLiteral("Ctrl+Alt+R")),
                                       [&] { ++runs; }));
    EXPECT_FALSE(center.hotKeyWithIdentifier(QStringLiteral("values.HVAddNoteHotKey")));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")});
    center.answerKeysSentSoFar();
    EXPECT_EQ(runs, 0);

    // The same key with other modifiers is free, and the centre gave back the lock
    // variants it had taken: the other client can still take them.
    EXPECT_TRUE(center.registerHotKey(QStringLiteral("values.HVAddNoteHotKey"), QKeySequence(QStringLiteral("Ctrl+Shift+R")),
                                      [&] { ++runs; }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+r")});
    EXPECT_TRUE(pumpUntil([&] { return runs == 1; }, hvtest::kRealXPatienceMs));
}

// The whole way: a combination stored in the user defaults, registered by the controller,
// pressed on the X server, toggles the timer of the task the status item shows.
TEST_F(HotKeysOnX, TheStoredToggleTimerHotKeyStartsTheShownTask)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    ShowingMenubarController menubarWithTask;
    menubarWithTask.view.shownUUID = task->uuid();
    delegate->setMenubarController(&menubarWithTask);
    XcbHotKeyCenter center(server.display());
    ActionRegistry registry;
    AppController controller(*delegate, &center, nullptr, nullptr, &registry);
    defaults().setString(QStringLiteral("Ctrl+Alt+K"), QStringLiteral("HVToggleTimerHotKey"));
    controller.awakeFromNib();
    ASSERT_TRUE(center.hotKeyWithIdentifier(QStringLiteral("values.HVToggleTimerHotKey")));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    EXPECT_TRUE(pumpUntil([&] { return task->hasARunningTiming(); }, hvtest::kRealXPatienceMs));
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Start Timer"));
    delegate->setMenubarController(nullptr);
}
