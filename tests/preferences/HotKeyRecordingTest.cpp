// Recording the global hot keys: the recorder's rules and labels, the validator's order and
// texts, and the controller that stores, re-registers and refuses (with a fake hot-key
// centre and temporary defaults), then the pane's recorders driven with keys offscreen.
#include "model/ModelTestSupport.h"

#include "app/hotkeys/GlobalHotKeyCenter.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ScopedAtomicFileFailure.h"
#include "preferences/HotKeyRecording.h"
#include "preferences/HotKeysPane.h"
#include "preferences/ShortcutRecorder.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QTest>

namespace {

using namespace HotKeyRecording;
using R = HVShortcutsController::Recorder;

// Checks how global hot keys are recorded, from the rules that judge a key combination to the pane
// a user clicks. The first tests call those rules and the validator directly. The later ones share
// a fixture whose services connect an HVShortcutsController to a fake centre, a set of
// combinations the desktop holds, a list of warnings and a feedback counter. A recorded
// combination goes through the validator, into the defaults and then to the centre, and the tests
// look at each of these places. The last tests send mouse clicks and key presses to the recorders
// in a HotKeysPane.
QKeyCombination combo(const char* text)
{
    return QKeySequence(QString::fromLatin1(text))[0];
}

// A centre that records registrations, can refuse combinations and counts pauses.
class RecordingCenter : public GlobalHotKeyCenter
{
public:
    bool registerHotKey(const QString& identifier, const QKeySequence& combination, std::function<void()>) override
    {
        // The old entry goes before the refusal is looked at, so a refused combination leaves the
        // identifier with nothing registered. Code that wants the previous hot key back has to
        // register it again.
        unregisterHotKey(identifier);
        if (refused.contains(combination))
            return false;
        // The action is ignored and two identifiers may hold the same combination, so clashes
        // between recorders have to be caught before the centre is asked.
        registered.insert(identifier, combination);
        return true;
    }
    void unregisterHotKey(const QString& identifier) override { registered.remove(identifier); }
    std::optional<QKeySequence> hotKeyWithIdentifier(const QString& identifier) const override
    {
        return registered.contains(identifier) ? std::optional<QKeySequence>(registered.value(identifier))
                                               : std::nullopt;
    }
    // Pauses and resumes are just counted; registrations stay in place meanwhile. Equal counts
    // mean that each pause has been matched by a resume.
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }

    QHash<QString, QKeySequence> registered;
    QSet<QKeySequence> refused;
    int pauses = 0;
    int resumes = 0;
};

class HotKeyRecordingTest : public DefaultsFixture
{
protected:
    // The shared feedback points at a member of the fixture, so the destructor takes it away again
    // before that member is destroyed.
    HotKeyRecordingTest() { Feedback::setShared(&feedback); }
    ~HotKeyRecordingTest() override { Feedback::setShared(nullptr); }

    // What AppController::registerHotKey does: the stored value, registered again.
    HVShortcutsController::Services services()
    {
        // The functions below capture the fixture, and the centre is passed as a plain pointer, so
        // a controller or pane built from these services must not outlive the test body.
        HVShortcutsController::Services s;
        s.center = &center;
        s.registerHotKey = [this](const QString& key) {
            const QString identifier = QStringLiteral("values.") + key;
            center.unregisterHotKey(identifier);
            // Reads the defaults at the time of the call, so a new value has to be stored before
            // this is called. After a clear there is nothing to read: the old registration is gone
            // and the result is false.
            const std::optional<QKeyCombination> stored = fromStored(defaults().objectForKey(key));
            return stored && center.registerHotKey(identifier, QKeySequence(*stored), {});
        };
        s.systemUse = [this](QKeyCombination c) {
            // Looked up on each question, so a test may add to systemHeld after the controller has
            // been built. NotOnKeyboard is not given here; the validator test covers it.
            return systemHeld.contains(QKeySequence(c)) ? SystemShortcutUse::HeldElsewhere : SystemShortcutUse::Free;
        };
        s.showWarning = [this](const QString& text) { warnings << text; };
        return s;
    }
    void store(R recorder, const char* text)
    {
        // Writes the text straight to the defaults, with no validation and no registration. A test
        // that needs the combination at the centre too must register it itself.
        defaults().setString(QString::fromLatin1(text), HVShortcutsController::defaultsKey(recorder));
    }
    std::optional<QKeySequence> registered(R recorder) const
    {
        // Asks the centre, not the defaults, under the same "values." prefix that the registering
        // service uses.
        return center.hotKeyWithIdentifier(QStringLiteral("values.") + HVShortcutsController::defaultsKey(recorder));
    }

    RecordingCenter center;
    QSet<QKeySequence> systemHeld;
    QStringList warnings;
    CountingFeedback feedback;
};

TEST(HotKeyRecordingRulesTest, FunctionKeysAloneAreTakenOtherKeysNeedAModifier)
{
    struct Case
    {
        // The two answers are separate: functionRule is for function keys, taken is the recorder's
        // final word. Shift+T is taken although the function-key rule says no.
        QKeyCombination combination;
        bool functionRule;
        bool taken;
    };
    // F20 is accepted alone and F21 is not, which fixes the upper end of the rule. The keypad flag
    // does not spoil F5. Holding Ctrl is not enough when the key is unknown or is Ctrl itself.
    const Case cases[] = {
        {QKeyCombination(Qt::Key_F5), true, true},
        {QKeyCombination(Qt::Key_F1), true, true},
        {QKeyCombination(Qt::Key_F20), true, true},
        {QKeyCombination(Qt::Key_F21), false, false},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_F5), true, true},
        {QKeyCombination(Qt::KeypadModifier, Qt::Key_F5), true, true},
        {QKeyCombination(Qt::Key_T), false, false},
        {QKeyCombination(Qt::Key_Space), false, false},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_T), false, true},
        {combo("Ctrl+Alt+T"), false, true},
        {combo("Meta+Shift+K"), false, true},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_unknown), false, false},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Control), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.combination).toString().toStdString());
        EXPECT_EQ(functionKeyRule(c.combination.keyboardModifiers(), c.combination.key()), c.functionRule);
        EXPECT_EQ(recorderTakes(c.combination), c.taken);
    }
    // A required modifier not held, or one outside the allowed ones: the rule leaves it to
    // the recorder.
    EXPECT_FALSE(functionKeyRule(Qt::NoModifier, Qt::Key_F5, Qt::ControlModifier));
    EXPECT_FALSE(functionKeyRule(Qt::AltModifier, Qt::Key_F5, {}, Qt::ControlModifier));
}

TEST(HotKeyRecordingRulesTest, WordsLabelsAndStoredForm)
{
    struct Case
    {
        QKeyCombination combination;
        const char* words;
        const char* stored;
    };
    // Modifiers are flags, so the order in which they are written is lost and each form has its
    // own fixed order: Shift+Meta+Ctrl+Alt+K becomes Ctrl-Alt-Super-Shift-K in words and
    // Meta+Ctrl+Alt+Shift+K when stored.
    const Case cases[] = {
        {combo("Ctrl+Alt+T"), "Ctrl-Alt-T", "Ctrl+Alt+T"},
        {combo("Shift+Meta+Ctrl+Alt+K"), "Ctrl-Alt-Super-Shift-K", "Meta+Ctrl+Alt+Shift+K"},
        {QKeyCombination(Qt::Key_F5), "F5", "F5"},
        {QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_5), "Alt-5", "Alt+5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.combination), QLatin1String(c.words));
        EXPECT_EQ(storedText(c.combination), QLatin1String(c.stored));
        // Compared with the normalized combination because the keypad flag is not stored: Alt with
        // keypad 5 is written as "Alt+5" and comes back without the flag.
        EXPECT_EQ(fromStored(QString::fromLatin1(c.stored)), normalized(c.combination)) << c.stored;
    }
    // What reads as none: absent, empty, another type, no key.
    for (const QVariant& value : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("")),
                                  QVariant(QVariantMap{{"keyCode", 17}}), QVariant(qint64(3)),
                                  QVariant(QStringLiteral("Ctrl+Nonsense"))})
        EXPECT_FALSE(fromStored(value)) << value.toString().toStdString();

    struct LabelCase
    {
        std::optional<QKeyCombination> stored;
        bool recording;
        Qt::KeyboardModifiers held;
        QString label;
    };
    // While recording, held modifiers win over the stored combination, and with none held the
    // stored one stays visible. When not recording, held modifiers are ignored. A stored
    // combination with an unknown key asks to be entered again.
    const LabelCase labels[] = {
        {std::nullopt, false, {}, kClickToRecord},
        {std::nullopt, true, {}, kTypeShortcut},
        {combo("Ctrl+Alt+T"), false, {}, QStringLiteral("Ctrl+Alt+T")},
        {combo("Ctrl+Alt+T"), true, {}, QStringLiteral("Ctrl+Alt+T")},
        {combo("Ctrl+Alt+T"), true, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Ctrl+Shift+")},
        {std::nullopt, true, Qt::AltModifier, QStringLiteral("Alt+")},
        {std::nullopt, false, Qt::AltModifier, kClickToRecord},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_unknown), false, {}, kPleaseReenter},
    };
    for (const LabelCase& c : labels)
        EXPECT_EQ(label(c.stored, c.recording, c.held), c.label) << c.label.toStdString();
}

TEST(HotKeyRecordingRulesTest, MenuConflictsNameTheItemsPath)
{
    // The submenu argument holds the name of the entry that an item sits under, while isSubmenu
    // marks the entry that opens it.
    const auto item = [](const char* name, const char* title, QList<QKeySequence> shortcuts,
                         const char* submenu = "", bool isSubmenu = false) {
        MainMenuItemEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.title = QString::fromUtf8(title);
        entry.shortcuts = std::move(shortcuts);
        entry.submenu = QString::fromUtf8(submenu);
        entry.isSubmenu = isSubmenu;
        return entry;
    };
    MainMenuEntry edit;
    edit.id = MainMenuId::Edit;
    edit.title = QStringLiteral("Edit");
    // The "find" entry has no shortcut but is needed: Find Next refers to it by name, and its
    // title gives the middle part of the path "Edit➝Find➝Find Next".
    edit.items = {item("copy", "Copy", {QKeySequence(QStringLiteral("Ctrl+C"))}), item("separator", "", {}),
                  item("find", "Find", {}, "", true),
                  item("findNext", "Find Next",
                       {QKeySequence(QStringLiteral("Ctrl+G")), QKeySequence(QStringLiteral("F3"))}, "find")};
    QList<MainMenuEntry> menus = {edit};
    struct Case
    {
        const char* combination;
        std::optional<QString> path;
    };
    // Each shortcut of an item counts, so F3 finds Find Next as well as Ctrl+G does. Modifiers
    // must match exactly: Ctrl+Shift+C does not clash with Ctrl+C.
    const Case cases[] = {
        {"Ctrl+C", QStringLiteral("Edit➝Copy")},
        {"Ctrl+G", QStringLiteral("Edit➝Find➝Find Next")},
        {"F3", QStringLiteral("Edit➝Find➝Find Next")},
        {"Ctrl+Shift+C", std::nullopt},
        {"Alt+C", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuItemUsing(menus, combo(c.combination)), c.path) << c.combination;
    // The program's own menu.
    EXPECT_EQ(menuItemUsing(MainMenuModel::menus(), combo("Ctrl+Q")), QStringLiteral("Horavant➝Quit Horavant"));
    // These two lines depend on the real menu, so a new title or shortcut for either item has to
    // be followed here.
    EXPECT_EQ(menuItemUsing(MainMenuModel::menus(), combo("Ctrl+Alt+C")), QStringLiteral("Edit➝Copy Notes Only"));
}

TEST(HotKeyRecordingRulesTest, TheValidatorAsksOwnerDesktopAndMenuInThisOrder)
{
    // Collects who was asked and in what order. The menu is plain data and leaves no entry, so its
    // turn shows only in the resulting text.
    QStringList asked;
    ShortcutValidator validator;
    MainMenuItemEntry close;
    close.name = QStringLiteral("close");
    close.title = QStringLiteral("Close");
    close.shortcuts = {QKeySequence(QStringLiteral("Ctrl+W"))};
    MainMenuEntry file;
    file.id = MainMenuId::File;
    file.title = QStringLiteral("File");
    file.items = {close};
    validator.menus = {file};
    // Has three meanings: no value means free, a text means taken for that reason, and a value
    // without text means taken with no reason given.
    std::optional<QString> ownerReason;
    SystemShortcutUse system = SystemShortcutUse::Free;
    // Both functions capture by reference, so assigning to ownerReason or system below changes the
    // next answer without building the validator again.
    validator.takenByOwner = [&](QKeyCombination) {
        asked << QStringLiteral("owner");
        return ownerReason;
    };
    validator.systemUse = [&](QKeyCombination) {
        asked << QStringLiteral("system");
        return system;
    };
    const QKeyCombination ctrlW = combo("Ctrl+W");

    // The menu item is named here because owner and desktop both said free; the log shows that
    // they came first.
    EXPECT_EQ(validator.whyTaken(ctrlW),
              QStringLiteral("The key combination \"Ctrl-W\" can't be used because it's already used by the menu item "
                             "\"File➝Close\"."));
    EXPECT_EQ(asked, (QStringList{"owner", "system"}));

    asked.clear();
    // Ctrl+W is still in the menu, so getting the system-wide text proves that the desktop's
    // answer goes before the menu's.
    system = SystemShortcutUse::HeldElsewhere;
    EXPECT_EQ(validator.whyTaken(ctrlW),
              QStringLiteral("The key combination \"Ctrl-W\" can't be used because it's already used by a system-wide "
                             "keyboard shortcut. If you really want to use this key combination, most shortcuts can be "
                             "changed in the keyboard settings of your desktop."));
    system = SystemShortcutUse::NotOnKeyboard;
    EXPECT_EQ(validator.whyTaken(ctrlW),
              QStringLiteral("The key combination \"Ctrl-W\" can't be used because no key of this keyboard gives it."));

    asked.clear();
    // The desktop still says NotOnKeyboard at this point, yet the owner's reason is the one
    // reported.
    ownerReason = kTakenByHotKeyReason;
    EXPECT_EQ(validator.whyTaken(ctrlW),
              QStringLiteral("The key combination \"Ctrl-W\" can't be used because it's already used. To use this "
                             "shortcut, first remove or change the other shortcut."));
    EXPECT_EQ(asked, QStringList{"owner"}) << "the first that says taken ends the questions";
    ownerReason = QString();
    EXPECT_EQ(validator.whyTaken(ctrlW),
              QStringLiteral("The key combination \"Ctrl-W\" can't be used because it's already used."));

    ownerReason.reset();
    system = SystemShortcutUse::Free;
    // With owner and desktop free again, the added Alt keeps this combination from matching Close,
    // so there is no reason to refuse it.
    EXPECT_FALSE(validator.whyTaken(combo("Ctrl+Alt+W")));
}

TEST_F(HotKeyRecordingTest, EveryPairOfRecordersIsRefusedButARecordersOwnCombinationIsNot)
{
    // Indexed by recorder number. A new recorder needs its own distinct entry here, since missing
    // entries would be null pointers passed on to store.
    const char* held[HVShortcutsController::kRecorderCount] = {"Ctrl+Alt+1", "Ctrl+Alt+2", "Ctrl+Alt+3", "Ctrl+Alt+4",
                                                               "Ctrl+Alt+5"};
    for (int i = 0; i < HVShortcutsController::kRecorderCount; ++i)
        store(R(i), held[i]);
    HVShortcutsController controller(services());
    // Tries each recorder with each held combination. For five recorders that makes 25 pairs: 5
    // with their own combination, which are stored, and 20 with another's, which are refused.
    for (int recorder = 0; recorder < HVShortcutsController::kRecorderCount; ++recorder) {
        for (int other = 0; other < HVShortcutsController::kRecorderCount; ++other) {
            SCOPED_TRACE(testing::Message() << recorder << " with " << other);
            // Warnings and feedback start afresh for each pair, so the counts below belong to one
            // call of record.
            warnings.clear();
            feedback.reset();
            const auto outcome = controller.record(R(recorder), combo(held[other]));
            if (recorder == other) {
                EXPECT_EQ(outcome, HVShortcutsController::Outcome::Stored);
                EXPECT_TRUE(warnings.isEmpty());
            } else {
                EXPECT_EQ(outcome, HVShortcutsController::Outcome::Refused);
                // The text names the combination that was asked for: recorder 0 trying that of
                // recorder 1 gives "Ctrl-Alt-2".
                EXPECT_EQ(warnings, QStringList{takenByHotKeyText(words(combo(held[other])), kTakenByHotKeyReason)});
                EXPECT_EQ(feedback.refusalCount(), 1);
            }
            // Holds in both branches, since storing a recorder's own combination again gives the
            // same value. This keeps the table in held valid for the pairs that follow.
            EXPECT_EQ(controller.value(R(recorder)), combo(held[recorder])) << "nothing else changed";
        }
    }
    // Only key and modifiers count: the keypad flag does not make it another combination.
    EXPECT_EQ(controller.record(R::AddNote, QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier,
                                                            Qt::Key_1)),
              HVShortcutsController::Outcome::Refused);
}

TEST_F(HotKeyRecordingTest, StoringAndClearingRegisterAgainAtOnce)
{
    store(R::AddNote, "Ctrl+Alt+N");
    HVShortcutsController controller(services());

    EXPECT_EQ(controller.record(R::AddNote, combo("Ctrl+Alt+M")), HVShortcutsController::Outcome::Stored);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVAddNoteHotKey")), QStringLiteral("Ctrl+Alt+M"));
    // The value in memory is not enough: it must have reached the file by the time record returns.
    EXPECT_TRUE(onDisk(QStringLiteral("HVAddNoteHotKey")));
    EXPECT_EQ(registered(R::AddNote), QKeySequence(QStringLiteral("Ctrl+Alt+M")));

    EXPECT_EQ(controller.record(R::ShowRecentTasks, QKeyCombination(Qt::Key_F5)), HVShortcutsController::Outcome::Stored);
    EXPECT_EQ(registered(R::ShowRecentTasks), QKeySequence(QStringLiteral("F5")));

    // Clearing removes the key rather than storing a blank value, and the registration goes with
    // it because the service then finds nothing to register.
    EXPECT_TRUE(controller.clear(R::AddNote));
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVAddNoteHotKey")));
    EXPECT_FALSE(onDisk(QStringLiteral("HVAddNoteHotKey")));
    EXPECT_FALSE(registered(R::AddNote));
    EXPECT_FALSE(controller.value(R::AddNote));
    EXPECT_EQ(registered(R::ShowRecentTasks), QKeySequence(QStringLiteral("F5"))) << "the others stay";
}

TEST_F(HotKeyRecordingTest, ACombinationTheCentreCannotRegisterIsNotKept)
{
    store(R::ToggleTimer, "Ctrl+Alt+T");
    HVShortcutsController controller(services());
    // Storing alone registers nothing, so the centre is given the old combination by hand to set
    // up a hot key already in use.
    ASSERT_TRUE(center.registerHotKey(QStringLiteral("values.HVToggleTimerHotKey"), QKeySequence("Ctrl+Alt+T"), {}));
    // Refused by the centre but not listed in systemHeld, so the combination gets past the
    // validator and fails only at registration.
    center.refused.insert(QKeySequence(QStringLiteral("Ctrl+Alt+Y")));

    // The pane is not involved here, so the test announces the recording itself; the resume
    // expected below belongs to it.
    controller.recordingBegan();
    // NotKept means the combination passed the checks but could not be put to use, while Refused
    // means it was turned down by the checks.
    EXPECT_EQ(controller.record(R::ToggleTimer, combo("Ctrl+Alt+Y")), HVShortcutsController::Outcome::NotKept);
    EXPECT_EQ(warnings, QStringList{QStringLiteral(
                            "The key combination \"Ctrl-Alt-Y\" can't be used because another application uses it.")});
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(controller.value(R::ToggleTimer), combo("Ctrl+Alt+T")) << "the previous value is back";
    // A second UserDefaults on the same file shows what was saved there, apart from what the first
    // one holds in memory.
    EXPECT_EQ(UserDefaults(defaults().filePath()).stringForKey(QStringLiteral("HVToggleTimerHotKey")),
              QStringLiteral("Ctrl+Alt+T"));
    // The fake drops the old entry before refusing the new one, so this holds only if the
    // controller registers Ctrl+Alt+T again after restoring the value.
    EXPECT_EQ(registered(R::ToggleTimer), QKeySequence(QStringLiteral("Ctrl+Alt+T"))) << "and registered again";
    EXPECT_EQ(center.resumes, 1) << "the centre took its keys again before the grab";

    // With no previous value, nothing is left.
    warnings.clear();
    EXPECT_EQ(controller.record(R::AddNote, combo("Ctrl+Alt+Y")), HVShortcutsController::Outcome::NotKept);
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVAddNoteHotKey")));
    EXPECT_FALSE(registered(R::AddNote));
}

TEST_F(HotKeyRecordingTest, TheDesktopAndTheMenuRefuseBeforeAnythingIsStored)
{
    HVShortcutsController controller(services());
    // Added after the controller was built, which works because the service looks into the set on
    // each question.
    systemHeld.insert(QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    struct Case
    {
        const char* combination;
        const char* warning;
    };
    const Case cases[] = {
        {"Ctrl+Alt+K", "it's already used by a system-wide keyboard shortcut."},
        {"Ctrl+Q", "it's already used by the menu item \"Horavant➝Quit Horavant\"."},
    };
    for (const Case& c : cases) {
        warnings.clear();
        EXPECT_EQ(controller.record(R::ToggleTimer, combo(c.combination)), HVShortcutsController::Outcome::Refused);
        ASSERT_EQ(warnings.size(), 1);
        // Looks for a part of the text, because the full warning also names the combination and
        // may go on with advice.
        EXPECT_TRUE(warnings[0].contains(QString::fromUtf8(c.warning))) << warnings[0].toStdString();
        EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVToggleTimerHotKey")));
        // An empty centre shows that the refused combination was not registered even for a moment
        // and then left behind.
        EXPECT_TRUE(center.registered.isEmpty());
    }
    // A key without a name here.
    warnings.clear();
    EXPECT_EQ(controller.record(R::ToggleTimer, QKeyCombination(Qt::ControlModifier, Qt::Key_unknown)),
              HVShortcutsController::Outcome::Refused);
    EXPECT_EQ(warnings, QStringList{unnamedKeyText()});
}

TEST_F(HotKeyRecordingTest, AFailedWriteKeepsTheOldValueAndSaysSo)
{
    store(R::AddNote, "Ctrl+Alt+N");
    // Puts the old value in the file first, so that the write that fails below is the one made by
    // record.
    ASSERT_TRUE(defaults().synchronize());
    HVShortcutsController controller(services());
    {
        // The failure is tied to this block. It has to end before the later checks, and clear gets
        // one of its own.
        ScopedAtomicFileFailure failure(AtomicFile::Step::Write);
        EXPECT_EQ(controller.record(R::AddNote, combo("Ctrl+Alt+M")), HVShortcutsController::Outcome::NotKept);
        // Confirms that a write was really attempted and hit the prepared failure; otherwise
        // NotKept could have come from another cause.
        EXPECT_TRUE(failure.fired());
    }
    EXPECT_EQ(controller.value(R::AddNote), combo("Ctrl+Alt+N"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("could not be saved"))) << warnings[0].toStdString();
    {
        ScopedAtomicFileFailure failure(AtomicFile::Step::Write);
        EXPECT_FALSE(controller.clear(R::AddNote));
    }
    EXPECT_EQ(controller.value(R::AddNote), combo("Ctrl+Alt+N"));
    // The list is not emptied in between: one warning comes from record and one from clear.
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(HotKeyRecordingTest, AnUnreadableStoredValueShowsAsNone)
{
    defaults().setObject(QVariantMap{{QStringLiteral("keyCode"), 17}}, QStringLiteral("HVToggleTimerHotKey"));
    HVShortcutsController controller(services());
    EXPECT_FALSE(controller.value(R::ToggleTimer));
    // A value that cannot be read holds no combination, so it does not block another recorder.
    EXPECT_FALSE(controller.takenByOtherRecorder(R::AddNote, combo("Ctrl+Alt+T")));
    // Recording over the unreadable value works like recording over none.
    EXPECT_EQ(controller.record(R::ToggleTimer, combo("Ctrl+Alt+T")), HVShortcutsController::Outcome::Stored);
}

TEST_F(HotKeyRecordingTest, ThePaneRecordsWithKeysAndPausesTheCentreMeanwhile)
{
    store(R::AddNote, "Ctrl+Alt+N");
    QWidget window;
    // The window is the parent and deletes the pane, so the recorder pointers taken below are
    // valid as long as the window is.
    auto* pane = new HotKeysPane(services(), &window);
    window.show();
    ShortcutRecorder* toggle = pane->recorder(R::ToggleTimer);
    ShortcutRecorder* addNote = pane->recorder(R::AddNote);
    EXPECT_EQ(toggle->labelText(), kClickToRecord);
    EXPECT_EQ(addNote->labelText(), QStringLiteral("Ctrl+Alt+N"));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isRecording());
    EXPECT_EQ(toggle->labelText(), kTypeShortcut);
    // The centre is paused as soon as recording starts, so that its own hot keys do not act on the
    // keys being typed.
    EXPECT_EQ(center.pauses, 1);

    // A letter without modifiers: refused, still recording.
    QTest::keyClick(toggle, Qt::Key_T);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(toggle->isRecording());

    // The add-note combination: the sheet says why; still recording and paused.
    QTest::keyClick(toggle, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    // Stops the test here if there is no sheet, because the next line uses the pointer.
    ASSERT_NE(pane->shortcutTakenWarningSheet(), nullptr);
    EXPECT_TRUE(pane->shortcutTakenWarningSheet()->isVisible());
    EXPECT_EQ(pane->shortcutTakenWarningText(),
              takenByHotKeyText(QStringLiteral("Ctrl-Alt-N"), kTakenByHotKeyReason));
    EXPECT_TRUE(toggle->isRecording());
    // A refusal does not end the recording, so the centre must not take its keys back yet.
    EXPECT_EQ(center.resumes, 0);
    pane->dismissShortcutWarningSheet();
    EXPECT_FALSE(pane->shortcutTakenWarningSheet()->isVisible());

    // Nobody holds Ctrl+Alt+J, so this one is stored, which ends the recording and resumes the
    // centre.
    QTest::keyClick(toggle, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(toggle->isRecording());
    EXPECT_EQ(center.resumes, 1);
    EXPECT_EQ(toggle->labelText(), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(registered(R::ToggleTimer), QKeySequence(QStringLiteral("Ctrl+Alt+J")));

    // Escape ends recording without a change; Backspace clears.
    QTest::mouseClick(addNote, Qt::LeftButton);
    QTest::keyClick(addNote, Qt::Key_Escape);
    EXPECT_FALSE(addNote->isRecording());
    EXPECT_EQ(addNote->labelText(), QStringLiteral("Ctrl+Alt+N"));
    QTest::mouseClick(addNote, Qt::LeftButton);
    QTest::keyClick(addNote, Qt::Key_Backspace);
    EXPECT_EQ(addNote->labelText(), kClickToRecord);
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("HVAddNoteHotKey")));
    // Three recordings have begun and ended by now, through a stored combination, Escape and
    // Backspace. A way out that forgot to resume would leave the counts unequal.
    EXPECT_EQ(center.pauses, center.resumes);

    // The clear mark at the right end.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() - 6, toggle->height() / 2));
    // A click 6 pixels from the right edge lands on the mark, so it clears the value instead of
    // starting a recording.
    EXPECT_FALSE(toggle->isRecording());
    EXPECT_FALSE(registered(R::ToggleTimer));
}

TEST_F(HotKeyRecordingTest, WhileRecordingTheWindowsShortcutsDoNotFire)
{
    QWidget window;
    auto* pane = new HotKeysPane(services(), &window);
    int fired = 0;
    auto* action = new QAction(&window);
    // The same combination is typed into the recorder below, so the window's action and the
    // recorder compete for it.
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.addAction(action);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window) || true);
    ShortcutRecorder* toggle = pane->recorder(R::ToggleTimer);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::keyClick(toggle, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(fired, 0);
    // Shows that the key press reached the recorder; a count of 0 alone would also fit a press
    // that got lost.
    EXPECT_EQ(toggle->labelText(), QStringLiteral("Ctrl+Alt+J"));
}

TEST_F(HotKeyRecordingTest, WithoutACentreValuesAreKeptAndThePaneSaysSo)
{
    HVShortcutsController::Services s = services();
    // Only the pointer is removed. The registering service still reaches the fixture's fake, so an
    // entry would appear there if the controller called it.
    s.center = nullptr;
    QWidget window;
    auto* pane = new HotKeysPane(s, &window);
    // The note is found by its object name, so renaming the widget in the pane breaks this check.
    EXPECT_NE(pane->findChild<QWidget*>(QStringLiteral("noHotKeyCenterNote")), nullptr);
    // Without a centre there is nobody to refuse the registration, so storing the value is enough
    // for Stored.
    EXPECT_EQ(pane->controller().record(R::ToggleTimer, combo("Ctrl+Alt+J")), HVShortcutsController::Outcome::Stored);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVToggleTimerHotKey")), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_TRUE(center.registered.isEmpty());
}

} // namespace
