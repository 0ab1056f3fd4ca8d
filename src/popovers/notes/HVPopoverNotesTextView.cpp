/*
 * Extends QTextEdit into a note card that tracks an edit, reports the height it needs and paints
 * its own background. A user's change arrives through contentsChanged, which opens the edit, and
 * goes on to didChangeText, which measures the text and, for the AddNote kind, restarts an
 * inactivity timer; losing focus, Escape or that timer leads to endEditing. setString fills the
 * text under m_settingText, so loading a note does not count as an edit, and keeps the parsed note
 * in m_tagged for copying and the menu items.
 */
#include "popovers/notes/HVPopoverNotesTextView.h"

#include "app/menu/MainMenuNames.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "util/colours/HVColorManager.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace {

const QString kInactivityKey = QStringLiteral("timerFire");
constexpr double kLineHeight = 23.0;

bool isOneModifier(Qt::KeyboardModifiers m)
{
    // The numeric keypad's Enter carries KeypadModifier, so without this mask Ctrl with that key
    // would not equal ControlModifier. Two modifiers together, such as Ctrl+Shift, do not match.
    m &= ~Qt::KeypadModifier;
    return m == Qt::ControlModifier || m == Qt::AltModifier || m == Qt::MetaModifier;
}

} // namespace

HVPopoverNotesTextView::HVPopoverNotesTextView(Kind kind, QWidget* parent) : QTextEdit(parent), m_kind(kind)
{
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(kind == Kind::AddNote);
    viewport()->setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgbF(0.2, 0.2, 0.2));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(0.4, 0.4, 0.4, 0.6));
    setPalette(palette);
    // The text sits inside the card: 20 from the sides, its first line on the first rule.
    setViewportMargins(16, 6, 16, 30);
    document()->setDocumentMargin(0);
    setFont(HVColorManager::sharedColorManager().noteFontAttrs().font());
    setAccessibleName(kind == Kind::Task ? tr("Description") : tr("Note"));
    setPlaceholderText(placeholder());
    // A paragraph the user types in keeps its shaped text between layouts: placing the
    // cursor and painting the lines then reuse the shaping of the layout instead of shaping
    // the whole paragraph again for each (a long note is often one paragraph). Text set as
    // a whole keeps Qt's default, which drops it once laid out.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (m_settingText)
            return;
        const QTextBlock last = document()->findBlock(position + added);
        for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
            if (QTextLayout* layout = block.layout())
                layout->setCacheEnabled(true);
            if (block == last)
                break;
        }
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_settingText)
            return;
        // The first change opens the edit before didChangeText runs, since that starts the
        // inactivity timer only while m_editing is set. Later changes find the flag set, so
        // editingBegan comes once per edit.
        if (!m_editing && !isReadOnly()) {
            m_editing = true;
            emit editingBegan();
        }
        didChangeText();
    });
    NotificationCenter::defaultCenter().addObserver(this, MainMenuNotifications::CopySpecial, nullptr,
                                                    [this](const Notification&) { copySpecial(); });
}

HVPopoverNotesTextView::~HVPopoverNotesTextView()
{
    // The observer and the scheduled callbacks capture this, so both must go before the object
    // does.
    NotificationCenter::defaultCenter().removeObserver(this);
    setMenuItems(false);
    Scheduler::shared().cancelAll(this);
}

QString HVPopoverNotesTextView::placeholder() const
{
    return m_kind == Kind::Task ? QStringLiteral("Add a description...") : QStringLiteral("Add a note...");
}

bool HVPopoverNotesTextView::showsPlaceholder() const
{
    return document()->isEmpty() && !hasFocus() && !isReadOnly();
}

void HVPopoverNotesTextView::setString(const QString& text, bool timeTags)
{
    m_settingText = true;
    m_tagged = timeTags ? TimingNoteTags::parse(text) : TimingNoteTagged{text, {}, false};
    clear();
    QTextCursor cursor(document());
    // One edit block: the document is laid out once at its end, not after every run.
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
    // Set before any text, so that paragraphs made by line breaks in the inserted text take the
    // same fixed line height.
    cursor.setBlockFormat(block);
    QTextCharFormat plain;
    if (!m_tagged.hasTimeTags) {
        cursor.insertText(m_tagged.text, plain);
    } else {
        QTextCharFormat tag;
        QFont tagFont = font();
        tagFont.setPointSizeF(11);
        tagFont.setBold(true);
        tag.setFont(tagFont);
        tag.setForeground(HVColorManager::sharedColorManager().noteBackgroundColor());
        tag.setBackground(QColor::fromRgbF(0.45, 0.45, 0.45));
        for (const TimingNoteRun& run : m_tagged.runs())
            cursor.insertText(run.text, run.tag ? tag : plain);
    }
    cursor.endEditBlock();
    // Cleared only after endEditBlock, where the document sends the block's change signals; any
    // earlier, they would pass for typing and open an edit.
    m_settingText = false;
    moveCursor(QTextCursor::End);
    // The change handler was held back, so the height is measured here instead.
    didChangeText();
}

void HVPopoverNotesTextView::endEditing()
{
    Scheduler::shared().cancel(this, kInactivityKey);
    // Focus-out and the inactivity timer can both get here for one edit, and the flag lets only
    // the first emit. It is cleared before the signal, so a slot that calls back in finds the edit
    // over.
    if (!m_editing)
        return;
    m_editing = false;
    emit editingEnded();
}

double HVPopoverNotesTextView::computeMinimumSize()
{
    // Without a width the text would be measured unwrapped, which is too low for long paragraphs.
    if (document()->textWidth() <= 0)
        document()->setTextWidth(kTextWidth);
    const double used = std::ceil(document()->documentLayout()->documentSize().height());
    // With lines of 23, three make 69 and take kMinimumHeight, while four make 92 and give 132.
    m_textViewHeight = used < 80 ? kMinimumHeight : used + 40;
    return m_textViewHeight;
}

void HVPopoverNotesTextView::didChangeText()
{
    const double before = m_textViewHeight;
    computeMinimumSize();
    if (m_textViewHeight != before)
        emit heightChanged(m_textViewHeight);
    if (m_kind == Kind::AddNote && m_editing) {
        // Each change replaces the pending timer, so the wait counts from the last one.
        Scheduler::shared().cancel(this, kInactivityKey);
        Scheduler::shared().scheduleAfter(this, kInactivityKey, kInactivity, [this] {
            // Eight seconds without typing end the edit.
            if (QWidget* w = window(); w && w->focusWidget() == this)
                clearFocus();
            // Needed when clearFocus sent no focus-out event, as in an inactive window; otherwise
            // the edit is already over and this returns early.
            endEditing();
        });
    }
}

void HVPopoverNotesTextView::copySpecial()
{
    // Each live note view observes the notification, so only the focused one may answer.
    if (!hasFocus())
        return;
    TimingNoteTags::copySpecialToClipboard(m_tagged);
}

QMimeData* HVPopoverNotesTextView::createMimeDataFromSelection() const
{
    // Data built from the parsed note takes precedence over the selected text; Qt's own copy
    // applies only when there is none.
    if (QMimeData* data = TimingNoteTags::copyMimeData(m_tagged))
        return data;
    return QTextEdit::createMimeDataFromSelection();
}

void HVPopoverNotesTextView::insertFromMimeData(const QMimeData* source)
{
    // Plain text only, whatever the clipboard holds.
    if (source && source->hasText())
        textCursor().insertText(source->text());
}

void HVPopoverNotesTextView::keyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (m_kind == Kind::AddNote) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (m_nextKey)
                m_nextKey->setFocus(Qt::TabFocusReason);
            event->accept();
            return;
        }
        if (isOneModifier(modifiers) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (auto* button = qobject_cast<QAbstractButton*>(m_nextKey.data()))
                button->click();
            // Accepted even with no button to click, so the shortcut adds no line to the note.
            event->accept();
            return;
        }
        if (isOneModifier(modifiers) && key == Qt::Key_W && m_close) {
            m_close();
            event->accept();
            return;
        }
    }
    if (modifiers == Qt::ControlModifier && key == Qt::Key_Z) {
        // No undo inside a note: its edit is one step of the store's undo.
        Feedback::shared().playRefusalSound();
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        // Comes before the callback, so editingEnded has gone out by the time m_escape acts.
        endEditing();
        if (m_escape)
            m_escape();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void HVPopoverNotesTextView::keyPressEvent(QKeyEvent* event)
{
    keyDown(event);
}

void HVPopoverNotesTextView::setMenuItems(bool focused)
{
    m_menuItems.apply(m_mainMenu ? m_mainMenu() : nullptr, focused, m_tagged.hasTimeTags, !isReadOnly());
}

void HVPopoverNotesTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // QTextEdit shows its placeholder in an empty document even with focus, so it is cleared here
    // and put back on focus-out.
    setPlaceholderText(QString());
    setMenuItems(true);
}

void HVPopoverNotesTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    setPlaceholderText(placeholder());
    if (event->reason() == Qt::PopupFocusReason)
        return; // a context menu: the edit goes on
    setMenuItems(false);
    endEditing();
}

void HVPopoverNotesTextView::resizeEvent(QResizeEvent* event)
{
    // The base class first wraps the text to the new width; measured earlier, the height would
    // belong to the old one.
    QTextEdit::resizeEvent(event);
    const double before = m_textViewHeight;
    computeMinimumSize();
    if (before != m_textViewHeight)
        emit heightChanged(m_textViewHeight);
}

bool HVPopoverNotesTextView::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Confined to this block because the painter must be gone before the base class paints on
        // the same widget.
        QPainter painter(this);
        // While the user types, the card is drawn once and kept: each keystroke repaints
        // the text over it. Otherwise it is painted as it is (no image held per view).
        if (hasFocus() && !isReadOnly()) {
            painter.drawPixmap(0, 0, card());
        } else {
            m_card = QPixmap();
            paintCard(painter, HVColorManager::sharedColorManager().noteBackgroundColor());
        }
    }
    return QTextEdit::event(event);
}

void HVPopoverNotesTextView::paintCard(QPainter& painter, const QColor& colour) const
{
    // The card behind the inset viewport: a soft shadow, the note colour, faint rules.
    TimingNoteTags::paintCard(painter, width(), height(), colour, {{1.0, 0.135}});
}

const QPixmap& HVPopoverNotesTextView::card()
{
    const double ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: a 300 by 100 view at ratio 2 needs 600 by 200. Setting
    // the ratio before painting lets paintCard keep using widget coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QColor colour = HVColorManager::sharedColorManager().noteBackgroundColor();
    // A change of size, pixel ratio or note colour makes the kept image stale; otherwise it is
    // reused as it is.
    if (m_card.size() == pixels && m_card.devicePixelRatio() == ratio && m_cardColor == colour)
        return m_card;
    m_card = QPixmap(pixels);
    m_card.setDevicePixelRatio(ratio);
    m_card.fill(Qt::transparent);
    m_cardColor = colour;
    QPainter painter(&m_card);
    paintCard(painter, colour);
    return m_card;
}
