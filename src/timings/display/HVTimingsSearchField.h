// The notes search field of the timings display ("Search notes"). It remembers the widget
// that had the focus before it (never a note view, never itself) and hands the keyboard
// back: the arrows, Home, End, Page Up and Page Down go to that widget, which takes the
// focus again (the table moves its selection); Tab and Escape give it the focus back, or,
// with none known, post "MakeDataDisplayFirstResponder". Main thread only.
#pragma once

#include <QLineEdit>
#include <QPointer>

class HVTimingsSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HVTimingsSearchField(QWidget* parent = nullptr);

    QWidget* previousFocus() const { return m_previous; }
    // Stores `widget` unless it is null, the field itself or a note view.
    void setPreviousFocus(QWidget* widget);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void returnFocus();

    QPointer<QWidget> m_previous;
};
