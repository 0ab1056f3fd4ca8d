/*
 * Exercises GroupUndoManager: how registrations gather in groups, how undo and redo move them
 * between two stacks, and what observers and the save delegate see meanwhile. Registrations go to
 * the open group, which is opened either explicitly or by the first registration of an event and
 * then closed by a scheduled task. Undo performs the top group backwards while the inverse calls
 * land in a new redo group, and redo does the reverse. The fixture supplies a manual scheduler and
 * a fake save delegate, so a test decides when the event loop turns and can count saves and
 * rollbacks.
 */
#include "UndoTestSupport.h"
#include "platform/testing/ManualClock.h"
#include "platform/ScopedScheduler.h"
#include "platform/UndoRegistrationDisabler.h"

#include "util/undo/GroupUndoManager.h"
#include "util/undo/InternalInconsistencyError.h"
#include "platform/testing/ManualScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A model object whose setter registers its own inverse, as the object store does.
struct Counter
{
    // Not owned; it must outlive the calls made on the counter.
    GroupUndoManager* undoManager;
    int value = 0;
    void setValue(int v)
    {
        // Read before the write below, since the inverse has to carry the previous value.
        const int old = value;
        // Undoing calls setValue again, which registers the opposite change. With 0 changed to 4,
        // undo runs setValue(0), and that registers setValue(4) as the redo. The task holds a bare
        // this, so the counter has to be alive when the task is performed.
        undoManager->registerUndoWithTarget(this, QStringLiteral("setValue"),
                                            [this, old] { setValue(old); });
        value = v;
    }
};

class GroupUndoManagerTest : public ::testing::Test
{
protected:
    // Runs after all members are constructed, so the delegate it hands over already exists.
    GroupUndoManagerTest() { manager.setSaveDelegate(&saves); }

    // Runs the close that the manager scheduled for the end of the event. Until this is called, an
    // event group stays open.
    void turnEventLoop() { scheduler.runDue(); }
    // One user action: a named group around `change`, closed at once.
    void action(const QString& name, const std::function<void()>& change)
    {
        manager.beginUndoGrouping();
        // Set after the group is opened, so that the name falls on this group and not on an
        // earlier one.
        manager.setActionName(name);
        change();
        manager.endUndoGrouping();
    }
    // The target serves as an identity for matching and is not touched by the empty task, so the
    // address of a plain int will do.
    void registerNoop(const void* target, const QString& selector = QStringLiteral("noop"))
    {
        manager.registerUndoWithTarget(target, selector, [] {});
    }

    // The order of the members matters: each is built after the ones it refers to and destroyed
    // before them. The manager can therefore still cancel its pending close on a living scheduler.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSaveDelegate saves;
    GroupUndoManager manager{&scheduler};
    Counter counter{&manager};
    int other = 0; // a second target
};

// Passes when the statement throws InternalInconsistencyError with exactly this message; another
// exception type is not caught here and fails the test as a whole. The do-while makes the macro
// behave as one statement. The argument may itself hold several statements separated by
// semicolons.
#define EXPECT_INCONSISTENCY(statement, message)                                            \
    do {                                                                                    \
        try {                                                                               \
            statement;                                                                      \
            ADD_FAILURE() << "no failure from " #statement;                                 \
        } catch (const InternalInconsistencyError& e) {                                     \
            EXPECT_EQ(std::string(e.what()), std::string(message));                         \
        }                                                                                   \
    } while (0)

TEST_F(GroupUndoManagerTest, RegistrationsOfOneEventFormOneGroupClosedWhenTheLoopTurns)
{
    counter.setValue(1);
    counter.setValue(2);
    // The first call opened the group and scheduled its close; the second joined it, so there is
    // one level and one pending task. The open group already counts on the undo stack.
    EXPECT_EQ(manager.groupingLevel(), 1);
    EXPECT_EQ(manager.numberOfUndoActions(), 1u);
    EXPECT_EQ(scheduler.pendingCount(), 1);

    turnEventLoop();
    EXPECT_EQ(manager.groupingLevel(), 0);
    ASSERT_EQ(manager.numberOfUndoActions(), 1u);
    EXPECT_EQ(manager.peekUndo()->tasks().size(), 2);

    counter.setValue(3); // the next event gets a group of its own
    turnEventLoop();
    EXPECT_EQ(manager.numberOfUndoActions(), 2u);

    // Undoes the second event alone, 3 back to 2. The next undo takes back both changes of the
    // first event, 2 to 1 to 0.
    manager.undo();
    EXPECT_EQ(counter.value, 2);
    manager.undo();
    EXPECT_EQ(counter.value, 0);
}

TEST_F(GroupUndoManagerTest, EventGroupIsNotOpenedWithoutGroupingByEvent)
{
    // Now nothing opens a group implicitly, so a registration outside an explicit group has
    // nowhere to go and must fail.
    manager.setGroupsByEvent(false);
    EXPECT_INCONSISTENCY(registerNoop(&other), "invalid attempt to add undo task with no open group");
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
}

TEST_F(GroupUndoManagerTest, RegistrationWhileDisabledRecordsNothingAndOpensNoGroup)
{
    manager.disableUndoRegistration();
    // The value is still written; only its inverse goes unrecorded.
    counter.setValue(5);
    // Ignored while registration is disabled, so no matching endUndoGrouping may follow.
    manager.beginUndoGrouping(); // no group either
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    manager.enableUndoRegistration();
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
}

TEST_F(GroupUndoManagerTest, EmptyTopLevelGroupIsDiscardedWithoutDidClose)
{
    NotificationRecorder notes(&manager);
    manager.beginUndoGrouping();
    manager.endUndoGrouping();
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
    // A discarded group announces its opening but neither the coming nor the completed close.
    // Observers can't rely on each opening being followed by a close.
    EXPECT_EQ(notes.namesWithoutCheckpoints(),
              QStringList{NSUndoManagerDidOpenUndoGroupNotification});

    // With discarding off, the same empty group is kept as an undo step and goes through the full
    // notification sequence.
    manager.setAutomaticallyDiscardsEmptyGroups(false);
    notes.clear();
    manager.beginUndoGrouping();
    manager.endUndoGrouping();
    EXPECT_EQ(manager.numberOfUndoActions(), 1u);
    EXPECT_EQ(notes.namesWithoutCheckpoints(),
              (QStringList{NSUndoManagerDidOpenUndoGroupNotification,
                           NSUndoManagerWillCloseUndoGroupNotification,
                           NSUndoManagerDidCloseUndoGroupNotification}));
}

TEST_F(GroupUndoManagerTest, DidCloseCarriesTheDiscardableFlag)
{
    NotificationRecorder notes(&manager);
    action(QStringLiteral("Scroll"), [&] {
        registerNoop(&other);
        // The flag belongs to the open group, so it has to be set before the close that reports
        // it.
        manager.setActionIsDiscardable(true);
    });
    ASSERT_EQ(notes.names.last(), NSUndoManagerDidCloseUndoGroupNotification);
    EXPECT_EQ(notes.userInfos.last().value(NSUndoManagerGroupIsDiscardableKey), QVariant(true));

    // A later group starts without the flag, and its notification carries no user info at all.
    action(QStringLiteral("Type"), [&] { registerNoop(&other); });
    EXPECT_TRUE(notes.userInfos.last().isEmpty());
}

TEST_F(GroupUndoManagerTest, FailureOfAWillCloseObserver)
{
    QObject owner;
    bool throwStd = true;
    // Limited to notifications sent by this manager. The callback reads throwStd by reference, so
    // the test can change the kind of failure between two closes.
    NotificationCenter::defaultCenter().addObserver(
        &owner, NSUndoManagerWillCloseUndoGroupNotification, &manager, [&](const Notification&) {
            if (throwStd)
                throw std::runtime_error("observer broke");
            throw 7;
        });
    // With room for one group, the second close below shows whether trimming still happens when
    // the observer's failure is passed on.
    manager.setLevelsOfUndo(1);
    NotificationRecorder notes(&manager);

    // A std::exception is logged and ignored: the close completes.
    action(QStringLiteral("One"), [&] { registerNoop(&other); });
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(notes.names.last(), NSUndoManagerDidCloseUndoGroupNotification);

    // Anything else goes on, after the group was closed and the stack trimmed.
    throwStd = false;
    manager.beginUndoGrouping();
    registerNoop(&other);
    // The int gets through to the caller, yet the checks below find no open group and a stack cut
    // back to its limit.
    EXPECT_THROW(manager.endUndoGrouping(), int);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.currentGroup(), nullptr);
    EXPECT_EQ(manager.numberOfUndoActions(), 1u);
}

TEST_F(GroupUndoManagerTest, TasksAreUndoneInReverseOrderWithNestedGroupsInPlace)
{
    QStringList performed;
    const auto record = [&](const QString& name) {
        // The callback outlives this call, so it copies the name and refers to the list.
        manager.registerUndoWithTarget(&other, name, [&performed, name] { performed << name; });
    };
    manager.beginUndoGrouping();
    record(QStringLiteral("A"));
    manager.beginUndoGrouping();
    EXPECT_EQ(manager.groupingLevel(), 2);
    record(QStringLiteral("B"));
    record(QStringLiteral("C"));
    manager.endUndoGrouping();
    // Unlike at the top level, an empty group is not discarded here; it accounts for one of the
    // four tasks counted below.
    manager.beginUndoGrouping(); // a nested group that stays empty stays in its parent
    manager.endUndoGrouping();
    record(QStringLiteral("D"));
    manager.endUndoGrouping();

    ASSERT_EQ(manager.numberOfUndoActions(), 1u);
    EXPECT_EQ(manager.peekUndo()->tasks().size(), 4);
    manager.undo();
    // D goes first, then the empty group with nothing to do, then the nested group backwards as C
    // and B, and finally A.
    EXPECT_EQ(performed, (QStringList{"D", "C", "B", "A"}));
}

TEST_F(GroupUndoManagerTest, UndoClosesOneOpenGroupButRefusesNestedOnes)
{
    manager.beginUndoGrouping();
    counter.setValue(7);
    // With exactly one group open, undo closes it first and then performs it.
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(manager.groupingLevel(), 0);

    manager.beginUndoGrouping();
    manager.beginUndoGrouping();
    // With two levels open, undo can't tell which changes belong to a finished step, so it
    // refuses.
    EXPECT_INCONSISTENCY(manager.undo(), "can't undo with a nested group open");
    // Only the inner group closes. The outer one is still open, and that is enough for redo and
    // undoNestedGroup to refuse, although undo itself would accept it.
    manager.endUndoGrouping();
    EXPECT_INCONSISTENCY(manager.redo(), "can't redo - a group is still open");
    EXPECT_INCONSISTENCY(manager.undoNestedGroup(), "can't undo - a group is still open");
}

TEST_F(GroupUndoManagerTest, UndoAndRedoHandTheActionNameAcross)
{
    action(QStringLiteral("Set Value"), [&] { counter.setValue(4); });
    EXPECT_EQ(manager.undoMenuItemTitle(), "Undo Set Value");
    EXPECT_EQ(manager.redoMenuItemTitle(), "Redo");

    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
    ASSERT_EQ(manager.numberOfRedoActions(), 1u);
    // The redo group takes over the name of the group just undone; the emptied undo stack falls
    // back to the bare word.
    EXPECT_EQ(manager.redoActionName(), "Set Value");
    EXPECT_EQ(manager.redoMenuItemTitle(), "Redo Set Value");
    EXPECT_EQ(manager.undoMenuItemTitle(), "Undo");

    // The group collecting the redo's inverse calls is named before anything performs.
    QString nameDuringRedo;
    // Added to the group directly, so it isn't a new registration that would clear the redo stack.
    // As the last task it is performed first, before the counter registers anything, and so it
    // sees the name the new undo group had from the start.
    manager.peekRedo()->addTask(std::make_shared<ConcreteUndoTask>(
        &other, QStringLiteral("peek"), [&] { nameDuringRedo = manager.undoActionName(); }));
    manager.redo();
    EXPECT_EQ(nameDuringRedo, "Set Value");
    EXPECT_EQ(counter.value, 4);
    EXPECT_EQ(manager.numberOfRedoActions(), 0u);
    EXPECT_EQ(manager.undoActionName(), "Set Value");
    EXPECT_FALSE(manager.isUndoing());
    EXPECT_FALSE(manager.isRedoing());
}

TEST_F(GroupUndoManagerTest, UndoWhoseTasksRegisterNothingLeavesNoRedoGroup)
{
    // The undone task registers no inverse, so the group opened for the redo stays empty and is
    // discarded. Otherwise the menu would offer a redo that does nothing.
    action(QStringLiteral("Noop"), [&] { registerNoop(&other); });
    manager.undo();
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
    EXPECT_EQ(manager.numberOfRedoActions(), 0u);
}

TEST_F(GroupUndoManagerTest, OnlyRegistrationsWhileCollectingClearTheRedoStack)
{
    action(QStringLiteral("One"), [&] { counter.setValue(1); });
    action(QStringLiteral("Two"), [&] { counter.setValue(2); });
    manager.undo(); // registers into the redo group: the redo stack grows
    manager.undo();
    EXPECT_EQ(manager.numberOfRedoActions(), 2u);

    // Two undos left "One" on top of "Two". This redo performs "One", which sets the value to 1
    // and brings "Two" to the top.
    manager.redo(); // registers into a new undo group: the redo stack keeps "Two"
    EXPECT_EQ(counter.value, 1);
    EXPECT_EQ(manager.redoActionName(), "Two");

    // A fresh change made outside undo and redo makes the remaining redo step obsolete, so the
    // whole redo stack goes.
    action(QStringLiteral("Three"), [&] { counter.setValue(3); });
    EXPECT_EQ(manager.numberOfRedoActions(), 0u);
    EXPECT_EQ(manager.redoMenuItemTitle(), "Redo");
}

TEST_F(GroupUndoManagerTest, LevelLimitDropsTheOldestGroups)
{
    // Four actions with room for three: group "1" falls off the bottom, and "2", "3" and "4"
    // remain.
    manager.setLevelsOfUndo(3);
    for (int i = 1; i <= 4; ++i)
        action(QString::number(i), [&] { counter.setValue(i); });
    ASSERT_EQ(manager.numberOfUndoActions(), 3u);
    EXPECT_EQ(manager.undoStack().first()->actionName(), "2");

    manager.undo();
    manager.undo();
    manager.undo();
    EXPECT_EQ(counter.value, 1); // the first change went with its group
    EXPECT_FALSE(manager.canUndo());

    // A new limit trims both stacks at once; 0 keeps everything.
    EXPECT_EQ(manager.numberOfRedoActions(), 3u);
    // The groups were undone in the order 4, 3, 2, so "2" is on top of the redo stack. Trimming
    // removes from the bottom and keeps the step that would be redone next.
    manager.setLevelsOfUndo(1);
    EXPECT_EQ(manager.numberOfRedoActions(), 1u);
    EXPECT_EQ(manager.redoActionName(), "2");
    manager.setLevelsOfUndo(0);
    for (int i = 0; i < 40; ++i)
        action(QStringLiteral("More"), [&] { counter.setValue(i); });
    EXPECT_EQ(manager.numberOfUndoActions(), 40u);
}

TEST_F(GroupUndoManagerTest, CoalescingDropsRepeatedRegistrations)
{
    struct Case
    {
        // Kind 0 compares a new task with the latest one only, so A, B, A keeps all three. Kind 1
        // compares it with every task in the group, so the second A is dropped and two remain.
        qint32 kind;
        QStringList selectors;
        qsizetype kept;
    };
    const Case cases[] = {
        {0, {"A", "A"}, 1},
        {0, {"A", "B", "A"}, 3},
        {1, {"A", "B", "A"}, 2},
        {1, {"A", "B", "B", "C"}, 3},
    };
    for (const Case& c : cases) {
        // A new manager per case, so no tasks or settings carry over.
        GroupUndoManager um(&scheduler);
        um.enableUndoTaskCoalescing();
        um.setCoalescingKind(c.kind);
        um.beginUndoGrouping();
        for (const QString& s : c.selectors)
            um.registerUndoWithTarget(&other, s, [] {});
        EXPECT_EQ(um.currentGroup()->tasks().size(), c.kept) << c.kind << " " << c.selectors.join(",").toStdString();
        um.endUndoGrouping();
    }

    // Another target is another task; the result of a coalesced submit is false.
    manager.enableUndoTaskCoalescing();
    manager.beginUndoGrouping();
    // Two tasks are the same when target and selector both match; the callback plays no part.
    EXPECT_TRUE(manager.submitUndoTask(std::make_shared<ConcreteUndoTask>(&other, "A", [] {})));
    EXPECT_FALSE(manager.submitUndoTask(std::make_shared<ConcreteUndoTask>(&other, "A", [] {})));
    EXPECT_TRUE(manager.submitUndoTask(std::make_shared<ConcreteUndoTask>(&counter, "A", [] {})));
    // Three tasks were submitted, but the coalesced one doesn't count as a change.
    EXPECT_EQ(manager.changeCount(), 2);
    manager.endUndoGrouping();
}

TEST_F(GroupUndoManagerTest, MenuTitles)
{
    // Nothing to undo: the bare word, whatever the name.
    EXPECT_EQ(manager.undoMenuTitleForUndoActionName(QStringLiteral("Typing")), "Undo");
    EXPECT_EQ(manager.redoMenuTitleForUndoActionName(QStringLiteral("Typing")), "Redo");

    // With something to undo, a null name still gives the bare word, so an unnamed group doesn't
    // leave a dangling title.
    const struct
    {
        QString name;
        QString title;
    } cases[] = {
        {QStringLiteral("Start Timer"), QStringLiteral("Undo Start Timer")},
        {QStringLiteral(""), QStringLiteral("Undo ")},
        {QString(), QStringLiteral("Undo")},
    };
    for (const auto& c : cases) {
        // Each pass puts another group on top, and the title follows the top group.
        action(c.name, [&] { registerNoop(&other); });
        EXPECT_EQ(manager.undoMenuItemTitle(), c.title);
    }
}

TEST_F(GroupUndoManagerTest, MisuseFailsWithFixedMessages)
{
    // Enabling has to balance an earlier disable; one too many is an error and not a no-op.
    EXPECT_INCONSISTENCY(manager.enableUndoRegistration(),
                         "inconsistent state - undo enabled when not previously disabled");
    // A null selector and a null callback are refused with the same message.
    EXPECT_INCONSISTENCY(manager.registerUndoWithTarget(&other, QString(), [] {}),
                         "invalid (NULL) selector passed to registerUndoWithTarget:selector:object:");
    EXPECT_INCONSISTENCY(manager.registerUndoWithTarget(&other, QStringLiteral("x"), nullptr),
                         "invalid (NULL) selector passed to registerUndoWithTarget:selector:object:");
    EXPECT_INCONSISTENCY(manager.submitUndoTask(nullptr), "invalid task was nil in -submitUndoTask:");
    EXPECT_INCONSISTENCY(manager.pushGroupOntoUndoStack(nullptr),
                         "invalid attempt to push a nil group onto undo stack");
    EXPECT_INCONSISTENCY(manager.pushGroupOntoRedoStack(nullptr),
                         "invalid attempt to push a nil group onto redo stack");
    // The next target is set first, so that the failure is about the null invocation and not about
    // a lacking target.
    EXPECT_INCONSISTENCY(manager.setNextTarget(&other); manager.forwardInvocation("x", nullptr),
                         "-forwardInvocation: was passed an invalid nil invocation");

    // Preparing with a null target leaves the proxy unprepared, so the forwarded call is refused.
    UndoManagerProxy& proxy = manager.prepareWithInvocationTarget(nullptr);
    EXPECT_INCONSISTENCY(proxy.forwardInvocation("x", [] {}),
                         "invalid forwardInvocation (proxy) without preparing");
    EXPECT_INCONSISTENCY(proxy.prox_setTarget(&proxy),
                         "bizarre internal inconsistency - attempt to set proxy as its own target");

    // Undo or redo from inside an undo.
    bool checked = false;
    action(QStringLiteral("Nested"), [&] {
        // The manager is busy only while tasks are being performed, so these checks have to run
        // inside one. The macro catches the failures here, and the surrounding undo completes
        // normally.
        manager.registerUndoWithTarget(&other, QStringLiteral("check"), [&] {
            EXPECT_INCONSISTENCY(manager.undoNestedGroup(), "can't undo - already undoing or redoing");
            EXPECT_INCONSISTENCY(manager.redo(), "can't redo - already undoing or redoing");
            checked = true;
        });
    });
    manager.undo();
    // Without this the test would pass even if the task, and the checks in it, had never run.
    EXPECT_TRUE(checked);
    EXPECT_EQ(manager.undoManagerState(), GroupUndoManager::Collecting);
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
}

TEST_F(GroupUndoManagerTest, GroupMisuseFailsWithFixedMessages)
{
    // A group on its own, outside any manager, enforces the same rules.
    UndoGroup group;
    EXPECT_THROW(group.addTask(nullptr), InternalInconsistencyError);
    try {
        group.taskAtIndex(0);
        ADD_FAILURE();
    } catch (const InternalInconsistencyError& e) {
        // Only the beginning is compared, because the rest contains an address that changes from
        // run to run.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("invalid task index (0) in group <UndoGroup: 0x"))
            << e.what();
    }
}

TEST_F(GroupUndoManagerTest, MainContextIsSavedWhileTheCollectingGroupIsOpen)
{
    action(QStringLiteral("Set Value"), [&] { counter.setValue(9); });
    int levelDuringSave = -1;
    // Stands in for a save that itself registers undo work. It records the level so that the test
    // can tell whether the collecting group was still open.
    saves.onSave = [&] {
        levelDuringSave = int(manager.groupingLevel());
        registerNoop(&other, QStringLiteral("fromSave"));
    };

    manager.undo();
    EXPECT_EQ(saves.saves, 1);
    // Level 1 means the save runs before the redo group is closed. Registrations made by the save
    // therefore land in that same group, as the lookup below confirms; a save after the close
    // would put them into a separate step.
    EXPECT_EQ(levelDuringSave, 1);
    ASSERT_EQ(manager.numberOfRedoActions(), 1u);
    EXPECT_EQ(manager.peekRedo()->tasksWithTarget(&other, QStringLiteral("fromSave")).size(), 1);

    // Redo follows the same order, with the collecting group now on the undo side.
    manager.redo();
    EXPECT_EQ(saves.saves, 2);
    EXPECT_EQ(levelDuringSave, 1);
    EXPECT_EQ(saves.rollbacks, 0);
    // Nothing at all to undo: no save.
    GroupUndoManager empty(&scheduler);
    empty.setSaveDelegate(&saves);
    empty.undo();
    empty.redo();
    EXPECT_EQ(saves.saves, 2);
}

TEST_F(GroupUndoManagerTest, FailedUndoRollsBackInsteadOfSavingAndPassesTheFailureOn)
{
    action(QStringLiteral("Before"), [&] { counter.setValue(1); });
    // The counter's task was registered last and so runs first, which puts an inverse into the
    // redo group before the failure. That makes the empty redo stack checked below meaningful.
    action(QStringLiteral("Broken"), [&] {
        // Undone last: the counter's undo has registered its redo by then.
        manager.registerUndoWithTarget(&other, QStringLiteral("fail"),
                                       [] { throw std::runtime_error("disk gone"); });
        counter.setValue(2);
    });
    NotificationRecorder notes(&manager);

    // The caller gets the original exception, but only after the rollback and the cleanup checked
    // below.
    EXPECT_THROW(manager.undo(), std::runtime_error);
    EXPECT_EQ(saves.saves, 0);
    EXPECT_EQ(saves.rollbacks, 1);
    EXPECT_EQ(manager.undoManagerState(), GroupUndoManager::Collecting);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(manager.undoActionName(), "Before"); // the failed group is gone
    EXPECT_EQ(manager.numberOfRedoActions(), 0u);  // nothing to redo of a rolled-back change
    // The Did notification is sent even when the undo failed, so an observer that started
    // something on Will gets its counterpart.
    EXPECT_EQ(notes.names.last(), NSUndoManagerDidUndoChangeNotification);

    // The history goes on working.
    manager.undo();
    EXPECT_EQ(saves.saves, 1);
}

TEST_F(GroupUndoManagerTest, FailedRedoRollsBackInsteadOfSaving)
{
    // Captured by reference and read when the redo runs, so the test can arm the failure after a
    // successful undo.
    bool failRedo = false;
    manager.beginUndoGrouping();
    manager.setActionName(QStringLiteral("Flaky"));
    // Undo registers a redo task that fails when asked to.
    manager.registerUndoWithTarget(&other, QStringLiteral("undo"), [&] {
        manager.registerUndoWithTarget(&other, QStringLiteral("redo"), [&] {
            if (failRedo)
                throw 42; // not a std::exception: passed on all the same
        });
    });
    manager.endUndoGrouping();
    // Performs the outer task, whose only effect is to register the inner one as the redo. This
    // undo succeeds and accounts for the single save.
    manager.undo();
    ASSERT_EQ(manager.numberOfRedoActions(), 1u);

    failRedo = true;
    EXPECT_THROW(manager.redo(), int);
    EXPECT_EQ(saves.rollbacks, 1);
    EXPECT_EQ(saves.saves, 1); // the undo's
    // The failed group isn't put back on the redo stack, and no half-filled group stays on the
    // undo stack.
    EXPECT_EQ(manager.numberOfRedoActions(), 0u);
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
    EXPECT_FALSE(manager.isRedoing());
}

TEST_F(GroupUndoManagerTest, NotificationsOfAnUndo)
{
    action(QStringLiteral("Set Value"), [&] { counter.setValue(1); });
    // Attached after the action, so the notifications of its own group stay out of the list.
    NotificationRecorder notes(&manager);
    manager.undo();
    // The opening in the middle belongs to the group that collects the inverse calls. Its close is
    // not announced, so observers should rely on the Did notification to see the end of an undo.
    EXPECT_EQ(notes.namesWithoutCheckpoints(),
              (QStringList{NSUndoManagerWillUndoChangeNotification,
                           NSUndoManagerDidOpenUndoGroupNotification,
                           NSUndoManagerDidUndoChangeNotification}));
    notes.clear();
    manager.redo();
    EXPECT_EQ(notes.namesWithoutCheckpoints(),
              (QStringList{NSUndoManagerWillRedoChangeNotification,
                           NSUndoManagerDidOpenUndoGroupNotification,
                           NSUndoManagerDidRedoChangeNotification}));
}

TEST_F(GroupUndoManagerTest, ResetCancelsTheEndOfEventClose)
{
    counter.setValue(1);
    ASSERT_EQ(scheduler.pendingCount(), 1);
    manager.disableUndoRegistration();
    // Reset drops the open event group together with its scheduled close, and it lifts the disable
    // too. A close left behind would run with no group to end.
    manager.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());

    manager.disableUndoRegistration();
    // Removing all actions also lifts a disable, a side effect that callers who disabled
    // registration must expect.
    manager.removeAllActions();
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);
}

TEST_F(GroupUndoManagerTest, SharedSchedulerClosesTheEventGroupByDefault)
{
    // Makes the fixture's scheduler the shared one. The manager below is given none and picks it
    // up, and turnEventLoop then drives its close.
    ScopedScheduler scoped(scheduler);
    GroupUndoManager um;
    um.registerUndoWithTarget(&other, QStringLiteral("x"), [] {});
    EXPECT_EQ(um.groupingLevel(), 1);
    turnEventLoop();
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_TRUE(um.canUndo());
}

TEST_F(GroupUndoManagerTest, DestroyedManagerLeavesNoScheduledClose)
{
    {
        // The inner block ends the manager's life while its close is still pending. The destructor
        // must cancel it, or the scheduler would later call into a dead object.
        GroupUndoManager shortLived(&scheduler);
        shortLived.registerUndoWithTarget(&other, QStringLiteral("x"), [] {});
        EXPECT_EQ(scheduler.pendingCount(), 1);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(GroupUndoManagerTest, RegistrationDisablerRestoresTheLevelItFound)
{
    // Disables nest: this is level 1, and the two scopes below raise it to 3. Each scope takes
    // back only its own level.
    manager.disableUndoRegistration(); // the caller's own level
    {
        UndoRegistrationDisabler outer(&manager);
        {
            UndoRegistrationDisabler inner(&manager);
            counter.setValue(1);
        }
        EXPECT_FALSE(manager.isUndoRegistrationEnabled());
    }
    EXPECT_FALSE(manager.isUndoRegistrationEnabled()); // still the caller's level
    manager.enableUndoRegistration();
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
    EXPECT_EQ(manager.numberOfUndoActions(), 0u);

    // Inside a named action: the group stays open and keeps its name.
    action(QStringLiteral("Edit"), [&] {
        {
            UndoRegistrationDisabler off(&manager);
            // Changes the value from 1 to 2 unrecorded, so the next recorded change takes 2 as its
            // previous value.
            counter.setValue(2);
        }
        counter.setValue(3);
        EXPECT_EQ(manager.groupingLevel(), 1);
    });
    ASSERT_EQ(manager.numberOfUndoActions(), 1u);
    EXPECT_EQ(manager.peekUndo()->tasks().size(), 1);
    manager.undo();
    // The single recorded task restores 2. The step made while recording was off is not undone.
    EXPECT_EQ(counter.value, 2);
}

TEST_F(GroupUndoManagerTest, RegistrationDisablerSurvivesAResetInsideItsScope)
{
    {
        UndoRegistrationDisabler off(&manager);
        // The scope's own disable is gone after this. Its end must notice that, because a second
        // enable would fail as unbalanced.
        manager.removeAllActions(); // enables registration again
    }
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
}

TEST_F(GroupUndoManagerTest, RemoveAllActionsWithTarget)
{
    int third = 0;
    // Mixes two targets across a nested group, so removal has to go into nested groups and keep
    // the calls of the other target.
    action(QStringLiteral("Mixed"), [&] {
        registerNoop(&other);
        manager.beginUndoGrouping();
        registerNoop(&third);
        manager.endUndoGrouping();
    });
    action(QStringLiteral("Only third"), [&] { registerNoop(&third); });
    manager.beginUndoGrouping(); // an open group is kept even when emptied
    registerNoop(&third);

    manager.removeAllActionsWithTarget(&third);
    // "Mixed" survives through its remaining call, "Only third" was emptied and removed, and the
    // open group is the second one counted.
    ASSERT_EQ(manager.numberOfUndoActions(), 2u);
    EXPECT_EQ(manager.undoStack().first()->actionName(), "Mixed");
    EXPECT_EQ(manager.undoStack().first()->tasks().size(), 1); // the emptied nested group went
    EXPECT_EQ(manager.peekUndo(), manager.currentGroup());
    // The open group is empty now, so closing it discards it and leaves "Mixed" alone.
    manager.endUndoGrouping();
    EXPECT_EQ(manager.numberOfUndoActions(), 1u);
}

// Removing several targets in one walk leaves the history exactly as removing them one
// at a time does: calls of other targets in order, emptied nested groups gone, the open
// group kept.
TEST_F(GroupUndoManagerTest, RemovingManyTargetsAtOnceEqualsRemovingThemOneByOne)
{
    // The values are unused; the addresses tell the targets apart.
    int a = 0, b = 0, c = 0;
    // Starts from an empty history, so both ways of removing begin with the same groups. It leaves
    // its last group open on purpose, and the caller has to end it.
    auto build = [&] {
        manager.removeAllActions();
        action(QStringLiteral("Mixed"), [&] {
            registerNoop(&a);
            registerNoop(&other);
            manager.beginUndoGrouping();
            registerNoop(&b);
            registerNoop(&c);
            manager.endUndoGrouping();
            registerNoop(&a, QStringLiteral("again"));
        });
        action(QStringLiteral("Only b"), [&] { registerNoop(&b); });
        action(QStringLiteral("Other"), [&] { registerNoop(&other); });
        manager.beginUndoGrouping(); // open
        registerNoop(&c);
    };
    // Each group as its name and the targets of its calls, nested groups in brackets.
    std::function<QString(const UndoGroup&)> shapeOf = [&](const UndoGroup& g) {
        QStringList parts;
        for (const UndoTaskPtr& t : g.tasks()) {
            if (auto* nested = dynamic_cast<const UndoGroup*>(t.get()))
                parts << "[" + shapeOf(*nested) + "]";
            else if (auto* call = dynamic_cast<const ConcreteUndoTask*>(t.get()))
                parts << (call->target() == &a       ? "a"
                          : call->target() == &b     ? "b"
                          : call->target() == &c     ? "c"
                                                     : "other");
        }
        return g.actionName() + ":" + parts.join(',');
    };
    // Lists the groups from the oldest to the newest, the open one last.
    auto history = [&] {
        QStringList r;
        for (const UndoGroupPtr& g : manager.undoStack())
            r << shapeOf(*g);
        return r;
    };
    // Covers a target with calls in two places, both targets of the nested group, all targets at
    // once, and the empty set, which must change nothing.
    const std::vector<QSet<const void*>> cases = {
        {&a}, {&a, &b}, {&b, &c}, {&a, &b, &c}, {&other, &c}, {&a, &b, &c, &other}, {},
    };
    for (const auto& targets : cases) {
        SCOPED_TRACE(targets.size());
        build();
        // A QSet has no fixed order, so the result must not depend on which target goes first.
        for (const void* t : targets)
            manager.removeAllActionsWithTarget(t);
        // Taken before the rebuild, which clears the history it describes.
        const QStringList oneByOne = history();
        manager.endUndoGrouping();
        build();
        manager.removeAllActionsWithTargets(targets);
        EXPECT_EQ(history(), oneByOne);
        EXPECT_EQ(manager.peekUndo(), manager.currentGroup()) << "the open group stays";
        manager.endUndoGrouping();
    }
}

TEST_F(GroupUndoManagerTest, ProxyRecordsTheNextCallForItsTarget)
{
    manager.beginUndoGrouping();
    // The proxy doesn't run the callback but records it as an undo task for the prepared target,
    // so the value stays 0 until the undo.
    manager.prepareWithInvocationTarget(&counter).forwardInvocation(
        QStringLiteral("setValue"), [&] { counter.value = 11; });
    manager.endUndoGrouping();
    auto task = std::dynamic_pointer_cast<ConcreteUndoTask>(manager.peekUndo()->taskAtIndex(0));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->target(), &counter);
    EXPECT_EQ(task->selector(), "setValue");
    // The callback assigns the field directly instead of using setValue, so it registers no
    // inverse.
    manager.undo();
    EXPECT_EQ(counter.value, 11);
}

TEST_F(GroupUndoManagerTest, ExplodeSplitsTheTopGroupIntoOneGroupPerTask)
{
    action(QStringLiteral("Edit"), [&] {
        counter.setValue(1);
        manager.beginUndoGrouping();
        registerNoop(&other);
        manager.endUndoGrouping();
    });
    // The group holds two tasks, the setValue call and the nested group. Each becomes a step of
    // its own that can be undone separately.
    manager.explodeTopUndoAction();
    ASSERT_EQ(manager.numberOfUndoActions(), 2u);
    // The new names number the tasks from 1 in the order they were registered, followed by the
    // selector. A nested group has no selector and gets a fixed label instead.
    EXPECT_EQ(manager.undoStack().at(0)->actionName(), "Edit (1: setValue)");
    EXPECT_EQ(manager.undoStack().at(1)->actionName(), "Edit (2: <subgroup>)");
}

} // namespace
