// One of the duration picker's two editable fields (hours or minutes), which is also its
// own editor: it shows the picker's text right-aligned, never a caret or a selection, and
// fills itself with the selection colour while it is being edited. Keys go to the
// picker's rules (HVDurationPickerState); Escape and Return in a table row give the table
// the focus on the next turn (the edit ends and is written); the right button and the context menu belong to the row beneath.
// A click on a field that is not editable plays the refusal sound. Made by its picker.
// Main thread only.
#pragma once

#include "controls/durationpicker/HVDurationPickerState.h"

#include <QColor>
#include <QLineEdit>

class HVDurationPicker;

class HVDurationPickerTextField : public QLineEdit
{
    Q_OBJECT

public:
    using Field = HVDurationPickerState::Field;

    HVDurationPickerTextField(HVDurationPicker* picker, Field field);
    ~HVDurationPickerTextField() override;

    Field field() const { return m_field; }
    QString identifier() const;
    HVDurationPicker* picker() const { return m_picker; }

    bool isEditable() const { return m_editable; }
    // Not editable: not selectable either (no focus), and a click plays the refusal sound.
    void setEditable(bool editable);
    // An opaque fill under the text (the variant on the grey background); invalid: none.
    void setFillColor(const QColor& color);
    QColor fillColor() const { return m_fill; }
    // The field holds the focus as the picker's editor.
    bool isBeingEdited() const { return m_beingEdited; }

    // How far a two-glyph text is drawn left of where it falls: 4 in a table row; in the
    // popover 3, or 2 when the stored system version is below 11.
    static int twoGlyphShift(const QString& identifier, qint64 systemVersion);
    // Where the text is drawn: the field 4 pixels in from the left and 6 narrower.
    QRect textRect() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    friend class HVDurationPicker;
    void refuseFocus(QWidget* previous);
    // Hands the focus to the enclosing table on the next turn; false outside a table.
    bool focusEnclosingTable();
    static HVDurationPickerState::Key keyOf(const QKeyEvent* event);

    HVDurationPicker* m_picker;
    Field m_field;
    bool m_editable = true;
    bool m_beingEdited = false;
    bool m_refusedFocus = false;
    QColor m_fill;
};
