// A task's name edited in place: the editor over the field, the width limit on typing and
// pasting, the end of the edit as one "Rename Task" step followed by a save, the main
// menu's items, and a task deleted while its name is edited.
#include "MainWindowTestSupport.h"

#include "mainwindow/chrome/HVMainWindowContentView.h"
#include "mainwindow/tree/cells/HVTaskTextFieldBackgroundView.h"

#include "model/store/HVUndoManager.h"

#include <QClipboard>

namespace {

class TaskNameFieldTest : public MainWindowFixture
{
protected:
    TaskNameFieldTest()
    {
        task = makeTask(QStringLiteral("Write report"));
        save();
        scheduler().runDue();
        undo()->removeAllActions();
        window.resize(400, 40);
        background = new HVTaskTextFieldBackgroundView(&window);
        background->setGeometry(10, 10, 300, 20);
        field = background->nameField();
        field->setTask(task);
        window.setProperty("hvMainWindow", true);
        window.show();
        window.activateWindow();
    }
    HVUndoManager* undo() { return delegate->undoManager(); }
    // Starts an edit as the tree does (the field may take the focus for a moment).
    HVTaskFieldEditor* startEditing()
    {
        field->setRefusesFirstResponder(false);
        EXPECT_TRUE(field->becomeFirstResponder());
        field->setRefusesFirstResponder(true);
        return field->fieldEditor();
    }
    void pressReturn(HVTaskFieldEditor* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        turn();
    }

    QWidget window;
    HVTaskTextFieldBackgroundView* background = nullptr;
    HVTaskTextField* field = nullptr;
    HVCDTask* task = nullptr;
};

TEST_F(TaskNameFieldTest, EditingLookAndMenuItems)
{
    EXPECT_FALSE(field->becomeFirstResponder()) << "refuses unless the tree lets it";
    EXPECT_TRUE(field->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach the row";
    HVTaskFieldEditor* editor = startEditing();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->editingLook());
    EXPECT_TRUE(background->drawsEditingBackground());
    EXPECT_EQ(editor->text(), QStringLiteral("Write report"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Write report"));
    EXPECT_EQ(mainMenu.log, QStringList()) << "no main window: no main menu to ask";
    // No undo group is open while the name is typed.
    QTest::keyClicks(editor, QStringLiteral("Draft"));
    EXPECT_EQ(undo()->groupingLevel(), 0);
    pressReturn(editor);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->editingLook());
    EXPECT_FALSE(background->drawsEditingBackground());
    EXPECT_EQ(task->taskName(), QStringLiteral("Draft"));
    EXPECT_EQ(undo()->groupingLevel(), 0);
}

TEST_F(TaskNameFieldTest, TypingPastTheLimitIsRefused)
{
    // 106 units of 4.875 points measure 516.75: one more does not fit.
    task->setTaskName(QString(106, QLatin1Char('a')));
    field->reloadName();
    HVTaskFieldEditor* editor = startEditing();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(editor->text(), QString(106, QLatin1Char('a')));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text().size(), 105);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(editor->text(), QString(105, QLatin1Char('a')) + QLatin1Char('b'));
    EXPECT_EQ(feedback.refusalCount(), 1);
}

TEST_F(TaskNameFieldTest, PastesAreCutToFitWithTheCue)
{
    task->setTaskName(QString(100, QLatin1Char('a')));
    field->reloadName();
    HVTaskFieldEditor* editor = startEditing();
    QTest::keyClick(editor, Qt::Key_End);
    QGuiApplication::clipboard()->setText(QString(30, QLatin1Char('x')));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(feedback.popCount(), 1);
    EXPECT_EQ(feedback.refusalCount(), 0);
    EXPECT_EQ(editor->text(), QString(100, QLatin1Char('a')) + QString(6, QLatin1Char('x')));

    // Emoji are cut whole: 101 units and two emoji fit, half of a third never stays.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(QString(101, QLatin1Char('a')) + emoji.repeated(5));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(feedback.popCount(), 2);
    EXPECT_EQ(editor->text(), QString(101, QLatin1Char('a')) + emoji + emoji);
    pressReturn(editor);
    EXPECT_EQ(task->taskName(), QString(101, QLatin1Char('a')) + emoji + emoji);
}

TEST_F(TaskNameFieldTest, EachEndIsOneRenameStepAndEmptyNamesAreUntitled)
{
    HVTaskFieldEditor* editor = startEditing();
    QTest::keyClick(editor, Qt::Key_Delete);
    pressReturn(editor);
    EXPECT_EQ(task->taskName(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(field->text(), QStringLiteral("Untitled Task"));
    EXPECT_FALSE(context()->hasChanges());

    editor = startEditing();
    QTest::keyClicks(editor, QStringLiteral("Second"));
    // Losing the focus to another widget of the window ends the edit too.
    auto* other = new QLineEdit(&window);
    other->show();
    other->setFocus();
    turn();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(task->taskName(), QStringLiteral("Second"));

    // Two renames, two undo steps.
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Task"));
    undo()->undo();
    turn();
    EXPECT_EQ(task->taskName(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Task"));
    undo()->undo();
    turn();
    EXPECT_EQ(task->taskName(), QStringLiteral("Write report"));
    EXPECT_FALSE(undo()->canUndo());

    // An edit that changes nothing leaves no step behind.
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(undo()->canUndo());
    // (Outside the tree nothing reloads the field after an undo.)
    field->reloadName();
    editor = startEditing();
    pressReturn(editor);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(TaskNameFieldTest, ATaskDeletedWhileItsNameIsEditedGetsNothing)
{
    HVTaskFieldEditor* editor = startEditing();
    QTest::keyClicks(editor, QStringLiteral("Gone"));
    context()->deleteObject(task);
    save();
    turn();
    undo()->removeAllActions();
    pressReturn(editor);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(field->task(), nullptr);
}

TEST_F(TaskNameFieldTest, TheMainWindowsMenuHidesTwoItemsWhileEditing)
{
    HVWindow mainWindow;
    mainWindow.setMainMenuController(&mainMenu);
    background->setParent(mainWindow.contentView());
    background->show();
    mainWindow.show();
    HVTaskFieldEditor* editor = startEditing();
    EXPECT_EQ(mainMenu.log, (QStringList{"1979/1980 hidden", "1979/1981 hidden"}));
    pressReturn(editor);
    EXPECT_EQ(mainMenu.log.mid(2), (QStringList{"1979/1980 shown", "1979/1981 shown"}));
    background->setParent(&window);
}

} // namespace
