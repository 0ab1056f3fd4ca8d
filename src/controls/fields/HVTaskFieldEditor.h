// The editor of task names in the rows of the task tree and of the panel's task table.
// While a name is typed the application's undo stack is out of reach: Ctrl+Z and
// Ctrl+Shift+Z act only on the typing (with nothing of it to undo or redo they play
// the refusal sound and leave the application's history alone). Ctrl+C copies,
// Ctrl+V pastes plain text only. Escape, Ctrl+N and Ctrl++ belong to the table the row
// sits in: Escape gives it the focus on the next turn of the event loop (which ends the
// editing; the field's own end of editing decides what happens to the name), Ctrl+N
// and Ctrl++ are handed to it as they are. Outside a table these keys are handled as
// anywhere else. Other views tell that a name is being edited by the focus widget being
// an HVTaskFieldEditor. The text is drawn without subpixel smoothing, with a dark brown
// insertion point 17 pixels high. Main thread only.
#pragma once

#include <QLineEdit>

class HVTaskFieldEditor : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr double kInsertionPointHeight = 17;

    explicit HVTaskFieldEditor(QWidget* parent = nullptr);
    // Cancels the pending hand-over of the focus to the table.
    ~HVTaskFieldEditor() override;

    // True when the field it edits draws no background: the text is inset by 2 pixels.
    bool offset() const { return m_offset; }
    void setOffset(bool offset);
    // Sets the offset for a field that draws, or does not draw, a background.
    void setFieldDrawsBackground(bool draws);

    // Inserts the clipboard's text as plain characters (styled text loses its styles).
    void pasteAsPlainText();
    // The plain characters of the clipboard's contents (text, else the text of HTML).
    static QString plainTextOfClipboard();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Ctrl+N and Ctrl++ (Shift may be held for the plus).
    static bool isTableCommand(const QKeyEvent* event);
    void applyFont();

    bool m_offset = false;
    bool m_applyingFont = false;
};
