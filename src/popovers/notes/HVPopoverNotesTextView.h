// The notes of the info popovers and of the add-note panel: a plain-text editor drawn as a
// small ruled note card, growing with its text. Its kind sets the placeholder and the keys:
//   Task     a task's description ("Add a description...");
//   Timing   a timing's note, or a timing set's combined note with its durations shown as
//            time tags (read-only then; Copy and Copy Special follow TimingNoteTags);
//   AddNote  the add-note panel's note: 8 s without typing end the edit; Tab moves to the
//            next control; Ctrl, Alt or Meta with Return clicks it, with W closes the panel.
//
// It has no undo of its own (Ctrl+Z plays the refusal sound): an edit is one step of the
// store's undo manager, which its owner opens when the edit ends. Pasting brings plain
// text only. Escape calls the escape hook (the owner closes its popover or panel).
//
// The owner learns of an edit by editingBegan (the first typed change since the text was
// set) and editingEnded (the focus left, the inactivity timer, endEditing): then it writes
// text() where it belongs. Main thread only; delayed work runs on Scheduler::shared().
#pragma once

#include "app/menu/NoteMenuItems.h"
#include "controls/views/TimingNoteTags.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>

#include <functional>

class HVMainMenuController;
class QPainter;

class HVPopoverNotesTextView : public QTextEdit
{
    Q_OBJECT

public:
    enum class Kind { Task, Timing, AddNote };

    static constexpr double kInactivity = 8.0;
    static constexpr double kMinimumHeight = 108.0;
    static constexpr double kTextWidth = 266.0;

    explicit HVPopoverNotesTextView(Kind kind, QWidget* parent = nullptr);
    ~HVPopoverNotesTextView() override;

    Kind kind() const { return m_kind; }
    // Shows `text`; with `timeTags` the tags of a combined note are styled and hidden.
    // Ends no edit: the owner ends one first when it wants it kept.
    void setString(const QString& text, bool timeTags = false);
    // The text as the user sees it (without tag markers).
    QString string() const { return toPlainText(); }
    bool hasTimeTags() const { return m_tagged.hasTimeTags; }
    bool isEditing() const { return m_editing; }
    // Ends an open edit now (editingEnded).
    void endEditing();

    // The height the view needs: 108 below 80 points of text, else the text's height + 40.
    double computeMinimumSize();
    double textViewHeight() const { return m_textViewHeight; }

    // The control Tab moves to and modifier-Return clicks (AddNote).
    void setNextKey(QWidget* next) { m_nextKey = next; }
    void setEscapeHook(std::function<void()> hook) { m_escape = std::move(hook); }
    // Ctrl, Alt or Meta with W in the add-note view.
    void setCloseHook(std::function<void()> hook) { m_close = std::move(hook); }
    // The main menu whose Edit items follow the focus (NoteMenuItems); none: no changes.
    void setMainMenuHook(std::function<HVMainMenuController*()> hook) { m_mainMenu = std::move(hook); }

    // The placeholder shows (an empty, editable, unfocused view).
    bool showsPlaceholder() const;
    QString placeholder() const;
    // The notes-only copy (the main menu's Copy Special): only while focused.
    void copySpecial();
    // The key handling, also for keys the popovers forward from their table.
    void keyDown(QKeyEvent* event);

signals:
    void editingBegan();
    void editingEnded();
    void heightChanged(double height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The main menu's Edit items for the focus (`focused`) or its loss.
    void setMenuItems(bool focused);
    void didChangeText();
    void paintCard(QPainter& painter, const QColor& colour) const;
    // The card behind the text (shadow, note colour, rules) as an image, drawn again when
    // the size, pixel ratio or colour changed.
    const QPixmap& card();

    Kind m_kind;
    TimingNoteTagged m_tagged;
    bool m_settingText = false;
    bool m_editing = false;
    double m_textViewHeight = kMinimumHeight;
    QPointer<QWidget> m_nextKey;
    std::function<void()> m_escape;
    std::function<void()> m_close;
    std::function<HVMainMenuController*()> m_mainMenu;
    NoteMenuItems m_menuItems;
    QPixmap m_card;
    QColor m_cardColor;
};
