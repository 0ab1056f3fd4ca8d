/*
 * Edits a task name with its own undo, clipboard handling and insertion point, and passes some
 * keys on to the enclosing table. A key first reaches event() as a ShortcutOverride; accepting it
 * there keeps it from firing a shortcut, and it then arrives as a key press in keyPressEvent().
 * The two methods must therefore agree on the combinations they claim. applyFont() and
 * changeEvent() keep the smoothing as chosen when the font is changed from outside.
 */
#include "controls/fields/HVTaskFieldEditor.h"

#include "controls/table/HVEnclosingTable.h"
#include "controls/fields/HVInsertionPoint.h"
#include "controls/fields/HVTaskTextFieldCell.h"
#include "controls/fields/HVTextFieldFontSmoothing.h"

#include "platform/Feedback.h"
#include "platform/Scheduler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextDocumentFragment>

namespace {

const QString kFocusTableKey = QStringLiteral("focusTable");

bool onlyCtrl(const QKeyEvent* event, bool shiftAllowed)
{
    // The keypad flag is dropped first, so Ctrl with the keypad's plus key counts as well.
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (shiftAllowed)
        mods &= ~Qt::ShiftModifier;
    return mods == Qt::ControlModifier;
}

} // namespace

HVTaskFieldEditor::HVTaskFieldEditor(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    HVInsertionPoint::hideSystemCursor(this);
    applyFont();
    setOffset(false);
}

HVTaskFieldEditor::~HVTaskFieldEditor()
{
    // The scheduled call is registered under this object and must not outlive it.
    Scheduler::shared().cancelAll(this);
}

void HVTaskFieldEditor::setOffset(bool offset)
{
    m_offset = offset;
    const int inset = HVTaskTextFieldCell::textInset(offset);
    setTextMargins(inset, 0, inset, 0);
}

void HVTaskFieldEditor::setFieldDrawsBackground(bool draws)
{
    // A field with a background gives offset false and no inset; one without gives 2 pixels on
    // each side.
    setOffset(HVTaskTextFieldCell::editorOffset(draws));
}

QString HVTaskFieldEditor::plainTextOfClipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return QString();
    if (mime->hasText())
        return mime->text();
    if (mime->hasHtml())
        return QTextDocumentFragment::fromHtml(mime->html()).toPlainText();
    return QString();
}

void HVTaskFieldEditor::pasteAsPlainText()
{
    if (isReadOnly())
        return;
    const QString text = plainTextOfClipboard();
    // insert() replaces the selection, so an empty text still deletes what is selected; with
    // neither text nor selection there is nothing to do.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

bool HVTaskFieldEditor::isTableCommand(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_N && onlyCtrl(event, false)) || (event->key() == Qt::Key_Plus && onlyCtrl(event, true));
}

bool HVTaskFieldEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The application's Undo, Redo, Copy and Paste must not act while a name is typed;
        // Ctrl+N and Ctrl++ are the table's.
        const bool ctrlZ = key->key() == Qt::Key_Z && onlyCtrl(key, true);
        const bool ctrlCV = (key->key() == Qt::Key_C || key->key() == Qt::Key_V) && onlyCtrl(key, false);
        // The table's keys are claimed only inside a table; elsewhere they stay free for the
        // window's shortcuts.
        if (ctrlZ || ctrlCV || (isTableCommand(key) && HVEnclosingTable::of(this))) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HVTaskFieldEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Z && onlyCtrl(event, true)) {
        const bool redoing = event->modifiers() & Qt::ShiftModifier;
        if (redoing ? isRedoAvailable() : isUndoAvailable())
            redoing ? redo() : undo();
        else
            Feedback::shared().playRefusalSound();
        return;
    }
    if (event->key() == Qt::Key_C && onlyCtrl(event, false)) {
        copy();
        return;
    }
    if (event->key() == Qt::Key_V && onlyCtrl(event, false)) {
        pasteAsPlainText();
        return;
    }
    if (isTableCommand(event)) {
        if (QWidget* table = HVEnclosingTable::of(this)) {
            // Straight to the table's own key handling: sent through the application, a key
            // event made here would first be tried as a shortcut of the window.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                           ushort(event->count()));
            // event() is protected in QWidget but public in QObject, hence the cast; the call is
            // virtual and still reaches the table's own override.
            static_cast<QObject*>(table)->event(&copy);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & Qt::ControlModifier)) {
        if (QWidget* table = HVEnclosingTable::of(this)) {
            // The table may be destroyed before the scheduled call runs.
            QPointer<QWidget> target(table);
            // Moving the focus at once would end the editing while this key press is still being
            // handled.
            Scheduler::shared().scheduleAfter(this, kFocusTableKey, 0, [target] {
                if (target)
                    target->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void HVTaskFieldEditor::applyFont()
{
    // setFont() sends a FontChange straight back to changeEvent(); the flag stops that from
    // calling applyFont() again.
    m_applyingFont = true;
    const QFont plain = HVTextFieldFontSmoothing::fontWithSmoothing(font(), false);
    // Only the strategy is compared, as nothing else in the font was altered.
    if (plain.styleStrategy() != font().styleStrategy())
        setFont(plain);
    m_applyingFont = false;
}

void HVTaskFieldEditor::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_applyingFont)
        applyFont();
}

void HVTaskFieldEditor::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // Drawn after the base class so that it lies over the text; a read-only or unfocused editor
    // shows no insertion point.
    if (hasFocus() && !isReadOnly()) {
        QPainter painter(this);
        HVInsertionPoint::draw(painter, HVInsertionPoint::rect(cursorRect(), -1, kInsertionPointHeight),
                               HVInsertionPoint::darkBrown());
    }
}
