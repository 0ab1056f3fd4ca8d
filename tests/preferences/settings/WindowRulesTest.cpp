// The preferences window's decisions without widgets: the close key, pane-change lengths,
// the window size for a pane, the first pane, the progress sheet's geometry, and the close
// and release rules.
#include "PreferencesTestSupport.h"

#include "preferences/settings/HVPreferencePanelDelegate.h"
#include "preferences/settings/PreferenceSheetLayout.h"
#include "preferences/settings/PrefsWindowLayout.h"

namespace {

TEST(PrefsWindowLayoutTest, KeysDurationsFramesAndTheFirstPane)
{
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // The modifiers must match exactly: Control+W closes, but adding Shift to it does not.
    for (const Key& k : {Key{Qt::Key_W, Qt::ControlModifier, true}, Key{Qt::Key_W, Qt::NoModifier, false},
                         Key{Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
                         Key{Qt::Key_Q, Qt::ControlModifier, false}, Key{Qt::Key_W, Qt::AltModifier, false}})
        EXPECT_EQ(PrefsWindowLayout::closesWindow(k.key, k.modifiers), k.closes) << k.key << " " << k.modifiers.toInt();

    // The long duration needs both flags; with either one missing the change takes 0.25.
    EXPECT_DOUBLE_EQ(PrefsWindowLayout::animationDuration(true, true), 1.25);
    EXPECT_DOUBLE_EQ(PrefsWindowLayout::animationDuration(true, false), 0.25);
    EXPECT_DOUBLE_EQ(PrefsWindowLayout::animationDuration(false, true), 0.25);

    // The top edge and the left stay; the window is as wide as the pane.
    EXPECT_EQ(PrefsWindowLayout::frameForView(QRect(100, 200, 600, 500), 60, QSize(400, 300)),
              QRect(100, 200, 400, 360));

    // With 7 panes the valid indexes run from 0 to 6, so 7 is already one too far and falls back
    // to the first pane, as a negative index does.
    for (int id : {-1, 7, 100})
        EXPECT_EQ(PrefsWindowLayout::firstPane(id, 7), 0) << id;
    EXPECT_EQ(PrefsWindowLayout::firstPane(5, 7), 5);
}

TEST(PreferenceSheetLayoutTest, TheSheetGrowsWithTheLinesOfItsResult)
{
    struct Case
    {
        const char* info;
        bool hidden;
        double height, messageY, infoHeight;
    };
    // The sheet is 91 high without the result and 113 with one line of it. A further line adds its
    // 14, so three lines give 113 + 28 = 141. The message stays 42 below the height in these rows
    // (91 - 49, 113 - 71, 141 - 99). An empty result still takes one line, and trailing newlines
    // count: "a\n\n" is three lines.
    const Case cases[] = {
        {"12 tasks created", true, 91, 49, 0},
        {"12 tasks created", false, 113, 71, 14},
        {"a\nb\nc", false, 141, 99, 42},
        {"", false, 113, 71, 14},
        {"a\n\n", false, 141, 99, 42},
    };
    for (const Case& c : cases) {
        const PreferenceSheetLayout layout =
            PreferenceSheetLayout::layoutSheet(QStringLiteral("Importing CSV data..."), QString::fromUtf8(c.info), c.hidden);
        EXPECT_DOUBLE_EQ(layout.width, 300) << c.info;
        EXPECT_DOUBLE_EQ(layout.height, c.height) << c.info;
        EXPECT_DOUBLE_EQ(layout.messageY, c.messageY) << c.info;
        // With the result hidden its place and height are not compared, so the 0 in the first row
        // is a filler.
        if (!c.hidden) {
            EXPECT_DOUBLE_EQ(layout.addtlInfoY, 54) << c.info;
            EXPECT_DOUBLE_EQ(layout.addtlInfoHeight, c.infoHeight) << c.info;
        }
    }
    // The limit for centring lies between 36 and 37 characters of the message.
    EXPECT_TRUE(PreferenceSheetLayout::layoutSheet(QString(36, u'x'), {}, true).messageCentred);
    EXPECT_FALSE(PreferenceSheetLayout::layoutSheet(QString(37, u'x'), {}, true).messageCentred);
}

// Builds the delegate on a fake host and counts its two callbacks. The order of the members
// matters: the panel is initialised from *host, so the host has to be declared before it, and it
// is then also destroyed after it.
class PanelDelegateTest : public PreferencesFixture
{
protected:
    std::unique_ptr<FakePreferencesHost> host = makeHost();
    int closes = 0;
    int releases = 0;
    HVPreferencePanelDelegate panel{*host, [this] { ++closes; }, [this] { ++releases; }};
};

TEST_F(PanelDelegateTest, TheWindowClosesWhenTheUserTurnsAwayWithTheMainWindowClosed)
{
    struct Case
    {
        const char* what;
        bool mainWindowOpen, modalChild;
        std::function<void(HVPreferencePanelDelegate&)> event;
        int closes;
        QStringList log;
    };
    const QStringList panelClosed{QStringLiteral("closeMenuBarPanel")};
    // A close needs the main window closed and no modal child. Leaving the application also closes
    // the menu bar panel, while moving to another window of ours closes this window but leaves the
    // log empty. For focusMovedToWindow, (true, false) is the pair that closes; a sync alert sets
    // the second flag and a tool window clears the first, and both leave the window open.
    const Case cases[] = {
        {"another application", false, false, [](auto& d) { d.applicationDidResignActive(); }, 1, panelClosed},
        {"another application, main window open", true, false, [](auto& d) { d.applicationDidResignActive(); }, 0,
         {}},
        {"another application during a sheet", false, true, [](auto& d) { d.applicationDidResignActive(); }, 0, {}},
        {"another window of ours", false, false, [](auto& d) { d.focusMovedToWindow(true, false); }, 1, {}},
        {"a sync alert", false, false, [](auto& d) { d.focusMovedToWindow(true, true); }, 0, {}},
        {"a tool window (the panel)", false, false, [](auto& d) { d.focusMovedToWindow(false, false); }, 0, {}},
        {"another window, main window open", true, false, [](auto& d) { d.focusMovedToWindow(true, false); }, 0, {}},
        {"another window during a file dialog", false, true, [](auto& d) { d.focusMovedToWindow(true, false); }, 0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one panel, counter and log, so these are reset and both conditions set
        // anew; otherwise a row would inherit the result of the one before.
        closes = 0;
        log.clear();
        host->mainWindowOpen = c.mainWindowOpen;
        panel.setShowsModalChild(c.modalChild);
        c.event(panel);
        // Checked without moving the clock or turning the event loop, so the close has to happen
        // within the event call itself.
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(PanelDelegateTest, OneReleaseTenSecondsAfterTheLastClose)
{
    // The first close starts the wait at 0 and the second restarts it at 4. At 13 the first wait
    // would have run out, but the second has lasted only 9, so nothing is released; at 14 it
    // reaches 10 and releases once.
    panel.windowWillClose();
    clock().advance(4);
    panel.windowWillClose(); // closed again: counted from here
    clock().advance(9);
    EXPECT_EQ(releases, 0);
    clock().advance(1);
    EXPECT_EQ(releases, 1);
    // Long enough for a leftover or repeating timer to fire again and raise the count above one.
    clock().advance(30);
    EXPECT_EQ(releases, 1);
}

} // namespace
