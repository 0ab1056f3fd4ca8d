// The popover both info popovers share: an arrow popover in its focus-taking mode with a
// fixed light look, holding the path header (HVPopoverTaskNameTextField), the controller's
// own fields (its middle view) and the notes (HVPopoverNotesTextView).
//
// Showing (showRelativeToRect) runs setup first: the header gets the path, the notes the
// text, and the controller fills its fields (updateView); the popover is then sized and
// shown beside the rectangle, on its right; once shown (its widgets polished) it takes the
// size they need then, and follows later requests of its content for another size. A rectangle with a component that is not finite
// counts as the zero rectangle. Showing it again while shown moves it.
//
// While shown it follows renames ("HVTaskNameDidChange"): the path, its height and the
// fields refresh; the notes text is refreshed too unless an edit of it is under way. It
// closes when its task or timing is deleted (an edit in progress is dropped: the controller
// writes into no deleted object). A notes edit ends when the notes lose the focus, and the
// controller writes it then. Main thread only.
#pragma once

#include "controls/popover/ArrowPopoverControllerDelegate.h"
#include "popovers/notes/HVPopoverNotesTextView.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

class ArrowPopoverController;
class HVPopoverTaskNameTextField;
class HVPopoverView;
class NotesPopoverContent;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QVBoxLayout;

class HVNotesPopover : public QObject, private ArrowPopoverControllerDelegate
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 325;
    static constexpr int kHeaderExtra = 11;
    // Room kept free of the screen's available height.
    static constexpr int kScreenMargin = 26;
    // The text of a disabled control on the popover's light background.
    static inline const QColor kDisabledText = QColor(0xa8, 0xa8, 0xa8);

    // `middle` holds the controller's fields (owned from here on).
    HVNotesPopover(NotesPopoverContent& controller, HVPopoverNotesTextView::Kind notesKind, QWidget* middle,
                   QObject* parent = nullptr);
    ~HVNotesPopover() override;

    bool isShown() const;
    void close();
    // The zero rectangle for one with a component that is not finite.
    static QRectF finiteOrZero(const QRectF& rect);
    // The pieces of the controllers' fields: a label in the popovers' 11-point type, and the
    // grid of captions and values laid into `middle`.
    static QLabel* smallLabel(const QString& text, QWidget* parent);
    static QGridLayout* fieldsGrid(QWidget* middle);
    // The captions' grey: active, or inactive (a value that does not apply).
    static QColor captionColour(bool active);
    // One row of a fields grid: the caption right-aligned in column 0 (active grey), the
    // value, selectable, from column 1 over `valueColumns` columns; `row` moves on. Answers
    // the caption.
    static QLabel* addFieldRow(QGridLayout* grid, int& row, const QString& caption, QLabel*& value,
                               int valueColumns = 1);
    void showRelativeToRect(const QRectF& rect, QWidget* view);
    // Path, notes, header height, then the controller's fields.
    void setup();
    // On a rename: setup again while shown.
    void reloadTaskTextField();
    void makeNotesFirstResponder();
    void notesKeyDownEvent(QKeyEvent* event);

    HVPopoverNotesTextView* notesView() const { return m_notes; }
    HVPopoverTaskNameTextField* taskName() const { return m_taskName; }
    HVPopoverView* view() const { return m_view; }
    ArrowPopoverController* popover() const { return m_popover; }
    double headerHeight() const { return m_headerHeight; }
    // The popover's content size for its present content.
    QSize contentSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popoverDidClose(ArrowPopoverController*) override;
    void objectsDidChange();
    void resize();
    void setNotesHeight(double height);

    NotesPopoverContent& m_controller;
    ArrowPopoverController* m_popover;
    HVPopoverView* m_view;
    HVPopoverTaskNameTextField* m_taskName;
    HVPopoverNotesTextView* m_notes;
    double m_headerHeight = 0;
    bool m_resizePending = false;
};
