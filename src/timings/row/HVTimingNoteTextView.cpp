/*
 * Edits and shows a note as plain text and writes a timing's changes back to the store. Text comes
 * in through setTimingSetOrTiming() and showText(); typing arrives through the document's
 * contentsChanged signal and goes by textEdited() and didChangeText() to a deferred job that arms
 * the save timer and reports the height. saveNote() writes while the edit stays open, endEditing()
 * writes and closes it. Three flags tie this together: m_showing marks changes the view makes
 * itself, m_isEditing an open edit, and m_didSave that nothing was typed since the last write.
 */
#include "timings/row/HVTimingNoteTextView.h"

#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenuModel.h"
#include "app/menu/MainMenuNames.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "util/colours/HVColorManager.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace {

// With the view as owner, these keys name its two scheduled jobs, so one can be cancelled without
// the other. The second job also arms the first.
const QString kSaveKey = QStringLiteral("saveNote");
const QString kHeightKey = QStringLiteral("continueDidChangeText");
const QString kEditTimingNotes = QStringLiteral("Edit Timing Notes");

// The card's margins around the text: the first line's box ends on the first rule (y 29).
constexpr int kTopMargin = 6;
constexpr int kSideMargin = 15;
// Together with the top margin this makes 6 + 33 = 39, which is kExtraHeight; change them
// together, or the reported height no longer fits the text.
constexpr int kBottomMargin = 33;

// A fixed line height keeps the text on the card's rules whatever font a run uses, including the
// smaller bold time tags.
QTextBlockFormat lineFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(HVTimingNoteTextView::kLineHeight, QTextBlockFormat::FixedHeight);
    return format;
}

} // namespace

HVTimingNoteTextView::HVTimingNoteTextView(QWidget* parent) : QTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The viewport has to stay see-through, since the card is painted on the view behind it.
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    setViewportMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    // Qt's default document margin would add to documentSize() and shift the lines off the rules.
    document()->setDocumentMargin(0);
    setFont(HVColorManager::sharedColorManager().regularDataDisplayTextFont());
    setAccessibleName(tr("Note"));
    // showText() and the clearing of blank notes change the document too; without this test they
    // would count as typing and open an edit.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_showing)
            textEdited();
    });
    NotificationCenter::defaultCenter().addObserver(this, MainMenuNotifications::CopySpecial, nullptr,
                                                    [this](const Notification&) { copySpecial(); });
}

// The pending edit is written while the members are still alive, and cancelAll() comes last so
// that no scheduled job is left holding a dangling pointer to this view.
HVTimingNoteTextView::~HVTimingNoteTextView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    setMenuItems(false);
    saveNote();
    Scheduler::shared().cancelAll(this);
}

// Gives null alike for a set, for no object and for a timing that still exists but is marked
// deleted, so callers need one test before writing.
HVCDTiming* HVTimingNoteTextView::liveTiming() const
{
    auto* timing = dynamic_cast<HVCDTiming*>(m_item.get());
    return timing && !timing->isDeleted() ? timing : nullptr;
}

void HVTimingNoteTextView::setTimingSetOrTiming(HVTimingSetOrTiming* item)
{
    auto* object = dynamic_cast<ManagedObject*>(item);
    if (object == m_item.get() && m_isEditing)
        return; // the text being typed stays; the edit's end saves it
    // The order matters: saveNote() writes to whatever m_item holds, so it must run before the
    // handle moves on. The old object's jobs are then dropped, and -1 makes the new object's
    // height count as changed even if it is equal.
    if (object != m_item.get()) {
        saveNote();
        Scheduler::shared().cancelAll(this);
        m_item = WeakObjectHandle<ManagedObject>(object);
        m_isEditing = false;
        m_didSave = false;
        m_currentHeight = -1;
    }
    // The text is rebuilt only if the note differs from the one last shown or stored, or if one of
    // document and note is empty and the other is not.
    const QString note = item ? item->note() : QString();
    if (note != m_source || document()->isEmpty() != note.isEmpty())
        showText(note);
    // Called even when the text stayed, so that a new object's height gets reported. With no edit
    // open it arms no save.
    didChangeText();
}

void HVTimingNoteTextView::showText(const QString& note)
{
    m_showing = true;
    m_source = note;
    const bool set = dynamic_cast<HVCDTimingSet*>(m_item.get()) != nullptr;
    // Only a set's note is parsed for time tags. A timing's note is taken literally, so text that
    // looks like a tag stays ordinary, editable text.
    m_tagged = set ? TimingNoteTags::parse(note) : TimingNoteTagged{note, {}, false};
    clear();
    QTextCursor cursor(document());
    cursor.setBlockFormat(lineFormat());
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QTextCharFormat plain;
    plain.setForeground(colors.regularDataDisplayTextColor());
    if (!m_tagged.hasTimeTags) {
        cursor.insertText(m_tagged.text, plain);
    } else {
        QTextCharFormat tag;
        QFont tagFont = font();
        tagFont.setPointSizeF(11);
        tagFont.setBold(true);
        tag.setFont(tagFont);
        // Tags swap the colours: letters in the card's colour on a ground of the text colour.
        tag.setForeground(colors.noteBackgroundColor());
        tag.setBackground(colors.regularDataDisplayTextColor());
        tag.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        for (const TimingNoteRun& run : m_tagged.runs())
            cursor.insertText(run.text, run.tag ? tag : plain);
    }
    m_sss = toPlainText();
    m_showing = false;
}

void HVTimingNoteTextView::textEdited()
{
    // Only a timing's note is edited; a set's view is read-only.
    if (!isReadOnly())
        m_isEditing = true;
    didChangeText();
}

// Cancelling and rescheduling with no delay folds several changes in a row into one job. The save
// delay counts from the latest change: typing at 0 s and again at 4 s saves at about 14 s.
void HVTimingNoteTextView::didChangeText()
{
    m_didSave = false;
    m_sss = toPlainText();
    Scheduler::shared().cancel(this, kHeightKey);
    Scheduler::shared().scheduleAfter(this, kHeightKey, 0, [this] {
        if (m_isEditing) {
            Scheduler::shared().cancel(this, kSaveKey);
            Scheduler::shared().scheduleAfter(this, kSaveKey, kSaveDelay, [this] { saveNote(); });
        }
        reportHeight();
    });
}

// An empty note still takes one line: 23 + 39 = 62. Three lines need 69 + 39 = 108.
double HVTimingNoteTextView::neededHeight() const
{
    const double textHeight = std::max(kLineHeight, std::ceil(document()->documentLayout()->documentSize().height()));
    return textHeight + kExtraHeight;
}

void HVTimingNoteTextView::reportHeight()
{
    const double height = neededHeight();
    if (height == m_currentHeight)
        return;
    // Stored before the hook runs. If the table answers by resizing the view, the next report
    // finds the same height and stops, so the two do not chase each other.
    m_currentHeight = height;
    if (m_hooks.heightChanged)
        m_hooks.heightChanged(m_row, timingSetOrTiming(), height);
}

// Stores the trimmed text but leaves typed spaces in the document, so the cursor is not disturbed
// in mid-typing. m_isEditing stays set.
void HVTimingNoteTextView::saveNote()
{
    if (!m_isEditing || m_didSave)
        return;
    Scheduler::shared().cancel(this, kSaveKey);
    HVCDTiming* timing = liveTiming();
    if (!timing) {
        // Deleted while edited: nothing to write into.
        m_didSave = true;
        return;
    }
    HVManagedObjectContext* context = hvContextOf(timing);
    const QString trimmed = m_sss.trimmed();
    {
        // The inner block keeps the undo group open until the change is processed and saved.
        HVNamedUndoGroup group(context, kEditTimingNotes);
        if (trimmed.isEmpty() && !document()->isEmpty()) {
            m_showing = true;
            clear();
            m_showing = false;
        }
        m_sss = trimmed;
        m_source = trimmed;
        timing->setNote(trimmed);
        if (context) {
            context->processPendingChanges();
            if (HVDelegate* app = context->delegate())
                app->saveContext(context);
        }
    }
    m_didSave = true;
    // A timed save leaves the edit open: its end saves again only after another change.
}

// Unlike saveNote() this stores the text untrimmed, and only if something changed since the last
// save: after a timed save of "Call back " the trimmed "Call back" stays stored.
void HVTimingNoteTextView::endEditing()
{
    if (!m_isEditing) {
        return;
    }
    Scheduler::shared().cancel(this, kSaveKey);
    HVCDTiming* timing = liveTiming();
    if (!m_didSave && timing) {
        HVManagedObjectContext* context = hvContextOf(timing);
        HVNamedUndoGroup group(context, kEditTimingNotes);
        if (toPlainText().trimmed().isEmpty() && !document()->isEmpty()) {
            m_showing = true;
            clear();
            m_showing = false;
        }
        m_source = toPlainText();
        timing->setNote(m_source);
        if (context) {
            context->processPendingChanges();
            if (HVDelegate* app = context->delegate())
                app->saveContext(context);
        }
        m_didSave = true;
    }
    // Cleared last, so a reload of the same object during the save still leaves the text alone.
    m_isEditing = false;
}

// Each note view observes the notification, so the focus decides which one answers.
void HVTimingNoteTextView::copySpecial()
{
    if (!hasFocus())
        return;
    TimingNoteTags::copySpecialToClipboard(m_tagged);
}

// For a tagged note the selection plays no part: the data is built from the whole parsed note.
// Without such data the usual copy of the selection applies.
QMimeData* HVTimingNoteTextView::createMimeDataFromSelection() const
{
    if (QMimeData* data = TimingNoteTags::copyMimeData(m_tagged))
        return data;
    return QTextEdit::createMimeDataFromSelection();
}

void HVTimingNoteTextView::setMenuItems(bool focused)
{
    m_menuItems.apply(m_hooks.mainMenu ? m_hooks.mainMenu() : nullptr, focused, m_tagged.hasTimeTags, !isReadOnly());
}

void HVTimingNoteTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    setMenuItems(true);
}

void HVTimingNoteTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // The same return covers a popup, such as the context menu; the menu items stay as they are
    // too.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return; // the window left: the edit goes on when it comes back
    setMenuItems(false);
    endEditing();
}

void HVTimingNoteTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The edit is closed before the focus moves; the focus loss that follows calls
        // endEditing() again, which then returns at once.
        endEditing();
        if (m_hooks.focusTable)
            m_hooks.focusTable();
        else
            clearFocus();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void HVTimingNoteTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width can rewrap the text, so the height is measured again, but only once a first
    // height has been reported.
    if (m_currentHeight >= 0) {
        Scheduler::shared().cancel(this, kHeightKey);
        Scheduler::shared().scheduleAfter(this, kHeightKey, 0, [this] { reportHeight(); });
    }
}

bool HVTimingNoteTextView::event(QEvent* event)
{
    // Paint events for the view itself arrive here, while paintEvent() of a scroll area serves the
    // viewport, which the margins keep smaller than the card.
    if (event->type() == QEvent::Paint) {
        // The card, on the view itself behind the inset viewport that holds the text.
        QPainter painter(this);
        TimingNoteTags::paintCard(painter, width(), height(), HVColorManager::sharedColorManager().noteBackgroundColor(),
                                  {{0.5, 0.135 / 2}, {1.0, 0.135 / 3}});
    }
    return QTextEdit::event(event);
}
