// The preferences window offscreen: seven panes in toolbar order with their titles, the
// pane change (top edge kept, 0.25 s or 1.25 s with Shift, one pane left after quick
// changes), Ctrl+W, the pane shown first, the controls loaded from the settings and acting
// on them, the preferences record shown again, and the release 10 s after closing.
#include "settings/PreferencesTestSupport.h"

#include "model/records/HVUserDefaults2.h"
#include "preferences/GeneralPane.h"
#include "preferences/HVPreferenceController.h"
#include "preferences/MenuBarPane.h"
#include "preferences/settings/PrefsWindowLayout.h"
#include "preferences/settings/StartAtLogin.h"

#include "support/EventLoopWaits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <tuple>

namespace {

using namespace PreferencesNames;
using hvtest::processEventsUntil;

// Tests build a controller with make(), drive it through toolbar actions, control signals, key
// presses or direct calls, and read back the title, the shown view, the geometry and the stored
// settings. The callbacks given to the controller refer to the fixture, so the fixture has to
// outlive it; each test keeps the controller in a local variable for that. Animated changes need
// the event loop and are waited for with isAnimating(), while the delayed release is driven by
// advancing the fixture's clock. Tests that look at log clear it just before the step they check.
class PreferencesWindowTest : public PreferencesFixture
{
protected:
    // The autostart directory passed to StartAtLogin lies below this one, so anything written
    // there disappears with the fixture.
    PreferencesWindowTest() { m_dir.setAutoRemove(true); }

    std::unique_ptr<HVPreferenceController> make(PreferencePanes panes = {})
    {
        // Both callbacks capture the fixture and not a value, so a test can change shiftHeld after
        // the controller is built and the next pane change sees it.
        auto controller = std::make_unique<HVPreferenceController>(
            makeHost(), panes, StartAtLogin(m_dir.filePath(QStringLiteral("autostart")), QStringLiteral("/nowhere")),
            [this] { return shiftHeld; }, [this] { ++released; });
        return controller;
    }
    QString title(HVPreferenceController& c) { return c.window()->windowTitle(); }

    QTemporaryDir m_dir;
    bool shiftHeld = false;
    // The release callback only counts. It does not destroy the controller, so a test can show the
    // same one again after a release.
    int released = 0;
};

TEST(PreferencePaneLabelsTest, TitlesComeFromTrimmedLabels)
{
    const QStringList labels = HVPreferenceController::paneLabels();
    const QStringList titles{"Menu Bar Preferences", "Hotkeys", "General Preferences", "Cloud Sync",
                             "Backup & Restore", "Import", "Import CSV"};
    ASSERT_EQ(labels.size(), 7);
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(PrefsWindowLayout::windowTitleForLabel(labels[i]), titles[i]) << i;
    EXPECT_NE(labels[3], QStringLiteral("Sync")) << "the label keeps its spacing";
    // The title "Cloud Sync" has 10 characters, so 4 of the label's 14 do not reach the title.
    EXPECT_EQ(labels[3].size(), 14);
    // A no-break space in front and a hair space behind: trimming has to cover Unicode spaces, not
    // only the ASCII one.
    EXPECT_EQ(PrefsWindowLayout::windowTitleForLabel(QStringLiteral("\u00a0Anything\u200a")), QStringLiteral("Anything"));
}

TEST_F(PreferencesWindowTest, EveryPaneTitlesTheWindowAndChecksItsItem)
{
    auto c = make();
    c->showWindow();
    const QStringList titles{"Menu Bar Preferences", "Hotkeys", "General Preferences", "Cloud Sync",
                             "Backup & Restore", "Import", "Import CSV"};
    ASSERT_EQ(c->toolbarIdentifiers().size(), 7);
    // One number serves as the PreferencePane value, the index into titles and the index into the
    // toolbar identifiers, so a new pane must take the same place in all three. No event loop runs
    // between showPane() and the checks, so the unanimated change has to be complete when the call
    // returns.
    for (int i = 6; i >= 0; --i) {
        c->showPane(PreferencePane(i), false);
        EXPECT_EQ(title(*c), titles[i]);
        const QString id = c->toolbarIdentifiers()[i];
        EXPECT_TRUE(c->itemForIdentifier(id)->isChecked());
        EXPECT_EQ(c->shownView(), c->viewForIdentifier(id));
        EXPECT_TRUE(c->shownView()->isVisible());
    }
    // The placeholders say what is missing (the Hotkeys pane when the composition root
    // gives none).
    c->showPane(PreferencePane::Hotkeys, false);
    const QList<QLabel*> labels = c->shownView()->findChildren<QLabel*>();
    // Stops the test here, because first() on an empty list is undefined.
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(labels.first()->text().contains(QStringLiteral("not in this version")));
}

TEST_F(PreferencesWindowTest, APaneChangeKeepsTheTopEdgeAndTakesLongerWithShift)
{
    auto c = make();
    c->showWindow();
    // Taken before the trigger, since the resize has to leave both the top and the left edge where
    // they were.
    const int top = c->window()->geometry().top();
    const int left = c->window()->geometry().left();
    QAction* hotkeys = c->itemForIdentifier(c->toolbarIdentifiers()[1]);
    hotkeys->trigger();
    EXPECT_TRUE(c->isAnimating());
    EXPECT_DOUBLE_EQ(c->lastAnimationDuration(), 0.25);
    EXPECT_TRUE(processEventsUntil([&] { return !c->isAnimating(); }));
    EXPECT_EQ(c->window()->geometry().top(), top);
    EXPECT_EQ(c->window()->geometry().left(), left);
    EXPECT_EQ(c->window()->width(), c->shownView()->width());
    // The toolbar is part of the window's height, so the window is taller than the pane by exactly
    // the toolbar, while the widths are equal.
    EXPECT_EQ(c->window()->height(), c->shownView()->height() + c->toolbar()->height());

    // The item of the pane shown changes nothing.
    const QSize size = c->window()->size();
    hotkeys->trigger();
    EXPECT_FALSE(c->isAnimating());
    EXPECT_EQ(c->window()->size(), size);

    shiftHeld = true;
    // The duration is already set when trigger() returns, so nothing is waited for. The next
    // trigger therefore comes while this change is still under way.
    c->itemForIdentifier(c->toolbarIdentifiers()[2])->trigger();
    EXPECT_DOUBLE_EQ(c->lastAnimationDuration(), 1.25);
    // shiftHeld stays true, so the return from 1.25 to 0.25 is due to this switch alone.
    c->setShiftSlowsAnimation(false);
    c->itemForIdentifier(c->toolbarIdentifiers()[0])->trigger();
    EXPECT_DOUBLE_EQ(c->lastAnimationDuration(), 0.25);
}

// Every size the window takes, in order.
class SizesTaken : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a recorder made inside a
    // loop stops listening at the end of its pass.
    explicit SizesTaken(QWidget* window) { window->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent*>(event)->size());
        // False passes the event on. Returning true would swallow it, and the window would not
        // handle its own resize.
        return false;
    }
};

// A pane change after another one has ended grows or shrinks the window from the size it
// has, step by step: it never takes the new pane's size first and then goes back.
TEST_F(PreferencesWindowTest, APaneChangeGoesFromTheSizeShownToTheNewOne)
{
    auto c = make();
    c->showWindow();
    // Each pane differs from the one before it, and the window is left at rest after each pass, so
    // every change starts from a settled size.
    for (int pane : {1, 6, 3}) {
        SCOPED_TRACE(pane);
        const QSize before = c->window()->size();
        // Installed before the trigger, so that a resize made directly in trigger() is recorded as
        // well.
        SizesTaken taken(c->window());
        c->itemForIdentifier(c->toolbarIdentifiers()[pane])->trigger();
        ASSERT_TRUE(processEventsUntil([&] { return !c->isAnimating(); }));
        const QSize after = c->window()->size();
        ASSERT_NE(after, before) << "the panes differ in size";
        ASSERT_FALSE(taken.sizes.isEmpty());
        EXPECT_EQ(taken.sizes.last(), after);
        // Starting at the old size puts the first resize under the check too. For example, from
        // 500 to 400 a step to 450 passes: (450 - 500) * (400 - 500) is positive and 50 is at most
        // 100. A jump straight to 400 passes as well, but a following 470 fails, because then from
        // equals to and the 70 still to go is more than 0.
        QSize previous = before;
        for (const QSize& size : std::as_const(taken.sizes)) {
            // Each step lies between the last one and the end, in both dimensions.
            for (auto [from, to, now] : {std::tuple{previous.width(), after.width(), size.width()},
                                         std::tuple{previous.height(), after.height(), size.height()}})
                EXPECT_TRUE((now - from) * (to - from) >= 0 && std::abs(to - now) <= std::abs(to - from))
                    << "from " << from << " towards " << to << " the window took " << now;
            // Measuring from the last step and not from the start catches a window that moves
            // back, even when it stays between the two end sizes.
            previous = size;
        }
    }
}

TEST_F(PreferencesWindowTest, QuickChangesLeaveOnePaneOnceTheLastChangeEnds)
{
    auto c = make();
    c->showWindow();
    // No events are processed between these triggers, so each change begins before the previous
    // one could finish.
    for (int i : {1, 2, 3, 6})
        c->itemForIdentifier(c->toolbarIdentifiers()[i])->trigger();
    EXPECT_TRUE(processEventsUntil([&] { return !c->isAnimating(); }));
    int visible = 0;
    // Counts over all panes and not just the shown one, to find a pane left behind by an
    // interrupted change. isVisible() also needs the window itself to be shown.
    for (const QString& id : c->toolbarIdentifiers())
        visible += c->viewForIdentifier(id)->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(c->shownView(), c->viewForIdentifier(c->toolbarIdentifiers()[6]));
    EXPECT_EQ(title(*c), QStringLiteral("Import CSV"));
}

TEST_F(PreferencesWindowTest, CtrlWClosesAndOtherKeysDoNot)
{
    auto c = make();
    c->showWindow();
    QSignalSpy closed(c.get(), &PrefsWindowController::windowClosed);
    QTest::keyClick(c->window(), Qt::Key_W);
    // Ctrl+Shift+W contains Ctrl+W, so this holds the shortcut to its exact modifiers.
    QTest::keyClick(c->window(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(c->isWindowVisible());
    QTest::keyClick(c->window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(c->isWindowVisible());
    // One close gives one windowClosed, and the two ignored key presses gave none.
    EXPECT_EQ(closed.count(), 1);
}

// Opened while the main window is closed, the preferences take the level above the panel as
// state only: the window stays an ordinary one, so a main window opened after it comes
// above it.
TEST_F(PreferencesWindowTest, TheWindowIsAnOrdinaryWindowAtEitherLevel)
{
    auto c = make();
    c->showWindow();
    for (const bool floats : {true, false}) {
        c->setFloatsAbovePanel(floats);
        EXPECT_EQ(c->floatsAbovePanel(), floats);
        // Checked after each switch, since changing window flags on a shown QWidget hides it; the
        // next check would notice that as well.
        EXPECT_FALSE(c->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << floats;
        EXPECT_TRUE(c->isWindowVisible()) << floats;
    }
}

TEST_F(PreferencesWindowTest, TheFirstPaneIsTheOneAskedForOrTheFirst)
{
    auto c = make();
    c->setFirstID(PreferencePane::Backup);
    c->showWindow();
    EXPECT_EQ(title(*c), QStringLiteral("Backup & Restore"));
    EXPECT_TRUE(c->itemForIdentifier(c->toolbarIdentifiers()[4])->isChecked());
    c->close();
    // The qualified name reaches the base class's setFirstID, which takes a plain number. 42
    // matches none of the seven panes, so the window opens on the first one.
    c->PrefsWindowController::setFirstID(42);
    c->showWindow();
    EXPECT_EQ(title(*c), QStringLiteral("Menu Bar Preferences"));
    EXPECT_EQ(c->shownView(), c->viewForIdentifier(c->toolbarIdentifiers()[0]));
}

TEST_F(PreferencesWindowTest, TheBackupPaneComesFromItsFactory)
{
    PreferencePanes panes;
    QWidget* made = nullptr;
    panes.backupPane = [&](QWidget* window) {
        auto pane = std::make_unique<QLabel>(QStringLiteral("backups"));
        EXPECT_NE(window, nullptr);
        // The unique_ptr hands the pane over to the controller. The raw pointer kept here is only
        // compared, to show that the factory's own widget is displayed and not a wrapper around
        // it.
        made = pane.get();
        return pane;
    };
    auto c = make(panes);
    c->setFirstID(PreferencePane::Backup);
    c->showWindow();
    EXPECT_EQ(c->shownView(), made);
}

TEST_F(PreferencesWindowTest, ControlsShowTheSettingsAndWriteThem)
{
    // The settings are written before make(), so the first checks see what the controls load and
    // not a reaction to a change.
    defaults().setInteger(0, HVDefaultsKey::StatusIconDuration);
    defaults().setInteger(120, HVDefaultsKey::StatusIconShowSecondsDuration);
    defaults().setInteger(1, kShowAddNoteToTiming);
    auto c = make();
    MenuBarPane* menuBar = c->menuBarPane();
    EXPECT_TRUE(menuBar->showTaskNameInStatusIcon()->isChecked());
    // Compares the item's data, which holds the number of seconds, so the check does not depend on
    // the item's place in the list.
    EXPECT_EQ(menuBar->showSecondsInStatusItem()->currentData().toInt(), 120);
    EXPECT_FALSE(menuBar->showSecondsInStatusItem()->isEnabled()) << "no time shown: no seconds";
    EXPECT_FALSE(menuBar->showSecondsInStatusItemLabel()->isEnabled());
    EXPECT_EQ(c->advToggleTimerShortcutTextField()->text(), QStringLiteral("Toggle timer, do not show 'Add note':"));

    // Choosing a time enables the seconds again and keeps their value.
    menuBar->statusIconDuration()->activated(3);
    EXPECT_TRUE(menuBar->showSecondsInStatusItem()->isEnabled());
    EXPECT_TRUE(menuBar->showSecondsInStatusItemLabel()->isEnabled());
    EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration), 120);
    // QComboBox emits activated only for a choice made by the user, so it is emitted by hand. That
    // does not move the box's own selection; the handler gets the 0 as its argument.
    menuBar->statusIconDuration()->activated(0);
    EXPECT_FALSE(menuBar->showSecondsInStatusItem()->isEnabled());

    menuBar->statusItemStrip()->setChecked(true);
    EXPECT_TRUE(defaults().boolForKey(kStatusItemStrip));

    GeneralPane* general = c->generalPane();
    general->showAddNoteToTiming()->activated(0);
    EXPECT_EQ(c->advToggleTimerShortcutTextField()->text(), QStringLiteral("Toggle timer and show 'Add note':"));
    // The box and the setting have opposite senses: clearing "include" stores true for "exclude".
    general->includeArchivedTimes()->setChecked(false);
    EXPECT_TRUE(defaults().boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar));
    general->deviceName()->setText(QStringLiteral("  Studio "));
    // setText() does not emit editingFinished, so the end of editing is signalled here. The
    // handler then writes the trimmed name back into the field.
    general->deviceName()->editingFinished();
    EXPECT_EQ(general->deviceName()->text(), QStringLiteral("Studio"));

    // The panel changes the period: the popup follows.
    defaults().setInteger(3, HVDefaultsKey::MenuBarCustomDuration);
    NotificationCenter::defaultCenter().post(kMenuBarCustomDurationChanged, nullptr);
    EXPECT_EQ(menuBar->customDuration()->currentIndex(), 3);
    // Changing it here announces it, and the window's own handler keeps the selection.
    log.clear();
    // Selection and signal together imitate a real choice, as setCurrentIndex() alone does not
    // emit activated.
    menuBar->customDuration()->setCurrentIndex(1);
    menuBar->customDuration()->activated(1);
    // Exactly one entry: the handler that answers the notification must not post it again.
    EXPECT_EQ(log, QStringList{kMenuBarCustomDurationChanged});
    EXPECT_EQ(menuBar->customDuration()->currentIndex(), 1);
}

TEST_F(PreferencesWindowTest, TheRecordsSettingsAreShownAgainAfterTheDataChanged)
{
    auto c = make();
    GeneralPane* general = c->generalPane();
    EXPECT_EQ(general->generalNewDay()->count(), 10);
    EXPECT_EQ(general->generalNewDay()->currentIndex(), 0);
    HVCDPreferences::setNewDayTo(6, context());
    HVCDPreferences::setAllowMultipleTimersTo(true, context());
    EXPECT_EQ(general->generalNewDay()->currentIndex(), 0) << "nothing is shown before the reload";
    c->reloadCoreDataPreferences();
    // The stored value 6 appears as index 6, so the order of the items in this list is part of how
    // the setting is read.
    EXPECT_EQ(general->generalNewDay()->currentIndex(), 6);
    EXPECT_TRUE(general->allowSimultaneousTimers()->isChecked());
}

TEST_F(PreferencesWindowTest, TheWindowIsReleasedTenSecondsAfterItClosedUnlessShownAgain)
{
    auto c = make();
    c->showWindow();
    c->close();
    // The steps add up to 9.9 and then 10 seconds, which pins the release to the full delay and
    // not a moment earlier.
    clock().advance(9.9);
    EXPECT_EQ(released, 0);
    clock().advance(0.1);
    EXPECT_EQ(released, 1);

    c->showWindow();
    c->close();
    clock().advance(5);
    c->showWindow(); // shown again within the 10 s: the same controller stays
    // This runs well past the first deadline, 10 seconds after the close. The unchanged count
    // shows that showing the window cancelled the pending release and did not just postpone it.
    clock().advance(20);
    EXPECT_EQ(released, 1);
    c->close();
    // The delay is counted afresh from the latest close; the 5 seconds spent closed before do not
    // count.
    clock().advance(10);
    EXPECT_EQ(released, 2);
}

TEST_F(PreferencesWindowTest, UndoAndRedoActOnTheApplicationsData)
{
    auto c = make();
    c->showWindow();
    c->showPane(PreferencePane::Hotkeys, false);
    // Key shortcuts act only in the active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->window()));
    log.clear();
    // A focused line edit would use Undo and Redo for its own text. On this placeholder pane they
    // go to the application's data, one call for each key and in that order.
    QTest::keySequence(c->window(), QKeySequence::Undo);
    QTest::keySequence(c->window(), QKeySequence::Redo);
    EXPECT_EQ(log, (QStringList{"undo", "redo"}));
}

} // namespace
