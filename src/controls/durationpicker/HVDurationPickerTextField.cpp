/*
 * Implements a line edit that leaves every decision about its text to the picker's state object.
 * Keys, pasted text and input method commits are translated and passed to keyDown, whose result
 * decides whether the event is accepted, ignored or turned into a change of focus. Focus events
 * open and close the edit: m_beingEdited is set on an accepted entry, survives a mere window
 * switch, and is cleared when the state is told that the edit ended. Painting is done here in
 * full, without the base class.
 */
#include "controls/durationpicker/HVDurationPickerTextField.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/table/HVEnclosingTable.h"
#include "controls/fields/HVInsertionPoint.h"

#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/colours/HVColorManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

const QString kFocusTableKey = QStringLiteral("focusTable");

bool hasCommandModifier(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

HVDurationPickerTextField::HVDurationPickerTextField(HVDurationPicker* picker, Field field)
    : QLineEdit(picker), m_picker(picker), m_field(field)
{
    // The identifier is read from the picker's state, so that state must exist before the picker
    // makes its fields.
    setObjectName(identifier());
    setAccessibleName(field == Field::Hours ? tr("Hours") : tr("Minutes"));
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Text dropped by the mouse would enter the line edit without passing the state's key rules.
    setAcceptDrops(false);
    HVInsertionPoint::hideSystemCursor(this);
    if (identifier().endsWith(QLatin1String("menubar")))
        setFont(HVColorManager::uiFont(13));
    setFixedSize(field == Field::Hours ? 28 : 26, 20);
    setEditable(true);
}

HVDurationPickerTextField::~HVDurationPickerTextField()
{
    // A table focus scheduled by focusEnclosingTable may still be pending under this object.
    Scheduler::shared().cancelAll(this);
}

QString HVDurationPickerTextField::identifier() const
{
    return m_picker->state().identifier(m_field);
}

void HVDurationPickerTextField::setEditable(bool editable)
{
    m_editable = editable;
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    // The fields never show the text cursor (setReadOnly sets one).
    setCursor(Qt::ArrowCursor);
}

void HVDurationPickerTextField::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

int HVDurationPickerTextField::twoGlyphShift(const QString& identifier, qint64 systemVersion)
{
    if (identifier.endsWith(QLatin1String("main")))
        return 4;
    return systemVersion >= 11 ? 3 : 2;
}

// For the hours field, 28 wide, this spans x = 4 to 26; for the minutes field, 26 wide, x = 4 to
// 24.
QRect HVDurationPickerTextField::textRect() const
{
    return rect().adjusted(4, 0, -2, 0);
}

HVDurationPickerState::Key HVDurationPickerTextField::keyOf(const QKeyEvent* event)
{
    using Key = HVDurationPickerState::Key;
    switch (event->key()) {
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Tab:
        // Shift+Tab is kept apart from Tab, so the state sees it as Other and the focus can move
        // backwards.
        return event->modifiers() & Qt::ShiftModifier ? Key::Other : Key::Tab;
    default:
        break;
    }
    const QString text = event->text();
    // Control characters also arrive as text; only a printable first character makes the key count
    // as typing.
    if (!text.isEmpty() && text.at(0).isPrint())
        return Key::Text;
    return Key::Other;
}

bool HVDurationPickerTextField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Plain keys are the picker's; commands stay the application's, except paste.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as a normal press instead of triggering
        // a shortcut.
        if (!hasCommandModifier(key) || key->matches(QKeySequence::Paste))
            event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event would use Tab to move the focus before keyPressEvent ran; the direct call
        // lets the state see it first.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !hasCommandModifier(key)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// The order of the tests matters: paste carries a command modifier, so it is taken before such
// keys are ignored, and Return is settled before the state is asked.
void HVDurationPickerTextField::keyPressEvent(QKeyEvent* event)
{
    using Key = HVDurationPickerState::Key;
    using Result = HVDurationPickerState::KeyResult;
    HVDurationPickerState& state = m_picker->state();
    if (event->matches(QKeySequence::Paste)) {
        // The whole clipboard text goes in as if typed; what becomes of it is up to the state, and
        // the result is not looked at here.
        state.keyDown(m_field, Key::Text, QGuiApplication::clipboard()->text());
        return;
    }
    if (hasCommandModifier(event) && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return ends the edit in a row as Escape does; elsewhere it is the window's (the
        // add-timing popover's Add).
        if (focusEnclosingTable())
            event->accept();
        else
            event->ignore();
        return;
    }
    const Key key = keyOf(event);
    const Result result = state.keyDown(m_field, key, key == Key::Text ? event->text() : QString());
    switch (result) {
    case Result::Handled:
        event->accept();
        return;
    case Result::Escape:
        if (focusEnclosingTable()) {
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Result::NormalHandling:
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            // Only a Tab without Shift moves forward; Backtab, or Tab reported with Shift, moves
            // back.
            focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        }
        // Nothing else reaches the text: let the row or popover see the key.
        event->ignore();
        return;
    }
}

bool HVDurationPickerTextField::focusEnclosingTable()
{
    QWidget* table = HVEnclosingTable::of(this);
    if (!table)
        return false;
    // The table takes the focus on the next turn, which ends the edit and writes it.
    QPointer<QWidget> target(table);
    // The guarded pointer covers a table destroyed before the turn comes. The caller gets true at
    // once, while this field still has the focus.
    Scheduler::shared().scheduleAfter(this, kFocusTableKey, 0, [target] {
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    });
    return true;
}

void HVDurationPickerTextField::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text follows the same path as typed text. Text still being composed is dropped, as
    // the base class is not called.
    if (!event->commitString().isEmpty())
        m_picker->state().keyDown(m_field, HVDurationPickerState::Key::Text, event->commitString());
    event->accept();
}

void HVDurationPickerTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!m_editable) {
        // The refused press is ignored after the sound, so the parent still receives it.
        Feedback::shared().playRefusalSound();
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void HVDurationPickerTextField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Nothing to select.
    event->accept();
}

void HVDurationPickerTextField::mouseMoveEvent(QMouseEvent* event)
{
    // Without the base class a drag cannot start a selection.
    event->accept();
}

void HVDurationPickerTextField::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

// Three cases: a return to an edit that only the window interrupted, a refusal by the state, and a
// new edit. Only the last one notifies the state.
void HVDurationPickerTextField::focusInEvent(QFocusEvent* event)
{
    const bool windowOnly = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (m_beingEdited && windowOnly) {
        // The window came back to the field it left: the editing goes on.
        QLineEdit::focusInEvent(event);
        return;
    }
    if (!m_picker->state().fieldAcceptsFocus(m_field)) {
        // The picker hands the focus back once the change of focus is complete.
        m_refusedFocus = true;
        return;
    }
    QLineEdit::focusInEvent(event);
    // QLineEdit may select its whole text when the focus arrives, for example by Tab.
    deselect();
    // Set before the state is told, so that code run from that call already finds the field being
    // edited.
    m_beingEdited = true;
    m_picker->state().editorDidBecomeFirstResponder(m_field);
}

void HVDurationPickerTextField::refuseFocus(QWidget* previous)
{
    // A previous widget that is missing, hidden or this field itself cannot take the focus back;
    // the field then just gives it up.
    if (previous && previous != this && previous->isVisible())
        previous->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

void HVDurationPickerTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_beingEdited)
        return;
    const bool windowOnly = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    // The reason alone is not enough: if the window's focus widget has changed meanwhile, the edit
    // ends even on a window switch.
    if (windowOnly && window()->focusWidget() == this)
        return; // still the window's focus: editing goes on when it comes back
    // Cleared first, so a further focus loss during the notification does not report the end
    // twice.
    m_beingEdited = false;
    m_picker->state().editorDidResignFirstResponder(m_field);
}

void HVDurationPickerTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_fill.isValid())
        painter.fillRect(rect(), m_fill);
    // Painted after the fill and over the same area, so the highlight hides the fill during an
    // edit.
    if (m_beingEdited)
        painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    QRect r = textRect();
    // In an hours field whose identifier ends in "main", two glyphs end at x = 22 instead of 26;
    // one glyph is not shifted.
    if (text().size() == 2)
        r.translate(-twoGlyphShift(identifier(), UserDefaults::standard().integerForKey(QStringLiteral("HVSystemVersion"))), 0);
    painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text());
}
