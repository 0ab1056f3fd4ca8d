/*
 * Checks how the line edit for task names shares the keyboard with the table around it and with
 * the application's shortcuts. Undo and redo stay within the text, Ctrl+N and Ctrl+Plus go to the
 * table, and Escape gives the focus back by way of the scheduler. A fake table records the keys
 * that reach it, and two window actions count the shortcuts that the editor lets through. The
 * remaining tests cover pasting, the frames and margins, and the drawn caret.
 */
#include "ControlsTestSupport.h"

#include "controls/table/HVEnclosingTable.h"
#include "controls/fields/HVInsertionPoint.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "controls/fields/HVTaskTextFieldCell.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <vector>

namespace {

// A stand-in for the table a row editor sits in: records the keys it is handed.
class FakeTable : public QWidget
{
public:
    FakeTable()
    {
        // The mark is what makes this plain widget count as a table for an editor somewhere below
        // it.
        HVEnclosingTable::markAsTable(this);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // QTest sends a modifier as a key press of its own before the key it goes with. Leaving
        // those out gives one entry per shortcut.
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            keys.emplace_back(key, event->modifiers());
    }
};

class TaskFieldEditorTest : public ControlsFixture
{
protected:
    TaskFieldEditorTest()
    {
        auto* layout = new QVBoxLayout(&window);
        table = new FakeTable;
        layout->addWidget(table);
        // The editor sits in a row inside the table, so it has to look further up than its direct
        // parent to find the table.
        auto* row = new QWidget(table);
        editor = new HVTaskFieldEditor(row);
        row->resize(200, 30);
        editor->resize(180, 20);
        plain = new QLineEdit(&window);
        layout->addWidget(plain);
        // The application's Undo, as the main menu offers it.
        undoAction = new QAction(&window);
        undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        // An action's shortcut works only once the action is added to a widget; here that makes it
        // work throughout the window.
        window.addAction(undoAction);
        QObject::connect(undoAction, &QAction::triggered, [this] { ++applicationUndos; });
        newTaskAction = new QAction(&window);
        newTaskAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(newTaskAction);
        QObject::connect(newTaskAction, &QAction::triggered, [this] { ++applicationNewTasks; });
        activate(window);
    }

    QWidget window;
    FakeTable* table;
    HVTaskFieldEditor* editor;
    QLineEdit* plain;
    QAction* undoAction;
    QAction* newTaskAction;
    int applicationUndos = 0;
    int applicationNewTasks = 0;
};

TEST_F(TaskFieldEditorTest, CtrlZUndoesOnlyTheTypingAndNeverTheApplicationsHistory)
{
    // Outside the editor Ctrl+Z reaches the application's Undo.
    table->setFocus();
    // Brings the count to 1, where it must stay for the rest of the test whatever the editor does
    // with its own Ctrl+Z.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(applicationUndos, 1) << "the shortcut works where nothing takes the key";

    // setText() clears a QLineEdit's undo history, so "Task" itself cannot be undone and the first
    // Ctrl+Z finds nothing.
    editor->setText(QStringLiteral("Task"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(refusals(), 1) << "nothing typed yet";
    EXPECT_EQ(applicationUndos, 1);

    QTest::keyClicks(editor, QStringLiteral("s"));
    EXPECT_EQ(editor->text(), QStringLiteral("Tasks"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("Task"));
    EXPECT_EQ(refusals(), 1);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(refusals(), 2) << "the typing is undone; nothing more to undo";
    EXPECT_EQ(applicationUndos, 1);

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("Tasks"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(refusals(), 3) << "nothing to redo";
    EXPECT_EQ(applicationUndos, 1);
}

TEST_F(TaskFieldEditorTest, PastesPlainCharactersOnly)
{
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>Bold</b> <i>name</i>"));
    // The clipboard takes ownership of the mime data, so it is not deleted here. It holds only
    // HTML, and the editor must get the bare characters out of it.
    QGuiApplication::clipboard()->setMimeData(mime);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("Bold name"));

    auto* both = new QMimeData;
    // The two forms differ on purpose, so the result tells which one was pasted: the plain text
    // has to win.
    both->setHtml(QStringLiteral("<b>styled</b>"));
    both->setText(QStringLiteral("plain"));
    QGuiApplication::clipboard()->setMimeData(both);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("plain"));

    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain"));
}

TEST_F(TaskFieldEditorTest, CtrlNAndCtrlPlusReachTheTableNotTheText)
{
    editor->setText(QStringLiteral("Name"));
    editor->setFocus();
    // Qt asks the focused widget with a ShortcutOverride event before it fires a shortcut. Unless
    // the editor claims Ctrl+N there, the window's action takes the key and the table never sees
    // it.
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(table->keys.size(), 2u);
    EXPECT_EQ(table->keys[0].first, Qt::Key_N);
    EXPECT_EQ(table->keys[1].first, Qt::Key_Plus);
    EXPECT_EQ(editor->text(), QStringLiteral("Name"));
    EXPECT_EQ(applicationNewTasks, 0) << "the application's shortcut does not take it first";
}

TEST_F(TaskFieldEditorTest, OutsideATableCtrlNIsTheApplications)
{
    // A child of the window with no marked table above it, so the editor must leave Ctrl+N to the
    // window's action.
    auto* loose = new HVTaskFieldEditor(&window);
    loose->show();
    loose->setFocus();
    QTest::keyClick(loose, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(applicationNewTasks, 1);
    EXPECT_TRUE(table->keys.empty());
}

TEST_F(TaskFieldEditorTest, EscapeGivesTheTableTheFocusOnTheNextTurn)
{
    editor->setText(QStringLiteral("Typed"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor->hasFocus()) << "not before the next turn";
    // Escape has only queued the change of focus; running the due work plays the part of the next
    // turn.
    scheduler.runDue();
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("Typed")) << "the field's own end of editing decides";
}

TEST_F(TaskFieldEditorTest, APendingFocusHandOverDiesWithTheEditor)
{
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    delete editor;
    // The queued work has to be cancelled together with the editor, or it would later run for a
    // destroyed object.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(TaskFieldEditorTest, AFieldWithoutBackgroundGetsAnInsetAndANarrowerEditingFrame)
{
    // Without a background the editing frame loses 4 of its width, 100 to 96; with one it loses
    // only 2.
    EXPECT_EQ(HVTaskTextFieldCell::editingFrame(QRect(3, 0, 100, 20), false), QRect(3, 0, 96, 20));
    EXPECT_EQ(HVTaskTextFieldCell::editingFrame(QRect(3, 0, 100, 20), true), QRect(3, 0, 98, 20));
    // The second argument decides the shift: with 3 the rectangle moves left from 5 to 2 and keeps
    // its size, with 4 it stays where it is.
    EXPECT_EQ(HVTaskTextFieldCell::drawingRect(QRectF(5, 2, 90, 16), 3), QRectF(2, 2, 90, 16));
    EXPECT_EQ(HVTaskTextFieldCell::drawingRect(QRectF(5, 2, 90, 16), 4), QRectF(5, 2, 90, 16));
    editor->setFieldDrawsBackground(false);
    EXPECT_TRUE(editor->offset());
    EXPECT_EQ(editor->textMargins(), QMargins(2, 0, 2, 0));
    // Switching back must remove the margins again, not just leave the offset unset.
    editor->setFieldDrawsBackground(true);
    EXPECT_FALSE(editor->offset());
    EXPECT_EQ(editor->textMargins(), QMargins(0, 0, 0, 0));
}

TEST_F(TaskFieldEditorTest, DrawsADarkBrownInsertionPointWithoutSubpixelSmoothing)
{
    EXPECT_EQ(editor->font().styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias);
    editor->resize(120, 24);
    editor->setText(QStringLiteral("ab"));
    editor->setFocus();
    // Puts the caret at the left edge, so that searching the first 8 columns is enough.
    editor->setCursorPosition(0);
    QImage image(editor->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    editor->render(&image);
    int brown = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The comparison yields 0 or 1, so the sum is the number of pixels in exactly the caret's
        // colour.
        for (int x = 0; x < 8; ++x)
            brown += image.pixelColor(x, y).rgb() == HVInsertionPoint::darkBrown().rgb();
    }
    EXPECT_GE(brown, 15) << "a caret of about 17 pixels";
}

} // namespace
