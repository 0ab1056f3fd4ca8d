// The panel table's key map and the visibility rules of its context menu.
#include "menubar/table/keys/MenuBarContextMenuRules.h"
#include "menubar/table/keys/MenuBarTableKeyMap.h"

#include <gtest/gtest.h>

using A = MenuBarTableKeyAction;

// Calls the map directly with the three values a key event carries, so no widget or event loop is
// needed.
TEST(MenuBarTableKeyMap, EveryKeyOfTheTable)
{
    struct Case
    {
        int key;
        // The keypad flag makes no difference: Enter with it still gives EditName, and with Ctrl
        // added InfoPopover. Shift does count beside Ctrl, since it turns Undo into Redo on Z and
        // takes the action away from S.
        Qt::KeyboardModifiers modifiers;
        // With Ctrl held a letter key yields a control character, as \x13 for S, the 19th letter.
        // The key code therefore has to decide in those rows, and the Ctrl+Alt+N row has no text
        // at all. In the rows with key 0 only the text is left to decide.
        QString text;
        // Inherited is expected where the map has no action of its own, as for F5, Ctrl+A or
        // Delete without Ctrl.
        A action;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        // Ctrl (the other platform's Command key)
        {Qt::Key_Return, ctrl, "\r", A::InfoPopover},
        {Qt::Key_Enter, ctrl | Qt::KeypadModifier, "\r", A::InfoPopover},
        {Qt::Key_Plus, ctrlShift, "+", A::AddTask},
        {Qt::Key_Plus, ctrl | Qt::KeypadModifier, "+", A::AddTask},
        {Qt::Key_Comma, ctrl, ",", A::PreferencesMenuBar},
        {Qt::Key_S, ctrl, "\x13", A::PreferencesSync},
        {Qt::Key_B, ctrl, "\x02", A::PreferencesBackup},
        {Qt::Key_O, ctrl, "\x0f", A::PreferencesImport},
        {Qt::Key_Z, ctrl, "\x1a", A::Undo},
        {Qt::Key_Z, ctrlShift, "\x1a", A::Redo},
        {Qt::Key_E, ctrl, "\x05", A::ShowInMainWindow},
        {Qt::Key_F, ctrl, "\x06", A::FocusSearchField},
        {Qt::Key_I, ctrl, "\x09", A::GetInfo},
        {Qt::Key_M, ctrl, "\x0d", A::OpenMainWindow},
        {Qt::Key_N, ctrl, "\x0e", A::NewTaskOrSubtask},
        {Qt::Key_T, ctrl, "\x14", A::AddTiming},
        {Qt::Key_W, ctrl, "\x17", A::ClosePanel},
        {Qt::Key_Backspace, ctrl, "\b", A::DeleteTask},
        {Qt::Key_Delete, ctrl, "\x7f", A::DeleteTask},
        {Qt::Key_S, ctrlShift, "\x13", A::Inherited},  // Ctrl+Shift+S is not Ctrl+S
        {Qt::Key_A, ctrl, "\x01", A::Inherited},
        {Qt::Key_Up, ctrl, "", A::Inherited},
        // Ctrl with Alt or Meta still counts as Ctrl
        {Qt::Key_N, ctrl | Qt::AltModifier, "", A::NewTaskOrSubtask},
        // Without Ctrl: letters and digits type into the search field, in any script
        {Qt::Key_A, none, "a", A::TypeIntoSearch},
        {Qt::Key_A, Qt::ShiftModifier, "A", A::TypeIntoSearch},
        {Qt::Key_7, none, "7", A::TypeIntoSearch},
        {0, none, QString::fromUtf8("ä"), A::TypeIntoSearch},
        {0, none, QString::fromUtf8("日本"), A::TypeIntoSearch},
        {Qt::Key_Period, none, ".", A::Inherited},
        {0, none, "a.", A::Inherited},  // several characters, not all alphanumeric
        {Qt::Key_Up, none, "", A::Up},
        {Qt::Key_Down, none, "", A::Down},
        {Qt::Key_Left, none, "", A::ToggleDisclosure},
        {Qt::Key_Right, none, "", A::ToggleDisclosure},
        {Qt::Key_Home, none, "", A::ScrollToBeginning},
        {Qt::Key_End, none, "", A::ScrollToEnd},
        {Qt::Key_PageUp, none, "", A::PageUp},
        {Qt::Key_PageDown, none, "", A::PageDown},
        {Qt::Key_Tab, none, "\t", A::Tab},
        {Qt::Key_Escape, none, "\x1b", A::Escape},
        {Qt::Key_Space, none, " ", A::Space},
        {Qt::Key_Return, none, "\r", A::EditName},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", A::EditName},
        {Qt::Key_Backspace, none, "\b", A::BackspaceToSearch},
        {Qt::Key_Delete, none, "\x7f", A::Inherited},
        {Qt::Key_F5, none, "", A::Inherited},
    };
    // EXPECT lets the loop run on, so one run reports each wrong row. The message has to name the
    // key, because the failures share one source line.
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarTableKeyMap::actionFor(c.key, c.modifiers, c.text), c.action)
            << "key " << c.key << " modifiers " << int(c.modifiers) << " text " << c.text.toStdString();
}

namespace {
// Sets only the running count and leaves hasSubtasks at its default, which the leaf expectations
// below rely on.
MenuBarContextMenuFacts leaf(int running = 0)
{
    MenuBarContextMenuFacts f;
    f.numberOfOwnRunningTimings = running;
    return f;
}
// The state decides which archive items are enabled: 0 gives archive only, 1 unarchive only and 2
// both.
MenuBarContextMenuFacts parent(int archivedState)
{
    MenuBarContextMenuFacts f;
    f.hasSubtasks = true;
    f.archivedStateOfDescendantLeafTasks = archivedState;
    return f;
}
} // namespace

// The delete and archive entries come in pairs, a plain item for a leaf and a submenu for a
// parent, and just one of each pair is visible. Adding a timing or a child is judged by the
// enabled flag instead.
TEST(MenuBarContextMenuRules, LeafAndParentItems)
{
    const MenuBarContextMenuState forLeaf = MenuBarContextMenuRules::stateFor(leaf());
    EXPECT_TRUE(forLeaf.deleteTask.visible);
    EXPECT_TRUE(forLeaf.archiveTask.visible);
    EXPECT_FALSE(forLeaf.deleteMenu.visible);
    EXPECT_FALSE(forLeaf.archiveMenu.visible);
    EXPECT_FALSE(forLeaf.duplicateSubtasks.visible);
    EXPECT_FALSE(forLeaf.moveTimeBack.visible) << "no running timing";
    EXPECT_FALSE(forLeaf.stopTimer.visible);
    // The separator shows only along with an item that needs it: none here, the stop and move-back
    // items for leaf(1), the duplicate item for parent(0).
    EXPECT_FALSE(forLeaf.lastSeparator.visible);
    EXPECT_TRUE(forLeaf.addTiming.enabled);
    EXPECT_TRUE(forLeaf.addChildTask.enabled);

    // A leaf with one running timing shows the stop and move-back items and the separator.
    const MenuBarContextMenuState running = MenuBarContextMenuRules::stateFor(leaf(1));
    EXPECT_TRUE(running.moveTimeBack.visible);
    EXPECT_TRUE(running.stopTimer.visible);
    EXPECT_TRUE(running.lastSeparator.visible);
    EXPECT_FALSE(running.addChildTask.enabled) << "its own timer runs";
    // Two running timings of its own: the items that act on one timing hide.
    EXPECT_FALSE(MenuBarContextMenuRules::stateFor(leaf(2)).stopTimer.visible);

    // This parent has no running timing of its own, so the duplicate item alone must bring up the
    // separator below.
    const MenuBarContextMenuState forParent = MenuBarContextMenuRules::stateFor(parent(0));
    EXPECT_FALSE(forParent.deleteTask.visible);
    EXPECT_FALSE(forParent.archiveTask.visible);
    EXPECT_TRUE(forParent.deleteMenu.visible);
    EXPECT_TRUE(forParent.archiveMenu.visible);
    EXPECT_TRUE(forParent.duplicateSubtasks.visible);
    EXPECT_TRUE(forParent.lastSeparator.visible) << "the duplicate item shows";
    EXPECT_FALSE(forParent.addTiming.enabled) << "a parent gets no timings";
}

TEST(MenuBarContextMenuRules, ArchiveItemsFollowTheSubtasksArchivedState)
{
    struct Case
    {
        int state;
        bool archive;
        bool unarchive;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
        const MenuBarContextMenuState s = MenuBarContextMenuRules::stateFor(parent(c.state));
        EXPECT_EQ(s.archiveSubtasks.enabled, c.archive) << c.state;
        EXPECT_EQ(s.unarchiveSubtasks.enabled, c.unarchive) << c.state;
    }
}

// The first row allows both items, and each later row changes a single fact from it, so a failure
// points to the rule for that fact.
TEST(MenuBarContextMenuRules, SubtasksAndTimingsWhereTheyMayBeAdded)
{
    struct Case
    {
        // With 1 ancestor a new child lands on the third tier and is allowed. With 2 it would land
        // on a fourth, so the item is disabled.
        int ancestorTiers;
        bool timingSets;
        int running;
        bool locked;
        bool addChild;
        bool addTiming;
    };
    const Case cases[] = {
        {0, false, 0, false, true, true},  {1, false, 0, false, true, true},
        {2, false, 0, false, false, true},  // the third tier has no children
        {0, true, 0, false, false, true},   // a task with recorded time
        {0, false, 1, false, false, true},  // a running task
        {0, false, 0, true, true, false},   // the calendar lock refuses timings
    };
    for (const Case& c : cases) {
        // Fresh facts for each case keep one row's values from reaching the next, and leave the
        // fields not set here, such as hasSubtasks, at their defaults.
        MenuBarContextMenuFacts f;
        f.numberOfAncestorTiers = c.ancestorTiers;
        f.hasTimingSets = c.timingSets;
        f.numberOfOwnRunningTimings = c.running;
        f.calendarLocked = c.locked;
        const MenuBarContextMenuState s = MenuBarContextMenuRules::stateFor(f);
        // The four inputs are printed without spaces and gtest writes a bool as a word, so the
        // third row reads 2false0false.
        EXPECT_EQ(s.addChildTask.enabled, c.addChild) << c.ancestorTiers << c.timingSets << c.running << c.locked;
        EXPECT_EQ(s.addTiming.enabled, c.addTiming) << c.ancestorTiers << c.timingSets << c.running << c.locked;
    }
}
