// The task tree's decisions as pure functions: the cell look by selection state, the
// rounding column, the disclosure, the context menu, the key map, the page keys, the
// highlight placement, and the click state machine on the manual clock and scheduler.
#include "mainwindow/tree/cells/HVDataSelectionCellLook.h"
#include "mainwindow/tree/commands/HVDataSelectionClickTracker.h"
#include "mainwindow/tree/commands/HVDataSelectionKeyMap.h"
#include "mainwindow/tree/commands/HVDataSelectionMenuRules.h"
#include "mainwindow/tree/decorations/HVDataSelectionHighlightPlacement.h"

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

using Look = HVDataSelectionCellLook;
using S = HVSelectionState;

// ---- Cell look ---------------------------------------------------------------------------

struct LookCase
{
    const char* name;
    S state;
    // Filled by position: is the one selected task, has a selected task below it, carries the
    // selected flag, number of children shown.
    Look::SelectionFacts facts;
    Look::TextColor text;
    bool background;
    // The width is 25 where the row itself counts as selected and 0 otherwise, which leaves no
    // room for the colour button.
    int colorWidth;
    // The box is 1 for selected, 0 for not selected and -1 for a row that stands for selected rows
    // below it.
    int box;
};

// Every case ends in one of three looks: light without background, dark with colour button and box
// 1, or dark without button and box -1. The state decides which facts count. A set flag changes
// nothing in states 0 and 1, and in state 3 the number of shown children alone separates the open
// parent from the rest.
TEST(DataSelectionCellLookTest, SelectionLookByState)
{
    const LookCase cases[] = {
        {"state 0, selected flag ignored", S::NoTask, {false, false, true, 0}, Look::TextColor::Light, false, 0, 0},
        {"state 1, the one task", S::OneTask, {true, false, false, 0}, Look::TextColor::Dark, true, 25, 1},
        {"state 1, holds it below", S::OneTask, {false, true, false, 0}, Look::TextColor::Dark, true, 0, -1},
        {"state 1, other", S::OneTask, {false, false, true, 0}, Look::TextColor::Light, false, 0, 0},
        {"state 2, flagged leaf", S::SomeTasks, {false, false, true, 0}, Look::TextColor::Dark, true, 25, 1},
        {"state 2, flagged with flagged below", S::SomeTasks, {false, true, true, 0}, Look::TextColor::Dark, true, 0,
         -1},
        {"state 2, neither", S::SomeTasks, {false, false, false, 0}, Look::TextColor::Light, false, 0, 0},
        {"state 3, open parent", S::AllTasks, {false, false, false, 2}, Look::TextColor::Dark, true, 0, -1},
        {"state 3, no children shown", S::AllTasks, {false, false, false, 0}, Look::TextColor::Dark, true, 25, 1},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = Look::selectionLook(c.state, c.facts, true);
        // The look is optional, so the loop stops here when it is empty; reading through it below
        // would be undefined.
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->text, c.text);
        EXPECT_EQ(look->drawsBackground, c.background);
        // The third argument is true for all these calls, so a drawn background is in the tier
        // colour; the next test passes false.
        EXPECT_EQ(look->background, c.background ? Look::NameBackground::TierColor : Look::NameBackground::None);
        EXPECT_EQ(look->colorButtonWidth, c.colorWidth);
        EXPECT_EQ(look->selectionButton, c.box);
    }
}

TEST(DataSelectionCellLookTest, DragImageClearsTheTierColourAndAnUnknownStateKeepsTheCell)
{
    // All tasks selected is a state that draws a background, so Clear here comes from the false
    // argument and not from an unselected row, which would give None.
    const auto look = Look::selectionLook(S::AllTasks, {}, false);
    ASSERT_TRUE(look.has_value());
    EXPECT_EQ(look->background, Look::NameBackground::Clear);
    // The states run from 0 to 3. For 7 the result is empty, which tells the caller to leave the
    // cell as it is instead of falling back to some look.
    EXPECT_FALSE(Look::selectionLook(HVSelectionState(7), {}, true).has_value());
}

TEST(DataSelectionCellLookTest, RoundingColumn)
{
    struct Case
    {
        const char* name;
        // Filled by position: rounding is on in the application, the column is hidden by the
        // setting, the task's rounding value, a hidden subtask rounds, the name is dark. The limit
        // for the value lies between 99, which does not count as rounding, and 100, which does.
        Look::RoundingFacts facts;
        Look::RoundingKind kind;
        int width;
        // The light style goes with a light name, but only where the column is shown: the last
        // case has a light name and still expects false, because its column is hidden.
        bool light;
    } const cases[] = {
        {"rounding off in the application", {false, false, 105, false, true}, Look::RoundingKind::Hidden, 0, false},
        {"hidden by the setting", {true, true, 105, true, true}, Look::RoundingKind::Hidden, 0, false},
        {"own or inherited, dark name", {true, false, 105, false, true}, Look::RoundingKind::OwnOrInherited, 24, false},
        {"own or inherited, light name", {true, false, 100, false, false}, Look::RoundingKind::OwnOrInherited, 24,
         true},
        {"a hidden subtask rounds", {true, false, -1, true, false}, Look::RoundingKind::HiddenSubtask, 24, true},
        {"nothing rounds", {true, false, 99, false, false}, Look::RoundingKind::Hidden, 0, false},
    };
    // The first two cases carry a value of 105 that would round, so they show that the application
    // switch and the setting each win over the task's own value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Look::RoundingLook look = Look::roundingLook(c.facts);
        EXPECT_EQ(look.kind, c.kind);
        EXPECT_EQ(look.width, c.width);
        EXPECT_EQ(look.lightStyle, c.light);
    }
}

TEST(DataSelectionCellLookTest, DisclosureIndentsSubtasksAndFollowsTheFirstChild)
{
    // Without children nothing is shown, even though the other two arguments are true.
    EXPECT_FALSE(Look::disclosureLook(false, true, true).shown);
    EXPECT_EQ(Look::disclosureLook(true, true, false), (Look::DisclosureLook{true, true, 9}));
    // The second argument is passed on as the open state, and the third moves the triangle 15
    // points to the right for a subtask, from 9 to 24.
    EXPECT_EQ(Look::disclosureLook(true, false, true), (Look::DisclosureLook{true, false, 24}));
}

// ---- Context menu ------------------------------------------------------------------------

using Rules = HVDataSelectionMenuRules;

TEST(DataSelectionMenuRulesTest, WhichMenuARightClickOpens)
{
    // The second argument is the number of tasks, so with 3 tasks rows 0 to 2 are tasks, row 3 is
    // the one below them, and -1 is a click on no row at all.
    EXPECT_EQ(Rules::menuForRow(-1, 3), Rules::Menu::AddTaskMenu);
    EXPECT_EQ(Rules::menuForRow(3, 3), Rules::Menu::None);  // the footer
    EXPECT_EQ(Rules::menuForRow(2, 3), Rules::Menu::TaskMenu);
}

TEST(DataSelectionMenuRulesTest, ItemsByKindOfTask)
{
    // Default facts describe a current leaf without recorded time or a running timer, so the
    // checks below show the menu with nothing held back.
    Rules::TaskFacts leaf;
    Rules::TaskMenu m = Rules::taskMenu(leaf, HVShowTasks::Current, S::SomeTasks);
    EXPECT_EQ(m.addTimedEntry.enabled, true);
    // An item holds visibility, an optional enabled state and a title. An empty enabled state
    // means that the rule does not touch it, which is different from false.
    EXPECT_EQ(m.archiveTask, (Rules::Item{true, std::nullopt, "Archive Task"}));
    EXPECT_FALSE(m.archiveMenu.visible);
    EXPECT_TRUE(m.deleteTask.visible);
    EXPECT_FALSE(m.deleteMenu.visible);
    EXPECT_FALSE(m.duplicateSubtasks.visible);
    EXPECT_FALSE(m.selectionMenu.visible);
    EXPECT_EQ(m.addChildTask.enabled, true);

    leaf.isArchived = true;
    // The mode is All here because an archived task would not be listed under Current.
    m = Rules::taskMenu(leaf, HVShowTasks::All, S::SomeTasks);
    EXPECT_EQ(m.archiveTask.title, "Unarchive Task");

    // A parent whose descendant leaves are all archived.
    Rules::TaskFacts parent;
    // One tier of descendants is what makes this a parent; archiving and deleting then move from
    // single items to submenus.
    parent.descendantTiers = 1;
    parent.archivedStateOfDescendantLeaves = 1;
    parent.hasChildrenConsideringArchiveState = true;
    m = Rules::taskMenu(parent, HVShowTasks::All, S::SomeTasks);
    // Time is recorded on leaves, so a parent cannot take a timed entry.
    EXPECT_EQ(m.addTimedEntry.enabled, false);
    EXPECT_FALSE(m.archiveTask.visible);
    EXPECT_TRUE(m.archiveMenu.visible);
    EXPECT_EQ(m.archiveSubtasks.enabled, false);
    EXPECT_EQ(m.unarchiveSubtasks.enabled, true);
    EXPECT_FALSE(m.deleteTask.visible);
    EXPECT_TRUE(m.deleteMenu.visible);
    EXPECT_TRUE(m.duplicateSubtasks.visible);
    EXPECT_TRUE(m.duplicateSeparator.visible);
    EXPECT_TRUE(m.selectionMenu.visible);

    // Archived and current leaves below: both enabled; none archived: archive only.
    parent.archivedStateOfDescendantLeaves = 2;
    // The menu is worked out anew from the facts on each call, while the facts themselves carry
    // over: whatever is set on the parent stays set for the checks that follow.
    m = Rules::taskMenu(parent, HVShowTasks::All, S::SomeTasks);
    EXPECT_EQ(m.archiveSubtasks.enabled, true);
    EXPECT_EQ(m.unarchiveSubtasks.enabled, true);
    parent.archivedStateOfDescendantLeaves = 0;
    m = Rules::taskMenu(parent, HVShowTasks::All, S::SomeTasks);
    EXPECT_EQ(m.archiveSubtasks.enabled, true);
    EXPECT_EQ(m.unarchiveSubtasks.enabled, false);
    // Any other value leaves both as they were.
    parent.archivedStateOfDescendantLeaves = 5;
    m = Rules::taskMenu(parent, HVShowTasks::All, S::SomeTasks);
    EXPECT_FALSE(m.archiveSubtasks.enabled.has_value());
    EXPECT_FALSE(m.unarchiveSubtasks.enabled.has_value());

    // An archived parent: the single item reads "Unarchive Task".
    parent.isArchived = true;
    // The value 5 from the step above is still set and has no effect: the parent's own archived
    // flag replaces the archive submenu with the single item. Deleting is not affected and keeps
    // its submenu.
    m = Rules::taskMenu(parent, HVShowTasks::All, S::SomeTasks);
    EXPECT_EQ(m.archiveTask, (Rules::Item{true, std::nullopt, "Unarchive Task"}));
    EXPECT_FALSE(m.archiveMenu.visible);
    EXPECT_TRUE(m.deleteMenu.visible);
}

TEST(DataSelectionMenuRulesTest, AddSubtaskRefusals)
{
    struct Case
    {
        const char* name;
        // Filled by position, starting with the tiers of descendants and the task's own tier
        // counted from 0, then the archived flag. The fifth and sixth values are recorded time and
        // a running timer; values left out keep their defaults.
        Rules::TaskFacts facts;
        // The last case has default facts, which allow a subtask in Current mode, so the refusal
        // there comes from the mode alone.
        HVShowTasks mode;
        bool enabled;
    } const cases[] = {
        {"second-tier leaf", {0, 1}, HVShowTasks::Current, true},
        {"third-tier leaf", {0, 2}, HVShowTasks::Current, false},
        {"leaf with recorded time", {0, 0, false, 0, true}, HVShowTasks::Current, false},
        {"leaf with a running timer", {0, 0, false, 0, false, true}, HVShowTasks::Current, false},
        {"archived task", {0, 0, true}, HVShowTasks::All, false},
        {"archived tasks shown only", {}, HVShowTasks::Archived, false},
    };
    // A task of the second tier may take a subtask and one of the third may not, which limits the
    // tree to three tiers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rules::taskMenu(c.facts, c.mode, S::SomeTasks).addChildTask.enabled, c.enabled);
    }
}

TEST(DataSelectionMenuRulesTest, SelectionItemsByState)
{
    Rules::TaskFacts parent;
    parent.descendantTiers = 1;
    parent.hasChildrenConsideringArchiveState = true;
    struct Case
    {
        S state;
        bool select;
        bool deselect;
    } const cases[] = {{S::NoTask, true, false}, {S::OneTask, true, false}, {S::SomeTasks, true, true},
                       {S::AllTasks, false, true}};
    // Selecting is disabled when everything is selected already, and deselecting when no flags are
    // in use, as in NoTask and OneTask. SomeTasks is the one state that offers both.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        const Rules::TaskMenu m = Rules::taskMenu(parent, HVShowTasks::Current, c.state);
        EXPECT_EQ(m.selectAllDescendantTasks.enabled, c.select);
        EXPECT_EQ(m.deselectAllDescendantTasks.enabled, c.deselect);
    }
    parent.hasChildrenConsideringArchiveState = false;  // its children are hidden by the mode
    const Rules::TaskMenu m = Rules::taskMenu(parent, HVShowTasks::Current, S::SomeTasks);
    // The parent still has one tier of descendants here, so the submenu depends on children that
    // the mode shows and not on children that merely exist.
    EXPECT_FALSE(m.selectionMenu.visible);
    EXPECT_FALSE(m.selectionSeparator.visible);
}

// ---- Keys --------------------------------------------------------------------------------

using Keys = HVDataSelectionKeyMap;
using A = HVDataSelectionKeyMap::Action;

TEST(DataSelectionKeyMapTest, KeyTable)
{
    // Each set of facts below is a copy of an earlier one with one field changed, so two cases
    // with the same key differ in exactly the fact that their variable is named after.
    Keys::Facts none;
    none.taskRowSelected = false;
    Keys::Facts row;
    row.taskRowSelected = true;
    Keys::Facts running = row;
    running.selectedTaskHasRunningTiming = true;
    Keys::Facts archivedOnly = row;
    archivedOnly.showTasks = HVShowTasks::Archived;
    Keys::Facts noMode = row;
    noMode.showTasks = HVShowTasks::None;
    Keys::Facts info = row;
    info.infoPopoverShown = true;
    Keys::Facts addTiming = row;
    addTiming.addTimingPopoverShown = true;
    Keys::Facts addTimingElsewhere = addTiming;
    // The popover is still shown, but the focus is not in the table, so Tab is left to its default
    // handling instead of moving to the date picker again.
    addTimingElsewhere.tableIsFirstResponder = false;

    const auto ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers no;
    struct Case
    {
        const char* name;
        int key;
        // The text matters beside the key code: with the info popover open, the letter x goes to
        // its notes while a comma does not.
        QString text;
        // Extra modifiers are not always a different command: Ctrl+Shift+N arrives with the text
        // \"N\" and still has to act as Ctrl+N.
        Qt::KeyboardModifiers modifiers;
        Keys::Facts facts;
        A action;
    } const cases[] = {
        {"Ctrl+A", Qt::Key_A, "a", ctrl, row, A::SelectAllTasks},
        {"Ctrl+I opens", Qt::Key_I, "i", ctrl, row, A::ShowInfoPopover},
        {"Ctrl+I closes", Qt::Key_I, "i", ctrl, info, A::CloseInfoPopover},
        {"Ctrl+I without row", Qt::Key_I, "i", ctrl, none, A::Default},
        {"Ctrl+N with a row: subtask", Qt::Key_N, "n", ctrl, row, A::AddChildTaskToSelectedRow},
        {"Ctrl+N without a row: task", Qt::Key_N, "n", ctrl, none, A::AddTask},
        {"Ctrl+N on a running task: task", Qt::Key_N, "n", ctrl, running, A::AddTask},
        {"Ctrl+N with archived tasks only", Qt::Key_N, "n", ctrl, archivedOnly, A::Refuse},
        {"Ctrl+N with no tasks shown", Qt::Key_N, "n", ctrl, noMode, A::Refuse},
        {"Ctrl+Shift+N counts as Ctrl+N", Qt::Key_N, "N", ctrl | Qt::ShiftModifier, row,
         A::AddChildTaskToSelectedRow},
        {"Ctrl++", Qt::Key_Plus, "+", ctrl, row, A::AddTask},
        {"Ctrl+Backspace asks the delete command", Qt::Key_Backspace, "", ctrl, row, A::DeleteTaskAndDescendants},
        {"Ctrl+Delete asks the delete command", Qt::Key_Delete, "", ctrl, row, A::DeleteTaskAndDescendants},
        {"Ctrl+Backspace without a row", Qt::Key_Backspace, "", ctrl, none, A::Default},
        {"plain Delete deletes nothing", Qt::Key_Delete, "", no, row, A::Default},
        {"a letter into the info notes", Qt::Key_X, "x", no, info, A::ForwardToInfoNotes},
        {"a comma is not for the notes", Qt::Key_Comma, ",", no, info, A::Default},
        {"up", Qt::Key_Up, "", no, row, A::Default},
        {"left toggles the children", Qt::Key_Left, "", no, row, A::ToggleDisclosure},
        {"right without a row", Qt::Key_Right, "", no, none, A::Nothing},
        {"page up", Qt::Key_PageUp, "", no, none, A::PageUp},
        {"page down", Qt::Key_PageDown, "", no, none, A::PageDown},
        {"return", Qt::Key_Return, "\r", no, row, A::MakeSelectedRowEditing},
        {"enter", Qt::Key_Enter, "\r", no, none, A::MakeSelectedRowEditing},
        {"tab into the info notes", Qt::Key_Tab, "\t", no, info, A::FocusInfoNotes},
        {"tab into the add-timing date", Qt::Key_Tab, "\t", no, addTiming, A::FocusAddTimingDatePicker},
        {"tab while add-timing has the focus", Qt::Key_Tab, "\t", no, addTimingElsewhere, A::Default},
        {"tab to the next view", Qt::Key_Tab, "\t", no, row, A::FocusNextKeyView},
        {"escape closes the info popover", Qt::Key_Escape, "\x1b", no, info, A::CloseInfoPopover},
        {"escape closes the add-timing popover", Qt::Key_Escape, "\x1b", no, addTiming, A::CloseAddTimingPopover},
        {"escape clears the row selection", Qt::Key_Escape, "\x1b", no, row, A::ClearRowSelection},
        {"escape with nothing", Qt::Key_Escape, "\x1b", no, none, A::Default},
        {"space toggles the selection", Qt::Key_Space, " ", no, row, A::ToggleSelection},
        {"space without a row", Qt::Key_Space, " ", no, none, A::Refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the rules shows in Escape: an open popover is closed first, the row
        // selection is cleared when no popover is open, and with neither the key gets its default
        // handling.
        EXPECT_EQ(Keys::actionForKey(c.key, c.text, c.modifiers, c.facts), c.action);
    }
}

TEST(DataSelectionKeyMapTest, PageKeysKeepOneRow)
{
    // Moves by the visible height less one row of 26 points: 0 + 400 - 26 = 374, so the last row
    // of the old page is the first of the new one.
    EXPECT_EQ(Keys::pageDownTarget(0, 400), 374);
    EXPECT_EQ(Keys::pageUpTarget(800, 400), 374);
}

// ---- Highlight ---------------------------------------------------------------------------

using H = HVDataSelectionHighlightPlacement;

TEST(DataSelectionHighlightTest, PlacementOverThreeRows)
{
    // The highlight covers the row and its two neighbours: row 5 starts at 130, so the top is 130
    // - 26 = 104 and the height 3 * 26 = 78. The value 12 is tier 2 plus 10 for selected.
    const H::Placement five = H::placement(5, 12);
    EXPECT_EQ(five.top, 104);
    EXPECT_EQ(five.top + five.height, 182);
    EXPECT_TRUE(five.rowSelected);
    EXPECT_EQ(five.tier, 2);
    EXPECT_FALSE(five.titleBarPart);
    EXPECT_EQ(H::frame(5, 300), QRect(0, 104, 300, 78));

    // For row 0 the row above would lie at -26, outside the table, so a selected first row needs a
    // part drawn in the title bar.
    EXPECT_TRUE(H::placement(0, 11).titleBarPart);
    EXPECT_FALSE(H::placement(0, 1).titleBarPart);  // row 0 not drawn selected
    // A value below 10 is the bare tier, so 3 means tier 3 and not selected.
    const H::Placement plain = H::placement(3, 3);
    EXPECT_FALSE(plain.rowSelected);
    EXPECT_EQ(plain.tier, 3);
}

TEST(DataSelectionHighlightTest, TitleBarPartFollowsTheScrolling)
{
    // The opacity falls evenly over one row height of scrolling: 1 - 13 / 26 = 0.5, and 0 at 26.
    EXPECT_EQ(H::titleBarPart(13, 0, 1).alpha, 0.5);
    EXPECT_EQ(H::titleBarPart(26, 0, 0.5).alpha, 0.0);
    // The third argument is the current opacity. Past one row it should be 0 and is 0 already, so
    // an empty value reports that there is nothing to change.
    EXPECT_FALSE(H::titleBarPart(40, 0, 0).alpha.has_value());
    EXPECT_EQ(H::titleBarPart(0, 0, 0), (H::TitleBarPart{1.0, 0.0}));
    // When the table is pulled down past its top, the opacity stays at 1 instead of growing, and
    // the second value carries the -10 points so that the part moves along.
    EXPECT_EQ(H::titleBarPart(-10, 0, 0), (H::TitleBarPart{1.0, -10.0}));
    // With 2 instead of 0 as the second argument nothing is set, whether the table is scrolled
    // down or pulled past its top.
    EXPECT_EQ(H::titleBarPart(13, 2, 0), H::TitleBarPart{});
    EXPECT_EQ(H::titleBarPart(-10, 2, 0), H::TitleBarPart{});
}

TEST(DataSelectionHighlightTest, TopStripAndTierBands)
{
    // The same number gives two strips depending on the flag, so both arguments are needed to
    // choose one.
    EXPECT_EQ(H::topStrip(501102, true), H::TopStrip::BevelAndBand);
    EXPECT_EQ(H::topStrip(501102, false), H::TopStrip::BevelOnly);
    EXPECT_EQ(H::topStrip(500102, true), H::TopStrip::DarkLine);
    EXPECT_EQ(H::topStrip(500102, false), H::TopStrip::LightLine);

    const H::TierBands three = H::tierBands(3, 300);
    // Each tier moves the bands 15 points to the right: from tier 2 to tier 3 the image goes from
    // 0 to 15 and the top band from 16 to 31, always 16 points after the image.
    EXPECT_EQ(three.top.x(), 31);
    EXPECT_EQ(three.imageX, 15);
    const H::TierBands two = H::tierBands(2, 300);
    EXPECT_EQ(two.top.x(), 16);
    EXPECT_EQ(two.imageX, 0);
    // The bar starts at y = 26, the middle one of the three rows, and is 25 high, one point less
    // than a row. Its right edge is at 296 + 3 = 299, one point inside the width of 300.
    EXPECT_EQ(two.rightBar, QRect(296, 26, 3, 25));
}

// ---- Clicks ------------------------------------------------------------------------------

class ClickTrackerTest : public ::testing::Test
{
protected:
    // The handler counts the single clicks that are reported after the wait, apart from the value
    // that mouseDown() returns at once.
    ClickTrackerTest() : clock(Date(1000)), scheduler(clock), scopedClock(clock), scopedScheduler(scheduler)
    {
        tracker.setSingleClickHandler([this] { ++singles; });
    }
    // The order of these members matters: the scheduler is built on the clock, the scoped objects
    // refer to both, and the tracker comes after them so that it is destroyed while they still
    // exist.
    ManualClock clock;
    ManualScheduler scheduler;
    ScopedClock scopedClock;
    ScopedScheduler scopedScheduler;
    HVDataSelectionClickTracker tracker;
    int singles = 0;
};

TEST_F(ClickTrackerTest, SameRowWithinTheIntervalIsADoubleClick)
{
    EXPECT_EQ(tracker.mouseDown(2), HVDataSelectionClickTracker::Click::Single);
    clock.advance(0.25);
    EXPECT_EQ(tracker.mouseDown(2), HVDataSelectionClickTracker::Click::Double);
    // The second click ends the wait and drops the pending single click; the extra second below
    // shows that it does not arrive late.
    EXPECT_FALSE(tracker.waiting());
    clock.advance(1);
    EXPECT_EQ(singles, 0);
}

TEST_F(ClickTrackerTest, OtherRowOrTooLateOnlySelects)
{
    tracker.mouseDown(2);
    clock.advance(0.1);
    // A click on another row inside the interval is neither a single nor a double click, and it
    // leaves the wait for row 2 running.
    EXPECT_EQ(tracker.mouseDown(3), HVDataSelectionClickTracker::Click::Ignored);
    EXPECT_TRUE(tracker.waiting());
    clock.advance(0.2);
    // 0.1 + 0.2 = 0.3 s after the first click its single click is reported, so the click on row 3
    // did not restart the interval.
    EXPECT_EQ(singles, 1);
    EXPECT_FALSE(tracker.waiting());

    tracker.mouseDown(4);
    clock.advance(0.35);
    EXPECT_EQ(singles, 2);
    // After 0.35 s the wait is over and its single click counted, so another click on the same row
    // starts a new sequence instead of completing a double click.
    EXPECT_EQ(tracker.mouseDown(4), HVDataSelectionClickTracker::Click::Single);
}

} // namespace
